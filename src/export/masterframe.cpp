/*
 * Lays out and fills the master timetable sheets. horizontal and vertical build an empty SheetGrid
 * with headings, sizes and rules for a given class count. fillHorizontal or fillVertical then
 * write class names and slot texts into it through fillClass, which maps each day and period to a
 * cell. The slot position functions serve both layout and filling, so they agree on where each
 * lesson goes.
 */
#include "export/masterframe.h"
#include "timetable/lessontext.h"

#include "export/exportschool.h"
#include "export/storedtimetables.h"

using namespace Qt::StringLiterals;

namespace MasterFrame {

using Edge = SheetGrid::Edge;
constexpr auto Thin = SheetGrid::Line::Thin;
constexpr auto Medium = SheetGrid::Line::Medium;

int slotColumn(const Week& week, int day, int period)
{
    // Column 1 holds the class names; e.g. with 8 periods, day 2 period 3 lands in column 1 + 8 +
    // 3 = 12.
    return 1 + (day - 1) * week.periods + period;
}

int slotRow(const Week& week, int day, int period)
{
    // Same formula as the column, row 1 being the heading row.
    return 1 + (day - 1) * week.periods + period;
}

SheetGrid horizontal(const QString& name, const Week& week, int classes, double columnFactor, double classRowFactor)
{
    const int days = week.days;
    const int periods = week.periods;
    // Two heading rows, then one row per class.
    const int lastRow = classes + 2;
    const int lastCol = days * periods + 1;
    SheetGrid sheet(name, lastRow, lastCol);
    sheet.setCentred(true);
    for (int c = 2; c <= lastCol; ++c)
        sheet.setColumnFactor(c, columnFactor);
    for (int r = 3; r <= lastRow; ++r)
        sheet.setRowFactor(r, classRowFactor);
    for (int r = 1; r <= lastRow; ++r)
        for (int c = 1; c <= lastCol; ++c)
            sheet.box(r, c, Thin);
    for (int d = 1; d <= days; ++d) {
        // Day d's first slot column; its day name is merged across its periods in row 1.
        const int first = 2 + (d - 1) * periods;
        sheet.merge(1, first, 1, first + periods - 1);
        sheet.setText(1, first, LessonText::weekdayName(d));
        // Starting at first - 1 takes in column 1 for day 1, so the heading rules also run under
        // 时间 and 班级.
        for (int c = first - 1; c < first + periods; ++c) {
            sheet.rule(1, c, Edge::Top, Medium);
            sheet.rule(2, c, Edge::Top, Medium);
            sheet.rule(2, c, Edge::Bottom, Medium);
            sheet.rule(lastRow, c, Edge::Bottom, Medium);
        }
        for (int r = 1; r <= lastRow; ++r)
            sheet.rule(r, first, Edge::Left, Medium);
        for (int r = 2; r <= lastRow; ++r)
            sheet.rule(r, first - 1 + week.morning, Edge::Right, Medium);
    }
    for (int r = 1; r <= lastRow; ++r) {
        sheet.rule(r, 1, Edge::Left, Medium);
        sheet.rule(r, lastCol, Edge::Right, Medium);
    }
    for (int d = 1; d <= days; ++d)
        for (int p = 1; p <= periods; ++p)
            sheet.setNumber(2, slotColumn(week, d, p), p);
    sheet.setText(1, 1, u"时间"_s);
    sheet.setText(2, 1, u"班级"_s);
    return sheet;
}

SheetGrid vertical(const QString& name, const Week& week, int classes, double classColumnFactor, double slotRowFactor)
{
    const int days = week.days;
    const int periods = week.periods;
    // One heading row, then one row per slot.
    const int lastRow = days * periods + 1;
    const int lastCol = classes + 2;
    SheetGrid sheet(name, lastRow, lastCol);
    sheet.setCentred(true);
    for (int c = 3; c <= lastCol; ++c)
        sheet.setColumnFactor(c, classColumnFactor);
    sheet.setColumnFactor(1, 0.5);
    sheet.setColumnFactor(2, 0.5);
    sheet.setRowFactor(1, 1.5);
    for (int r = 2; r <= lastRow; ++r)
        sheet.setRowFactor(r, slotRowFactor);
    for (int r = 1; r <= lastRow; ++r)
        for (int c = 1; c <= lastCol; ++c)
            sheet.box(r, c, Thin);
    sheet.setText(1, 1, u"星期"_s);
    sheet.setText(1, 2, u"节次"_s);
    for (int d = 1; d <= days; ++d) {
        const int first = 2 + (d - 1) * periods;
        sheet.setText(first, 1, LessonText::dayName(d));
        sheet.merge(first, 1, first + periods - 1, 1);
    }
    for (int d = 1; d <= days; ++d)
        for (int p = 1; p <= periods; ++p)
            sheet.setNumber(slotRow(week, d, p), 2, p);
    for (int c = 1; c <= lastCol; ++c) {
        sheet.rule(1, c, Edge::Top, Medium);
        sheet.rule(1, c, Edge::Bottom, Medium);
        for (int d = 1; d <= days; ++d)
            sheet.rule(1 + d * periods, c, Edge::Bottom, Medium);
    }
    for (int c = 2; c <= lastCol; ++c)
        for (int d = 1; d <= days; ++d)
            sheet.rule(1 + (d - 1) * periods + week.morning, c, Edge::Bottom, Medium);
    for (int r = 1; r <= lastRow; ++r) {
        sheet.rule(r, 1, Edge::Left, Medium);
        sheet.rule(r, 2, Edge::Left, Medium);
        sheet.rule(r, 2, Edge::Right, Medium);
        sheet.rule(r, lastCol, Edge::Right, Medium);
    }
    return sheet;
}

namespace {

// Writes the slot texts of one class; `cellOf` places day d, period p on the sheet.
void fillClass(SheetGrid& sheet, const Week& week, const QString& name, const StoredClassTimetables& stored,
               const SlotText& text, bool wrap, const std::function<std::pair<int, int>(int, int)>& cellOf)
{
    for (int p = 1; p <= week.periods; ++p) {
        const QVariantList* row = stored.row(name, p);
        // A period with no stored row for this class leaves its slots empty.
        if (!row)
            continue;
        for (int d = 1; d <= week.days; ++d) {
            const std::optional<QString> t = text(*row, d);
            // nullopt from the SlotText leaves whatever is already in the cell.
            if (!t)
                continue;
            const auto [r, c] = cellOf(d, p);
            sheet.setText(r, c, *t);
            if (wrap)
                sheet.setWrap(r, c);
        }
    }
}

} // namespace

void fillHorizontal(SheetGrid& sheet, const Week& week, const QStringList& classes,
                    const StoredClassTimetables& stored, const SlotText& text, bool wrap)
{
    for (int i = 1; i <= classes.size(); ++i) {
        // Class i goes in row i + 2, below the two heading rows.
        sheet.setText(i + 2, 1, classes[i - 1]);
        fillClass(sheet, week, classes[i - 1], stored, text, wrap,
                  [&](int d, int p) { return std::pair{i + 2, slotColumn(week, d, p)}; });
    }
}

void fillVertical(SheetGrid& sheet, const Week& week, const QStringList& classes,
                  const StoredClassTimetables& stored, const SlotText& text, bool wrap, bool trimNames)
{
    for (int i = 1; i <= classes.size(); ++i) {
        // The trimmed name is used both as heading and as the lookup key into the stored
        // timetables.
        const QString name = trimNames ? classes[i - 1].trimmed() : classes[i - 1];
        sheet.setText(1, i + 2, name);
        fillClass(sheet, week, name, stored, text, wrap,
                  [&](int d, int p) { return std::pair{slotRow(week, d, p), i + 2}; });
    }
}

std::optional<QString> courseText(const QVariantList& row, int day)
{
    return StoredClassTimetables::course(row, day);
}

std::optional<QString> courseAndTeacherText(const QVariantList& row, int day)
{
    return StoredClassTimetables::course(row, day) + u"  "_s + StoredClassTimetables::teacher(row, day);
}

} // namespace MasterFrame
