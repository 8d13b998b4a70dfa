#include "division/propagation.h"

#include "core/helpers.h"
#include "core/changenotifier.h"
#include "core/sharedstate.h"
#include "platform/tables.h"
#include "timetable/timetablestorage.h"

#include <QHash>
#include <cmath>

using namespace Qt::StringLiterals;
using Helpers::valueText;

namespace {

Result<bool> anyRow(const QSqlDatabase& db, const QString& sql, const QVariantList& binds)
{
    Result<RowSet> rows = selectRows(db, sql, binds);
    if (!rows)
        return Result<bool>::failure(rows.error());
    return !rows->rows.isEmpty();
}

} // namespace

Propagation::Propagation(Database& db, const SharedState& state, ChangeNotifier* notifier)
    : m_db(db)
    , m_state(state)
    , m_notifier(notifier)
{
}

int Propagation::days() const
{
    return std::clamp(m_state.DaysPerWeek, 0, 7);
}

Result<PropagationReport> Propagation::PropagateCellUpdate(const CellChange& change)
{
    using R = Result<PropagationReport>;
    const QSqlDatabase db = m_db.connection();
    Transaction tx(db);
    if (!tx.started())
        return R::failure(u"更新失败：无法开始事务。"_s);

    Result<OldCell> old = updateDivision(change);
    if (!old)
        return R::failure(old.error());
    if (Status s = updateAssignments(change, *old); !s)
        return R::failure(s.error());
    Result<bool> still = stillTeaching(old->teacher);
    if (!still)
        return R::failure(still.error());
    if (Status s = updateTeachers(change, *old, *still); !s)
        return R::failure(s.error());

    PropagationReport report;
    if (Status s = carryIntoTimetables(change, *old, *still, report); !s)
        return R::failure(s.error());
    if (!tx.commit())
        return R::failure(u"更新失败：无法提交更改。"_s);
    if (m_notifier)
        m_notifier->announce(DataChange{{Tables::Division, Tables::Assignments, Tables::Teachers, Tables::ClassTimetable, Tables::TeacherTimetable},
                                        {change.className},
                                        {old->teacher.trimmed(), change.teacher.trimmed()},
                                        nullptr});
    return report;
}

// old.periods holds the sum over every matching row, so the weekly total moves by exactly
// new minus old for each of them.
Result<Propagation::OldCell> Propagation::updateDivision(const CellChange& change) const
{
    const QString teacherColumn = SqlIdentifier::quote(change.course);
    const QString hoursColumn = SqlIdentifier::quote(change.course + u"数"_s);
    const QStringList columns = m_db.columns(u"设课表"_s);
    if (teacherColumn.isEmpty() || hoursColumn.isEmpty() || !columns.contains(change.course)
        || !columns.contains(change.course + u"数"_s))
        return Result<OldCell>::failure(u"分工表中没有“"_s + change.course + u"”课程列。"_s);

    const QSqlDatabase db = m_db.connection();
    Result<RowSet> rows = selectRows(db, u"SELECT rowid, "_s + teacherColumn + u", "_s + hoursColumn
                                             + u" FROM 设课表 WHERE trim(年级) || trim(班别) = trim(?) ORDER BY rowid"_s,
                                     {change.className});
    if (!rows)
        return Result<OldCell>::failure(rows.error());
    OldCell old;
    for (const QVariantList& row : rows->rows) {
        old.teacher = valueText(row[1]).trimmed();
        old.periods += static_cast<int>(std::nearbyint(Helpers::leadingNumber(valueText(row[2]))));
        ++old.rowsChanged;
        const Status s = execute(db, u"UPDATE 设课表 SET "_s + teacherColumn + u" = ?, "_s + hoursColumn
                                         + u" = ? WHERE rowid = ?"_s,
                                 {change.teacher, change.periods, row[0]});
        if (!s)
            return Result<OldCell>::failure(s.error());
    }
    // Nothing matched: saying "done" here would hide that the table was left as it was.
    if (old.rowsChanged == 0)
        return Result<OldCell>::failure(u"分工表中找不到班级"_s + change.className + u"，没有更新任何内容。"_s);
    return old;
}

Status Propagation::updateAssignments(const CellChange& change, const OldCell& old) const
{
    const QSqlDatabase db = m_db.connection();
    Status s = execute(db, u"DELETE FROM 任课表 WHERE 教师 = ? AND 班级名 = ? AND 课程 = ?"_s,
                       {old.teacher, change.className, change.course});
    if (s && !change.teacher.isEmpty())
        s = execute(db, u"INSERT INTO 任课表 (教师, 班级名, 课程, 节数, 年级) VALUES (?, ?, ?, ?, ?)"_s,
                    {change.teacher, change.className, change.course, change.periods, change.className.left(2)});
    return s;
}

Result<bool> Propagation::stillTeaching(const QString& teacher) const
{
    return anyRow(m_db.connection(), u"SELECT 1 FROM 任课表 WHERE 教师 = ? LIMIT 1"_s, {teacher});
}

Status Propagation::updateTeachers(const CellChange& change, const OldCell& old, bool oldStillTeaching) const
{
    const QSqlDatabase db = m_db.connection();
    if (!change.teacher.isEmpty()) {
        Result<bool> known = anyRow(db, u"SELECT 1 FROM 教师表 WHERE 教师名 = ? LIMIT 1"_s, {change.teacher});
        if (!known)
            return Status::failure(known.error());
        if (!*known) {
            Status s = execute(db, u"INSERT INTO 教师表 (教师名, 年级) VALUES (?, ?)"_s,
                               {change.teacher, change.className.left(2)});
            if (!s)
                return s;
        }
    }
    if (oldStillTeaching)
        return {};
    return execute(db,
                   u"DELETE FROM 教师表 WHERE rowid = (SELECT rowid FROM 教师表 WHERE 教师名 = ? ORDER BY rowid LIMIT 1)"_s,
                   {old.teacher});
}

// Yes keeps the first lessons up to the new periods and hands them to the new teacher; No
// takes every placed lesson of the course off the class. Either way the old teacher's texts of
// the lesson go, and with No a teacher who no longer teaches loses his timetable rows.
Status Propagation::carryIntoTimetables(const CellChange& change, const OldCell& old, bool oldStillTeaching,
                                        PropagationReport& report) const
{
    const TimetableStorage timetables(m_db);
    if (change.keepLessons) {
        Status s = timetables.ensureTeacherRows(change.teacher, m_state.PeriodsPerDay);
        if (s)
            s = timetables.emptyTeacherLesson(old.teacher, change.className, change.course, days());
        if (!s)
            return s;
        Result<QStringList> clashes =
            timetables.handOverLessons(change.className, change.course, change.teacher, change.periods, days());
        if (!clashes)
            return Status::failure(clashes.error());
        report.clashes = *clashes;
        return {};
    }
    Status s = timetables.emptyClassCourse(change.className, change.course, days());
    if (s)
        s = timetables.ensureTeacherRows(change.teacher, m_state.PeriodsPerDay);
    if (s && !oldStillTeaching)
        s = timetables.deleteTeacher(old.teacher);
    if (s)
        s = timetables.emptyTeacherLesson(old.teacher, change.className, change.course, days());
    return s;
}
