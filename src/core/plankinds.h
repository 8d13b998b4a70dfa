#pragma once

#include "platform/columnkinds.h"
#include "platform/kindchecks.h"

#include <QString>

#include <string_view>

// The rules of names and texts (NameRules, TextRules) as the plan's connection holds every write
// to them (KindChecks), by the kind of each column (ColumnKinds), and the notice of what a plan
// already holds outside them.
namespace PlanKinds {

// Why `value`, written into a column of `kind` known to the clerk as `field`, cannot be stored:
// a total's word (合计) as a name, or a character the kind does not hold (named with its code
// point); a grade as the doors refuse it (one character, 高1), though one the plan held at opening
// or a restore brought back passes at the connection. Empty when it may be stored, and for an
// empty value.
QString refusal(ValueKind kind, const QString& field, const QString& value);

// Whether `value` (UTF-8) is certainly one refusal() takes, told from its bytes: a 学号 of
// half-width digits and letters, a phone of digits, a student's name of the common CJK ideographs
// (U+4E00 to U+9FFF) that no total's word begins with. False for anything else, which refusal()
// is then asked of: a plan of many students reads its values at opening at the cost of its rows.
bool plain(ValueKind kind, std::string_view value);

// A grid's refusal of a value typed into row `row` (from 1, as the grid numbers it) and column
// `column`, placed there for the clerk, whose selection may have moved on: "第 3 行“班主任”："
// (with `rowName`, the class the row holds, "第 3 行（高一3）“语文”：") and the refusal.
QString atCell(int row, const QString& column, const QString& refusal, const QString& rowName = {});
// A grid's message for a write of that cell that failed: where the plan's connection refused the
// value, placed by atCell(), the refusal alone (the field, the value, the character and its code
// point) without the driver's words; any other failure (a row changed underneath, which names its
// row, a disk that failed) as it was.
QString inCell(int row, const QString& column, const QString& failure, const QString& rowName = {});

// Hands these rules to every plan connection the process opens from now on.
void install();

// What the plan holds outside its kinds and each key it lists twice, named once each with the
// tables that hold it, and each teacher of `unlistedTeachers` (设课表 gives him a class, 教师表
// does not list him); empty when there is nothing. A grade the doors refuse is named once with
// the way to rename it (改 名). The phones of 教师表 are left to their own notice.
QString notice(const KindChecks::Held& held, const QStringList& unlistedTeachers);

// What heads the list of what another tool made in the plan's file (ForeignTables::find) when
// all of it can be changed back with every row kept: what 是 does, and that 否 changes nothing.
QString takeOutQuestion();
// What heads that list when some of it cannot be changed back: why the plan is held, and what to do.
QString unguardedNotice();
// What the clerk is told once it was taken out (`atStart`: by a start that ended before telling
// him): where the copy of the file as it was lies (`folder`), and how to go back to it.
QString takenOutNotice(const QString& folder, const QString& file, bool atStart = false);

} // namespace PlanKinds
