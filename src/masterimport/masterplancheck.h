#pragma once

#include "masterimport/masterplan.h"

#include <QString>
#include <QStringList>

// Everything a plan read from an outside timetable must satisfy before anything is written: a
// week the boards can lay out, no more courses than the division table holds, class names under
// the one name rule, each with its 班别 and each on one row only, course names that can be
// columns and teacher names that fit their columns. Each refusal names the limit or the cell.
namespace MasterPlanCheck {

inline constexpr int MaxCourses = 30;

// The first refusal, or an empty text when the plan may be written.
QString refusal(const MasterPlan& plan);

// The refusal of a sheet holding more classes than the division table: row and name of the
// first class past the limit.
QString classLimitRefusal(int row, const QString& name);
// The refusal of a sheet whose class column has an empty cell with `following` named rows
// below it.
QString emptyClassRefusal(int row, int following);
// The refusal of a course cell whose name a course column would have to cut.
QString cutCourseRefusal(int row, int col, const QString& cell);
// The refusal of a lesson cell of our own layout that holds a teacher without a course.
QString teacherAloneRefusal(int row, int col, const QString& teacher);
// The refusal of a two-row teacher cell under an empty course cell (`row` the course row).
QString teacherUnderNoCourseRefusal(int row, int col, const QString& teacher);
// The refusal of a class row's cell right of the week's last lesson column (`lastCol`), which
// no period would take.
QString pastWeekRefusal(int row, int col, const QString& text, int lastCol);
// The refusal of a teacher name no teacher column takes, naming its cell.
QString teacherRefusal(int row, int col, const QString& teacher);
// The refusal of a class's row (`cells`, the whole sheet row `row`) any cell of which is a
// total (TextRules::isTotal): its class name, a lesson or a teacher, naming that cell; empty when
// none is.
QString totalRefusal(int row, const QStringList& cells);
// A cell holding a date or a logical value (`why`, naming it) where a class or a lesson is read.
QString typedCellRefusal(const QString& why);

} // namespace MasterPlanCheck
