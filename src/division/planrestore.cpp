#include "division/planrestore.h"

#include "core/helpers.h"
#include "core/sharedstate.h"
#include "division/backupreader.h"
#include "division/consolidation.h"
#include "division/coursecolumns.h"
#include "division/planclear.h"
#include "platform/database.h"
#include "platform/schema.h"
#include "platform/textfile.h"
#include "timetable/timetablestorage.h"

#include <QSet>
#include <QSqlError>

using namespace Qt::StringLiterals;
using Helpers::valueText;

namespace {

const QString kNotCleared = u"当前排课方案数据未清空，不能进行恢复操作！（须在“开班设课”、“年级教师参数”两个输入窗口里完成清空操作。"
                            "如果完成清空后仍然出现此提示则须重新启动运行Lumo。"_s;
const QString kUnchanged = u"恢复未进行，数据未作任何改动。"_s;

// An empty text where the plan has nothing: the text fields are written as texts.
QVariant text(const QVariant& value)
{
    return value.isNull() ? QVariant(u""_s) : QVariant(valueText(value));
}

QVariant text(const QString& value)
{
    return value.isNull() ? QVariant(u""_s) : QVariant(value);
}

// The names of a set of rows' column, trimmed.
Result<QSet<QString>> namesIn(const QSqlDatabase& db, const QString& sql)
{
    const Result<RowSet> rows = selectRows(db, sql);
    if (!rows)
        return Result<QSet<QString>>::failure(rows.error());
    QSet<QString> names;
    for (const QVariantList& row : rows->rows)
        names.insert(valueText(row.value(0)).trimmed());
    return names;
}

Status insertAll(const QSqlDatabase& db, const QString& sql, const QVector<QVariantList>& rows)
{
    for (const QVariantList& row : rows)
        if (Status s = execute(db, sql, row); !s)
            return s;
    return {};
}

// The rows of a timetable: one per period of every week that has cells, the days past the week
// left null as the boards leave them.
template <typename Weeks, typename Values>
QVector<QVariantList> timetableRows(const Weeks& weeks, const Week& week, Values values)
{
    QVector<QVariantList> rows;
    for (const auto& w : weeks) {
        if (w.cells.isEmpty())
            continue;
        for (int p = 1; p <= week.periods; ++p) {
            QVariantList row{w.name, p};
            values(row, w, p);
            rows << row;
        }
    }
    return rows;
}

} // namespace

PlanRestore::PlanRestore(Database& db, const SharedState& state, ChangeNotifier* notifier)
    : m_db(db)
    , m_state(state)
    , m_notifier(notifier)
{
}

Status PlanRestore::checkCleared() const
{
    if (m_state.ClassCount != 0 || m_state.TeacherCount != 0)
        return Status::failure(kNotCleared);
    return {};
}

Result<QString> PlanRestore::restoreFile(const QString& path, const std::function<bool()>& withTeacherTimetables)
{
    using R = Result<QString>;
    const Result<BackupPlan> plan = readFile(path);
    if (!plan)
        return R::failure(plan.error() + kUnchanged);
    const Status restored = restore(*plan, withTeacherTimetables);
    if (!restored)
        return R::failure(restored.error());
    return u"已完成一键恢复！建议在开班设课窗进行【核计保存】,若有出错或异常，建议先结束本软件再重新运行。"
           "!重要建议: 一键恢复完成后 到班级排课窗口每班点击一次[保存]操作."_s;
}

Result<BackupPlan> PlanRestore::readFile(const QString& path)
{
    const Result<QStringList> lines = TextFile::readLines(path);
    if (!lines)
        return Result<BackupPlan>::failure(lines.error());
    return BackupReader::read(*lines);
}

Status PlanRestore::restore(const BackupPlan& plan, const std::function<bool()>& withTeacherTimetables)
{
    const QSqlDatabase db = m_db.connection();
    const Result<RowSet> division = selectRows(db, u"SELECT 1 FROM 设课表 LIMIT 1"_s);
    if (!division)
        return Status::failure(division.error() + kUnchanged);
    if (!division->rows.isEmpty())
        return Status::failure(kNotCleared + u"）"_s);

    Transaction tx(db);
    Status s = tx.started() ? writeWeek(plan) : Status::failure(db.lastError().text());
    if (s)
        s = writeDivision(plan);
    if (s)
        s = writeDerivedTables(plan);
    if (s)
        s = writeTeachersAndGrades(plan);
    if (s)
        s = writeClassWeeks(plan);
    if (s)
        s = writeConditions(plan);
    if (s && withTeacherTimetables())
        s = writeTeacherWeeks(plan);
    if (s && !tx.commit())
        s = Status::failure(db.lastError().text());
    if (!s)
        return Status::failure(u"恢复过程出现错误，本次恢复已全部撤销，数据未作任何改动："_s + s.error());
    PlanClear::planReplaced(m_notifier);
    return {};
}

