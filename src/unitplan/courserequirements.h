#pragma once

#include "platform/result.h"
#include "unitplan/planchecks.h"

#include <QString>
#include <QStringList>
#include <QVector>

class ChangeNotifier;
class Database;

// The course-requirement lines 开课要求 made from the finished unit plan: for every class that
// hosts moving lessons, the moving courses to open in it, then the academic-test groups placed
// there. The lines are for people (the plan window's list, the division editor); nothing parses
// them. The lines are built whole before the table is touched, and the table is then replaced in
// one transaction or left as it was.
namespace CourseRequirements {

// The lines in table order: the elective heading, one line per location that hosts a moving
// label, the academic-test heading, one line per location named by an academic-test place.
QStringList lines(const QVector<PlanChecks::Row>& rows, const PlanChecks::Checked& checked);

// 开课要求 becomes the lines in one transaction, announced; on a failure nothing changed.
Status apply(const Database& db, ChangeNotifier* notifier, const QStringList& lines, const void* origin);
// Every line removed, announced.
Status clear(const Database& db, ChangeNotifier* notifier, const void* origin);

// A whole run on the stored plan: the checks (through `questions`), the lines, the write. The
// value is the lines written; a failure carries the message to show, or an empty one when a check
// has already told the clerk why it stopped.
Result<QStringList> run(const Database& db, ChangeNotifier* notifier, PlanChecks::Questions& questions,
                        const void* origin);

QString electiveHeading();
QString academicHeading();
// Follows a label placed in a class whose own first unit moves nowhere ("无").
QString fixedCourseMark();

} // namespace CourseRequirements
