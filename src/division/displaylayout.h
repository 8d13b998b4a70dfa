#pragma once

#include "platform/result.h"

#include <QPair>
#include <QString>
#include <QVector>
#include <optional>

// The arithmetic behind the division grid's display commands (widths, hidden columns, moves of
// the separator lines, the fitted height). The window owns the display state; these only compute.
namespace DisplayLayout {

constexpr int WidthStep = 50;   // " 增列宽" / " 减列宽"

// Every width changed by delta; a width never goes below 0 (0 = hidden).
QVector<int> changedWidths(QVector<int> widths, int delta);
// "取消列隐藏": each hidden column from 1 on takes column 1's current width; column 0 is left.
QVector<int> restoredWidths(QVector<int> widths);
// "列隐藏": the first and last column to hide for the typed answer (nullopt = cancelled), or
// "输入不合法！". Key, 年级, 班别 and the last column can never be hidden.
Result<QPair<int, int>> hiddenRange(const std::optional<QString>& answer, int fieldCount);
// "上移" / "下移" of a separator line: the distance for the typed number of rows; nullopt (no
// move) unless that number is above 0.
std::optional<int> lineShift(const std::optional<QString>& answer, int rowHeight);

// "高度调试": the top of the toolbox row and the grid's height, never below 0.
struct HeightFit {
    int toolTop = 0;
    int gridHeight = 0;
};
HeightFit fitHeight(int windowHeight, int boxHeight, int gridTop);

} // namespace DisplayLayout
