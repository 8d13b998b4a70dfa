#pragma once

#include "platform/result.h"

#include <QStringList>

struct SharedState;

// The board's head-teacher list: one row "class:head teacher" per class, edits going straight
// into the shared HeadTeachers, and the slash list built when the list closes.
namespace HeadTeachers {

// Rows for classes 1 to ClassCount, as far as HeadTeachers reaches, so row k - 1 is class k.
QStringList rows(const SharedState& state);
// Sets the head teacher of the class of the selected row (from 0; -1 for none) to the typed
// name, trimmed; returns the row's new text or the refusal.
Result<QString> enter(SharedState& state, int row, const QString& typed);
// "/" followed by every row, each followed by "/"; stored as HeadTeacherList.
QString closeList(SharedState& state, const QStringList& rows);

} // namespace HeadTeachers
