/*
 * Tests the reading of a forced class-division sheet into students, the grouping of those students
 * into unit-plan rows and choice replies, and ForcedImport's replacement of both tables.
 * DivisionSheet builds a sheet in memory, starting from a correct header, which
 * DivisionWorkbook::students checks column by column before reading each row. A faulty sheet is
 * refused whole: one line per fault, a count once the list grows long, and a closing line saying
 * both tables are unchanged. DivisionWorkbook::division groups the students by their new class
 * into one unit per third subject, and ForcedImport::replace writes the replies and units together
 * and sends a single change notice.
 */
#include "unitplan/divisionworkbook.h"

#include "choicetables/heard.h"
#include "core/textrules.h"
#include "platform/failuredetail.h"
#include "platform/tables.h"
#include "unitplan/forcedimport.h"

#include "divisionsheet.h"

#include <functional>

using namespace Qt::StringLiterals;
using DivisionWorkbook::Division;
using DivisionWorkbook::Student;

namespace {

// On a refusal this fails the test and returns an empty vector, so callers check the size before
// indexing.
QVector<Student> readOk(const DivisionSheet& d)
{
    const Result<QVector<Student>> read = DivisionWorkbook::students(d.sheet);
    EXPECT_TRUE(read.ok()) << read.error().toStdString();
    return read ? read.value() : QVector<Student>{};
}

// Fails the test if the sheet was accepted, and returns the refusal text otherwise.
QString refusalOf(const DivisionSheet& d)
{
    const Result<QVector<Student>> read = DivisionWorkbook::students(d.sheet);
    EXPECT_FALSE(read.ok());
    return read ? QString() : read.error();
}

// A unit's fields as "name|count|description|业物…业信 counts" with "~" for a field not given.
QString unitText(const QVariantMap& unit)
{
    QStringList counts;
    // A subject count the unit does not hold reads as ~, so a unit written without counts shows
    // seven ~.
    for (const QString& s : {u"物"_s, u"化"_s, u"生"_s, u"历"_s, u"地"_s, u"政"_s, u"信"_s})
        counts << unit.value(u"业"_s + s + u"人数"_s, u"~"_s).toString();
    return QStringList{unit.value(u"单元名称"_s).toString(), unit.value(u"学生数"_s).toString(),
                       unit.value(u"单元描述"_s).toString(), counts.join(u',')}
        .join(u'|');
}

} // namespace

// Columns here count from 0 while the messages count from 1; columns 0 to 10 must match exactly,
// so a stray blank or an empty cell is refused, and column 11 accepts anything.
TEST(DivisionWorkbook, HeaderMustMatchExactlyColumnByColumn)
{
    struct Case {
        int column;
        QString text;
        QString message;   // empty: accepted
    };
    const Case cases[]{
        {5, u"生物 "_s, u"6 列 应为 生物，请修改后重新导入。"_s},
        {0, u" 学号"_s, u"1 列 应为 学号，请修改后重新导入。"_s},
        {10, u"班号 "_s, u"11 列 应为 班号，请修改后重新导入。"_s},
        {9, u""_s, u"10 列 应为 信息，请修改后重新导入。"_s},
        {11, u"anything"_s, {}},
        {11, u""_s, {}},
    };
    for (const Case& c : cases) {
        DivisionSheet d;
        d.set(1, c.column, c.text);
        EXPECT_EQ(DivisionWorkbook::headerRefusal(d.sheet), c.message) << c.text.toStdString();
    }
    // An empty SheetData is refused on its first column.
    EXPECT_EQ(DivisionWorkbook::headerRefusal(SheetData{}), u"1 列 应为 学号，请修改后重新导入。"_s)
        << "no sheet at all fails on the first column";
}

