#pragma once

#include "platform/database.h"
#include "platform/result.h"

#include <QStringList>
#include <QVariant>
#include <QVector>

class ChangeNotifier;

// The only code that runs SQL on the basic data: 参数, 作息表, 年级表, 教师表 and 班级表. Other areas
// read and write these tables through it; its writes are announced to the notifier after they
// committed, so a caller never announces them by hand. Steps marked "inside the caller's
// transaction" open none and announce nothing: the caller commits and announces.
class BasicDataStorage {
public:
    // origin: the object announced as the writer, so it can skip its own notices.
    explicit BasicDataStorage(const Database& db, ChangeNotifier* notifier = nullptr, const void* origin = nullptr)
        : m_db(db), m_notifier(notifier), m_origin(origin) {}

    // --- for the division's writes and the plan's backup
    // Steps inside the caller's transaction unless said otherwise.
    // The names of 教师表 and 年级表 as stored, in stored order.
    Result<QStringList> storedTeacherNames() const;
    Result<QStringList> storedGradeNames() const;
    // 教师名 and 年级 of every teacher, in stored order; the names alone sorted by name.
    Result<RowSet> teachersWithGrades() const;
    Result<QStringList> teacherNamesByName() const;
    // 教师表 whole (every column), in stored order.
    Result<RowSet> teacherTable() const;
    Result<bool> hasTeacher(const QString& name) const;
    // The first row of 参数, every field (no row when it has none).
    Result<RowSet> parameterRow() const;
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
    // 教师表 becomes these names in this order, each keeping the grade, phone and invigilation
    // limit of its first row before.
    Status rewriteTeachers(const QStringList& names) const;
    // 参数's class capacity (null when none), and a 参数 row that keeps it in an emptied plan.
    QVariant classCapacity() const;
    Status keepClassCapacity(const QVariant& capacity) const;
    // The week of the first 参数 row (one is made when none), and 作息表 as these rows of
    // 节序, 上课时, 上课分, 下课时, 下课分.
    Status replaceWeek(int days, int periods, int morning, const QVector<QVariantList>& bellRows) const;

private:
    const Database& m_db;
    ChangeNotifier* m_notifier = nullptr;
    const void* m_origin = nullptr;
};
