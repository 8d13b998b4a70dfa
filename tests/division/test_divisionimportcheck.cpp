#include "division/divisionfile.h"
#include "division/divisionimportcheck.h"
#include "platform/workbook.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString kInvisibleTeacher =
    u"教师名“王□霞”中含有看不见的格式字符（如零宽空格、文字方向控制符，引号中以“□”标出）。这样的名称看起来与别的名称相同，却被当作另一个，请删去后重新输入。"_s;

const QString kHint = u"(若拼写无误，则可能藏有空格或回车键等不可见符号；或者有可能是桌面同时打开了多份EXCEL窗口所致。务必每次修改保存后关闭文件再等重新导入再重新打开；)"_s;

// A good sheet of two classes and two courses; each case changes one cell.
SheetData goodSheet()
{
    SheetData s;
    s.rows = {
        {u"序"_s, u"年级"_s, u"班别"_s, u"语文"_s, u"节"_s, u"数学"_s, u"节"_s},
        {u"1"_s, u"高一"_s, u"1"_s, u"张三"_s, u"6"_s, u"李四"_s, u"5"_s},
        {u"2"_s, u"高一"_s, u"2"_s, u"王五"_s, u"6"_s, u"李四"_s, u"5"_s},
    };
    return s;
}

struct SheetCase {
    const char* name;
    int row;      // 1-based, as the sheet counts
    int column;   // 1-based
    QString value;
    QString expected;   // empty: the sheet passes
};

void put(SheetData& s, int row, int column, const QString& value)
{
    while (s.rows.size() < row)
        s.rows.append(QStringList());
    QStringList& r = s.rows[row - 1];
    while (r.size() < column)
        r << QString();
    r[column - 1] = value;
}

