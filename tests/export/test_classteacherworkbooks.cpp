/*
 * Writes class and teacher timetable workbooks from ExportFixture data and checks them, both read
 * back from the file and as SheetGrid layouts before writing. Each test builds the school with
 * ExportSchool::from and reads stored timetables through readStored. It then either writes and
 * reads back the file or inspects sheets() directly. Sheet order, cell texts, fonts, column and
 * row factors, border lines and the refusals for empty class or teacher lists are checked.
 */
#include "export/classtimetableworkbook.h"
#include "export/exportschool.h"
#include "export/storedtimetables.h"
#include "export/teachertimetableworkbook.h"

#include "exportfixture.h"

using namespace Qt::StringLiterals;

namespace {

template <typename Stored>
Stored readStored(const ExportFixture& f)
{
    Result<Stored> read = Stored::read(f.db.db);
    EXPECT_TRUE(read.ok()) << qPrintable(read.error());
    // On a failed read the error is reported and a store over an empty RowSet is returned.
    return read ? *read : Stored(RowSet{});
}

} // namespace

// The classes stored out of counting order come out in it, as the boards and prints count them.
TEST(ClassTimetableWorkbook, SummaryFirstThenOneSheetPerClassInCountingOrder)
{
    ExportFixture f(5, 8, 4, {u"高一3"_s, u"高一10"_s, u"高一1"_s});
    // " 语文 " is stored padded and comes out trimmed; the null Tuesday comes out as an empty cell.
    f.classRow(u"高一1"_s, 1, {u" 语文 "_s, QVariant(), u"数学"_s, u"英语"_s, u"体育"_s});
    f.classRow(u"高一3"_s, 8, {u"音乐"_s});
    const ExportSchool school = ExportSchool::from(f.state);
    const auto stored = readStored<StoredClassTimetables>(f);
    const QString path = f.path(u"班级课表.xlsx"_s);
    ASSERT_TRUE(ClassTimetableWorkbook(school, stored).write(path).ok());

    const WorkbookData book = readBack(path);
    ASSERT_EQ(sheetNames(book), (QStringList{u"汇总"_s, u"高一1"_s, u"高一3"_s, u"高一10"_s}));
    EXPECT_EQ(book.activeSheet, 0);
    const SheetData& first = book.sheets[1];
    EXPECT_EQ(first.rows.value(0),
              (QStringList{u"节"_s, u"时  间"_s, u"星期一"_s, u"星期二"_s, u"星期三"_s, u"星期四"_s, u"星期五"_s}));
    EXPECT_EQ(first.rows.value(1),
              (QStringList{u"1"_s, u"08:00-08:45"_s, u"语文"_s, u""_s, u"数学"_s, u"英语"_s, u"体育"_s}));
    EXPECT_EQ(first.cell(8, 1), u"15:00-15:45"_s);

    // Blocks of P + 5 rows: headings in rows 1, 14 and 27, names in column B of rows 12, 25, 38.
    const SheetData& summary = book.sheets[0];
    // Each summary block is 8 periods + 5 = 13 rows. Its heading sits at block*13 and the class
    // name at block*13 + 11, in counting order 高一1, 高一3, 高一10.
    for (int block = 0; block < 3; ++block) {
        EXPECT_EQ(summary.cell(block * 13, 1), u"时  间"_s) << block;
        EXPECT_EQ(summary.cell(block * 13 + 11, 1), school.classes[block]) << block;
    }
    EXPECT_EQ(summary.cell(1, 2), u"语文"_s);
    // 高一3 is the second block, and its period 8 lesson sits at row 13 + 8.
    EXPECT_EQ(summary.cell(13 + 8, 2), u"音乐"_s);
    EXPECT_EQ(summary.cell(26 + 11, 1), u"高一10"_s);
    EXPECT_EQ(book.sheets[2].cell(8, 2), u"音乐"_s);
}

TEST(ClassTimetableWorkbook, FontsSizesAndRulesOfAClassBlock)
{
    ExportFixture f(5, 8, 4, {u"高一1"_s});
    f.classRow(u"高一1"_s, 1, {u"语文"_s, QVariant()});
    const ExportSchool school = ExportSchool::from(f.state);
    const auto stored = readStored<StoredClassTimetables>(f);
    const QVector<SheetGrid> sheets = ClassTimetableWorkbook(school, stored).sheets();
    const SheetGrid& sheet = sheets[1];
    // Positions here are 1-based with the heading in row 1, so row 2 is period 1; a font of 0
    // means no size was set.
    const struct {
        int row, col;
        double font;
    } fonts[] = {
        {1, 1, 18}, {1, 2, 18}, {2, 1, 18}, {2, 2, 14}, {1, 3, 16},
        {2, 3, 24}, {2, 4, 24},   // a lesson, and a null day of a stored row
        {3, 3, 0},                // a period without a row keeps the default
    };
    for (const auto& c : fonts)
        EXPECT_DOUBLE_EQ(sheet.format(c.row, c.col).fontSize, c.font) << c.row << "," << c.col;
    EXPECT_DOUBLE_EQ(sheet.columnFactor(1), 0.375);
    EXPECT_DOUBLE_EQ(sheet.columnFactor(2), 1.875);
    EXPECT_DOUBLE_EQ(sheet.columnFactor(3), 1.25);
    EXPECT_DOUBLE_EQ(sheet.columnFactor(30), 1.25);
    EXPECT_DOUBLE_EQ(sheet.rowFactor(9), 2.5);
    using Line = SheetGrid::Line;
    EXPECT_EQ(sheet.format(5, 4).bottom, Line::Medium);   // after the fourth (morning) period
    EXPECT_EQ(sheet.format(4, 4).bottom, Line::Thin);
    EXPECT_EQ(sheet.format(3, 2).right, Line::Medium);
    EXPECT_EQ(sheet.format(9, 7).right, Line::Medium);
    EXPECT_EQ(sheet.format(1, 1).right, Line::Thin);      // the corner has no grid of its own
    EXPECT_EQ(sheet.format(1, 1).left, Line::Medium);
    // The summary's name line has neither font nor grid of its own.
    EXPECT_DOUBLE_EQ(sheets[0].format(12, 2).fontSize, 0);
    EXPECT_EQ(sheets[0].format(12, 2).bottom, Line::None);
}

