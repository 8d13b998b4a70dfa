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
// no unit but whose week holds no moving or academic-test lesson (each of its students gets the
// class's week), and UnitMembership over them and 选课回信. The export builds its blocks from this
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

// Whether a class's week (periods 1…P, days 1…D) holds a moving lesson (a course with "走") or an
// academic-test one (a course starting "业"), or lacks rows altogether: its students then need a
// unit of their own.
bool needsUnits(const StoredClassTimetables& timetables, const QString& className, int days, int periods);