TEST(DivisionImportCheck, FullSheetImportRefusesTheFirstFaultWithItsMessage)
{
    const QString fix = u"请修改存盘后再导入。"_s;
    const std::vector<SheetCase> cases{
        {"good", 1, 1, u"序"_s, {}},
        {"A1 with blanks and more", 1, 1, u"  序号"_s, {}},
        {"A1 empty", 1, 1, {}, u"起始格:“序” 必须定位于A1单元格！请修改存盘后再导入。"_s + kHint},
        {"A1 other", 1, 1, u"号序"_s, u"起始格:“序” 必须定位于A1单元格！请修改存盘后再导入。"_s + kHint},
        {"grade empty", 3, 2, u"  "_s, u"年级名不能为空，须为两个汉字！请改正 2列 3行内容！"_s + fix + kHint},
        {"grade long", 2, 2, u"高一年"_s, u"年级名不能为空，须为两个汉字！请改正 2列 2行内容！"_s + fix + kHint},
        // The grade the clerk sees is two characters: what is between them is named, not its length.
        {"grade with a zero-width space", 2, 2, u"高\u200B一"_s,
         u"年级名“高□一”中含有看不见的格式字符（如零宽空格、文字方向控制符，引号中以“□”标出）。这样的名称看起来与别的名称相同，却被当作另一个，请删去后重新输入。请改正 2行 2列内容！"_s + fix},
        {"grade slash", 2, 2, u"高/"_s, u"年级名“高/”中含有“/”。年级、班别、教师和课程的名称中不能有“.”“/”“+”和控制字符，请修改。请改正 2行 2列内容！"_s + fix},
        // A grade is two characters and a label up to three, as the editor makes them.
        {"grade short", 2, 2, u"初"_s, u"年级名不能为空，须为两个汉字！请改正 2列 2行内容！"_s + fix + kHint},
        {"class long", 2, 3, u"1234"_s, u"班级号不能为空，也不能超过三个字符长度！请改正 3列 2行内容！"_s + fix + kHint},
        {"class twice", 3, 3, u" 1 "_s, u"请校正  3行 高一1 年级班别组成不能有重复！"_s + fix},
        {"course with blank", 1, 4, u"语文 "_s, u"课程名不能超过两个汉字！请改正 1行 4列内容！"_s + fix + kHint},
        {"course twice", 1, 6, u"语文"_s, u"课程名“语文”与分工表的列“语文”重名，课程名须各不相同，也不能与编号、年级、班别同名。请改正 1行 6列内容！"_s + fix},
        {"course quote", 1, 4, u"语'"_s, u"课程名“语'”含有空格、引号、括号、“/”等符号或控制字符，不能作为分工表的列名。请改正 1行 4列内容！"_s + fix},
        {"course bracket", 1, 6, u"(数"_s, u"课程名“(数”含有空格、引号、括号、“/”等符号或控制字符，不能作为分工表的列名。请改正 1行 6列内容！"_s + fix},
        {"course inner blank", 1, 6, u"数 "_s, u"课程名“数 ”含有空格、引号、括号、“/”等符号或控制字符，不能作为分工表的列名。请改正 1行 6列内容！"_s + fix},
        {"course fixed name", 1, 4, u"年级"_s, u"课程名“年级”与分工表的列“年级”重名，课程名须各不相同，也不能与编号、年级、班别同名。请改正 1行 4列内容！"_s + fix},
        {"teacher of five", 2, 4, u"欧阳晓燕a"_s, u"请压缩  2行 4列的教师名！"_s + fix + kHint},
        {"teacher of four", 2, 4, u" 欧阳晓燕 "_s, {}},
        {"teacher of three", 2, 4, u" 张三丰 "_s, {}},
        {"a blank beside periods", 2, 4, u"\u3000"_s,
         u"请检查  2行 4列的教师名 与对应相临列的节数必须匹配！请修改存盘后再重新导入。"_s + kHint},
        {"teacher with a line break", 2, 4, u"张\n三"_s, u"请压缩  2行 4列的教师名！"_s + fix + kHint},
        // 王霞 and a second teacher who looks the same would both come in.
        {"teacher with a zero-width space", 2, 4, u"王\u200B霞"_s, kInvisibleTeacher + u"请改正 2行 4列内容！"_s + fix},
        {"class with a direction override", 3, 3, u"2\u202E"_s,
         u"班别“2□”中含有看不见的格式字符（如零宽空格、文字方向控制符，引号中以“□”标出）。这样的名称看起来与别的名称相同，却被当作另一个，请删去后重新输入。请改正 3行 3列内容！"_s + fix},
        {"periods without teacher", 3, 6, {}, u"请检查  3行 6列的教师名 与对应相临列的节数必须匹配！请修改存盘后再重新导入。"_s + kHint},
        {"teacher without periods", 2, 5, u" "_s, u"请检查  2行 4列的教师名 与对应相临列的节数必须匹配！请修改存盘后再重新导入。"_s + kHint},
        {"teacher with 0 periods", 2, 5, u"0"_s, {}},
        {"periods with leading zero", 2, 5, u"07"_s, {}},
        {"periods fraction", 2, 5, u"2.5"_s, u"请校正  2行 5列的节数“2.5”：节数须为0到99的整数！"_s + fix},
        {"periods -1", 3, 7, u" -1"_s, u"请校正  3行 7列的节数“-1”：节数须为0到99的整数！"_s + fix},
        {"periods of three digits", 3, 7, u"100"_s, u"请校正  3行 7列的节数！节数太大！"_s},
        {"periods of two digits with blanks", 3, 7, u" 12 "_s, {}},
        {"periods of one digit with a blank", 3, 7, u"5 "_s, {}},
        {"periods letter", 2, 5, u"x"_s, u"请校正  2行 5列的节数:x  节数不能为非数字！"_s + fix},
        {"teacher under a column without a course name", 3, 8, u"赵六"_s,
         u"表内第 3 行第 8 列写有内容，但这一列之上的标题行没有课程名（课程名到第 7 列为止），这里的教师或节数不会被读入。"
         u"请在第 1 行写上课程名及其节数列，或删去这些内容后再导入。没有导入任何内容。"_s},
    };
    for (const SheetCase& c : cases) {
        SheetData sheet = goodSheet();
        put(sheet, c.row, c.column, c.value);
        const QStringList fault = DivisionImportCheck::firstFault(DivisionEntry::Workbook, DivisionFile::fromSheet(sheet));
        if (c.expected.isEmpty())
            EXPECT_TRUE(fault.isEmpty()) << c.name << ": " << fault.join(u'|').toStdString();
        else
            EXPECT_EQ(fault, QStringList{c.expected}) << c.name;
    }
}

