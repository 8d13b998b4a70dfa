#include "scheduling/planstorage.h"

#include "core/helpers.h"
#include "scheduling/teacherrows.h"

#include <QSet>
#include <cmath>

using namespace Qt::StringLiterals;
using Helpers::valueText;

namespace {

const QStringList kDays = {u"周一"_s, u"周二"_s, u"周三"_s, u"周四"_s, u"周五"_s, u"周六"_s, u"周日"_s};
const QStringList kTeacherDays = {u"师一"_s, u"师二"_s, u"师三"_s, u"师四"_s, u"师五"_s, u"师六"_s, u"师日"_s};

Result<RowSet> readTable(const Database& db, const QString& table)
{
    Result<RowSet> rows = selectRows(db.connection(), u"SELECT * FROM "_s + SqlIdentifier::quote(table)
                                                          + u" ORDER BY rowid"_s);
    if (!rows)
        return Result<RowSet>::failure(u"读取"_s + table + u"失败："_s + rows.error());
    return rows;
}

QString field(const RowSet& set, const QVariantList& row, const QString& name)
{
    const int f = set.fieldIndex(name);
    return f < 0 ? QString() : valueText(row[f]);
}

// The period a stored 节序 names, 0 when it is no whole number from 1 up.
int periodOf(const QVariant& value)
{
    const double p = std::nearbyint(Helpers::leadingNumber(valueText(value)));
    return p >= 1 && p <= 1000 ? static_cast<int>(p) : 0;
}

// Lays one stored 班级课表 row onto the class's week; rows of other periods have no cell.
void layRow(const RowSet& set, const QVariantList& row, const Week& week, ClassTimetable& into)
{
    const int p = periodOf(row[set.fieldIndex(u"节序"_s)]);
    if (p < 1 || p > week.periods)
        return;
    for (int d = 1; d <= week.days && d <= 7; ++d) {
        const int fc = set.fieldIndex(kDays[d - 1]);
        const int ft = set.fieldIndex(kTeacherDays[d - 1]);
        Lesson lesson;
        if (fc >= 0 && !row[fc].isNull()) {
            lesson.course = valueText(row[fc]).trimmed();
            lesson.teacher = ft < 0 ? QString() : valueText(row[ft]).trimmed();
        }
        into.cells[week.index(d, p)] = lesson;
    }
}

Status deleteClassRows(const Database& db, const QString& className)
{
    return execute(db.connection(), u"DELETE FROM 班级课表 WHERE 班级 = ?"_s, {className});
}

Status insertClassRows(const Database& db, const Week& week, const QString& className, const ClassTimetable& t)
{
    const QString sql = u"INSERT INTO 班级课表 (班级, 节序, "_s + kDays.join(u", "_s) + u", "_s
                        + kTeacherDays.join(u", "_s) + u") VALUES (?, ?"_s + QString(u", ?"_s).repeated(14) + u')';
    for (int p = 1; p <= week.periods; ++p) {
        QVariantList courses;
        QVariantList teachers;
        for (int d = 1; d <= 7; ++d) {
            if (d > week.days) {
                courses << QVariant();
                teachers << QVariant();
                continue;
            }
            const Lesson& l = t.cells[week.index(d, p)];
            courses << (l.isFree() ? QString(u""_s) : l.course);
            teachers << (l.isFree() ? QString(u""_s) : l.teacher);
        }
        if (Status s = execute(db.connection(), sql, QVariantList{className, p} + courses + teachers); !s)
            return s;
    }
    return {};
}

// The teachers a save of the class visits: those of its courses with weekly periods and those
// named in its cells.
QSet<QString> teachersOf(const SchoolPlan& plan, const QString& className, const ClassTimetable& t)
{
    QSet<QString> teachers;
    if (const DivisionClass* c = plan.divisionClass(className))
        for (const DivisionCourse& course : c->courses)
            if (Helpers::leadingNumber(valueText(course.periods)) > 0)
                teachers.insert(course.teacher);
    for (const Lesson& l : t.cells)
        if (!l.isFree() && !l.teacher.isEmpty())
            teachers.insert(l.teacher);
    return teachers;
}

// The rows read hold every row of the teachers they name, so those teachers' weeks are
// rebuilt whole; every other teacher keeps the week the plan already had.
void mergeTimetables(SchoolPlan& plan, const TeacherRows& rows)
{
    const QHash<QString, TeacherTimetable> touched = rows.timetables();
    for (auto it = touched.cbegin(); it != touched.cend(); ++it)
        plan.teacherTimetables.insert(it.key(), it.value());
}

Status failed(const QString& what, const Status& s)
{
    return Status::failure(what + s.error());
}

} // namespace

