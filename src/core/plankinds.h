#pragma once

#include "platform/columnkinds.h"
#include "platform/kindchecks.h"

#include <QString>

// The rules of names and texts (NameRules, TextRules) as the plan's connection holds every write
// to them (KindChecks), by the kind of each column (ColumnKinds), and the notice of what a plan
// already holds outside them.
namespace PlanKinds {

// Why `value`, written into a column of `kind` known to the clerk as `field`, cannot be stored:
// a total's word (合计) as a name, or a character the kind does not hold (named with its code
// point); a grade as the doors refuse it (one character, 高1), though one the plan held at opening
// or a restore brought back passes at the connection. Empty when it may be stored, and for an
// empty value.
QString refusal(ColumnKind kind, const QString& field, const QString& value);

// A grid's message for a write of row `row` (from 1) that failed: where the plan's connection
// refused the value, "第 3 行：" and the refusal (the field, the value, the character and its code
// point) alone; any other failure as it was.
QString inRow(int row, const QString& failure);

// Hands these rules to every plan connection the process opens from now on.
void install();

// What the plan holds outside its kinds and each key it lists twice, named once each with the
// tables that hold it, and each teacher of `unlistedTeachers` (设课表 gives him a class, 教师表
// does not list him); empty when there is nothing. A grade the doors refuse is named once with
// the way to rename it (改 名). The phones of 教师表 are left to their own notice.
QString notice(const KindChecks::Held& held, const QStringList& unlistedTeachers);

// What heads the list of what the plan's file holds that the checks cannot hold to its kinds
// (KindChecks::unguarded): why the plan is held, and the way out of it.
QString unguardedNotice();

} // namespace PlanKinds
