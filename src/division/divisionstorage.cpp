/*
 * Reads and writes the division table 设课表, the assignment table 任课表 and the course list 课程表
 * through SQL on the database's connection. A 设课表 row holds the key, 年级 and 班别 first, then one
 * pair of columns per course: the teacher column named after the course, followed by the periods
 * column with 数 appended. The field constants and assignmentsOf rely on that layout. The "steps"
 * methods run inside the caller's transaction and announce nothing. writeColumn,
 * refreshAssignments and addTeachingClasses open their own Transaction and announce after the
 * commit, while appendRow writes directly and announces at once.
 */
#include "division/divisionstorage.h"

#include "basicdata/basicdatastorage.h"
#include "core/changenotifier.h"
#include "core/helpers.h"
#include "core/namerules.h"
#include "division/coursecolumns.h"
#include "division/divisiontable.h"
#include "platform/failuredetail.h"
#include "platform/schema.h"
#include "platform/tables.h"

#include <QSqlError>

using namespace Qt::StringLiterals;
using Helpers::valueText;

namespace {

// Row positions: 0 is the key, 1 the grade, 2 the class label, and course pairs start at 3.
constexpr int GradeField = 1;
constexpr int ClassField = 2;
constexpr int FirstCourseField = 3;

QString numberText(double value)
{
    // Up to 15 significant digits with no trailing zeros: 4 prints "4", 4.5 prints "4.5", and -1
    // prints "-1".
    return QString::number(value, 'g', 15);
}

} // namespace

// --- reading

Result<RowSet> DivisionStorage::rows() const
{
    // rowid order is insertion order, which is the class order the grid shows.
    return selectRows(m_db.connection(), u"SELECT * FROM 设课表 ORDER BY rowid"_s);
}

Result<RowSet> DivisionStorage::row(qint64 key) const
{
    return selectRows(m_db.connection(), u"SELECT * FROM 设课表 WHERE 编号 = ?"_s, {key});
}

Result<bool> DivisionStorage::hasRows() const
{
    const Result<RowSet> any = selectRows(m_db.connection(), u"SELECT 1 FROM 设课表 LIMIT 1"_s);
    if (!any)
        return Result<bool>::failure(any.error());
    return !any->rows.isEmpty();
}

QStringList DivisionStorage::columns() const
{
    return m_db.columns(Tables::Division);
}

Result<RowSet> DivisionStorage::courseCells(const QString& grade, const QString& label, const QString& course) const
{
    const QStringList present = columns();
    const QString teacherColumn = SqlIdentifier::quote(course);
    const QString hoursColumn = SqlIdentifier::quote(course + u"数"_s);
    // A course whose two columns are not both present, or whose name cannot be quoted, gives an
    // empty RowSet rather than a failure.
    if (teacherColumn.isEmpty() || hoursColumn.isEmpty() || !present.contains(course)
        || !present.contains(course + u"数"_s))
        return RowSet{};
    // Grade and label are compared as stored, untrimmed. Only the first matching row by rowid is
    // read.
    return selectRows(m_db.connection(),
                      u"SELECT "_s + teacherColumn + u", "_s + hoursColumn
                          + u" FROM 设课表 WHERE 年级 = ? AND 班别 = ? ORDER BY rowid LIMIT 1"_s,
                      {grade, label});
}

Result<RowSet> DivisionStorage::assignments() const
{
    return selectRows(m_db.connection(), u"SELECT * FROM 任课表 ORDER BY rowid"_s);
}

Result<RowSet> DivisionStorage::assignmentsOf(const QString& teacher) const
{
    return selectRows(m_db.connection(), u"SELECT * FROM 任课表 WHERE 教师 = ? ORDER BY rowid"_s, {teacher});
}

Result<QString> DivisionStorage::firstTeacherOf(const QString& className, const QString& course) const
{
    const Result<RowSet> set = selectRows(
        m_db.connection(), u"SELECT 教师 FROM 任课表 WHERE 班级名 = ? AND 课程 = ? ORDER BY rowid LIMIT 1"_s,
        {className, course});
    if (!set)
        return Result<QString>::failure(set.error());
    // No assignment for the class and course gives empty text, not a failure.
    if (set->rows.isEmpty())
        return QString();
    return valueText(set->rows.first().value(0));
}

