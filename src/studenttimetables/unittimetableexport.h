#pragma once

#include "platform/database.h"
#include "platform/result.h"
#include "choicetables/replystorage.h"
#include "studenttimetables/studenttimetablesheet.h"
#include "studenttimetables/unitlessons.h"
#include "studenttimetables/unitstudents.h"

#include <QString>
#include <QStringList>
#include <optional>

class ChangeNotifier;
class StoredClassTimetables;
struct SharedState;

// 输出 › 学生课表 › 固二走一课表 without its questions: the counts the clerk confirms, the plan
// read and checked, every student's block built in memory, and 学生课表 rebuilt from the saved
// sheet. The menu glue asks the questions between these steps.
namespace UnitTimetableExport {

// The rows of 分层计划, the sync rows of 走班互斥 and the course requirements (开课要求 without its two header
// rows, never below 0), as the second question shows them.
struct PlanCounts {
    int units = 0;
    int exclusions = 0;
    int requirements = 0;
};
Result<PlanCounts> planCounts(const Database& db);

// The questions and messages of the run, with the counts filled in.
QString firstQuestion();
QString countsQuestion(const PlanCounts& counts);
QString checkedMessage();
QString lastQuestion();
QString doneMessage();
// Asked under the findings of WeekReadiness, and said at the end when the clerk went on over them.
QString findingsQuestion();
QString doneOverFindingsMessage();
// The last message after 学生课表 is stored: success only when no student was left out and the
// week check found nothing; otherwise how many students have no timetable, and the findings.
QString closingMessage(bool findingsClear, int leftOut);
QString failureMessage();

// The plan in 年级, 班别 order when it passes its checks; otherwise the message that refuses it
// (an empty plan has its own; a 固二 subject that is no course of 设课表 is named).
Result<QVector<TimetableUnit>> checkedUnits(const Database& db, const QString& classList);

// The sheet of every student of every unit, and what the clerk should know before storing it.
struct BuiltSheet {
    std::optional<StudentTimetableSheet> sheet;
    int blocks = 0;
    // Regular units without a 上课地点: no block was written for their students.
    QStringList unplacedUnits;
    // The students of those units: every student of 选课回信 without a block.
    int leftOut = 0;
    // What to add to the last question (empty when there is nothing to say).
    QString notes() const;
};
// What stops the export when the units' lists and 选课回信 do not give every student one unit:
// the text over UnitStudents' findings; empty when they do.
QString unresolvedRefusal(const UnitStudents& students);
// One block for each student of each unit with a place, under his name and 学号 as 选课回信
// holds them. Refuses before any block is built: a list or a student the units cannot resolve
// (unresolvedRefusal, its lines after it), and a unit whose week cannot be built, naming the unit
// and the field.
Result<BuiltSheet> buildSheet(const UnitStudents& students, const StoredClassTimetables& timetables, int days,
                              int periods, int morning);

// Rebuilds 学生课表 from the sheet "固二走一学生课表" of the saved workbook: the blocks are read
// and checked first, then the table is replaced in one transaction; on any failure the old rows
// stay and the message says where.
Status rebuildFromWorkbook(const Database& db, ChangeNotifier* notifier, const QString& path, int blocks, int days,
                           int periods);

} // namespace UnitTimetableExport
