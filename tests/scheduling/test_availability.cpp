/*
 * Checks how availability paints each slot of a 5-day, 4-period week for one class, course and
 * teacher, and what teacherWorkload lists for a teacher. Each test builds a bare SchoolPlan from
 * basePlan and fills it with the lesson, busy and condition helpers. It then calls availability or
 * teacherWorkload and compares the result slot by slot. The parameterised table runs each Case's
 * seed on a fresh plan, so the cases share no state. The single tests cover what needs its own
 * plan or a second query: pair hints, joint teachers of two classes, cross-plan notes and workload
 * lists.
 */
#include "scheduling/availability.h"
#include "scheduling/availabilityoverlay.h"

#include "boardfixture.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A week of 5 days by 4 periods; the class 高一1 asks about 数学 taught by 甲.
SchoolPlan basePlan()
{
    SchoolPlan plan;
    plan.week = Week{5, 4, 2};
    return plan;
}

// Creates the class's week from plan.emptyClassTimetable on first use, so any slot index is valid;
// later calls keep the lessons already placed.
void lesson(SchoolPlan& plan, const QString& cls, int slot, const QString& course, const QString& teacher = {})
{
    ClassTimetable& t = plan.classTimetables[cls];
    if (t.cells.isEmpty())
        t = plan.emptyClassTimetable();
    t.cells[slot] = Lesson{course, teacher};
}

// Writes the raw cell text ("class.course" or a note such as 值日) into the given table, so one
// helper fills both plan.teacherTimetables and plan.crossPlanTeachers.
void busy(QHash<QString, TeacherTimetable>& into, const SchoolPlan& plan, const QString& teacher, int slot,
          const QString& text)
{
    TeacherTimetable& t = into[teacher];
    if (t.cells.isEmpty())
        t = plan.emptyTeacherTimetable();
    t.cells[slot] = text;
}

ConditionRow condition(const QString& name, const QString& type, const QString& course, const QString& range,
                       int slot, double limit)
{
    // Sets the limit of one slot and leaves every other entry at -1.0; here 0 closes the slot,
    // while 1 or 2 caps how many lessons may share it.
    ConditionRow row{name, type, course, range, QVector<double>(84, -1.0)};
    row.limits[slot] = limit;
    return row;
}

struct Expect {
    int slot;
    SlotState state;
    bool marker;
    QString tooltip;   // of the red marker, of the green one for a sync partner, or the apart note
};

struct Case {
    const char* what;
    std::function<void(SchoolPlan&)> seed;
    QVector<Expect> expect;
    bool pairsShown = false;
};

class AvailabilityTable : public ::testing::TestWithParam<Case> {};

TEST_P(AvailabilityTable, PaintsEachSlotAsTheChecksSay)
{
    SchoolPlan plan = basePlan();
    GetParam().seed(plan);
    const ClassAvailability a = availability(plan, {u"高一1"_s, u"数学"_s, u"甲"_s, GetParam().pairsShown});
    ASSERT_EQ(a.perSlot.size(), 20);
    for (const Expect& e : GetParam().expect) {
        const SlotAvailability& s = a.perSlot[e.slot];
        EXPECT_EQ(s.state, e.state) << GetParam().what << " slot " << e.slot;
        EXPECT_EQ(s.blocked, e.marker) << GetParam().what << " slot " << e.slot;
        if (!e.tooltip.isEmpty()) {
            // A sync partner shows its syncTag, an apart slot its apartNote, and any other slot
            // the text blockedTooltip builds from tag and slot. Expected texts end in the slot
            // plus one: slot 2 gives ".../3".
            const QString shown = s.sync                   ? s.syncTag
                                  : !s.apartNote.isEmpty() ? s.apartNote
                                                           : blockedTooltip(s.blockedTag, e.slot);
            EXPECT_EQ(shown, e.tooltip) << GetParam().what << " slot " << e.slot;
        }
    }
}

const QString kNM = u"非走课互斥"_s;

