#include "scheduling/snapshots.h"

#include "core/helpers.h"

using namespace Qt::StringLiterals;

namespace {

using Out = Result<std::optional<Snapshot>>;

Out read(const Database& db, const Week& week, const QString& sql, const QString& name, const QString& title,
         const QString& table)
{
    const Result<RowSet> set = selectRows(db.connection(), sql, {name});
    if (!set)
        return Out::failure(u"读取"_s + table + u"失败："_s + set.error());
    if (set->rows.isEmpty())
        return Out(std::nullopt);
    const QStringList dayFields{u"周一"_s, u"周二"_s, u"周三"_s, u"周四"_s, u"周五"_s, u"周六"_s, u"周日"_s};
    Snapshot snap{name + title, {}};
    for (const QVariantList& row : set->rows) {
        if (snap.rows.size() >= week.periods)
            break;
        QStringList cells;
        for (int d = 1; d <= week.days && d <= 7; ++d) {
            const int f = set->fieldIndex(dayFields[d - 1]);
            cells << (f < 0 ? QString() : Helpers::valueText(row[f]).trimmed());
        }
        snap.rows << cells;
    }
    return Out(snap);
}

} // namespace

namespace Snapshots {

Out ofClass(const Database& db, const Week& week, const std::optional<QString>& className)
{
    if (!className)
        return Out::failure(
            u"请先在右侧班级课表中 选取一行， 使该行呈现高亮度（黑色）显示 才能对该班做出快照！"_s);
    return read(db, week, u"SELECT * FROM 班级课表 WHERE 班级 = ? ORDER BY rowid"_s, className->trimmed(),
                u"班级课表快照："_s, u"班级课表"_s);
}

Out ofTeacher(const Database& db, const Week& week, const std::optional<QString>& teacherItem)
{
    if (!teacherItem)
        return Out::failure(u"请先在右侧教师名表中 选取一位教师， 使其呈现高亮度显示 才能对该教师做出快照！"_s);
    return read(db, week, u"SELECT * FROM 教师课表 WHERE 教师 = ? ORDER BY rowid"_s, teacherItem->trimmed(),
                u"教师课表快照："_s, u"教师课表"_s);
}

int firstFree(const QVector<bool>& inUse)
{
    const qsizetype i = inUse.indexOf(false);
    return int(i);
}

} // namespace Snapshots