// Accepted are 80, 0, a number with blanks trimmed, a number followed by text, a character that is
// not a digit, and a leading zero kept as written; refused are 81, a negative, a decimal, and a
// quote, which is named by its code point.
TEST(DivisionWorkbook, ClassNumberIsJudgedByItsLeadingNumberAndStoredTrimmed)
{
    struct Case {
        QString cell;
        bool accepted;
        QString stored;
        QString refusal = u" 15行 K列的班号仅限数字。请重填班号列 再进行导入。"_s;
    };
    const Case cases[]{{u"80"_s, true, u"80"_s},   {u"0"_s, true, u"0"_s},     {u" 7 "_s, true, u"7"_s},
                       {u"3班"_s, true, u"3班"_s}, {u"七"_s, true, u"七"_s},   {u"07"_s, true, u"07"_s},
                       {u"81"_s, false, {}},       {u"-1"_s, false, {}},       {u"80.5"_s, false, {}},
                       {u"1'2"_s, false, {}, u" 15行 K列 班别“1'2”中的“'”（U+0027）"_s}};
    for (const Case& c : cases) {
        DivisionSheet d;
        // Thirteen students fill sheet rows 2 to 14, so the student under test sits in row 15, the
        // row each message names.
        d.students(u"甲"_s, 13, u"物化生"_s, u"1"_s).student(u"王五"_s, u"物化地"_s, c.cell);
        const Result<QVector<Student>> read = DivisionWorkbook::students(d.sheet);
        ASSERT_EQ(read.ok(), c.accepted) << c.cell.toStdString();
        if (c.accepted) {
            EXPECT_EQ(read->last().newClass, c.stored);
        } else {
            EXPECT_TRUE(read.error().startsWith(c.refusal)) << read.error().toStdString();
        }
    }
}

TEST(DivisionWorkbook, EveryStudentChoosesExactlyThreeSubjects)
{
    struct Case {
        QString subjects;
        bool accepted;
    };
    for (const Case& c : {Case{u"物化生历"_s, false}, Case{u"物化"_s, false}, Case{u""_s, false},
                          Case{u"化地信"_s, true}}) {
        DivisionSheet d;
        // Four, two or no subjects are refused; 化地信 shows that any three subjects are accepted,
        // with no fixed pair required.
        d.students(u"甲"_s, 13, u"物化生"_s, u"1"_s).student(u"李四"_s, c.subjects, u"2"_s);
        const Result<QVector<Student>> read = DivisionWorkbook::students(d.sheet);
        ASSERT_EQ(read.ok(), c.accepted) << c.subjects.toStdString();
        if (!c.accepted) {
            EXPECT_TRUE(read.error().startsWith(u" 15行 李四选课不合规！\n"_s)) << read.error().toStdString();
        }
    }
}

TEST(DivisionWorkbook, AnyNonBlankSubjectCellChoosesAndBlanksDoNot)
{
    DivisionSheet d;
    d.student(u"赵六"_s, u""_s, u" 2 "_s, u" 2024001 "_s).set(2, 1, u" 赵六 "_s);
    // Columns 3 to 9 are the subject cells: "0", a check mark and "x" all count as chosen, while a
    // cell of blanks does not, which leaves 物理, 化学 and 政治.
    d.set(2, 3, u"0"_s).set(2, 4, u"✓"_s).set(2, 5, u"   "_s).set(2, 8, u"x"_s);
    const QVector<Student> s = readOk(d);
    ASSERT_EQ(s.size(), 1);
    EXPECT_EQ(s[0].choice(), u"/物理/化学/政治/"_s);
    EXPECT_EQ(s[0].number, u"2024001"_s);
    EXPECT_EQ(s[0].name, u"赵六"_s);
    // The number and name come back trimmed, and row is the sheet row, with the header in row 1.
    EXPECT_EQ(s[0].row, 2);
}

