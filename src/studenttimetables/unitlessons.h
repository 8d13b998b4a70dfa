#pragma once

#include "choicetables/unitmembership.h"
#include "platform/database.h"
#include "platform/result.h"

#include <QString>
#include <QStringList>
#include <QVector>

class StoredClassTimetables;

// One teaching unit of 分层计划 as the student timetables read it, fields taken by name.
struct TimetableUnit {
    int planRow = 0;          // the row's place in the counting order of home classes, from 1
    int gridRow = 0;          // the row's place in stored order, as the plan's grid numbers it, from 1;
                              // 0 for a stand-in of a class without units
    qint64 key = 0;           // 编号; 0 for a stand-in of a class without units
    bool gradeMissing = false;   // 年级 or 班别 holds no value
    QString homeClass;        // 年级 + 班别, each trimmed
    QString unitName;         // 单元名称, trimmed
    QString movingField;      // 走一 as stored; empty when it holds no value
    QString fixedTwo;         // 固二 as stored
    QString placeStored;      // 上课地点 as stored
    QString place;            // 上课地点 trimmed
    QString list;             // 学生名单 as stored
    QString selfStudy;        // 自习配置 as stored
    QStringList academicPlaces;   // 业物地点 … 业信地点 as stored, in table order
    QStringList academicCounts;   // 业物人数 … 业信人数 as stored, in table order

    // The unit's moving course: 走一 when it is not "无" and names a moving course, else "无".
    QString movingCourse() const;
    // The unit takes its moving course in another class than its home class.
    bool moving() const { return place != homeClass; }
    // The names of 学生名单 as UnitMembership::listedNames reads them.
    QStringList names() const;
    // The subjects of 固二, taught in the home class: the names between "/" (/物理/化学/), or,
    // written without "/" and of initials only, each initial's subject (物历地 of an
    // administrative class); any other text is one name.
    QStringList fixedSubjects() const;
    // How the clerk finds the unit in the plan's grid: its home class and its name, or its row
    // when it has no name (UnitNames::withClass).
    QString label() const;
};

// The plan rows as units, their home classes in counting order (ClassOrder: 高二2 before 高二10,
// 高二 before 高三); units of one class keep their stored order.
QVector<TimetableUnit> timetableUnits(const RowSet& plan);

// The first plan check a unit fails, as the clerk reads it, naming the row (TimetableUnit::label)
// and every other row failing the same check; empty when every unit passes. Classes are matched
// whole against the "/"-separated class list.
QString planRefusal(const QVector<TimetableUnit>& units, const QString& classList);
// Where the clerk fills an empty 学生名单: the cell of the unit's row in the plan window.
QString emptyListAdvice();
// Where the plan's units are made, for a message that finds none: the division of the plan window,
// or the import of a division made elsewhere.
QString planStepsAdvice();
// The menu entry that fills 学生课表, for a message that finds it empty.
QString exportEntryAdvice();

// The lessons of one unit, identical for all its students: a cell per period and day, empty
// when there is no lesson.
struct LessonGrid {
    int periods = 0;
    int days = 0;
    QStringList cells;   // period p (from 1), day d (from 1) at (p - 1) * days + (d - 1)
    // A slot where the unit's students are wanted in two places at once: every lesson that
    // wants them, all of them shown in the cell (clashCell) unless self-study stands in.
    struct Clash {
        int period = 0;
        int day = 0;
        QStringList lessons;
    };
    QVector<Clash> clashes;
    QString at(int period, int day) const { return cells.value((period - 1) * days + (day - 1)); }
};

// The cell of a slot that wants the students in several places: "冲突:" and the lessons joined by
// "+", which no name holds, so the workbook, the print, the texts and the rolls show each of them.
QString clashCell(const QStringList& lessons);
// The lessons of such a cell; empty for any other cell.
QStringList clashLessons(const QString& cell);

// Builds the unit's lessons from the class timetables by the four steps: the home class's own
// lessons, the moving course in its place, the academic-test courses in their classes, and
// self-study. The home class's academic-test course is no lesson of a unit that takes that test
// in another class, nor of a unit that takes no such test (its 业X人数 empty or 0). Refuses, naming the unit and the field, when a class it reads lacks a period or
// 自习配置 is not "对应班/科目名/上课地点班". A home class without any row gives no lessons.
Result<LessonGrid> unitLessons(const TimetableUnit& unit, const StoredClassTimetables& timetables, int days,
                               int periods);
