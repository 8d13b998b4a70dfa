#include "scheduling/teacherboardrules.h"
#include "scheduling/teacherunits.h"

#include "boardfixture.h"

using namespace Qt::StringLiterals;

namespace {

struct UnitCase {
    const char* what;
    QVector<Assignment> assignments;
    QStringList week;          // cells of a 5 × 4 week, from slot 0
    QStringList captions;      // of the teacher 甲, in order
};

Assignment unit(const QString& cls, const QString& course, double periods, const QString& teacher = u"甲"_s)
{
    return Assignment{teacher, cls, course, periods, u"高一"_s};
}

QVector<Assignment> manyUnits(int n)
{
    QVector<Assignment> out;
    for (int i = 1; i <= n; ++i)
        out << unit(u"高一"_s + QString::number(i), u"语文"_s, 2);
    return out;
}

QStringList manyCaptions(int n, int placedInLast)
{
    QStringList out;
    for (int i = 1; i <= n; ++i)
        out << QString::number(i == n ? 2 - placedInLast : 2) + u"/高一"_s + QString::number(i) + u".语文/2"_s;
    return out;
}

class TeacherUnitTable : public ::testing::TestWithParam<UnitCase> {};

TEST_P(TeacherUnitTable, CountsEachLessonForTheUnitItNamesExactly)
{
    const UnitCase& c = GetParam();
    TeacherTimetable week{QVector<QString>(20)};
    for (int i = 0; i < c.week.size(); ++i)
        week.cells[i] = c.week[i];
    QStringList captions;
    for (const TeacherUnit& u : TeacherUnits::of(c.assignments, u"甲"_s, week))
        captions << u.caption();
    EXPECT_EQ(captions, c.captions) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Teachers, TeacherUnitTable, ::testing::Values(
    UnitCase{"several units, other teachers' rows left out",
             {unit(u"高一1"_s, u"语文"_s, 5), unit(u"高一1"_s, u"语文"_s, 4, u"乙"_s), unit(u"高一2"_s, u"数学"_s, 3)},
             {u"高一1.语文"_s, u"高一1.语文"_s, u"高一2.数学"_s, u""_s, u"开会"_s},
             {u"3/高一1.语文/5"_s, u"2/高一2.数学/3"_s}},
    UnitCase{"a course inside another course's name counts only for itself",
             {unit(u"高一1"_s, u"语文2"_s, 2), unit(u"高一1"_s, u"语文"_s, 5)},
             {u"高一1.语文"_s, u"高一1.语文"_s, u" 高一1.语文2 "_s},
             {u"1/高一1.语文2/2"_s, u"3/高一1.语文/5"_s}},
    UnitCase{"more lessons stored than set go negative",
             {unit(u"高一1"_s, u"语文"_s, 1)},
             {u"高一1.语文"_s, u"高一1.语文"_s, u"高一1.语文"_s},
             {u"-2/高一1.语文/1"_s}},
    UnitCase{"more than twenty units, the last one counted too",
             manyUnits(33), {u"高一33.语文"_s}, manyCaptions(33, 1)},
    UnitCase{"a teacher without units", {unit(u"高一1"_s, u"语文"_s, 5, u"乙"_s)}, {u"高一1.语文"_s}, {}}));

// 甲 teaches 数学 in 高一1. The fixture holds each rule that closes a slot on the class-mode
// board: a course condition counted over its range, a teacher condition, a joint teacher, an
// occupied class slot, the teacher's own lesson elsewhere, the other plan and a partner kept apart.
SchoolPlan rulesPlan()
{
    SchoolPlan plan;
    plan.week = Week{5, 4, 2};
    const auto lesson = [&plan](const QString& cls, int slot, const QString& course, const QString& teacher) {
        ClassTimetable& t = plan.classTimetables[cls];
        if (t.cells.isEmpty())
            t = plan.emptyClassTimetable();
        t.cells[slot] = Lesson{course, teacher};
    };
    const auto busy = [&plan](QHash<QString, TeacherTimetable>& into, const QString& teacher, int slot,
                              const QString& text) {
        TeacherTimetable& t = into[teacher];
        if (t.cells.isEmpty())
            t = plan.emptyTeacherTimetable();
        t.cells[slot] = text;
    };
    plan.assignments = {unit(u"高一1"_s, u"数学"_s, 5), unit(u"高一5"_s, u"物理"_s, 2)};
    lesson(u"高一1"_s, 0, u"英语"_s, u"丙"_s);           // occupied class slot
    lesson(u"高一2"_s, 1, u"数学"_s, u"丁"_s);           // in the condition's range: caps slot 1
    lesson(u"高一3"_s, 2, u"数学"_s, u"戊"_s);           // outside the range: slot 2 stays open
    lesson(u"高一5"_s, 3, u"物理"_s, u"甲"_s);           // 甲's own lesson elsewhere
    busy(plan.teacherTimetables, u"甲"_s, 3, u"高一5.物理"_s);
    plan.conditions << ConditionRow{u"c1"_s, u"课程"_s, u"数学"_s, u"/高一1/高一2/"_s, QVector<double>(84, -1.0)};
    plan.conditions.last().limits[1] = 1;
    plan.conditions.last().limits[2] = 1;
    plan.conditions << ConditionRow{u"t1"_s, u"教师"_s, u""_s, u"/甲/"_s, QVector<double>(84, -1.0)};
    plan.conditions.last().limits[4] = 0;
    plan.jointTeaching << JointTeaching{u"高一1"_s, u"数学"_s, u"甲"_s, u"己"_s};
    busy(plan.teacherTimetables, u"己"_s, 5, u"高二1.数学"_s);   // the joint teacher is busy
    busy(plan.crossPlanTeachers, u"甲"_s, 6, u"初一1.数学"_s);
    plan.exclusions << ClassCoursePair{u"高一9"_s, u"生物"_s, u"高一1"_s, u"数学"_s, true};
    lesson(u"高一9"_s, 9, u"生物"_s, u"庚"_s);              // a partner kept apart
    return plan;
}

TEST(TeacherBoardRules, AcceptExactlyWhatTheClassModeBoardAccepts)
{
    const SchoolPlan plan = rulesPlan();
    const TeacherUnit math{u"高一1"_s, u"数学"_s, 5, 5};
    const TeacherTimetable week = plan.teacherTimetables.value(u"甲"_s);
    const TeacherBoardRules::Projection p = TeacherBoardRules::project(plan, u"甲"_s, {math}, week);
    ASSERT_TRUE(p.conflicts.isEmpty());
    QStringList notes;
    const QVector<SlotState> teacherSide = TeacherBoardRules::unitSlots(p.plan, u"甲"_s, math, week, &notes);
    const ClassAvailability classSide = availability(plan, {u"高一1"_s, u"数学"_s, u"甲"_s, false});
    const ClassTimetable cls = plan.classTimetable(u"高一1"_s);
    ASSERT_EQ(teacherSide.size(), 20);
    // The teacher's week takes a lesson only in an empty cell painted free.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(week.cells[i].isEmpty() && teacherSide[i] == SlotState::Free, classSide.isFree(cls, i))
            << "slot " << i;
    // Each rule of the fixture closes its slot, and the slot counted outside the range stays open.
    const QVector<std::pair<int, SlotState>> expected{
        {0, SlotState::TimeConflict}, {1, SlotState::Blocked}, {2, SlotState::Free},
        {4, SlotState::Blocked},      {5, SlotState::Blocked}, {6, SlotState::TimeConflict}, {7, SlotState::Free},
        {9, SlotState::Apart}};
    for (const auto& [slot, state] : expected)
        EXPECT_EQ(teacherSide[slot], state) << "slot " << slot;
    ASSERT_EQ(notes.size(), 20);
    EXPECT_EQ(notes[9], u"走班互斥：高一9生物已在此节"_s);
    EXPECT_EQ(notes[7], QString());
    // The teacher's lesson of another class shows free (his class view is free there) but holds the cell.
    EXPECT_EQ(teacherSide[3], SlotState::Free);
    EXPECT_FALSE(classSide.isFree(cls, 3));
    EXPECT_EQ(TeacherBoardRules::lessonInTheWay(p.plan, math, 0), u"高一1 周一第1节已有 英语（丙），不能再排 高一1.数学。"_s);
    EXPECT_TRUE(TeacherBoardRules::lessonInTheWay(p.plan, math, 2).isEmpty());
}

// A placement not saved yet already counts: the class is busy in that slot for the teacher's
// other unit of the same class, and a lesson taken out frees its slot.
TEST(TeacherBoardRules, JudgeTheWeekAsItWillBeSaved)
{
    SchoolPlan plan = rulesPlan();
    plan.assignments << unit(u"高一1"_s, u"数学2"_s, 1);
    const QVector<TeacherUnit> units{{u"高一1"_s, u"数学"_s, 5, 5}, {u"高一1"_s, u"数学2"_s, 1, 1}};
    TeacherTimetable week = plan.teacherTimetables.value(u"甲"_s);
    week.cells[7] = u"高一1.数学"_s;
    plan.classTimetables[u"高一1"_s].cells[8] = Lesson{u"数学"_s, u"甲"_s};   // stored, taken out on the board
    const TeacherBoardRules::Projection p = TeacherBoardRules::project(plan, u"甲"_s, units, week);
    const QVector<SlotState> second = TeacherBoardRules::unitSlots(p.plan, u"甲"_s, units[1], week);
    EXPECT_EQ(second[7], SlotState::TimeConflict);
    EXPECT_EQ(second[8], SlotState::Free);
    const QVector<TimetableStorage::ClassCellWrite> writes = TeacherBoardRules::classWrites(plan, p.plan, units);
    ASSERT_EQ(writes.size(), 2);
    EXPECT_EQ(writes[0].cell, 7);
    EXPECT_EQ(writes[0].after, (Lesson{u"数学"_s, u"甲"_s}));
    EXPECT_EQ(writes[1].cell, 8);
    EXPECT_TRUE(writes[1].after.isFree());
}

} // namespace