TEST(DivisionWorkbook, ReadingEndsAtTheFirstBlankNumberAndTakesEveryRowBeforeIt)
{
    DivisionSheet d;
    // 3001 students are all read.
    d.students(u"甲"_s, 3001, u"物化生"_s, u"1"_s);
    EXPECT_EQ(readOk(d).size(), 3001) << "no bound below the reader's own";

    // Empty rows after the students end the sheet: blanks, or a 性别 in column L, which is not read.
    DivisionSheet tail;
    // Row 5 has only blanks in A and K, and row 7 has writing only in column L, which is not read,
    // so neither stops the sheet with a refusal.
    tail.students(u"乙"_s, 3, u"物化生"_s, u"1"_s).set(5, 0, u"  "_s).set(5, 10, u" "_s).set(7, 11, u"男"_s);
    EXPECT_EQ(readOk(tail).size(), 3) << "empty rows after the students end the sheet";
}

namespace {

// Builds the expected line for an empty 学号 in row followed by following written rows.
QString gapLine(int row, int following)
{
    return u" "_s + QString::number(row) + u"行 A列的学号为空，但它下面还有 "_s + QString::number(following)
        + u" 行写有内容：学号为空的行以下的学生不会被读入，表格可能已损坏（空行、合并的学号单元格或没有保存值的公式）。"
          u"请删去空行或补上学号后再导入。"_s;
}

// Every refusal ends with this line.
const QString kBothKept = u"\n选课回信表和走班单元计划表均未改动。"_s;

} // namespace

// The students end at the first empty 学号; a sheet with anything written on that row or below
// it lost those students without a word. Such a sheet is refused whole, naming the row and how
// many written rows follow, before anything is cleared.
TEST(DivisionWorkbook, AnEmptyNumberWithAnythingOnOrBelowItsRowRefusesTheSheet)
{
    struct Case {
        const char* what;
        std::function<void(DivisionSheet&)> damage;
        QString message;
    };
    // Clears all twelve columns, so the row counts as written nowhere.
    const auto blankRow = [](DivisionSheet& d, int row) {
        for (int c = 0; c < 12; ++c)
            d.set(row, c, {});
    };
    const Case cases[]{
        {"an empty 学号 in row 5", [](DivisionSheet& d) { d.set(5, 0, {}); }, gapLine(5, 596) + kBothKept},
        {"a blank row 100", [&](DivisionSheet& d) { blankRow(d, 100); }, gapLine(100, 501) + kBothKept},
        {"A5:A6 merged, A6 read empty",
         [](DivisionSheet& d) {
             d.set(6, 0, {});
             // Per the case's own description, A6 is read empty beneath a merge covering A5:A6,
             // and the refusal names row 6.
             d.sheet.merges << SheetData::Range{4, 0, 5, 0};
         },
         gapLine(6, 595) + kBothKept},
        {"a formula in A300 with no stored value, read empty", [](DivisionSheet& d) { d.set(300, 0, u" "_s); },
         gapLine(300, 301) + kBothKept},
        {"an empty 学号 in row 2", [](DivisionSheet& d) { d.set(2, 0, {}); }, gapLine(2, 599) + kBothKept},
        {"only the last row without its 学号", [](DivisionSheet& d) { d.set(601, 0, {}); },
         u" 601行 A列的学号为空，但这一行写有内容。请补上学号或删去这一行后再导入。"_s + kBothKept},
        {"a blank row, and a row with only its class number below",
         [&](DivisionSheet& d) {
             blankRow(d, 400);
             for (int r = 401; r <= 601; ++r)
                 blankRow(d, r);
             // With rows 400 to 601 blanked, a class number alone in row 650 is the one written
             // row that follows.
             d.set(650, 10, u"3"_s);
         },
         gapLine(400, 1) + kBothKept},
        {"a faulty row above the gap is named too",
         [](DivisionSheet& d) { d.set(3, 6, u"1"_s).set(5, 0, {}); },
         u" 3行 甲2选课不合规！\n"_s + gapLine(5, 596) + kBothKept},
    };
    for (const Case& c : cases) {
        DivisionSheet d;
        // 600 students fill rows 2 to 601, so an empty 学号 in row r with every later row written
        // leaves 601 − r rows below it: 596 for row 5, 501 for row 100 and 599 for row 2.
        d.students(u"甲"_s, 600, u"物化生"_s, u"1"_s);
        c.damage(d);
        EXPECT_EQ(refusalOf(d), c.message) << c.what;
    }
}

