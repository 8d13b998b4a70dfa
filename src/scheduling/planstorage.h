#pragma once

#include "platform/database.h"
#include "platform/result.h"
#include "scheduling/schoolplan.h"
#include "timetable/timetablestorage.h"

#include <QSet>

// Reads the plan's tables into a SchoolPlan and writes back what one operation changed, the
// timetables through TimetableStorage.
// Every write runs in one transaction and updates the plan only after it committed, so the
// plan and the database never disagree after a failure.
namespace PlanStorage {

// Each reader fills its part of the plan (plan.week must be set); the message names the table.
// raw, when given, receives the rows of 设课表 as read.
Status readDivision(const Database& db, SchoolPlan& plan, RowSet* raw = nullptr);
Status readAssignments(const Database& db, SchoolPlan& plan);
Status readClassTimetables(const Database& db, SchoolPlan& plan);
Status readTeacherTimetables(const Database& db, const Week& week, QHash<QString, TeacherTimetable>& into);
Status readConditions(const Database& db, SchoolPlan& plan);
// 搭班 into pairs and 走班互斥 into exclusions.
Status readPairs(const Database& db, SchoolPlan& plan);
Status readJointTeaching(const Database& db, SchoolPlan& plan);

// Re-reads one class's saved week, so a selection shows what other windows saved.
Status reloadClass(const Database& db, SchoolPlan& plan, const QString& className);
// Re-reads the named teachers' weeks (every teacher's when none is named).
Status reloadTeachers(const Database& db, SchoolPlan& plan, const QSet<QString>& teachers);

// Writes one cell of the class (the placement of one lesson or its removal) and the cells of
// the teachers involved. A lesson of another class in the new teacher's cell refuses it, and so
// does a lesson of a course the division gives periods but no teacher (as saveClass does).
Status saveLesson(const TimetableStorage& storage, SchoolPlan& plan, const QString& className, int cell,
                  const Lesson& after);

// Writes the class's whole week from the plan (one row per period) and brings every teacher's
// rows in line (TimetableStorage::writeClass); joint teachers' copies of its lessons are kept.
Status saveClass(const TimetableStorage& storage, SchoolPlan& plan, const QString& className);

// Removes the class's rows of 班级课表 and empties its entries in every teacher's row.
Status clearClass(const TimetableStorage& storage, SchoolPlan& plan, const QString& className);

// The same on a database whose writes nobody needs to hear of (tools, tests).
inline Status saveClass(const Database& db, SchoolPlan& plan, const QString& className)
{
    return saveClass(TimetableStorage(db), plan, className);
}
inline Status clearClass(const Database& db, SchoolPlan& plan, const QString& className)
{
    return clearClass(TimetableStorage(db), plan, className);
}

// Every row of 班级课表 in stored order, for the timetable table.
Result<RowSet> classTimetableRows(const Database& db);

} // namespace PlanStorage
