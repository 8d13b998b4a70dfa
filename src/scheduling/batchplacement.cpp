/*
 * Places or takes out one course of a class across the week by replaying right clicks on the
 * placement session. scanDays reads the latest painting into per-day free cells and course counts,
 * sortDaysDescending orders the days by free cells, and placementSlots turns both into a click
 * list that place feeds to the session one slot at a time. withdraw clicks each cell holding the
 * course instead. Day-indexed vectors run from 1 to days, with index 0 unused.
 */
#include "scheduling/batchplacement.h"

#include "core/helpers.h"
#include "timetable/teacherbookings.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace BatchPlacement {

DayScan scanDays(const Week& week, const ClassTimetable& cells, const ClassAvailability& painted)
{
    DayScan scan{QVector<int>(week.days + 1, 0), QVector<int>(week.days + 1, 0),
                 QVector<QVector<int>>(week.days + 1)};
    // Stops at the shorter of the week and the painting, so a painting shorter than the week is
    // never read past its end.
    for (int i = 0; i < week.slotCount() && i < painted.perSlot.size(); ++i) {
        const int d = week.dayOf(i);
        if (painted.perSlot[i].state == SlotState::Free && !TeacherBookings::classFilled(cells.cells[i])) {
            ++scan.freeCount[d];
            scan.freeSlots[d] << i;
        }
        if (painted.perSlot[i].state == SlotState::Related)
            ++scan.courseCount[d];
    }
    return scan;
}

QVector<int> sortDaysDescending(QVector<int> freeCount)
{
    const int days = static_cast<int>(freeCount.size()) - 1;
    QVector<int> order(days + 1, 0);
    for (int d = 1; d <= days; ++d)
        order[d] = d;
    // Example: counts 2, 3, 3 for days 1 to 3 end as order 2, 3, 1, because only a strictly larger
    // count moves a day forward.
    for (int i = 1; i < days; ++i)
        for (int j = i + 1; j <= days; ++j)
            if (freeCount[j] > freeCount[i]) {
                std::swap(freeCount[i], freeCount[j]);
                std::swap(order[i], order[j]);
            }
    return order;
}

QVector<int> placementSlots(const Week& week, const DayScan& scan, const QString& course, int remaining, int set,
                            RandomSource& random)
{
    QVector<int> clicks;
    const QVector<int> order = sortDaysDescending(scan.freeCount);
    const bool pe = course == u"体育"_s;
    const bool early = course == u"语文"_s || course == u"数学"_s || course == u"英语"_s;
    int left = remaining;
    int extra = 0;
    for (int k = 1; k <= week.days && left > 0; ++k) {
        const int d = order[k];
        // A day that already holds the course is skipped without using up a lesson. Every other
        // day visited uses one, even when it yields no click.
        if (scan.courseCount[d] != 0)
            continue;
        const QVector<int>& cells = scan.freeSlots[d];
        const int n = static_cast<int>(cells.size());
        --left;
        if (pe) {
            if (n > 0)
                clicks << cells.last();
            continue;
        }
        int r = static_cast<int>(std::floor(random.next() * (n + 1)));
        if (early)
            r -= 2;
        // Draws 0 and 1 both become 1, so the first free cell is favoured. For Chinese, maths and
        // English the shift by 2 folds draws 0 to 3 onto it, so with 5 free cells these courses
        // reach at most the third.
        r = qMax(r, 1);
        if (r <= n)
            clicks << cells[r - 1];
        // A course with more weekly periods than days gets doubles. With 5 days and set 7, the
        // first two days visited add the next cell, or the previous one when the first was the
        // day's last. The extra is counted even when no second cell exists.
        if (set >= week.days && extra < set - week.days) {
            const int second = r == n ? r - 1 : r + 1;
            if (n > 0 && second >= 1 && second <= n)
                clicks << cells[second - 1];
            ++extra;
        }
    }
    return clicks;
}

Status place(PlacementSession& session, int popupLabel, RandomSource& random)
{
    if (popupLabel < 1 || popupLabel > session.labels().size())
        return {};
    const CourseLabel label = session.labels()[popupLabel - 1];
    const int remaining = static_cast<int>(std::floor(label.remaining));
    if (remaining <= 0)
        return {};
    const int set = static_cast<int>(std::floor(Helpers::leadingNumber(label.setText)));
    const DayScan scan = scanDays(session.weekShape(), session.week(), session.painting());
    // The scan is taken once, before any click. The first failed click ends the run, and lessons
    // already placed stay.
    for (int slot : placementSlots(session.weekShape(), scan, label.course, remaining, set, random))
        if (Result<PlacementChange> done = session.rightClick(slot); !done)
            return Status::failure(done.error());
    return {};
}

Status withdraw(PlacementSession& session, int popupLabel)
{
    if (popupLabel < 1 || popupLabel > session.labels().size())
        return {};
    const QString course = session.labels()[popupLabel - 1].course;
    // Without this check an empty course name would match every free cell.
    if (course.isEmpty())
        return {};
    const ClassTimetable cells = session.week();
    for (int i = 0; i < cells.cells.size(); ++i)
        if (session.week().cells[i].course == course)
            if (Result<PlacementChange> done = session.rightClick(i); !done)
                return Status::failure(done.error());
    return {};
}

} // namespace BatchPlacement
