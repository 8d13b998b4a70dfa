/*
 * Tests the import of a 分层结果 sheet into 选课回信, stage by stage. LevelImport::parseResult reads one
 * result cell into three levels. LevelImport::check validates a sheet's titles and data rows, and
 * returns either the rows, a refusal text, or an empty-row question. LevelImport::match pairs the
 * checked rows with the stored students, by number and then by unique name, and returns a plan of
 * writes. ReplyLevels reads the stored students, counts their levels and writes a plan. The check
 * tests build sheets in memory through sheet() and row(); the storage tests run against a TestDb.
 */
#include "layering/levelimport.h"

#include "core/textrules.h"

#include "support/testdb.h"

using namespace Qt::StringLiterals;

namespace {

using Levels = std::array<QString, 3>;

// Wraps the given rows as one sheet; the first row is the title row, so the first data row is
// sheet row 2 in every message.
SheetData sheet(const QVector<QStringList>& rows)
{
    SheetData s;
    s.name = u"Sheet1"_s;
    s.rows = rows;
    return s;
}

// The padded " 姓名 " shows the title lookup trims cells; row() fills the columns in this same
// order.
const QStringList kHeader{u"年级"_s, u" 姓名 "_s, u"学号"_s, u"分层结果"_s};

// The grade column is fixed; no test here expects it to affect the outcome.
QStringList row(const QString& name, const QString& number, const QString& result)
{
    return {u"高一"_s, name, number, result};
}

} // namespace

// A result is three slots between slashes, each empty or one capital A, B or C, with the cell
// trimmed first. One empty slot is accepted, but "/A///" with two empty slots is refused.
// Lowercase letters, digits, two-letter slots, a fourth slot and missing slashes are also refused.
TEST(LevelResult, AcceptsTheFourShapesOfLettersABCOnly)
{
    const struct {
        QString text;
        std::optional<Levels> levels;
    } cases[] = {
        {u"/A/B/A/"_s, Levels{u"A"_s, u"B"_s, u"A"_s}},
        {u" /A/B/C/ "_s, Levels{u"A"_s, u"B"_s, u"C"_s}},
        {u"/B//A/"_s, Levels{u"B"_s, u""_s, u"A"_s}},
        {u"//B/C/"_s, Levels{u""_s, u"B"_s, u"C"_s}},
        {u"/A/B//"_s, Levels{u"A"_s, u"B"_s, u""_s}},
        {u"/A/B/"_s, std::nullopt},
        {u"/AB/C/D/"_s, std::nullopt},
        {u"/1/B/C/"_s, std::nullopt},
        {u"///////"_s, std::nullopt},
        {u"/A///"_s, std::nullopt},
        {u"/a/B/C/"_s, std::nullopt},
        {u"/'/B/C/"_s, std::nullopt},
        {u"ABC"_s, std::nullopt},
        {u"/A/B/C/A/"_s, std::nullopt},
    };
    // Streaming the text names the failing case in the test output.
    for (const auto& c : cases)
        EXPECT_EQ(LevelImport::parseResult(c.text), c.levels) << c.text.toStdString();
}

// One bad row refuses the whole sheet: rows stays empty even though the second data row is good.
TEST(LevelImportCheck, RefusesAMalformedResultAndKeepsNoRow)
{
    for (const QString& bad : {u"/A/B/"_s, u"/AB/C/D/"_s, u"/1/B/C/"_s, u"///////"_s}) {
        const auto check = LevelImport::check(sheet({kHeader, row(u"甲"_s, u"1"_s, bad), row(u"乙"_s, u"2"_s, u"/A/B/C/"_s)}));
        EXPECT_EQ(check.outcome, LevelImport::Check::Outcome::Refused);
        // The row number is the sheet's own row (the first data row is 2), and the refusal always
        // ends by saying 选课回信 was left unchanged.
        EXPECT_EQ(check.text, u"提示：第  2行 分层结果不合规，请修改保存后继续重导。\n选课回信表未改动。"_s);
        EXPECT_TRUE(check.rows.isEmpty());
    }
}

