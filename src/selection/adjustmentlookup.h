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

// The reply rows of the given names, in stored order.
RowSet replies(const QVector<ReplyRecord>& replies, const QSet<QString>& names);
// The units of the plan that pass the test, in plan order.
RowSet units(const QVector<PlanUnit>& plan, const std::function<bool(const PlanUnit&)>& wanted);
// The rows of the given names out of a whole 学生课表, in stored order.
RowSet timetables(const RowSet& all, const QSet<QString>& names);

} // namespace AdjustmentLookup
