#pragma once

#include "platform/database.h"
#include "selection/adjustmentsources.h"

#include <QSet>
#include <QString>
#include <functional>

// The rows an operation of the choice-adjustment window looked up, for its working grid: the
// clerk sees what a check or a table was built from (the students' replies, the units of the
// plan, the timetables just written) beside the student timetables.
namespace AdjustmentLookup {

// The reply rows of the given names (each as NameRules::taken folds it), in stored order: every
// namesake is shown, for the clerk to see which 学号 a row of table one should hold.
RowSet replies(const QVector<ReplyRecord>& replies, const QSet<QString>& names);
// The units of the plan that pass the test (given each unit's place in the plan), in plan order.
RowSet units(const QVector<PlanUnit>& plan, const std::function<bool(int, const PlanUnit&)>& wanted);
// The rows of the given 学号 (trimmed) out of a whole 学生课表, in stored order.
RowSet timetables(const RowSet& all, const QSet<QString>& numbers);

} // namespace AdjustmentLookup