// Each faulty row yields exactly one message, so the precedence matters. An empty result alone
// reads as 为空. An empty result together with another empty field reads as 不合规, ahead of the
// empty-name message. With a valid result, an empty name is reported before an empty number.
TEST(LevelImportCheck, EachRuleGivesItsMessage)
{
    const struct {
        QStringList bad;
        QString ending;
    } cases[] = {
        {row({}, u"2"_s, u"/A/B/C/"_s), u"行 姓名为空，请修改保存后继续重导。"_s},
        {row({}, {}, u"/A/B/C/"_s), u"行 姓名为空，请修改保存后继续重导。"_s},
        {row(u"乙"_s, {}, u"/A/B/C/"_s), u"行 学号为空，请修改保存后继续重导。"_s},
        {row(u"乙"_s, u"2"_s, {}), u"行 分层结果为空，请修改保存后继续重导。"_s},
        {row(u"乙"_s, {}, {}), u"行 分层结果不合规，请修改保存后继续重导。"_s},
        {row({}, u"2"_s, {}), u"行 分层结果不合规，请修改保存后继续重导。"_s},
    };
    for (const auto& c : cases) {
        const auto check = LevelImport::check(sheet({kHeader, row(u"甲"_s, u"1"_s, u"/A/B/C/"_s), c.bad}));
        EXPECT_EQ(check.outcome, LevelImport::Check::Outcome::Refused);
        // mid(2) drops the leading "行 " of the ending, because the prefix already ends with it.
        EXPECT_EQ(check.text, u"提示：第  3行 "_s + c.ending.mid(2) + u"\n选课回信表未改动。"_s) << c.ending.toStdString();
    }
}

// Names and numbers go into 选课回信: held to the rules of every door that takes them, every
// faulty row of the sheet named, nothing kept.
TEST(LevelImportCheck, NamesAndNumbersBreakingTheRulesOfEveryDoorRefuseTheSheet)
{
    // This is the shared tail of the message for a control character or U+FFFD in a name or
    // number.
    const QString unfit = u"中不能有控制字符（如换行、制表符）或乱码（如“\uFFFD”）。"_s;
    // Sheet rows 3 to 5 are each faulty. Row 5 has two faults and gets two lines, the result line
    // first. The NUL in row 3 is shown as □ in the message.
    const auto check = LevelImport::check(sheet({kHeader, row(u"甲"_s, u"1"_s, u"/A/B/C/"_s),
                                                 row(u"乙"_s, u"2"_s + QChar(0), u"/A/B/C/"_s),
                                                 row(u"丙/丁"_s, u"3"_s, u"/A/B/C/"_s),
                                                 row(u"戊"_s, u"4\uFFFD"_s, u"/A/B/"_s)}));
    EXPECT_EQ(check.outcome, LevelImport::Check::Outcome::Refused);
    // Lines are joined by newlines in sheet-row order. The row 5 number line comes from
    // TextRules::numberRefusal, so that wording is defined in one place.
    EXPECT_EQ(check.text, u"提示：第  3行 学号“2□”"_s + unfit + u"\n提示：第  4行 姓名“丙/丁”中不能有“/”。\n"
                                                               u"提示：第  5行 分层结果不合规，请修改保存后继续重导。\n"
                                                               u"提示：第  5行 "_s + TextRules::numberRefusal(u"4\uFFFD"_s)
                              + u"\n选课回信表未改动。"_s);
    EXPECT_TRUE(check.rows.isEmpty());
}

// A missing title refuses the sheet with a message naming that title, before any data row is read.
TEST(LevelImportCheck, AMissingTitleIsNamedAndTheRightmostTitleCounts)
{
    const auto noNumber = LevelImport::check(sheet({{u"姓名"_s, u"分层结果"_s}, {u"甲"_s, u"/A/B/C/"_s}}));
    EXPECT_EQ(noNumber.outcome, LevelImport::Check::Outcome::Refused);
    EXPECT_EQ(noNumber.text, u"指定文件的 EXCEL表内，标题行中不存在“学号”列名。请重新编辑再导入（或使标题行处于第1行）"_s);

    // A title past column 20 is not read.
    QStringList wide(21);
    // Index 20 is column 21, one past the columns searched for titles.
    wide[0] = u"姓名"_s;
    wide[1] = u"学号"_s;
    wide[20] = u"分层结果"_s;
    EXPECT_EQ(LevelImport::check(sheet({wide})).text,
              u"指定文件的 EXCEL表内，标题行中不存在“分层结果”列名。请重新编辑再导入（或使标题行处于第1行）"_s);

    // Two columns titled 姓名: the right one is the name.
    const auto twice = LevelImport::check(
        sheet({{u"姓名"_s, u"学号"_s, u"姓名"_s, u"分层结果"_s}, {u"一班"_s, u"7"_s, u"甲"_s, u"/C/B/A/"_s}}));
    // The left 姓名 column's value 一班 is ignored; the name comes from the rightmost 姓名 title.
    ASSERT_EQ(twice.rows.size(), 1);
    EXPECT_EQ(twice.rows[0].name, u"甲"_s);
    EXPECT_EQ(twice.rows[0].levels, (Levels{u"C"_s, u"B"_s, u"A"_s}));
}

