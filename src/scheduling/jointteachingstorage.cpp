/*
 * Reads and changes 联合任教, where a second teacher shares a class's course with the teacher the
 * division assigns. prepareAdd checks a choice and returns the confirmation question; add repeats
 * the checks, stores the row with the assigned teacher and announces it. remove undoes the chosen
 * rows in one transaction. copyIntoTeacherTimetables copies each shared lesson from the class's
 * saved week into the joint teacher's timetable and lists the cells it could not fill.
 */
#include "scheduling/jointteachingstorage.h"

#include "core/changenotifier.h"
#include "conditions/conditionstorage.h"
#include "core/helpers.h"
#include "core/periodnumber.h"
#include "division/divisionstorage.h"
#include "platform/schema.h"
#include "platform/tables.h"
#include "timetable/lessontext.h"
#include "timetable/timetablestorage.h"

#include <QSet>

using namespace Qt::StringLiterals;
using Helpers::valueText;

namespace {

// Day d reads entry d - 1.
const QStringList& kDayFields = Schema::dayColumns();

// The class's saved lessons: period → day texts (trimmed, empty for null); first row per period.
Result<QHash<int, QStringList>> classWeek(const Database& db, const Week& week, const QString& className)
{
    const Result<RowSet> set = TimetableStorage(db).classRows(className);
    if (!set)
        return Result<QHash<int, QStringList>>::failure(set.error());
    QHash<int, QStringList> out;
    for (const QVariantList& row : set->rows) {
        const int p = PeriodNumber::periodOf(row[set->fieldIndex(u"节序"_s)]);
        // Rows whose period reads below 1 are skipped; for a repeated period, the first row wins.
        if (p < 1 || out.contains(p))
            continue;
        QStringList days;
        // At most seven days are read, and a missing day column yields an empty text.
        for (int d = 1; d <= week.days && d <= 7; ++d) {
            const int f = set->fieldIndex(kDayFields[d - 1]);
            days << (f < 0 ? QString() : valueText(row[f]).trimmed());
        }
        out.insert(p, days);
    }
    return out;
}

} // namespace

