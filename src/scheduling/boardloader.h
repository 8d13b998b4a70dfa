#pragma once

#include "platform/database.h"
#include "scheduling/schoolplan.h"

#include <QStringList>

struct SharedState;

// Everything the class-mode board shows after it is (re)loaded.
struct BoardContents {
    SchoolPlan plan;
    QStringList classEntries;   // the class list, one entry per listed row of 设课表, in counting order
    QStringList teacherItems;   // teacher names with "----" + grade separators
    QStringList classPickers;   // paired-class pickers, in counting order
    QStringList coursePickers;
    QStringList syncGroups;
    QString syncGroupText;
    bool crossPlanOpen = false;
    // The board's own counts: the rows of 设课表 (the shared count while it has none), and the
    // shared course count cut to the course names there are.
    int classCount = 0;
    int courseCount = 0;
    QStringList failures;       // one line per step that could not be done
};

// The board's load: reads the week, the division of labour and every table the board works on
// into a fresh plan, beside the shared state, which it only reads. A failing step does not stop
// the others; it is listed in failures so the board can say so once.
namespace BoardLoader {

BoardContents load(const Database& db, const SharedState& state);

// The week of the first row of 参数: a field left empty keeps the shared value. A stored week the
// limits refuse gives the refusal; a table that cannot be read gives the shared week and why.
struct WeekRead {
    Week week;
    QString refused;
    QString failure;
};
WeekRead readWeek(const Database& db, const SharedState& state);

// Reads what the placement rules look at (assignments, timetables, conditions, pairs,
// exclusions, joint teaching) into the plan, whose week must be set; failed steps are listed.
void readRules(const Database& db, SchoolPlan& plan, QStringList& failures);
// Reads the other plan's teachers into the plan when the path names one; whether it did.
bool readCrossPlan(const QString& path, SchoolPlan& plan, QStringList& failures);

// The teacher list sorted by 教师名 or by 年级 (then name).
Result<QStringList> teacherItems(const Database& db, bool byGrade = false);

// The other plan's teacher timetables, when path names an existing file of the program's own
// database name; nullopt when the path does not qualify.
std::optional<Result<QHash<QString, TeacherTimetable>>> crossPlanTeachers(const QString& path, const Week& week);

// The one message that reports the failed steps; empty when none failed.
QString failureMessage(const QStringList& failures);

} // namespace BoardLoader