Result<RowSet> DivisionStorage::courseTable() const
{
    return selectRows(m_db.connection(), u"SELECT * FROM 课程表 ORDER BY rowid"_s);
}

Result<QStringList> DivisionStorage::courseNames() const
{
    const Result<RowSet> set = selectRows(m_db.connection(), u"SELECT 课程名 FROM 课程表 ORDER BY rowid"_s);
    if (!set)
        return Result<QStringList>::failure(set.error());
    QStringList names;
    for (const QVariantList& r : set->rows)
        names << valueText(r.value(0));
    return names;
}

Result<int> DivisionStorage::courseCount() const
{
    const Result<RowSet> set = selectRows(m_db.connection(), u"SELECT COUNT(*) FROM 课程表"_s);
    if (!set)
        return Result<int>::failure(set.error());
    // COUNT(*) always returns one row. The empty check only guards against a result with no rows
    // at all.
    return set->rows.isEmpty() ? 0 : set->rows.first().value(0).toInt();
}

// --- steps inside the caller's transaction

Status DivisionStorage::setCell(qint64 key, const QString& field, const QVariant& value) const
{
    return setCells(key, {field}, {value});
}

Status DivisionStorage::setCells(qint64 key, const QStringList& fields, const QVariantList& values) const
{
    QStringList assignments;
    for (const QString& field : fields) {
        // Every field is quoted before anything runs, so one bad name writes nothing.
        const QString quoted = SqlIdentifier::quote(field);
        if (quoted.isEmpty())
            return Status::failure(u"列名“"_s + field + u"”不合法，不能写入。"_s);
        assignments << quoted + u" = ?"_s;
    }
    // No fields means nothing to set, which counts as success.
    if (assignments.isEmpty())
        return {};
    // values must follow fields in count and order. The key is bound last, for the WHERE clause.
    return execute(m_db.connection(), u"UPDATE 设课表 SET "_s + assignments.join(u", "_s) + u" WHERE 编号 = ?"_s,
                   QVariantList(values) << key);
}

Result<QVector<QVariantList>> DivisionStorage::setCourseOfClass(const QString& className, const QString& course,
                                                                const QVariant& teacher, const QVariant& periods) const
{
    using R = Result<QVector<QVariantList>>;
    const QString teacherColumn = SqlIdentifier::quote(course);
    const QString hoursColumn = SqlIdentifier::quote(course + u"数"_s);
    const QStringList present = columns();
    if (teacherColumn.isEmpty() || hoursColumn.isEmpty() || !present.contains(course)
        || !present.contains(course + u"数"_s))
        return R::failure(u"分工表中没有“"_s + course + u"”课程列。"_s);
    const QSqlDatabase db = m_db.connection();
    // The class is matched on trimmed grade joined with trimmed label, against the trimmed name. "
    // 初一" with "3 " matches "初一3".
    const Result<RowSet> found = selectRows(db, u"SELECT rowid, "_s + teacherColumn + u", "_s + hoursColumn
                                                  + u" FROM 设课表 WHERE trim(年级) || trim(班别) = trim(?) ORDER BY rowid"_s,
                                            {className});
    if (!found)
        return R::failure(found.error());
    QVector<QVariantList> old;
    // Every matching row is updated, and its previous teacher and periods are kept in rowid order.
    // A class with no row gives an empty list, not a failure.
    for (const QVariantList& r : found->rows) {
        const Status s = execute(db, u"UPDATE 设课表 SET "_s + teacherColumn + u" = ?, "_s + hoursColumn
                                         + u" = ? WHERE rowid = ?"_s,
                                 {teacher, periods, r[0]});
        if (!s)
            return R::failure(s.error());
        old << QVariantList{r[1], r[2]};
    }
    return old;
}

Status DivisionStorage::insertRow(const QStringList& fields, const QVariantList& values) const
{
    QStringList quoted;
    for (const QString& field : fields) {
        const QString q = SqlIdentifier::quote(field);
        if (q.isEmpty())
            return Status::failure(u"列名“"_s + field + u"”不合法，不能写入。"_s);
        quoted << q;
    }
    if (quoted.isEmpty())
        return Status::failure(u"没有可写入的列。"_s);
    // The placeholders repeat once per field: three fields give "VALUES (?, ?, ?)". values must
    // match that count.
    const QString insert = u"INSERT INTO 设课表 ("_s + quoted.join(u", "_s) + u") VALUES (?"_s
                           + QString(u", ?"_s).repeated(quoted.size() - 1) + u')';
    return execute(m_db.connection(), insert, values);
}