// A row whose name, number and result are all blank after trimming (" " counts as blank) stops the
// read. The outcome is EmptyRow with a question naming that row.
TEST(LevelImportCheck, AnEmptyRowEndsTheDataWithAQuestion)
{
    const auto atTwo = LevelImport::check(sheet({kHeader, row({}, u" "_s, {}), row(u"甲"_s, u"1"_s, u"/A/B/C/"_s)}));
    EXPECT_EQ(atTwo.outcome, LevelImport::Check::Outcome::EmptyRow);
    EXPECT_EQ(atTwo.text, u"提示：第  2行 怀疑为空行，导入数据将结束于该行,现在开始填入吗?。"_s);
    // The blank row is the first data row, so no rows come before it.
    EXPECT_TRUE(atTwo.rows.isEmpty());

    // Rows before the blank row are kept (two here). Rows after it, even the malformed "bad"
    // result, are never checked.
    const auto atFour = LevelImport::check(sheet({kHeader, row(u"甲"_s, u"1"_s, u"/A/B/C/"_s),
                                                  row(u"乙"_s, u"2"_s, u"/B//A/"_s), row({}, {}, {}),
                                                  row(u"丙"_s, u"3"_s, u"bad"_s)}));
    EXPECT_EQ(atFour.outcome, LevelImport::Check::Outcome::EmptyRow);
    EXPECT_EQ(atFour.rows.size(), 2);
}

// 2499 data rows are all read, and sheetRow keeps the 1-based sheet row (the last is 2500).
TEST(LevelImportCheck, ReadsPastRow1999ToTheSheetsEnd)
{
    QVector<QStringList> rows{kHeader};
    for (int i = 2; i <= 2500; ++i)
        rows << row(u"生"_s + QString::number(i), QString::number(i), u"/A/B/C/"_s);
    const auto check = LevelImport::check(sheet(rows));
    EXPECT_EQ(check.outcome, LevelImport::Check::Outcome::Good);
    ASSERT_EQ(check.rows.size(), 2499);
    EXPECT_EQ(check.rows.last().sheetRow, 2500);
    EXPECT_EQ(check.rows.last().name, u"生2500"_s);
}

namespace {

// Every row claims sheet row 2; the plan fields checked by the tests that use this helper do not
// depend on the row number.
LevelImport::Row imported(const QString& name, const QString& number, const Levels& levels)
{
    return {2, name, number, levels};
}

const Levels kABC{u"A"_s, u"B"_s, u"C"_s};
const Levels kCCC{u"C"_s, u"C"_s, u"C"_s};

} // namespace

// 甲 is matched by unique name and keeps the sheet's number 999. The two 乙 without numbers leave
// that row undecided and unwritten. Each 丙 is matched by number, and 丁 becomes a new student with
// id 0. Writes follow the order of the input rows.
TEST(LevelImportMatch, FindsByNumberThenByUniqueNameAndAddsTheRest)
{
    const QVector<LevelStudent> students{
        {1, u"甲"_s, u"101"_s, u"高一1"_s, {}},
        {2, u"乙"_s, {}, u"高一1"_s, {}},
        {3, u"乙"_s, {}, u"高一2"_s, {}},
        {4, u"丙"_s, u"103"_s, u"高一2"_s, {}},
        {5, u"丙"_s, u"104"_s, u"高一3"_s, {}},
    };
    const auto plan = LevelImport::match({imported(u"甲"_s, u"999"_s, kABC),   // unique name, new number
                                          imported(u"乙"_s, u"2"_s, kABC),     // two of that name, no number
                                          imported(u"丙"_s, u"104"_s, kCCC),   // the second 丙 by number
                                          imported(u"丙"_s, u"103"_s, kABC),   // the first 丙 by number
                                          imported(u"丁"_s, u"105"_s, kABC)},  // nobody of that name
                                         students);
    ASSERT_TRUE(plan.ok()) << plan.error().toStdString();
    ASSERT_EQ(plan->writes.size(), 4);
    EXPECT_EQ(plan->writes[0].id, 1);
    EXPECT_EQ(plan->writes[0].number, u"999"_s);
    EXPECT_EQ(plan->writes[1].id, 5);
    EXPECT_EQ(plan->writes[1].levels, kCCC);
    EXPECT_EQ(plan->writes[2].id, 4);
    EXPECT_EQ(plan->writes[2].levels, kABC);
    EXPECT_EQ(plan->writes[3].id, 0);
    EXPECT_EQ(plan->writes[3].name, u"丁"_s);
    EXPECT_EQ(plan->undecided, QStringList{u"乙"_s});
}

