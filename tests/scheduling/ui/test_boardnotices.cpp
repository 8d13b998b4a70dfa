/*
 * Checks that an open class-mode board sees what other code commits to the same database through
 * the shared notifier. A lesson written by TimetableStorage, a teacher changed by Propagation and
 * a class cleared elsewhere each reach the board's plan before its next placement. Each test reads
 * the board's view through availability for one course and teacher of 高一1. The fixture opens the
 * window, loads it and selects 高一1 before each test.
 */
#include "core/stateloader.h"
#include "division/propagation.h"
#include "platform/settings.h"
#include "scheduling/availability.h"
#include "scheduling/ui/classboardwindow.h"
#include "timetable/timetablestorage.h"

#include "boardfixture.h"
#include "support/recordingopener.h"
#include "support/scripteddialogs.h"

#include <QListWidget>

using namespace Qt::StringLiterals;

namespace {

// The class-mode board open beside other windows: what they commit reaches the board's plan
// before its next placement.
class BoardNoticesTest : public ::testing::Test {
protected:
    // Board colours and a week of 5 days by 4 periods go into the shared state before the window
    // is built, since the window reads them.
    BoardNoticesTest() : settings(f.t.folder() + u"settings.ini"_s)
    {
        StateLoader::setBoardColours(f.state);
        f.state.DaysPerWeek = 5;
        f.state.PeriodsPerDay = 4;
        window = std::make_unique<ClassBoardWindow>(AppContext{f.t.db, f.state, dialogs, settings, opener, f.t.notifier});
        window->loadBoard();
        auto* list = window->findChild<QListWidget*>(u"LstBJ"_s);
        list->setCurrentRow(1);   // 高一1
        window->showSelectedClass();
    }
    // Asks the board's current plan about one slot of 高一1, so the answer changes only when the
    // plan itself has taken in the change.
    SlotState stateOf(const QString& course, const QString& teacher, int day, int period)
    {
        const SchoolPlan& plan = window->board().plan();
        return availability(plan, {u"高一1"_s, course, teacher, false}).perSlot[plan.week.index(day, period)].state;
    }

    BoardFixture f;
    ScriptedDialogs dialogs;
    AppSettings settings;
    RecordingOpener opener;
    std::unique_ptr<ClassBoardWindow> window;
};

TEST_F(BoardNoticesTest, ALessonSavedElsewhereMakesItsTeacherBusyOnTheBoard)
{
    ASSERT_EQ(stateOf(u"语文"_s, u"张三"_s, 1, 1), SlotState::Free);
    // Another window (origin unknown to the board) places 张三 in 高一10 on Monday period 1.
    const Week week{5, 4, 2};
    // Written with the notifier, the board's plan must show 张三 busy on Monday period 1.
    ASSERT_TRUE(TimetableStorage(f.t.db, &f.t.notifier)
                    .writeLesson(week, u"高一10"_s, week.index(1, 1), {}, Lesson{u"语文"_s, u"张三"_s})
                    .ok());
    EXPECT_EQ(stateOf(u"语文"_s, u"张三"_s, 1, 1), SlotState::TimeConflict);
}

TEST_F(BoardNoticesTest, ATeacherChangeByUpdateReachesTheBoardBeforeItsNextPlacement)
{
    const Week week{5, 4, 2};
    // This lesson is written with no notifier; only the propagation's notice below follows it.
    ASSERT_TRUE(TimetableStorage(f.t.db).writeLesson(week, u"高一10"_s, week.index(2, 3), {},
                                                    Lesson{u"语文"_s, u"张三"_s})
                    .ok());
    // " 更新" hands 高一1's 数学 from 李四 to 张三, who teaches 高一10 on Tuesday period 3.
    ClassCourseChange change{u"高一1"_s, u"数学"_s, u"张三"_s, 4, true};
    ASSERT_TRUE(Propagation(f.t.db, f.state, &f.t.notifier).PropagateCellUpdate(change).ok());
    const SchoolPlan& plan = window->board().plan();
    const DivisionClass* c = plan.divisionClass(u"高一1"_s);
    ASSERT_NE(c, nullptr);
    // Course index 1 of 高一1 is 数学, now given to 张三.
    EXPECT_EQ(c->courses[1].teacher, u"张三"_s);
    // 张三's lesson in 高一10 on Tuesday period 3 now clashes with the 数学 he took over.
    EXPECT_EQ(stateOf(u"数学"_s, u"张三"_s, 2, 3), SlotState::TimeConflict);
}

TEST_F(BoardNoticesTest, AClassClearedElsewhereIsShownEmpty)
{
    const Week week{5, 4, 2};
    const TimetableStorage elsewhere(f.t.db, &f.t.notifier);
    ASSERT_TRUE(elsewhere.writeLesson(week, u"高一1"_s, week.index(3, 2), {}, Lesson{u"语文"_s, u"张三"_s}).ok());
    // The plan holds the lesson written elsewhere before the clear.
    EXPECT_EQ(window->board().plan().classTimetable(u"高一1"_s).cells[week.index(3, 2)].course, u"语文"_s);
    ASSERT_TRUE(elsewhere.clearClass(week, u"高一1"_s).ok());
    EXPECT_TRUE(window->board().plan().classTimetable(u"高一1"_s).cells[week.index(3, 2)].isFree());
    // After the clear the slot is free again for 张三.
    EXPECT_EQ(stateOf(u"语文"_s, u"张三"_s, 3, 2), SlotState::Free);
}

} // namespace
