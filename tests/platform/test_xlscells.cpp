#include "support/testdata.h"
#include "platform/biffscan.h"
#include "platform/workbook.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <string_view>

using namespace Qt::StringLiterals;

// The .xls reader gives formulas, booleans and errors as the .xlsx reader does: a formula reads
// as the result saved with it, and a value the file does not hold refuses the workbook.
namespace {

QString fixture(const char* name)
{
    return testDataDir() + u"/platform/xlscells/"_s + QString::fromLatin1(name);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

quint32 u32At(const QByteArray& bytes, qsizetype at)
{
    quint32 value = 0;
    std::memcpy(&value, bytes.constData() + at, sizeof value);
    return value;
}

void setU32At(QByteArray& bytes, qsizetype at, quint32 value)
{
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

struct Cell {
    int row;
    int col;
    QString text;
};

} // namespace

// formulas.xls and formulas.xlsx were saved by LibreOffice from one workbook: a sheet of typed
// values, then one of formulas with number, text, boolean and empty results, and text results
// long enough to need a CONTINUE record (5001 wide characters) or not (6000 narrow ones).
TEST(XlsCells, FormulasReadAsTheirSavedResultsAsInTheSameWorkbookSavedAsXlsx)
{
    const Result<WorkbookData> xls = WorkbookReader::read(fixture("formulas.xls"));
    const Result<WorkbookData> xlsx = WorkbookReader::read(fixture("formulas.xlsx"));
    ASSERT_TRUE(xls.ok()) << qPrintable(xls.error());
    ASSERT_TRUE(xlsx.ok()) << qPrintable(xlsx.error());
    ASSERT_EQ(xls->sheets.size(), 2);
    ASSERT_EQ(xlsx->sheets.size(), 2);
    const Cell expected[] = {
        {0, 0, u"语文"_s},   {0, 1, u"2"_s},    {0, 2, u"2.5"_s},  {0, 3, u"0.333333333333333"_s},
        {1, 0, u"语文课"_s}, {1, 1, u"FALSE"_s}, {1, 2, u"TRUE"_s}, {1, 3, QString()},
        {2, 0, QString(5000, u'长') + u"尾"_s}, {2, 1, u"-1.5"_s}, {2, 2, u"12"_s},
        {2, 3, u"ab"_s.repeated(3000)},
    };
    const SheetData& formulas = xls->sheets[1];
    EXPECT_EQ(formulas.name, u"公式"_s);
    // Compared whole but shown short: the long texts would fill the screen.
    for (const Cell& c : expected)
        EXPECT_TRUE(formulas.cell(c.row, c.col) == c.text)
            << c.row << "," << c.col << ": " << qPrintable(formulas.cell(c.row, c.col).left(20));
    for (qsizetype s = 0; s < 2; ++s) {
        EXPECT_EQ(xls->sheets[s].name, xlsx->sheets[s].name);
        EXPECT_TRUE(xls->sheets[s].rows == xlsx->sheets[s].rows) << qPrintable(xls->sheets[s].name);
    }
    EXPECT_EQ(xls->sheets[0].cell(0, 0), u"星期一"_s);
    EXPECT_EQ(xls->sheets[0].cell(0, 1), u"4"_s);
}

TEST(XlsCells, ErrorsRefuseTheWorkbookAndBooleansReadAsInXlsx)
{
    const auto refusal = [](const QString& named) -> QString {
        return u"无法读取工作簿：工作表“s”中有读不出内容的单元格："_s + named
            + u"。请在Excel中改正（错误值改为实际内容，公式须计算并保存）后再导入，本次未导入任何内容。"_s;
    };
    const QString naAndDivision = refusal(u"A3（Excel错误值 #N/A）、A6（Excel错误值 #DIV/0!）"_s);
    const struct {
        const char* file;
        QString refusal;   // empty: the workbook reads
        QList<Cell> cells;
    } cases[] = {
        // LibreOffice: x, =1+1, =NA(), ="ab"&"c", TRUE, =1/0 down column A.
        {"errors.xls", naAndDivision, {}},
        {"errors.xlsx", naAndDivision, {}},
        // python3-xlwt: an error typed as a value (a BOOLERR record) in A2; A3's formula was
        // saved with the empty text as its result.
        {"errors-xlwt.xls", refusal(u"A2（Excel错误值 #N/A）"_s), {}},
        // python3-xlwt: booleans typed as values.
        {"booleans.xls", QString(), {{0, 0, u"是否选修"_s}, {0, 1, u"2.5"_s}, {1, 0, u"TRUE"_s}, {2, 0, u"FALSE"_s}}},
    };
    for (const auto& c : cases) {
        const Result<WorkbookData> book = WorkbookReader::read(fixture(c.file));
        if (!c.refusal.isEmpty()) {
            ASSERT_FALSE(book.ok()) << c.file;
            EXPECT_EQ(book.error(), c.refusal) << c.file;
            continue;
        }
        ASSERT_TRUE(book.ok()) << c.file << ": " << qPrintable(book.error());
        for (const Cell& cell : c.cells)
            EXPECT_EQ(book->sheets[0].cell(cell.row, cell.col), cell.text) << c.file << " " << cell.row;
        EXPECT_EQ(book->sheets[0].rows.size(), 3) << c.file;
    }
}

// The imports read the sheet a workbook was saved showing: active-second.xls (LibreOffice) was
// saved on its second sheet. empty-text.xls holds a cell whose text is empty, which freexl reads
// as a workbook without sheets; the file is named as one the program cannot read, not as damaged.
TEST(XlsCells, TheSheetShownIsTheActiveOneAndAnUnreadableFileSaysWhatToDo)
{
    const Result<WorkbookData> second = WorkbookReader::read(fixture("active-second.xls"));
    ASSERT_TRUE(second.ok()) << qPrintable(second.error());
    ASSERT_EQ(second->sheets.size(), 2);
    EXPECT_EQ(second->activeSheet, 1);
    EXPECT_EQ(second->active().cell(0, 0), u"b"_s);
    EXPECT_EQ(second->active().cell(0, 1), u"2"_s);

    const Result<WorkbookData> emptyText = WorkbookReader::read(fixture("empty-text.xls"));
    ASSERT_FALSE(emptyText.ok());
    EXPECT_EQ(emptyText.error(), u"无法读取工作簿：这个.xls文件中有本系统读不了的记录（例如内容为空文本的单元格）。"
                                 "请在Excel中把它另存为.xlsx格式后再导入。"_s);
}

// The records the reader walks itself are as hostile as the rest of the file: a chain that loops,
// an offset past the end or a record cut short is a broken file, never a hang or a crash.
TEST(XlsCells, MalformedRecordsGiveTheBrokenMessage)
{
    const QByteArray formulas = readFile(fixture("formulas.xls"));
    const QByteArray errors = readFile(fixture("errors.xls"));
    ASSERT_EQ(formulas.size(), 22528);
    ASSERT_EQ(errors.size(), 5632);

    // The Workbook stream is the directory's second entry; its chain runs through the sector
    // table (formulas.xls) or, under 4096 bytes, the mini stream's table (errors.xls).
    QByteArray loop = formulas;
    const qsizetype entry = 512 * (u32At(loop, 0x30) + 1) + 128;
    ASSERT_EQ(loop.mid(entry, 16), QByteArray("W\0o\0r\0k\0b\0o\0o\0k\0", 16));
    const quint32 start = u32At(loop, entry + 116);
    const qsizetype table = 512 * (u32At(loop, 0x4C) + 1);
    ASSERT_EQ(u32At(loop, table + 4 * (start + 1)), start + 2);
    setU32At(loop, table + 4 * (start + 1), start);

    QByteArray sheetPastEnd = formulas;
    const qsizetype secondSheet = sheetPastEnd.indexOf(QByteArray("\x85\x00\x0c\x00", 4), 0x600);
    ASSERT_GT(secondSheet, 0);
    setU32At(sheetPastEnd, secondSheet + 4, 0x7FFFFF00);

    // The STRING record of "ab" × 3000 claims ten characters more than it holds.
    QByteArray stringCut = formulas;
    const qsizetype string = stringCut.indexOf(QByteArray("\x07\x02\x73\x17\x70\x17\x00", 7));
    ASSERT_GT(string, 0);
    stringCut[string + 4] = '\x7A';

    // The FORMULA record of A2 (=1+1) ends after its result; its 15 bytes left over read as
    // two empty records, so the stream still walks.
    QByteArray formulaCut = errors;
    const qsizetype formula = formulaCut.indexOf(QByteArray("\x06\x00\x1d\x00\x01\x00\x00\x00", 8));
    ASSERT_GT(formula, 0);
    formulaCut[formula + 2] = '\x0e';

    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"a sector chain that loops", loop},
        {"a sheet offset past the stream", sheetPastEnd},
        {"a STRING record cut short", stringCut},
        {"a FORMULA record cut short", formulaCut},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(u"case.xls"_s);
    for (const auto& c : cases) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(c.bytes), c.bytes.size());
        file.close();
        const Result<WorkbookData> book = WorkbookReader::read(path);
        EXPECT_EQ(book.ok() ? u"(read)"_s : book.error(), u"无法读取工作簿：文件已损坏或不是Excel格式。"_s)
            << c.what;
        // freexl alone may already stumble on some of them; the scan must find each broken itself.
        const QByteArray& bytes = c.bytes;
        EXPECT_EQ(BiffScan::scan(std::string_view(bytes.constData(), bytes.size()), 1000).outcome,
                  BiffScan::Outcome::Broken)
            << c.what;
    }
}

