/*
 * Reads the replies, the unit plan and every stored student timetable into memory, and offers the
 * lookups the adjustment steps run on them. timetables groups the rows of 学生课表 by trimmed 学号 into
 * StudentTimetable values, whose methods read the 节序 column (3) and the 备注 column (11). byName and
 * own find which reply row of a name a row of table one means.
 */
#include "selection/adjustmentsources.h"

#include "choicetables/homeclasses.h"
#include "core/helpers.h"
#include "core/namerules.h"
#include "core/periodnumber.h"
#include "timetable/studenttimetablestorage.h"

using namespace Qt::StringLiterals;
using Helpers::valueText;

bool StudentTimetable::complete(int periods) const
{
    if (periods <= 0 || rows.size() != periods)
        return false;
    // Sized periods + 1 so the 1-based period indexes it directly; with periods 8, eight rows
    // where two read as period 3 fail.
    QVector<bool> seen(periods + 1, false);
    for (const QStringList& row : rows) {
        const int p = PeriodNumber::periodOf(row.value(3));
        if (p < 1 || p > periods || seen[p])
            return false;
        seen[p] = true;
    }
    return true;
}

QStringList StudentTimetable::period(int p) const
{
    for (const QStringList& row : rows)
        if (PeriodNumber::periodOf(row.value(3)) == p)
            return row;
    return {};
}

bool StudentTimetable::marked(const QString& prefix) const
{
    for (const QStringList& row : rows)
        if (row.value(11).startsWith(prefix))
            return true;
    return false;
}

namespace AdjustmentSources {

Result<QVector<ReplyRecord>> replies(const Database& db)
{
    return HomeClasses::records(db);
}

Result<QVector<PlanUnit>> plan(const Database& db)
{
    return UnitPlanStorage(db).units();
}

Result<QHash<QString, StudentTimetable>> timetables(const Database& db)
{
    const Result<RowSet> read = StudentTimetableStorage(db).studentTable();
    if (!read)
        return Result<QHash<QString, StudentTimetable>>::failure(read.error());
    QHash<QString, StudentTimetable> out;
    for (const QVariantList& r : read->rows) {
        QStringList texts;
        for (const QVariant& v : r)
            texts << valueText(v);
        // Rows sharing a trimmed 学号 gather in one timetable in read order, and rows with a blank
        // 学号 all gather under the empty key.
        StudentTimetable& t = out[texts.value(0).trimmed()];
        if (t.rows.isEmpty()) {
            t.number = texts.value(0);
            t.name = texts.value(1);
        }
        t.rows << texts;
    }
    return out;
}

QHash<QString, QVector<ReplyRecord>> byName(const QVector<ReplyRecord>& replies)
{
    QHash<QString, QVector<ReplyRecord>> out;
    for (const ReplyRecord& r : replies)
        out[NameRules::taken(r.name)] << r;
    return out;
}

const ReplyRecord* own(const QVector<ReplyRecord>& namesakes, const AdjustmentRow& row)
{
    const auto only = [&](const auto& holds) -> const ReplyRecord* {
        // Returns the single matching record, or null when none, two or more match.
        const ReplyRecord* found = nullptr;
        for (const ReplyRecord& r : namesakes)
            if (holds(r)) {
                if (found)
                    return nullptr;
                found = &r;
            }
        return found;
    };
    const QString number = row.value(AdjustmentRow::Number).trimmed();
    if (!number.isEmpty())
        if (const ReplyRecord* r = only([&](const ReplyRecord& r) { return r.number.trimmed() == number; }))
            return r;
    // Reached when the row gives no 学号 or its 学号 does not single out one record; a lone namesake
    // is then taken whatever its 学号.
    if (namesakes.size() == 1)
        return &namesakes.first();
    // With two or more namesakes, the one whose trimmed 导师班 equals the row's is taken; a blank
    // 导师班, no match or a tie gives null.
    const QString home = row.value(AdjustmentRow::HomeClass).trimmed();
    return home.isEmpty() ? nullptr : only([&](const ReplyRecord& r) { return r.homeClass.trimmed() == home; });
}

QString numbersOf(const QVector<ReplyRecord>& rows)
{
    QStringList numbers;
    for (const ReplyRecord& r : rows)
        numbers << r.number.trimmed();
    return u"（学号 "_s + numbers.join(u"、"_s) + u"）"_s;
}

} // namespace AdjustmentSources
