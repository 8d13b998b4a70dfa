#include "core/stateloader.h"
#include "platform/settings.h"
#include "scheduling/ui/classboardwindow.h"
#include "widgets/weekgridwidget.h"

#include "boardfixture.h"
#include "support/recordingopener.h"
#include "support/scripteddialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// The board's placement wiring, offscreen: the depth lives in the logic tests.
class PlacementBoardTest : public ::testing::Test {
protected:
    PlacementBoardTest() : settings(f.t.folder() + u"settings.ini"_s)
    {
        StateLoader::setBoardColours(f.state);
        window = std::make_unique<ClassBoardWindow>(AppContext{f.t.db, f.state, dialogs, settings, opener, f.t.notifier});
        window->show();
        auto* list = window->findChild<QListWidget*>(u"LstBJ"_s);
        list->setCurrentRow(0);
        window->showSelectedClass();
    }
    WeekGridWidget* grid() { return window->findChild<WeekGridWidget*>(u"PK"_s); }

    BoardFixture f;
    ScriptedDialogs dialogs;
    AppSettings settings;
    RecordingOpener opener;
    std::unique_ptr<ClassBoardWindow> window;
};

TEST_F(PlacementBoardTest, LabelPressPaintsAndRightClickPlacesAndSaves)
{
    f.t.exec(u"INSERT INTO 条件 (条件名, 类型, 课名, 范围, 条件值2) VALUES ('会', '课程', '语文', '/高一1/', 0)"_s);
    window->loadBoard();
    window->findChild<QListWidget*>(u"LstBJ"_s)->setCurrentRow(0);
    window->showSelectedClass();
    window->courseLabelPressed(1, Qt::LeftButton);
    EXPECT_EQ(grid()->cellColour(1), f.state.ColorBlocked);
    EXPECT_EQ(grid()->tipAt(QPoint(grid()->cellRect(1).left() - 3, grid()->cellRect(1).center().y())),
              u"会/语文//高一1/2"_s);
    window->gridCellPressed(0, Qt::RightButton, Qt::NoModifier);
    EXPECT_EQ(grid()->cellText(0), u"语文"_s);
    EXPECT_EQ(grid()->cellColour(0), f.state.ColorRelated);
    EXPECT_EQ(window->findChild<QLabel*>(u"LK1"_s)->text(), u"3/语文/4/张三"_s);
    EXPECT_EQ(f.rows(u"SELECT 周一 FROM 班级课表 WHERE 班级 = '高一1' AND 节序 = 1"_s), QStringList{u"语文"_s});
    EXPECT_FALSE(window->findChild<QAction*>(u"mnuBack"_s)->isEnabled());
    EXPECT_TRUE(dialogs.asked().isEmpty());
}

// A partner kept apart closes its slot in a colour of its own, the empty cell's tooltip names the
// partner, and a right click there places nothing.
TEST_F(PlacementBoardTest, PartnerKeptApartHasItsOwnColourAndTooltip)
{
    f.t.exec(u"INSERT INTO 走班互斥 (班级1, 课程1, 班级2, 课程2, 类型) VALUES ('高一10', '数学', '高一1', '语文', '互斥')"_s);
    f.t.exec(u"INSERT INTO 班级课表 (班级, 节序, 周一, 师一) VALUES ('高一10', 3, '数学', '李四')"_s);
    window->loadBoard();
    window->findChild<QListWidget*>(u"LstBJ"_s)->setCurrentRow(0);
    window->showSelectedClass();
    window->courseLabelPressed(1, Qt::LeftButton);
    const int slot = Week{5, 4, 2}.index(1, 3);
    EXPECT_EQ(grid()->cellColour(slot), f.state.ColorApart);
    EXPECT_NE(f.state.ColorApart, f.state.ColorBlocked);
    EXPECT_EQ(grid()->cellTip(slot), u"走班互斥：高一10数学已在此节"_s);
    EXPECT_EQ(grid()->cellColour(slot + 1), f.state.ColorFree);
    window->gridCellPressed(slot, Qt::RightButton, Qt::NoModifier);
    EXPECT_TRUE(grid()->cellText(slot).isEmpty());
}

TEST_F(PlacementBoardTest, AutomaticPassFromTheFrameEndsWithItsMessage)
{
    dialogs.answerYes();
    window->openAutoSchedule();
    auto* frame = window->findChild<QFrame*>(u"FramAutoPK"_s);
    ASSERT_TRUE(frame->isVisible());
    window->runOtherPass();
    // 语文 and 英语 belong to the priority pass, and the message still names them.
    EXPECT_EQ(dialogs.lastText(), u"自动排课结束，本班以下课程尚有课时未排：\n语文：4 节\n英语：3 节"_s);
    EXPECT_EQ(window->findChild<QLabel*>(u"LK3"_s)->text(), u"0/英语听说/2/孙八"_s);
    EXPECT_TRUE(window->findChild<QListWidget*>(u"LstBJ"_s)->isEnabled());
    auto* bar = window->findChild<QProgressBar*>(u"ProgressBar1"_s);
    EXPECT_EQ(bar->value(), bar->maximum());
}

