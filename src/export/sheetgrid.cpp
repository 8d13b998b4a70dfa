/*
 * Keeps a sheet in flat row-major vectors and turns it into WorkbookWriter calls. The horizontal
 * lines have rows + 1 entries per column and the vertical lines have columns + 1 entries per row,
 * so the edge two neighbouring cells share is one byte, and rule keeps the larger weight.
 * m_mergeOf maps each cell to its range in m_merges; format uses it to drop inner edges, and
 * writeTo uses it to write merged ranges before the other cells. The setters and readers ignore
 * positions outside the grid, and writeTo turns the 1-based positions into the writer's 0-based
 * ones.
 */
#include "export/sheetgrid.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// "Heavier wins" holds only as far as Line's underlying values rise with weight. An untouched edge
// stays 0 and reads back as the Line whose value is 0.
std::uint8_t weight(CellFormat::Line line)
{
    return static_cast<std::uint8_t>(line);
}

CellFormat::Line lineOf(std::uint8_t weight)
{
    return static_cast<CellFormat::Line>(weight);
}

void heavier(std::uint8_t& stored, CellFormat::Line line)
{
    stored = std::max(stored, weight(line));
}

} // namespace

// Negative sizes become 0. A 3 × 2 grid, for example, gets 6 cells, 4 × 2 = 8 horizontal lines and
// 3 × 3 = 9 vertical lines, with each merge entry set to -1.
SheetGrid::SheetGrid(QString name, int rows, int columns)
    : m_name(std::move(name))
    , m_rows(std::max(rows, 0))
    , m_columns(std::max(columns, 0))
    , m_cells(static_cast<size_t>(m_rows) * m_columns)
    , m_horizontal(static_cast<size_t>(m_rows + 1) * m_columns, 0)
    , m_vertical(static_cast<size_t>(m_rows) * (m_columns + 1), 0)
    , m_mergeOf(static_cast<size_t>(m_rows) * m_columns, -1)
{
}

void SheetGrid::setText(int row, int col, const QString& text)
{
    if (!inside(row, col))
        return;
    Cell& c = cell(row, col);
    c.kind = Kind::Text;
    c.text = text;
}

void SheetGrid::setNumber(int row, int col, double value)
{
    if (!inside(row, col))
        return;
    Cell& c = cell(row, col);
    c.kind = Kind::Number;
    c.number = value;
    // Clearing the text means text() returns nothing for a number cell, while setText leaves the
    // old number in place, because only kind is ever consulted.
    c.text.clear();
}

void SheetGrid::setFontSize(int row, int col, double points)
{
    if (inside(row, col))
        cell(row, col).fontSize = static_cast<float>(points);
}

void SheetGrid::setWrap(int row, int col)
{
    if (inside(row, col))
        cell(row, col).wrap = true;
}

void SheetGrid::rule(int row, int col, Edge edge, Line line)
{
    if (!inside(row, col))
        return;
    switch (edge) {
    case Edge::Top: heavier(above(row, col), line); break;
    // A cell's bottom edge is the line above the next row; row + 1 can reach rows + 1, which the
    // horizontal vector holds.
    case Edge::Bottom: heavier(above(row + 1, col), line); break;
    case Edge::Left: heavier(leftOf(row, col), line); break;
    case Edge::Right: heavier(leftOf(row, col + 1), line); break;
    }
}

void SheetGrid::box(int row, int col, Line line)
{
    for (Edge e : {Edge::Top, Edge::Bottom, Edge::Left, Edge::Right})
        rule(row, col, e, line);
}

void SheetGrid::merge(int firstRow, int firstCol, int lastRow, int lastCol)
{
    // The swaps let any two opposite corners name the same range.
    if (firstRow > lastRow)
        std::swap(firstRow, lastRow);
    if (firstCol > lastCol)
        std::swap(firstCol, lastCol);
    // A range with a corner outside the grid, or a single cell, is dropped.
    if (!inside(firstRow, firstCol) || !inside(lastRow, lastCol) || (firstRow == lastRow && firstCol == lastCol))
        return;
    // The first merge to claim a cell wins, and any later range touching it is dropped whole.
    for (int r = firstRow; r <= lastRow; ++r)
        for (int c = firstCol; c <= lastCol; ++c)
            if (m_mergeOf[index(r, c)] >= 0)
                return;   // Excel cannot show overlapping merges
    const int number = static_cast<int>(m_merges.size());
    m_merges.push_back({firstRow, firstCol, lastRow, lastCol});
    for (int r = firstRow; r <= lastRow; ++r)
        for (int c = firstCol; c <= lastCol; ++c)
            m_mergeOf[index(r, c)] = number;
}

void SheetGrid::setColumnFactor(int col, double factor)
{
    // A column below 1 or a negative factor is ignored. Columns beyond the table are accepted.
    if (col >= 1 && factor >= 0)
        m_columnFactors.insert(col, factor);
}

void SheetGrid::setRowFactor(int row, double factor)
{
    if (row >= 1 && factor >= 0)
        m_rowFactors.insert(row, factor);
}

QString SheetGrid::text(int row, int col) const
{
    return inside(row, col) ? cell(row, col).text : QString();
}

bool SheetGrid::isNumber(int row, int col) const
{
    return inside(row, col) && cell(row, col).kind == Kind::Number;
}

double SheetGrid::number(int row, int col) const
{
    return isNumber(row, col) ? cell(row, col).number : 0;
}

