#pragma once

#include "scheduling/schoolplan.h"

#include <QString>
#include <QStringList>
#include <QVector>

// A board's unsaved work judged by the division as it stands now, so that a save never writes a
// lesson the division no longer gives. Only the cells the clerk changed are judged: what is
// stored was carried into the timetables by the division's own update. A changed lesson fits
// when its class is still in the division, the division gives the class its course (weekly
// periods above 0) with that very teacher, and the course is not over its weekly periods, the
// stored lessons counted first and then the changed ones day by day, period by period.
namespace DivisionFit {

// One changed cell that does not fit, named for the clerk with the reason:
// "周二第1节 信课（张明）：分工表已改由 钱二 任教".
struct Misfit {
    int slot = 0;   // Week::index
    QString text;
};

// The class's unsaved week against its stored one.
QVector<Misfit> classWeek(const SchoolPlan& plan, const QString& className, const ClassTimetable& stored,
                          const ClassTimetable& working);
// A teacher's unsaved week (cells "班级.课程") against his stored one.
QVector<Misfit> teacherWeek(const SchoolPlan& plan, const QString& teacher, const TeacherTimetable& stored,
                            const TeacherTimetable& working);

QStringList texts(const QVector<Misfit>& misfits);
// The question over the list of misfits of `owner`'s unsaved work (a class row or a teacher's
// week): Yes takes them out and keeps the rest, No gives up all of it.
QString question(const QString& owner);

} // namespace DivisionFit
