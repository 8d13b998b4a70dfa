/*
 * Fills a SchoolPlan from the database and writes timetable changes back through TimetableStorage.
 * Each reader fetches its rows first and replaces the plan's member only once that fetch
 * succeeded, turning a storage error into a failed Status. The writers call the storage first,
 * then bring plan.classTimetables and plan.teacherTimetables in line with what was written.
 * teachersOf and jointEntries tell saveClass which teachers' rows to rewrite and which
 * joint-teaching entries to leave standing.
 */
#include "scheduling/planstorage.h"

#include "conditions/conditionstorage.h"
#include "core/helpers.h"
#include "division/divisionstorage.h"
#include "platform/tables.h"
#include "scheduling/jointteachingstorage.h"
#include "scheduling/pairsstorage.h"
#include "scheduling/syncgroups.h"
#include "timetable/lessontext.h"
#include "timetable/timetablestorage.h"

#include <QSet>
#include <cmath>

using namespace Qt::StringLiterals;
using Helpers::valueText;

namespace {

// The message names the table it could not read.
Result<RowSet> named(Result<RowSet> rows, const QString& table)
{
    // Success passes through untouched; a failure gets 读取<table>失败： in front of the storage's own
    // message.
    if (!rows)
        return Result<RowSet>::failure(u"读取"_s + table + u"失败："_s + rows.error());
    return rows;
}

QString field(const RowSet& set, const QVariantList& row, const QString& name)
{
    // A column the table lacks reads as an empty text instead of failing, so each lookup by name
    // tolerates a missing column.
    const int f = set.fieldIndex(name);
    return f < 0 ? QString() : valueText(row[f]);
}

// The teachers a save of the class visits: those of its courses with weekly periods and those
// named in its cells.
QSet<QString> teachersOf(const SchoolPlan& plan, const QString& className, const ClassTimetable& t)
{
    QSet<QString> teachers;
    // Only courses whose period text starts with a number above zero count; a course with no
    // weekly periods leaves its teacher out unless a cell names them.
    if (const DivisionClass* c = plan.divisionClass(className))
        for (const DivisionCourse& course : c->courses)
            if (Helpers::leadingNumber(valueText(course.periods)) > 0)
                teachers.insert(course.teacher);
    for (const Lesson& l : t.cells)
        if (!l.isFree() && !l.teacher.isEmpty())
            teachers.insert(l.teacher);
    return teachers;
}

// A joint teacher's copy of the class's lesson stays while the class still holds that course in
// the slot: a save of the class must not wipe what the joint-teaching copy wrote.
TimetableStorage::KeepEntry jointEntries(const SchoolPlan& plan, const QString& className, const ClassTimetable& t)
{
    // Maps each trimmed joint teacher to the trimmed courses they share with this class; rows of
    // other classes or with a blank joint teacher are skipped.
    QHash<QString, QSet<QString>> coursesByTeacher;
    for (const JointTeaching& j : plan.jointTeaching)
        if (j.className.trimmed() == className && !j.joint.trimmed().isEmpty())
            coursesByTeacher[j.joint.trimmed()].insert(j.course.trimmed());
    if (coursesByTeacher.isEmpty())
        return {};
    // The lambda captures the map, the timetable, the week and the name by value, so it stays
    // valid after this function's locals are gone.
    const Week week = plan.week;
    return [coursesByTeacher, t, week, className](const QString& teacher, Slot slot, const QString& text) {
        const auto it = coursesByTeacher.constFind(teacher.trimmed());
        if (it == coursesByTeacher.cend() || !week.contains(slot))
            return false;
        const QString course = t.cells[week.index(slot)].course;
        // Kept only while the class's cell at that slot holds a course this teacher shares and
        // their text is exactly teacherEntry for this class and course; any other text is not
        // kept.
        return it->contains(course) && text.trimmed() == LessonText::teacherEntry(className, course);
    };
}

void mergeTimetables(SchoolPlan& plan, const QHash<QString, TeacherTimetable>& touched)
{
    // A touched teacher's whole week replaces the plan's; teachers the write did not return are
    // left as they were.
    for (auto it = touched.cbegin(); it != touched.cend(); ++it)
        plan.teacherTimetables.insert(it.key(), it.value());
}

} // namespace

