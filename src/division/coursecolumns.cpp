/*
 * Adds and drops course column pairs of 设课表 after checking the typed name or the selected columns,
 * with every database change made inside one Transaction and the reshape announced only after the
 * commit succeeds. nameRefusal is the pure check addCourse runs first. dropCourse checks the lock
 * and the selection, asks the clerk through DivisionQuestions, then drops both columns, empties
 * the course's lessons and assignments, and rebuilds 课程表. A failure at any step returns without
 * committing and before announce, so listeners hear of no change.
 */
#include "division/coursecolumns.h"

#include "core/changenotifier.h"
#include "core/namerules.h"
#include "core/sharedstate.h"
#include "division/divisionstorage.h"
#include "division/divisiontable.h"
#include "platform/database.h"
#include "division/divisionquestions.h"
#include "platform/failuredetail.h"
#include "timetable/timetablestorage.h"

#include <QSqlError>

using namespace Qt::StringLiterals;

namespace {

const QString kLocked = u"表格被锁不能进行操作。"_s;

bool sameColumn(const QString& a, const QString& b)
{
    // SQLite compares column names without regard to ASCII case.
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool hasColumn(const QStringList& columns, const QString& name)
{
    return std::any_of(columns.begin(), columns.end(), [&](const QString& c) { return sameColumn(c, name); });
}

} // namespace

CourseColumns::CourseColumns(Database& db, const SharedState& state, DivisionQuestions& questions, ChangeNotifier* notifier)
    : m_db(db)
    , m_notifier(notifier)
    , m_state(state)
    , m_questions(questions)
{
}

// The checks run in a fixed order and the first one that fails gives the message. For example,
// "物理" next to an existing "物理" column returns the duplicate message before the quoting check is
// reached.
QString CourseColumns::nameRefusal(const QString& name, const QStringList& columns)
{
    if (NameRules::length(name) != 2)
        return u"要求先在框内输入合法课程名（2个字，不能为空），才能添加到课程名列中。"_s;
    // This loop finds only exact matches among course columns. The hasColumn check further down
    // also catches names that differ only in ASCII case, and names that equal any column, hours
    // columns included.
    for (int i = DivisionTable::FirstCourseColumn; i < columns.size(); ++i)
        if (columns[i] == name)
            return u"已有该课程！不能再添加: "_s + name;
    // Both the teacher column and its hours column (name + 数) must quote as SQL identifiers,
    // because addCourseColumns creates both.
    if (SqlIdentifier::quote(name).isEmpty() || SqlIdentifier::quote(name + u'数').isEmpty())
        return u"课程名“"_s + name + u"”含有引号、空格、分隔符或控制字符，不能作为列名。"_s;
    if (const QString refused = NameRules::characterRefusal(ValueKind::Course, name); !refused.isEmpty())
        return refused;
    // Both the name and its hours-column name are compared with the three fixed columns, ignoring
    // ASCII case.
    for (const QString& fixed : {u"编号"_s, u"年级"_s, u"班别"_s})
        if (sameColumn(name, fixed) || sameColumn(name + u'数', fixed))
            return u"课程名不能与编号、年级、班别同名。"_s;
    if (hasColumn(columns, name) || hasColumn(columns, name + u'数'))
        return u"分工表中已有同名的列，不能添加课程："_s + name;
    return {};
}

Status CourseColumns::addCourse(const QString& name)
{
    const DivisionStorage storage(m_db, m_notifier);
    const QStringList columns = storage.columns();
    if (const QString refusal = nameRefusal(name, columns); !refusal.isEmpty())
        return Status::failure(refusal);

    QSqlDatabase sql = m_db.connection();
    // The column additions and the 课程表 rebuild all run on this connection inside tx.
    Transaction tx(sql);
    const QString failed = u"添加课程“"_s + name + u"”失败："_s;
    Status s = storage.addCourseColumns(name);
    if (s)
        s = storage.rebuildCourses();
    if (!s)
        return Status::failure(failed + s.error());
    // The announce only comes after a successful commit, so listeners never re-read columns that
    // were not committed.
    if (Status s = tx.commit(failed + u"数据库未能提交。"_s); !s)
        return s;
    storage.announce({DivisionStorage::Reshape::Courses});
    return {};
}

Result<QString> CourseColumns::dropCourse(int firstColumn, int lastColumn, bool locked)
{
    using R = Result<QString>;
    if (locked)
        return R::failure(kLocked);
    // A selection touching grid columns 1 or 2, or ending on column 2, is refused before the table
    // is read.
    if (firstColumn == 1 || firstColumn == 2 || lastColumn == 2)
        return R::failure(u"表格首列和次首列不能进行删除。"_s);
    if (lastColumn > firstColumn + 1)
        return R::failure(u"一次不能删除2列以上。"_s);
    const DivisionStorage storage(m_db, m_notifier);
    const QStringList columns = storage.columns();
    // The names are compared only when both indexes are non-negative and the last one lies inside
    // the columns. For example, 语文 followed by 语文数 forms a pair.
    const bool pair = firstColumn >= 0 && lastColumn >= 0 && lastColumn < columns.size()
                      && columns[lastColumn] == columns[firstColumn] + u'数';
    if (!pair || !DivisionTable::isTeacherColumn(firstColumn) || lastColumn != firstColumn + 1)
        return R::failure(u"选择的列不能接受或未选列。请用鼠标在设课表标题行中拖选两个相邻列（课程列在前,节数列在后；年级列、 班别列不能选）"_s);

    const QString course = columns[firstColumn].trimmed();
    const QString hours = columns[lastColumn].trimmed();
    // Declining returns a failure with an empty text, which the caller takes as a quiet stop.
    if (!m_questions.confirm(u"确实要删除 "_s + course + hours + u" 两列吗？"_s))
        return R::failure(QString());

    QSqlDatabase sql = m_db.connection();
    Transaction tx(sql);
    // The steps run in order: both columns, then the lessons, then the 课程表 rebuild, then the
    // commit. The first failure skips everything after it.
    Status s = storage.dropColumn(columns[firstColumn]);
    if (s)
        s = storage.dropColumn(columns[lastColumn]);
    if (s)
        s = removeLessons(course);
    if (s)
        s = storage.rebuildCourses();
    if (s)
        s = tx.commit();
    if (!s)
        return R::failure(u"删除课程“"_s + course + u"”失败，分工表未作改动："_s + s.error());
    storage.announce({DivisionStorage::Reshape::Courses, DivisionStorage::Reshape::Classes});
    return u"已完成删除。"_s;
}

// Lessons of the course leave 班级课表 (course and teacher cells) and 教师课表; its assignments go.
Status CourseColumns::removeLessons(const QString& course) const
{
    // DaysPerWeek is clamped to 0..7 before use, so a stored 9 empties only 7 days.
    if (Status s = TimetableStorage(m_db).emptyCourse(course, qBound(0, m_state.DaysPerWeek, 7)); !s)
        return s;
    return DivisionStorage(m_db).removeAssignmentsOfCourse(course);
}
