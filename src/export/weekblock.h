#pragma once

#include "export/sheetgrid.h"

#include <functional>

struct ExportSchool;

// One week timetable as the class and teacher workbooks draw it, at a row offset: a heading
// row (a corner cell, "时  间" and the day names) over one row per period (its number, its bell
// time and a cell per day), a thin grid and medium rules around the block, right of the bell
// times, under the heading, after the morning periods and under the last period. Days are
// columns 3 to D + 2; period p is row offset + 1 + p.
struct WeekBlockStyle {
    QString corner;            // the text of the heading row's first cell, which gets no grid of its own
    double rowFactor = 1;      // the block's rows, of the standard height
    double cornerFont = 0;     // font sizes, 0 for the sheet's default
    double timeFont = 0;       // "时  间"
    double numberFont = 0;
    double bellFont = 0;
    double dayFont = 0;
};

// A workbook of weeks: the summary sheet "汇总" with every entry's block one below the other,
// P + 5 rows apart, each followed by the entry's name in column B, then one sheet per entry.
struct StackedWeeks {
    int count = 0;
    int nameRow = 0;   // the name's row after the block's first row
    std::function<void(SheetGrid&)> setUp;
    std::function<void(SheetGrid&, int offset, int entry)> draw;
    std::function<QString(int entry)> summaryName;
    std::function<QString(int entry)> sheetName;
};

namespace WeekBlock {

// Rows the block takes: the heading and one per period.
int height(const ExportSchool& school);
int width(const ExportSchool& school);
void draw(SheetGrid& sheet, int offset, const ExportSchool& school, const WeekBlockStyle& style);
// The summary first, then the entries' sheets in entry order.
QVector<SheetGrid> summaryAndSheets(const ExportSchool& school, const StackedWeeks& weeks);

} // namespace WeekBlock
