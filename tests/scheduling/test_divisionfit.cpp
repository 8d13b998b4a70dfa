/*
 * Tests DivisionFit, which judges only the lessons a clerk added to a class or teacher week
 * against the division as it now stands. planOf builds a one-class plan that each case edits.
 * weekOf and teacherWeekOf fill empty weeks from day and period cells. Every case compares a
 * stored week with a working week made of the stored lessons plus the case's additions, and
 * matches the misfit texts in order.
 */
#include <gtest/gtest.h>
#include "scheduling/divisionfit.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A week of 5 days by 4 periods and the division of one class, 高一3: 语文 赵六 2, 数学 李四 1.
SchoolPlan planOf(const std::function<void(DivisionClass&)>& change = {})
{
    SchoolPlan plan;
    plan.week = Week{5, 4, 2};
    // The class holds 语文 for 2 periods and 数学 for 1, each with its own teacher.
    DivisionClass c{u"高一3"_s, true, {{u"语文"_s, u"赵六"_s, 2}, {u"数学"_s, u"李四"_s, 1}}};
    // The edit runs before the class joins the plan, so a case can rename it, change a teacher or
    // cut periods.
    if (change)
        change(c);
    plan.classes << c;
    return plan;
}

struct Cell {
    int day, period;
    QString course, teacher;
};

ClassTimetable weekOf(const SchoolPlan& plan, const QVector<Cell>& cells)
{
    // Starting from the plan's empty week sizes cells to the plan's 20 slots.
    ClassTimetable t = plan.emptyClassTimetable();
    for (const Cell& c : cells)
        t.cells[plan.week.index(c.day, c.period)] = Lesson{c.course, c.teacher};
    return t;
}

TeacherTimetable teacherWeekOf(const SchoolPlan& plan, const QVector<Cell>& cells)
{
    TeacherTimetable t = plan.emptyTeacherTimetable();
    // A teacher cell holds only the class and course text, so the cell's teacher field goes unused
    // here.
    for (const Cell& c : cells)
        t.cells[plan.week.index(c.day, c.period)] = c.course;
    return t;
}

// The stored week of 高一3 in every case: 语文 of 赵六 on Monday's first period.
const QVector<Cell> kStored{{1, 1, u"语文"_s, u"赵六"_s}};

TEST(DivisionFit, AClassWeeksChangedLessonsAreJudgedByTheDivisionAsItStandsNow)
{
    const struct {
        const char* name;
        std::function<void(DivisionClass&)> division;
        QVector<Cell> added;   // the clerk's unsaved lessons beside the stored one
        QStringList misfits;
    } cases[] = {
        {"everything given", {}, {{2, 1, u"语文"_s, u"赵六"_s}, {3, 1, u"数学"_s, u"李四"_s}}, {}},
        {"class gone", [](DivisionClass& c) { c.name = u"高一4"_s; }, {{2, 1, u"语文"_s, u"赵六"_s}},
         {u"周二第1节 语文（赵六）：分工表中已没有班级 高一3"_s}},
        {"teacher replaced", [](DivisionClass& c) { c.courses[0].teacher = u"钱二"_s; },
         {{2, 1, u"语文"_s, u"赵六"_s}, {3, 1, u"数学"_s, u"李四"_s}},
         {u"周二第1节 语文（赵六）：分工表已改由 钱二 任教"_s}},
        {"teacher taken off", [](DivisionClass& c) { c.courses[0].teacher.clear(); }, {{2, 1, u"语文"_s, u"赵六"_s}},
         {u"周二第1节 语文（赵六）：分工表中该课已没有任课教师"_s}},
        {"course no longer given", [](DivisionClass& c) { c.courses[1].periods = 0; }, {{3, 1, u"数学"_s, u"李四"_s}},
         {u"周三第1节 数学（李四）：分工表已不再给 高一3 开设 数学"_s}},
        // The stored lesson counts first; then the changed ones day by day: Tuesday's fourth
        // period keeps its place before Wednesday's first.
        {"more than the periods", {},
         {{3, 1, u"语文"_s, u"赵六"_s}, {2, 4, u"语文"_s, u"赵六"_s}},
         {u"周三第1节 语文（赵六）：超出分工表所设的每周 2 节"_s}},
        {"periods cut below the stored", [](DivisionClass& c) { c.courses[0].periods = 1; },
         {{2, 1, u"语文"_s, u"赵六"_s}}, {u"周二第1节 语文（赵六）：超出分工表所设的每周 1 节"_s}},
    };
    for (const auto& c : cases) {
        // Each case gets its own plan, so one case's edit never reaches the next.
        const SchoolPlan plan = planOf(c.division);
        const ClassTimetable stored = weekOf(plan, kStored);
        // Appending the additions to the stored cell means any misfit comes only from an added
        // lesson.
        const ClassTimetable working = weekOf(plan, kStored + c.added);
        // In the case with periods cut to 1, the stored Monday lesson uses up the one period, so
        // the added Tuesday lesson is reported over the limit while the stored one is not.
        const QVector<DivisionFit::Misfit> found = DivisionFit::classWeek(plan, u"高一3"_s, stored, working);
        EXPECT_EQ(DivisionFit::texts(found), c.misfits) << c.name;
        // Each misfit names the slot that holds it.
        for (const DivisionFit::Misfit& m : found)
            EXPECT_TRUE(m.text.startsWith(u"周"_s + u"一二三四五"_s.at(plan.week.dayOf(m.slot) - 1) + u"第"_s
                                          + QString::number(plan.week.periodOf(m.slot)) + u"节"_s))
                << c.name;
    }
}