// 参数 keeps its class capacity; 作息表 holds the periods of the file and nothing else.
Status PlanRestore::writeWeek(const BackupPlan& plan) const
{
    const QSqlDatabase db = m_db.connection();
    const Week& w = plan.week;
    const Result<RowSet> first = selectRows(db, u"SELECT rowid FROM 参数 ORDER BY rowid LIMIT 1"_s);
    if (!first)
        return Status::failure(first.error());
    Status s = first->rows.isEmpty()
        ? execute(db, u"INSERT INTO 参数 (每周天数, 每天节数, 上午节数) VALUES (?, ?, ?)"_s, {w.days, w.periods, w.morning})
        : execute(db, u"UPDATE 参数 SET 每周天数 = ?, 每天节数 = ?, 上午节数 = ? WHERE rowid = ?"_s,
                  {w.days, w.periods, w.morning, first->rows.first().first()});
    if (s)
        s = execute(db, u"DELETE FROM 作息表"_s);
    QVector<QVariantList> bells;
    for (int p = 1; p <= w.periods && p <= plan.bellTimes.size(); ++p) {
        const BackupPlan::BellTime& b = plan.bellTimes[p - 1];
        bells << QVariantList{QString::number(p), text(b.startHour), text(b.startMinute), text(b.endHour),
                              text(b.endMinute)};
    }
    if (s)
        s = insertAll(db, u"INSERT INTO 作息表 (节序, 上课时, 上课分, 下课时, 下课分) VALUES (?, ?, ?, ?, ?)"_s, bells);
    return s;
}

// Values go to the columns of their own course, whatever order the table had its columns in.
Status PlanRestore::writeDivision(const BackupPlan& plan) const
{
    if (Status s = writeCourseColumns(plan.courses); !s)
        return s;
    QStringList columns{u"年级"_s, u"班别"_s};
    for (const QString& course : plan.courses)
        columns << SqlIdentifier::quote(course) << SqlIdentifier::quote(course + u'数');
    const QString insert = u"INSERT INTO 设课表 ("_s + columns.join(u", "_s) + u") VALUES (?"_s
                           + QString(u", ?"_s).repeated(columns.size() - 1) + u')';
    QVector<QVariantList> rows;
    for (const QVariantList& row : plan.divisionRows) {
        QVariantList values;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const QVariant v = row.value(i);
            // The hours of a course without any read as 0.
            values << (i >= 2 && i % 2 == 1 ? (v.isNull() ? QVariant(0) : v) : text(v));
        }
        rows << values;
    }
    return insertAll(m_db.connection(), insert, rows);
}

// The emptied table's course columns give way to the file's, in the file's order.
Status PlanRestore::writeCourseColumns(const QStringList& courses) const
{
    const QStringList present = m_db.columns(u"设课表"_s);
    QStringList fixed;
    if (const TableDef* table = Schema::table(u"设课表"_s))
        for (const ColumnDef& c : table->columns)
            fixed << c.name;
    QStringList wanted = fixed;
    for (const QString& course : courses)
        wanted << course << course + u'数';
    if (present == wanted)
        return {};
    const QSqlDatabase db = m_db.connection();
    for (const QString& column : present)
        if (!fixed.contains(column))
            if (Status s = execute(db, u"ALTER TABLE 设课表 DROP COLUMN "_s + SqlIdentifier::quote(column)); !s)
                return s;
    for (const QString& course : courses)
        if (Status s = CourseColumns::addColumnPair(db, course); !s)
            return s;
    return {};
}

// 任课表 and 课程表 follow from 设课表 exactly as the division editor's check and save derives them.
Status PlanRestore::writeDerivedTables(const BackupPlan& plan) const
{
    const QSqlDatabase db = m_db.connection();
    const Result<RowSet> division = Consolidation::readDivision(db);
    if (!division)
        return Status::failure(division.error());
    Status s = execute(db, u"DELETE FROM 任课表"_s);
    if (s)
        s = Consolidation::writeAssignments(db, Consolidation::assignmentsOf(*division));
    if (s)
        s = execute(db, u"DELETE FROM 课程表"_s);
    for (const QString& course : plan.courses)
        if (s && !course.trimmed().isEmpty())
            s = execute(db, u"INSERT INTO 课程表 (课程名) VALUES (?)"_s, {course});
    return s;
}

