/*
 * Tests the course-requirement actions of UnitPlanWindow: generating the 开课要求 lines, clearing
 * them, and handing the plan's classes over to 设课表. RequirementWindowFixture seeds two old lines
 * and wires a StateReloader over the same SharedState, so a test can reload the state after it
 * changes tables. As in the exclusion tests, WatchingDialogs records at each question whether any
 * control that starts a run was enabled. It also presses generation once more while a question is
 * open.
 */
#include "unitplan/ui/unitplanwindow.h"

#include "core/sharedstate.h"
#include "core/statereloader.h"
#include "division/movinghints.h"
#include "division/planstatesource.h"
#include "exclusionfixture.h"
#include "platform/settings.h"
#include "support/recordingopener.h"
#include "support/scripteddialogs.h"
#include "unitplan/plantablemodel.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;
using namespace ExclusionFixture;

namespace {

// Scripted answers that note, at every question, whether a run could be started again, and may
// press the requirements' button once more meanwhile.
class WatchingDialogs : public ScriptedDialogs {
public:
    bool askYesNo(const QString& text, const QString& title) override
    {
        if (watched) {
            const PlanWindowControls& c = watched->controls();
            // If any one of the three controls is enabled, a run could start, and that counts as
            // true.
            enabledWhileAsked << (c.generateRequirements->isEnabled() || c.generateExclusions->isEnabled()
                                  || c.clearRequirements->isEnabled());
            if (pressAgain) {
                pressAgain = false;
                emit c.generateRequirements->clicked();
            }
        }
        return ScriptedDialogs::askYesNo(text, title);
    }
    UnitPlanWindow* watched = nullptr;
    bool pressAgain = false;
    QVector<bool> enabledWhileAsked;
};

struct RequirementWindowFixture {
    TestDb t;
    SharedState state;
    // Loads plan state from the test database into state; tests call loadAll when they need it
    // refreshed.
    StateReloader reloader{std::make_unique<PlanStateSource>(t.db), state, t.notifier};
    WatchingDialogs dialogs;
    AppSettings settings{t.folder() + u"settings.ini"_s};
    RecordingOpener opener;
    std::unique_ptr<UnitPlanWindow> window;

