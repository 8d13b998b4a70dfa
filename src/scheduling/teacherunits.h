#pragma once

#include "scheduling/schoolplan.h"

#include <QString>
#include <QVector>

// One teaching assignment of a teacher on the teacher-mode board: a class and a course with its
// weekly periods, and how many of its lessons are still to be placed (negative when more are
// placed than set).
struct TeacherUnit {
    QString className;
    QString course;
    double periods = 0;
    double remaining = 0;

    // "班级.课程", the text the teacher's week holds for a lesson of the unit.
    QString text() const;
    // remaining/text/periods, as the unit's label reads.
    QString caption() const;
};

namespace TeacherUnits {

// One unit per 任课表 row of the teacher, in stored order, however many there are. A lesson of
// the week counts for the unit whose text it equals exactly, so 高一1.语文 never counts for
// 高一1.语文2.
QVector<TeacherUnit> of(const QVector<Assignment>& assignments, const QString& teacher, const TeacherTimetable& week);

// The most units any one teacher has: the room the board keeps for unit labels, so that choosing
// a teacher never moves what lies below them.
int most(const QVector<Assignment>& assignments);

// The index of the unit whose text is exactly the trimmed cell text, -1 for none.
int unitOf(const QVector<TeacherUnit>& units, const QString& cell);

} // namespace TeacherUnits
