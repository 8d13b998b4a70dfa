#include "selection/adjustmentsources.h"

#include "core/helpers.h"
#include "timetable/studenttimetablestorage.h"

using namespace Qt::StringLiterals;
using Helpers::valueText;

bool PlanUnit::moving() const
{
    return !description.contains(u"无走"_s);
}

QStringList PlanUnit::names() const
{
    QStringList out = list.split(u'/');
    out.removeAll(QString());
    return out;
}

bool PlanUnit::lists(const QString& name) const
{
    return !name.isEmpty() && list.contains(u'/' + name + u'/');
}

bool StudentTimetable::complete(int periods) const
{
    if (periods <= 0 || rows.size() != periods)
        return false;
    QVector<bool> seen(periods + 1, false);
    for (const QStringList& row : rows) {
        bool ok = false;
        const int p = row.value(3).trimmed().toInt(&ok);
        if (!ok || p < 1 || p > periods || seen[p])
            return false;
        seen[p] = true;
    }
    return true;
}

QStringList StudentTimetable::period(int p) const
{
    for (const QStringList& row : rows)
        if (row.value(3).trimmed().toInt() == p)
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
    const Result<RowSet> read =
        selectRows(db.connection(), u"SELECT 学号, 姓名, 导师班, 选课回信, 固二, 走班 FROM 选课回信 ORDER BY rowid"_s);
    if (!read)
        return Result<QVector<ReplyRecord>>::failure(u"读取选课回信失败："_s + read.error());
    QVector<ReplyRecord> out;
    for (const QVariantList& r : read->rows)
        out << ReplyRecord{valueText(r.value(0)), valueText(r.value(1)), valueText(r.value(2)),
                           valueText(r.value(3)), valueText(r.value(4)), valueText(r.value(5))};
    return out;
}

Result<QVector<PlanUnit>> plan(const Database& db)
{
    const Result<RowSet> read = selectRows(
        db.connection(),
        u"SELECT rowid, 年级, 班别, 单元描述, 上课地点, 固二, 学生名单, 学生数 FROM 分层计划 ORDER BY rowid"_s);
    if (!read)
        return Result<QVector<PlanUnit>>::failure(u"读取分层计划失败："_s + read.error());
    QVector<PlanUnit> out;
    for (const QVariantList& r : read->rows) {
        PlanUnit u;
        u.id = r.value(0).toLongLong();
        u.grade = valueText(r.value(1));
        u.section = valueText(r.value(2));
        u.description = valueText(r.value(3));
        u.place = valueText(r.value(4));
        u.fixedTwo = valueText(r.value(5));
        u.list = valueText(r.value(6));
        u.count = static_cast<int>(Helpers::leadingNumber(valueText(r.value(7))));
        out << u;
    }
    return out;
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
        StudentTimetable& t = out[texts.value(1)];
        t.name = texts.value(1);
        t.rows << texts;
    }
    return out;
}

QHash<QString, QVector<ReplyRecord>> byName(const QVector<ReplyRecord>& replies)
{
    QHash<QString, QVector<ReplyRecord>> out;
    for (const ReplyRecord& r : replies)
        out[r.name] << r;
    return out;
}

} // namespace AdjustmentSources
