/*
 * Turns the locked grid's row and column cursors into a class name and a course, then finds what
 * that class holds for that course in the division table. classAt and courseAt read only the names
 * in SharedState and touch no database. lookup reads the whole table through DivisionStorage and
 * scans it in record order for the first row whose trimmed grade and label match the split class
 * name.
 */
#include "division/divisiontablecursor.h"

#include "division/divisionstorage.h"
#include "core/helpers.h"
#include "core/namerules.h"
#include "core/sharedstate.h"
#include "division/divisiontable.h"
#include "platform/database.h"

using namespace Qt::StringLiterals;
using Helpers::valueText;

namespace DivisionTableCursor {

std::optional<QString> classAt(const SharedState& state, int v)
{
    // Numbers past MaxNamedClasses leave the pick as it was; numbers inside that room but outside
    // 1..ClassCount clear it with an empty name.
    if (v > SharedState::MaxNamedClasses)
        return std::nullopt;
    if (v < 1 || v > state.ClassCount)
        return QString();
    return state.ClassNames.value(v);
}

std::optional<QString> courseAt(const SharedState& state, int column)
{
    if (!DivisionTable::isTeacherColumn(column))
        return std::nullopt;
    // Teacher columns are 3, 5, 7, …; column 3 gives k = 1 and column 5 gives k = 2.
    const int k = (column - 1) / 2;
    if (k >= state.CourseNames.size())
        return std::nullopt;
    return state.CourseNames[k];
}

std::optional<Cell> lookup(const Database& db, const QString& className, const QString& course)
{
    const QString name = className.trimmed();
    const QString c = course.trimmed();
    if (name.isEmpty() || c.isEmpty())
        return std::nullopt;
    const Result<RowSet> rows = DivisionStorage(db).rows();
    if (!rows)
        return std::nullopt;
    // The hours field is the course name followed by 数. The teacher field must lie at or past
    // FirstCourseColumn, so a course that matches a fixed field such as 年级 or 班别 is not taken as a
    // course.
    const int teacherField = rows->fieldIndex(c);
    const int hoursField = rows->fieldIndex(c + u'数');
    if (teacherField < DivisionTable::FirstCourseColumn || hoursField < 0)
        return std::nullopt;
    const auto [grade, label] = NameRules::splitClassName(name);
    for (int r = 0; r < rows->rows.size(); ++r) {
        const QVariantList& row = rows->rows[r];
        if (valueText(row[DivisionTable::GradeColumn]).trimmed() != grade
            || valueText(row[DivisionTable::LabelColumn]).trimmed() != label)
            continue;
        const QString hours = valueText(row[hoursField]);
        // An hours value whose typed number is 0 comes back empty, so the box shows nothing rather
        // than the stored zero.
        return Cell{r, valueText(row[teacherField]), Helpers::typedNumber(hours) == 0.0 ? QString() : hours};
    }
    return std::nullopt;
}

} // namespace DivisionTableCursor
