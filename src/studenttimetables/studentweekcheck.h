#pragma once

#include "core/studentweekguard.h"
#include "platform/database.h"
#include "platform/result.h"
#include "studenttimetables/unitlessons.h"
#include "studenttimetables/unitstudents.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

class StoredClassTimetables;
struct SharedState;

// Whether 学生课表 (or a file made from it) is still the week its students attend, both ways: every
// stored row compared, day by day, with the cell the unit of its 学号 gives him now (UnitStudents,
// unitLessons over the class timetables as they stand), and every student a placed unit gives a
// week now looked for among the rows by his 学号. So a lesson the table names that the week no
// longer holds, a lesson the week now holds where the table shows 无课 or another lesson, a
// student no unit lists any more, a student a unit lists whom the table lacks, a 学号 changed in
// 选课回信 and a list that names no one student are found alike. Every roll, sheet, file, print and
// message made from student weeks runs this one check and refuses, listing what differs, when it
// fails (the program hands lower windows guard(), which runs it).
namespace StudentWeekCheck {

// What the rows checked are: 学生课表 itself, or the copy of it the micro timetable file holds.
enum class Source { Table, MicroFile };

// The students of one home class whose cell of one slot reads `stored` where their week now
// reads `now` (an empty text is no lesson).
struct Difference {
    int day = 0;
    int period = 0;
    QString homeClass;
    QString stored;
    QString now;
    int students = 0;
};

struct Outcome {
    QVector<Difference> differences;   // by day, period, home class (counting order), then stored text
    QStringList unplanned;             // "姓名（导师班，学号 …）" of rows whose 学号 no unit with a place gives now
    QStringList renumbered;            // the same of rows whose student the lists still name, under
                                       // another 学号 in 选课回信 now (or none), with that 学号
    QStringList dropped;               // the same of rows whose student 选课回信 no longer holds, and
                                       // no list names either (a list that does names him by its line)
    QStringList missing;               // "姓名（导师班，学号 …）" a unit with a place gives now, without any row
    QStringList misfiled;              // rows standing for no one student as 选课回信 holds him: no 学号,
                                       // another 姓名 or 导师班, a period twice
    QStringList unresolved;            // what UnitMembership names: lists and students it cannot resolve
    // Each student whose rows differ holds the week another unit of his class gives now: he was
    // moved or swapped between units, and the class timetables still give every stored week.
    bool timetablesAgree = true;
    // What changed since the rows were written, as far as they tell: 选课回信 (a student gone,
    // added, renamed, renumbered or moved to another class), 走班单元计划 (its lists, or a unit's
    // 上课地点), or 班级课表 (the week a unit gives). The refusal names exactly those, so the clerk
    // mends the table that changed.
    enum Change { Replies = 1, Lists = 2, Weeks = 4 };
    int changed = 0;

    bool current() const
    {
        return differences.isEmpty() && unplanned.isEmpty() && renumbered.isEmpty() && dropped.isEmpty()
            && missing.isEmpty() && misfiled.isEmpty() && unresolved.isEmpty();
    }
    // The slots that differ, "周五第4节", once each in week order.
    QStringList slotNames() const;
    // One line per difference, then one per student without a unit, one per student renumbered,
    // one per student 选课回信 no longer holds, one per student without rows, one per misfiled
    // student, and the lines of what the units cannot resolve.
    QStringList lines(Source source = Source::Table) const;
    // The text over the lines: what differs, then `consequence` (what is therefore not done).
    QString refusal(const QString& consequence, Source source = Source::Table) const;
};

// studentRows: 学号, 姓名, 导师班, 节序, 周一…周日 (and anything after), as StudentTimetableStorage
// reads them. A row is its 学号's: the student the units give that 学号 now, as the export finds
// him (UnitStudents); a student they name as unresolved is named once, by those lines, his rows
// compared with no unit's week. A row whose 节序 is no period of the week is passed over, as the
// roll call passes it over, and a period a student has no row of reads as a period without
// lessons. Refuses as unitLessons refuses the unit of a stored student (a listed student without
// rows needs no week to be named).
Result<Outcome> compare(const RowSet& studentRows, const UnitStudents& students,
                        const StoredClassTimetables& timetables, int days, int periods);
// Reads 学生课表, 分层计划, 选课回信 and 班级课表 and compares them.
Result<Outcome> read(const Database& db, int days, int periods);
// Reads 分层计划, 选课回信 and 班级课表 and compares `studentRows` (a copy read back from a file) with them.
Result<Outcome> readAgainst(const Database& db, const RowSet& studentRows, int days, int periods);

// What a roll or a sheet made from 学生课表 tells the clerk instead: the refusal over the lines
// of the differences, or, when the tables cannot be read, the reason alone (no lines). Nothing
// when the table is current.
using Refusal = StudentWeekRefusal;
std::optional<Refusal> refusal(const Database& db, int days, int periods, const QString& consequence);
// The same for rows of the micro timetable file.
std::optional<Refusal> copyRefusal(const Database& db, const RowSet& studentRows, int days, int periods,
                                   const QString& consequence);

// The check as the windows below this area are handed it (AppContext::studentWeek), reading
// the week's shape from `state` at each call.
StudentWeekGuard guard(const Database& db, const SharedState& state);

} // namespace StudentWeekCheck
