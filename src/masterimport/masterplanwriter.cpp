#include "masterimport/masterplanwriter.h"

#include "basicdata/basicdatastorage.h"
#include "basicdata/weekparameters.h"
#include "division/divisionstorage.h"
#include "platform/database.h"
#include "platform/failuredetail.h"

#include <QSqlError>

using namespace Qt::StringLiterals;

namespace {

// Whether the table read holds no row; a failed read is a failure.
Result<bool> isEmpty(const Result<RowSet>& rows)
{
    if (!rows)
        return Result<bool>::failure(rows.error());
    return rows->rows.isEmpty();
}

} // namespace

Status MasterPlanWriter::write(const MasterPlan& plan, const QString& refusal, ImportQuestions* progress) const
{
    QSqlDatabase sql = m_db.connection();
    const DivisionStorage division(m_db);
    Transaction tx(sql);
    if (Status s = tx.started(u"抄排未能开始写入数据库。"_s); !s)
        return s;
    const Result<bool> hasRows = division.hasRows();
    if (!hasRows)
        return Status::failure(hasRows.error());
    if (*hasRows)
        return Status::failure(refusal);
    const Result<bool> noAssignments = isEmpty(division.assignments());
    if (!noAssignments)
        return Status::failure(noAssignments.error());

    Status s = writeWeek(plan);
    if (s)
        s = writeColumns(plan);
    // Class rows and assignments go together, or not at all while 任课表 holds rows.
    if (s && *noAssignments)
        s = writeClasses(plan, progress);
    if (s)
        s = writeLists(plan, *noAssignments);
    if (s)
        s = tx.commit();
    if (!s)
        return Status::failure(u"抄排写入数据库时出错，已全部撤销，数据未作任何改动："_s + s.error());
    return {};
}

// A week already set is left as it is. Any other 参数 row (the class capacity alone, as a clear of
// the whole plan leaves it, or a week the limits refuse) takes the sheet's week, its capacity kept.
Status MasterPlanWriter::writeWeek(const MasterPlan& plan) const
{
    const BasicDataStorage basic(m_db);
    const Result<StoredWeek> stored = WeekParameters::load(basic);
    if (!stored)
        return Status::failure(stored.error());
    if (stored->weekSet)
        return {};
    return basic.setWeekOfFirstRow(plan.week.days, plan.week.periods, plan.week.morning);
}

// Columns a course has already keep their place; the others follow in list order.
Status MasterPlanWriter::writeColumns(const MasterPlan& plan) const
{
    const DivisionStorage division(m_db);
    const QStringList present = division.columns();
    for (const QString& course : plan.courses)
        if (!present.contains(course))
            if (Status s = division.addCourseColumns(course); !s)
                return s;
    return {};
}

Status MasterPlanWriter::writeClasses(const MasterPlan& plan, ImportQuestions* progress) const
{
    const DivisionStorage division(m_db);
    QStringList fields{u"年级"_s, u"班别"_s};
    for (const QString& course : plan.courses)
        fields << course << course + u'数';
    QVector<AssignmentRow> assignments;
    const int count = static_cast<int>(plan.classes.size());
    for (int i = 0; i < count; ++i) {
        const MasterClass& c = plan.classes[i];
        QVariantList values{c.grade(), c.label()};
        for (qsizetype k = 0; k < plan.courses.size(); ++k) {
            values << c.teachers.value(k) << c.periods.value(k);
            assignments << AssignmentRow{c.teachers.value(k), c.boardName(), plan.courses[k], c.periods.value(k), c.grade()};
        }
        if (Status s = division.insertRow(fields, values); !s)
            return s;
        if (progress)
            progress->progress(i + 1, count);
    }
    return division.appendAssignments(assignments);
}

Status MasterPlanWriter::writeLists(const MasterPlan& plan, bool withTeachers) const
{
    const BasicDataStorage basic(m_db);
    const DivisionStorage division(m_db);
    const Result<bool> noTeachers = isEmpty(basic.teacherTable());
    const Result<bool> noCourses = isEmpty(division.courseTable());
    const Result<bool> noClasses = isEmpty(basic.classTable());
    const Result<bool> noGrades = isEmpty(basic.gradeTable());
    for (const Result<bool>* read : {&noTeachers, &noCourses, &noClasses, &noGrades})
        if (!*read)
            return Status::failure(read->error());
    Status s;
    if (withTeachers && *noTeachers) {
        QVector<QVariantList> rows;
        for (const QString& t : plan.teachers)
            rows << QVariantList{t, QVariant(), QVariant(), QVariant()};
        s = basic.addTeacherRows(rows);
    }
    if (s && *noCourses)
        s = division.replaceCourses(plan.courses);
    // The grades come from the classes 班级表 takes; a class table kept as it was adds none.
    QStringList grades;
    for (const MasterClass& c : plan.classes) {
        if (!s || !*noClasses || c.name.size() < 3)
            continue;
        s = basic.addClassRow(c.grade(), c.label());
        if (!grades.contains(c.grade()))
            grades << c.grade();
    }
    if (*noGrades)
        for (const QString& grade : grades)
            if (s && !grade.trimmed().isEmpty())
                s = basic.addGrade(grade);
    return s;
}
