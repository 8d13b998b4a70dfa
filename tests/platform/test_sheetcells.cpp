/*
 * Tests that WorkbookReader reads .xlsx and .xls workbooks the way Excel shows them. Each test
 * builds a book with the XlsxParts or XlsParts helpers, writes it through Files into a temporary
 * directory, and reads it back. Cells should come out as their format displays them, with merged
 * ranges filled and a chosen active sheet. Date and logical cells must yield a textRefusal that
 * names the cell. Values that are not numbers, and files holding encrypted-package streams, must
 * refuse the whole workbook.
 */
#include "platform/workbook.h"
#include "support/xlsparts.h"
#include "support/xlsxparts.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;

// A sheet is read as Excel shows it: a number as its format shows it, a merged range's value in
// every cell it covers, a date or a logical value marked so that a door taking a text refuses it
// naming the cell; both formats alike.
namespace {

struct Files {
    QTemporaryDir dir;

    QString xlsx(const QVector<XlsxParts::Sheet>& sheets, int activeTab = -1)
    {
        // The counter gives each written book its own name (book1.xlsx, book2.xls, …), so several
        // books in one test never overwrite each other.
        const QString path = dir.filePath(u"book%1.xlsx"_s.arg(++m_count));
        // A failed write is recorded but the path is still returned; the read that follows then
        // fails as well.
        EXPECT_TRUE(XlsxParts::write(path, sheets, activeTab));
        return path;
    }
    QString xls(const QVector<XlsParts::Sheet>& sheets, const QStringList& shared)
    {
        return bytes(XlsParts::xls(sheets, shared), u"xls"_s);
    }
    // Writes raw bytes under any suffix, so content can be given a suffix that does not match it,
    // as the password test does.
    QString bytes(const QByteArray& content, const QString& suffix)
    {
        const QString path = dir.filePath(u"book%1."_s.arg(++m_count) + suffix);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

private:
    int m_count = 0;
};

// On a failed read, reports the reader's error and returns an empty SheetData, so the test goes on
// to fail its cell checks instead of dereferencing a failed Result.
SheetData readOne(const QString& path)
{
    const Result<WorkbookData> book = WorkbookReader::read(path);
    EXPECT_TRUE(book.ok()) << qPrintable(book.ok() ? QString() : book.error());
    return book.ok() ? book->active() : SheetData{};
}

} // namespace

TEST(SheetCells, NumbersReadAsTheirFormatShowsThemAndDatesAndLogicalValuesAreMarked)
{
    using namespace XlsxParts;
    // The cells are keyed by (row, column), all in column A. The optional last argument of number
    // picks a cell format; the expected table below gives what each one reads as.
    const QMap<QPair<int, int>, QString> cells{
        {{0, 0}, number(0, 0, u"260100002"_s, 1)},   {{1, 0}, number(1, 0, u"45000"_s, 2)},
        {{2, 0}, number(2, 0, u"45000.5"_s, 3)},     {{3, 0}, number(3, 0, u"45000"_s, 4)},
        {{4, 0}, boolean(4, 0, true)},               {{5, 0}, number(5, 0, u"6"_s, 5)},
        {{6, 0}, number(6, 0, u"13800000001"_s)},    {{7, 0}, u"<c r=\"A8\" t=\"d\"><v>2023-03-15T00:00:00</v></c>"_s},
        {{8, 0}, number(8, 0, u"-42"_s, 1)},         {{9, 0}, number(9, 0, u"1"_s, 6)},
    };
    Files files;
    const SheetData sheet = readOne(files.xlsx({{u"s"_s, sheetXml({}, cells)}}));
    const struct {
        int row;
        QString text;
        // Each row's expected cell text; a non-empty `refused` must appear in textRefusal together
        // with the cell's name.
        QString refused;   // a word the refusal must hold; empty: read as a text
    } expected[] = {
        {0, u"00260100002"_s, {}}, {1, u"2023/3/15"_s, u"日期"_s}, {2, u"2023/3/15 12:00"_s, u"日期"_s},
        {3, u"2023/3/15"_s, u"日期"_s}, {4, u"TRUE"_s, u"逻辑值"_s}, {5, u"6"_s, {}}, {6, u"13800000001"_s, {}},
        {7, u"2023-03-15T00:00:00"_s, u"日期"_s}, {8, u"-00000000042"_s, {}}, {9, u"1"_s, u"中文数字"_s},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.row);
        EXPECT_EQ(sheet.cell(e.row, 0), e.text);
        const QString refusal = sheet.textRefusal(e.row, 0);
        if (e.refused.isEmpty()) {
            EXPECT_EQ(refusal, QString());
        } else {
            // The refusal must name the cell as column A plus row + 1; row 1 gives A2.
            EXPECT_TRUE(refusal.contains(u"A"_s + QString::number(e.row + 1)) && refusal.contains(e.refused))
                << qPrintable(refusal);
        }
    }
    // With a third argument the refusal still names A2. B1, an empty cell, still gets no refusal.
    EXPECT_TRUE(sheet.textRefusal(1, 0, 3).contains(u"单元格 A2"_s));
    EXPECT_EQ(sheet.textRefusal(0, 1, 3), QString());
}

