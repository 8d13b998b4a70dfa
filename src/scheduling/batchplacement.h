#pragma once

#include "scheduling/placementsession.h"
#include "scheduling/randomsource.h"

// "本科目成批排课" and "本科目成批撤消排课": one course of the class placed over the week in one
// run, or taken out of it, each lesson through the board's right click.
namespace BatchPlacement {

// Per day (index 1 to D; 0 unused): the free empty cells in period order and the cells
// already holding the course, as the last painting shows them.
struct DayScan {
    QVector<int> freeCount;
    QVector<int> courseCount;
    QVector<QVector<int>> freeSlots;
};

DayScan scanDays(const Week& week, const ClassTimetable& cells, const ClassAvailability& painted);

// The visiting order: a selection sort by free count that swaps only on strictly greater
// counts, so equal days are not kept in day order once other days were exchanged.
QVector<int> sortDaysDescending(QVector<int> freeCount);

// The slots the batch right-clicks, in order, for a course of `set` weekly periods with
// `remaining` still to place.
QVector<int> placementSlots(const Week& week, const DayScan& scan, const QString& course, int remaining, int set,
                            RandomSource& random);

// Places the remaining lessons of the popup label's course; a refused click is passed over.
Status place(PlacementSession& session, int popupLabel, RandomSource& random);
// Takes every lesson of the popup label's course out, period by period.
Status withdraw(PlacementSession& session, int popupLabel);

} // namespace BatchPlacement