// What must still come in: names with a middle dot and of one to four characters, with empty
// rows after the last student.
TEST(DivisionWorkbook, NamesOfEveryShapeAreTaken)
{
    DivisionSheet d;
    d.student(u"阿依古丽·买买提"_s, u"物化生"_s, u"1"_s).student(u"王"_s, u"物化地"_s, u"1"_s);
    // Row 7 has only a blank 学号, after students in rows 2 to 4, and the sheet is still accepted.
    d.student(u"欧阳文杰"_s, u"物化政"_s, u"1"_s).set(7, 0, u" "_s);
    const QVector<Student> s = readOk(d);
    ASSERT_EQ(s.size(), 3);
    EXPECT_EQ(s[0].name, u"阿依古丽·买买提"_s);
    EXPECT_EQ(s[1].name, u"王"_s);
    EXPECT_EQ(s[2].name, u"欧阳文杰"_s);
}

TEST(DivisionWorkbook, ASheetWithoutStudentsIsRefused)
{
    DivisionSheet headerOnly;
    EXPECT_TRUE(refusalOf(headerOnly).contains(u"没有学生行"_s));
    DivisionSheet blankRow2;
    // A blank 学号 in row 2 with only column L written below still counts as a sheet with no
    // students.
    blankRow2.set(2, 0, u" "_s).set(3, 11, u"男"_s);
    EXPECT_TRUE(refusalOf(blankRow2).contains(u"没有学生行"_s));
    // A student without his 学号 is no empty sheet: his row is named.
    DivisionSheet noNumber;
    // A written row with a blank 学号 is named by its row instead of being reported as an empty
    // sheet.
    noNumber.student(u"无号"_s, u"物化生"_s, u"1"_s, u" "_s);
    EXPECT_EQ(refusalOf(noNumber), u" 2行 A列的学号为空，但这一行写有内容。请补上学号或删去这一行后再导入。"_s + kBothKept);
}

TEST(DivisionWorkbook, EveryFaultyRowIsNamedAndALongListIsCounted)
{
    DivisionSheet d;
    // Faults are listed in sheet order: row 2 has only two subjects and row 4 has class number 99.
    d.student(u"甲"_s, u"物化"_s, u"1"_s).student(u"乙"_s, u"物化生"_s, u"1"_s).student(u"丙"_s, u"物化生"_s, u"99"_s);
    EXPECT_EQ(refusalOf(d), u" 2行 甲选课不合规！\n 4行 K列的班号仅限数字。请重填班号列 再进行导入。\n"
                            u"选课回信表和走班单元计划表均未改动。"_s);

    DivisionSheet many;
    many.students(u"丁"_s, 25, u"物"_s, u"1"_s);
    const QStringList lines = refusalOf(many).split(u'\n');
    // Twenty rows are named, then one line counts the other 25 − 20 = 5, then the closing line,
    // for 22 lines; the twentieth line, lines[19], is row 21, 丁20.
    ASSERT_EQ(lines.size(), 22);
    EXPECT_EQ(lines[19], u" 21行 丁20选课不合规！"_s);
    EXPECT_EQ(lines[20], u"……另有 5 处同类问题。"_s);
}

