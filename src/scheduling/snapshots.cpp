#include "scheduling/snapshots.h"

#include "core/helpers.h"
#include "platform/schema.h"
#include "timetable/timetablestorage.h"

using namespace Qt::StringLiterals;

namespace {

using Out = Result<std::optional<Snapshot>>;

Out read(const Result<RowSet>& set, const Week& week, const QString& name, const QString& title)
{
    if (!set)
        return Out::failure(set.error());
    if (set->rows.isEmpty())
        return Out(std::nullopt);
    const QStringList& dayFields = Schema::dayColumns();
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
    return read(TimetableStorage(db).classRows(className->trimmed()), week, className->trimmed(), u"班级课表快照："_s);
}

Out ofTeacher(const Database& db, const Week& week, const std::optional<QString>& teacherItem)
{
    if (!teacherItem)
        return Out::failure(u"请先在右侧教师名表中 选取一位教师， 使其呈现高亮度显示 才能对该教师做出快照！"_s);
    return read(TimetableStorage(db).teacherRows(teacherItem->trimmed()), week, teacherItem->trimmed(),
                u"教师课表快照："_s);
}

int firstFree(const QVector<bool>& inUse)
{
    const qsizetype i = inUse.indexOf(false);
    return int(i);
}

} // namespace Snapshots