Status DivisionStorage::deleteRow(qint64 key) const
{
    return execute(m_db.connection(), u"DELETE FROM 设课表 WHERE 编号 = ?"_s, {key});
}

Status DivisionStorage::addCourseColumns(const QString& course) const
{
    const QString teacher = SqlIdentifier::quote(course);
    const QString hours = SqlIdentifier::quote(course + u'数');
    if (teacher.isEmpty() || hours.isEmpty())
        return Status::failure(u"课程名“"_s + course + u"”不能作为分工表的列。"_s);
    const QSqlDatabase db = m_db.connection();
    // The teacher column is added before the periods column, so each course's periods column
    // follows its teacher column, as assignmentsOf and rebuildCourses expect.
    Status s = execute(db, u"ALTER TABLE 设课表 ADD COLUMN "_s + teacher + u" VARCHAR(4)"_s);
    if (s)
        s = execute(db, u"ALTER TABLE 设课表 ADD COLUMN "_s + hours + u" NUMERIC"_s);
    return s;
}

Status DivisionStorage::dropColumn(const QString& column) const
{
    const QString quoted = SqlIdentifier::quote(column);
    if (quoted.isEmpty())
        return Status::failure(u"列名“"_s + column + u"”不合法，不能删除。"_s);
    return execute(m_db.connection(), u"ALTER TABLE 设课表 DROP COLUMN "_s + quoted);
}

Status DivisionStorage::dropCourseColumns() const
{
    const QStringList present = columns();
    // Every column from position 3 on is dropped, one statement each, stopping at the first
    // failure.
    for (int c = FirstCourseField; c < present.size(); ++c)
        if (Status s = dropColumn(present[c]); !s)
            return s;
    return {};
}

Status DivisionStorage::replaceCourses(const QStringList& courses) const
{
    const QSqlDatabase db = m_db.connection();
    if (Status s = execute(db, u"DELETE FROM 课程表"_s); !s)
        return s;
    for (const QString& course : courses)
        if (!course.trimmed().isEmpty())
            if (Status s = execute(db, u"INSERT INTO 课程表 (课程名) VALUES (?)"_s, {course}); !s)
                return s;
    return {};
}

Status DivisionStorage::rebuildCourses() const
{
    const QStringList present = columns();
    QStringList courses;
    // Every other column from position 3 is a teacher column, and that is the course name. [编号,
    // 年级, 班别, 语文, 语文数, 数学, 数学数] gives 语文 and 数学.
    for (int c = FirstCourseField; c < present.size(); c += 2)
        courses << present[c];
    return replaceCourses(courses);
}

Status DivisionStorage::replaceAssignments(const QVector<AssignmentRow>& rows) const
{
    if (Status s = execute(m_db.connection(), u"DELETE FROM 任课表"_s); !s)
        return s;
    return appendAssignments(rows);
}

Status DivisionStorage::appendAssignments(const QVector<AssignmentRow>& rows) const
{
    const QSqlDatabase db = m_db.connection();
    for (const AssignmentRow& a : rows) {
        const Status s = execute(db, u"INSERT INTO 任课表 (教师, 班级名, 课程, 节数, 年级) VALUES (?, ?, ?, ?, ?)"_s,
                                 {a.teacher, a.className, a.course, a.periods, a.grade});
        if (!s)
            return s;
    }
    return {};
}

Status DivisionStorage::removeAssignmentsOfClass(const QString& className) const
{
    // 班级名 is trimmed and className is not, so the caller passes a trimmed name.
    return execute(m_db.connection(), u"DELETE FROM 任课表 WHERE trim(班级名) = ?"_s, {className});
}

Status DivisionStorage::renameGrade(const QString& from, const QString& to, const QHash<QString, QString>& classes) const
{
    const QSqlDatabase db = m_db.connection();
    // The grade is renamed in both tables first. Each class name is then renamed from its hash key
    // to its value.
    for (const QString& sql : {u"UPDATE 设课表 SET 年级 = ? WHERE trim(年级) = ?"_s, u"UPDATE 任课表 SET 年级 = ? WHERE trim(年级) = ?"_s})
        if (Status s = execute(db, sql, {to, from}); !s)
            return s;
    for (auto it = classes.cbegin(); it != classes.cend(); ++it)
        if (Status s = execute(db, u"UPDATE 任课表 SET 班级名 = ? WHERE trim(班级名) = ?"_s, {it.value(), it.key()}); !s)
            return s;
    return {};
}

