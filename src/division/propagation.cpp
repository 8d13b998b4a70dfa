/*
 * Carries one edit of a class's course cell (teacher, weekly periods) through the division table,
 * the assignments, the teacher list and both timetables inside one transaction.
 * PropagateCellUpdate runs the steps in a fixed order. updateDivision yields the old teacher and
 * periods, which the later steps need. stillTeaching is asked only after the assignment has moved,
 * so it sees the edited state. Any failing step returns before the commit, and only after the
 * commit are windows told about the class and both teachers.
 */
#include "division/propagation.h"

#include "core/helpers.h"
#include "core/changenotifier.h"
#include "core/namerules.h"
#include "core/sharedstate.h"
#include "basicdata/basicdatastorage.h"
#include "division/divisionstorage.h"
#include "timetable/timetablestorage.h"

#include <QHash>
#include <cmath>

using namespace Qt::StringLiterals;
using Helpers::valueText;

Propagation::Propagation(Database& db, const SharedState& state, ChangeNotifier* notifier)
    : m_db(db)
    , m_state(state)
    , m_notifier(notifier)
{
}

int Propagation::days() const
{
    // Out-of-range settings are held to the days a week can have: 9 gives 7 and -1 gives 0, so the
    // timetable calls never go past seven day columns.
    return std::clamp(m_state.DaysPerWeek, 0, 7);
}

Result<PropagationReport> Propagation::PropagateCellUpdate(const ClassCourseChange& change)
{
    using R = Result<PropagationReport>;
    const QSqlDatabase db = m_db.connection();
    Transaction tx(db);
    if (Status done = tx.started(u"更新失败：无法开始事务。"_s); !done)
        return R::failure(done.error());

    Result<OldCell> old = updateDivision(change);
    if (!old)
        return R::failure(old.error());
    if (Status s = updateAssignments(change, *old); !s)
        return R::failure(s.error());
    // Asked after updateDivision and updateAssignments, so the answer already reflects this edit;
    // it decides whether the old teacher is dropped.
    Result<bool> still = stillTeaching(old->teacher);
    if (!still)
        return R::failure(still.error());
    if (Status s = updateTeachers(change, *old, *still); !s)
        return R::failure(s.error());

    PropagationReport report;
    if (Status s = carryIntoTimetables(change, *old, *still, report); !s)
        return R::failure(s.error());
    if (Status done = tx.commit(u"更新失败：无法提交更改。"_s); !done)
        return R::failure(done.error());
    // Announced only once the commit has succeeded, so listeners never reload a change that was
    // rolled back.
    DivisionStorage(m_db, m_notifier).announceCell({change.className}, {old->teacher.trimmed(), change.teacher.trimmed()});
    return report;
}

// old.periods holds the sum over every matching row, so the weekly total moves by exactly
// new minus old for each of them.
Result<Propagation::OldCell> Propagation::updateDivision(const ClassCourseChange& change) const
{
    const Result<QVector<QVariantList>> before =
        DivisionStorage(m_db).setCourseOfClass(change.className, change.course, change.teacher, change.periods);
    if (!before)
        return Result<OldCell>::failure(before.error());
    OldCell old;
    for (const QVariantList& cells : *before) {
        // With several matching rows, the teacher of the last one is kept.
        old.teacher = valueText(cells[0]).trimmed();
        // Each row's periods are read as a leading number and rounded, then summed: rows holding
        // "3" and "2.6" give 3 + 3 = 6, with rowsChanged at 2.
        old.periods += static_cast<int>(std::nearbyint(Helpers::leadingNumber(valueText(cells[1]))));
        ++old.rowsChanged;
    }
    // Nothing matched: saying "done" here would hide that the table was left as it was.
    if (old.rowsChanged == 0)
        return Result<OldCell>::failure(u"分工表中找不到班级"_s + change.className + u"，没有更新任何内容。"_s);
    return old;
}

Status Propagation::updateAssignments(const ClassCourseChange& change, const OldCell& old) const
{
    const DivisionStorage storage(m_db);
    // The old assignment is always removed, even when the teacher is unchanged, and it is then
    // re-added with the new periods; an empty new teacher leaves none.
    Status s = storage.removeAssignmentOf(old.teacher, change.className, change.course);
    if (s && !change.teacher.isEmpty())
        s = storage.appendAssignments({AssignmentRow{change.teacher, change.className, change.course, change.periods,
                                                     NameRules::splitClassName(change.className).grade}});
    return s;
}

Result<bool> Propagation::stillTeaching(const QString& teacher) const
{
    return DivisionStorage(m_db).teaches(teacher);
}

Status Propagation::updateTeachers(const ClassCourseChange& change, const OldCell& old, bool oldStillTeaching) const
{
    const BasicDataStorage basic(m_db);
    if (!change.teacher.isEmpty()) {
        Result<bool> known = basic.hasTeacher(change.teacher);
        if (!known)
            return Status::failure(known.error());
        // An unknown new teacher is added with the grade split from the class name.
        if (!*known)
            if (Status s = basic.addTeacher(change.teacher, NameRules::splitClassName(change.className).grade); !s)
                return s;
    }
    if (oldStillTeaching)
        return {};
    // Only a teacher whom no remaining cell names is removed from the teacher list.
    return basic.removeTeacher(old.teacher);
}

// Yes keeps the first lessons up to the new periods and hands them to the new teacher; No
// takes every placed lesson of the course off the class. Either way the old teacher's texts of
// the lesson go, and with No a teacher who no longer teaches loses his timetable rows.
Status Propagation::carryIntoTimetables(const ClassCourseChange& change, const OldCell& old, bool oldStillTeaching,
                                        PropagationReport& report) const
{
    const TimetableStorage timetables(m_db);
    if (change.keepLessons) {
        // The new teacher's rows are made first, so handOverLessons has rows to write his lessons
        // into.
        Status s = timetables.ensureTeacherRows(change.teacher, m_state.PeriodsPerDay);
        if (s)
            s = timetables.emptyTeacherLesson(old.teacher, change.className, change.course, days());
        if (!s)
            return s;
        Result<QStringList> clashes =
            timetables.handOverLessons(change.className, change.course, change.teacher, change.periods, days());
        if (!clashes)
            return Status::failure(clashes.error());
        // Clashes are reported rather than failed, so the commit still goes ahead.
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