// A sheet brings classes: one without a class row is refused by both sheet entries, saying
// whether its row 2 is empty or has lost its 序; an empty row 2 with a class below it is a gap.
TEST(DivisionImportCheck, SheetsWithoutAClassRowAreRefused)
{
    const QString noGrade = u"表内年级名不能为空！"_s;
    const QString noSequence = u"表内第 2 行 A列的序号为空：A列为空的行是表的结尾，其下各行都不读，表内就没有班级行了。"
                               "请在A列写上序号后再导入。没有导入任何内容。"_s;
    struct Case { const char* name; QVector<QStringList> rows; QString expected; };
    const QStringList title = goodSheet().rows.first();
    const std::vector<Case> cases{
        {"title alone", {title}, noGrade},
        {"title and an empty row 2", {title, {}, {u"3"_s, u"高一"_s, u"3"_s}},
         u"表内第 2 行 A列的序号为空，但它下面还有 1 行写有内容：A列为空的行是表的结尾，其下各行都不读，表格可能已损坏"
         "（空行、合并的序号单元格或没有保存值的公式）。请删去空行或在A列写上序号后再导入。没有导入任何内容。"_s},
        {"title and blank rows", {title, {u" "_s}, {}}, noGrade},
        {"row 2 without its sequence", {title, {QString(), u"高一"_s, u"1"_s, u"张三"_s, u"6"_s}}, noSequence},
        {"row 2 with a blank for its sequence", {title, {u" "_s, u"高一"_s, u"1"_s}, goodSheet().rows[2]}, noSequence},
    };
    const QStringList columns{u"编号"_s, u"年级"_s, u"班别"_s, u"语文"_s, u"语文数"_s};
    for (const DivisionEntry entry : {DivisionEntry::Workbook, DivisionEntry::Supplement})
        for (const Case& c : cases) {
            SheetData sheet;
            sheet.rows = c.rows;
            EXPECT_EQ(DivisionImportCheck::firstFault(entry, DivisionFile::fromSheet(sheet), columns, {}),
                      QStringList{c.expected}) << c.name;
        }
}

TEST(DivisionImportCheck, CourseMayNotTakeAnotherCoursesPeriodsColumn)
{
    // Courses 语 and 语数 would both claim the column 语数.
    SheetData sheet = goodSheet();
    put(sheet, 1, 4, u"语"_s);
    put(sheet, 1, 6, u"语数"_s);
    const QStringList fault = DivisionImportCheck::firstFault(DivisionEntry::Workbook, DivisionFile::fromSheet(sheet));
    ASSERT_EQ(fault.size(), 1);
    EXPECT_TRUE(fault.first().startsWith(u"课程名“语数”与分工表的列“语数”重名"_s)) << fault.first().toStdString();
}

TEST(DivisionImportCheck, SheetEndsAtTheFirstEmptySequenceCellAndCourseName)
{
    SheetData sheet = goodSheet();
    put(sheet, 4, 2, u"高一年级"_s);   // no sequence number: not a class row, and refused
    put(sheet, 1, 8, u"无效课程名"_s); // after an empty pair header: not a course
    put(sheet, 1, 6, {});
    const DivisionFile file = DivisionFile::fromSheet(sheet);
    EXPECT_EQ(file.classRows.size(), 2);
    EXPECT_EQ(file.courseCount, 1);
    EXPECT_EQ(DivisionImportCheck::firstFault(DivisionEntry::Workbook, file),
              QStringList{u"表内第 4 行 A列的序号为空，但这一行写有内容：A列为空的行是表的结尾，这一行不会被读入。"
                          "请在A列写上序号或删去这一行后再导入。没有导入任何内容。"_s});
    put(sheet, 4, 2, u"  "_s);
    // The teachers and periods of the course whose name was taken away belong to no course.
    EXPECT_TRUE(DivisionImportCheck::firstFault(DivisionEntry::Workbook, DivisionFile::fromSheet(sheet))
                    .value(0)
                    .startsWith(u"表内第 2 行第 6 列写有内容，但这一列之上的标题行没有课程名"_s));
    for (const int row : {2, 3}) {
        put(sheet, row, 6, {});
        put(sheet, row, 7, {});
    }
    EXPECT_TRUE(DivisionImportCheck::firstFault(DivisionEntry::Workbook, DivisionFile::fromSheet(sheet)).isEmpty());
}

