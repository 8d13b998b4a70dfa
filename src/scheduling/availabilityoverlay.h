#pragma once

#include "scheduling/availability.h"

#include <QStringList>

// The selected teacher's week beside the class grid, and the teacher's workload lists.
struct TeacherOverlay {
    QStringList texts;        // per slot: the teacher's entry as 教师课表 holds it
    QVector<bool> related;    // per slot: the class grid holds the selected course there
};

struct TeacherWorkload {
    QStringList set;          // "已设：", one line per assignment, the total line
    QStringList placed;       // "已排：", the placed count per assignment, the total line
};

// The overlay of a teacher's week; `related` follows the cells holding the course.
TeacherOverlay teacherOverlay(const SchoolPlan& plan, const QString& className, const QString& course,
                              const QString& teacher);

// The teacher's assignments of 任课表 with their weekly periods, and how many of their lessons
// the teacher's week holds: a slot counts for the line whose "班级.课程" equals its entry.
TeacherWorkload teacherWorkload(const SchoolPlan& plan, const QString& teacher);