// A repeated row writes once, at the place of its first occurrence, carrying the later row's
// levels. This holds both for a stored student and for a new one.
TEST(LevelImportMatch, ARowGivenTwiceWritesOnceWithTheLaterLevels)
{
    const QVector<LevelStudent> students{{1, u"甲"_s, {}, {}, {}}};
    const auto plan = LevelImport::match({imported(u"甲"_s, u"1"_s, kABC), imported(u"甲"_s, u"1"_s, kCCC),
                                          imported(u"新"_s, u"9"_s, kABC), imported(u"新"_s, u"9"_s, kCCC)},
                                         students);
    ASSERT_TRUE(plan.ok()) << plan.error().toStdString();
    ASSERT_EQ(plan->writes.size(), 2);
    EXPECT_EQ(plan->writes[0].levels, kCCC);
    EXPECT_EQ(plan->writes[1].id, 0);
    EXPECT_EQ(plan->writes[1].levels, kCCC);
}

TEST(LevelImportMatch, TwoNewStudentsOfOneNameWithTheirOwnNumbersStayTwo)
{
    // With no stored students, the different numbers keep the two 甲 apart as two new students.
    const auto plan = LevelImport::match({imported(u"甲"_s, u"1"_s, kABC), imported(u"甲"_s, u"2"_s, kCCC)}, {});
    ASSERT_TRUE(plan.ok()) << plan.error().toStdString();
    ASSERT_EQ(plan->writes.size(), 2);
    EXPECT_EQ(plan->writes[0].number, u"1"_s);
    EXPECT_EQ(plan->writes[1].number, u"2"_s);
    EXPECT_EQ(plan->writes[1].levels, kCCC);
}

// A 学号 stands for one student. Matching by number alone gave the row's levels to whoever had
// the number and left the row's own student without any, without a word: the sheet is refused,
// each such row named with both names, and nothing is written.
TEST(LevelImportMatch, ARowWhoseNumberBelongsToAnotherNameRefusesTheSheet)
{
    // 张伟 and 李娜 share 1007, so a row numbered 1007 with a third name names both owners.
    const QVector<LevelStudent> students{
        {1, u"魏怡嫣"_s, u"1005"_s, u"高一1"_s, {}},
        {2, u"潘婷豪"_s, u"1006"_s, u"高一1"_s, {}},
        {3, u"张伟"_s, u"1007"_s, u"高一2"_s, {}},
        {4, u"李娜"_s, u"1007"_s, u"高一3"_s, {}},
    };
    const QString again = u"，请修改保存后继续重导。"_s;
    const QString kept = u"\n选课回信表未改动。"_s;
    const struct {
        const char* what;
        QVector<LevelImport::Row> rows;
        QString message;
    } cases[] = {
        {"row 6 carries row 5's number",
         {{5, u"魏怡嫣"_s, u"1005"_s, kABC}, {6, u"潘婷豪"_s, u"1005"_s, kCCC}},
         u"提示：第  6行 学号“1005”在选课回信中属于“魏怡嫣”，与本行姓名“潘婷豪”不符"_s + again + kept},
        {"a number two students share, neither of the row's name",
         {{2, u"王芳"_s, u"1007"_s, kABC}},
         u"提示：第  2行 学号“1007”在选课回信中属于“张伟”“李娜”，与本行姓名“王芳”不符"_s + again + kept},
        {"two new students of one number",
         {{2, u"新甲"_s, u"2001"_s, kABC}, {3, u"魏怡嫣"_s, u"1005"_s, kABC}, {4, u"新乙"_s, u"2001"_s, kCCC}},
         u"提示：第  4行 学号“2001”已由第 2 行的“新甲”使用，与本行姓名“新乙”不符"_s + again + kept},
        {"every such row is named",
         {{2, u"潘婷豪"_s, u"1005"_s, kABC}, {3, u"魏怡嫣"_s, u"1006"_s, kABC}},
         u"提示：第  2行 学号“1005”在选课回信中属于“魏怡嫣”，与本行姓名“潘婷豪”不符"_s + again
             + u"\n提示：第  3行 学号“1006”在选课回信中属于“潘婷豪”，与本行姓名“魏怡嫣”不符"_s + again + kept},
    };
    for (const auto& c : cases) {
        const auto plan = LevelImport::match(c.rows, students);
        // ASSERT stops at the first case that unexpectedly succeeds, since its error() would be
        // meaningless.
        ASSERT_FALSE(plan.ok()) << c.what;
        EXPECT_EQ(plan.error(), c.message) << c.what;
    }
}

