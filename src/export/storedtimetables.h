#pragma once

#include "platform/database.h"
#include "platform/result.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

// The stored class timetables (班级课表) read once and indexed by class and period, as every
// export chooses them: a class is found by its exact name, a row's period is what
// PeriodNumber::periodOf reads in its 节序, and of several rows of one period the first stored
// one counts.
class StoredClassTimetables {
public:
    static Result<StoredClassTimetables> read(const Database& db);
    explicit StoredClassTimetables(RowSet rows);

    bool isEmpty() const { return m_rows.rows.isEmpty(); }
    bool hasRows(const QString& className) const { return m_index.contains(className); }
    // Every class with a row, in no particular order.
    QStringList classNames() const { return m_index.keys(); }
    // The first stored row of the class and period (班级, 节序, 周一…周日, 师一…师日); nullptr
    // when there is none.
    const QVariantList* row(const QString& className, int period) const;
    // The course or teacher of day d (1 to 7) of a row, without blanks at its ends; a null
    // field gives the empty text.
    static QString course(const QVariantList& row, int day);
    static QString teacher(const QVariantList& row, int day);
    // The course field as stored, or a null QVariant.
    static const QVariant& courseField(const QVariantList& row, int day) { return row[1 + day]; }

private:
    RowSet m_rows;
    QHash<QString, QHash<int, int>> m_index;   // class → period → index into m_rows.rows
};

// The stored teacher timetables (教师课表) read once and indexed by teacher and period; a
// teacher is found by his exact name, and every row of a period is kept in stored order.
class StoredTeacherTimetables {
public:
    static Result<StoredTeacherTimetables> read(const Database& db);
    explicit StoredTeacherTimetables(RowSet rows);

    bool isEmpty() const { return m_rows.rows.isEmpty(); }
    bool hasRows(const QString& teacher) const { return m_index.contains(teacher); }
    // The teacher's rows of the period (教师, 节序, 周一…周日), in stored order.
    QVector<const QVariantList*> rows(const QString& teacher, int period) const;

private:
    RowSet m_rows;
    QHash<QString, QHash<int, QVector<int>>> m_index;
};