    RequirementWindowFixture()
    {
        state.AppFolder = t.folder();
        // Two known old lines let the tests see whether generation or clearing replaced them.
        t.exec(u"INSERT INTO 开课要求 (开课) VALUES ('旧一'), ('旧二')"_s);
        window = std::make_unique<UnitPlanWindow>(AppContext{t.db, state, dialogs, settings, opener, t.notifier});
        dialogs.watched = window.get();
    }
    const PlanWindowControls& c() const { return window->controls(); }
    // The lines in stored order, for comparing with the list the window shows.
    QStringList stored() const { return t.column(u"SELECT 开课 FROM 开课要求 ORDER BY rowid"_s); }
};

TEST(RequirementActions, GenerationFillsTheTableAndTheList)
{
    RequirementWindowFixture w;
    ASSERT_EQ(w.window->requirementLines(), (QStringList{u"旧一"_s, u"旧二"_s}));
    store(w.t.sql(), {Unit(u"高一"_s, u"1"_s, u"无"_s, u"行政班1"_s, u"高一1"_s),
                      Unit(u"高一"_s, u"2"_s, u"物走"_s, u"物走2"_s, u"高一1"_s),
                      Unit(u"高一"_s, u"3"_s, u"化走"_s, u"化走3"_s, u"高一1"_s),
                      Unit(u"高一"_s, u"2"_s, u"生走"_s, u"生走2"_s, u"高一3"_s).academic(Wu, 12, u"高一3"_s)});
    ASSERT_TRUE(w.c().generateRequirements->isEnabled());
    w.dialogs.answerYes();
    w.c().generateRequirements->click();
    // One heading for elective courses and one for academic-test courses, each followed by its
    // lines; the window's list and the table must both match exactly.
    const QStringList expected{u"---选考科目的开课信息:"_s, u"高一1:物理"_s, u"高一3/生走/"_s,
                               u"---学业考科目的开课要求:"_s, u"高一3/业物/"_s};
    // Only the 6选3 question is asked during this run.
    EXPECT_EQ(w.dialogs.texts(), QStringList{u"当前系统属于6选3还是7选3，是6选3吗？"_s});
    EXPECT_EQ(w.window->requirementLines(), expected);
    EXPECT_EQ(w.stored(), expected);
}

TEST(RequirementActions, ARefusedCheckKeepsTheLinesAndNoRunStartsMeanwhile)
{
    RequirementWindowFixture w;
    store(w.t.sql(), {Unit(u"高一"_s, u"3"_s, u"物走"_s, u"物走3"_s, u"实验楼"_s)});
    w.dialogs.pressAgain = true;
    w.dialogs.answerYes();
    w.dialogs.answerNo();   // the place question stops the run
    w.c().generateRequirements->click();
    EXPECT_EQ(w.dialogs.texts().size(), 2) << w.dialogs.texts().join(u'\n').toStdString();
    // Both questions came with all three run controls disabled, and the extra press asked nothing
    // more.
    EXPECT_EQ(w.dialogs.enabledWhileAsked, (QVector<bool>{false, false}));
    // After the refusal the controls are enabled again, and the old lines stay in both the list
    // and the table.
    EXPECT_TRUE(w.c().generateRequirements->isEnabled());
    EXPECT_TRUE(w.c().generateExclusions->isEnabled());
    EXPECT_TRUE(w.c().clearRequirements->isEnabled());
    EXPECT_EQ(w.window->requirementLines(), (QStringList{u"旧一"_s, u"旧二"_s}));
    EXPECT_EQ(w.stored(), (QStringList{u"旧一"_s, u"旧二"_s}));
}

TEST(RequirementActions, ClearEmptiesTheTableAndTheListWithoutAsking)
{
    RequirementWindowFixture w;
    w.c().clearRequirements->click();
    EXPECT_TRUE(w.dialogs.texts().isEmpty());
    EXPECT_EQ(w.c().requirementList->count(), 0);
    EXPECT_TRUE(w.stored().isEmpty());
}

TEST(RequirementActions, HandOverAddsTheClassesAndTellsWhatNeedNotBeOpened)
{
    RequirementWindowFixture w;
    w.t.exec(u"INSERT INTO 设课表 (年级, 班别) VALUES ('高一', '5')"_s);
    // The state learns of the 设课表 row before the hand-over runs, so the first question can name
    // 高一5 as already there.
    w.reloader.loadAll();
    store(w.t.sql(), {Unit(u"高一"_s, u"2"_s, u"生走"_s, u"生走2"_s, u"高一5"_s).set(PlanLayout::Periods, u"4"_s),
                      Unit(u"高一"_s, u"5"_s, u"物走"_s, u"物走5"_s, u"高一5"_s).set(PlanLayout::Periods, u"4"_s)});
    // Reloads the plan grid so it shows the units just stored.
    ASSERT_TRUE(w.window->plan().reload().ok());
    ASSERT_TRUE(w.c().handOver->isEnabled());
    w.dialogs.answerYes();
    w.c().handOver->trigger();
    // First comes the question about 高一5, answered yes. Then the report names the moving courses
    // to open, the one not needed, and the courses 设课表 still lacks, with their planned periods.
    EXPECT_EQ(w.dialogs.texts(),
              (QStringList{u"高一5 已存在于分工表内了!继续吗?"_s,
                           u"已完成本次【导出-更新到分表】操作。除语文英语数学等课程外还须请按照单元计划表内各行指示的固二走一数据进行"
                           u"教学分工输入,其中走班课须开设：/生走/物走/ ,但注意不须开设的课程是：/高一2-生走/\n"
                           u"单元计划所需的以下课程设课表内还没有，须先在“开班设课分工表”内添加该课程并输入任课教师和节数，"
                           u"否则这些课不会排入课表：生走（计划节数 4）、物走（计划节数 4）"_s}));
    EXPECT_EQ(w.c().handOverLabel->text(), u"按上表计划后不须开设的走班课：/高一2-生走/"_s);
    // Only 高一2 is added, since 高一5 was already there, so ClassCount becomes 2.
    EXPECT_EQ(w.t.column(u"SELECT 年级 || 班别 FROM 设课表 ORDER BY rowid"_s), (QStringList{u"高一5"_s, u"高一2"_s}));
    EXPECT_EQ(w.state.ClassCount, 2);
    EXPECT_EQ(MovingHints::hintToolTip(w.state),
              u"系统当前固二走一设定（鼠标右击可显示）走班课不须设置到本表的有：/高一2-生走/"_s);
    // The plan grid is left in 走一 order.
    EXPECT_EQ(w.window->plan().order(), u"走一"_s);
    EXPECT_TRUE(w.c().handOver->isEnabled());
}

TEST(RequirementActions, HandOverOfAnEmptyPlanShowsNothing)
{
    RequirementWindowFixture w;
    w.c().handOver->trigger();
    EXPECT_TRUE(w.dialogs.texts().isEmpty());
    EXPECT_TRUE(w.c().handOverLabel->text().isEmpty());
    // With no units, the shared list of unopened moving courses is set to a bare '/'.
    EXPECT_EQ(w.state.UnopenedMovingCourses, u"/"_s);
}

} // namespace
