#pragma once

#include <QString>
#include <QVector>

// One lesson of a class timetable cell: the course and its teacher, both trimmed; empty course = free.
struct Lesson {
    QString course;
    QString teacher;
    bool isFree() const { return course.isEmpty(); }
    bool operator==(const Lesson&) const = default;
};

// A class's week, one cell per slot in the order of Week::index.
struct ClassTimetable {
    QVector<Lesson> cells;
};

// A teacher's week as stored in 教师课表: each cell holds a lesson text ("班级.课程") or anything
// else the user typed; a non-empty cell means the teacher is busy.
struct TeacherTimetable {
    QVector<QString> cells;
};