Status DivisionStorage::removeAssignmentsOfCourse(const QString& course) const
{
    return execute(m_db.connection(), u"DELETE FROM 任课表 WHERE trim(课程) = ?"_s, {course});
}

Status DivisionStorage::removeAssignment(const QString& className, const QString& course) const
{
    return execute(m_db.connection(), u"DELETE FROM 任课表 WHERE trim(班级名) = ? AND trim(课程) = ?"_s,
                   {className, course});
}

Status DivisionStorage::removeAssignmentOf(const QString& teacher, const QString& className, const QString& course) const
{
    // Unlike the removals above, all three values are compared untrimmed.
    return execute(m_db.connection(), u"DELETE FROM 任课表 WHERE 教师 = ? AND 班级名 = ? AND 课程 = ?"_s,
                   {teacher, className, course});
}

Status DivisionStorage::passAssignment(const QString& className, const QString& course, const QString& oldTeacher,
                                       const QString& newTeacher) const
{
    // Only the first assignment of the class and course by rowid is changed, and only when its
    // trimmed teacher equals oldTeacher. Otherwise no row changes, and the call still succeeds.
    return execute(m_db.connection(),
                   u"UPDATE 任课表 SET 教师 = ? WHERE rowid = (SELECT rowid FROM 任课表 WHERE trim(班级名) = ? AND "
                   u"trim(课程) = ? ORDER BY rowid LIMIT 1) AND trim(教师) = ?"_s,
                   {newTeacher, className, course, oldTeacher});
}

Result<bool> DivisionStorage::teaches(const QString& teacher) const
{
    const Result<RowSet> found =
        selectRows(m_db.connection(), u"SELECT 1 FROM 任课表 WHERE 教师 = ? LIMIT 1"_s, {teacher});
    if (!found)
        return Result<bool>::failure(found.error());
    // A teacher found in 任课表 needs no look at 设课表.
    if (!found->rows.isEmpty())
        return true;
    const QStringList present = columns();
    QStringList tests;
    QVariantList binds;
    for (const QString& column : present) {
        const QString quoted = SqlIdentifier::quote(column);
        // A column counts as a teacher column only when a column named after it with 数 exists. 语文
        // qualifies through 语文数, while 语文数 itself does not unless 语文数数 exists.
        if (!quoted.isEmpty() && present.contains(column + u"数"_s)) {
            tests << u"TRIM("_s + quoted + u") = ?"_s;
            binds << teacher.trimmed();
        }
    }
    if (tests.isEmpty())
        return false;
    const Result<RowSet> named = selectRows(
        m_db.connection(), u"SELECT 1 FROM 设课表 WHERE "_s + tests.join(u" OR "_s) + u" LIMIT 1"_s, binds);
    if (!named)
        return Result<bool>::failure(named.error());
    return !named->rows.isEmpty();
}

Status DivisionStorage::deleteAll() const
{
    const QSqlDatabase db = m_db.connection();
    // Assignments are emptied before the rows they were derived from.
    if (Status s = execute(db, u"DELETE FROM 任课表"_s); !s)
        return s;
    return execute(db, u"DELETE FROM 设课表"_s);
}

Status DivisionStorage::replaceDivision(const QStringList& courses, const QVector<QVariantList>& rows) const
{
    const QSqlDatabase db = m_db.connection();
    // All rows go before the columns change, so the dropping and adding below act on an empty
    // table.
    if (Status s = execute(db, u"DELETE FROM 设课表"_s); !s)
        return s;
    QStringList fixed;
    if (const TableDef* table = Schema::table(Tables::Division))
        for (const ColumnDef& c : table->columns)
            fixed << c.name;
    QStringList wanted = fixed;
    QStringList fields{u"年级"_s, u"班别"_s};
    for (const QString& course : courses) {
        wanted << course << course + u'数';
        fields << course << course + u'数';
    }
    // The columns are rebuilt only when the present layout differs from the wanted one, so a file
    // with the same courses in the same order keeps the columns. Otherwise every non-schema column
    // is dropped and the courses are added in the order given.
    if (const QStringList present = columns(); present != wanted) {
        for (const QString& column : present)
            if (!fixed.contains(column))
                if (Status s = dropColumn(column); !s)
                    return s;
        for (const QString& course : courses)
            if (Status s = addCourseColumns(course); !s)
                return s;
    }
    // Each row's values must follow fields: 年级, 班别, then the teacher and the periods of each
    // course in order.
    for (const QVariantList& values : rows)
        if (Status s = insertRow(fields, values); !s)
            return s;
    // Assignments are derived from the rows as written and read back, then the course list is
    // replaced with the given courses.
    const Result<RowSet> written = this->rows();
    if (!written)
        return Status::failure(written.error());
    if (Status s = replaceAssignments(assignmentsOf(*written)); !s)
        return s;
    return replaceCourses(courses);
}

