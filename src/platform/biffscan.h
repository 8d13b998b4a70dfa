#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What freexl does not tell of an .xls workbook: the result saved with each formula, whether a
// BOOLERR cell holds a boolean or an error, each number's format, the merged ranges, the sheets
// hidden or holding a chart, and the texts holding a NUL (freexl's C strings end there). Reads the compound file and the BIFF8 records
// itself and trusts no offset, length or chain in them: whatever does not hold together is
// Broken, never a read past the file or an endless walk. Plain C++, as it runs in the reader's
// child process.
namespace BiffScan {

struct Cell {
    enum class Kind { Number, Text, Boolean, Error };
    std::uint16_t row = 0;
    std::uint16_t col = 0;
    Kind kind = Kind::Text;
    double number = 0;
    std::uint16_t format = 0;   // a Number's cell format (XF), an index into Scan::formats
    // UTF-8: the text (TRUE/FALSE for a boolean), or the error as Excel shows it; an Error with
    // no text is a formula whose result the file does not hold.
    std::string text;
};

// A cell format's number format: its number and, for the workbook's own, its code (UTF-8).
struct Format {
    std::uint16_t id = 0;
    std::string code;
};

struct Range {
    std::uint16_t firstRow = 0;
    std::uint16_t lastRow = 0;
    std::uint16_t firstCol = 0;
    std::uint16_t lastCol = 0;
};

struct SheetFacts {
    bool hidden = false;
    bool chart = false;   // a chart, macro or module sheet: no cells
    std::vector<Range> merges;
};

enum class Outcome {
    Read,
    Unsupported,   // an Excel 5 or older workbook, or an encrypted one: nothing is scanned
    Broken,
    TooLarge,      // more cells than the bound given
};

struct Scan {
    Outcome outcome = Outcome::Broken;
    std::vector<std::vector<Cell>> sheets;   // one a sheet in the workbook's order, by row then column
    std::vector<SheetFacts> facts;           // one a sheet, as `sheets`
    std::vector<Format> formats;             // one a cell format (XF record), in the file's order
    bool date1904 = false;                   // days counted from 1904
    // The sheet the workbook was saved showing (its first window's tab), which the imports read.
    std::size_t active = 0;
};

Scan scan(std::string_view file, std::size_t maxCells);

// Whether the file is a compound file holding an encrypted package: an .xlsx saved with a
// password to open it.
bool isEncryptedPackage(std::string_view file);

// Whether `cells` (sorted as a Scan gives them) holds the cell at row, col.
bool holds(const std::vector<Cell>& cells, unsigned int row, unsigned int col);

} // namespace BiffScan