namespace JointTeachingStorage {

Result<QVector<Row>> rows(const Database& db)
{
    // rowid comes first so that removal can address one row; rows come back in insertion order.
    const Result<RowSet> set = selectRows(db.connection(),
                                          u"SELECT rowid, 班级名, 课程名, 已任, 联合任教 FROM 联合任教 ORDER BY rowid"_s);
    if (!set)
        return Result<QVector<Row>>::failure(u"读取联合任教失败："_s + set.error());
    QVector<Row> out;
    for (const QVariantList& r : set->rows)
        out << Row{r[0].toLongLong(), {valueText(r[1]), valueText(r[2]), valueText(r[3]), valueText(r[4])}};
    return out;
}

Result<QString> assignedTeacher(const Database& db, const QString& className, const QString& course)
{
    const Result<QString> teacher = DivisionStorage(db).firstTeacherOf(className, course);
    if (!teacher)
        return Result<QString>::failure(u"读取任课表失败："_s + teacher.error());
    // No assigned teacher gives an empty string, never a null one. A trimmed, non-empty chosen
    // teacher therefore never equals it.
    return teacher->isNull() ? QString(u""_s) : teacher->trimmed();
}

Result<QString> prepareAdd(const Database& db, const Choice& c)
{
    if (c.className.isEmpty() || c.course.isEmpty() || c.teacher.isEmpty())
        return Result<QString>::failure(u"须先选定 班级 课程 教师。"_s);
    const QString cls = c.className.trimmed();
    const QString course = c.course.trimmed();
    const QString teacher = c.teacher.trimmed();
    const Result<QVector<Row>> existing = rows(db);
    if (!existing)
        return Result<QString>::failure(existing.error());
    const Result<QString> assigned = assignedTeacher(db, cls, course);
    if (!assigned)
        return assigned;
    // The assigned teacher cannot also be the joint teacher of the same course.
    if (teacher == *assigned)
        return Result<QString>::failure(teacher + u"已担任本 "_s + cls + course + u" 的任教，不能做为联合任教！"_s);
    // Only one joint row is allowed per class and course, with both compared after trimming.
    for (const Row& r : *existing)
        if (r.joint.className.trimmed() == cls && r.joint.course.trimmed() == course)
            return Result<QString>::failure(cls + u" "_s + course + u" 课已有联合任教，不能再次添加！"_s);
    // The question quotes the choice as entered, untrimmed.
    return QString(u"添加联合任教后，该教师的其他班课表将避开"_s + c.className + c.course + u"课的节次， 确定 "_s
                   + c.teacher + u" 做为第二教师联合任教"_s + c.className + u"班的"_s + c.course + u"课吗？"_s);
}

Status add(const Database& db, const Choice& c, ChangeNotifier* notifier, const void* origin)
{
    // add repeats every check of prepareAdd and discards its question, so the checks hold even if
    // the stored data changed after the user was asked.
    if (Result<QString> q = prepareAdd(db, c); !q)
        return Status::failure(q.error());
    const Result<QString> assigned = assignedTeacher(db, c.className.trimmed(), c.course.trimmed());
    if (!assigned)
        return Status::failure(assigned.error());
    // The choice is stored as entered, with the trimmed assigned teacher; later lookups trim the
    // stored names.
    const Status s = execute(db.connection(), u"INSERT INTO 联合任教 (班级名, 课程名, 已任, 联合任教) VALUES (?, ?, ?, ?)"_s,
                             {c.className, c.course, *assigned, c.teacher});
    if (!s)
        return Status::failure(u"联合任教未能添加："_s + s.error());
    if (notifier)
        notifier->announce(DataChange{{Tables::JointTeaching}, {}, {}, origin});
    return {};
}

// Stored names are trimmed before matching old names. The first failing update stops the loop, and
// earlier updates are left to the caller's transaction.
Status renameClasses(const Database& db, const QHash<QString, QString>& names)
{
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        if (Status s = execute(db.connection(), u"UPDATE 联合任教 SET 班级名 = ? WHERE trim(班级名) = ?"_s,
                               {it.value(), it.key()});
            !s)
            return s;
    return {};
}

QString deleteQuestion(int count)
{
    return u"确认要删除所选的 "_s + QString::number(count) + u" 行吗?"_s;
}

// Every occurrence of the lesson text is removed. If the result split on "/" has fewer than two
// pieces or an empty second piece, nothing is kept: "联合任教/七1.语文" minus "七1.语文" gives "联合任教/",
// whose second piece is empty.
std::optional<QString> shortenedCondition(const QString& name, const QString& lesson)
{
    QString shortened = name;
    shortened.remove(lesson);
    const QStringList pieces = shortened.split(u'/');
    if (pieces.size() < 2 || pieces[1].isEmpty())
        return std::nullopt;
    return shortened;
}

namespace {

Status removeOne(const Database& db, const Row& row, const TimetableStorage& timetables, const Week& week)
{
    const JointTeaching& j = row.joint;
    // Conditions are looked up by both teachers between slashes, for example "/A/B/".
    const QString range = u"/"_s + j.assigned.trimmed() + u'/' + j.joint.trimmed() + u'/';
    const QString lesson = LessonText::teacherEntry(j.className.trimmed(), j.course.trimmed());
    const ConditionStorage conditions(db);
    const Result<RowSet> conds = conditions.namesInRange(range);
    if (!conds)
        return Status::failure(conds.error());
    for (const QVariantList& c : conds->rows) {
        const QString name = valueText(c[1]);
        // Only conditions whose name starts with 联合任教 are touched.
        if (!name.startsWith(u"联合任教"_s))
            continue;
        const std::optional<QString> kept = shortenedCondition(name, lesson);
        // c[0] is the condition's row id and c[1] its name: a shortened name renames the
        // condition, and no name left deletes it.
        const Status s = kept ? conditions.renameRow(c[0].toLongLong(), *kept) : conditions.deleteRow(c[0].toLongLong());
        if (!s)
            return s;
    }
    // After the conditions, the joint teacher's cells holding the lesson are emptied over the
    // week's days; the joint row itself is deleted last.
    if (Status s = timetables.emptyTeacherCellsContaining(j.joint.trimmed(), lesson, week.days); !s)
        return s;
    return execute(db.connection(), u"DELETE FROM 联合任教 WHERE rowid = ?"_s, {row.rowId});
}

} // namespace

Status remove(const Database& db, const Week& week, const QVector<qint64>& rowIds, ChangeNotifier* notifier)
{
    const Result<QVector<Row>> all = rows(db);
    if (!all)
        return Status::failure(all.error());
    const TimetableStorage timetables(db, notifier);
    // All chosen rows share one transaction, and the first failure returns before commit.
    Transaction tx(db.connection());
    if (Status s = tx.started(u"联合任教未能删除：无法开始写入数据库。"_s); !s)
        return s;
    QSet<QString> teachers;
    for (const Row& r : *all) {
        // Rows are picked from the stored list, so an id that is not stored is ignored.
        if (!rowIds.contains(r.rowId))
            continue;
        if (Status s = removeOne(db, r, timetables, week); !s)
            return Status::failure(u"联合任教未能删除："_s + s.error());
        // Collects the joint teachers whose timetables changed, for the notice.
        teachers.insert(r.joint.joint.trimmed());
    }
    if (Status s = tx.commit(u"联合任教未能删除：数据库未能提交。"_s); !s)
        return s;
    if (notifier)
        notifier->announce(DataChange{{Tables::JointTeaching, Tables::Conditions, Tables::TeacherTimetable}, {}, teachers, nullptr});
    return {};
}

Result<QStringList> copyIntoTeacherTimetables(const Database& db, const Week& week, ChangeNotifier* notifier)
{
    using Out = Result<QStringList>;
    const Result<QVector<Row>> joints = rows(db);
    if (!joints)
        return Out::failure(joints.error());
    QVector<TimetableStorage::CellCopy> copies;
    for (const Row& r : *joints) {
        const QString cls = r.joint.className.trimmed();
        const QString teacher = r.joint.joint.trimmed();
        const QString course = r.joint.course.trimmed();
        // The class week is read before the empty-teacher test, so a failed read aborts the copy
        // even for a row with no joint teacher.
        const Result<QHash<int, QStringList>> lessons = classWeek(db, week, cls);
        if (!lessons)
            return Out::failure(lessons.error());
        if (teacher.isEmpty())
            continue;
        for (int p = 1; p <= week.periods; ++p) {
            const QStringList days = lessons->value(p);
            // A lesson is copied only where the day's trimmed text equals the course exactly; held
            // starts empty.
            for (int d = 1; d <= days.size(); ++d)
                if (days[d - 1] == course)
                    copies << TimetableStorage::CellCopy{teacher, Slot{d, p}, LessonText::teacherEntry(cls, course), {}};
        }
    }
    // The store returns the copies it refused, with held set to the text already in the cell. Each
    // becomes one line naming the teacher, day, period, the held text and the lesson not copied.
    const Result<QVector<TimetableStorage::CellCopy>> refused =
        TimetableStorage(db, notifier).copyIntoTeacherCells(week, copies);
    if (!refused)
        return Out::failure(u"联合任教教师课表未能保存："_s + refused.error());
    QStringList clashes;
    for (const TimetableStorage::CellCopy& c : *refused)
        clashes << c.teacher + u" 周"_s + LessonText::dayName(c.slot.day) + u"第 "_s + QString::number(c.slot.period)
                       + u"节已有 "_s + c.held + u"，未抄录 "_s + c.text;
    return clashes;
}

} // namespace JointTeachingStorage