INSTANTIATE_TEST_SUITE_P(Checks, AvailabilityTable, ::testing::Values(
    Case{"teacher busy here, own lesson of the course stays green",
         [](SchoolPlan& p) {
             busy(p.teacherTimetables, p, u"甲"_s, 0, u"高一2.数学"_s);
             busy(p.teacherTimetables, p, u"甲"_s, 1, u"高一1.数学"_s);
             lesson(p, u"高一1"_s, 1, u"数学"_s, u"甲"_s);
         },
         {{0, SlotState::TimeConflict, false, {}}, {1, SlotState::Related, false, {}},
          {2, SlotState::Free, false, {}}}},
    Case{"course condition closed slot: empty cell red, cell of another course keeps its colour",
         [](SchoolPlan& p) {
             lesson(p, u"高一1"_s, 3, u"语文"_s, u"乙"_s);
             // Slot 2 is closed by the first row. Slot 3's row closes it too, but the cell holds
             // 语文, so it stays Free with only the marker. Slot 4's row is for 语文 and leaves 数学
             // alone.
             p.conditions << condition(u"教研"_s, u"课程"_s, u"数学"_s, u"/高一1/高一2/"_s, 2, 0)
                          << condition(u"教研"_s, u"课程"_s, u"数学"_s, u"/高一1/"_s, 3, 0)
                          << condition(u"别科"_s, u"课程"_s, u"语文"_s, u"/高一1/"_s, 4, 0);
         },
         {{2, SlotState::Blocked, true, u"教研/数学//高一1/高一2/3"_s}, {3, SlotState::Free, true, {}},
          {4, SlotState::Free, false, {}}}},
    Case{"course cap of 2 counts only the classes of its range",
         [](SchoolPlan& p) {
             for (const char* cls : {"高一2", "高一3"})
                 lesson(p, QString::fromUtf8(cls), 5, u"数学"_s);
             lesson(p, u"高一2"_s, 6, u"数学"_s);
             lesson(p, u"高一9"_s, 6, u"数学"_s);
             // Slot 5 has 数学 in 高一2 and 高一3, both in range, which reaches the cap of 2. At slot 6,
             // 高一9 lies outside the range, so only 高一2 counts.
             p.conditions << condition(u"场地"_s, u"课程"_s, u"数学"_s, u"/高一1/高一2/高一3/"_s, 5, 2)
                          << condition(u"场地"_s, u"课程"_s, u"数学"_s, u"/高一1/高一2/高一3/"_s, 6, 2);
         },
         {{5, SlotState::Blocked, true, {}}, {6, SlotState::Free, false, {}}}},
    Case{"teacher cap of 1 closes where a colleague teaches, over the light red, and reopens its own only",
         [](SchoolPlan& p) {
             busy(p.teacherTimetables, p, u"乙"_s, 7, u"高二1.语文"_s);
             busy(p.teacherTimetables, p, u"甲"_s, 8, u"高二2.数学"_s);
             busy(p.crossPlanTeachers, p, u"甲"_s, 9, u"初一1.数学"_s);
             ConditionRow closed = condition(u"会议"_s, u"课程"_s, u"数学"_s, u"/高一1/"_s, 10, 0);
             // Cap of 1 on 甲 and 乙 at slots 7 to 11. 乙's lesson fills slot 7, and 甲's own conflict
             // at 8 turns Blocked. The cross-plan lesson at 9 stays a plain time conflict, and the
             // course condition names slot 10's marker. Slot 11 is empty and stays Free.
             ConditionRow cap = condition(u"组"_s, u"教师"_s, QString(), u"/甲/乙/"_s, 7, 1);
             for (int s : {8, 9, 10, 11})
                 cap.limits[s] = 1;
             p.conditions << closed << cap;
         },
         {{7, SlotState::Blocked, true, u"组/教师条件//甲/乙/8"_s}, {8, SlotState::Blocked, true, {}},
          {9, SlotState::TimeConflict, false, {}}, {10, SlotState::Blocked, true, u"会议/数学//高一1/11"_s},
          {11, SlotState::Free, false, {}}}},
    Case{"teacher cap whose type is not exactly 教师 closes without a re-check; a later row names the marker",
         [](SchoolPlan& p) {
             busy(p.teacherTimetables, p, u"乙"_s, 12, u"高二1.语文"_s);
             // Both rows cap slot 12, where 乙 teaches; the expected tooltip comes from the later
             // row, 乙组. The 丙 row does not touch the queried teacher, so slot 13 stays Free.
             p.conditions << condition(u"甲组"_s, u"教师组"_s, QString(), u"/甲/乙/"_s, 12, 1)
                          << condition(u"乙组"_s, u"教师组"_s, QString(), u"/乙/甲/"_s, 12, 1)
                          << condition(u"无关"_s, u"教师"_s, QString(), u"/丙/"_s, 13, 0);
         },
         {{12, SlotState::Blocked, true, u"乙组/教师条件//乙/甲/13"_s}, {13, SlotState::Free, false, {}}}},
    Case{"joint teacher busy, by a lesson or a note, closes the course; the selected teacher as joint teacher "
         "elsewhere",
         [](SchoolPlan& p) {
             // Either a lesson or a note in 丁's week closes slots 14 and 15. 高一5's 物理 at 16 closes
             // this course through 甲 as its joint teacher.
             p.jointTeaching << JointTeaching{u"高一1"_s, u"数学"_s, u"甲"_s, u"丁"_s}
                             << JointTeaching{u"高一5"_s, u"物理"_s, u"戊"_s, u"甲"_s};
             busy(p.teacherTimetables, p, u"丁"_s, 14, u"高三1.数学"_s);
             busy(p.teacherTimetables, p, u"丁"_s, 15, u"值日"_s);
             lesson(p, u"高一5"_s, 16, u"物理"_s);
         },
         {{14, SlotState::Blocked, true, u" 有 丁 联合任教：高一1数学15"_s},
          {15, SlotState::Blocked, true, u" 有 丁 联合任教：高一1数学16"_s},
          {16, SlotState::Blocked, true, u" 有 甲 联合任教：高一5物理17"_s}}},
    Case{"moving-class partner marks its slots; the class's own lesson there stays green",
         [](SchoolPlan& p) {
             // A pair without the fifth field gives the green tooltip 高一5物理. The slot stays Free
             // on an empty cell and Related on this class's own 数学.
             p.exclusions << ClassCoursePair{u"高一5"_s, u"物理"_s, u"高一1"_s, u"数学"_s};
             lesson(p, u"高一5"_s, 17, u"物理"_s);
             lesson(p, u"高一5"_s, 18, u"物理"_s);
             lesson(p, u"高一1"_s, 18, u"数学"_s, u"甲"_s);
         },
         {{17, SlotState::Free, false, u"高一5物理"_s}, {18, SlotState::Related, false, u"高一5物理"_s}}},
    Case{"partners marked apart close their slots from either side, over any cell but the course's own",
         [](SchoolPlan& p) {
             // With the fifth field true the pair is apart. 高一1 is first in one row and second in
             // the other, so both directions are checked; 化学 at 16 is not the partner course and
             // leaves it Free.
             p.exclusions << ClassCoursePair{u"高一1"_s, u"数学"_s, u"高一9"_s, u"生物"_s, true}
                          << ClassCoursePair{u"高一8"_s, u"物理"_s, u"高一1"_s, u"数学"_s, true};
             lesson(p, u"高一9"_s, 16, u"化学"_s);
             lesson(p, u"高一9"_s, 17, u"生物"_s);
             lesson(p, u"高一9"_s, 18, u"生物"_s);
             lesson(p, u"高一1"_s, 18, u"数学"_s, u"甲"_s);
             lesson(p, u"高一8"_s, 19, u"物理"_s);
             lesson(p, u"高一1"_s, 19, u"语文"_s, u"乙"_s);
         },
         {{16, SlotState::Free, false, {}},
          {17, SlotState::Apart, false, u"走班互斥：高一9生物已在此节"_s},
          {18, SlotState::Related, false, u"走班互斥：高一9生物已在此节"_s},
          {19, SlotState::Apart, false, u"走班互斥：高一8物理已在此节"_s}}},
    Case{"regular class: the moving unit's slots turn purple over any cell but the course's own",
         [](SchoolPlan& p) {
             // The unit's slots 0 to 2 turn Exclusive with the marker, over empty and 语文 cells
             // alike. Slot 2 holds the queried 数学 and stays Related, yet it still carries the
             // marker.
             p.exclusions << ClassCoursePair{u"走班A"_s, u"走物理"_s, u"高一1"_s, kNM};
             for (int s : {0, 1, 2})
                 lesson(p, u"走班A"_s, s, u"走物理"_s);
             lesson(p, u"高一1"_s, 1, u"语文"_s, u"乙"_s);
             lesson(p, u"高一1"_s, 2, u"数学"_s, u"甲"_s);
         },
         {{0, SlotState::Exclusive, true, {}}, {1, SlotState::Exclusive, true, {}},
          {2, SlotState::Related, true, {}}, {3, SlotState::Free, false, {}}}}));

