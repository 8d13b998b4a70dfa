/*
 * Exercises the planning page and its planning-basis panel: a plain window holding a group box
 * frame gives the page what the choose-three window would, and mouse events go straight to that
 * frame. The tests cover right-click caption cycling and dragging, raising and hiding the panel,
 * and sorting surplus items. They also cover a planning run that fills both panel lists and the
 * reply grid, the seven-subject form's arrow moves, and last the real window in both forms.
 */
#include "choosethree/ui/choosethreewindow.h"
#include "choosethree/ui/planningbasispanel.h"
#include "choosethree/ui/planningtab.h"
#include "core/appcontext.h"
#include "core/sharedstate.h"
#include "platform/settings.h"
#include "selection/replytablemodel.h"
#include "support/recordingopener.h"
#include "support/scripteddialogs.h"
#include "support/testdb.h"
#include "support/windowcontext.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QStringList items(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Press events carry the button in the buttons state and moves carry none, so a move never counts
// as a drag. sendEvent delivers at once, so effects can be checked on the next line.
void send(QWidget* w, QEvent::Type type, Qt::MouseButton button, QPoint at)
{
    QMouseEvent event(type, QPointF(at), w->mapToGlobal(QPointF(at)), button,
                      type == QEvent::MouseMove ? Qt::NoButton : button, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

// A window holding what the choose-three window gives the page: the page and the frame.
class PlanningTabTest : public ::testing::Test, public WindowContext {
protected:
    PlanningTabTest()
    {
        state.startUp(t.folder());
        window.resize(1300, 700);
        frame = new QGroupBox(&window);
        // A fixed frame position gives the movement checks a known start.
        frame->setGeometry(600, 88, 441, 409);
    }
    std::unique_ptr<PlanningTab> open(bool seven = false)
    {
        auto tab = std::make_unique<PlanningTab>(ctx, seven, replies, frame);
        window.show();
        return tab;
    }

    // The frame is owned by the window and goes with it; the page from open() belongs to the
    // caller.
    ReplyTableModel replies{t.db, &t.notifier};
    QWidget window;
    QGroupBox* frame = nullptr;
};

// Right clicks take the caption from plain to the 可移动 one, then the 可停止移动 one, then back. Only in
// that middle, moving state does a move shift the frame, here by the pointer's local (500, 300).
TEST_F(PlanningTabTest, RightClicksCycleTheCaptionsAndTheMovingPanelFollowsThePointer)
{
    auto tab = open();
    EXPECT_EQ(frame->title(), u"走班规划依据"_s);
    const QPoint start = frame->pos();
    send(frame, QEvent::MouseMove, Qt::NoButton, {500, 300});
    EXPECT_EQ(frame->pos(), start);

    send(frame, QEvent::MouseButtonPress, Qt::RightButton, {5, 5});
    EXPECT_EQ(frame->title(), u"走班规划依据（右击后可移动）"_s);
    send(frame, QEvent::MouseMove, Qt::NoButton, {500, 300});
    EXPECT_EQ(frame->pos(), start);

    send(frame, QEvent::MouseButtonPress, Qt::RightButton, {5, 5});
    EXPECT_EQ(frame->title(), u"走班规划依据（右击后可停止移动"_s);
    send(frame, QEvent::MouseMove, Qt::NoButton, {500, 300});
    EXPECT_EQ(frame->pos(), start + QPoint(500, 300));

    send(frame, QEvent::MouseButtonPress, Qt::RightButton, {5, 5});
    EXPECT_EQ(frame->title(), u"走班规划依据（右击后可移动）"_s);
    send(frame, QEvent::MouseMove, Qt::NoButton, {20, 20});
    // After the third click a move leaves the frame where the last drag put it.
    EXPECT_EQ(frame->pos(), start + QPoint(500, 300));
}

TEST_F(PlanningTabTest, AClickBringsThePanelToTheFrontAndCloseHidesIt)
{
    auto tab = open();
    auto* cover = new QWidget(&window);
    cover->setGeometry(frame->geometry());
    cover->show();
    cover->raise();
    // The cover, raised over the frame, is what childAt finds until a left press brings the frame
    // to the front.
    EXPECT_EQ(window.childAt(frame->geometry().center()), cover);
    send(frame, QEvent::MouseButtonPress, Qt::LeftButton, {5, 5});
    EXPECT_NE(window.childAt(frame->geometry().center()), cover);
    frame->findChild<QPushButton*>(u"Command20"_s)->click();
    EXPECT_FALSE(frame->isVisible());
}

TEST_F(PlanningTabTest, ConfirmSortsTheSurplusItemsLargestFirst)
{
    auto tab = open();
    tab->panel().showPlanningLists({}, {u"2班物理5"_s, u"7班化学12"_s, u"1班生物5"_s});
    frame->findChild<QPushButton*>(u"Command19"_s)->click();
    // Items are sorted by the trailing count, 12 then 5 and 5; the two 5s keep the order given, 2班
    // before 1班.
    EXPECT_EQ(items(tab->panel().surplus()), (QStringList{u"7班化学12"_s, u"2班物理5"_s, u"1班生物5"_s}));
    EXPECT_EQ(tab->panel().surplus()->toolTip(), u"（格式：某班某课某数+某班某数 例 1班12+4班6）"_s);
}

TEST_F(PlanningTabTest, PlanningFillsThePanelAndTheGridAndLeavesTheButtonEnabled)
{
    t.exec(u"INSERT INTO 选课回信 (姓名, 选课回信) VALUES ('甲', '/物理/化学/生物/'), ('乙', '/物理/化学/地理/')"_s);
    // Row 7 merges one 生物 and one 地理 choice, offers only the 生物 set and lacks 地理1; row 3 has 地理3
    // to spare.
    t.exec(u"INSERT INTO 选课分班 (选课组成, 人数, 开设课程, 学位缺少, 学位多出, 班号) VALUES "
           u"('/物理/化学/生物/*1+/物理/化学/地理/*1', '2', '/物理/化学/生物/', '/地理1/', '', '7'), "
           u"('/历史/地理/政治/', '0', '/历史/地理/政治/', '', '/地理3/', '3')"_s);
    ASSERT_TRUE(replies.reload().ok());
    auto tab = open();
    EXPECT_EQ(tab->findChild<QLabel*>(u"Label7"_s)->text(), PlanningTab::Note);
    EXPECT_EQ(tab->findChild<QTableView*>(u"DGdstu"_s)->model(), &replies);
    QSignalSpy home(&tab->panel(), &PlanningBasisPanel::homeWanted);
    tab->planButton()->click();

    // The run lists row 7's 地理 shortage and gives one of row 3's seats to the 地理 student, so the
    // surplus drops from 3 to 2.
    EXPECT_EQ(items(tab->panel().shortages()), QStringList{u"/物理/化学/地理/7缺地理1"_s});
    EXPECT_EQ(items(tab->panel().surplus()), QStringList{u"3班地理2"_s});
    // A run puts the panel back at its home, which the window keeps free beside the grid.
    EXPECT_EQ(home.count(), 1);
    // Id 2 is 乙, whose 地理 seat comes from class 3 while 导师班 stays the merged class 7.
    const int row = replies.rowOfId(2);
    EXPECT_EQ(replies.text(row, u"导师班"_s), u"7"_s);
    EXPECT_EQ(replies.text(row, u"地理班"_s), u"3"_s);
    EXPECT_EQ(replies.text(row, u"标记"_s), u"Y"_s);
    EXPECT_TRUE(tab->planButton()->isEnabled());
    EXPECT_EQ(dialogs.lastText(), u"规划走班已完成。（如果出现异常 可关闭窗口后再次启动走班规划）"_s);
}

TEST_F(PlanningTabTest, TheSevenSubjectPanelMovesByItsArrowsOnly)
{
    // In the seven-subject form a right click leaves the caption unchanged; Command22 shifts the
    // frame 33 to the right and each Command9 shifts it 33 to the left.
    auto tab = open(true);
    const QPoint start = frame->pos();
    send(frame, QEvent::MouseButtonPress, Qt::RightButton, {5, 5});
    EXPECT_EQ(frame->title(), u"走班规划依据"_s);
    frame->findChild<QPushButton*>(u"Command22"_s)->click();
    EXPECT_EQ(frame->pos(), start + QPoint(33, 0));
    frame->findChild<QPushButton*>(u"Command9"_s)->click();
    frame->findChild<QPushButton*>(u"Command9"_s)->click();
    EXPECT_EQ(frame->pos(), start - QPoint(33, 0));
}

TEST_F(PlanningTabTest, TheChooseThreeWindowHoldsThePageAndThePanel)
{
    t.exec(u"INSERT INTO 选课回信 (姓名, 选课回信) VALUES ('甲', '/物理/化学/生物/')"_s);
    t.exec(u"INSERT INTO 选课分班 (选课组成, 人数, 开设课程, 班号) VALUES ('/物理/化学/生物/', '1', '/物理/化学/生物/', '4')"_s);
    // Both forms share one database and the loop runs Six first.
    for (const ChooseThreeForm form : {ChooseThreeForm::Six, ChooseThreeForm::Seven}) {
        ChooseThreeWindow w(ctx, form);
        auto* page = w.findChild<QGroupBox*>(u"Frame1_3"_s);
        auto* basis = w.findChild<QGroupBox*>(u"Frame3"_s);
        ASSERT_NE(page, nullptr);
        ASSERT_NE(basis, nullptr);
        auto* plan = page->findChild<QPushButton*>(u"CmdNewPlan"_s);
        ASSERT_NE(plan, nullptr);
        w.controls().tabs->setCurrentWidget(page);
        EXPECT_NE(page->findChild<QTableView*>(u"DGdstu"_s), nullptr);
        EXPECT_NE(basis->findChild<QListWidget*>(u"List3"_s), nullptr);
        EXPECT_TRUE(plan->isEnabled());
        dialogs.clear();
        // Only the six-subject run asks a question, answered Yes, and it shows one more text than
        // the seven-subject run.
        if (form == ChooseThreeForm::Six)
            dialogs.answerYes();
        plan->click();
        // The seven-subject run asks nothing and leaves the 标记 the six-subject run wrote.
        EXPECT_EQ(t.column(u"SELECT 导师班 || 物理班 || 标记 FROM 选课回信"_s), QStringList{u"44Y"_s});
        EXPECT_EQ(dialogs.lastText(), u"规划走班已完成。（如果出现异常 可关闭窗口后再次启动走班规划）"_s);
        EXPECT_TRUE(dialogs.allAnswersUsed());
        EXPECT_EQ(dialogs.texts().size(), form == ChooseThreeForm::Six ? 3 : 2);
        // After the run the basis panel is hidden in the seven-subject form only.
        EXPECT_EQ(basis->isHidden(), form == ChooseThreeForm::Seven);
    }
}

} // namespace
