#pragma once

#include <QString>
#include <QStringList>

struct SharedState;

// The names a plan already holds that are drawn alike. The doors fold compatibility forms to
// their ordinary characters and refuse mixed scripts (NameRules), but a plan written before they
// did may hold 李明 twice, once with a compatibility ideograph: two teachers the clerk cannot
// tell apart, or a name a door now refuses. The plan still opens, and these are named so the
// clerk can rename them.
namespace AlikeNames {

// The groups among `names` (empty ones skipped) whose ordinary forms are one, each as
// "“李明”与“李明”", every written form once, with what sets each unusual form apart.
QStringList groups(const QStringList& names);
// The kinds of name a plan holds; a class is its grade and its label, each held to its rule.
enum class Kind { Grade, Class, Teacher, Course };
// The refusals of the names (each once, empty ones skipped) a door would refuse as `kind` once
// folded: a character its kind does not hold (NameRules::outsideRefusal), Latin mixed with
// Cyrillic or Greek, another script's digits. A plan written before a rule opens; these are named.
QStringList suspicious(Kind kind, const QStringList& names);
// The notice for the plan's grades, classes, teachers and courses, or an empty text when none
// is drawn like another. With `outsideNamed` the names outside their kinds are left out: the
// plan's connection read them, and PlanKinds::notice names them once each.
QString notice(const SharedState& state, bool outsideNamed = false);

} // namespace AlikeNames