TEST(ClassTimetableWorkbook, NoClassesIsRefused)
{
    ExportFixture f(5, 8, 4, {});
    EXPECT_EQ(ClassTimetableWorkbook::refusal(ExportSchool::from(f.state)),
              u"当前班级数为0，请到排课窗口确认后再重新导出。"_s);
}

TEST(TeacherTimetableWorkbook, SheetsFollowTheTeacherListAfterTheSummary)
{
    // The empty entry gets neither a sheet nor a summary block, so 王五 takes the third block.
    ExportFixture f(5, 8, 4, {}, {u"张三"_s, u"欧阳东方红"_s, QString(), u"王五"_s});
    f.teacherRow(u"张三"_s, 1, {u"高一1.语文"_s, u"高一2.语文"_s});
    f.teacherRow(u"张三"_s, 1, {QVariant(), u"高一3.语文"_s});    // a later row's non-null field wins
    f.teacherRow(u"张三"_s, 2, {u"高一1.信息技术与通用技术综合实践活动课程"_s});
    f.teacherRow(u"欧阳东方红"_s, 3, {QVariant(), QVariant(), u"高二1.数学"_s});
    const ExportSchool school = ExportSchool::from(f.state);
    const auto stored = readStored<StoredTeacherTimetables>(f);
    const QString path = f.path(u"教师课表.xlsx"_s);
    ASSERT_TRUE(TeacherTimetableWorkbook(school, stored).write(path).ok());

    const WorkbookData book = readBack(path);
    // Sheets take the first four characters of the name, without trailing blanks; an entry
    // without a name is no teacher.
    ASSERT_EQ(sheetNames(book), (QStringList{u"汇总"_s, u"张三"_s, u"欧阳东方"_s, u"王五"_s}));
    EXPECT_EQ(book.activeSheet, 0);
    const SheetData& first = book.sheets[1];
    EXPECT_EQ(first.cell(1, 2), u"高一1.语文"_s);
    EXPECT_EQ(first.cell(1, 3), u"高一3.语文"_s);
    EXPECT_EQ(first.cell(2, 2), u"高一1.信息技术与通用技术综合实践活动课"_s);   // cut to 20 characters
    EXPECT_EQ(first.cell(0, 1), u"时  间"_s);
    EXPECT_EQ(first.cell(0, 0), u""_s);
    EXPECT_EQ(book.sheets[2].cell(3, 4), u"高二1.数学"_s);

    const SheetData& summary = book.sheets[0];
    EXPECT_EQ(summary.cell(9, 1), u"张三"_s);
    EXPECT_EQ(summary.cell(13, 1), u"时  间"_s);
    EXPECT_EQ(summary.cell(13 + 3, 4), u"高二1.数学"_s);
    EXPECT_EQ(summary.cell(2 * 13 + 9, 1), u"王五"_s);
    // The summary keeps the full name even though the sheet name is cut to four characters.
    EXPECT_EQ(summary.cell(13 + 9, 1), u"欧阳东方红"_s);
}

TEST(TeacherTimetableWorkbook, NoTeachersIsRefusedWithAMessage)
{
    // An empty list and a list of only blank names are both refused; one named teacher is enough.
    ExportFixture none(5, 8, 4, {}, {});
    EXPECT_FALSE(TeacherTimetableWorkbook::refusal(ExportSchool::from(none.state)).isEmpty());
    ExportFixture unnamed(5, 8, 4, {}, {QString(), u"  "_s});
    EXPECT_FALSE(TeacherTimetableWorkbook::refusal(ExportSchool::from(unnamed.state)).isEmpty());
    ExportFixture one(5, 8, 4, {}, {u"张三"_s});
    EXPECT_TRUE(TeacherTimetableWorkbook::refusal(ExportSchool::from(one.state)).isEmpty());
}

TEST(TeacherTimetableWorkbook, TheFrameIsSizedAndRuledLikeTheClassFrameWithoutFonts)
{
    // With all 8 periods in the morning, the morning line and the last period fall on the same
    // row, 9.
    ExportFixture f(5, 8, 8, {}, {u"张三"_s});
    const ExportSchool school = ExportSchool::from(f.state);
    const StoredTeacherTimetables stored{RowSet{}};
    const QVector<SheetGrid> sheets = TeacherTimetableWorkbook(school, stored).sheets();
    const SheetGrid& sheet = sheets[1];
    // The first column is 0.3 of the 1.3 width factor.
    EXPECT_DOUBLE_EQ(sheet.columnFactor(1), 1.3 * 0.3);
    EXPECT_DOUBLE_EQ(sheet.columnFactor(2), 1.3);
    EXPECT_DOUBLE_EQ(sheet.rowFactor(1), 1.3);
    EXPECT_DOUBLE_EQ(sheet.format(2, 3).fontSize, 0);
    EXPECT_EQ(sheet.format(9, 3).bottom, SheetGrid::Line::Medium);   // morning and last period meet
    EXPECT_EQ(sheet.format(5, 3).bottom, SheetGrid::Line::Thin);
}
