#pragma once

#include "choicetables/exclusionstorage.h"
#include "choicetables/replystorage.h"
#include "platform/result.h"
#include "unitplan/planchecks.h"

#include <QString>
#include <QStringList>
#include <QVector>

class ChangeNotifier;
class Database;

// The moving-class conditions 走班互斥 and every student's moving place, made from the finished
// unit plan. The rows come from the plan in memory, all checks pass before anything is written,
// and the table and the roster are then written together or not at all.
//
// Four kinds of row: the academic-test sync row of a class of two units, the moving-subject sync
// rows of a class (the staying unit against the moving one; every pair of three or more units),
// and the "非走课互斥" row of a unit taught outside its own class. A course beside an
// administrative class bears the subject's full name, beside any other class the unit's label.
namespace ExclusionGeneration {

// The full name of the subject a label starts with: 物走 → 物理 … 信走 → 信息, a full name gives
// itself; any other first character, or an empty label, gives the empty text. (The window's
// keNameAdd.)
QString fullSubjectName(const QString& label);

// The check of every unit's class and of each academic-test head count against its place, over
// the school's six or seven subjects; the refusal to show, or an empty text.
QString planRowRefusal(const QVector<PlanChecks::Row>& rows, int subjects);

// The rows of each kind in the order the plan gives them, before the clean-up; a row a unit
// cannot fill keeps an empty field (the clean-up drops it).
// `unexpressed`, when given, hears every class of three or more units whose units take an academic
// test in different places: no row of two sides can say which of them meet.
QVector<ExclusionRow> academicRows(const QVector<PlanChecks::Row>& rows, const PlanChecks::Checked& checked,
                                   QStringList* unexpressed = nullptr);
// `unexpressed`, when given, hears every class of two or more units for which no row can say which
// lessons meet (both units in the class, or neither), each once.
QVector<ExclusionRow> movingRows(const QVector<PlanChecks::Row>& rows, const PlanChecks::Checked& checked,
                                 QStringList* unexpressed = nullptr);
QVector<ExclusionRow> nonMovingRows(const QVector<PlanChecks::Row>& rows, const PlanChecks::Checked& checked);
// Drops every row with an empty field and, of rows that repeat or mirror each other (each side
// compared as class and course joined), keeps the last.
QVector<ExclusionRow> cleanUp(const QVector<ExclusionRow>& rows);

// A student's moving place (走班) and fixed pair (固二), by the row id in 选课回信.
struct PlaceWrite {
    qint64 id = 0;
    QString place;
    QString fixedTwo;
};
struct RosterChanges {
    QVector<PlaceWrite> writes;
    // What UnitMembership cannot resolve in the lists, none of it written: a name that is no
    // student of its unit's class, one several students of the class share, a student listed
    // more than once. Each line names the student, the class and the unit.
    QStringList unresolved;
};
// For every student of 选课回信 a unit's list names once (UnitMembership over the plan's rows;
// replies: 选课回信 with 导师班 read by HomeClasses): the unit's trimmed 上课地点 and 固二.
RosterChanges rosterChanges(const QVector<PlanChecks::Row>& rows, const QVector<ReplyRecord>& replies);

struct Generated {
    QVector<ExclusionRow> conditions;  // after the clean-up, in table order
    RosterChanges roster;
    QStringList unexpressedClasses;    // classes no moving-subject condition could be written for
    QStringList unexpressedAcademic;   // classes of three or more units with academic tests apart
};

// What the generation would write that can have no effect, asked about before anything is
// written: the courses of the conditions that 设课表 has no column for, what the lists name that
// is no one student of 选课回信, and the classes no condition could be written for. Empty when
// there is none.
QString mismatchQuestion(const Generated& generated, const QStringList& divisionCourses);
Generated generate(const QVector<PlanChecks::Row>& rows, const PlanChecks::Checked& checked,
                   const QVector<ReplyRecord>& replies);

// Replaces 走班互斥 by the conditions and writes the roster in one transaction, announced once
// for both tables; on a failure nothing is written.
Status apply(const Database& db, ChangeNotifier* notifier, const Generated& generated, const void* origin);

// A whole run on the stored plan and roster: the checks (through `questions`), the plan-row check,
// the generation and the write. The value is the closing message; a failure carries the message
// to show, or an empty one when a check has already told the clerk why it stopped.
Result<QString> run(const Database& db, ChangeNotifier* notifier, PlanChecks::Questions& questions,
                    const void* origin);

// "祝贺！…条件数为 3 …".
QString finalMessage(int count);
QString nonMovingMarker();

} // namespace ExclusionGeneration
