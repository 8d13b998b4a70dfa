#pragma once

#include "platform/workbook.h"

#include <QtGlobal>

#include <optional>
#include <vector>

// What the .xlsx reader and the .xls reader share: the bounds that keep a hostile file from
// taking all memory, the messages, a number shown as Excel shows it, and the cells laid out as
// rows. Only the readers include this, and the writer's check of the book it built.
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
    std::optional<SheetData::Kind> kind = std::nullopt;   // nullopt: a text or a number
};

// How a number format shows a number, as far as the imports need it: a date or time, an integer
// padded with zeros ("00000000000" shows 260100002 as 00260100002), or as General shows it.
// Formats of decimals, thousands or currency are read as General: a door that takes a count
// reads its value, and none takes a text written that way.
struct NumberFormat {
    // Chinese: shown in Chinese numerals ([DBNum1] shows 1 as 一, [DBNum2] as 壹): the value is
    // no text the clerk sees.
    enum class Kind : unsigned char { General, Padded, Date, Chinese } kind = Kind::General;
    int digits = 0;   // Padded: the zeros of the format
};

// A format by its number (the built-in ones) and, for the workbook's own, its code.
NumberFormat numberFormat(int id, const QString& code);
// A number as `format` shows it; a date as yyyy/M/d, with H:mm when it holds a time of day.
// date1904: the workbook counts its days from 1904 (a workbook saved on an old Mac).
QString shownNumber(double value, NumberFormat format, bool date1904);
// What a number shown in `format` holds for the doors: a date, a number shown in Chinese
// numerals, or a plain number (nullopt).
std::optional<SheetData::Kind> typedKind(NumberFormat format);

// A cell whose value the file does not hold: an Excel error (#REF!, #N/A, …), a formula saved
// without its result, or a number that is not one (NaN, infinity), which Excel itself cannot
// hold. Reading any as a text or as empty would import something the clerk never typed, so the
// whole workbook is refused naming them.
struct UnreadableCell {
    enum class Why : unsigned char { Error, NoResult, NotFinite };
    int row;
    int col;
    QString value;   // the error text, or the value as the file writes it
    Why why = Why::Error;
};

// The refusal that names a sheet's unreadable cells; success when there are none.
Status unreadableRefusal(const QString& sheet, const std::vector<UnreadableCell>& cells);

// Lays the cells and merges out as rows of equal length, each cell of a merged range holding
// the value of its first cell; a sheet whose rows × columns pass the budget is refused, naming
// the cell that stretches it.
Status fillRows(std::vector<CellText>& cells, qint64& budget, SheetData& sheet);

// What the readers know of a sheet besides its cells, to choose the sheet the imports read.
struct SheetShown {
    bool hidden = false;   // hidden or very hidden
    bool chart = false;    // a chart, dialog or macro sheet: no cells
};
// The sheet in front: see WorkbookData::activeSheet. savedTab: the tab the file names, or 0.
int frontSheet(const WorkbookData& data, int savedTab, const std::vector<SheetShown>& shown);

// An .xlsx saved with a password is an encrypted package inside a compound file, as an .xls is.
QString protectedMessage();

// The two formats, told apart by the file's first bytes. wholeParts, when given and the read
// succeeds, gets the archive's entries (by index) that the read took out to their end, so that
// their checksums held, and parsed as XML to their end without a fault.
Result<WorkbookData> readXlsx(const QByteArray& bytes, std::vector<qint64>* wholeParts = nullptr);
Result<WorkbookData> readXls(const QString& path);

// WorkbookReader::read; for an .xlsx, also its wholeParts as readXlsx gives them.
Result<WorkbookData> readFile(const QString& path, std::vector<qint64>* wholeParts);

} // namespace WorkbookReading
