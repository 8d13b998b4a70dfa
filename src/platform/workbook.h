#pragma once

#include "platform/result.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

// Excel workbooks: written as .xlsx, read from .xlsx (our own reader) or old .xls, always into
// rows of cell texts. Colours are 0xRRGGBB.

// The size of a cell on a new sheet (Calibri 11): widths and heights are stated as factors of it.
namespace WorkbookStandard {
constexpr double ColumnWidth = 8.43;   // characters
constexpr double RowHeight = 15.0;     // points
}

struct CellFormat {
    QString fontName;          // empty: the workbook default
    double fontSize = 0;       // 0: default
    bool bold = false;
    int fontColor = -1;        // -1: default
    int fillColor = -1;        // -1: none
    bool border = false;       // thin border on all four sides
    // One edge each; an edge set here wins over `border` on its side.
    enum class Line : unsigned char { None, Thin, Medium };
    Line top = Line::None;
    Line bottom = Line::None;
    Line left = Line::None;
    Line right = Line::None;
    enum class HAlign { General, Left, Center, Right } hAlign = HAlign::General;
    enum class VAlign { Bottom, Center, Top } vAlign = VAlign::Bottom;
    bool wrap = false;
    bool shrink = false;       // the text shrinks to fit the cell's width
    bool operator==(const CellFormat&) const = default;
};

// A cell of a framed table in rows 0…lastRow and columns 0…lastCol, as the plain table exports
// write it: centred, thin lines between cells, medium ones round the table.
CellFormat framedCell(int row, int col, int lastRow, int lastCol);

class WorkbookWriter {
public:
    WorkbookWriter();
    ~WorkbookWriter();
    WorkbookWriter(const WorkbookWriter&) = delete;
    WorkbookWriter& operator=(const WorkbookWriter&) = delete;

    // Adds a sheet and makes it current; returns its index.
    int addSheet(const QString& name);
    // Rows and columns count from 0.
    void writeText(int row, int col, const QString& text, const CellFormat& format = {});
    void writeNumber(int row, int col, double value, const CellFormat& format = {});
    // A cell with a format and no value (a bordered empty cell, or the rest of a merged range).
    void writeBlank(int row, int col, const CellFormat& format);
    void merge(int firstRow, int firstCol, int lastRow, int lastCol, const QString& text,
               const CellFormat& format = {});
    void setColumnWidth(int firstCol, int lastCol, double width);
    void setRowHeight(int row, double height);
    void setLandscape(bool landscape);
    // The sheet in front when the file is opened; the first sheet unless set.
    void setActiveSheet(int index);

    // Writes the file whole; a failure leaves no file behind.
    Status save(const QString& path);

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

size_t qHash(const CellFormat& format, size_t seed = 0);

// A sheet read as Excel shows it: a number as its format shows it (a 学号 formatted "00000000000"
// keeps its leading zeros), and every cell of a merged range holding the range's value. Cells
// that hold no text are marked by what they hold, so that a door taking a name, a class, a 学号
// or a phone refuses them naming the cell instead of storing "45000" or "TRUE".
struct SheetData {
    QString name;
    QVector<QStringList> rows;   // row r, column c; rows are padded to equal length
    struct Range { int firstRow, firstCol, lastRow, lastCol; };
    QVector<Range> merges;
    // What a cell holds when it is not a text or a number: its text in `rows` is what Excel
    // shows (a date as 2023/3/15, a logical value as TRUE or FALSE), or, for a number Excel shows
    // in Chinese numerals ([DBNum1]: 一, 十二), the number as General shows it.
    enum class Kind : unsigned char { Date, Boolean, ChineseNumber };
    QHash<qint64, Kind> typed;   // by typedKey(row, col)
    static qint64 typedKey(int row, int col) { return qint64(row) * 16384 + col; }

    QString cell(int row, int col) const;  // empty outside the sheet
    // Empty when the cell reads as a text (a text, a number, or nothing); otherwise why it
    // cannot, naming the cell and what it holds. The second form looks at columns firstCol to
    // lastCol of the row and names the first such cell.
    QString textRefusal(int row, int col) const;
    QString textRefusal(int row, int firstCol, int lastCol) const;
    // Empty unless a merged range over the row covers two of `columns` (from 0), the columns a
    // door reads as different fields: one value would then be read as both (a class merged over
    // an empty name would become a student of that name). The refusal names the range.
    QString mergeRefusal(int row, const QVector<int>& columns) const;
    // Columns 0 to count - 1, for a door that reads every column of its rows.
    static QVector<int> firstColumns(int count);
};

struct WorkbookData {
    QVector<SheetData> sheets;
    // The sheet the imports read: the one in front when the workbook was last saved, unless that
    // one is hidden, a chart or empty; then the first visible sheet holding cells. 0 when the
    // file says nothing and no sheet holds cells.
    int activeSheet = 0;
    const SheetData& active() const { return sheets[activeSheet]; }
};

namespace WorkbookReader {
// Reads .xlsx or .xls by the file's content. A broken or hostile file gives a clear message.
Result<WorkbookData> read(const QString& path);
}
