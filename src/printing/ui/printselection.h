#pragma once

#include "timetable/week.h"

#include <QString>
#include <QStringList>

class QListWidget;
struct SharedState;

// The texts of the selected items, in list order (the current item counts only when selected).
QStringList selectedTexts(const QListWidget& list);
// Puts `names` in the list; the names selected before that are still there stay selected.
void refillList(QListWidget& list, const QStringList& names);
// The school's week as the shared state holds it now.
Week weekOf(const SharedState& state);
// Makes the first item holding the typed text current and selected, keeping the other selections.
void findInList(QListWidget& list, const QString& typed);
// Asked before a timetable print whose first period row may be the early-reading row.
QString earlyReadingQuestion();