// 班号 becomes 班别 and the places of the plan, and 姓名 stands between slashes in 学生名单:
// values that break the one name rule, or the roster's rule for names, are never stored.
TEST(DivisionWorkbook, CellsBreakingTheNameRulesRefuseTheWholeSheetNamingEachCell)
{
    // The BEL control character is shown as □ in the expected messages.
    const QString bel(QChar(7));
    const QString rule = u"。年级、班别、教师和课程的名称中不能有“.”“/”“+”和控制字符，请修改。"_s;
    struct Case {
        int column;   // 1 B 姓名, 2 C 班级, 10 K 班号
        QString cell;
        QString refusal;
    };
    // The length limits are 3 characters for 班别, 20 for 姓名 and 10 for 班级, each quoted cut to ten
    // characters and an ellipsis; 1001 repeats the number already in row 2.
    const Case cases[]{
        {10, u"02/3"_s, u" 15行 K列 班别“02/3”中含有“/”"_s + rule},
        {10, u"04+"_s, u" 15行 K列 班别“04+”中含有“+”"_s + rule},
        {10, u"05.5"_s, u" 15行 K列 班别“05.5”中含有“.”"_s + rule},
        {10, bel, u" 15行 K列 班别“□”中含有控制字符（如换行、制表符）"_s + rule},
        {10, u"07很很很很很很很很很"_s, u" 15行 K列 班别“07很很很很很很很很…”超过3个字，请修改。"_s},
        {1, u"张/三"_s, u" 15行 B列 姓名“张/三”中不能有“/”。"_s},
        {1, QString(500, u'张'), u" 15行 B列 姓名“张张张张张张张张张张…”超过20个字。"_s},
        {1, u"张"_s + bel + u"三"_s, u" 15行 B列 姓名“张□三”中不能有控制字符（如换行、制表符）。"_s},
        {2, u"高一"_s + bel, u" 15行 C列 班级“高一□”中不能有控制字符（如换行、制表符）或乱码（如“\uFFFD”）。"_s},
        {2, u"高一1/2班"_s, u" 15行 C列 班级“高一1/2班”中不能有“.”“/”“+”。"_s},
        {2, QString(500, u'班'), u" 15行 C列 班级“班班班班班班班班班班…”超过10个字。"_s},
        {0, u"1014"_s + QChar(0), u" 15行 A列 "_s + TextRules::numberRefusal(u"1014"_s + QChar(0))},
        {0, u"1014\uFFFD"_s, u" 15行 A列 "_s + TextRules::numberRefusal(u"1014\uFFFD"_s)},
        {0, u"1001"_s, u" 15行 A列 学号“1001”与第 2 行重复。"_s},
        {10, u"03\uFFFD"_s,
         u" 15行 K列 "_s + TextRules::labelRefusal(u"班号"_s, ValueKind::ClassLabel, u"03\uFFFD"_s)},
        {10, u""_s, u" 15行 K列的班号为空。请重填班号列 再进行导入。"_s},
    };
    for (const Case& c : cases) {
        DivisionSheet d;
        d.students(u"甲"_s, 13, u"物化生"_s, u"1"_s).student(u"王五"_s, u"物化地"_s, u"1"_s).set(15, c.column, c.cell);
        EXPECT_EQ(refusalOf(d), c.refusal + u"\n选课回信表和走班单元计划表均未改动。"_s) << c.cell.toStdString();
    }
    EXPECT_TRUE(TextRules::numberRefusal(u"1014\uFFFD"_s).startsWith(u"学号“"_s)) << "garbled numbers are refused";

    // Every faulty cell of the sheet is named, row by row.
    DivisionSheet d;
    // Within a row, cell faults come in column order and the choice fault comes last.
    d.student(u"张/三"_s, u"物化生"_s, u"05.5"_s).student(u"李四"_s, u"物化生"_s, u"1"_s).student(u"王五"_s, u"物化"_s, u"04+"_s);
    EXPECT_EQ(refusalOf(d), u" 2行 B列 姓名“张/三”中不能有“/”。\n 2行 K列 班别“05.5”中含有“.”"_s + rule
                                + u"\n 4行 K列 班别“04+”中含有“+”"_s + rule
                                + u"\n 4行 王五选课不合规！\n选课回信表和走班单元计划表均未改动。"_s);
}

