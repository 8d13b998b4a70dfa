#include "printing/ui/printselection.h"

#include "core/sharedstate.h"

#include <QListWidget>

QStringList selectedTexts(const QListWidget& list)
{
    QStringList out;
    for (int i = 0; i < list.count(); ++i)
        if (list.item(i)->isSelected())
            out << list.item(i)->text();
    return out;
}

Week weekOf(const SharedState& state)
{
    return Week{state.DaysPerWeek, state.PeriodsPerDay, state.MorningPeriods};
}
