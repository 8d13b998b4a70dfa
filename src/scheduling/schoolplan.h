#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// The shape of the school week. Slots are numbered from 0 here: day d and period p (both
// counted from 1) sit at index (d - 1) + days * (p - 1), the order the boards number their cells.
struct Week {
    int days = 0;
    int periods = 0;
    int morning = 0;

    int slotCount() const { return days > 0 && periods > 0 ? days * periods : 0; }
    int index(int day, int period) const { return (day - 1) + days * (period - 1); }
    int dayOf(int index) const { return index % days + 1; }
    int periodOf(int index) const { return index / days + 1; }
    bool isAfternoon(int period) const { return period > morning; }
};

// One lesson of a class timetable cell: the course and its teacher, both trimmed; empty course = free.
struct Lesson {
    QString course;
    QString teacher;
    bool isFree() const { return course.isEmpty(); }
    bool operator==(const Lesson&) const = default;
};

// A class's week, one cell per slot.
struct ClassTimetable {
    QVector<Lesson> cells;
};

// A teacher's week as stored in 教师课表: each cell holds "班级.课程" or anything else the
// user typed; a non-empty cell means the teacher is busy.
struct TeacherTimetable {
    QVector<QString> cells;
};

// One course of a class in the division of labour: a teacher column and its hours column.
struct DivisionCourse {
    QString course;
    QString teacher;   // as stored, empty for null
    QVariant periods;  // as stored, null kept
};

// One row of 设课表. `listed` is false when the grade or the class label is null: such a row
// counts as a class but has no entry in the class list.
struct DivisionClass {
    QString name;
    bool listed = false;
    QVector<DivisionCourse> courses;
};

// One row of 任课表.
struct Assignment {
    QString teacher;
    QString className;
    QString course;
    double periods = 0;
    QString grade;
};

// One row of 条件: a cap per slot, -1 for no cap.
struct ConditionRow {
    QString name;
    QString type;
    QString course;
    QString range;
    QVector<double> limits;
};

// A row of four texts: class and course on each side (搭班 and 走班互斥 share the shape).
struct ClassCoursePair {
    QString class1;
    QString course1;
    QString class2;
    QString course2;
};

// One row of 联合任教.
struct JointTeaching {
    QString className;
    QString course;
    QString assigned;
    QString joint;
};

// Everything the scheduling boards work on, read once and kept in step with the database by
// the storage: the placement rules read it without a query per slot.
class SchoolPlan {
public:
    Week week;
    QVector<DivisionClass> classes;
    QVector<Assignment> assignments;
    QHash<QString, ClassTimetable> classTimetables;
    QHash<QString, TeacherTimetable> teacherTimetables;
    // The other plan's teacher timetables, read only; empty when no other plan is open.
    QHash<QString, TeacherTimetable> crossPlanTeachers;
    QVector<ConditionRow> conditions;
    QVector<ClassCoursePair> pairs;
    QVector<ClassCoursePair> exclusions;
    QVector<JointTeaching> jointTeaching;

    // The first division row of that class name, or nullptr.
    const DivisionClass* divisionClass(const QString& name) const;
    // The class's week; every cell free when it has none saved.
    ClassTimetable classTimetable(const QString& name) const;
    ClassTimetable emptyClassTimetable() const;
    TeacherTimetable emptyTeacherTimetable() const;

    // The text a teacher's cell holds for a lesson of a class.
    static QString entryText(const QString& className, const QString& course);
    // Whether a teacher's cell belongs to that class ("高一1." never matches "高一10.语文").
    static bool isEntryOf(const QString& cell, const QString& className);
};