TEST(DivisionWorkbook, AClassSplitsIntoOneUnitPerThirdSubject)
{
    DivisionSheet d;
    // Interleaved, so the units gather their class's students from anywhere in the sheet.
    for (int i = 1; i <= 25; ++i) {
        if (i <= 20)
            d.student(u"生"_s + QString::number(i), u"物化生"_s, u"3"_s);
        d.student(u"地"_s + QString::number(i), u"物化地"_s, u"3"_s);
    }
    const QVector<Student> students = readOk(d);

    // With counts on, each subject outside the unit's three gets the unit's size: 生走3 has 20 for
    // 历, 地, 政 and 信 and ~ for 物, 化 and 生.
    const Division on = DivisionWorkbook::division(students, u"高二"_s, true);
    ASSERT_EQ(on.units.size(), 2);
    EXPECT_EQ(unitText(on.units[0]), u"生走3|20|/物理/化学/生走/|~,~,~,20,20,20,20"_s);
    EXPECT_EQ(unitText(on.units[1]), u"地走3|25|/物理/化学/地走/|~,~,25,25,~,25,25"_s);
    for (const QVariantMap& unit : on.units) {
        EXPECT_EQ(unit.value(u"年级"_s), u"高二"_s);
        EXPECT_EQ(unit.value(u"班别"_s), u"3"_s);
        EXPECT_EQ(unit.value(u"固二"_s), u"/物理/化学/"_s);
        EXPECT_FALSE(unit.contains(u"上课地点"_s));
    }
    EXPECT_EQ(on.units[0].value(u"走一"_s), u"生走"_s);
    const QString list = on.units[0].value(u"学生名单"_s).toString();
    EXPECT_TRUE(list.startsWith(u"/生1/生2/"_s) && list.endsWith(u"/生20/"_s)) << list.toStdString();
    // Twenty names between slashes take 21 slashes.
    EXPECT_EQ(list.count(u'/'), 21);
    EXPECT_TRUE(on.skippedClasses.isEmpty());

    const Division off = DivisionWorkbook::division(students, u"高二"_s, false);
    EXPECT_EQ(unitText(off.units[0]), u"生走3|20|/物理/化学/生走/|~,~,~,~,~,~,~"_s);
}

TEST(DivisionWorkbook, ClassesWithoutExactlyTwoCommonSubjectsAreSkippedAndNamed)
{
    DivisionSheet d;
    // Class 1 shares all three subjects; class 7 shares 物化, so it gets 地走7 and 政走7; class 07
    // shares only 物, and class 2 shares only 地.
    d.students(u"甲"_s, 4, u"物化生"_s, u"1"_s);                                     // three shared
    d.students(u"乙"_s, 2, u"物化地"_s, u"7"_s).students(u"丙"_s, 1, u"物化政"_s, u"7"_s);
    d.students(u"丁"_s, 2, u"物化地"_s, u"07"_s).students(u"戊"_s, 2, u"物生政"_s, u"07"_s); // one shared
    d.students(u"己"_s, 3, u"历地政"_s, u"2"_s).students(u"庚"_s, 1, u"物地信"_s, u"2"_s); // one shared
    const Division div = DivisionWorkbook::division(readOk(d), u"高一"_s, false);
    EXPECT_EQ(div.skippedClasses, (QStringList{u"1"_s, u"2"_s, u"07"_s})) << "in counting order";
    QStringList names;
    for (const QVariantMap& unit : div.units)
        names << unit.value(u"单元名称"_s).toString();
    EXPECT_EQ(names, (QStringList{u"地走7"_s, u"政走7"_s})) << "07 and 7 are two classes";
    // The four classes counted include the three that were skipped.
    EXPECT_EQ(div.classCount, 4);
    EXPECT_EQ(DivisionWorkbook::doneMessage(div.skippedClasses),
              u"已完成指定的强制分班表导入。原有的走班互斥、开课要求和走班过程未改动，如需与新的分班一致，请重新生成。\n存在固二课程缺少的班级！须重新编班或自行添加走班单元计划表。"
              u"（可能是三科无走的行政班，后期酌情考虑添加或不添加到走班计划表）----->1、2、07"_s);
    EXPECT_EQ(DivisionWorkbook::doneMessage({}),
              u"已完成指定的强制分班表导入。原有的走班互斥、开课要求和走班过程未改动，如需与新的分班一致，请重新生成。"_s);
}