TEST(Availability, MovingUnitIsClosedWhereItsRegularClassHasANonMovingLesson)
{
    SchoolPlan plan = basePlan();
    plan.exclusions << ClassCoursePair{u"走班A"_s, u"走物理"_s, u"高一1"_s, u"非走课互斥"_s};
    lesson(plan, u"高一1"_s, 0, u"语文"_s);
    lesson(plan, u"高一1"_s, 1, u"走化学"_s);
    const ClassAvailability a = availability(plan, {u"走班A"_s, u"走物理"_s, u"甲"_s, false});
    EXPECT_EQ(a.perSlot[0].state, SlotState::Exclusive);
    EXPECT_EQ(a.perSlot[1].state, SlotState::Free);
}

TEST(Availability, PairedClassHintsOnlyWhenShownAndFromTheFirstMatchingRow)
{
    SchoolPlan plan = basePlan();
    // Two rows start from 高一1 数学, and only the first gives a hint, so slot 4 hints and slot 5 does
    // not. The third row names 高一1 数学 second and still hints at slot 6.
    plan.pairs << ClassCoursePair{u"高一1"_s, u"数学"_s, u"高一2"_s, u"物理"_s}
               << ClassCoursePair{u"高一1"_s, u"数学"_s, u"高一3"_s, u"化学"_s}
               << ClassCoursePair{u"高一4"_s, u"生物"_s, u"高一1"_s, u"数学"_s};
    lesson(plan, u"高一2"_s, 4, u"物理"_s);
    lesson(plan, u"高一3"_s, 5, u"化学"_s);
    lesson(plan, u"高一4"_s, 6, u"生物"_s);
    const ClassAvailability off = availability(plan, {u"高一1"_s, u"数学"_s, u"甲"_s, false});
    EXPECT_FALSE(std::any_of(off.perSlot.begin(), off.perSlot.end(), [](auto& s) { return s.pairHint; }));
    const ClassAvailability on = availability(plan, {u"高一1"_s, u"数学"_s, u"甲"_s, true});
    EXPECT_TRUE(on.perSlot[4].pairHint);
    EXPECT_FALSE(on.perSlot[5].pairHint);
    EXPECT_TRUE(on.perSlot[6].pairHint);
    // The partner course seen from the other side: 物理 in 高一2 looks for 数学 in 高一1.
    lesson(plan, u"高一1"_s, 7, u"数学"_s);
    EXPECT_TRUE(availability(plan, {u"高一2"_s, u"物理"_s, u"乙"_s, true}).perSlot[7].pairHint);
}