// --- writes of their own

Status DivisionStorage::appendRow(const QVariant& grade, const QVariant& label) const
{
    // Written without a transaction, and announced as a class reshape only, not with the
    // DataChange that announce() sends.
    if (Status s = execute(m_db.connection(), u"INSERT INTO 设课表 (年级, 班别) VALUES (?, ?)"_s, {grade, label}); !s)
        return s;
    if (m_notifier)
        m_notifier->announceClassesReshaped();
    return {};
}

Status DivisionStorage::writeColumn(const QString& field, const QVector<KeyedValue>& values) const
{
    const QString quoted = SqlIdentifier::quote(field);
    if (quoted.isEmpty())
        return Status::failure(u"列名“"_s + field + u"”不合法，不能写入。"_s);
    QSqlDatabase sql = m_db.connection();
    Transaction tx(sql);
    // One transaction covers every value: the first failed UPDATE returns at once, without
    // reaching the commit.
    if (Status s = tx.started(u"无法开始写入。"_s); !s)
        return s;
    for (const KeyedValue& v : values)
        if (Status s = execute(sql, u"UPDATE 设课表 SET "_s + quoted + u" = ? WHERE 编号 = ?"_s, {v.value, v.key}); !s)
            return Status::failure(u"写入分工表失败："_s + s.error());
    if (Status s = tx.commit(u"写入分工表失败。"_s); !s)
        return s;
    // Called with no reshape, announce() still sends the DataChange for all its listed tables.
    announce();
    return {};
}

Status DivisionStorage::refreshAssignments() const
{
    const Result<RowSet> division = rows();
    if (!division)
        return Status::failure(division.error());
    const QVector<AssignmentRow> derived = assignmentsOf(*division);
    QStringList names;
    for (const AssignmentRow& a : derived) {
        // Each trimmed teacher name is kept once, in the order first met, and that list rewrites
        // the teacher table in the same transaction as the assignments.
        const QString name = a.teacher.trimmed();
        if (!names.contains(name))
            names << name;
    }
    const QSqlDatabase db = m_db.connection();
    Transaction tx(db);
    Status s = tx.started(u"无法开始事务。"_s);
    if (s)
        s = replaceAssignments(derived);
    if (s)
        s = BasicDataStorage(m_db).rewriteTeachers(names);
    if (s)
        s = tx.commit(u"无法提交更改。"_s);
    if (!s)
        return s;
    announce();
    return {};
}