// What a sheet of the school's own students still brings in: names with a middle dot, of one and
// of four characters, found by number or by name, a student given twice and a new one.
TEST(LevelImportMatch, NamesOfEveryShapeAndRepeatedRowsOfOneStudentStillMatch)
{
    const QVector<LevelStudent> students{
        {1, u"阿依古丽·买买提"_s, u"1001"_s, u"高一1"_s, {}},
        {2, u"王"_s, u"1002"_s, u"高一1"_s, {}},
        {3, u"欧阳文杰"_s, {}, u"高一2"_s, {}},
    };
    // 欧阳文杰 has no stored number and is found by unique name, taking 1003. The two 王 rows give one
    // write with the later kCCC. The dotted four-part name is added as new.
    const auto plan = LevelImport::match({{2, u"阿依古丽·买买提"_s, u"1001"_s, kABC},
                                          {3, u"王"_s, u"1002"_s, kABC},
                                          {4, u"欧阳文杰"_s, u"1003"_s, kABC},
                                          {5, u"王"_s, u"1002"_s, kCCC},
                                          {6, u"迪丽热巴·迪力木拉提"_s, u"1004"_s, kCCC}},
                                         students);
    ASSERT_TRUE(plan.ok()) << plan.error().toStdString();
    ASSERT_EQ(plan->writes.size(), 4);
    EXPECT_EQ(plan->writes[0].id, 1);
    EXPECT_EQ(plan->writes[1].id, 2);
    EXPECT_EQ(plan->writes[1].levels, kCCC);
    EXPECT_EQ(plan->writes[2].id, 3);
    EXPECT_EQ(plan->writes[2].number, u"1003"_s);
    EXPECT_EQ(plan->writes[3].id, 0);
    EXPECT_EQ(plan->writes[3].name, u"迪丽热巴·迪力木拉提"_s);
    EXPECT_TRUE(plan->undecided.isEmpty());
}

