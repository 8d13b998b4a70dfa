#pragma once

#include "platform/database.h"
#include "platform/result.h"
#include "choicetables/replystorage.h"
#include "studenttimetables/studenttimetablesheet.h"
#include "studenttimetables/unitlessons.h"

#include <QHash>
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
// (an empty plan has its own; a student his class's lists name more than once, and a 固二
// subject that is no course of 设课表, are named).
Result<QVector<TimetableUnit>> checkedUnits(const Database& db, const QString& classList);

// 姓名 → 学号 of 选课回信. A name several rows share is told apart by the student's home class
// (导师班, read by HomeClasses); where that leaves more than one row, or none, the student has no
// number to give.
struct StudentNumbers {
    struct Entry {
        QString number;
        QString homeClass;
    };
    QHash<QString, QVector<Entry>> entriesOf;
    static StudentNumbers of(const QVector<ReplyRecord>& records);
    static Result<StudentNumbers> read(const Database& db);
    // The 学号 of the student of that name in that home class; empty for a name 选课回信 lacks;
    // nullopt when the name is shared and the home class does not single one row out.
    std::optional<QString> lookup(const QString& name, const QString& homeClass) const;
};

// The sheet of every student of every unit, and what the clerk should know before storing it.
struct BuiltSheet {
    std::optional<StudentTimetableSheet> sheet;
    int blocks = 0;
    // Regular units without a 上课地点: no block was written for their students.
    QStringList unplacedUnits;
    // Students of a shared name their home class does not tell apart ("姓名（导师班）"): no block
    // was written for them, so no student is given another one's number.
    QStringList unresolvedNames;
    // The students of both lists: every student of the plan without a block.
    int leftOut = 0;
    // What to add to the last question (empty when there is nothing to say).
    QString notes() const;
};
// The refusal of units whose class lists name a student more than once, naming each; empty when
// every student is listed once.
QString listedTwiceRefusal(const QVector<TimetableUnit>& units);
// One block for each student of each unit with a place. Refuses before any block is built: a
// student listed more than once (listedTwiceRefusal), and a unit whose week cannot be built,
// naming the unit and the field.
Result<BuiltSheet> buildSheet(const QVector<TimetableUnit>& units, const StoredClassTimetables& timetables,
                              const StudentNumbers& numbers, int days, int periods, int morning);

// Rebuilds 学生课表 from the sheet "固二走一学生课表" of the saved workbook: the blocks are read
// and checked first, then the table is replaced in one transaction; on any failure the old rows
// stay and the message says where.
Status rebuildFromWorkbook(const Database& db, ChangeNotifier* notifier, const QString& path, int blocks, int days,
                           int periods);

} // namespace UnitTimetableExport
