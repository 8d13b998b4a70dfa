#pragma once

#include "scheduling/availability.h"
#include "scheduling/classboard.h"

// The right-click rule of a week cell: place one lesson of the selected label in an empty free
// cell, or take a lesson of that course out of a cell painted as holding it. Pure; the caller
// saves and repaints after a change.
enum class PlacementChange { None, Placed, Removed };

namespace Placement {

// labelSelected: the label is the one the availability was painted for.
PlacementChange toggle(ClassTimetable& week, CourseLabel& label, const ClassAvailability& painted, int slot,
                       bool labelSelected);

} // namespace Placement
