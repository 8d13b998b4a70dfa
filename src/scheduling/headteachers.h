#pragma once

#include "platform/result.h"

#include <QStringList>

// The board's head-teacher list: one row "class:head teacher" per class, an entered name going
// to the class of the selected row, and the slash list built when the list closes.
namespace HeadTeachers {

// Rows for classes 1 to classCount, as far as heads reaches, in counting order (ClassOrder).
// classNames and heads keep entry 0 unused.
QStringList rows(const QStringList& classNames, int classCount, const QStringList& heads);
// The class of the selected row of those rows (from 0; -1 for none), or why a name cannot be
// entered.
Result<QString> classOfRow(const QStringList& classNames, int classCount, const QStringList& heads, int row);

} // namespace HeadTeachers
