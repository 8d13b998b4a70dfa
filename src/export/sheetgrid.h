#pragma once

#include "platform/result.h"
#include "platform/workbook.h"

#include <QMap>
#include <QString>
#include <QVector>
#include <cstdint>
#include <vector>

// One sheet of a timetable workbook as data: cell values, font sizes and wrapping, the lines
// between cells, merged ranges, and column widths and row heights as factors of the standard
// cell (WorkbookStandard). Rows and columns count from 1, as the clerk reads them in Excel.
//
// A line between two cells is stored once, so a rule drawn on either cell's facing edge is
// the same line, and the heavier of two rules always wins whatever order they come in. A
// merged range shows only its outer edges. The grid covers a fixed table; values and rules
// outside it are dropped.
class SheetGrid {
public:
    using Line = CellFormat::Line;
    enum class Edge { Top, Bottom, Left, Right };

    SheetGrid(QString name, int rows, int columns);

    const QString& name() const { return m_name; }
    int rows() const { return m_rows; }
    int columns() const { return m_columns; }

    void setText(int row, int col, const QString& text);
    void setNumber(int row, int col, double value);
    void setFontSize(int row, int col, double points);
    void setWrap(int row, int col);
    // Every cell centred both ways (the Parts centre whole sheets).
    void setCentred(bool centred) { m_centred = centred; }

    // One edge of a cell; a lighter rule never replaces a heavier one.
    void rule(int row, int col, Edge edge, Line line);
    // All four edges of the cell.
    void box(int row, int col, Line line);
    void merge(int firstRow, int firstCol, int lastRow, int lastCol);

    // Widths in multiples of the standard column width; every column of the sheet, inside the
    // table and beyond it, takes the common factor unless given its own.
    void setCommonColumnFactor(double factor) { m_commonColumnFactor = factor; }
    void setColumnFactor(int col, double factor);
    void setRowFactor(int row, double factor);

    // --- reading back
    QString text(int row, int col) const;
    bool isNumber(int row, int col) const;
    double number(int row, int col) const;
    // The line drawn on that edge of the cell, as stored (merges not applied).
    Line line(int row, int col, Edge edge) const;
    // The cell's format as it goes into the file: font, wrap, alignment and its four edges,
    // a cell of a merged range keeping only the range's outer edges.
    CellFormat format(int row, int col) const;
    double columnFactor(int col) const;
    double rowFactor(int row) const;
    const QVector<SheetData::Range>& merges() const { return m_merges; }

    // Adds the sheet to the writer (the writer makes the name valid for Excel).
    void writeTo(WorkbookWriter& writer) const;

private:
    enum class Kind : std::uint8_t { Empty, Text, Number };
    struct Cell {
        Kind kind = Kind::Empty;
        bool wrap = false;
        float fontSize = 0;
        double number = 0;
        QString text;
    };

    bool inside(int row, int col) const { return row >= 1 && row <= m_rows && col >= 1 && col <= m_columns; }
    Cell& cell(int row, int col) { return m_cells[index(row, col)]; }
    const Cell& cell(int row, int col) const { return m_cells[index(row, col)]; }
    size_t index(int row, int col) const { return static_cast<size_t>(row - 1) * m_columns + (col - 1); }
    // Horizontal line above row `row` (1 to rows + 1) in column col; vertical line left of column
    // col (1 to columns + 1) in row `row`.
    std::uint8_t& above(int row, int col) { return m_horizontal[static_cast<size_t>(row - 1) * m_columns + (col - 1)]; }
    std::uint8_t aboveOf(int row, int col) const
    {
        return m_horizontal[static_cast<size_t>(row - 1) * m_columns + (col - 1)];
    }
    std::uint8_t& leftOf(int row, int col)
    {
        return m_vertical[static_cast<size_t>(row - 1) * (m_columns + 1) + (col - 1)];
    }
    std::uint8_t leftOfValue(int row, int col) const
    {
        return m_vertical[static_cast<size_t>(row - 1) * (m_columns + 1) + (col - 1)];
    }

    QString m_name;
    int m_rows;
    int m_columns;
    bool m_centred = false;
    std::vector<Cell> m_cells;
    std::vector<std::uint8_t> m_horizontal;
    std::vector<std::uint8_t> m_vertical;
    std::vector<int> m_mergeOf;   // per cell: index into m_merges, -1 outside any
    QVector<SheetData::Range> m_merges;   // counted from 1
    double m_commonColumnFactor = 1;
    QMap<int, double> m_columnFactors;   // columns with their own factor, inside the table or beyond
    QMap<int, double> m_rowFactors;
};

// Writes the sheets in this tab order, `active` in front, through a temporary file: the target
// is either the whole workbook or left as it was.
Status writeWorkbook(const QVector<SheetGrid>& sheets, int active, const QString& path);
