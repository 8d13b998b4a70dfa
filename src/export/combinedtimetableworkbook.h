#pragma once

#include "core/sharedstate.h"
#include "export/combinerules.h"
#include "export/sheetgrid.h"
#include "platform/result.h"
#include "timetable/week.h"

#include <QStringList>
#include <QVector>

// The workbook of the combined timetables of one kind: a sheet per timetable named after it
// (the writer makes each name valid and distinct) with the name under the grid, and the summary
// "汇总" holding every timetable one block below the other. The summary comes first and in front,
// then timetable n down to 1. On a custom timetable's own sheet a lesson loses its line breaks;
// the summary keeps them.
class CombinedTimetableWorkbook {
public:
    // bellTimes: "08:00-08:45" for period p at p - 1; a missing part reads "00".
    CombinedTimetableWorkbook(const Week& week, QStringList bellTimes, CombinedKind kind,
                              QVector<TimetableRecord> timetables);

    // The bell time of each period from the shared state, "00" for a part it lacks.
    static QStringList bellTimesOf(const SharedState& state);

    QVector<SheetGrid> sheets() const;
    Status write(const QString& path) const;

private:
    // Rows 1 to P + 2 of one timetable from `top` (0 for its own sheet).
    void writeBlock(SheetGrid& sheet, int top, const TimetableRecord& record, bool ownSheet) const;
    SheetGrid timetableSheet(const TimetableRecord& record) const;
    SheetGrid summarySheet() const;
    void setColumns(SheetGrid& sheet) const;

    Week m_week;
    QStringList m_bellTimes;
    CombinedKind m_kind;
    QVector<TimetableRecord> m_timetables;
};
