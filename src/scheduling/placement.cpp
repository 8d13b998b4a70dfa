/*
 * Decides what one right click does to a class's week cell, changing the cell and the label's
 * remaining count in place. An empty cell painted Free takes the label's course and trimmed
 * teacher, and remaining drops by one. A filled cell of the same course painted Related is
 * emptied, and remaining rises by one.
 */
#include "scheduling/placement.h"

#include "core/helpers.h"
#include "timetable/teacherbookings.h"

namespace Placement {

PlacementChange toggle(ClassTimetable& week, CourseLabel& label, const ClassAvailability& painted, int slot,
                       bool labelSelected)
{
    if (slot < 0 || slot >= week.cells.size() || slot >= painted.perSlot.size())
        return PlacementChange::None;
    Lesson& cell = week.cells[slot];
    const SlotState state = painted.perSlot[slot].state;
    if (!TeacherBookings::classFilled(cell)) {
        if (state != SlotState::Free || !labelSelected || label.remaining <= 0)
            return PlacementChange::None;
        cell = Lesson{label.course, label.teacher.trimmed()};
        label.remaining -= 1;
        return PlacementChange::Placed;
    }
    // When leadingNumber(setText) is 4 and remaining is 4, nothing is taken out, so remaining
    // never rises past that number.
    if (cell.course != label.course || state != SlotState::Related
        || Helpers::leadingNumber(label.setText) <= label.remaining)
        return PlacementChange::None;
    cell = Lesson{};
    label.remaining += 1;
    return PlacementChange::Removed;
}

} // namespace Placement