namespace PlanStorage {

Status readDivision(const Database& db, SchoolPlan& plan, RowSet* raw)
{
    const Result<RowSet> set = named(DivisionStorage(db).rows(), Tables::Division);
    if (!set)
        return Status::failure(set.error());
    if (raw)
        *raw = set.value();
    plan.classes.clear();
    for (const QVariantList& row : set->rows) {
        DivisionClass c;
        // Columns 1 and 2 must exist and be non-null to form the name; an unlisted row is still
        // appended, so positions in plan.classes follow 设课表's rows.
        c.listed = set->fields.size() > 2 && !row[1].isNull() && !row[2].isNull();
        if (c.listed)
            c.name = valueText(row[1]).trimmed() + valueText(row[2]).trimmed();
        // From column 3 on, columns pair up: the teacher column, whose field name is the course,
        // then its periods; e.g. seven fields give two courses from columns 3–4 and 5–6, while
        // with eight, column 7 has no partner and is dropped.
        for (qsizetype f = 3; f + 1 < set->fields.size(); f += 2)
            c.courses << DivisionCourse{set->fields[f], valueText(row[f]).trimmed(), row[f + 1]};
        plan.classes << c;
    }
    return {};
}

Status readAssignments(const Database& db, SchoolPlan& plan)
{
    const Result<RowSet> set = named(DivisionStorage(db).assignments(), Tables::Assignments);
    if (!set)
        return Status::failure(set.error());
    plan.assignments.clear();
    // Columns are found by name, so their order in 任课表 does not matter; 节数 keeps only its leading
    // number.
    for (const QVariantList& row : set->rows)
        plan.assignments << Assignment{field(*set, row, u"教师"_s), field(*set, row, u"班级名"_s),
                                       field(*set, row, u"课程"_s),
                                       Helpers::leadingNumber(field(*set, row, u"节数"_s)),
                                       field(*set, row, u"年级"_s)};
    return {};
}

Status readClassTimetables(const Database& db, SchoolPlan& plan)
{
    Result<QHash<QString, ClassTimetable>> read = TimetableStorage(db).readClasses(plan.week);
    if (!read)
        return Status::failure(read.error());
    plan.classTimetables = read.value();
    return {};
}

Status readTeacherTimetables(const Database& db, const Week& week, QHash<QString, TeacherTimetable>& into)
{
    Result<QHash<QString, TeacherTimetable>> read = TimetableStorage(db).readTeachers(week);
    if (!read)
        return Status::failure(read.error());
    into = read.value();
    return {};
}

Status readConditions(const Database& db, SchoolPlan& plan)
{
    const Result<RowSet> set = named(ConditionStorage(db).allRows(), Tables::Conditions);
    if (!set)
        return Status::failure(set.error());
    plan.conditions.clear();
    for (const QVariantList& row : set->rows) {
        ConditionRow c{field(*set, row, u"条件名"_s), field(*set, row, u"类型"_s), field(*set, row, u"课名"_s),
                       field(*set, row, u"范围"_s), {}};
        // Always 84 limits, read from 条件值1 upward; a missing column or a null value becomes -1, no
        // cap.
        for (int i = 1; i <= 84; ++i) {
            const int f = set->fieldIndex(u"条件值"_s + QString::number(i));
            c.limits << (f < 0 || row[f].isNull() ? -1.0 : row[f].toDouble());
        }
        plan.conditions << c;
    }
    return {};
}

Status readPairs(const Database& db, SchoolPlan& plan)
{
    const Result<QVector<PairsStorage::Row>> pairs = PairsStorage::rows(db);
    if (!pairs)
        return Status::failure(pairs.error());
    plan.pairs.clear();
    for (const PairsStorage::Row& r : *pairs)
        plan.pairs << r.pair;
    const Result<QVector<ClassCoursePair>> exclusions = SyncGroups::rows(db);
    if (!exclusions)
        return Status::failure(exclusions.error());
    plan.exclusions = *exclusions;
    return {};
}

Status readJointTeaching(const Database& db, SchoolPlan& plan)
{
    const Result<QVector<JointTeachingStorage::Row>> rows = JointTeachingStorage::rows(db);
    if (!rows)
        return Status::failure(rows.error());
    plan.jointTeaching.clear();
    for (const JointTeachingStorage::Row& row : *rows)
        plan.jointTeaching << row.joint;
    return {};
}

Status reloadClass(const Database& db, SchoolPlan& plan, const QString& className)
{
    const Result<ClassTimetable> t = TimetableStorage(db).readClass(plan.week, className);
    if (!t)
        return Status::failure(t.error());
    plan.classTimetables.insert(className, *t);
    return {};
}

Status reloadTeachers(const Database& db, SchoolPlan& plan, const QSet<QString>& teachers)
{
    // An empty set means every teacher, and the full read replaces the whole map. A named set
    // reads only those; a named teacher absent from the result gets an empty week, so their stale
    // cells do not linger.
    Result<QHash<QString, TeacherTimetable>> read = teachers.isEmpty()
        ? TimetableStorage(db).readTeachers(plan.week)
        : TimetableStorage(db).readTeachers(plan.week, teachers);
    if (!read)
        return Status::failure(read.error());
    if (teachers.isEmpty())
        plan.teacherTimetables = read.value();
    for (const QString& t : teachers)
        plan.teacherTimetables.insert(t, read->value(t, plan.emptyTeacherTimetable()));
    return {};
}

Status saveLesson(const TimetableStorage& storage, SchoolPlan& plan, const QString& className, int cell,
                  const Lesson& after)
{
    // A copy, so the plan stays unchanged until the storage write succeeds; a class with no saved
    // week, or one of the wrong size, starts all free.
    ClassTimetable t = plan.classTimetable(className);
    if (cell < 0 || cell >= t.cells.size())
        return Status::failure(u"保存失败：节次超出本周范围。"_s);
    const Lesson before = t.cells[cell];
    // Only a placement is checked; removing a lesson is never refused here.
    if (!after.isFree() && after.teacher.isEmpty() && plan.teacherMissing(className, after.course))
        return Status::failure(u"保存失败："_s + plan.teacherMissingText(className, after.course));
    // Storage first: on failure the plan keeps its previous cells.
    if (Status s = storage.writeLesson(plan.week, className, cell, before, after); !s)
        return s;
    // The plan follows exactly what the storage wrote.
    if (!before.isFree() && !before.teacher.isEmpty()) {
        auto it = plan.teacherTimetables.find(before.teacher);
        // The old teacher's cell is cleared only while it still holds an entry of this class, so
        // another class's entry there is left alone.
        if (it != plan.teacherTimetables.end() && cell < it->cells.size()
            && LessonText::isEntryOf(it->cells[cell].trimmed(), className))
            it->cells[cell].clear();
    }
    if (!after.isFree() && !after.teacher.isEmpty()) {
        TeacherTimetable& tt = plan.teacherTimetables[after.teacher];
        // operator[] creates a missing teacher; a week of the wrong size becomes an empty one so
        // that cell is in range.
        if (tt.cells.size() != plan.week.slotCount())
            tt = plan.emptyTeacherTimetable();
        tt.cells[cell] = LessonText::teacherEntry(className, after.course);
    }
    t.cells[cell] = after;
    plan.classTimetables.insert(className, t);
    return {};
}

Status saveClass(const TimetableStorage& storage, SchoolPlan& plan, const QString& className)
{
    const ClassTimetable t = plan.classTimetable(className);
    // Every cell is checked before anything is written; the first offending lesson's course names
    // the failure.
    for (const Lesson& l : t.cells)
        if (!l.isFree() && l.teacher.isEmpty() && plan.teacherMissing(className, l.course))
            return Status::failure(u"保存失败："_s + plan.teacherMissingText(className, l.course));
    const Result<QHash<QString, TeacherTimetable>> written =
        storage.writeClass(plan.week, className, t, teachersOf(plan, className, t), jointEntries(plan, className, t));
    if (!written)
        return Status::failure(written.error());
    // Only after the write does the plan take the saved week and each teacher timetable the
    // storage returned.
    plan.classTimetables.insert(className, t);
    mergeTimetables(plan, *written);
    return {};
}

Status clearClass(const TimetableStorage& storage, SchoolPlan& plan, const QString& className)
{
    const Result<QHash<QString, TeacherTimetable>> written = storage.clearClass(plan.week, className);
    if (!written)
        return Status::failure(written.error());
    // Removed, not emptied: classTimetable then yields an all-free week for this class.
    plan.classTimetables.remove(className);
    mergeTimetables(plan, *written);
    return {};
}

Result<RowSet> classTimetableRows(const Database& db)
{
    return TimetableStorage(db).classRows();
}

} // namespace PlanStorage
