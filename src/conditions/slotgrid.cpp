/*
 * Turns clicks on the slot editor's grid into cell captions, reduces a caption to the number a
 * save stores, lists the cells a header click reaches and captions the day headers.
 */
#include "conditions/slotgrid.h"
#include "timetable/lessontext.h"

#include "core/helpers.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace SlotGrid {

std::optional<QString> clickCaption(const QString& caption, Button button, bool modifierHeld)
{
    if (modifierHeld) {
        // A modifier wins over the button: caption "3" becomes "4" whichever button was pressed.
        const double next = Helpers::leadingNumber(caption) + 1;
        return Helpers::valueText(QVariant(next));
    }
    if (button == Button::Left)
        return u"-1"_s;
    if (button == Button::Right)
        return u"0"_s;
    return std::nullopt;
}

QString storedCaption(const QString& caption)
{
    return Helpers::valueText(QVariant(Helpers::leadingNumber(caption)));
}

QVector<int> periodCells(const ConditionWeek& week, int period)
{
    QVector<int> out;
    for (int d = 1; d <= week.days; ++d)
        out << week.cellNumber(d, period);
    return out;
}

QVector<int> dayCells(const ConditionWeek& week, int day)
{
    QVector<int> out;
    for (int p = 1; p <= week.periods; ++p)
        out << week.cellNumber(day, p);
    return out;
}

QString dayCaption(int day)
{
    // A grid wider than a week (up to 12 days) names its days again from 一.
    return u"周  "_s + (day >= 1 && day <= 12 ? LessonText::dayName((day - 1) % 7 + 1) : QString());
}

} // namespace SlotGrid