// The class save writes a joint lesson into the assigned teacher's week only, so a joint teacher
// of the same course in two classes is busy wherever the other class has that course.
TEST(Availability, JointTeacherOfTwoClassesIsBusyWhereTheOtherClassHasTheJointCourse)
{
    SchoolPlan plan = basePlan();
    // 丁 is joint teacher of 数学 in both 高一1 and 高一2. 高一3's joint teacher is 戊, so its 数学 at slot 6
    // must close nothing.
    plan.jointTeaching << JointTeaching{u"高一1"_s, u"数学"_s, u"甲"_s, u"丁"_s}
                       << JointTeaching{u"高一2"_s, u"数学"_s, u"乙"_s, u"丁"_s}
                       << JointTeaching{u"高一3"_s, u"数学"_s, u"丙"_s, u"戊"_s};
    lesson(plan, u"高一2"_s, 4, u"数学"_s, u"乙"_s);
    busy(plan.teacherTimetables, plan, u"乙"_s, 4, u"高一2.数学"_s);
    lesson(plan, u"高一2"_s, 5, u"语文"_s, u"庚"_s);   // another course of that class
    lesson(plan, u"高一3"_s, 6, u"数学"_s, u"丙"_s);   // another joint teacher's class
    lesson(plan, u"高一1"_s, 7, u"语文"_s, u"己"_s);
    lesson(plan, u"高一2"_s, 7, u"数学"_s, u"乙"_s);   // the cell already holds a lesson here

    const ClassAvailability a = availability(plan, {u"高一1"_s, u"数学"_s, u"甲"_s, false});
    // 高一2's 数学 at slot 4 blocks through 丁, with a tooltip ending in 5. Slot 5 holds another course
    // of 高一2 and stays open. At slot 7 this class already holds 语文, so the state stays Free while
    // the marker is set.
    EXPECT_EQ(a.perSlot[4].state, SlotState::Blocked);
    EXPECT_EQ(blockedTooltip(a.perSlot[4].blockedTag, 4), u" 有 丁 联合任教：高一2数学5"_s);
    EXPECT_FALSE(a.perSlot[5].blocked);
    EXPECT_EQ(a.perSlot[5].state, SlotState::Free);
    EXPECT_FALSE(a.perSlot[6].blocked);
    EXPECT_EQ(a.perSlot[7].state, SlotState::Free);
    EXPECT_TRUE(a.perSlot[7].blocked);

    // The same seen from 高一2: 高一1's joint lessons close 数学 there.
    lesson(plan, u"高一1"_s, 8, u"数学"_s, u"甲"_s);
    EXPECT_EQ(availability(plan, {u"高一2"_s, u"数学"_s, u"乙"_s, false}).perSlot[8].state, SlotState::Blocked);
}