TEST(DivisionWorkbook, RepliesCarryTheClassInEveryChosenSubjectOnly)
{
    DivisionSheet d;
    // The new class is stored exactly as written, "5班", in the 班 column of each of the three
    // chosen subjects only, and the grade is prefixed to it in 导师班.
    d.student(u"钱七"_s, u"化历信"_s, u"5班"_s, u"S01"_s);
    const Division div = DivisionWorkbook::division(readOk(d), u"高一"_s, false);
    ASSERT_EQ(div.replies.size(), 1);
    const QVariantMap expected{{u"学号"_s, u"S01"_s},     {u"姓名"_s, u"钱七"_s},   {u"班级"_s, u"高一1"_s},
                               {u"导师班"_s, u"高一5班"_s}, {u"选课回信"_s, u"/化学/历史/信息/"_s},
                               {u"化学班"_s, u"5班"_s},   {u"历史班"_s, u"5班"_s}, {u"信息班"_s, u"5班"_s}};
    EXPECT_EQ(div.replies[0], expected);
}

TEST(DivisionWorkbook, GradeNameIsTrimmedAndHeldToTheGradeRule)
{
    // Blanks are trimmed; no grade gives the not-imported message, and empty, blank,
    // four-character, dotted and slashed names are refused.
    EXPECT_EQ(DivisionWorkbook::gradeName(u" 高二 "_s).value(), u"高二"_s);
    EXPECT_EQ(DivisionWorkbook::gradeName(std::nullopt).error(), DivisionWorkbook::notImportedMessage());
    for (const QString& refused : {u""_s, u"  "_s, u"高二年级"_s, u"高.二"_s, u"高/"_s})
        EXPECT_FALSE(DivisionWorkbook::gradeName(refused).ok()) << refused.toStdString();
}

TEST(ForcedImport, ReplacesBothTablesTogetherAndLeavesTheProcessAlone)
{
    TestDb t;
    t.exec(u"INSERT INTO 选课回信 (姓名, 选课回信) VALUES ('旧生', '/物理/化学/生物/')"_s);
    t.exec(u"INSERT INTO 分层计划 (单元名称) VALUES ('旧单元')"_s);
    // The 走班过程 row must survive the replacement, so its count stays 1.
    t.exec(u"INSERT INTO 走班过程 (选课回信, 人数) VALUES ('/物理/化学/生物/', '1')"_s);
    DivisionSheet d;
    d.students(u"甲"_s, 2, u"物化生"_s, u"3"_s).students(u"乙"_s, 1, u"物化地"_s, u"3"_s);
    const Division div = DivisionWorkbook::division(readOk(d), u"高二"_s, true);

    Heard heard(t);
    int origin = 0;
    // origin is passed through so the test can check that the notice carries this exact pointer.
    ASSERT_TRUE(ForcedImport::replace(t.db, &t.notifier, div, &origin).ok());
    EXPECT_EQ(storedRows(t, u"SELECT 姓名, 导师班, 物理班, 生物班, 地理班, 选课回信, 标记 FROM 选课回信 ORDER BY rowid"_s),
              (QStringList{u"甲1|高二3|3|3|~|/物理/化学/生物/|~"_s, u"甲2|高二3|3|3|~|/物理/化学/生物/|~"_s,
                           u"乙1|高二3|3|~|3|/物理/化学/地理/|~"_s}));
    // 学生数 is stored with the integer type; with counts on, 业历人数 equals the unit's size, while 业生人数
    // is empty for 生走3 and 1 for 地走3.
    EXPECT_EQ(storedRows(t, u"SELECT 年级, 班别, 单元名称, 学生数, typeof(学生数), 业历人数, 业生人数, 学生名单 FROM 分层计划 ORDER BY 编号"_s),
              (QStringList{u"高二|3|生走3|2|integer|2|~|/甲1/甲2/"_s, u"高二|3|地走3|1|integer|1|1|/乙1/"_s}));
    EXPECT_EQ(t.column(u"SELECT COUNT(*) FROM 走班过程"_s), QStringList{u"1"_s});
    ASSERT_EQ(heard.notices().size(), 1);
    EXPECT_EQ(heard.notices()[0].tables, (QSet<QString>{Tables::Replies, Tables::UnitPlan}));
    EXPECT_EQ(heard.notices()[0].origin, &origin);
}

