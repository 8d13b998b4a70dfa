/*
 * Checks RecordSheet::write, which saves a list of field names and value rows as a one-sheet
 * workbook. An empty row list is refused with "表为空！" and leaves no file, and a path into a folder
 * that does not exist reports failure and leaves no file. A good write is read back through
 * WorkbookReader for names and values, and its raw sheet and style XML are opened through zipEntry
 * to see which cells carry a type attribute and which border styles exist.
 */
#include "layering/recordsheet.h"
#include "platform/workbook.h"

#include "support/testdb.h"
#include "support/zipentry.h"

#include <QRegularExpression>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// The XML of one cell of a sheet part, empty when the cell is not written.
QString cellXml(const QString& xml, const QString& ref)
{
    // Matches either a self-closing cell or one with content; the lazy ".*?" stops at the first
    // "</c>", so the match never runs into the next cell, and no match yields an empty text.
    const QRegularExpression cell(u"<c r=\""_s + ref + u"\"[^>]*(/>|>.*?</c>)"_s);
    return cell.match(xml).captured(0);
}

// The five columns of the level roster table, shared by the tests below.
const QStringList kFields{u"层名"_s, u"总人数"_s, u"班名姓名串"_s, u"开课班及人数"_s, u"上课名单"_s};

} // namespace

TEST(RecordSheet, AnEmptyListWritesNoFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"x.xlsx"_s);
    const Status s = RecordSheet::write(path, u"分层名单及班级分布表"_s, kFields, {});
    EXPECT_EQ(s.error(), u"表为空！"_s);
    EXPECT_FALSE(QFile::exists(path));
}

TEST(RecordSheet, WritesTheFieldsAndValuesCountsAsNumbersTextsAsText)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"分层.xlsx"_s);
    QVector<QVariantList> rows;
    // Nine rows give ten sheet rows with the header; row 0 has a null 开课班及人数 and the others "007",
    // so both an empty cell and a leading-zero text are covered.
    for (int i = 0; i < 9; ++i)
        rows << QVariantList{QString(u"层"_s + QString::number(i)), QString::number(i * 10), u"/高一1班/1人-甲/"_s,
                             i == 0 ? QVariant() : QVariant(u"007"_s), QVariant()};
    // 总人数 is named as the one column written as numbers, so its "10" in B3 comes out untyped while
    // every other column stays text.
    ASSERT_TRUE(RecordSheet::write(path, u"分层名单及班级分布表"_s, kFields, rows, {u"总人数"_s}).ok());

    const Result<WorkbookData> book = WorkbookReader::read(path);
    ASSERT_TRUE(book.ok()) << book.error().toStdString();
    ASSERT_EQ(book->sheets.size(), 1);
    const SheetData& sheet = book->active();
    EXPECT_EQ(sheet.name, u"分层名单及班级分布表"_s);
    EXPECT_EQ(sheet.rows.value(0), kFields);
    EXPECT_EQ(sheet.rows.size(), 10);
    EXPECT_EQ(sheet.cell(9, 0), u"层8"_s);
    EXPECT_EQ(sheet.cell(9, 1), u"80"_s);
    EXPECT_EQ(sheet.cell(1, 3), QString());
    EXPECT_EQ(sheet.cell(2, 3), u"007"_s);

    const QString xml = QString::fromUtf8(zipEntry(path, "xl/worksheets/sheet1.xml"));
    ASSERT_FALSE(xml.isEmpty());
    EXPECT_FALSE(cellXml(xml, u"B3"_s).contains(u"t=\""_s)) << cellXml(xml, u"B3"_s).toStdString();
    EXPECT_TRUE(cellXml(xml, u"D3"_s).contains(u"t=\""_s));   // "007" stays a text
    EXPECT_FALSE(cellXml(xml, u"E10"_s).isEmpty());            // an empty cell inside the frame
    const QString styles = QString::fromUtf8(zipEntry(path, "xl/styles.xml"));
    // Both a medium and a thin border style must be present in the styles part.
    EXPECT_TRUE(styles.contains(u"style=\"medium\""_s));
    EXPECT_TRUE(styles.contains(u"style=\"thin\""_s));
}

TEST(RecordSheet, AFailedWriteIsReported)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"无此文件夹/x.xlsx"_s);
    EXPECT_FALSE(RecordSheet::write(path, u"学生语数英分层结果表"_s, {u"姓名"_s}, {{u"甲"_s}}).ok());
    EXPECT_FALSE(QFile::exists(path));
}
