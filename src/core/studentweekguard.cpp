/*
 * Each check runs its set function; when that member is unset, it returns the missing-check
 * refusal instead, whose text ends with notDone and which names no lines.
 */
#include "core/studentweekguard.h"

using namespace Qt::StringLiterals;

std::optional<StudentWeekRefusal> StudentWeekGuard::checkStored(const QString& notDone) const
{
    return stored ? stored(notDone) : missing(notDone);
}

std::optional<StudentWeekRefusal> StudentWeekGuard::checkCopy(const RowSet& rows, const QString& notDone) const
{
    return copy ? copy(rows, notDone) : missing(notDone);
}

StudentWeekRefusal StudentWeekGuard::missing(const QString& notDone)
{
    return {u"缺少学生课表的核对，无法确认学生课表与目前的班级课表和走班单元计划相符，"_s + notDone + u"。"_s, {}};
}
