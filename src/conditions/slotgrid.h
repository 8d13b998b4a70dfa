#pragma once

#include "conditions/condition.h"

#include <QString>
#include <QVector>
#include <optional>

// The mouse rules of the slot editor: a plain left click sets "-1", a plain right click "0",
// and any click with Shift, Ctrl or Alt held adds 1 to the caption's leading number.
namespace SlotGrid {

enum class Button { Left, Right, Other };

// The caption after a click, or nullopt when the click changes nothing.
std::optional<QString> clickCaption(const QString& caption, Button button, bool modifierHeld);

// What a cell showing `caption` shows instead: the limit a save stores for it, its leading
// number. An empty cell is stored as 0 (closed), so it reads "0", never blank, which a clerk
// would take for "not limited".
QString storedCaption(const QString& caption);

// The cells a header click reaches: every day of one period, or every period of one day.
QVector<int> periodCells(const ConditionWeek& week, int period);
QVector<int> dayCells(const ConditionWeek& week, int day);

// Day header caption: "周  " and the day's character.
QString dayCaption(int day);

} // namespace SlotGrid