// short-difat.xls is formulas.xls whose sector table is listed 111 times (109 in the header, two
// in an extra list sector) and whose extra list sector is the file's last, holding just those two
// entries. Cut four bytes shorter, the file no longer holds the second entry: the scan must not
// read it from the memory that happens to follow the file, so the view ends inside a buffer whose
// next bytes still spell it.
TEST(XlsCells, TheExtraSectorListIsReadOnlyAsFarAsTheFileHoldsIt)
{
    const QByteArray whole = readFile(fixture("short-difat.xls"));
    ASSERT_EQ(whole.size(), 512 * 112 + 8);
    ASSERT_EQ(u32At(whole, 0x2C), 111u);
    ASSERT_EQ(u32At(whole, 0x44), 111u);
    const std::string_view file(whole.constData(), static_cast<std::size_t>(whole.size()));

    const BiffScan::Scan read = BiffScan::scan(file, 1000);
    EXPECT_EQ(read.outcome, BiffScan::Outcome::Read);
    ASSERT_EQ(read.sheets.size(), 2u);
    EXPECT_TRUE(BiffScan::holds(read.sheets[1], 0, 1));

    EXPECT_EQ(BiffScan::scan(file.substr(0, file.size() - 4), 1000).outcome, BiffScan::Outcome::Broken);
}
