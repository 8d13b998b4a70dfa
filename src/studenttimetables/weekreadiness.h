#pragma once

#include "platform/database.h"
#include "platform/result.h"
#include "studenttimetables/unitlessons.h"

#include <QString>
#include <QStringList>
#include <QVector>

class StoredClassTimetables;

// What stops the students of the teaching-unit plan from following the class timetables as
// they stand: sync rows broken, students wanted in two places in one period, units whose moving
// or academic-test course has no lesson all week, units whose 固二 subject has none in their
// home class, and units whose students would get a week without any lesson. The student-timetable export and the roll call run it before they write, so
// neither reports success over a week the students cannot attend.
namespace WeekReadiness {

struct Findings {
    QStringList unmetSync;          // one line per sync row (or row marked apart) and slot that breaks it
    QStringList clashingUnits;      // per unit: its students and the slots that want them twice
    int studentsInTwoPlaces = 0;    // distinct students (home class and name)
    int clashPeriods = 0;           // summed over those students
    QStringList lessonlessUnits;    // per unit and course without any lesson in its class
    QStringList lessonlessFixed;    // per unit and 固二 subject without any lesson in its home class
    QStringList emptyWeeks;         // per unit whose week holds no lesson at all (named there alone)
    int studentsWithoutLessons = 0; // distinct students of these three lists

    bool clear() const
    {
        return unmetSync.isEmpty() && clashingUnits.isEmpty() && lessonlessUnits.isEmpty() && lessonlessFixed.isEmpty()
            && emptyWeeks.isEmpty();
    }
    // Every finding, one a line, under a caption per kind.
    QStringList lines() const;
    // The text over the list: the counts, then `question` (what the clerk is asked to go on with).
    QString heading(const QString& question) const;
};

// unmetSync: the breach lines of SyncGroups::check. Refuses as unitLessons refuses a unit.
Result<Findings> examine(const QVector<TimetableUnit>& units, const StoredClassTimetables& timetables,
                         const QStringList& unmetSync, int days, int periods);
// Reads 分层计划, 走班互斥 and 班级课表 and examines them.
Result<Findings> examine(const Database& db, int days, int periods, int morning);

} // namespace WeekReadiness