// The class rows end at the first empty 序. Text on that row or below it, in the columns the
// import reads, would be dropped without a word (a blank line, a merged 序 cell, a formula read
// empty): both sheet entries refuse it, naming the row. Blank rows at the end, and a note past
// the last course, end the sheet as before.
TEST(DivisionImportCheck, TextOnOrBelowTheRowThatEndsTheClassesRefusesTheSheet)
{
    const QString below = u"表内第 %1 行 A列的序号为空，但它下面还有 %2 行写有内容：A列为空的行是表的结尾，其下各行都不读，"
                          "表格可能已损坏（空行、合并的序号单元格或没有保存值的公式）。请删去空行或在A列写上序号后再导入。没有导入任何内容。"_s;
    const QString onIt = u"表内第 3 行 A列的序号为空，但这一行写有内容：A列为空的行是表的结尾，这一行不会被读入。"
                         "请在A列写上序号或删去这一行后再导入。没有导入任何内容。"_s;
    const QStringList third{u"3"_s, u"高一"_s, u"3"_s, u"赵六"_s, u"6"_s, u"李四"_s, u"5"_s};
    QStringList unnumbered = goodSheet().rows[2];
    unnumbered[0].clear();
    const struct Case {
        const char* name;
        QVector<QStringList> rows;   // below the good sheet's title and row 2
        QString expected;            // empty: the sheet passes
    } cases[] = {
        {"a blank row between classes", {{}, third}, below.arg(3).arg(1)},
        {"blank rows between classes", {{}, {u" "_s}, third, third}, below.arg(3).arg(2)},
        {"a merged 序 cell read empty", {unnumbered, third}, below.arg(3).arg(1)},
        {"only periods below the gap", {{}, {QString(), QString(), QString(), QString(), u"6"_s}}, below.arg(3).arg(1)},
        {"a class without 序 on the last row", {unnumbered}, onIt},
        {"trailing blank rows", {{u" "_s, u"  "_s}, {}}, {}},
        {"a note past the last course below the gap", {{}, {QString(), QString(), QString(), QString(), QString(),
                                                              QString(), QString(), u"制表：王老师"_s}}, {}},
    };
    const QStringList columns{u"编号"_s, u"年级"_s, u"班别"_s, u"语文"_s, u"语文数"_s};
    for (const DivisionEntry entry : {DivisionEntry::Workbook, DivisionEntry::Supplement})
        for (const Case& c : cases) {
            SheetData sheet;
            sheet.rows = {goodSheet().rows[0], goodSheet().rows[1]};
            sheet.rows += c.rows;
            const QStringList fault = DivisionImportCheck::firstFault(entry, DivisionFile::fromSheet(sheet), columns, {});
            if (c.expected.isEmpty())
                EXPECT_TRUE(fault.isEmpty()) << c.name << ": " << fault.join(u'|').toStdString();
            else
                EXPECT_EQ(fault, QStringList{c.expected}) << c.name;
        }
}

