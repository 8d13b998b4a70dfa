#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include "timetable/timetables.h"
#include "timetable/week.h"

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
    // 走班互斥 only: the row is marked apart, so its two lessons never share a slot; an unmarked
    // row keeps its partner's lessons in step (or, as "非走课互斥", apart from non-moving ones).
    bool apart = false;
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
    // Whether the class's division row gives the course weekly periods but no teacher: no board
    // offers such a course and no save writes a lesson of it.
    bool teacherMissing(const QString& className, const QString& course) const;
    // The courses of the class that lack their teacher so, named with the 分工表 row to mend;
    // empty when none does (or only `course`'s, when given).
    QString teacherMissingText(const QString& className, const QString& course = QString()) const;
    // The class's week; every cell free when it has none saved.
    ClassTimetable classTimetable(const QString& name) const;
    ClassTimetable emptyClassTimetable() const;
    TeacherTimetable emptyTeacherTimetable() const;
};
