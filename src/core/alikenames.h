#pragma once

#include <QString>
#include <QStringList>

struct SharedState;

// The names a plan already holds that are drawn alike. The doors fold compatibility forms to
// their ordinary characters and refuse mixed scripts (NameRules), but a plan written before they
// did may hold 李明 twice, once with a compatibility ideograph: two teachers the clerk cannot
// tell apart. The plan still opens, and these are named so the clerk can rename one of each.
namespace AlikeNames {

// The groups among `names` (empty ones skipped) whose ordinary forms are one, each as
// "“李明”与“李明”", every written form once, with what sets each unusual form apart.
QStringList groups(const QStringList& names);
// The names that mix Latin with Cyrillic or Greek letters or hold another script's digits.
QStringList suspicious(const QStringList& names);
// The notice for the plan's grades, classes, teachers and courses, or an empty text when none
// is drawn like another.
QString notice(const SharedState& state);

} // namespace AlikeNames