TEST(DivisionImportCheck, SupplementComparesPaddedClassesWithinTheSheetAndWithTheTable)
{
    const QStringList columns{u"编号"_s, u"年级"_s, u"班别"_s, u"语文"_s, u"语文数"_s};
    const QStringList stored{u"高二01"_s};
    struct Case { const char* name; QString label3; QString grade3; QString expected; };
    const std::vector<Case> cases{
        {"distinct", u"3"_s, u"高一"_s, {}},
        {"3 beside 03 in the sheet", u"01"_s, u"高一"_s, u"请校正  3行年级班别组成不能有重复！请修改存盘后再导入。"_s},
        {"stored as 01", u"1"_s, u"高二"_s, u"第 3行年级班别组成高二1 不能与系统内现有的分工表重复！请修改存盘后再导入。"_s},
    };
    for (const Case& c : cases) {
        SheetData sheet = goodSheet();
        put(sheet, 3, 2, c.grade3);
        put(sheet, 3, 3, c.label3);
        const QStringList fault = DivisionImportCheck::firstFault(DivisionEntry::Supplement, DivisionFile::fromSheet(sheet),
                                                                   columns, stored);
        if (c.expected.isEmpty())
            EXPECT_TRUE(fault.isEmpty()) << c.name << ": " << fault.join(u'|').toStdString();
        else
            EXPECT_EQ(fault, QStringList{c.expected}) << c.name;
    }
    // The supplement's own wording carries no hint; a course the table has is accepted, one that
    // differs from a stored column only in case is not.
    SheetData sheet = goodSheet();
    put(sheet, 1, 1, u"x"_s);
    EXPECT_EQ(DivisionImportCheck::firstFault(DivisionEntry::Supplement, DivisionFile::fromSheet(sheet), columns, {}),
              QStringList{u"起始格:“序” 必须定位于A1单元格！请修改存盘后再导入。"_s});
    const QStringList latin{u"编号"_s, u"年级"_s, u"班别"_s, u"ab"_s, u"ab数"_s};
    sheet = goodSheet();
    put(sheet, 1, 4, u"ab"_s);
    EXPECT_TRUE(DivisionImportCheck::firstFault(DivisionEntry::Supplement, DivisionFile::fromSheet(sheet), latin, {}).isEmpty());
    put(sheet, 1, 4, u"AB"_s);
    EXPECT_TRUE(DivisionImportCheck::firstFault(DivisionEntry::Supplement, DivisionFile::fromSheet(sheet), latin, {})
                    .value(0)
                    .startsWith(u"课程名“AB”与分工表的列“ab”重名"_s));
}

// An exported file: the key, a TAB after every cell, CR LF after every line.
QString textFile(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + u"\r\n"_s;
    return text;
}

const QString kTitle = u"编号\t年级\t班别\t语文\t语文数\t数学\t数学数\t"_s;

