/*
 * Turns one class's or one teacher's saved week into a Snapshot: a title, then one row per period
 * of trimmed cell texts, days left to right. Both readers fail with a prompt when nothing is
 * selected, pass storage errors on, and give an empty optional when the database holds no week for
 * that name.
 */
#include "scheduling/snapshots.h"

#include "timetable/timetablestorage.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace {

using Out = Result<std::optional<Snapshot>>;

// The week's periods in turn, each the trimmed texts of its days.
Snapshot drawn(const QString& title, const Week& week, const std::function<QString(int cell)>& textAt)
{
    Snapshot snap{title, {}};
    for (int p = 1; p <= week.periods; ++p) {
        QStringList cells;
        // Days past the seventh are left out.
        for (int d = 1; d <= week.days && d <= 7; ++d)
            cells << textAt(week.index(d, p)).trimmed();
        snap.rows << cells;
    }
    return snap;
}

} // namespace

namespace Snapshots {

Out ofClass(const Database& db, const Week& week, const std::optional<QString>& className)
{
    if (!className)
        return Out::failure(
            u"请先在右侧班级课表中 选取一行， 使该行呈现高亮度（黑色）显示 才能对该班做出快照！"_s);
    const QString name = className->trimmed();
    const Result<RowSet> rows = TimetableStorage(db).classRows(name);
    if (!rows)
        return Out::failure(rows.error());
    if (rows->rows.isEmpty())
        return Out(std::nullopt);
    const ClassTimetable timetable = TimetableStorage::classWeek(*rows, week);
    // Only each cell's course is shown; a cell beyond the timetable reads as an empty lesson.
    return Out(drawn(name + u"班级课表快照："_s, week, [&](int cell) { return timetable.cells.value(cell).course; }));
}

Out ofTeacher(const Database& db, const Week& week, const std::optional<QString>& teacherItem)
{
    if (!teacherItem)
        return Out::failure(u"请先在右侧教师名表中 选取一位教师， 使其呈现高亮度显示 才能对该教师做出快照！"_s);
    const QString name = teacherItem->trimmed();
    const Result<QHash<QString, TeacherTimetable>> weeks = TimetableStorage(db).readTeachers(week, {name});
    if (!weeks)
        return Out::failure(weeks.error());
    const auto found = weeks->constFind(name);
    if (found == weeks->cend())
        return Out(std::nullopt);
    return Out(drawn(name + u"教师课表快照："_s, week, [&](int cell) { return found->cells.value(cell); }));
}

int firstFree(const QVector<bool>& inUse)
{
    // -1 when every entry is in use or the vector is empty.
    const qsizetype i = inUse.indexOf(false);
    return int(i);
}

} // namespace Snapshots
