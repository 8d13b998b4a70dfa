/*
 * Tests GradeTable's grid and the free helpers cellHolds, invigilatorsIn, examTimesText and
 * pasteExamTimes. A table has headers in row 0, date, start and end in rows 1 to 3, one row per
 * room from row 4, and a closing blank row. Its columns are labels in 0, address in 1, class in 2,
 * exams from 3, and two columns after them. Rows and columns are removed through calls that return
 * how many went and never touch the fixed rows or columns.
 */
#include "invigilation/invigilationplan.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

GradeTable twoRooms()
{
    return GradeTable(u"高一"_s, {u"高一1班"_s, u"高一2班"_s}, {u"语文"_s, u"数学"_s, u"英语"_s});
}

} // namespace

TEST(GradeTable, StartsWithARoomPerClassAndAnExamPerCourse)
{
    const GradeTable t = twoRooms();
    // Two classes give 4 fixed rows, 2 room rows and 1 blank row, so 7 rows. Three courses give 3
    // fixed columns, 3 exams and 2 more, so 8 columns.
    EXPECT_EQ(t.rowCount(), 4 + 2 + 1);
    EXPECT_EQ(t.columnCount(), 3 + 3 + 2);
    EXPECT_EQ(t.roomCount(), 2);
    EXPECT_EQ(t.examCount(), 3);
    EXPECT_EQ(t.text(0, 3), u"语文"_s);
    EXPECT_EQ(t.text(0, 1), u"试室地址"_s);
    EXPECT_EQ(t.text(3, 0), u"终考时间"_s);
    EXPECT_EQ(t.text(5, 0), u"第2试室"_s);
    EXPECT_EQ(t.text(5, 2), u"高一2班"_s);
    EXPECT_TRUE(t.text(6, 0).isEmpty());
}

TEST(GradeTable, ExamsEndAtTheFirstColumnWithoutSubject)
{
    GradeTable t = twoRooms();
    // A subject of one space counts as none. examCount falls to 1, and column 5 stops being an
    // exam although 英语 still stands there.
    t.setText(0, 4, u" "_s);
    EXPECT_EQ(t.examCount(), 1);
    EXPECT_TRUE(t.isExamColumn(3));
    EXPECT_FALSE(t.isExamColumn(5));
}

TEST(InvigilatorNames, WholeNamesOnly)
{
    struct Case {
        QString cell;
        QString name;
        bool holds;
    };
    // Names in a cell are split on whitespace and matched whole. 王一 is not held by 王一凡 or 张王一,
    // runs of spaces and a leading space are fine, and an empty name is never held.
    const Case cases[] = {
        {u"王一凡"_s, u"王一"_s, false},     {u"王一 王一凡"_s, u"王一凡"_s, true}, {u" 王一"_s, u"王一"_s, true},
        {u"张王一"_s, u"王一"_s, false},     {u"李四  王一"_s, u"王一"_s, true},    {u""_s, u""_s, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cellHolds(c.cell, c.name), c.holds) << c.cell.toStdString() << " / " << c.name.toStdString();
    // Repeated names are dropped, keeping the order of first appearance.
    EXPECT_EQ(invigilatorsIn(u"  王一   李四 王一 "_s), (QStringList{u"王一"_s, u"李四"_s}));
}

TEST(GradeTable, RoomsComeAndGoWithTheirCount)
{
    GradeTable t = twoRooms();
    // The new room goes before the closing blank row, so row 6 holds its label and row 7 stays
    // blank.
    t.addRoom(u"第3试室"_s);
    EXPECT_EQ(t.roomCount(), 3);
    EXPECT_EQ(t.text(6, 0), u"第3试室"_s);
    EXPECT_TRUE(t.text(7, 0).isEmpty()) << "a blank row ends the table again";
    t.setText(5, 3, u"王一"_s);

    // removeRoomRows takes a first and last row and counts only room rows it removes; the date and
    // time rows 1 to 3 give 0.
    EXPECT_EQ(t.removeRoomRows(4, 4), 1);
    EXPECT_EQ(t.roomCount(), 2);
    EXPECT_EQ(t.text(4, 3), u"王一"_s) << "the rows below move up";
    EXPECT_EQ(t.removeRoomRows(1, 3), 0) << "the date and time rows stay";
    EXPECT_EQ(t.text(1, 0), u"考试日期"_s);
}

TEST(GradeTable, ColumnsOneAndTwoAreNeverRemoved)
{
    GradeTable t = twoRooms();
    t.setText(4, 5, u"李四"_s);
    // Columns 1 to 4 are asked for, but 1 and 2 stay, so 2 go: 语文 and 数学. 英语 moves from column 5
    // to 3, and 李四 from (4,5) to (4,3).
    EXPECT_EQ(t.removeColumns(1, 4), 2);
    EXPECT_EQ(t.columnCount(), 6);
    EXPECT_EQ(t.text(0, 2), u"班级名"_s);
    EXPECT_EQ(t.text(0, 3), u"英语"_s);
    EXPECT_EQ(t.text(4, 3), u"李四"_s);
}

TEST(ExamTimes, CopiedAndPastedByColumn)
{
    GradeTable from = twoRooms();
    from.setText(1, 3, u"2015/06/08"_s);
    from.setText(2, 3, u"08:00"_s);
    from.setText(3, 3, u"10:00"_s);
    // The copied form is star, date, star, start, star, end, star.
    EXPECT_EQ(examTimesText(from, 3), u"*2015/06/08*08:00*10:00*"_s);

    struct Case {
        QString clipboard;
        QStringList rows;   // rows 1 to 3 after the paste
    };
    // Pasted text is split on '*', and fields 1 to 3 go to rows 1 to 3. "x*2015/06/09" has only
    // field 1, so only the date changes; text without '*' changes nothing. Room cells are never
    // touched.
    const Case cases[] = {
        {u"*2015/06/08*08:00*10:00*"_s, {u"2015/06/08"_s, u"08:00"_s, u"10:00"_s}},
        {u"x*2015/06/09"_s, {u"2015/06/09"_s, u"d"_s, u"e"_s}},
        {u"no stars"_s, {u"c"_s, u"d"_s, u"e"_s}},
    };
    for (const Case& c : cases) {
        GradeTable to = twoRooms();
        to.setText(1, 4, u"c"_s);
        to.setText(2, 4, u"d"_s);
        to.setText(3, 4, u"e"_s);
        to.setText(4, 4, u"王一"_s);
        pasteExamTimes(to, 4, c.clipboard);
        EXPECT_EQ((QStringList{to.text(1, 4), to.text(2, 4), to.text(3, 4)}), c.rows) << c.clipboard.toStdString();
        EXPECT_EQ(to.text(4, 4), u"王一"_s);
    }
}