// The counts come per subject (语文, 数学, 英语), as numbers of A, B and C. Lowercase 'a' counts as A,
// while D and NULL count for nothing: 语文 gets 2 A, 数学 gets 1 B from B and NULL, and 英语 gets 1 C
// from D and C.
TEST(ReplyLevelsStorage, WritesAllRowsInOneGoAndCountsLettersInEitherCase)
{
    TestDb t;
    t.exec(u"INSERT INTO 选课回信 (姓名, 学号, 导师班, 语文层, 数学层, 英语层) VALUES "
           u"('甲', '1', '高一1', 'a', 'B', 'D'), ('乙', '2', '高一1', 'A', NULL, 'C')"_s);
    const auto before = ReplyLevels::students(t.db);
    ASSERT_TRUE(before.ok());
    ASSERT_EQ(before->size(), 2);
    const auto counts = ReplyLevels::counts(t.sql());
    ASSERT_TRUE(counts.ok());
    EXPECT_EQ((*counts)[0], (std::array<int, 3>{2, 0, 0}));
    EXPECT_EQ((*counts)[1], (std::array<int, 3>{0, 1, 0}));
    EXPECT_EQ((*counts)[2], (std::array<int, 3>{0, 0, 1}));

    // A nonzero id updates that student's number and levels; id 0 inserts a new student with an
    // empty 导师班.
    const QVector<LevelWrite> writes{{before->at(1).id, u"乙"_s, u"22"_s, kCCC}, {0, u"丙"_s, u"3"_s, kABC}};
    ASSERT_TRUE(ReplyLevels::write(t.sql(), writes, nullptr, nullptr).ok());
    const auto after = ReplyLevels::students(t.db);
    // The inserted 丙 is read back after the two existing students.
    ASSERT_EQ(after->size(), 3);
    EXPECT_EQ(after->at(1).number, u"22"_s);
    EXPECT_EQ(after->at(1).levels, kCCC);
    EXPECT_EQ(after->at(2).name, u"丙"_s);
    EXPECT_EQ(after->at(2).homeClass, QString());

    // A write that fails leaves every row as it was.
    t.exec(u"CREATE TRIGGER refuse BEFORE INSERT ON 选课回信 WHEN NEW.姓名 = '坏' BEGIN SELECT RAISE(ABORT, 'no'); END"_s);
    const QVector<LevelWrite> broken{{before->at(0).id, u"甲"_s, u"11"_s, kCCC}, {0, u"坏"_s, u"4"_s, kABC}};
    EXPECT_FALSE(ReplyLevels::write(t.sql(), broken, nullptr, nullptr).ok());
    const auto unchanged = ReplyLevels::students(t.db);
    EXPECT_EQ(unchanged->size(), 3);
    EXPECT_EQ(unchanged->at(0).number, u"1"_s);
}

// The 学号 of a refusal is shown whole: numbers of one year differ only in their last digits.
TEST(LevelImportMatch, ARefusedNumberIsShownWhole)
{
    // A twelve-digit number must appear in full in the refusal text.
    const QVector<LevelStudent> students{{1, u"江佑"_s, u"202601000017"_s, {}, {}}};
    const QVector<LevelImport::Row> rows{{2, u"王霞"_s, u"202601000017"_s, {u"A"_s, u"B"_s, u"C"_s}}};
    const Result<LevelImport::Plan> plan = LevelImport::match(rows, students);
    ASSERT_FALSE(plan.ok());
    EXPECT_TRUE(plan.error().contains(u"学号“202601000017”"_s)) << qPrintable(plan.error());
}

// A student found by name keeps the sheet's 学号, as the import has always done; the clerk is
// told how many numbers were replaced and whose, so a typo does not change one unseen.
TEST(LevelImportMatch, NumbersReplacedByNameAreNamed)
{
    // 江佑 is found by name and changes from 1001 to 1011, so it is listed. 王霞 keeps her number and
    // is not listed. 李强 had no number, so gaining 1003 is not counted as a replacement.
    const QVector<LevelStudent> students{{1, u"江佑"_s, u"1001"_s, {}, {}}, {2, u"王霞"_s, u"1002"_s, {}, {}},
                                         {3, u"李强"_s, QString(), {}, {}}};
    const QVector<LevelImport::Row> rows{{2, u"江佑"_s, u"1011"_s, {u"A"_s, u"B"_s, u"C"_s}},
                                         {3, u"王霞"_s, u"1002"_s, {u"A"_s, u"B"_s, u"C"_s}},
                                         {4, u"李强"_s, u"1003"_s, {u"A"_s, u"B"_s, u"C"_s}}};
    const Result<LevelImport::Plan> plan = LevelImport::match(rows, students);
    ASSERT_TRUE(plan.ok()) << qPrintable(plan.error());
    ASSERT_EQ(plan->writes.size(), 3);
    EXPECT_EQ(plan->writes[0].number, u"1011"_s);
    EXPECT_EQ(plan->renumbered, QStringList{u"江佑 1001→1011"_s});
    EXPECT_TRUE(LevelImport::renumberedMessage(*plan).startsWith(u"已按表中的学号改写了 1 名学生的学号"_s))
        << qPrintable(LevelImport::renumberedMessage(*plan));
    // An empty plan yields no message at all, so callers can skip showing it.
    EXPECT_TRUE(LevelImport::renumberedMessage(LevelImport::Plan{}).isEmpty());
}