Status DivisionStorage::addTeachingClasses(const QVector<TeachingClass>& classes) const
{
    if (classes.isEmpty())
        return {};
    const Result<RowSet> present = rows();
    if (!present)
        return Status::failure(present.error());
    // The limit counts the present rows and the new classes together, so a batch that would pass
    // it adds nothing.
    if (present->rows.size() + classes.size() > DivisionTable::MaxClasses)
        return Status::failure(u"分工表最多"_s + QString::number(DivisionTable::MaxClasses) + u"个班级，不能再添加。"_s);

    // Everything is checked before anything is written.
    QSet<QString> classNames;
    // The names already present seed the duplicate check.
    for (const QVariantList& r : present->rows)
        classNames.insert(DivisionTable::className(r));
    QStringList columns = present->fields;
    QStringList newCourses;
    QStringList newGrades;
    QVector<QPair<QString, QString>> newTeachers;   // name, grade of the class first met
    const Result<QStringList> storedTeachers = BasicDataStorage(m_db).storedTeacherNames();
    const Result<QStringList> storedGrades = BasicDataStorage(m_db).storedGradeNames();
    if (!storedTeachers || !storedGrades)
        return Status::failure(storedTeachers ? storedGrades.error() : storedTeachers.error());
    QSet<QString> knownTeachers;
    for (const QString& name : *storedTeachers)
        knownTeachers.insert(name.trimmed());
    QSet<QString> knownGrades;
    for (const QString& name : *storedGrades)
        knownGrades.insert(name.trimmed());

    for (const TeachingClass& c : classes) {
        const QString grade = c.grade.trimmed();
        const QString label = c.label.trimmed();
        for (const auto& [kind, name] : {std::pair{ValueKind::Grade, grade}, std::pair{ValueKind::ClassLabel, label}}) {
            // The character check runs first and NameRules::refusal only when it passes. The grade
            // is checked before the label.
            QString refused = NameRules::characterRefusal(kind, name);
            if (refused.isEmpty())
                refused = NameRules::refusal(kind, name);
            if (!refused.isEmpty())
                return Status::failure(u"班级“"_s + grade + label + u"”不能添加："_s + refused);
        }
        // A grade or label that passed its refusals is still refused here when it is empty.
        if (grade.isEmpty() || label.isEmpty())
            return Status::failure(u"年级和班别栏目内容不能为空。"_s);
        const QString name = grade + label;
        if (classNames.contains(name))
            return Status::failure(u"分工表中已有班级"_s + name + u"，没有添加任何班级。"_s);
        // Each new name is added as it is met, so a class repeated within the batch is caught as
        // well as one already stored.
        classNames.insert(name);
        if (!knownGrades.contains(grade)) {
            knownGrades.insert(grade);
            newGrades << grade;
        }
        QSet<QString> coursesOfClass;
        for (const TeachingClass::Lesson& lesson : c.lessons) {
            const QString course = lesson.course.trimmed();
            if (coursesOfClass.contains(course))
                return Status::failure(u"班级"_s + name + u"的课程“"_s + course + u"”出现了两次。"_s);
            coursesOfClass.insert(course);
            // columns grows as new courses are met, so a later class finds the course already
            // claimed, and nameRefusal checks each new name against every claimed column, periods
            // columns included.
            if (!columns.contains(course)) {
                if (const QString refused = CourseColumns::nameRefusal(course, columns); !refused.isEmpty())
                    return Status::failure(refused);
                // Each course takes two columns after the three fixed ones. A course that would
                // take the column count past that bound is refused.
                if (columns.size() + 2 > 2 * DivisionTable::MaxCourses + FirstCourseField)
                    return Status::failure(u"分工表的课程已达上限，不能再添加课程："_s + course);
                columns << course << course + u'数';
                newCourses << course;
            }
            const QString teacher = lesson.teacher.trimmed();
            if (NameRules::length(teacher) > DivisionTable::TeacherNameLength)
                return Status::failure(u"任课教师名不能超过4个字。"_s);
            if (const QString refused = NameRules::characterRefusal(ValueKind::Teacher, teacher); !refused.isEmpty())
                return Status::failure(refused);
            // Periods run from 0 to 30 inclusive. Anything outside that range is refused with its
            // value printed by numberText.
            if (lesson.periods < 0 || lesson.periods > 30)
                return Status::failure(u"班级"_s + name + u"的"_s + course + u"节数不合法："_s
                                       + numberText(lesson.periods));
            // A new teacher is recorded once, with the grade of the first class that names them.
            if (!teacher.isEmpty() && !knownTeachers.contains(teacher)) {
                knownTeachers.insert(teacher);
                newTeachers.append({teacher, grade});
            }
        }
    }

    const QSqlDatabase db = m_db.connection();
    Transaction tx(db);
    if (Status s = tx.started(u"无法开始写入。"_s); !s)
        return s;
    const BasicDataStorage basic(m_db);
    Status s;
    // Writes run in a fixed order: columns, course list, rows, assignments, grades, then teachers.
    // Each step runs only while every earlier step has succeeded.
    for (const QString& course : newCourses)
        if (s)
            s = addCourseColumns(course);
    if (s && !newCourses.isEmpty())
        s = rebuildCourses();
    QVector<AssignmentRow> assignments;
    for (const TeachingClass& c : classes) {
        if (!s)
            break;
        const QString grade = c.grade.trimmed();
        const QString label = c.label.trimmed();
        QStringList fields{u"年级"_s, u"班别"_s};
        QVariantList values{grade, label};
        for (const TeachingClass::Lesson& lesson : c.lessons) {
            const QString course = lesson.course.trimmed();
            const QString teacher = lesson.teacher.trimmed();
            // A row names only its own lessons' columns, so the other course columns of that row
            // keep their column defaults.
            fields << course << course + u'数';
            // No teacher yet is an empty text, as the imports store it.
            values << (teacher.isEmpty() ? QVariant(u""_s) : QVariant(teacher)) << QVariant(lesson.periods);
            // The check and save derives one assignment per teacher cell that names a teacher.
            if (!teacher.isEmpty())
                assignments.append(AssignmentRow{teacher, QVariant(grade + label), course, QVariant(lesson.periods), QVariant(grade)});
        }
        s = insertRow(fields, values);
    }
    if (s)
        s = appendAssignments(assignments);
    for (const QString& grade : newGrades)
        if (s)
            s = basic.addGrade(grade);
    for (const auto& [name, grade] : newTeachers)
        if (s)
            s = basic.addTeacher(name, grade);
    if (s)
        s = tx.commit();
    if (!s)
        return Status::failure(u"添加班级失败，分工表未作改动："_s + s.error());
    // Courses are announced as reshaped only when new course columns were added.
    if (newCourses.isEmpty())
        announce({Reshape::Classes});
    else
        announce({Reshape::Classes, Reshape::Courses});
    return {};
}

