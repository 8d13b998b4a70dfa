#pragma once

#include "scheduling/availability.h"
#include "scheduling/teacherunits.h"
#include "timetable/timetablestorage.h"

#include <QStringList>

// The teacher-mode board seen through the class-mode rules. The teacher's week on the board is
// projected onto the classes of his units exactly as saving would write it, and a unit's slots
// are judged by the class-mode availability of its class, course and teacher on that projected
// plan, so both boards accept the same lessons. Pure over the in-memory plan.
namespace TeacherBoardRules {

struct Projection {
    SchoolPlan plan;          // the plan once the teacher's week is saved
    QStringList conflicts;    // lessons of the week whose class slot holds another teacher's lesson
};

// For each unit: a slot holding the unit's text gets the unit's lesson; a slot of the class
// holding this teacher's lesson of the unit's course, which his week no longer holds, is
// emptied. A class slot holding anyone else's lesson is never changed.
Projection project(const SchoolPlan& plan, const QString& teacher, const QVector<TeacherUnit>& units,
                   const TeacherTimetable& week);

// The class cells in which the projected plan differs from the plan.
QVector<TimetableStorage::ClassCellWrite> classWrites(const SchoolPlan& plan, const SchoolPlan& projected,
                                                      const QVector<TeacherUnit>& units);

// What each slot of the teacher's week shows for the unit (projected plan): Related where the
// week holds the unit; Blocked where a condition, a joint teacher or an exclusion closes it;
// TimeConflict where the unit's class already has a lesson or the teacher is busy in the other
// plan; Apart where a partner kept apart has its lesson (its note in `apartNotes` when given);
// Free where a lesson of the unit may go (an empty cell only).
QVector<SlotState> unitSlots(const SchoolPlan& projected, const QString& teacher, const TeacherUnit& unit,
                             const TeacherTimetable& week, QStringList* apartNotes = nullptr);

// The lesson of the unit's class that stands in the slot, named for the clerk: empty when the
// class is free there.
QString lessonInTheWay(const SchoolPlan& projected, const TeacherUnit& unit, int slot);

} // namespace TeacherBoardRules
