/*
 * Reads and edits the 联合任教 table and carries its rows into teacher timetables. prepareAdd checks a
 * choice against the stored rows and against the first 任课表 row of the class and course, and add
 * runs that check again before inserting the assigned teacher read at that moment. remove reads
 * every row and the teacher rows first, then inside one transaction shortens or deletes each
 * chosen row's conditions, blanks the joint teacher's cells and deletes the row, writing the
 * teacher rows once at the end. copyIntoTeacherTimetables fills the joint teacher's empty cells
 * from each class's saved week, collects clashes and saves in one transaction.
 */
#include "scheduling/jointteachingstore.h"

#include "core/helpers.h"
#include "scheduling/teacherrows.h"

using namespace Qt::StringLiterals;
using Helpers::valueText;

namespace {

// Index d - 1 is day d, Monday to Sunday, so no more than seven days are ever read.
const QStringList kDayFields{u"周一"_s, u"周二"_s, u"周三"_s, u"周四"_s, u"周五"_s, u"周六"_s, u"周日"_s};

// The class's saved lessons: period → day texts (trimmed, empty for null); first row per period.
Result<QHash<int, QStringList>> classWeek(const Database& db, const Week& week, const QString& className)
{
    const Result<RowSet> set =
        selectRows(db.connection(), u"SELECT * FROM 班级课表 WHERE 班级 = ? ORDER BY rowid"_s, {className});
    if (!set)
        return Result<QHash<int, QStringList>>::failure(u"读取班级课表失败："_s + set.error());
    QHash<int, QStringList> out;
    for (const QVariantList& row : set->rows) {
        const int p = valueText(row[set->fieldIndex(u"节序"_s)]).trimmed().toInt();
        // Rows come in rowid order, so only the first row of a period is kept; a period text that
        // does not parse gives 0 and is skipped with any number below 1.
        if (p < 1 || out.contains(p))
            continue;
        QStringList days;
        for (int d = 1; d <= week.days && d <= 7; ++d) {
            const int f = set->fieldIndex(kDayFields[d - 1]);
            // A missing day column still adds an empty text, so each list has one entry per day up
            // to min(week.days, 7).
            days << (f < 0 ? QString() : valueText(row[f]).trimmed());
        }
        out.insert(p, days);
    }
    return out;
}

} // namespace

