#pragma once

#include "platform/database.h"
#include "platform/result.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <initializer_list>

class ChangeNotifier;

// One 任课表 row, derived from a teacher cell of 设课表 that names a teacher.
struct AssignmentRow {
    QString teacher;     // as stored, not trimmed
    QVariant className;  // 年级 followed by 班别; null when either is null
    QString course;
    QVariant periods;    // the hours cell as stored
    QVariant grade;
};

// A class handed to the division from elsewhere (the unit plan, the choose-three window): its
// row of 设课表 and the courses it is taught, each with its teacher and weekly periods.
struct TeachingClass {
    struct Lesson {
        QString course;
        QString teacher;   // empty: the course is set up without a teacher yet
        double periods = 0;
    };
    QString grade;
    QString label;
    QVector<Lesson> lessons;
};

// The only code that runs SQL on the division of labour: 设课表 (its course columns quoted through
// SqlIdentifier), 任课表 and 课程表. The teachers its writes derive go to 教师表 through
// BasicDataStorage in the same transaction. Its writes are announced after they committed; steps
// marked "inside the caller's transaction" open none and announce nothing: the caller commits and
// then calls announce().
class DivisionStorage {
public:
    // origin: the object announced as the writer, so it can skip its own notices.
    explicit DivisionStorage(const Database& db, ChangeNotifier* notifier = nullptr, const void* origin = nullptr)
        : m_db(db), m_notifier(notifier), m_origin(origin) {}

    // --- reading
    // 设课表 whole, in record order.
    Result<RowSet> rows() const;
    // The one row with this key (no row when it is gone).
    Result<RowSet> row(qint64 key) const;
    // Whether 设课表 holds any row.
    Result<bool> hasRows() const;
    // The columns of 设课表 in table order.
    QStringList columns() const;
    // The teacher and hours cells of the course for the first row whose stored 年级 and 班别 are
    // these; nothing when the course has no column or no row matches.
    Result<RowSet> courseCells(const QString& grade, const QString& label, const QString& course) const;
    // 任课表 whole (every column), in stored order; or the rows of one teacher.
    Result<RowSet> assignments() const;
    Result<RowSet> assignmentsOf(const QString& teacher) const;
    // The 教师 of the first 任课表 row of the class and course, as stored; null when none.
    Result<QString> firstTeacherOf(const QString& className, const QString& course) const;
    // 课程表 whole, in stored order.
    Result<RowSet> courseTable() const;
    // 课程表's course names in stored order, and how many rows it has.
    Result<QStringList> courseNames() const;
    Result<int> courseCount() const;

    // --- steps inside the caller's transaction
    Status setCell(qint64 key, const QString& field, const QVariant& value) const;
    // Sets the fields of one row (by key) to the values, field by field.
    Status setCells(qint64 key, const QStringList& fields, const QVariantList& values) const;
    // Sets the teacher and hours of the course on every row whose trimmed 年级 and 班别 make the
    // class; returns, per row changed, the old teacher and hours as stored.
    Result<QVector<QVariantList>> setCourseOfClass(const QString& className, const QString& course,
                                                   const QVariant& teacher, const QVariant& periods) const;
    // Inserts one row of the named columns (年级, 班别, course columns).
    Status insertRow(const QStringList& fields, const QVariantList& values) const;
    Status deleteRow(qint64 key) const;
    // Adds the course's teacher column and its hours column ("数") at the end.
    Status addCourseColumns(const QString& course) const;
    Status dropColumn(const QString& column) const;
    // Drops every column after 编号, 年级 and 班别.
    Status dropCourseColumns() const;
    // 课程表 becomes these names, in this order; blank names are left out.
    Status replaceCourses(const QStringList& courses) const;
    // 课程表 from the teacher columns of 设课表, in column order.
    Status rebuildCourses() const;
    // 任课表 becomes these rows.
    Status replaceAssignments(const QVector<AssignmentRow>& rows) const;
    Status appendAssignments(const QVector<AssignmentRow>& rows) const;
    // Assignment rows by trimmed class or course; the exact row of a teacher, class and course.
    Status removeAssignmentsOfClass(const QString& className) const;
    Status removeAssignmentsOfCourse(const QString& course) const;
    Status removeAssignment(const QString& className, const QString& course) const;
    Status removeAssignmentOf(const QString& teacher, const QString& className, const QString& course) const;
    // The first assignment of the class and course passes from the old teacher to the new one.
    Status passAssignment(const QString& className, const QString& course, const QString& oldTeacher,
                          const QString& newTeacher) const;
    // The grade `from` (trimmed) becomes `to` in 设课表 and 任课表, and each class named by a key of
    // `classes` takes the name it maps to in 任课表.
    Status renameGrade(const QString& from, const QString& to, const QHash<QString, QString>& classes) const;
    // Whether a row of 任课表 or a course cell of 设课表 names the teacher: a plan never checked and
    // saved has no 任课表 yet while its division already names every teacher.
    Result<bool> teaches(const QString& teacher) const;
    // Every row of 任课表 and 设课表.
    Status deleteAll() const;
    // The division replaced whole: the course columns become these courses in this order (other
    // course columns go), the rows become these (年级, 班别, then each course's teacher and
    // hours), and 任课表 and 课程表 follow from them as the check and save derives them.
    Status replaceDivision(const QStringList& courses, const QVector<QVariantList>& rows) const;

    // --- writes of their own: one transaction each, announced
    // Appends a class row; announced as the classes reshaped (the editor reloads itself).
    Status appendRow(const QVariant& grade, const QVariant& label) const;
    // Writes values of one column by key.
    struct KeyedValue {
        qint64 key = 0;
        QVariant value;
    };
    Status writeColumn(const QString& field, const QVector<KeyedValue>& values) const;
    // 任课表 derived again from 设课表, and 教师表 made the teachers it names (in the order first
    // met), each keeping the grade, phone and invigilation limit it had.
    Status refreshAssignments() const;
    // Adds classes with their courses, teachers and periods: the rows of 设课表 (course columns the
    // table lacks are added, and 课程表 with them), their 任课表 rows, and the grades and teachers
    // 年级表 and 教师表 lack. All or nothing: a class already there, a name the tables cannot take
    // or more classes than the table holds refuses every class.
    Status addTeachingClasses(const QVector<TeachingClass>& classes) const;

    // --- announcing
    // What a write reshaped, announced before its change so the shared lists are new when the
    // windows reload.
    enum class Reshape { Classes, Courses, Emptied };
    // A write of the division: it may touch the division, the assignments, the teachers and the
    // timetables of any class, and the tables `alsoWritten` the same transaction wrote through
    // their owners' steps.
    void announce(std::initializer_list<Reshape> reshaped = {}, const QSet<QString>& alsoWritten = {}) const;
    // A write of one class's cell: the classes and teachers it names.
    void announceCell(const QSet<QString>& classes, const QSet<QString>& teachers) const;

    // One row per teacher cell that holds a name (blanks only do not), row by row, left to right.
    static QVector<AssignmentRow> assignmentsOf(const RowSet& division);

private:
    const Database& m_db;
    ChangeNotifier* m_notifier = nullptr;
    const void* m_origin = nullptr;
};