namespace PlanStorage {

Status readDivision(const Database& db, SchoolPlan& plan, RowSet* raw)
{
    const Result<RowSet> set = readTable(db, u"设课表"_s);
    if (!set)
        return Status::failure(set.error());
    if (raw)
        *raw = set.value();
    plan.classes.clear();
    for (const QVariantList& row : set->rows) {
        DivisionClass c;
        c.listed = set->fields.size() > 2 && !row[1].isNull() && !row[2].isNull();
        if (c.listed)
            c.name = valueText(row[1]).trimmed() + valueText(row[2]).trimmed();
        for (qsizetype f = 3; f + 1 < set->fields.size(); f += 2)
            c.courses << DivisionCourse{set->fields[f], valueText(row[f]), row[f + 1]};
        plan.classes << c;
    }
    return {};
}

Status readAssignments(const Database& db, SchoolPlan& plan)
{
    const Result<RowSet> set = readTable(db, u"任课表"_s);
    if (!set)
        return Status::failure(set.error());
    plan.assignments.clear();
    for (const QVariantList& row : set->rows)
        plan.assignments << Assignment{field(*set, row, u"教师"_s), field(*set, row, u"班级名"_s),
                                       field(*set, row, u"课程"_s),
                                       Helpers::leadingNumber(field(*set, row, u"节数"_s)),
                                       field(*set, row, u"年级"_s)};
    return {};
}

Status readClassTimetables(const Database& db, SchoolPlan& plan)
{
    const Result<RowSet> set = readTable(db, u"班级课表"_s);
    if (!set)
        return Status::failure(set.error());
    plan.classTimetables.clear();
    const int fClass = set->fieldIndex(u"班级"_s);
    for (const QVariantList& row : set->rows) {
        ClassTimetable& t = plan.classTimetables[valueText(row[fClass])];
        if (t.cells.isEmpty())
            t = plan.emptyClassTimetable();
        layRow(*set, row, plan.week, t);
    }
    return {};
}

Status readTeacherTimetables(const Database& db, const Week& week, QHash<QString, TeacherTimetable>& into)
{
    Result<TeacherRows> rows = TeacherRows::read(db.connection(), week);
    if (!rows)
        return Status::failure(rows.error());
    into = rows->timetables();
    return {};
}

Status readConditions(const Database& db, SchoolPlan& plan)
{
    const Result<RowSet> set = readTable(db, u"条件"_s);
    if (!set)
        return Status::failure(set.error());
    plan.conditions.clear();
    for (const QVariantList& row : set->rows) {
        ConditionRow c{field(*set, row, u"条件名"_s), field(*set, row, u"类型"_s), field(*set, row, u"课名"_s),
                       field(*set, row, u"范围"_s), {}};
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
    for (const QString& table : {u"搭班"_s, u"走班互斥"_s}) {
        const Result<RowSet> set = readTable(db, table);
        if (!set)
            return Status::failure(set.error());
        QVector<ClassCoursePair>& into = table == u"搭班"_s ? plan.pairs : plan.exclusions;
        into.clear();
        for (const QVariantList& row : set->rows)
            into << ClassCoursePair{field(*set, row, u"班级1"_s), field(*set, row, u"课程1"_s),
                                    field(*set, row, u"班级2"_s), field(*set, row, u"课程2"_s)};
    }
    return {};
}

Status readJointTeaching(const Database& db, SchoolPlan& plan)
{
    const Result<RowSet> set = readTable(db, u"联合任教"_s);
    if (!set)
        return Status::failure(set.error());
    plan.jointTeaching.clear();
    for (const QVariantList& row : set->rows)
        plan.jointTeaching << JointTeaching{field(*set, row, u"班级名"_s), field(*set, row, u"课程名"_s),
                                            field(*set, row, u"已任"_s), field(*set, row, u"联合任教"_s)};
    return {};
}

Status reloadClass(const Database& db, SchoolPlan& plan, const QString& className)
{
    const Result<RowSet> set = selectRows(db.connection(),
                                          u"SELECT * FROM 班级课表 WHERE 班级 = ? ORDER BY rowid"_s, {className});
    if (!set)
        return Status::failure(u"读取班级课表失败："_s + set.error());
    ClassTimetable t = plan.emptyClassTimetable();
    for (const QVariantList& row : set->rows)
        layRow(*set, row, plan.week, t);
    plan.classTimetables.insert(className, t);
    return {};
}

Status saveClass(const Database& db, SchoolPlan& plan, const QString& className)
{
    const ClassTimetable t = plan.classTimetable(className);
    Transaction tx(db.connection());
    if (!tx.started())
        return Status::failure(u"保存失败：无法开始写入数据库。"_s);
    const QSet<QString> teachers = teachersOf(plan, className, t);
    Result<TeacherRows> read = TeacherRows::readFor(db.connection(), plan.week, teachers.values(), className);
    if (!read)
        return Status::failure(u"保存失败："_s + read.error());
    TeacherRows* rows = &read.value();

    QSet<int> written;
    for (const QString& teacher : teachers)
        for (int p = 1; p <= plan.week.periods; ++p) {
            const int r = rows->rowFor(teacher, p);
            written.insert(r);
            for (int d = 1; d <= plan.week.days; ++d) {
                const Lesson& l = t.cells[plan.week.index(d, p)];
                const bool mine = !l.isFree() && l.teacher == teacher;
                const QString cell = valueText(rows->rows()[r].days[d - 1]);
                if (mine)
                    rows->setDay(r, d, SchoolPlan::entryText(className, l.course));
                else if (SchoolPlan::isEntryOf(cell, className))
                    rows->setDay(r, d, QString());
            }
        }
    rows->clearEntriesOf(className, written);

    if (Status s = deleteClassRows(db, className); !s)
        return failed(u"保存失败："_s, s);
    if (Status s = insertClassRows(db, plan.week, className, t); !s)
        return failed(u"保存失败："_s, s);
    if (Status s = rows->write(db.connection()); !s)
        return failed(u"保存失败："_s, s);
    if (!tx.commit())
        return Status::failure(u"保存失败：数据库未能提交。"_s);
    plan.classTimetables.insert(className, t);
    mergeTimetables(plan, *rows);
    return {};
}

Status clearClass(const Database& db, SchoolPlan& plan, const QString& className)
{
    Transaction tx(db.connection());
    if (!tx.started())
        return Status::failure(u"清除失败：无法开始写入数据库。"_s);
    Result<TeacherRows> read = TeacherRows::readFor(db.connection(), plan.week, {}, className);
    if (!read)
        return Status::failure(u"清除失败："_s + read.error());
    TeacherRows* rows = &read.value();
    rows->clearEntriesOf(className);
    if (Status s = deleteClassRows(db, className); !s)
        return failed(u"清除失败："_s, s);
    if (Status s = rows->write(db.connection()); !s)
        return failed(u"清除失败："_s, s);
    if (!tx.commit())
        return Status::failure(u"清除失败：数据库未能提交。"_s);
    plan.classTimetables.remove(className);
    mergeTimetables(plan, *rows);
    return {};
}

Result<RowSet> classTimetableRows(const Database& db)
{
    return selectRows(db.connection(), u"SELECT 班级, 节序, "_s + kDays.join(u", "_s) + u", "_s
                                           + kTeacherDays.join(u", "_s) + u" FROM 班级课表 ORDER BY rowid"_s);
}

} // namespace PlanStorage
