#pragma once

#include "scheduling/schoolplan.h"

#include <QString>
#include <QStringList>
#include <QVector>

// One course label of the class on the board: remaining/course/set/teacher.
struct CourseLabel {
    QString course;
    QString teacher;
    QString setText;     // the weekly periods as stored
    double remaining = 0;
    bool marked = false; // taught by the class's head teacher

    QString caption() const;
};

// What the class-mode board shows of one class, derived from the plan alone.
namespace ClassBoard {

// The class an entry of the class list names: trimmed, and cut before a "/" after the first character.
QString classNameOf(const QString& entry);

// One label per course of the class with weekly periods above 0 and a teacher (a course without
// one is named by SchoolPlan::teacherMissingText instead), in the column order of
// 设课表, found by class name; each placed lesson lowers the label of exactly its course.
// A label is marked when headTeacherList holds "/" + entry + ":" + its teacher + "/".
QVector<CourseLabel> labels(const SchoolPlan& plan, const QString& entry, const QString& headTeacherList);

// The teacher list: "----" + grade before a teacher whose grade differs from the last one
// seen (a teacher without a grade adds no separator), then the name. Rows are (name, grade).
QStringList teacherItems(const QVector<QPair<QVariant, QVariant>>& teachers);

// The moving-class groups of 走班互斥's sync rows (a row marked apart is none): an anchor class
// and course with two partners or more,
// written "/anchor.course/partner.course/.../"; both sides taken as anchors in turn, at most 50.
QStringList syncGroups(const QVector<ClassCoursePair>& exclusions);
// "@" followed by every group, each followed by "@".
QString syncGroupText(const QStringList& groups);

// The number as the labels write it: plain decimal, no blanks.
QString numberText(double value);

} // namespace ClassBoard