// --- announcing

void DivisionStorage::announce(std::initializer_list<Reshape> reshaped, const QSet<QString>& alsoWritten) const
{
    // Without a notifier there is nothing to announce.
    if (!m_notifier)
        return;
    for (const Reshape r : reshaped) {
        switch (r) {
        case Reshape::Classes:
            m_notifier->announceClassesReshaped();
            break;
        case Reshape::Courses:
            m_notifier->announceCoursesReshaped();
            break;
        case Reshape::Emptied:
            m_notifier->announceDivisionEmptied();
            break;
        }
    }
    // The same seven tables are always announced, joined with any extra tables the caller names.
    QSet<QString> tables{Tables::Division, Tables::Assignments, Tables::Teachers, Tables::Grades,
                         Tables::Courses, Tables::ClassTimetable, Tables::TeacherTimetable};
    m_notifier->announce(DataChange{tables + alsoWritten, {}, {}, m_origin});
}

void DivisionStorage::announceCell(const QSet<QString>& classes, const QSet<QString>& teachers) const
{
    // Narrower than announce(): it names the touched classes and teachers and leaves out the
    // grades and courses tables.
    if (m_notifier)
        m_notifier->announce(DataChange{{Tables::Division, Tables::Assignments, Tables::Teachers,
                                         Tables::ClassTimetable, Tables::TeacherTimetable},
                                        classes,
                                        teachers,
                                        m_origin});
}

QVector<AssignmentRow> DivisionStorage::assignmentsOf(const RowSet& division)
{
    QVector<AssignmentRow> out;
    const qsizetype n = division.fields.size();
    // Each name in its one form (NameRules::taken), as a door stores it, whatever form an older
    // build left in 设课表: 任课表 names the teacher and the class 教师表 and the boards know.
    for (const QVariantList& r : division.rows) {
        const QVariant grade = r.value(GradeField);
        const QVariant cls = r.value(ClassField);
        const QString gradeName = NameRules::taken(valueText(grade));
        // A null grade or label gives a null class name, and a null grade stays null in the grade
        // field, rather than either becoming text.
        const QVariant className = (grade.isNull() || cls.isNull()) ? QVariant()
                                                                     : QVariant(gradeName + NameRules::taken(valueText(cls)));
        // The pairs start at position 3, and p + 1 < n skips a trailing column that has no periods
        // partner. With 7 fields, p is 3 and then 5.
        for (qsizetype p = FirstCourseField; p + 1 < n; p += 2) {
            const QString teacher = NameRules::taken(valueText(r[p]));
            if (teacher.isEmpty())
                continue;
            // The course is the teacher column's name, and the periods value is passed on as
            // stored, unconverted.
            out.append({teacher, className, division.fields[p], r[p + 1], grade.isNull() ? grade : QVariant(gradeName)});
        }
    }
    return out;
}
