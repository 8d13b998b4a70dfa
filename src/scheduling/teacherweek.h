#pragma once

#include "platform/database.h"
#include "scheduling/schoolplan.h"

#include <QStringList>
#include <QVector>

// What the board's teacher panels show for one teacher: the assignments with their set
// periods, how many of them stand in the teacher's timetable, and the teacher's week.
struct TeacherWeekView {
    QStringList setLines;     // 已设： and one line per assignment, then the set total
    QStringList placedLines;  // 已排： and one line per assignment, then the placed total
    QVector<QString> cells;   // caption per week slot, as stored (not trimmed)
};

namespace TeacherWeek {

// Reads the teacher's rows of 教师课表 and builds the view; the name is used as given, so a
// grade separator of the teacher list finds nothing.
Result<TeacherWeekView> show(const Database& db, const SchoolPlan& plan, const QString& teacher);

// The view from the teacher's 教师课表 rows (stored order, fields by name). A placed lesson
// counts for the assignment whose "班级.课程" equals the trimmed cell exactly, and for no other.
TeacherWeekView compose(const Week& week, const QVector<Assignment>& assignments, const QString& teacher,
                        const RowSet& rows);

} // namespace TeacherWeek
