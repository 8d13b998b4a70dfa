#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The worked example of a teaching-unit plan that the example viewer shows: a school of 17
// classes in 高二 choosing 3 of 7 subjects, fixed two and one moving, with 30 moving units of 1 to
// 33 students whose lessons are held in set periods (周一至周四第4节, 周二至周五第7节). Our own
// material, drawn by the viewer from these tables.
struct ExampleTable {
    QString title;
    QStringList headers;
    QVector<QStringList> rows;
};

namespace ExampleMaterial {

constexpr int Classes = 17;
constexpr int Days = 5;
constexpr int Periods = 8;

// 表1 任教安排表: each class, its fixed two, its moving subjects with their students, the teachers.
ExampleTable assignments();
// 表2 分层走班计划表: the 30 units, as the plan window holds them.
ExampleTable unitPlan();
// 表3 开班设课分工表: every class's teacher and weekly periods of each course.
ExampleTable division();
// The 17 class timetables of the slide show, class 1 first.
QVector<ExampleTable> classTimetables();
// Whether a lesson slot (day 0 = 周一, period from 1) is one of the set moving periods.
bool isMovingSlot(int day, int period);

// The seven explanatory texts, top to bottom: the keywords, then the six notes.
QStringList notes();

} // namespace ExampleMaterial
