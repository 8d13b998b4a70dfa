#pragma once

#include "platform/database.h"
#include "platform/result.h"
#include "scheduling/schoolplan.h"

// Reads the plan's tables into a SchoolPlan and writes back what one operation changed.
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

// Writes the class's week from the plan into 班级课表 (one row per period) and brings every
// teacher's rows of 教师课表 in line: the teachers of the class's courses and lessons get rows
// for every period holding exactly this class's lessons; entries of this class left anywhere
// else are emptied. Entries of other classes are never touched.
Status saveClass(const Database& db, SchoolPlan& plan, const QString& className);

// Removes the class's rows of 班级课表 and empties its entries in every teacher's row.
Status clearClass(const Database& db, SchoolPlan& plan, const QString& className);

// Every row of 班级课表 in stored order, for the timetable table.
Result<RowSet> classTimetableRows(const Database& db);

} // namespace PlanStorage
