#pragma once

#include "choicetables/replystorage.h"
#include "choicetables/unitmembership.h"
#include "platform/database.h"
#include "platform/result.h"
#include "studenttimetables/unitlessons.h"

#include <QString>
#include <QStringList>
#include <QVector>

class StoredClassTimetables;

// Who gets which week: the plan's units, then a stand-in unit for each class of 选课回信 that has
// no unit but whose week holds lessons, none of them moving or academic-test ones (each of its
// students gets the class's week), and UnitMembership over them and 选课回信. A class without units
// whose week gives nothing is named with why, never handed an empty week. The export builds its blocks from this
// one reading, and the check every output runs compares 学生课表 with it, student by 学号.
struct UnitStudents {
    QVector<TimetableUnit> units;   // the plan's units in their order, then the stand-ins
    UnitMembership membership;      // a unit known by its index in `units`

    // replies: 选课回信 with 导师班 read by HomeClasses.
    static UnitStudents of(QVector<TimetableUnit> planUnits, const QVector<ReplyRecord>& replies,
                           const StoredClassTimetables& timetables, int days, int periods);
    // Reads 选课回信 (HomeClasses::records) for the units.
    static Result<UnitStudents> read(const Database& db, QVector<TimetableUnit> planUnits,
                                     const StoredClassTimetables& timetables, int days, int periods);

    // The unit of the student with this 学号 as the export writes him: one with a place;
    // UnitMembership::None otherwise.
    int placedUnitOf(const QString& number) const;
    // Every student the units give a week, in 选课回信's order.
    QVector<UnitMembership::Student> placedStudents() const;

    // What stops the export when a piece or a student cannot be resolved: the text over the
    // lines of the membership's findings; empty when every student is resolved. `consequence`
    // says what is therefore not done.
    QString refusal(const QString& consequence) const;
};

// What a class's week (periods 1…P, days 1…D) gives its students when the plan has no unit of
// the class: the week itself, the same for all (Whole), or nothing they could attend, so they need
// units of their own: the week holds a moving lesson (a course with "走") or an academic-test one
// (a course starting "业"), holds no lesson at all, or the class has no rows.
enum class ClassWeek { Whole, Moving, Empty, Absent };
ClassWeek classWeek(const StoredClassTimetables& timetables, const QString& className, int days, int periods);
