#pragma once

#include "platform/database.h"
#include "timetable/timetables.h"
#include "timetable/week.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

// The lessons the classes' own weeks (班级课表) give each teacher, slot by slot: what books a
// teacher in a slot whatever his own week holds. One reading serves every reader of that rule:
// the writes' refusals (TeacherBookings::slotHeld) and the teacher weeks the boards read
// (TimetableStorage::readTeachers), so where two classes name one teacher in one slot, all of
// them name the same one: the class whose row comes first in the table.
//
// The classes are laid out as TimetableStorage::readClasses lays them (each row at the period its
// 节序 names, a later row of one period over an earlier one, names and texts trimmed). Kept beside
// the connection (ConnectionMemo) and kept current by the writes that change a class's cells, so
// a pass or a whole-school fill reads the table once, not once per lesson.
class ClassBookings {
public:
    // From 班级课表's rows as TimetableStorage::classRows() reads them, in stored order.
    static ClassBookings fromRows(const RowSet& rows);

    // The lesson texts (LessonText::teacherEntry) of the classes naming the teacher in the slot,
    // the first class in stored order first.
    QStringList lessonsOf(const QString& teacher, Slot slot) const;
    // Per cell of the week (Week::index): the first of those lessons, where there is one.
    QHash<int, QString> firstLessons(const QString& teacher, const Week& week) const;
    // Every teacher some class's week names.
    QStringList teachers() const { return m_byTeacher.keys(); }

    // Whether a write can keep the bookings current by itself: every class name stored trimmed,
    // every 节序 a plain number and one row per class and period, so a write to "the class's row
    // of the period" is the row the layout reads. Otherwise the writes leave them to be read afresh.
    bool tidy() const { return m_tidy; }
    // The class's cell now holds `lesson` (a free one for an emptied cell).
    void setCell(const QString& className, Slot slot, const Lesson& lesson);
    // The class's rows were replaced by one row per period of the week holding `timetable`.
    void setWeek(const QString& className, const Week& week, const ClassTimetable& timetable);

private:
    // A class's cell: its place in stored order, the day and the period.
    static quint64 cellKey(int classAt, int day, int period);
    static int slotKey(int day, int period) { return day * 1024 + period; }
    static Slot slotOf(int key) { return {key / 1024, key % 1024}; }
    int classAt(const QString& className);
    void unbook(int classAt, Slot slot);

    QStringList m_classes;               // in stored order of their first row
    QHash<QString, int> m_classAt;
    QHash<quint64, Lesson> m_cells;      // booked cells only: a course and a teacher
    // Per teacher, per slot (slotKey): the places of the classes naming him there, in order.
    QHash<QString, QHash<int, QVector<int>>> m_byTeacher;
    int m_lastPeriod = 0;                // the last period any booked cell stands in
    bool m_tidy = true;
};
