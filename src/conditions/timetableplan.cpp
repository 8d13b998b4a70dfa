/*
 * Reads the class and teacher timetables once into hashes keyed by owner and period, keeping each
 * slot's row count and first row's day texts, then answers which range members are counted in one
 * day and period. A failed read of either table returns its error and no plan.
 */
#include "conditions/timetableplan.h"

#include "core/helpers.h"
#include "core/periodnumber.h"
#include "platform/database.h"
#include "timetable/timetablestorage.h"

using namespace Qt::StringLiterals;

namespace {

void addRow(QHash<QString, TimetablePlan::OwnerRows>& table, const QString& owner, int period,
            const std::array<QString, 7>& days)
{
    // operator[] creates the owner and period entries on first sight; every row raises the count,
    // but only the first sets the days, so a repeated period keeps the first row's texts.
    TimetablePlan::PeriodRows& rows = table[owner][period];
    if (rows.count++ == 0)
        rows.days = days;
}

// Lays the rows of one timetable (owner, 节序, 周一…周日 first); a 节序 that is not a whole
// number places the row in no period.
void layRows(const RowSet& rows, QHash<QString, TimetablePlan::OwnerRows>& into)
{
    for (const QVariantList& row : rows.rows) {
        if (row[0].isNull())
            continue;
        const int period = PeriodNumber::periodOf(row[1]);
        if (period == 0)
            continue;
        std::array<QString, 7> days;
        for (int d = 0; d < 7; ++d)
            days[d] = Helpers::valueText(row[2 + d]);
        addRow(into, row[0].toString(), period, days);
    }
}

} // namespace

Result<TimetablePlan> TimetablePlan::load(const Database& db)
{
    const TimetableStorage storage(db);
    const Result<RowSet> classRows = storage.classRows();
    if (!classRows)
        return Result<TimetablePlan>::failure(classRows.error());
    const Result<RowSet> teacherRows = storage.teacherRows();
    if (!teacherRows)
        return Result<TimetablePlan>::failure(teacherRows.error());
    TimetablePlan plan;
    layRows(*classRows, plan.classes);
    layRows(*teacherRows, plan.teachers);
    return plan;
}

QStringList membersInSlot(const TimetablePlan& plan, ConditionKind kind, const QString& course,
                          const QStringList& members, int day, int period)
{
    if (day < 1 || day > 7)
        return {};
    const auto& table = kind == ConditionKind::Course ? plan.classes : plan.teachers;
    return countedMembers(kind, course, members, [&](const QString& member) -> const QString* {
        const auto owner = table.constFind(member);
        if (owner == table.constEnd())
            return nullptr;
        const auto rows = owner->constFind(period);
        // An owner with two rows in the period, count 2, gives nullptr, so it is not counted in
        // that slot.
        if (rows == owner->constEnd() || rows->count != 1)
            return nullptr;
        return &rows->days[day - 1];
    });
}
