/*
 * Tests RosterWorkbooks' two xlsx writers by writing into a temporary folder and reading each file
 * back with WorkbookReader. One writer lays out the parents' receipt as one block per student, the
 * other the plain export of the table. receiptRemark decides what the receipt's 选课 cell shows.
 */
#include "selection/rosterworkbooks.h"

#include "platform/workbook.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

RosterStudent student(qint64 id, const QString& name, const QString& phone, const QString& remark)
{
    RosterStudent s;
    s.id = id;
    s.grade = u"高一"_s;
    s.className = u"3"_s;
    s.name = name;
    s.gender = u"男"_s;
    s.phone = phone;
    s.remark = remark;
    return s;
}

// Records a read failure as a test failure and returns an empty sheet, so the cell checks that
// follow fail instead of reading a missing sheet.
SheetData readBack(const QString& path)
{
    Result<WorkbookData> book = WorkbookReader::read(path);
    EXPECT_TRUE(book.ok()) << book.error().toStdString();
    return book && !book->sheets.isEmpty() ? book->sheets.first() : SheetData{};
}

TEST(RosterWorkbooks, ReceiptShowsTheChoiceAfterXKAndKeepsOtherRemarksWhole)
{
    struct Case { QString remark, shown; };
    // The shown text is whatever follows the first XK, so a lone XK shows nothing and a later XK
    // stays in the text. A remark without XK is shown whole.
    for (const Case& c : {Case{u"已收XK/物理/化学/历史/"_s, u"/物理/化学/历史/"_s}, Case{u"电话未通"_s, u"电话未通"_s},
                          Case{QString(), QString()}, Case{u"XK"_s, QString()}, Case{u"a XK b XK c"_s, u" b XK c"_s}})
        EXPECT_EQ(RosterWorkbooks::receiptRemark(c.remark), c.shown) << c.remark.toStdString();
}

TEST(RosterWorkbooks, ReceiptHasOneBlockOfFiveRowsPerStudent)
{
    QTemporaryDir dir;
    const QString path = dir.path() + u"/家长回执.xlsx"_s;
    const QVector<RosterStudent> rows{student(7, u"张伟"_s, u"13800000001"_s, u"已收XK/物理/化学/历史/"_s),
                                      student(3, u"李娜"_s, u"13800000002"_s, u"请假"_s),
                                      student(9, u"王芳"_s, QString(), QString())};
    ASSERT_TRUE(RosterWorkbooks::writeReceipt(path, rows).ok());
    const SheetData sheet = readBack(path);
    EXPECT_EQ(sheet.name, u"家长回执"_s);
    for (int n = 0; n < 3; ++n) {
        // Block n starts at row 5n: the titles, the student's values, a row with 家长签字 in column 4,
        // then a blank row at top+3.
        const int top = 5 * n;
        EXPECT_EQ(sheet.rows.value(top), (QStringList{u"年级"_s, u"行政班号"_s, u"姓名"_s, u"性别"_s, u"手机号"_s, u"选课"_s}))
            << n;
        EXPECT_EQ(sheet.cell(top + 1, 2), rows[n].name);
        EXPECT_EQ(sheet.cell(top + 2, 4), u"家长签字："_s);
        EXPECT_TRUE(sheet.cell(top + 3, 0).isEmpty());
    }
    // Block 0's 选课 cell shows only the choice after XK, and block 2's missing phone stays an empty
    // cell.
    EXPECT_EQ(sheet.cell(1, 5), u"/物理/化学/历史/"_s);
    EXPECT_EQ(sheet.cell(6, 5), u"请假"_s);
    EXPECT_EQ(sheet.cell(11, 4), QString());
}

TEST(RosterWorkbooks, TableExportWritesEveryFieldAsText)
{
    QTemporaryDir dir;
    const QString path = dir.path() + u"/当前表内容.xlsx"_s;
    RosterStudent leadingZero = student(12, u"赵六"_s, u"01380000001"_s, QString());
    leadingZero.className = u"03"_s;
    // Every field is written as text, so the leading zeros of class 03 and of the phone survive
    // the round trip.
    ASSERT_TRUE(RosterWorkbooks::writeTable(path, {student(5, u"张伟"_s, u"13800000001"_s, u"已收"_s), leadingZero}).ok());
    const SheetData sheet = readBack(path);
    EXPECT_EQ(sheet.name, u"当前表内容"_s);
    EXPECT_EQ(sheet.rows.value(0),
              (QStringList{u"编号"_s, u"年级"_s, u"行政班号"_s, u"姓名"_s, u"性别"_s, u"手机号"_s, u"备注"_s}));
    EXPECT_EQ(sheet.rows.value(1), (QStringList{u"5"_s, u"高一"_s, u"3"_s, u"张伟"_s, u"男"_s, u"13800000001"_s, u"已收"_s}));
    EXPECT_EQ(sheet.cell(2, 2), u"03"_s);
    EXPECT_EQ(sheet.cell(2, 5), u"01380000001"_s);
}

} // namespace