TEST(DivisionImportCheck, TextImportsRefuseTheFirstFaultWithTheirOwnMessages)
{
    const QString fix = u"请修改存盘后再导入。"_s;
    struct Case { const char* name; QString title; QString line2; QString line3; QStringList expected; };
    const QString good2 = u"1\t高一\t1\t张三\t6\t李四\t5\t"_s;
    const QString good3 = u"2\t高一\t2\t王五\t6\t李四\t5\t"_s;
    const std::vector<Case> cases{
        {"good", kTitle, good2, good3, {}},
        {"sheet copy without trailing TABs", u"序\t年级\t班别\t语文\t节\t数学\t节"_s, u"1\t高一\t1\t张三\t6\t李四\t5"_s, good3, {}},
        {"grade long", kTitle, good2, u"2\t高一年\t2\t王五\t6\t李四\t5\t"_s,
         {u"年级名不能为空，须为两个汉字！请改正 2列 3行内容！"_s + fix}},
        // A blank last line ends the file; one between classes is a class without a grade.
        {"empty line", kTitle, QString(), good3, {u"年级名不能为空，须为两个汉字！请改正 2列 2行内容！"_s + fix}},
        {"empty last line", kTitle, good2, QString(), {}},
        {"teacher under a column without a course name", kTitle, good2,
         u"2\t高一\t2\t王五\t6\t李四\t5\t赵六\t3"_s,
         {u"表内第 3 行第 8 列写有内容，但这一列之上的标题行没有课程名（课程名到第 7 列为止），这里的教师或节数不会被读入。"
          u"请在第 1 行写上课程名及其节数列，或删去这些内容后再导入。没有导入任何内容。"_s}},
        {"class empty", kTitle, u"1\t高一\t \t张三\t6\t李四\t5\t"_s, good3,
         {u"班别不能为空，也不能超过三个字符长度！请改正 3列 2行内容！"_s + fix}},
        {"same class twice", kTitle, good2, good2, {u"请校正  3行 高一1 年级班别组成不能有重复！"_s + fix}},
        {"course of three", u"编号\t年级\t班别\t语文\t语文数\t数学 \t数学数\t"_s, good2, good3,
         {u"数学   课程名不能超过两个汉字！请改正 1行  第 2个课程！"_s + fix}},
        {"course named like a fixed column", u"编号\t年级\t班别\t语文\t语文数\t班别\t数学数\t"_s, good2, good3,
         {u"课程名“班别”与分工表的列“班别”重名，课程名须各不相同，也不能与编号、年级、班别同名。请改正 1行  第 2个课程！"_s + fix}},
        {"teacher of five", kTitle, u"1\t高一\t1\t欧阳晓燕a\t6\t李四\t5\t"_s, good3, {u"请压缩  2行 4列的教师名！"_s + fix}},
        // A blank is no teacher, as the sheet import reads it: periods beside it have none.
        {"a blank beside periods", kTitle, u"1\t高一\t1\t \t4\t李四\t5\t"_s, good3,
         {u"请检查  2行 4列的教师名4 和 对应的相临列节数 是否匹配 并修改存盘后再重新导入。"_s, u"语文-语文数"_s}},
        {"U+3000 beside periods", kTitle, u"1\t高一\t1\t\u3000\t4\t李四\t5\t"_s, good3,
         {u"请检查  2行 4列的教师名4 和 对应的相临列节数 是否匹配 并修改存盘后再重新导入。"_s, u"语文-语文数"_s}},
        {"teacher with a zero-width space", kTitle, u"1\t高一\t1\t王\u200B霞\t6\t李四\t5\t"_s, good3,
         {kInvisibleTeacher + u"请改正 2行 4列内容！"_s + fix}},
        {"teacher with 0", kTitle, u"1\t高一\t1\t张三\t0\t李四\t5\t"_s, good3,
         {u"请检查  2行 4列的教师名0 和 对应的相临列节数 是否匹配 并修改存盘后再重新导入。"_s, u"语文-语文数"_s}},
        {"periods without teacher", kTitle, good2, u"2\t高一\t2\t王五\t6\t\t5\t"_s,
         {u"请检查  3行 6列的教师名5 和 对应的相临列节数 是否匹配 并修改存盘后再重新导入。"_s, u"数学-数学数"_s}},
        {"empty teacher with 0", kTitle, u"1\t高一\t1\t\t0\t李四\t5\t"_s, good3, {}},
        {"short line", kTitle, u"1\t高一\t1\t张三\t6"_s, good3, {u"请压缩  2行 6列的教师名！"_s + fix}},
        {"periods 2.5", kTitle, u"1\t高一\t1\t张三\t2.5\t李四\t5\t"_s, good3,
         {u"请校正  2行 5列的节数“2.5”：节数须为0到99的整数！"_s + fix}},
        {"periods 4.0", kTitle, u"1\t高一\t1\t张三\t6\t李四\t4.0\t"_s, good3,
         {u"请校正  2行 7列的节数“4.0”：节数须为0到99的整数！"_s + fix}},
        {"periods -1", kTitle, good2, u"2\t高一\t2\t王五\t-1\t李四\t5\t"_s,
         {u"请校正  3行 5列的节数“-1”：节数须为0到99的整数！"_s + fix}},
        {"periods 1e1", kTitle, u"1\t高一\t1\t张三\t1e1\t李四\t5\t"_s, good3,
         {u"请校正  2行 5列的节数“1e1”：节数须为0到99的整数！"_s + fix}},
        {"periods of three letters", kTitle, u"1\t高一\t1\t张三\t六节课\t李四\t5\t"_s, good3,
         {u"请校正  2行 5列的节数不能为非数字！"_s + fix}},
        {"periods 100", kTitle, u"1\t高一\t1\t张三\t6\t李四\t100\t"_s, good3, {u"请校正  2行 7列的节数！节数太大！"_s}},
        {"periods with a blank before", kTitle, u"1\t高一\t1\t张三\t 5\t李四\t5\t"_s, good3,
         {u"请校正  2行 5列的节数不能为非数字！"_s + fix}},
        {"periods Chinese", kTitle, u"1\t高一\t1\t张三\t一\t李四\t5\t"_s, good3, {u"请校正  2行 5列的节数不能为非数字！"_s + fix}},
        {"periods 08 and 12 with a blank after", kTitle, u"1\t高一\t1\t张三\t08\t李四\t12 \t"_s, good3, {}},
        {"teachers of one, three and four characters and with a middle dot", kTitle, u"1\t高一\t1\t王\t6\t古·丽\t5\t"_s,
         u"2\t高一\t2\t欧阳修\t6\t欧阳晓燕\t5\t"_s, {}},
    };
    for (const DivisionEntry entry : {DivisionEntry::TextPanel, DivisionEntry::TextMenu})
        for (const Case& c : cases) {
            const Result<DivisionFile> file = DivisionFile::fromText(textFile({c.title, c.line2, c.line3}));
            ASSERT_TRUE(file.ok());
            EXPECT_EQ(DivisionImportCheck::firstFault(entry, *file), c.expected) << c.name;
        }
}

