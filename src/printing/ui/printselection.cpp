/*
 * Helpers shared by the print windows. They read the selected texts of a list, refill a list while
 * keeping its selection, build a Week from the shared state, move to a typed student in a list,
 * and supply the early-reading question.
 */
#include "printing/ui/printselection.h"

#include "core/sharedstate.h"
#include "printing/studenttimetableprint.h"

#include <QListWidget>

QStringList selectedTexts(const QListWidget& list)
{
    QStringList out;
    for (int i = 0; i < list.count(); ++i)
        if (list.item(i)->isSelected())
            out << list.item(i)->text();
    return out;
}

void refillList(QListWidget& list, const QStringList& names)
{
    const QStringList selected = selectedTexts(list);
    list.clear();
    list.addItems(names);
    for (int i = 0; i < list.count(); ++i)
        list.item(i)->setSelected(selected.contains(list.item(i)->text()));
}

Week weekOf(const SharedState& state)
{
    // The Week takes the days per week, the periods per day and the morning periods, in that
    // order.
    return Week{state.DaysPerWeek, state.PeriodsPerDay, state.MorningPeriods};
}

void findInList(QListWidget& list, const QString& typed)
{
    QStringList items;
    for (int i = 0; i < list.count(); ++i)
        items << list.item(i)->text();
    const int found = StudentList::find(items, typed);
    if (found < 0)
        return;
    // A negative result from find means no match and leaves the list untouched. Select adds the
    // found row to the current selection instead of replacing it.
    list.setCurrentRow(found, QItemSelectionModel::Select);
    list.scrollToItem(list.item(found));
}

QString earlyReadingQuestion()
{
    return QStringLiteral("第1节之前的节序号为空，做为早读课打印吗（序号1对应早读后的1节）？（若回答否 则无论是否早读都从1开始依序编排节序号）");
}