// After 清除 › 当前班课表 the labels count the lessons as open again, so a pass places them anew.
TEST_F(PlacementBoardTest, AfterClearingTheClassAPassPlacesItsLessonsAgain)
{
    window->courseLabelPressed(3, Qt::LeftButton);
    for (int slot : {0, 1})
        window->gridCellPressed(slot, Qt::RightButton, Qt::NoModifier);
    ASSERT_EQ(window->findChild<QLabel*>(u"LK3"_s)->text(), u"0/英语听说/2/孙八"_s);
    dialogs.answerYes();
    window->clearCurrentClass();
    EXPECT_EQ(window->findChild<QLabel*>(u"LK3"_s)->text(), u"2/英语听说/2/孙八"_s);
    EXPECT_EQ(grid()->cellText(0), QString());

    dialogs.answerYes();
    window->openAutoSchedule();
    window->runOtherPass();
    EXPECT_EQ(f.rows(u"SELECT SUM((周一 IS '英语听说') + (周二 IS '英语听说') + (周三 IS '英语听说') + "
                     u"(周四 IS '英语听说') + (周五 IS '英语听说')) FROM 班级课表 WHERE 班级 = '高一1'"_s),
              QStringList{u"2"_s});
}

// The grid shows each lesson as the pass places it, not only once the pass has ended.
TEST_F(PlacementBoardTest, TheGridShowsLessonsWhileThePriorityPassRuns)
{
    dialogs.answerYes();
    window->openAutoSchedule();
    for (int k = 0; k < 3; ++k)
        window->findChild<QLineEdit*>(u"Text5"_s + QString::number(k))->setText(u"语文"_s);
    window->findChild<QCheckBox*>(u"Check13"_s)->setChecked(false);
    // Sampled whenever the pass lets events run, which it does for a second before its fourth row
    // however slowly the machine placed the first three: a sample taken after the pass is impossible,
    // since the timer stops with it.
    int shownWhileRunning = -1;
    QTimer sampler;
    sampler.setInterval(50);
    QObject::connect(&sampler, &QTimer::timeout, window.get(), [this, &shownWhileRunning] {
        int shown = 0;
        for (int i = 0; i < grid()->week().slotCount(); ++i)
            shown += grid()->cellText(i).isEmpty() ? 0 : 1;
        shownWhileRunning = std::max(shownWhileRunning, shown);
    });
    sampler.start();
    window->runPriorityPass();
    sampler.stop();
    EXPECT_EQ(shownWhileRunning, 4);
}

TEST_F(PlacementBoardTest, SaveFreesCellsButKeepsThoseClosedByACondition)
{
    f.t.exec(u"INSERT INTO 条件 (条件名, 类型, 课名, 范围, 条件值2) VALUES ('会', '课程', '语文', '/高一1/', 0)"_s);
    window->loadBoard();
    window->findChild<QListWidget*>(u"LstBJ"_s)->setCurrentRow(0);
    window->showSelectedClass();
    window->courseLabelPressed(1, Qt::LeftButton);
    window->gridCellPressed(0, Qt::RightButton, Qt::NoModifier);
    ASSERT_EQ(grid()->cellColour(0), f.state.ColorRelated);
    ASSERT_EQ(grid()->cellColour(1), f.state.ColorBlocked);
    window->saveTimetables();
    EXPECT_EQ(grid()->cellColour(0), f.state.ColorFree);
    EXPECT_EQ(grid()->cellColour(1), f.state.ColorBlocked);
    EXPECT_EQ(grid()->cellColour(2), f.state.ColorFree);
}

} // namespace

namespace {

// A clerk picks a class with the mouse: the view makes the row current before it selects it, so
// the board must follow the selection, not only the current row.
TEST(ClassListClick, AMouseClickOnAClassShowsItsLessons)
{
    BoardFixture f;
    StateLoader::setBoardColours(f.state);
    f.t.exec(u"INSERT INTO 班级课表 (班级, 节序, 周一) VALUES ('高一1', 1, '语文')"_s);
    ScriptedDialogs dialogs;
    AppSettings settings(f.t.folder() + u"settings.ini"_s);
    RecordingOpener opener;
    ClassBoardWindow window(AppContext{f.t.db, f.state, dialogs, settings, opener, f.t.notifier});
    window.show();
    auto* list = window.findChild<QListWidget*>(u"LstBJ"_s);
    auto* grid = window.findChild<WeekGridWidget*>(u"PK"_s);
    // 高一1 holds a saved lesson and 高一10 none: each click shows the class clicked.
    for (const QString& cls : {u"高一1"_s, u"高一10"_s, u"高一1"_s}) {
        const QList<QListWidgetItem*> found = list->findItems(cls, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << cls.toStdString();
        list->scrollToItem(found.first());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
        ASSERT_TRUE(found.first()->isSelected());
        EXPECT_EQ(grid->cellText(0), cls == u"高一1"_s ? u"语文"_s : QString()) << cls.toStdString();
        EXPECT_FALSE(window.findChild<QLabel*>(u"LK1"_s)->text().isEmpty()) << cls.toStdString();
    }
}

} // namespace