// A text without a class line would write the title's course columns and nothing under them.
TEST(DivisionImportCheck, TextsWithoutAClassLineAreRefusedSayingWhatTheyHold)
{
    const QString empty = u"所选的文件是空的，既没有标题行，也没有班级行。没有导入任何内容。"_s;
    const QString titleOnly = u"文件只有标题行，没有班级行：标题行之下须每个班级占一行。没有导入任何内容。"_s;
    struct Case { const char* name; QString text; QString expected; };
    const std::vector<Case> cases{
        {"empty", QString(), empty},
        {"one empty line", u"\r\n"_s, empty},
        {"blanks and TABs", u" \t \t\r\n"_s, empty},
        {"title", kTitle + u"\r\n"_s, titleOnly},
        {"title without a line end", kTitle, titleOnly},
    };
    for (const DivisionEntry entry : {DivisionEntry::TextPanel, DivisionEntry::TextMenu})
        for (const Case& c : cases) {
            const Result<DivisionFile> file = DivisionFile::fromText(c.text);
            ASSERT_TRUE(file.ok()) << c.name;
            EXPECT_EQ(DivisionImportCheck::firstFault(entry, *file), QStringList{c.expected}) << c.name;
        }
    // A one-key backup of a plan without classes is the restore's to judge, not refused here.
    EXPECT_FALSE(DivisionImportCheck::restoreFault(*DivisionFile::fromText(kTitle + u"\r\n"_s)).has_value());
}

TEST(DivisionImportCheck, TextLayoutCountsCoursesAndLinesAsTheFileHoldsThem)
{
    struct Case { QString title; int courses; };
    for (const Case& c : std::vector<Case>{{u"编号\t年级\t班别\t语文\t语文数\t"_s, 1},
                                          {u"序\t年级\t班别\t语文\t节"_s, 1},
                                          {u"序\t年级\t班别\t语文"_s, 0},
                                          {u"序\t年级\t班别"_s, 0},
                                          {QString(), 0}})
        EXPECT_EQ(DivisionFile::fromText(c.title + u"\r\n"_s)->courseCount, c.courses) << c.title.toStdString();

    EXPECT_EQ(DivisionFile::splitTextLines(u"a\r\nb\rc\nd\r\n"_s), (QStringList{u"a"_s, u"b"_s, u"c\nd"_s}));
    // Blank lines at the end end the file; one inside stays a line.
    EXPECT_EQ(DivisionFile::splitTextLines(u"a\r\n\r\n \t\r\n"_s), (QStringList{u"a"_s}));
    EXPECT_EQ(DivisionFile::splitTextLines(u"a\r\n\r\nb"_s), (QStringList{u"a"_s, QString(), u"b"_s}));
    EXPECT_EQ(DivisionFile::splitTextLines(u"a\nb\n\n"_s), (QStringList{u"a"_s, u"b"_s}));

    // The division table's own limit of classes, not one of its own.
    QStringList lines{kTitle};
    for (int i = 1; i <= 150; ++i)
        lines << QString::number(i) + u"\t高一\t"_s + QString::number(i) + u"\t\t0\t\t0\t"_s;
    const Result<DivisionFile> full = DivisionFile::fromText(textFile(lines));
    ASSERT_TRUE(full.ok()) << full.error().toStdString();
    EXPECT_EQ(full->classRows.size(), 150);
    lines << u"151\t高二\t1\t\t0\t\t0\t"_s;
    const Result<DivisionFile> tooMany = DivisionFile::fromText(textFile(lines));
    ASSERT_FALSE(tooMany.ok());
    EXPECT_EQ(tooMany.error(), u"超过150个班级上限,不能完成导入,请联络开发商."_s);
}

