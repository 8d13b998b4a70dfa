#pragma once

#include "export/sheetgrid.h"
#include "timetable/week.h"

#include <QStringList>
#include <functional>
#include <optional>

class StoredClassTimetables;

// The two layouts of the whole school's timetable that the master and single-subject
// workbooks share. Horizontal: day names merged over each day's periods in row 1, period
// numbers in row 2, class i in row i + 2, day d and period p in column 1 + (d - 1) * P + p.
// Vertical: the same transposed, the days merged down column 1, the periods in column 2,
// class i in column i + 2. Both a thin grid with medium rules around the table, under the
// headings, between days and after each day's morning periods.
namespace MasterFrame {

int slotColumn(const Week& week, int day, int period);
int slotRow(const Week& week, int day, int period);

// Slot columns at `columnFactor` of the standard width, class rows at `classRowFactor` of the
// standard height.
SheetGrid horizontal(const QString& name, const Week& week, int classes, double columnFactor,
                     double classRowFactor);
// Class columns at `classColumnFactor`, slot rows at `slotRowFactor`.
SheetGrid vertical(const QString& name, const Week& week, int classes, double classColumnFactor,
                   double slotRowFactor);

// What a slot cell shows for a stored row and a day; nullopt leaves the cell untouched.
using SlotText = std::function<std::optional<QString>(const QVariantList& row, int day)>;

// Writes each class's name and, for every period the class has a stored row of, the slot
// texts; a written slot wraps when `wrap` is set. The vertical form heads and finds each
// class by its name without blanks at the ends when `trimNames` is set.
void fillHorizontal(SheetGrid& sheet, const Week& week, const QStringList& classes,
                    const StoredClassTimetables& stored, const SlotText& text, bool wrap);
void fillVertical(SheetGrid& sheet, const Week& week, const QStringList& classes,
                  const StoredClassTimetables& stored, const SlotText& text, bool wrap, bool trimNames);

// The lesson texts of the master sheets: the course alone, or the course, two blanks and the
// teacher.
std::optional<QString> courseText(const QVariantList& row, int day);
std::optional<QString> courseAndTeacherText(const QVariantList& row, int day);

} // namespace MasterFrame
