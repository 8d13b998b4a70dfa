#pragma once

#include "platform/workbook.h"

#include <QtGlobal>

#include <vector>

// What the .xlsx reader and the .xls reader share: the bounds that keep a hostile file from
// taking all memory, the messages, a number shown as Excel shows it, and the cells laid out as
// rows. Only the readers include this.
namespace WorkbookReading {

// Bounds that keep a hostile file (a zip bomb, a cell at the far corner of the grid, a table of
// strings no cell uses) from taking all memory; real timetables stay far below them. Every
// string, cell and padded place a workbook keeps counts against one budget of cells, so the
// memory a file costs follows what is kept of it, not how small it was on disk.
constexpr qint64 maxFileSize = 64LL << 20;
constexpr qint64 maxEntrySize = 64LL << 20;
constexpr qint64 maxUnpackedTotal = 256LL << 20;
constexpr qint64 maxCells = 2'000'000;
constexpr int maxRows = 1'048'576;
constexpr int maxCols = 16'384;

QString brokenMessage();
QString tooLargeMessage();
QString outsideGridMessage();

template <typename T>
Result<T> broken()
{
    return Result<T>::failure(brokenMessage());
}

// "C5" for row 4, column 2 (both from 0).
QString cellAddress(int row, int col);

// The way Excel's General format shows a number: integers without a fraction, others rounded to
// 15 significant digits, exponents only for very large or very small values.
QString numberText(double value);

struct CellPlace {
    int row;
    int col;
};

struct CellText {
    int row;
    int col;
    QString text;
};

// A cell whose value the file does not hold: an Excel error (#REF!, #N/A, …) or a formula saved
// without its result. Reading either as a text or as empty would import something the clerk
// never typed, so the whole workbook is refused naming them.
struct UnreadableCell {
    int row;
    int col;
    QString value;   // the error text; empty for a formula without a result
};

// The refusal that names a sheet's unreadable cells; success when there are none.
Status unreadableRefusal(const QString& sheet, const std::vector<UnreadableCell>& cells);

// Lays the cells and merges out as rows of equal length; a sheet whose rows × columns pass the
// budget is refused, naming the cell that stretches it.
Status fillRows(std::vector<CellText>& cells, qint64& budget, SheetData& sheet);

// The two formats, told apart by the file's first bytes.
Result<WorkbookData> readXlsx(const QByteArray& bytes);
Result<WorkbookData> readXls(const QString& path);

} // namespace WorkbookReading
