#pragma once

#include "platform/database.h"
#include "platform/result.h"
#include "studenttimetables/unitlessons.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

class StoredClassTimetables;

// Whether 学生课表 is still the week its students attend: each stored row compared, day by day,
// with the cell the student's unit gives him now (unitLessons over the class timetables as they
// stand), both ways, so a lesson the table names that the week no longer holds and a lesson the
// week now holds where the table shows 无课, self-study or another lesson are found alike. The
// roll calls, the whole-week workbook and the student sheets are made only from a table that
// passes: each of them runs this one check and refuses, listing every slot, when it fails.
namespace StudentWeekCheck {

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
    QStringList unplanned;             // "姓名（导师班）" of 学生课表 that no unit with a place lists now

    bool current() const { return differences.isEmpty() && unplanned.isEmpty(); }
    // The slots that differ, "周五第4节", once each in week order.
    QStringList slotNames() const;
    // One line per difference, then one per student without a unit.
    QStringList lines() const;
    // The text over the lines: what differs, then `consequence` (what is therefore not done).
    QString refusal(const QString& consequence) const;
};

// studentRows: 学号, 姓名, 导师班, 节序, 周一…周日 (and anything after), as StudentTimetableStorage
// reads them. A student is found in the unit of his home class whose list names him; a row
// whose 节序 is no period of the week is passed over, as the roll call passes it over. Refuses
// as unitLessons refuses the unit of a stored student.
Result<Outcome> compare(const RowSet& studentRows, const QVector<TimetableUnit>& units,
                        const StoredClassTimetables& timetables, int days, int periods);
// Reads 学生课表, 分层计划 and 班级课表 and compares them.
Result<Outcome> read(const Database& db, int days, int periods);

// What a roll or a sheet made from 学生课表 tells the clerk instead: the refusal over the lines
// of the differences, or, when the tables cannot be read, the reason alone (no lines). Nothing
// when the table is current.
struct Refusal {
    QString text;
    QStringList lines;
};
std::optional<Refusal> refusal(const Database& db, int days, int periods, const QString& consequence);

} // namespace StudentWeekCheck
