#pragma once

#include "platform/database.h"
#include "scheduling/schoolplan.h"

#include <QHash>
#include <QStringList>

struct SharedState;

// The class-totals list and the rolling second layer of the week grid, which shows the saved
// timetable of the class picked in that list beside the class on the board.
namespace ClassTotals {

// "class:periods" per class, in counting order; empty when the totals were computed for another
// number of classes.
QStringList rows(const SharedState& state);
// The class a totals row names: the text before its first ":"; nullopt without one.
std::optional<QString> classOfRow(const QString& row);
// The captions of the second layer for the class's saved rows: slot → course (empty for null).
// Slots of periods the class has no row for are absent, so they keep what they showed.
Result<QHash<int, QString>> layer(const Database& db, const Week& week, const QString& className);

} // namespace ClassTotals
