#pragma once

#include "platform/result.h"
#include "studenttimetables/rollcall.h"
#include "studenttimetables/unitstudents.h"

#include <QString>
#include <QVector>

struct ReplyRecord;

// The roll call as workbooks: the sheet of the period on screen, and the whole-week attendance
// workbook with every student's moving lessons and the self-study periods. Each is written whole
// to the file the clerk named.
namespace RollCallWorkbooks {

// The sheet "周三第5节": the headers, then the rows in their order.
Status writeCurrentPeriod(const QVector<RollCall::Row>& rows, const QString& dayText, const QString& periodText,
                          const QString& path);

// Whether 学生课表 holds one row per period for every student of 选课回信 (UnitMembership::isStudent);
// an empty table counts as complete.
bool complete(qsizetype timetableRows, const QVector<ReplyRecord>& replies, int periods);

// One row of "全周总考勤表": the weekday, the period and the roll-call row.
struct WeekRow {
    QString day;
    QString period;
    RollCall::Row row;
};
struct Week {
    QVector<WeekRow> rows;
    QString refusal;   // why the roll calls made no rows, when they could not be called
};
// The roll calls of every listed weekday and period, in list order.
Week wholeWeek(const RollCall::Data& data, const QStringList& classes, int days, int periods);

// One row of "学生走班统计表".
struct StatisticsRow {
    QString number;     // "学号" and the student's 学号
    QString name;
    QString homeClass;
    QString kind;       // the unit's 走一, or 业物 … 业信
    QString planned;    // the unit's 上课地点, or the subject's place field
    QString places;     // "/高一3/高一3/"
    int count = 0;
    QString periods;    // "/周一3/周三5/"
    bool operator==(const StatisticsRow&) const = default;
};
// Every student the units give a week (UnitStudents), in 选课回信's order, with one row per moving
// kind that takes him away from his unit's class: the periods and places his own rows of
// 学生课表 (by his 学号) give it, as the week's rolls call him. Namesakes stay apart.
QVector<StatisticsRow> statistics(const UnitStudents& students, const RollCall::Data& data, int days, int periods);
// Reads 分层计划 and 选课回信 for the statistics of `data`.
Result<QVector<StatisticsRow>> statistics(const Database& db, const RollCall::Data& data, int days, int periods);
// The week's rows whose 课程 holds "自习".
QVector<WeekRow> selfStudy(const QVector<WeekRow>& week);

Status writeWholeWeek(const QVector<WeekRow>& week, const QVector<StatisticsRow>& statistics, const QString& path);

QString completenessQuestion();
QString closingMessage();
// Said instead when the clerk went on over what the week check found.
QString closingOverFindingsMessage();

} // namespace RollCallWorkbooks
