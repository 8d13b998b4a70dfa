#include "platform/workbook.h"

#include <gtest/gtest.h>

namespace {

using Line = CellFormat::Line;
constexpr Line M = Line::Medium;
constexpr Line T = Line::Thin;

} // namespace

// Medium lines only where a cell meets the table's outside; a one-row or one-column table is
// medium on both of its long sides.
TEST(FramedCell, MediumRoundTheTableThinInside)
{
    const struct {
        int row, col, lastRow, lastCol;
        Line top, bottom, left, right;
    } cases[] = {
        {0, 0, 2, 3, M, T, M, T},   // top left corner
        {0, 2, 2, 3, M, T, T, T},   // heading row
        {0, 3, 2, 3, M, T, T, M},   // top right corner
        {1, 0, 2, 3, T, T, M, T},   // left edge
        {1, 1, 2, 3, T, T, T, T},   // inside
        {2, 3, 2, 3, T, M, T, M},   // bottom right corner
        {2, 1, 2, 3, T, M, T, T},   // bottom edge
        {0, 0, 0, 0, M, M, M, M},   // a table of one cell
        {1, 0, 2, 0, T, T, M, M},   // one column
        {0, 1, 0, 2, M, M, T, T},   // one row
    };
    for (const auto& c : cases) {
        const CellFormat f = framedCell(c.row, c.col, c.lastRow, c.lastCol);
        const std::string at = std::to_string(c.row) + "," + std::to_string(c.col) + " of " +
                               std::to_string(c.lastRow) + "," + std::to_string(c.lastCol);
        EXPECT_EQ(f.top, c.top) << at;
        EXPECT_EQ(f.bottom, c.bottom) << at;
        EXPECT_EQ(f.left, c.left) << at;
        EXPECT_EQ(f.right, c.right) << at;
        EXPECT_EQ(f.hAlign, CellFormat::HAlign::Center) << at;
        EXPECT_EQ(f.vAlign, CellFormat::VAlign::Center) << at;
    }
}
