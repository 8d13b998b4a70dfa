/*
 * Writes a parsed day-block plan over the current one. write opens one transaction and runs
 * writeBasicData, writeDivision and writeTimetables in that order, each only while the steps
 * before it have succeeded. It then commits, and only after a successful commit announces the
 * replaced plan through PlanClear. Any failure along the way comes back with the message that
 * everything was undone and nothing imported. fieldTexts turns one column of a table into a set of
 * trimmed texts, so that rows already stored can be skipped.
 */
#include "masterimport/dayblocktextwriter.h"

#include "basicdata/basicdatastorage.h"
#include "core/namerules.h"
#include "division/divisionstorage.h"
#include "division/planclear.h"
#include "platform/database.h"
#include "platform/failuredetail.h"
#include "timetable/lessontext.h"
#include "timetable/timetablestorage.h"

#include <QSet>
#include <QSqlError>

using namespace Qt::StringLiterals;

namespace {

// The trimmed texts of one field of a table read whole.
Result<QSet<QString>> fieldTexts(const Result<RowSet>& rows, const QString& field)
{
    // A failed read is handed on unchanged, so the caller returns the storage's own error.
    if (!rows)
        return Result<QSet<QString>>::failure(rows.error());
    QSet<QString> out;
    const int at = rows->fieldIndex(field);
    for (const QVariantList& r : rows->rows)
        out.insert(r.value(at).toString().trimmed());
    return out;
}

} // namespace

Status DayBlockTextWriter::write(const DayBlockPlan& plan, ImportQuestions* progress) const
{
    QSqlDatabase sql = m_db.connection();
    // The progress range is the class count; writeDivision advances it by one after each class
    // row.
    if (progress)
        progress->progress(0, static_cast<int>(plan.classes.size()));
    Transaction tx(sql);
    if (Status s = tx.started(u"抄入未能开始写入数据库。"_s); !s)
        return s;
    // s keeps the first failure; every later step and the commit are skipped once it fails.
    Status s = writeBasicData(plan);
    if (s)
        s = writeDivision(plan, progress);
    if (s)
        s = writeTimetables(plan);
    if (s)
        s = tx.commit();
    if (!s)
        return Status::failure(u"抄入写入数据库时出错，已全部撤销。"_s + DayBlockText::notImported() + s.error());
    // Reached only after the commit succeeded, so a failed write announces nothing.
    PlanClear::planReplaced(m_notifier);
    return {};
}

// 参数, then the rows 班级表, 年级表 and 教师表 lack; 课程表 becomes the file's courses.
Status DayBlockTextWriter::writeBasicData(const DayBlockPlan& plan) const
{
    const BasicDataStorage basic(m_db);
    Status s = basic.setWeekOfFirstRow(plan.week.days, plan.week.periods, plan.week.morning);
    if (!s)
        return s;
    const Result<RowSet> classTable = basic.classTable();
    if (!classTable)
        return Status::failure(classTable.error());
    // Grade and label are joined by a tab, so grade "高一" with label "1" cannot match grade "高一1"
    // with an empty label.
    QSet<QString> classes;
    const int gradeAt = classTable->fieldIndex(u"年级名"_s);
    const int labelAt = classTable->fieldIndex(u"班别"_s);
    for (const QVariantList& r : classTable->rows)
        classes.insert(r.value(gradeAt).toString().trimmed() + u'\t' + r.value(labelAt).toString().trimmed());
    for (const QString& name : plan.classes) {
        const auto [grade, label] = NameRules::splitClassName(name);
        // After a failed addition s stays failed and further additions are skipped, though the
        // grade and teacher tables are still read.
        if (s && !classes.contains(grade + u'\t' + label))
            s = basic.addClassRow(grade, label);
    }
    const Result<QSet<QString>> grades = fieldTexts(basic.gradeTable(), u"年级名"_s);
    if (!grades)
        return Status::failure(grades.error());
    for (const QString& grade : plan.grades)
        if (s && !grade.trimmed().isEmpty() && !grades->contains(grade.trimmed()))
            s = basic.addGrade(grade);
    const Result<QSet<QString>> teachers = fieldTexts(basic.teacherTable(), u"教师名"_s);
    if (!teachers)
        return Status::failure(teachers.error());
    QVector<QVariantList> newTeachers;
    // Each new teacher row is the name followed by three empty fields; all of them are added in
    // one call.
    for (const QString& teacher : plan.teachers)
        if (!teachers->contains(teacher))
            newTeachers << QVariantList{teacher, QVariant(), QVariant(), QVariant()};
    if (s)
        s = basic.addTeacherRows(newTeachers);
    if (s)
        s = DivisionStorage(m_db).replaceCourses(plan.courses);
    return s;
}

