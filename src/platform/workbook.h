#pragma once

#include "platform/result.h"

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

struct SheetData {
    QString name;
    QVector<QStringList> rows;   // row r, column c; rows are padded to equal length
    struct Range { int firstRow, firstCol, lastRow, lastCol; };
    QVector<Range> merges;
    QString cell(int row, int col) const;  // empty outside the sheet
};

struct WorkbookData {
    QVector<SheetData> sheets;
    // The sheet that was in front when the workbook was last saved; 0 when the file does not say.
    int activeSheet = 0;
    const SheetData& active() const { return sheets[activeSheet]; }
};

namespace WorkbookReader {
// Reads .xlsx or .xls by the file's content. A broken or hostile file gives a clear message.
Result<WorkbookData> read(const QString& path);
}
