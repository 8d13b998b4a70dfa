#pragma once

#include "division/divisionstorage.h"
#include "platform/result.h"
#include "unitplan/planchecks.h"

#include <QString>
#include <QStringList>
#include <QVector>

class ChangeNotifier;
class Database;

// "更新到分工表": the unit plan's classes handed over to the division of labour 设课表, and the
// moving courses the division must open and need not open. Every check and every question comes
// before the one write; a refusal or a declined question writes nothing and leaves the shared
// state's unopened courses as they were. Classes are compared by their trimmed names and added
// trimmed, so a stray blank never makes a second class.
namespace DivisionHandOver {

// The place checks of the moving units, in plan order: the refusal that stops the hand-over (a
// unit without place, or a place too short to be a class), then the class-name rule every place
// meets (PlanChecks::placeRefusal), told through `questions`; the units without 节数 are only
// pointed out, all in one message. False once one refused.
bool placesChecked(const QVector<PlanChecks::Row>& rows, PlanChecks::Questions& questions);

// The rows in the order the plan grid sorts them by 走一 (those without one first, then as the
// clerk's language orders the texts), rows of one 走一 in their own order.
QVector<PlanChecks::Row> sortedByMoving(const QVector<PlanChecks::Row>& rows);

// What the walk over the sorted plan finds: the classes 设课表 lacks, each once for its first
// row, and the classes it already holds, each once in class order (asked about in one question).
struct Walk {
    QVector<TeachingClass> added;
    QStringList existing;
};
Walk walk(const QVector<PlanChecks::Row>& sorted, const QStringList& divisionClasses);

// The moving courses of the sorted plan: each label once ("/物走/生走/"), and the units taught
// outside their own class, by class and label ("/高一2-生走/").
struct Courses {
    QString open = QStringLiteral("/");
    QString unopened = QStringLiteral("/");
    // The courses the units need that 设课表 has no column for, each with the periods the plan
    // gives it: "物走（计划节数 4）", "业物（计划未给节数）".
    QStringList lacking;
};
Courses courses(const QVector<PlanChecks::Row>& sorted);
// The moving labels and the academic-test courses (业物 … of a subject some unit takes in a
// place) that `divisionCourses` lacks, in plan order, with the distinct 节数 the plan gives them.
QStringList lackingCourses(const QVector<PlanChecks::Row>& sorted, const QStringList& divisionCourses);

enum class End {
    EmptyPlan,  // nothing to hand over; the unopened courses are "/"
    Stopped,    // a check refused or the clerk said No: nothing written
    Done,       // the classes are in 设课表
};
struct Outcome {
    End end = End::Stopped;
    bool sorted = false;     // the checks passed: the plan grid shows the 走一 order
    Courses courses;
};

// The courses of 设课表 (each course's teacher column), in table order: the names the plan's
// moving and academic-test courses must match to take effect.
QStringList divisionCourses(const DivisionStorage& division);

// A whole hand-over on the stored plan and division: the checks and every question through
// `questions`, the new classes in one write announced as classes reshaped, then the unopened
// courses announced to the shared state. A failure carries the message to show.
Result<Outcome> run(const Database& db, ChangeNotifier* notifier, PlanChecks::Questions& questions,
                    const void* origin);

// row: the unit at fault as PlanChecks::Row::shown names it.
QString blankPlaceMessage(const QString& row);
QString shortPlaceMessage(const QString& row);
QString missingPeriodsMessage(const QStringList& units);
QString existingClassQuestion(const QStringList& classNames);
QString tooManyClassesMessage(int present, int adding);
QString doneMessage(const Courses& courses);
QString labelCaption(const Courses& courses);

} // namespace DivisionHandOver