// Files the checks would misread are refused first, saying what is wrong with them; a file with
// LF line ends reads as the same lines with CR LF.
TEST(DivisionImportCheck, TextsPastTheTableAreToldSoAndLfLineEndsRead)
{
    QString manyCourses = u"序\t年级\t班别"_s;
    for (int k = 0; k < 1100; ++k)
        manyCourses += u'\t' + QString(QChar(0x4E00 + k)) + u"\t节"_s;
    const QString lfOnly = u"序\t年级\t班别\t1\t节\n1\t高一\t1\t张三\t4\n"_s;
    struct Case { QString text; QString refusal; };
    for (const Case& c : std::vector<Case>{
             {manyCourses + u"\r\n1\t高一\t1\r\n"_s,
              u"文件中有1100门课程，超过分工表998门课程的上限，不能完成导入。"_s},
         }) {
        const Result<DivisionFile> read = DivisionFile::fromText(c.text);
        ASSERT_FALSE(read.ok()) << c.text.left(40).toStdString();
        EXPECT_EQ(read.error(), c.refusal);
    }
    QString crlf = lfOnly;
    crlf.replace(u"\n"_s, u"\r\n"_s);
    for (const QString& text : {crlf, lfOnly}) {
        const Result<DivisionFile> read = DivisionFile::fromText(text);
        ASSERT_TRUE(read.ok()) << read.error().toStdString();
        ASSERT_EQ(read->classRows.size(), 1);
        EXPECT_EQ(read->classRows.first(), (QStringList{u"1"_s, u"高一"_s, u"1"_s, u"张三"_s, u"4"_s}));
        EXPECT_EQ(read->courseName(1), u"1"_s);
    }
}

TEST(DivisionImportCheck, LeadingNumberAndDigits)
{
    struct Case { QString text; double number; bool digits; };
    for (const Case& c : std::vector<Case>{{u"6"_s, 6, true}, {u"07"_s, 7, true}, {u"100"_s, 100, false},
                                          {u"2.5"_s, 2.5, false}, {u"1 2"_s, 12, false}, {u"5节"_s, 5, false},
                                          {u"一"_s, 0, false}, {u"abc"_s, 0, false}, {QString(), 0, false},
                                          {u"-3"_s, -3, false}, {u"１"_s, 0, false}}) {
        EXPECT_EQ(DivisionImportCheck::leadingNumber(c.text), c.number) << c.text.toStdString();
        EXPECT_EQ(DivisionImportCheck::isOneOrTwoDigits(c.text), c.digits) << c.text.toStdString();
    }
}

} // namespace

// Lines ended by CR LF and one by LF alone (a file edited in two editors) would run two class
// lines into one, read under the wrong titles: the file is refused naming the line and the cause.
TEST(DivisionImportCheck, ATextWithMixedLineEndsIsRefusedNamingTheLine)
{
    const QString text = kTitle + u"\r\n1\t高一\t1\t张三\t6\t李四\t5\t\n2\t高一\t2\t王五\t6\t李四\t5\t\r\n"_s;
    const Result<DivisionFile> file = DivisionFile::fromText(text);
    ASSERT_FALSE(file.ok());
    EXPECT_TRUE(file.error().startsWith(u"文件的行尾不一致：第 2 行中间有一个单独的换行符（LF）"_s)) << file.error().toStdString();
    // Either line end alone reads as before.
    EXPECT_TRUE(DivisionFile::fromText(QString(text).replace(u"\t\n"_s, u"\t\r\n"_s)).ok());
    EXPECT_TRUE(DivisionFile::fromText(QString(text).remove(u'\r')).ok());
}