TEST(ForcedImport, AFailedPlanWriteLeavesTheChoiceTableAsItWas)
{
    TestDb t;
    t.exec(u"INSERT INTO 选课回信 (姓名) VALUES ('旧生')"_s);
    t.exec(u"INSERT INTO 分层计划 (单元名称) VALUES ('旧单元')"_s);
    // The write of unit 地走3 fails, after the replies and the first unit have been offered, so both
    // tables must keep their old rows and no notice goes out.
    refuseWrites(t, u"分层计划"_s, u"单元名称"_s, u"地走3"_s);
    DivisionSheet d;
    d.students(u"甲"_s, 2, u"物化生"_s, u"3"_s).students(u"乙"_s, 1, u"物化地"_s, u"3"_s);
    Heard heard(t);
    EXPECT_FALSE(ForcedImport::replace(t.db, &t.notifier, DivisionWorkbook::division(readOk(d), u"高二"_s, false), nullptr).ok());
    EXPECT_EQ(t.column(u"SELECT 姓名 FROM 选课回信"_s), QStringList{u"旧生"_s});
    EXPECT_EQ(t.column(u"SELECT 单元名称 FROM 分层计划"_s), QStringList{u"旧单元"_s});
    EXPECT_TRUE(heard.notices().isEmpty());
}

TEST(ForcedImport, AClassNumberHoldingQuotesIsStoredAsText)
{
    TestDb t;
    const QString hostile = u"'--"_s;
    DivisionSheet d;
    d.students(u"甲"_s, 2, u"物化生"_s, u"9"_s).students(u"乙"_s, 1, u"物化地"_s, u"9"_s);
    d.students(u"丙"_s, 1, u"物化地"_s, u"3"_s);
    // The sheet refuses a quote in a class number; what reaches the plan is still bound, never
    // SQL, and the plan's connection refuses the class it would make, writing nothing.
    QVector<Student> students = readOk(d);
    // The class is changed after reading, so the text reaches division and replace without passing
    // the sheet's check.
    for (Student& s : students)
        if (s.newClass == u"9"_s)
            s.newClass = hostile;
    const Status refused = ForcedImport::replace(t.db, nullptr, DivisionWorkbook::division(students, u"高二"_s, false), nullptr);
    ASSERT_FALSE(refused.ok());
    // The refusal names the quote by its code point, and neither table gains a row.
    EXPECT_TRUE(FailureDetail::split(refused.error()).first.contains(u"“'”（U+0027）"_s)) << refused.error().toStdString();
    EXPECT_TRUE(t.column(u"SELECT 导师班 FROM 选课回信"_s).isEmpty());
    EXPECT_TRUE(storedRows(t, u"SELECT 班别 FROM 分层计划"_s).isEmpty());
}

TEST(ForcedImport, EveryStudentOfALongSheetIsStored)
{
    TestDb t;
    DivisionSheet d;
    // 3001 + 1 = 3002 students must all be stored, and they form two units of class 1.
    d.students(u"甲"_s, 3001, u"物化生"_s, u"1"_s).student(u"末"_s, u"物化地"_s, u"1"_s);
    const Division div = DivisionWorkbook::division(readOk(d), u"高二"_s, false);
    ASSERT_TRUE(ForcedImport::replace(t.db, nullptr, div, nullptr).ok());
    EXPECT_EQ(t.column(u"SELECT COUNT(*) FROM 选课回信"_s), QStringList{u"3002"_s});
    EXPECT_EQ(storedRows(t, u"SELECT 单元名称, 学生数 FROM 分层计划 ORDER BY 编号"_s),
              (QStringList{u"生走1|3001"_s, u"地走1|1"_s}));
}
