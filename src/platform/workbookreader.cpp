#include "platform/workbook.h"

#include "platform/workbookreading.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <exception>
#include <new>

using namespace Qt::StringLiterals;

namespace WorkbookReading {

QString brokenMessage()
{
    return u"无法读取工作簿：文件已损坏或不是Excel格式。"_s;
}

QString tooLargeMessage()
{
    return u"无法读取工作簿：文件内容太多，超出了可以读取的范围。"_s;
}

QString outsideGridMessage()
{
    return u"无法读取工作簿：表格超出了Excel的行列范围。"_s;
}

namespace {

// "A" for column 0, "XFD" for the last column.
QString columnLetters(int col)
{
    QString name;
    for (int n = col + 1; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

} // namespace

QString cellAddress(int row, int col)
{
    return columnLetters(col) + QString::number(row + 1);
}

QString numberText(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    const double magnitude = std::abs(value);
    if (magnitude == 0)
        return u"0"_s;
    if (magnitude < 1e15 && value == std::trunc(value))
        return QString::number(static_cast<qint64>(value));
    if (magnitude >= 1e15 || magnitude < 1e-9)
        return QString::number(value, 'G', 15);
    const int exponent = static_cast<int>(std::floor(std::log10(magnitude)));
    QString text = QString::number(value, 'f', std::clamp(14 - exponent, 0, 30));
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text == u"-0"_s ? u"0"_s : text;
}

namespace {

// The budget names the cell that stretches the sheet: one stray value at XFD1 in a sheet of 600
// rows makes ten million places, and the clerk must know which cell to delete.
QString stretchedMessage(const QString& sheet, const QString& cell, int rows, int cols)
{
    return u"无法读取工作簿：工作表“"_s + sheet + u"”的 "_s + cell + u" 单元格有内容，使表格达到 "_s
        + QString::number(rows) + u" 行 × "_s + QString::number(cols)
        + u" 列，内容太多，超出了可以读取的范围。请在Excel中删除该单元格（或其所在的多余行列）后再导入。"_s;
}

// The message for a sheet whose rows × columns exceed the budget: it names the cell that lies
// farthest out along the longer side, where a stray value makes the sheet that large.
QString stretchingCell(const std::vector<CellText>& cells, const SheetData& sheet, int rowCount, int colCount)
{
    const bool byColumn = static_cast<qint64>(colCount) * 256 > rowCount;
    CellPlace far{-1, -1};
    const auto consider = [&](int row, int col) {
        if (byColumn ? (col > far.col || (col == far.col && row < far.row))
                     : (row > far.row || (row == far.row && col < far.col)))
            far = {row, col};
    };
    for (const CellText& cell : cells)
        consider(cell.row, cell.col);
    QString where;
    for (const SheetData::Range& range : sheet.merges) {
        if ((byColumn ? range.lastCol : range.lastRow) > (byColumn ? far.col : far.row)) {
            far = {range.lastRow, range.lastCol};
            where = cellAddress(range.firstRow, range.firstCol) + u':' + cellAddress(range.lastRow, range.lastCol);
        }
    }
    if (far.row < 0)
        return tooLargeMessage();
    if (where.isEmpty())
        where = cellAddress(far.row, far.col);
    return stretchedMessage(sheet.name, where, rowCount, colCount);
}

} // namespace

Status unreadableRefusal(const QString& sheet, const std::vector<UnreadableCell>& cells)
{
    if (cells.empty())
        return {};
    QStringList named;
    constexpr size_t shown = 5;
    for (size_t i = 0; i < std::min(cells.size(), shown); ++i) {
        const UnreadableCell& c = cells[i];
        named << cellAddress(c.row, c.col)
                + (c.value.isEmpty() ? u"（公式没有保存计算结果）"_s : u"（Excel错误值 "_s + c.value + u"）"_s);
    }
    QString text = u"无法读取工作簿：工作表“"_s + sheet + u"”中有读不出内容的单元格："_s + named.join(u"、"_s);
    if (cells.size() > shown)
        text += u" 等共 "_s + QString::number(cells.size()) + u" 处"_s;
    return Status::failure(text + u"。请在Excel中改正（错误值改为实际内容，公式须计算并保存）后再导入，本次未导入任何内容。"_s);
}

Status fillRows(std::vector<CellText>& cells, qint64& budget, SheetData& sheet)
{
    int rowCount = 0;
    int colCount = 0;
    for (const CellText& cell : cells) {
        rowCount = std::max(rowCount, cell.row + 1);
        colCount = std::max(colCount, cell.col + 1);
    }
    for (const SheetData::Range& range : std::as_const(sheet.merges)) {
        rowCount = std::max(rowCount, range.lastRow + 1);
        colCount = std::max(colCount, range.lastCol + 1);
    }
    budget -= static_cast<qint64>(rowCount) * colCount;
    if (budget < 0)
        return Status::failure(stretchingCell(cells, sheet, rowCount, colCount));
    // Every row starts as the same shared empty list; only rows that get a text are copied.
    sheet.rows = QVector<QStringList>(rowCount, QStringList(colCount));
    for (CellText& cell : cells)
        sheet.rows[cell.row][cell.col] = std::move(cell.text);
    return {};
}

} // namespace WorkbookReading

using namespace WorkbookReading;

QString SheetData::cell(int row, int col) const
{
    if (row < 0 || row >= rows.size() || col < 0 || col >= rows.at(row).size())
        return {};
    return rows.at(row).at(col);
}

namespace WorkbookReader {

Result<WorkbookData> read(const QString& path)
{
    try {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return Result<WorkbookData>::failure(u"无法打开工作簿文件："_s
                                                 + QDir::toNativeSeparators(path));
        if (file.size() > maxFileSize)
            return Result<WorkbookData>::failure(tooLargeMessage());
        const QByteArray magic = file.peek(4);
        if (magic.startsWith("PK\x03\x04")) {
            const QByteArray bytes = file.readAll();
            return readXlsx(bytes);
        }
        if (magic.startsWith("\xD0\xCF\x11\xE0")) {
            file.close();
            return readXls(path);
        }
        return broken<WorkbookData>();
    } catch (const std::bad_alloc&) {
        return Result<WorkbookData>::failure(tooLargeMessage());
    } catch (const std::exception&) {
        return broken<WorkbookData>();
    }
}

} // namespace WorkbookReader