namespace JointTeachingStore {

Result<QVector<Row>> rows(const Database& db)
{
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
    const Result<RowSet> set = selectRows(
        db.connection(), u"SELECT 教师 FROM 任课表 WHERE 班级名 = ? AND 课程 = ? ORDER BY rowid LIMIT 1"_s,
        {className, course});
    if (!set)
        return Result<QString>::failure(u"读取任课表失败："_s + set.error());
    // No row is a success with an empty text, so a class and course without a 任课表 row has no
    // assigned teacher to refuse.
    return set->rows.isEmpty() ? QString(u""_s) : valueText(set->rows.first()[0]).trimmed();
}

Result<QString> prepareAdd(const Database& db, const Choice& c)
{
    // Emptiness is checked before trimming, so a picker holding only blanks passes here and is
    // compared as an empty text below.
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
    if (teacher == *assigned)
        return Result<QString>::failure(teacher + u"已担任本 "_s + cls + course + u" 的任教，不能做为联合任教！"_s);
    // Stored texts are trimmed too, so "高一1 " and "高一1" count as the same class.
    for (const Row& r : *existing)
        if (r.joint.className.trimmed() == cls && r.joint.course.trimmed() == course)
            return Result<QString>::failure(cls + u" "_s + course + u" 课已有联合任教，不能再次添加！"_s);
    // The question shows the picker texts untrimmed.
    return QString(u"添加联合任教后，该教师的其他班课表将避开"_s + c.className + c.course + u"课的节次， 确定 "_s
                   + c.teacher + u" 做为第二教师联合任教"_s + c.className + u"班的"_s + c.course + u"课吗？"_s);
}

Status add(const Database& db, const Choice& c)
{
    // The check runs again against the table as it stands now; its question text is dropped.
    if (Result<QString> q = prepareAdd(db, c); !q)
        return Status::failure(q.error());
    const Result<QString> assigned = assignedTeacher(db, c.className.trimmed(), c.course.trimmed());
    if (!assigned)
        return Status::failure(assigned.error());
    // The choice is stored untrimmed, beside the trimmed assigned teacher.
    const Status s = execute(db.connection(), u"INSERT INTO 联合任教 (班级名, 课程名, 已任, 联合任教) VALUES (?, ?, ?, ?)"_s,
                             {c.className, c.course, *assigned, c.teacher});
    if (!s)
        return Status::failure(u"联合任教未能添加："_s + s.error());
    return {};
}

QString deleteQuestion(int count)
{
    return u"确认要删除所选的 "_s + QString::number(count) + u" 行吗?"_s;
}

// Every occurrence of lesson is removed before splitting on '/'. For example, "X/YZ" with lesson
// "Y" gives "X/Z"; with lesson "YZ" the second piece is empty, and a name without any '/' also
// gives nullopt.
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

Status removeOne(const QSqlDatabase& sql, const Row& row, TeacherRows& teachers, const Week& week)
{
    const JointTeaching& j = row.joint;
    // The trimmed teachers form "/assigned/joint/", and only conditions whose range equals this
    // text exactly are found.
    const QString range = u"/"_s + j.assigned.trimmed() + u'/' + j.joint.trimmed() + u'/';
    const QString lesson = SchoolPlan::entryText(j.className.trimmed(), j.course.trimmed());
    const Result<RowSet> conds = selectRows(sql, u"SELECT rowid, 条件名 FROM 条件 WHERE 范围 = ?"_s, {range});
    if (!conds)
        return Status::failure(conds.error());
    for (const QVariantList& c : conds->rows) {
        const QString name = valueText(c[1]);
        // Other conditions sharing the range are left as they are.
        if (!name.startsWith(u"联合任教"_s))
            continue;
        const std::optional<QString> kept = shortenedCondition(name, lesson);
        const Status s = kept ? execute(sql, u"UPDATE 条件 SET 条件名 = ? WHERE rowid = ?"_s, {*kept, c[0]})
                              : execute(sql, u"DELETE FROM 条件 WHERE rowid = ?"_s, {c[0]});
        if (!s)
            return s;
    }
    const QString second = j.joint.trimmed();
    // Only the in-memory rows change here; the caller writes them. Any cell whose text contains
    // the lesson text is blanked.
    for (int i = 0; i < teachers.rows().size(); ++i) {
        if (teachers.rows()[i].teacher != second)
            continue;
        for (int d = 1; d <= week.days && d <= 7; ++d)
            if (valueText(teachers.rows()[i].days[d - 1]).contains(lesson))
                teachers.setDay(i, d, QString());
    }
    // The joint row itself is deleted only after its conditions.
    return execute(sql, u"DELETE FROM 联合任教 WHERE rowid = ?"_s, {row.rowId});
}

} // namespace

Status remove(const Database& db, const Week& week, const QVector<qint64>& rowIds)
{
    // Ids that match no stored row are ignored, and a stored row is removed once even if its id
    // repeats.
    const Result<QVector<Row>> all = rows(db);
    if (!all)
        return Status::failure(all.error());
    Result<TeacherRows> teachers = TeacherRows::read(db.connection(), week);
    if (!teachers)
        return Status::failure(teachers.error());
    Transaction tx(db.connection());
    if (!tx.started())
        return Status::failure(u"联合任教未能删除：无法开始写入数据库。"_s);
    for (const Row& r : *all) {
        if (!rowIds.contains(r.rowId))
            continue;
        if (Status s = removeOne(db.connection(), r, teachers.value(), week); !s)
            return Status::failure(u"联合任教未能删除："_s + s.error());
    }
    // The teacher rows are written once, after every removal, so cells blanked for several rows
    // are saved together.
    if (Status s = teachers->write(db.connection()); !s)
        return Status::failure(u"联合任教未能删除："_s + s.error());
    if (!tx.commit())
        return Status::failure(u"联合任教未能删除：数据库未能提交。"_s);
    return {};
}