// One 设课表 row per class: per course its last teacher and the cells it fills in the week.
Status DayBlockTextWriter::writeDivision(const DayBlockPlan& plan, ImportQuestions* progress) const
{
    const DivisionStorage division(m_db);
    Status s = division.deleteAll();
    // Clearing 设课表 keeps its columns, so only the course column pairs it lacks are added; columns
    // of other courses stay, empty.
    const QStringList present = division.columns();
    for (const QString& course : plan.courses)
        if (s && !present.contains(course))
            s = division.addCourseColumns(course);
    QStringList fields{u"年级"_s, u"班别"_s};
    // Each course takes a name column and a count column: courses 语文 and 数学 give 年级, 班别, 语文, 语文数,
    // 数学, 数学数.
    for (const QString& course : plan.courses)
        fields << course << course + u'数';
    const int count = static_cast<int>(plan.classes.size());
    for (int k = 0; k < count && s; ++k) {
        const QString& name = plan.classes[k];
        const QHash<QString, DayBlockPlan::Taught> taught = plan.taught(k);
        const auto [grade, label] = NameRules::splitClassName(name);
        QVariantList values{grade, label};
        for (const QString& course : plan.courses) {
            const auto it = taught.constFind(course);
            // A course the class never meets gets null in both of its columns.
            values << (it == taught.cend() ? QVariant() : QVariant(it->teacher))
                   << (it == taught.cend() ? QVariant() : QVariant(it->periods));
        }
        s = division.insertRow(fields, values);
        if (progress)
            progress->progress(k + 1, count);
    }
    if (!s)
        return s;
    // 任课表 is derived from 设课表 as read back after every class row was inserted.
    const Result<RowSet> rows = division.rows();
    if (!rows)
        return Status::failure(rows.error());
    return division.appendAssignments(DivisionStorage::assignmentsOf(*rows));
}

// Both timetables replaced whole: a row per class and period, and per teacher and period.
Status DayBlockTextWriter::writeTimetables(const DayBlockPlan& plan) const
{
    const Week& week = plan.week;
    QVector<QVariantList> classRows;
    QHash<QString, QVector<QVariantList>> teacherRows;
    const QVariantList emptyDays = TimetableStorage::emptyDays(week);
    // Every teacher gets a row for every period before any lesson is placed, so periods without a
    // lesson still have a row.
    for (const QString& teacher : plan.teachers)
        for (int p = 1; p <= week.periods; ++p)
            teacherRows[teacher] << (QVariantList{teacher, p} + emptyDays);
    for (int k = 0; k < plan.classes.size(); ++k) {
        const QString& name = plan.classes[k];
        for (int p = 1; p <= week.periods; ++p) {
            QVariantList courses = emptyDays;
            QVariantList teachers = emptyDays;
            for (int d = 1; d <= week.days; ++d) {
                const Lesson& lesson = plan.lessons[k][week.index(d, p)];
                if (lesson.isFree())
                    continue;
                courses[d - 1] = lesson.course;
                teachers[d - 1] = lesson.teacher.isNull() ? u""_s : lesson.teacher;
                // A teacher row holds the teacher and the period first, so day d's cell is at
                // index 2 + d - 1; for example, day 3 sits at index 4.
                teacherRows[lesson.teacher][p - 1][2 + d - 1] = LessonText::teacherEntry(name, lesson.course);
            }
            // A class row holds the name and the period, then one course per day, then one teacher
            // per day: 12 values in a 5-day week.
            classRows << (QVariantList{name, p} + courses + teachers);
        }
    }
    QVector<QVariantList> allTeacherRows;
    // Teacher rows go out in the plan's teacher order, periods 1 upward within each teacher.
    for (const QString& teacher : plan.teachers)
        allTeacherRows << teacherRows.value(teacher);
    const TimetableStorage timetables(m_db);
    // The teacher rows are replaced only when the class rows were replaced without error.
    Status s = timetables.replaceClassRows(classRows);
    if (s)
        s = timetables.replaceTeacherRows(allTeacherRows);
    return s;
}