SheetGrid::Line SheetGrid::line(int row, int col, Edge edge) const
{
    if (!inside(row, col))
        return Line::None;
    switch (edge) {
    case Edge::Top: return lineOf(aboveOf(row, col));
    case Edge::Bottom: return lineOf(aboveOf(row + 1, col));
    case Edge::Left: return lineOf(leftOfValue(row, col));
    case Edge::Right: return lineOf(leftOfValue(row, col + 1));
    }
    // Reached only for an Edge value outside its four enumerators.
    return Line::None;
}

CellFormat SheetGrid::format(int row, int col) const
{
    CellFormat f;
    if (!inside(row, col))
        return f;
    const Cell& c = cell(row, col);
    f.fontSize = c.fontSize;
    f.wrap = c.wrap;
    // Without centring, the alignment stays at CellFormat's default.
    if (m_centred) {
        f.hAlign = CellFormat::HAlign::Center;
        f.vAlign = CellFormat::VAlign::Center;
    }
    f.top = line(row, col, Edge::Top);
    f.bottom = line(row, col, Edge::Bottom);
    f.left = line(row, col, Edge::Left);
    f.right = line(row, col, Edge::Right);
    // For example, in a range of rows 2–3 and columns 2–4, cell (2,3) keeps its top edge but loses
    // its bottom, left and right edges.
    if (const int m = m_mergeOf[index(row, col)]; m >= 0) {
        const SheetData::Range& r = m_merges[m];
        if (row != r.firstRow)
            f.top = Line::None;
        if (row != r.lastRow)
            f.bottom = Line::None;
        if (col != r.firstCol)
            f.left = Line::None;
        if (col != r.lastCol)
            f.right = Line::None;
    }
    return f;
}

double SheetGrid::columnFactor(int col) const
{
    return m_columnFactors.value(col, m_commonColumnFactor);
}

double SheetGrid::rowFactor(int row) const
{
    return m_rowFactors.value(row, 1.0);
}

void SheetGrid::writeTo(WorkbookWriter& writer) const
{
    writer.addSheet(m_name);

    // Columns in runs of one width: those up to the last one with a factor of its own, then
    // the rest at the common factor up to Excel's last column.
    constexpr int lastExcelColumn = 16384;
    const int lastOwn = m_columnFactors.isEmpty() ? 0 : m_columnFactors.lastKey();
    // Take factors of 2 for columns 2 and 3, 1.5 for column 5, and a common factor of 1. Columns
    // 2–3 become one call at twice the standard width, column 5 gets a call of its own, and
    // columns 1 and 4 (factor 1) get none.
    for (int first = 1; first <= lastOwn;) {
        const double factor = columnFactor(first);
        int last = first;
        while (last < lastOwn && columnFactor(last + 1) == factor)
            ++last;
        if (factor != 1)
            writer.setColumnWidth(first - 1, last - 1, factor * WorkbookStandard::ColumnWidth);
        first = last + 1;
    }
    // lastOwn, taken 0-based, is the first column after the last one with its own factor, so this
    // covers the rest of the sheet.
    if (m_commonColumnFactor != 1 && lastOwn < lastExcelColumn)
        writer.setColumnWidth(lastOwn, lastExcelColumn - 1, m_commonColumnFactor * WorkbookStandard::ColumnWidth);
    for (auto it = m_rowFactors.cbegin(); it != m_rowFactors.cend(); ++it)
        writer.setRowHeight(it.key() - 1, it.value() * WorkbookStandard::RowHeight);

    for (const SheetData::Range& r : m_merges) {
        const Cell& first = cell(r.firstRow, r.firstCol);
        // The range's value comes only from its top-left cell, and a number is passed as text
        // through QString::number.
        writer.merge(r.firstRow - 1, r.firstCol - 1, r.lastRow - 1, r.lastCol - 1,
                     first.kind == Kind::Number ? QString::number(first.number) : first.text,
                     format(r.firstRow, r.firstCol));
        // The other cells of the range are written blank with their own formats, so the range's
        // outer edges are drawn.
        for (int row = r.firstRow; row <= r.lastRow; ++row)
            for (int col = r.firstCol; col <= r.lastCol; ++col)
                if (row != r.firstRow || col != r.firstCol)
                    writer.writeBlank(row - 1, col - 1, format(row, col));
    }
    const CellFormat plain;
    for (int row = 1; row <= m_rows; ++row) {
        for (int col = 1; col <= m_columns; ++col) {
            // Merged cells were already written above.
            if (m_mergeOf[index(row, col)] >= 0)
                continue;
            const Cell& c = cell(row, col);
            const CellFormat f = format(row, col);
            switch (c.kind) {
            case Kind::Text: writer.writeText(row - 1, col - 1, c.text, f); break;
            case Kind::Number: writer.writeNumber(row - 1, col - 1, c.number, f); break;
            case Kind::Empty:
                // An empty cell is written only when its format differs from the default
                // CellFormat.
                if (!(f == plain))
                    writer.writeBlank(row - 1, col - 1, f);
                break;
            }
        }
    }
}

Status writeWorkbook(const QVector<SheetGrid>& sheets, int active, const QString& path)
{
    WorkbookWriter writer;
    for (const SheetGrid& sheet : sheets)
        sheet.writeTo(writer);
    // The sheets were added in vector order, so active is the index of a sheet in that order.
    writer.setActiveSheet(active);
    return writer.save(path);
}