TEST(SheetCells, ANumberThatIsNoneRefusesTheWorkbookNamingItsCell)
{
    // These cover non-finite values in several spellings and cases, plus texts with letters,
    // including one that starts with digits.
    for (const QString& value : {u"NaN"_s, u"INF"_s, u"-inf"_s, u"abc"_s, u"12abc"_s}) {
        Files files;
        const QString path = files.xlsx(
            {{u"名单"_s, XlsxParts::sheetXml({{u"学号"_s}}, {{{1, 0}, XlsxParts::number(1, 0, value)}})}});
        const Result<WorkbookData> book = WorkbookReader::read(path);
        ASSERT_FALSE(book.ok()) << qPrintable(value);
        // The error names the cell A2 and quotes the offending value as "not a number".
        EXPECT_TRUE(book.error().contains(u"A2（“"_s + value + u"”不是数"_s)) << qPrintable(book.error());
    }
}

TEST(SheetCells, AMergedRangeHoldsItsValueInEveryCellItCovers)
{
    // Row 1 holds a fourth cell, D2, that lies outside every merge.
    const QVector<QStringList> rows{{u"班级"_s, u"第1节"_s, u"第2节"_s},
                                    {u"高一1"_s, u"语文 王霞"_s, QString(), u"旧值"_s},
                                    {QString(), u"数学 李四"_s},
                                    {QString()}};
    // C2 keeps a value Excel no longer shows under the merge.
    QVector<QStringList> hidden = rows;
    // The hidden C2 value sits under the B2:C2 merge and must be overwritten by B2's value.
    hidden[1][2] = u"隐藏"_s;
    Files files;
    const SheetData sheet = readOne(files.xlsx(
        {{u"s"_s,
          XlsxParts::sheetXml(hidden, {{{4, 0}, XlsxParts::number(4, 0, u"45000"_s, 2)}},
                              {{1, 0, 3, 0}, {1, 1, 1, 2}, {4, 0, 5, 1}})}}));
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(sheet.cell(r, 0), u"高一1"_s) << r;
    EXPECT_EQ(sheet.cell(1, 1), u"语文 王霞"_s);
    EXPECT_EQ(sheet.cell(1, 2), u"语文 王霞"_s);
    // D2 lies outside the merges, so it keeps its own value.
    EXPECT_EQ(sheet.cell(1, 3), u"旧值"_s);
    EXPECT_EQ(sheet.cell(2, 1), u"数学 李四"_s);
    // A date merged over a range is a date in each of its cells.
    EXPECT_TRUE(sheet.textRefusal(5, 1).contains(u"单元格 B6 是日期“2023/3/15”"_s)) << qPrintable(sheet.textRefusal(5, 1));
}

// Cases for choosing which sheet to read. An activeTab of -1 means no front tab was saved, and
// `read` is the expected activeSheet index. Empty, hidden and chart sheets (a chart has no sheet
// XML) are passed over. A front sheet that holds cells is kept. When no sheet holds cells, the
// saved front tab is kept.
TEST(SheetCells, TheImportsReadTheFirstVisibleSheetHoldingCellsWhenTheFrontOneHoldsNone)
{
    using XlsxParts::sheetXml;
    const QString data = sheetXml({{u"姓名"_s}, {u"王霞"_s}});
    const QString empty = sheetXml({});
    const struct {
        const char* what;
        QVector<XlsxParts::Sheet> sheets;
        int activeTab;
        int read;
    } cases[] = {
        {"an empty first sheet, no tab saved", {{u"空"_s, empty}, {u"名单"_s, data}}, -1, 1},
        {"an empty front sheet", {{u"名单"_s, data}, {u"空"_s, empty}}, 1, 0},
        {"a hidden first sheet", {{u"旧"_s, data, true}, {u"名单"_s, data}}, -1, 1},
        {"a chart first", {{u"图表"_s, QString()}, {u"名单"_s, data}}, 0, 1},
        {"the front sheet holds cells", {{u"名单"_s, data}, {u"又一张"_s, data}}, 1, 1},
        {"no sheet holds cells", {{u"空"_s, empty}, {u"也空"_s, empty}}, 1, 1},
    };
    for (const auto& c : cases) {
        Files files;
        const Result<WorkbookData> book = WorkbookReader::read(files.xlsx(c.sheets, c.activeTab));
        ASSERT_TRUE(book.ok()) << c.what;
        EXPECT_EQ(book->activeSheet, c.read) << c.what;
    }
}

