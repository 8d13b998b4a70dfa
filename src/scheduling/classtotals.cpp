/*
 * Builds the class-totals list and the second-layer captions of the week grid. rows pairs each
 * counted class with its weekly periods and sorts them by ClassOrder. classOfRow reads the class
 * back out of one of those rows. layer turns the class's saved timetable rows into captions keyed
 * by slot.
 */
#include "scheduling/classtotals.h"

#include "core/classorder.h"
#include "core/helpers.h"
#include "core/periodnumber.h"
#include "core/sharedstate.h"
#include "platform/schema.h"
#include "timetable/timetablestorage.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ClassTotals {

QStringList rows(const SharedState& state)
{
    QStringList out;
    // ClassWeeklyPeriods keeps entry 0 unused, so with 3 classes it must hold 4 entries; any other
    // size means the totals belong to another class count and an empty list is returned.
    if (state.ClassCount != state.ClassWeeklyPeriods.size() - 1)
        return out;
    QVector<int> classes;
    for (int i = 1; i <= state.ClassCount && i < state.ClassNames.size(); ++i)
        classes << i;
    // A stable sort keeps counting order among names that ClassOrder ranks equal.
    std::stable_sort(classes.begin(), classes.end(),
                     [&state](int a, int b) { return ClassOrder::less(state.ClassNames[a], state.ClassNames[b]); });
    for (const int i : classes)
        out << state.ClassNames[i] + u':' + QString::number(state.ClassWeeklyPeriods[i]);
    return out;
}

std::optional<QString> classOfRow(const QString& row)
{
    // The split is at the first colon, so "七1:30" gives "七1".
    const qsizetype k = row.indexOf(u':');
    if (k < 0)
        return std::nullopt;
    return row.left(k);
}

Result<QHash<int, QString>> layer(const Database& db, const Week& week, const QString& className)
{
    const Result<RowSet> set = TimetableStorage(db).classRows(className);
    if (!set)
        return Result<QHash<int, QString>>::failure(set.error());
    const QStringList& dayFields = Schema::dayColumns();
    QHash<int, QString> out;
    const int fPeriod = set->fieldIndex(u"节序"_s);
    for (const QVariantList& row : set->rows) {
        const int p = PeriodNumber::periodOf(row[fPeriod]);
        if (p < 1 || p > week.periods)
            continue;   // addresses no label of the board
        // Days beyond seven are never read. A day column missing from the rows gives an empty
        // caption. A later row with the same period overwrites the slots of an earlier one.
        for (int d = 1; d <= week.days && d <= 7; ++d) {
            const int f = set->fieldIndex(dayFields[d - 1]);
            out.insert(week.index(d, p), f < 0 ? QString() : Helpers::valueText(row[f]));
        }
    }
    return out;
}

} // namespace ClassTotals
