/*
 * Holds the class-mode board's state between user actions. load fills the contents, selectClass
 * re-reads one class and builds its labels, and the save and clear calls write through the board's
 * timetable storage, which is given the notifier. applyChange keeps the plan in line with commits
 * from other windows. The head-teacher calls store names at once and build the slash list the
 * labels read.
 */
#include "scheduling/classmodeboard.h"

#include "basicdata/basicdatastorage.h"
#include "core/changenotifier.h"
#include "core/helpers.h"
#include "core/sharedstate.h"
#include "platform/tables.h"
#include "scheduling/headteachers.h"
#include "scheduling/planstorage.h"

using namespace Qt::StringLiterals;

QString ClassModeBoard::load()
{
    m_contents = BoardLoader::load(m_db, m_state);
    return BoardLoader::failureMessage(m_contents.failures);
}

Result<ClassView> ClassModeBoard::selectClass(const QString& entry)
{
    const QString name = ClassBoard::classNameOf(entry);
    m_currentClassName = entry.trimmed();
    // The class is read back from the database, so any unsaved edits to it are dropped from the
    // plan.
    if (Status s = PlanStorage::reloadClass(m_db, m_contents.plan, name); !s)
        return Result<ClassView>::failure(s.error());
    return ClassView{name, ClassBoard::labels(plan(), entry, m_headTeacherList), plan().classTimetable(name),
                     plan().teacherMissingText(name)};
}

Status ClassModeBoard::save(const QString& entry)
{
    if (entry.isEmpty())
        return Status::failure(u"未选中班级！"_s);
    return PlanStorage::saveClass(m_storage, m_contents.plan, ClassBoard::classNameOf(entry));
}

Status ClassModeBoard::saveLesson(const QString& className, int cell, const Lesson& after)
{
    return PlanStorage::saveLesson(m_storage, m_contents.plan, className, cell, after);
}

ClassModeBoard::ChangeEffect ClassModeBoard::applyChange(const DataChange& change)
{
    // A change from this board itself, or one naming no table, needs nothing.
    if (change.origin == this || change.tables.isEmpty())
        return ChangeEffect::None;
    static const QSet<QString> timetables{u"班级课表"_s, u"教师课表"_s};
    if (!(change.tables - timetables).isEmpty())
        return ChangeEffect::LoadNeeded;
    SchoolPlan& plan = m_contents.plan;
    bool ok = true;
    if (change.touches(Tables::ClassTimetable)) {
        // A change that names no class re-reads every class timetable.
        if (change.classes.isEmpty())
            ok = PlanStorage::readClassTimetables(m_db, plan).ok();
        // The reload comes before && ok, so each class is still reloaded after an earlier failure.
        for (const QString& name : change.classes)
            ok = PlanStorage::reloadClass(m_db, plan, name).ok() && ok;
    }
    if (change.touches(Tables::TeacherTimetable))
        ok = PlanStorage::reloadTeachers(m_db, plan, change.teachers).ok() && ok;
    // A failed read could leave a busy teacher looking free: load afresh instead.
    return ok ? ChangeEffect::TimetablesRead : ChangeEffect::LoadNeeded;
}

Result<QString> ClassModeBoard::clear(const QString& entry)
{
    const QString name = ClassBoard::classNameOf(entry);
    if (Status s = PlanStorage::clearClass(m_storage, m_contents.plan, name); !s)
        return Result<QString>::failure(s.error());
    return QString(name + u" 排课已清除。"_s);
}

QStringList ClassModeBoard::headTeacherRows() const
{
    return HeadTeachers::rows(m_state.ClassNames, m_contents.classCount, m_state.HeadTeachers);
}

Result<QString> ClassModeBoard::enterHeadTeacher(int row, const QString& typed)
{
    const Result<QString> cls = HeadTeachers::classOfRow(m_state.ClassNames, m_contents.classCount, m_state.HeadTeachers, row);
    // A row outside the list returns the lookup's failure unchanged.
    if (!cls)
        return cls;
    const QString head = typed.trimmed();
    if (Status s = BasicDataStorage(m_db, m_notifier, this).setHeadTeacher(*cls, head); !s)
        return Result<QString>::failure(s.error());
    return QString(*cls + u':' + head);
}

const QString& ClassModeBoard::closeHeadTeacherList(const QStringList& rows)
{
    // Labels pick up the new list at the next selectClass. Labels already shown stay as they were
    // built.
    m_headTeacherList = Helpers::slashList(rows);
    return m_headTeacherList;
}

Status ClassModeBoard::close()
{
    // Uses the board's class count from its last load, not the shared one.
    return BasicDataStorage(m_db, m_notifier, this)
        .rewriteHeadTeachers(m_state.ClassNames, m_state.HeadTeachers, m_contents.classCount);
}

Result<RowSet> ClassModeBoard::classTimetableRows() const
{
    return PlanStorage::classTimetableRows(m_db);
}