TEST(Availability, OtherPlanNoteOnlyOnEmptyCells)
{
    SchoolPlan plan = basePlan();
    // Slot 0's cell is empty and gets the note. Slot 1 holds 语文, so it becomes a time conflict
    // with no note.
    busy(plan.crossPlanTeachers, plan, u"甲"_s, 0, u"初一1.数学"_s);
    busy(plan.crossPlanTeachers, plan, u"甲"_s, 1, u"初一2.数学"_s);
    lesson(plan, u"高一1"_s, 1, u"语文"_s, u"乙"_s);
    const ClassAvailability a = availability(plan, {u"高一1"_s, u"数学"_s, u"甲"_s, false});
    EXPECT_EQ(a.perSlot[0].crossPlanNote, u"跨方案初一1.数学"_s);
    EXPECT_EQ(a.perSlot[1].state, SlotState::TimeConflict);
    EXPECT_TRUE(a.perSlot[1].crossPlanNote.isEmpty());
}

TEST(Availability, WorkloadListsSetAndPlacedPeriods)
{
    SchoolPlan plan = basePlan();
    // The trailing space in "高一1 " is trimmed in the list, and 乙's row is left out, so the set
    // total is 5 + 3 = 8.
    plan.assignments << Assignment{u"甲"_s, u"高一1 "_s, u"数学"_s, 5, {}} << Assignment{u"甲"_s, u"高一2"_s, u"数学"_s, 3, {}}
                     << Assignment{u"乙"_s, u"高一1"_s, u"语文"_s, 4, {}};
    for (int s : {0, 1})
        busy(plan.teacherTimetables, plan, u"甲"_s, s, u"高一1.数学"_s);
    for (int s : {2, 3, 4})
        busy(plan.teacherTimetables, plan, u"甲"_s, s, u"高一2.数学"_s);
    // 值日 counts as no lesson, so placed is 2 + 3 = 5. The set lines write "5 节" with a space, the
    // placed lines "2节" without.
    busy(plan.teacherTimetables, plan, u"甲"_s, 5, u"值日"_s);
    const TeacherWorkload w = teacherWorkload(plan, u"甲"_s);
    EXPECT_EQ(w.set, (QStringList{u"已设："_s, u"高一1.数学:5 节"_s, u"高一2.数学:3 节"_s, u"-----共计节数:8"_s}));
    EXPECT_EQ(w.placed, (QStringList{u"已排："_s, u"高一1.数学:2节"_s, u"高一2.数学:3节"_s, u"---------共计节数:5"_s}));
}

// The label's lists count a lesson for its own course only, never for a course whose name
// merely contains it, nor for a class whose name begins alike.
TEST(Availability, WorkloadCountsLessonsByExactClassAndCourse)
{
    SchoolPlan plan = basePlan();
    plan.assignments << Assignment{u"甲"_s, u"高一1"_s, u"语文"_s, 4, {}}
                     << Assignment{u"甲"_s, u"高一1"_s, u"语文拓展"_s, 2, {}}
                     << Assignment{u"甲"_s, u"高一11"_s, u"语文"_s, 4, {}};
    for (int s : {0, 1, 2})
        busy(plan.teacherTimetables, plan, u"甲"_s, s, u"高一1.语文"_s);
    // The padded cell counts once for 语文拓展 and never for 语文. 高一11's cell counts only for 高一11, so
    // 高一1.语文 has 3 and the total is 3 + 1 + 1 = 5.
    busy(plan.teacherTimetables, plan, u"甲"_s, 3, u" 高一1.语文拓展 "_s);
    busy(plan.teacherTimetables, plan, u"甲"_s, 4, u"高一11.语文"_s);
    const TeacherWorkload w = teacherWorkload(plan, u"甲"_s);
    EXPECT_EQ(w.placed, (QStringList{u"已排："_s, u"高一1.语文:3节"_s, u"高一1.语文拓展:1节"_s, u"高一11.语文:1节"_s,
                                     u"---------共计节数:5"_s}));
}

} // namespace
