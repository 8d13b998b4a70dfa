#include "platform/listworkbook.h"
#include "platform/workbook.h"
#include "support/zipentry.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The XML of one written cell ("<c r=\"B2\" …>…</c>"), empty when the cell was not written.
QString cellXml(const QString& sheetXml, const QString& ref)
{
    const QRegularExpression cell(u"<c r=\""_s + ref + u"\"[^>]*(/>|>.*?</c>)"_s);
    return cell.match(sheetXml).captured(0);
}

} // namespace

// Each kind of value as the list writer puts it in its cell: numbers as numbers, texts (even
// ones that look like numbers) as texts, nothing for null or empty values.
TEST(ListWorkbook, EachValueLandsInItsCellAsItsKind)
{
    struct Case {
        QVariant value;
        QString shown;     // as read back
        bool written;
        bool number;
    };
    const Case cases[] = {
        {u"张三"_s, u"张三"_s, true, false},
        {u"007"_s, u"007"_s, true, false},
        {12, u"12"_s, true, true},
        {qint64(13900000001), u"13900000001"_s, true, true},
        {2.5, u"2.5"_s, true, true},
        {QVariant(), QString(), false, false},
        {u""_s, QString(), false, false},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(u"名单.xlsx"_s);
    QVector<QVariantList> rows;
    for (const Case& c : cases)
        rows << QVariantList{u"x"_s, c.value, u"past the headers"_s};
    ASSERT_TRUE(ListWorkbook::write(path, {u"编号"_s, u"姓名"_s}, rows).ok());

    const Result<WorkbookData> book = WorkbookReader::read(path);
    ASSERT_TRUE(book.ok()) << qPrintable(book.error());
    const SheetData& sheet = book->active();
    EXPECT_EQ(sheet.cell(0, 0), u"编号"_s);
    EXPECT_EQ(sheet.cell(0, 1), u"姓名"_s);
    const QString xml = QString::fromUtf8(zipEntry(path, "xl/worksheets/sheet1.xml"));
    ASSERT_FALSE(xml.isEmpty());
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(sheet.cell(i + 1, 1), c.shown) << i;
        EXPECT_EQ(sheet.cell(i + 1, 2), QString()) << i;
        const QString cell = cellXml(xml, u"B"_s + QString::number(i + 2));
        EXPECT_EQ(!cell.isEmpty(), c.written) << i;
        if (c.written) {
            EXPECT_EQ(!cell.contains(u"t=\""_s), c.number) << i << ": " << qPrintable(cell);
        }
    }
}

TEST(ListWorkbook, AFailedWriteLeavesNoFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"无此文件夹/名单.xlsx"_s);
    EXPECT_FALSE(ListWorkbook::write(path, {u"姓名"_s}, {{u"张三"_s}}).ok());
    EXPECT_FALSE(QFile::exists(path));
}
