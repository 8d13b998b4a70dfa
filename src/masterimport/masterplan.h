#pragma once

#include "timetable/week.h"

#include <QString>
#include <QStringList>
#include <QVector>

// One class of an outside master timetable as a layout reader found it: where its lessons
// stand, the course of each lesson column, and per course of the plan's list its weekly periods
// and its teacher.
struct MasterClass {
    QString name;             // trimmed, as in the sheet's first column
    int row = 0;              // the sheet row of its lessons (from 1)
    QStringList lessons;      // the course of lesson j (day-major, from 0: (day - 1) * P + period - 1), empty for none
    QVector<int> periods;     // per course of MasterPlan::courses
    QStringList teachers;     // per course; empty when none

    QString grade() const;
    QString label() const;   // trimmed
    // The name the board and the division know it by: the grade followed by the label.
    QString boardName() const { return grade() + label(); }
};

// A name taken from a cell, kept with the cell so a refusal can name it.
struct SheetName {
    enum class Kind { Course, Teacher };
    Kind kind = Kind::Course;
    QString text;
    int row = 0;
    int col = 0;
};

// A whole plan read from an outside timetable, before anything is written: the week, the
// classes in sheet order, the course list (the preset courses first, then new ones in order of
// appearance), the teachers and grades in order of first appearance.
struct MasterPlan {
    Week week;
    QVector<MasterClass> classes;
    QStringList courses;
    QStringList teachers;
    QVector<SheetName> names;   // every new course and every teacher, at its first cell

    // The fifteen courses every import lists first, whether the timetable uses them or not.
    static QStringList presetCourses();
    // The grades of the classes, in class order, each once.
    QStringList grades() const;
    int lessonCount() const;
};
