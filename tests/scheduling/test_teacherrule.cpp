#include "scheduling/availability.h"
#include "scheduling/boardloader.h"
#include "scheduling/planstorage.h"
#include "timetable/teacherbookings.h"

#include "boardfixture.h"

using namespace Qt::StringLiterals;

namespace {

// 张三's Monday period 1 as another window left it, while 高一1's own cell there is free.
const struct {
    QString held;
    bool taken;
} kHeld[] = {
    {u""_s, false},
    {u"  "_s, false},
    {u"高一1.数学"_s, false},      // a lesson of 高一1 the class's timetable no longer backs
    {u"高一10.语文"_s, true},
    {u"会议"_s, true},
    {u"高一1."_s, true},
};

} // namespace

// The board that paints the slot, the placement's save guard and the whole-class save's guard
// all ask TeacherBookings, so each says of every cell what the rule says.
TEST(TeacherRule, TheBoardsAndEverySaveJudgeATeachersCellAlike)
{
    for (const auto& c : kHeld) {
        SCOPED_TRACE(c.held.toStdString());
        ASSERT_EQ(TeacherBookings::teacherTaken(c.held, u"高一1"_s), c.taken);
        const QString refusal =
            TeacherBookings::refusal(u"张三"_s, Slot{1, 1}, c.held, u"高一1"_s, u"语文"_s);
        const Lesson lesson{u"语文"_s, u"张三"_s};

        BoardFixture board;
        board.teacherRow(u"张三"_s, 1, {c.held});
        SchoolPlan plan = BoardLoader::load(board.t.db, board.state).plan;
        const int slot = plan.week.index(1, 1);
        const ClassAvailability painted = availability(plan, {u"高一1"_s, u"语文"_s, u"张三"_s, false});
        EXPECT_EQ(painted.perSlot[slot].state == SlotState::TimeConflict, c.taken);
        EXPECT_EQ(painted.isFree(plan.classTimetable(u"高一1"_s), slot), !c.taken);

        const Status placed = PlanStorage::saveLesson(TimetableStorage(board.t.db), plan, u"高一1"_s, slot, lesson);
        EXPECT_EQ(placed.ok(), !c.taken) << placed.error().toStdString();
        if (c.taken) {
            EXPECT_EQ(placed.error(), u"保存失败："_s + refusal);
        }

        BoardFixture whole;
        whole.teacherRow(u"张三"_s, 1, {c.held});
        SchoolPlan wholePlan = BoardLoader::load(whole.t.db, whole.state).plan;
        ClassTimetable week = wholePlan.classTimetable(u"高一1"_s);
        week.cells[slot] = lesson;
        wholePlan.classTimetables.insert(u"高一1"_s, week);
        const Status saved = PlanStorage::saveClass(whole.t.db, wholePlan, u"高一1"_s);
        EXPECT_EQ(saved.ok(), !c.taken) << saved.error().toStdString();
        if (c.taken) {
            EXPECT_EQ(saved.error(), u"保存失败："_s + refusal);
        }
        // Where the save went through, the teacher's cell holds the lesson now.
        if (!c.taken) {
            EXPECT_EQ(whole.rows(u"SELECT 周一 FROM 教师课表 WHERE 教师 = '张三' AND 节序 = 1"_s),
                      QStringList{u"高一1.语文"_s});
        }
    }
}

// A cell the class already fills takes no lesson: there any lesson of the teacher shows him busy,
// his lesson of this very class included, so two lessons of one teacher stand in each other's way.
TEST(TeacherRule, OnACellTheClassFillsAnyLessonOfTheTeacherShowsHimBusy)
{
    SchoolPlan plan;
    plan.week = Week{5, 4, 2};
    plan.classTimetables.insert(u"高一1"_s, plan.emptyClassTimetable());
    plan.teacherTimetables.insert(u"张三"_s, plan.emptyTeacherTimetable());
    plan.classTimetables[u"高一1"_s].cells[0] = Lesson{u"写字"_s, u"张三"_s};
    plan.teacherTimetables[u"张三"_s].cells[0] = u"高一1.写字"_s;
    plan.teacherTimetables[u"张三"_s].cells[1] = u"高一1.写字"_s;   // left behind: 高一1 is free there
    const ClassAvailability a = availability(plan, {u"高一1"_s, u"语文"_s, u"张三"_s, false});
    EXPECT_EQ(a.perSlot[0].state, SlotState::TimeConflict);
    EXPECT_EQ(a.perSlot[1].state, SlotState::Free);
    // The other plan's lessons belong to no class here.
    plan.crossPlanTeachers.insert(u"张三"_s, plan.emptyTeacherTimetable());
    plan.crossPlanTeachers[u"张三"_s].cells[2] = u"高一1.语文"_s;
    EXPECT_EQ(availability(plan, {u"高一1"_s, u"语文"_s, u"张三"_s, false}).perSlot[2].state, SlotState::TimeConflict);
}