// The file's teachers with their grade, phone and invigilation limit, then the teachers the
// division names that the file lacks; the grades of the classes. A name the table already
// holds is not added again.
Status PlanRestore::writeTeachersAndGrades(const BackupPlan& plan) const
{
    const QSqlDatabase db = m_db.connection();
    const Result<QSet<QString>> knownTeachers = namesIn(db, u"SELECT 教师名 FROM 教师表"_s);
    const Result<QSet<QString>> knownGrades = namesIn(db, u"SELECT 年级名 FROM 年级表"_s);
    if (!knownTeachers || !knownGrades)
        return Status::failure(knownTeachers ? knownGrades.error() : knownTeachers.error());
    QVector<QVariantList> teachers;
    QVector<QVariantList> grades;
    QSet<QString> listed = *knownTeachers;
    for (const QVariantList& row : plan.teachers) {
        const QString name = valueText(row.value(0)).trimmed();
        if (knownTeachers->contains(name))
            continue;
        listed.insert(name);
        teachers << QVariantList{text(row.value(0)), text(row.value(1)), text(row.value(2)), row.value(3)};
    }
    QSet<QString> gradeSeen = *knownGrades;
    for (const QVariantList& row : plan.divisionRows) {
        for (qsizetype k = 2; k < row.size(); k += 2) {
            const QString name = valueText(row[k]).trimmed();
            // A course without a teacher names nobody.
            if (!name.isEmpty() && !listed.contains(name)) {
                listed.insert(name);
                teachers << QVariantList{name, QVariant(), QVariant(), QVariant()};
            }
        }
        const QString grade = valueText(row.value(0)).trimmed();
        if (!grade.isEmpty() && !gradeSeen.contains(grade)) {
            gradeSeen.insert(grade);
            grades << QVariantList{grade};
        }
    }
    Status s = insertAll(db, u"INSERT INTO 教师表 (教师名, 年级, 手机号, 监考限数) VALUES (?, ?, ?, ?)"_s, teachers);
    if (s)
        s = insertAll(db, u"INSERT INTO 年级表 (年级名) VALUES (?)"_s, grades);
    return s;
}

Status PlanRestore::writeClassWeeks(const BackupPlan& plan) const
{
    const Week& week = plan.week;
    const QVector<QVariantList> rows =
        timetableRows(plan.classWeeks, week, [&](QVariantList& row, const BackupPlan::ClassWeek& w, int p) {
            QVariantList teachers;
            for (int d = 1; d <= 7; ++d) {
                const std::optional<BackupPlan::ClassLesson> cell =
                    d <= week.days ? w.cells.value(week.index(d, p)) : std::nullopt;
                row << (d > week.days ? QVariant() : text(cell ? cell->course : QString()));
                teachers << (d > week.days ? QVariant() : text(cell ? cell->teacher : QString()));
            }
            row << teachers;
        });
    return TimetableStorage(m_db).replaceClassRows(rows);
}

Status PlanRestore::writeConditions(const BackupPlan& plan) const
{
    const QSqlDatabase db = m_db.connection();
    const QStringList fields = m_db.columns(u"条件"_s);
    if (Status s = execute(db, u"DELETE FROM 条件"_s); !s)
        return s;
    for (const QVariantList& row : plan.conditions) {
        if (row.isEmpty())
            continue;
        if (row.size() > fields.size())
            return Status::failure(u"排课条件的项数多于条件表的列数。"_s);
        QStringList columns;
        QVariantList values;
        for (qsizetype k = 0; k < row.size(); ++k) {
            columns << SqlIdentifier::quote(fields[k]);
            // The limits keep "nothing" as nothing: a 0 would block the slot.
            values << (k < 4 ? text(row[k]) : row[k]);
        }
        const QString insert = u"INSERT INTO 条件 ("_s + columns.join(u", "_s) + u") VALUES (?"_s
                               + QString(u", ?"_s).repeated(values.size() - 1) + u')';
        if (Status s = execute(db, insert, values); !s)
            return s;
    }
    return {};
}

// The file's teacher timetables, then every class's lessons carried into them as saving each
// class on the class-mode board would.
Status PlanRestore::writeTeacherWeeks(const BackupPlan& plan) const
{
    const Week& week = plan.week;
    const QVector<QVariantList> rows =
        timetableRows(plan.teacherWeeks, week, [&](QVariantList& row, const BackupPlan::TeacherWeek& w, int p) {
            for (int d = 1; d <= 7; ++d)
                row << (d > week.days ? QVariant() : text(w.cells.value(week.index(d, p))));
        });
    const TimetableStorage storage(m_db);
    if (Status s = storage.replaceTeacherRows(rows); !s)
        return s;
    QVector<TimetableStorage::ClassTeachers> classes;
    for (const QVariantList& row : plan.divisionRows) {
        if (row.value(0).isNull() || row.value(1).isNull())
            continue;
        TimetableStorage::ClassTeachers c{valueText(row[0]).trimmed() + valueText(row[1]).trimmed(), {}};
        for (qsizetype k = 2; k + 1 < row.size(); k += 2) {
            const QString teacher = valueText(row[k]).trimmed();
            if (!teacher.isEmpty() && Helpers::leadingNumber(valueText(row[k + 1])) > 0)
                c.teachers.insert(teacher);
        }
        classes << c;
    }
    return storage.alignTeachersWithClasses(week, classes);
}
