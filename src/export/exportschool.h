#pragma once

#include "timetable/week.h"

#include <QString>
#include <QStringList>

struct SharedState;

// What the timetable exports take from the shared state: the week, the classes and teachers
// in list order and the bell time of each period.
struct ExportSchool {
    Week week;              // days 0 to 7, periods 0 to 12
    QStringList classes;    // ClassNames 1 to ClassCount in counting order (ClassOrder)
    QStringList teachers;   // TeacherNames 1 to TeacherCount, as stored (an unnamed row is empty)
    QStringList bellTimes;  // period p at p - 1: "08:00-08:45"

    static ExportSchool from(const SharedState& state);
    QString bellTime(int period) const { return bellTimes.value(period - 1); }
};