TEST(SheetCells, AnXlsxSavedWithAPasswordIsNamedAsProtectedWithHowToSaveItWithout)
{
    Files files;
    // A compound file with streams named EncryptionInfo and EncryptedPackage, filled with repeated
    // filler bytes and written under an .xlsx suffix.
    const QString path = files.bytes(XlsParts::compoundFile({{u"EncryptionInfo"_s, QByteArray(200, '\x04')},
                                                             {u"EncryptedPackage"_s, QByteArray(5000, '\x17')}}),
                                     u"xlsx"_s);
    const Result<WorkbookData> book = WorkbookReader::read(path);
    ASSERT_FALSE(book.ok());
    // The error must mention the password (密码) and how to clear it (清除密码).
    EXPECT_TRUE(book.error().contains(u"密码"_s) && book.error().contains(u"清除密码"_s)) << qPrintable(book.error());
}

// The same cells built record by record as an old-format workbook.
TEST(SheetCells, AnXlsWorkbookReadsFormatsMergesLogicalValuesAndTextsHoldingNulAsAnXlsxDoes)
{
    XlsParts::Sheet empty{u"空"_s, false, {}, 1, 1};
    XlsParts::Sheet hidden{u"旧"_s, true, XlsParts::textCell(0, 0, 0), 1, 1};
    XlsParts::Sheet data{u"名单"_s, false, {}, 6, 3};
    // textCell's last argument indexes the shared-string list passed to xls(), and numberCell's
    // fourth argument picks a format. merged(3, 5, 0, 0) spans rows 3 to 5 of column 0, which
    // reads as A4:A6 below.
    data.cells = XlsParts::textCell(0, 0, 0) + XlsParts::textCell(0, 1, 1) + XlsParts::numberCell(1, 0, 260100002, 16)
                 + XlsParts::numberCell(1, 1, 45000, 17) + XlsParts::booleanCell(2, 0, true)
                 + XlsParts::textCell(2, 1, 2) + XlsParts::textCell(3, 0, 3) + XlsParts::numberCell(4, 1, 6)
                 + XlsParts::merged(3, 5, 0, 0) + XlsParts::numberCell(5, 2, 1, 18);
    Files files;
    // Shared string 2 holds a NUL between its characters, and the read text must keep it.
    const Result<WorkbookData> book =
        WorkbookReader::read(files.xls({empty, hidden, data}, {u"学号"_s, u"日期"_s, u"周\u0000晓燕"_s, u"高一1"_s}));
    ASSERT_TRUE(book.ok()) << qPrintable(book.error());
    // Index 2 is expected because the empty first sheet and the hidden second one are both passed
    // over.
    EXPECT_EQ(book->activeSheet, 2);
    const SheetData& sheet = book->active();
    EXPECT_EQ(sheet.cell(1, 0), u"00260100002"_s);
    EXPECT_EQ(sheet.cell(1, 1), u"2023/3/15"_s);
    EXPECT_TRUE(sheet.textRefusal(1, 1).contains(u"日期"_s)) << qPrintable(sheet.textRefusal(1, 1));
    EXPECT_EQ(sheet.cell(2, 0), u"TRUE"_s);
    EXPECT_TRUE(sheet.textRefusal(2, 0).contains(u"逻辑值"_s));
    EXPECT_EQ(sheet.cell(2, 1), u"周\u0000晓燕"_s);
    for (int r = 3; r <= 5; ++r)
        EXPECT_EQ(sheet.cell(r, 0), u"高一1"_s) << r;
    EXPECT_EQ(sheet.cell(4, 1), u"6"_s);
    // The refusal names C6, quotes the stored number 1, and says its format makes Excel show it as
    // a Chinese numeral.
    EXPECT_TRUE(sheet.textRefusal(5, 2).contains(u"单元格 C6 是数 1，但它的格式让Excel显示为中文数字"_s))
        << qPrintable(sheet.textRefusal(5, 2));
}

TEST(SheetCells, AnXlsNumberThatIsNoneRefusesTheWorkbook)
{
    // An infinite number in A2 must refuse the .xls workbook, with the value quoted as "inf".
    XlsParts::Sheet data{u"名单"_s, false, XlsParts::numberCell(1, 0, std::numeric_limits<double>::infinity()), 2, 1};
    Files files;
    const Result<WorkbookData> book = WorkbookReader::read(files.xls({data}, {u"学号"_s}));
    ASSERT_FALSE(book.ok());
    EXPECT_TRUE(book.error().contains(u"A2（“inf”不是数"_s)) << qPrintable(book.error());
}
