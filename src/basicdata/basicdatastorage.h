#pragma once

#include "core/rowsource.h"
#include "platform/database.h"
#include "platform/result.h"

#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

class ChangeNotifier;

// A row of 教师表 as stored: a null field stays null.
struct StoredTeacher {
    qint64 rowId = 0;
    QVariant name;                // 教师名
    QVariant grade;               // 年级
    QVariant phone;               // 手机号
    QVariant invigilationLimit;   // 监考限数
};

// The only code that runs SQL on the basic data: 参数, 作息表, 年级表, 教师表 and 班级表. Other areas
// read and write these tables through it; its writes are announced to the notifier after they
// committed, so a caller never announces them by hand. Steps marked "inside the caller's
// transaction" open none and announce nothing: the caller commits and announces.
class BasicDataStorage {
public:
    // origin: the object announced as the writer, so it can skip its own notices.
    explicit BasicDataStorage(const Database& db, ChangeNotifier* notifier = nullptr, const void* origin = nullptr)
        : m_db(db), m_notifier(notifier), m_origin(origin) {}

    // --- the basic-data window's grids and save, and the reads and writes of other areas

    // The rows of 年级表, 教师表 and 作息表 for the basic-data grids: every field, each edit
    // written at once and announced as a change of that table, coming from the grid.
    std::unique_ptr<RowSource> gradeRows() const;
    std::unique_ptr<RowSource> teacherRows() const;
    std::unique_ptr<RowSource> bellTimeRows() const;

    // The first row of 参数 as stored, its fields in table order (每周天数, 每天节数, 上午节数,
    // 班容量); empty when there is none. A failed read is a failure, never an empty row.
    Result<QVariantList> parameters() const;
    // Replaces 参数 with one row holding the week and the class capacity, in one transaction.
    // This is the basic-data window's save: its one notice names the grades, teachers and bell
    // times with 参数, so every window reads the whole basic data again after it.
    Status storeWeek(int days, int periods, int morning, int capacity) const;
    // Sets 班容量 of the first row of 参数 alone (the week is closed); announced as 参数, with the
    // same three tables as storeWeek, since it is the same save.
    Status storeCapacity(int capacity) const;
    // Empties 教师表, 年级表 and 参数 in one transaction, announced once.
    Status clearTeachersGradesAndWeek() const;

    enum class TeacherOrder {
        Stored,    // rowid
        ByName,    // 教师名 as the database compares it, then rowid
        ByGrade,   // 年级 as the database compares it (none first), then rowid
    };
    Result<QVector<StoredTeacher>> teachers(TeacherOrder order = TeacherOrder::Stored) const;
    // The teachers whose name, blanks around it dropped, is the name given; stored order.
    Result<QVector<StoredTeacher>> teachersNamed(const QString& name) const;
    // Writes 监考限数 into the given rows in one transaction, announced as a change of 教师表.
    Status setInvigilationLimit(const QVector<qint64>& rowIds, int value) const;

    // 班级表, matched by class name (年级名 + 班别). Stores the head teacher of one class in every
    // row of that class, or in a new row (the name cut after two characters) when it has none.
    Status setHeadTeacher(const QString& className, const QString& headTeacher) const;
    // One row per class 1 to classCount (as far as classNames reaches), head teacher i with class
    // i; the stored rows of every other class are kept as they were. All or nothing; nothing at all
    // (no commit) when the table would come out as it is.
    Status rewriteHeadTeachers(const QStringList& classNames, const QStringList& headTeachers, int classCount) const;
    // --- for the division's writes and the plan's backup
    // Steps inside the caller's transaction unless said otherwise.
    // The names of 教师表 and 年级表 as stored, in stored order.
    Result<QStringList> storedTeacherNames() const;
    Result<QStringList> storedGradeNames() const;
    // 教师名 and 年级 of every teacher, in stored order.
    Result<RowSet> teachersWithGrades() const;
    // 教师表 whole (every column), in stored order.
    Result<RowSet> teacherTable() const;
    Result<bool> hasTeacher(const QString& name) const;
    // 参数, 作息表, 年级表 and 班级表 whole (every column), in stored order.
    Result<RowSet> parameterTable() const;
    Result<RowSet> bellTimeTable() const;
    Result<RowSet> gradeTable() const;
    Result<RowSet> classTable() const;
    Status addGrade(const QString& name) const;
    Status addTeacher(const QVariant& name, const QVariant& grade) const;
    // Rows of 教师名, 年级, 手机号, 监考限数.
    Status addTeacherRows(const QVector<QVariantList>& rows) const;
    // The first row of the name goes.
    Status removeTeacher(const QString& name) const;
    // The grade `from` (trimmed) becomes `to` in 年级表, in 班级表 and as the teachers' 年级. When
    // 年级表 already holds `to`, the rows of `from` go instead, so no grade is listed twice.
    Status renameGrade(const QString& from, const QString& to) const;
    // 教师表 becomes these names in this order, each keeping the grade, phone and invigilation
    // limit of its first row before.
    Status rewriteTeachers(const QStringList& names) const;
    // 参数's class capacity (null when none), and a 参数 row that keeps it in an emptied plan.
    QVariant classCapacity() const;
    Status keepClassCapacity(const QVariant& capacity) const;
    // The week of the first 参数 row (one is made when none), and 作息表 as these rows of
    // 节序, 上课时, 上课分, 下课时, 下课分. A week of no days is a week not set: its fields stay
    // null, and no row is made for it.
    Status replaceWeek(int days, int periods, int morning, const QVector<QVariantList>& bellRows) const;
    // --- for the imports of an outside master timetable, inside the caller's transaction
    // Adds a row of 班级表 with the grade and the class label, no head teacher.
    Status addClassRow(const QString& grade, const QString& label) const;
    // The week in the first row of 参数 (its class capacity kept), or a new row holding it.
    Status setWeekOfFirstRow(int days, int periods, int morning) const;

private:
    void announce(const QStringList& tables) const;

    const Database& m_db;
    ChangeNotifier* m_notifier = nullptr;
    const void* m_origin = nullptr;
};
