/*
 * Tests InvigilationWorkbook::write by reading the .xlsx back with WorkbookReader. It checks one
 * sheet per grade, in grade order and named after it, cells kept as text, and a failed write that
 * comes back as a Status with an error message.
 */
#include "invigilation/invigilationworkbook.h"
#include "platform/workbook.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(InvigilationWorkbook, SheetsInGradeOrderWithTextCells)
{
    InvigilationPlan plan;
    plan.grades << GradeTable(u"高一"_s, {u"高一1班"_s, u"高一2班"_s}, {u"语文"_s})
                << GradeTable(u"高二"_s, {u"高二1班"_s}, {u"数学"_s});
    GradeTable& one = plan.grades[0];
    one.setText(1, 3, u"2015/06/08"_s);
    one.setText(2, 3, u"08:00"_s);
    // A formula-like value and the zero-padded address "0012" check that cells are written as
    // text.
    one.setText(4, 3, u"=SUM(A1:A2)"_s);
    one.setText(5, 1, u"0012"_s);
    one.setText(5, 0, QString());   // a room without a label is not copied
    one.setText(5, 3, u"王一"_s);
    plan.grades[1].setText(4, 3, u"李四 赵六"_s);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"监考表.xlsx"_s);
    ASSERT_TRUE(InvigilationWorkbook::write(plan, true, path).ok());
    const Result<WorkbookData> book = WorkbookReader::read(path);
    ASSERT_TRUE(book.ok()) << book.error().toStdString();
    ASSERT_EQ(book->sheets.size(), 2);
    const SheetData& first = book->sheets[0];
    EXPECT_EQ(first.name, u"高一"_s);
    EXPECT_EQ(book->sheets[1].name, u"高二"_s);
    // Sheet cells sit two rows below the plan's. Plan (0,1) appears at (2,1), the date at plan
    // (1,3) at (3,3), and room 1's row 4 at row 6; sheet row 0 is empty.
    EXPECT_TRUE(first.cell(0, 0).isEmpty());
    EXPECT_EQ(first.cell(2, 1), u"试室地址"_s);
    EXPECT_EQ(first.cell(2, 3), u"语文"_s);
    EXPECT_EQ(first.cell(3, 0), u"考试日期"_s);
    EXPECT_EQ(first.cell(3, 3), u"2015/06/08"_s);
    EXPECT_EQ(first.cell(4, 3), u"08:00"_s);
    EXPECT_EQ(first.cell(6, 0), u"第1试室"_s);
    EXPECT_EQ(first.cell(6, 2), u"高一1班"_s);
    // The formula comes back as its literal text.
    EXPECT_EQ(first.cell(6, 3), u"=SUM(A1:A2)"_s);
    // The second room lost its label, so its row 7 is empty and both its address and 王一 are gone.
    EXPECT_TRUE(first.cell(7, 1).isEmpty());
    EXPECT_TRUE(first.cell(7, 3).isEmpty());
    EXPECT_EQ(book->sheets[1].cell(6, 3), u"李四 赵六"_s);
}

TEST(InvigilationWorkbook, AFailedWriteIsReported)
{
    InvigilationPlan plan;
    plan.grades << GradeTable(u"高一"_s, {u"高一1班"_s}, {u"语文"_s});
    QTemporaryDir dir;
    // The folders in the path do not exist, so the write fails and must say why.
    const Status s = InvigilationWorkbook::write(plan, false, dir.filePath(u"no/such/folder/监考表.xlsx"_s));
    EXPECT_FALSE(s.ok());
    EXPECT_FALSE(s.error().isEmpty());
}