namespace {

bool hasRows(const TeacherRows& teachers, const QString& teacher)
{
    for (const TeacherRows::Row& r : teachers.rows())
        if (r.teacher == teacher)
            return true;
    return false;
}

// The first row with this teacher and period, or -1 when there is none.
int existingRow(const TeacherRows& teachers, const QString& teacher, int period)
{
    for (int i = 0; i < teachers.rows().size(); ++i)
        if (teachers.rows()[i].teacher == teacher && teachers.rows()[i].period == period)
            return i;
    return -1;
}

// Day names for the clash texts, with index d - 1 for day d.
const QString kDayChars = u"一二三四五六日"_s;

} // namespace

Result<QStringList> copyIntoTeacherTimetables(const Database& db, const Week& week)
{
    using Out = Result<QStringList>;
    const Result<QVector<Row>> joints = rows(db);
    if (!joints)
        return Out::failure(joints.error());
    Result<TeacherRows> teachers = TeacherRows::read(db.connection(), week);
    if (!teachers)
        return Out::failure(teachers.error());
    QStringList clashes;
    for (const Row& r : *joints) {
        const QString cls = r.joint.className.trimmed();
        const QString teacher = r.joint.joint.trimmed();
        const QString course = r.joint.course.trimmed();
        // Failing to read any class stops the whole copy before anything is written.
        const Result<QHash<int, QStringList>> lessons = classWeek(db, week, cls);
        if (!lessons)
            return Out::failure(lessons.error());
        // A class without saved lessons, or a row whose joint teacher is blank, is skipped.
        if (lessons->isEmpty() || teacher.isEmpty())
            continue;
        // A teacher without any rows gets one for each period from 1 to week.periods. A teacher
        // who already has some rows gets none added, so the periods that teacher lacks are skipped
        // at existingRow.
        if (!hasRows(*teachers, teacher))
            for (int p = 1; p <= week.periods; ++p)
                teachers.value().rowFor(teacher, p);
        const QString entry = SchoolPlan::entryText(cls, course);
        for (int p = 1; p <= week.periods; ++p) {
            const int row = existingRow(*teachers, teacher, p);
            if (row < 0 || !lessons->contains(p))
                continue;
            const QStringList& days = (*lessons)[p];
            for (int d = 1; d <= days.size(); ++d) {
                // A day is a joint lesson only when the class cell equals the course exactly.
                if (days[d - 1] != course)
                    continue;
                // Suppose the teacher's cell on 周二 period 3 holds another entry. It stays, and the
                // clash "<teacher> 周二第 3节已有 <held>，未抄录 <entry>" is added. A cell that already
                // holds this entry is neither changed nor listed.
                const QString held = valueText(teachers->rows()[row].days[d - 1]).trimmed();
                if (held.isEmpty())
                    teachers.value().setDay(row, d, entry);
                else if (held != entry)
                    clashes << teacher + u" 周"_s + kDayChars[d - 1] + u"第 "_s + QString::number(p) + u"节已有 "_s + held
                            + u"，未抄录 "_s + entry;
            }
        }
    }
    // The teacher rows are written even when no cell changed; the clashes are returned only after
    // the commit.
    Transaction tx(db.connection());
    if (!tx.started())
        return Out::failure(u"联合任教教师课表未能保存：无法开始写入数据库。"_s);
    if (Status s = teachers->write(db.connection()); !s)
        return Out::failure(u"联合任教教师课表未能保存："_s + s.error());
    if (!tx.commit())
        return Out::failure(u"联合任教教师课表未能保存：数据库未能提交。"_s);
    return clashes;
}

} // namespace JointTeachingStore
