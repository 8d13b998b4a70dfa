#pragma once

#include "timetable/week.h"

#include <QStringList>

class QListWidget;
struct SharedState;

// The texts of the selected items, in list order (the current item counts only when selected).
QStringList selectedTexts(const QListWidget& list);
// The school's week as the shared state holds it now.
Week weekOf(const SharedState& state);
