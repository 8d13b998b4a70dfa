#pragma once

#include "timetable/timetables.h"
#include "timetable/week.h"

#include <QHash>
#include <QString>
#include <QVector>

// The rule every board's save keeps, one class per teacher per slot: a teacher's cell takes a
// lesson of a class only while it is free or already holds one of that class's lessons. Kept
// here so the storage's last guard and a whole plan judged before it is stored (a restore) say
// the same thing in the same words.
class TeacherBookings {
public:
    explicit TeacherBookings(const Week& week) : m_week(week) {}

    // Why the teacher's cell holding `held` cannot take the class's lesson of the course; empty
    // when the cell is free or holds one of the class's own lessons.
    static QString refusal(const QString& teacher, Slot slot, const QString& held, const QString& className,
                           const QString& course);
    // The words of a refusal: the teacher's cell holds `held` (trimmed, not empty) where the
    // class's lesson of the course was to go.
    static QString takenText(const QString& teacher, Slot slot, const QString& held, const QString& className,
                             const QString& course);

    // Books the class's lesson into its teacher's cell (Week::index), or says why the teacher is
    // taken then and books nothing. A free cell, or a lesson without a teacher, books nothing.
    QString book(const QString& className, int cell, const Lesson& lesson);
    // The lesson text booked into the teacher's cell so far; empty while it is free.
    QString held(const QString& teacher, int cell) const;

private:
    Week m_week;
    QHash<QString, QVector<QString>> m_cells;   // per trimmed teacher name, Week::index order
};
