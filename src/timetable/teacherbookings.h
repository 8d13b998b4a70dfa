#pragma once

#include "timetable/timetables.h"
#include "timetable/week.h"

#include <QHash>
#include <QStringList>
#include <QString>
#include <QStringView>
#include <QVector>

// The one rule of a slot: a teacher teaches one class in it. Every board, save guard and import
// asks it here, from the teacher's cell (what does he already hold then?) or from the class's
// cell (whose lesson stands there?), so a change to the rule reaches them all; the in-memory
// boards keep their own weeks and ask only what a clash is. A whole plan judged before it is
// stored (a restore, an import) books its lessons one by one and hears the same refusal.
class TeacherBookings {
public:
    explicit TeacherBookings(const Week& week) : m_week(week) {}

    // Whether the teacher's cell holding `held` keeps him from a lesson of `className`: anything
    // but a free cell or a lesson of that very class (which the new lesson replaces) does, a
    // note the clerk typed included. Another plan's lessons belong to no class of this plan: an
    // empty class name takes every lesson and note for a clash.
    static bool teacherTaken(QStringView held, QStringView className);
    // Whether the class's cell holding `held` keeps `teacher` from giving the class a lesson
    // there: a lesson of anyone else, or of no one, does; his own he may replace.
    static bool classTaken(const Lesson& held, const QString& teacher);
    // Whether the class's cell holding `held` is filled, so that no lesson is placed into it: any
    // lesson fills it, whoever teaches it. Every placement into a class's week asks this (the
    // boards, the automatic passes, the teacher-mode board, which adds a lesson only where his
    // week is free); only a save of a teacher's week puts his lesson over his own (classTaken).
    static bool classFilled(const Lesson& held);

    // What holds the teacher's slot for a lesson of `className`: a lesson of another class that
    // names him there in its own week (classLessons, as LessonText::teacherEntry), which keeps him
    // even where his week lacks it (a teacher timetable not restored, a file edited by hand);
    // else his own cell. refusal() then judges it.
    static QString slotHeld(const QString& teacherCell, const QStringList& classLessons, QStringView className);

    // Why the teacher's cell holding `held` cannot take the class's lesson of the course; empty
    // when it is not taken.
    static QString refusal(const QString& teacher, Slot slot, const QString& held, const QString& className,
                           const QString& course);
    // The words of a refusal: the teacher's cell holds `held` (trimmed, not empty) where the
    // class's lesson of the course was to go.
    static QString takenText(const QString& teacher, Slot slot, const QString& held, const QString& className,
                             const QString& course);
    // Why a rewrite of the teacher's whole week cannot put `next` where his cell holds `held`, a
    // lesson that its class's timetable still holds with him (another window saved it): a lesson
    // of another class may not take the cell, and the week may not drop the lesson for a free cell
    // or a note. Empty when `next` is a lesson of the same class.
    static QString rewriteRefusal(const QString& teacher, Slot slot, const QString& held, const QString& next);
    // Why the class's cell holding `held` cannot take the teacher's lesson of the course; empty
    // when it is not taken.
    static QString classRefusal(const QString& className, Slot slot, const Lesson& held, const QString& teacher,
                                const QString& course);
    // Why the class's cell holding `held` is filled for an added lesson of the course (classFilled),
    // in the words of classRefusal; empty when the cell is free.
    static QString filledRefusal(const QString& className, Slot slot, const Lesson& held, const QString& course);

    // A lesson a board has not saved yet that another window's save now keeps out, named for the
    // clerk to take it off before saving: the teacher's cell holding `entry` where the class's cell
    // now holds `held` (the teacher-mode board) …
    static QString unsavedClassClash(const QString& teacher, Slot slot, const QString& entry, const Lesson& held);
    // … and the class's `lesson` where its teacher's cell now holds `held` (the whole-school board).
    static QString unsavedTeacherClash(const QString& className, Slot slot, const Lesson& lesson, const QString& held);

    // Books the class's lesson into its teacher's cell (Week::index), or says why the teacher is
    // taken then and books nothing. A free cell, or a lesson without a teacher, books nothing.
    QString book(const QString& className, int cell, const Lesson& lesson);
    // The lesson text booked into the teacher's cell so far; empty while it is free.
    QString held(const QString& teacher, int cell) const;

private:
    // "张三 在周二第1节已有“…”": the teacher's cell as a refusal quotes it.
    static QString heldText(const QString& teacher, Slot slot, const QString& held);

    Week m_week;
    QHash<QString, QVector<QString>> m_cells;   // per trimmed teacher name, Week::index order
};
