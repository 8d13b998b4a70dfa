#include "conditions/timetableplan.h"

#include "core/helpers.h"
#include "platform/database.h"

using namespace Qt::StringLiterals;

namespace {

const QStringList kDayFields{u"周一"_s, u"周二"_s, u"周三"_s, u"周四"_s, u"周五"_s, u"周六"_s, u"周日"_s};

void addRow(QHash<QString, TimetablePlan::OwnerRows>& table, const QString& owner, int period,
            const std::array<QString, 7>& days)
{
    TimetablePlan::PeriodRows& rows = table[owner][period];
    if (rows.count++ == 0)
        rows.days = days;
}

// Reads one timetable table; a 节序 that is not a whole number places the row in no period.
Status readTable(const QSqlDatabase& db, const QString& table, const QString& ownerField,
                 QHash<QString, TimetablePlan::OwnerRows>& into)
{
    const QString sql = u"SELECT "_s + ownerField + u", 节序, "_s + kDayFields.join(u", "_s) + u" FROM "_s + table
                        + u" ORDER BY rowid"_s;
    const Result<RowSet> rows = selectRows(db, sql);
    if (!rows)
        return Status::failure(rows.error());
    for (const QVariantList& row : rows->rows) {
        if (row[0].isNull())
            continue;
        bool ok = false;
        const int period = Helpers::valueText(row[1]).toInt(&ok);
        if (!ok)
            continue;
        std::array<QString, 7> days;
        for (int d = 0; d < 7; ++d)
            days[d] = Helpers::valueText(row[2 + d]);
        addRow(into, row[0].toString(), period, days);
    }
    return {};
}

} // namespace

void TimetablePlan::addClassRow(const QString& className, int period, const std::array<QString, 7>& courses)
{
    addRow(classes, className, period, courses);
}

void TimetablePlan::addTeacherRow(const QString& teacher, int period, const std::array<QString, 7>& lessons)
{
    addRow(teachers, teacher, period, lessons);
}

Result<TimetablePlan> TimetablePlan::load(const QSqlDatabase& db)
{
    TimetablePlan plan;
    if (Status s = readTable(db, u"班级课表"_s, u"班级"_s, plan.classes); !s)
        return Result<TimetablePlan>::failure(s.error());
    if (Status s = readTable(db, u"教师课表"_s, u"教师"_s, plan.teachers); !s)
        return Result<TimetablePlan>::failure(s.error());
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
        if (rows == owner->constEnd() || rows->count != 1)
            return nullptr;
        return &rows->days[day - 1];
    });
}