// What is stored is never put to the clerk, and a lesson only taken out fits whatever changed.
TEST(DivisionFit, OnlyTheClerksAdditionsAreJudged)
{
    const SchoolPlan gone = planOf([](DivisionClass& c) { c.name = u"高一4"_s; });
    const ClassTimetable stored = weekOf(gone, kStored + QVector<Cell>{{4, 2, u"数学"_s, u"李四"_s}});
    const ClassTimetable withoutThursday = weekOf(gone, kStored);
    // An unchanged working week yields nothing even though the class no longer exists in the
    // division.
    EXPECT_TRUE(DivisionFit::classWeek(gone, u"高一3"_s, stored, stored).isEmpty());
    // Removing the Thursday lesson adds nothing, so there is nothing to judge.
    EXPECT_TRUE(DivisionFit::classWeek(gone, u"高一3"_s, stored, withoutThursday).isEmpty());
}

TEST(DivisionFit, ATeachersWeekIsJudgedByItsClassesDivision)
{
    const struct {
        const char* name;
        std::function<void(DivisionClass&)> division;
        QVector<Cell> added;
        QStringList misfits;
    } cases[] = {
        {"everything given", {}, {{2, 1, u"高一3.语文"_s, {}}}, {}},
        {"class gone", [](DivisionClass& c) { c.name = u"高一4"_s; }, {{2, 1, u"高一3.语文"_s, {}}},
         {u"周二第1节 高一3.语文：分工表中已没有班级 高一3"_s}},
        {"teacher replaced", [](DivisionClass& c) { c.courses[0].teacher = u"钱二"_s; }, {{2, 1, u"高一3.语文"_s, {}}},
         {u"周二第1节 高一3.语文：分工表已改由 钱二 任教"_s}},
        {"periods cut", [](DivisionClass& c) { c.courses[0].periods = 1; }, {{2, 1, u"高一3.语文"_s, {}}},
         {u"周二第1节 高一3.语文：超出分工表所设的每周 1 节"_s}},
        {"another teacher's course", {}, {{3, 2, u"高一3.数学"_s, {}}}, {u"周三第2节 高一3.数学：分工表已改由 李四 任教"_s}},
        {"a note is no lesson", [](DivisionClass& c) { c.name = u"高一4"_s; }, {{3, 2, u"教研活动"_s, {}}}, {}},
    };
    for (const auto& c : cases) {
        const SchoolPlan plan = planOf(c.division);
        // The stored teacher week holds one Monday lesson of the class, matching the class week's
        // stored lesson.
        const TeacherTimetable stored = teacherWeekOf(plan, {{1, 1, u"高一3.语文"_s, {}}});
        const TeacherTimetable working = teacherWeekOf(plan, QVector<Cell>{{1, 1, u"高一3.语文"_s, {}}} + c.added);
        // Cells that do not name a class and course, such as the note in the last case, are not
        // judged even when the class is gone; a course the division gives to another teacher is
        // reported with that teacher's name.
        EXPECT_EQ(DivisionFit::texts(DivisionFit::teacherWeek(plan, u"赵六"_s, stored, working)), c.misfits) << c.name;
    }
}

} // namespace
