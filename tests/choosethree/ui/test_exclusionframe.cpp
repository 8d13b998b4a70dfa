#include "choosethree/ui/choosethreewindow.h"
#include "choosethree/ui/exclusionframe.h"

#include "core/sharedstate.h"
#include "platform/settings.h"

#include "support/recordingopener.h"
#include "support/scripteddialogs.h"
#include "support/testdb.h"
#include "support/windowcontext.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class ExclusionFrameTest : public ::testing::Test, public WindowContext {
protected:
    ExclusionFrameTest()
    {
        state.startUp(t.folder());
        // 设课表 offers the subjects the students are placed in.
        for (const QString& c : {u"语文"_s, u"物理"_s, u"化学"_s, u"生物"_s}) {
            t.exec(u"ALTER TABLE 设课表 ADD COLUMN "_s + c + u" TEXT"_s);
            t.exec(u"ALTER TABLE 设课表 ADD COLUMN "_s + c + u"数 NUMERIC"_s);
        }
    }
    std::unique_ptr<ChooseThreeWindow> open(ChooseThreeForm form)
    {
        auto w = std::make_unique<ChooseThreeWindow>(ctx, form);
        w->show();
        return w;
    }
    void addRows(int n)
    {
        for (int i = 0; i < n; ++i)
            t.exec(u"INSERT INTO 走班互斥 (班级1, 课程1, 班级2, 课程2) VALUES ('高一3', '语文', '高一5', '物理')"_s);
    }
};

ExclusionFrame* frameOf(const ChooseThreeWindow& w)
{
    return qobject_cast<ExclusionFrame*>(w.controls().exclusionFrame);
}

QPushButton* command8(const ChooseThreeWindow& w)
{
    return w.findChild<QPushButton*>(u"Command8"_s);
}

} // namespace

// "生成走班互斥条件" brings the hidden frame into the room kept beside the planning grid, in front,
// with the stored count; "关闭显示" hides it again.
TEST_F(ExclusionFrameTest, ShownBesideThePlanningGridWithTheStoredCountAndHiddenByItsButton)
{
    addRows(3);
    for (const ChooseThreeForm form : {ChooseThreeForm::Six, ChooseThreeForm::Seven}) {
        auto w = open(form);
        ExclusionFrame* frame = frameOf(*w);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->title(), u"走班互斥条件"_s);
        EXPECT_TRUE(frame->toolTip().startsWith(u"正确完成任课分工表的输入后"_s));
        EXPECT_FALSE(frame->isVisible());
        ASSERT_NE(command8(*w), nullptr);
        ASSERT_TRUE(command8(*w)->isEnabled());

        w->show();
        w->controls().tabs->setCurrentWidget(w->controls().planningPage);
        command8(*w)->click();
        EXPECT_TRUE(frame->isVisible());
        EXPECT_EQ(frame->countLabel()->text(), u"条件数=3"_s);
        const QWidget* room = w->findChild<QWidget*>(u"frameRoom"_s);
        ASSERT_NE(room, nullptr);
        EXPECT_TRUE(QRect(room->mapTo(w.get(), QPoint(0, 0)), room->size()).contains(frame->geometry()));
        EXPECT_EQ(w->children().last(), frame);   // in front of its siblings
        EXPECT_EQ(frame->grid()->isVisibleTo(frame), form == ChooseThreeForm::Six);
        EXPECT_EQ(frame->grid()->model()->rowCount(), 3);

        frame->closeButton()->click();
        EXPECT_FALSE(frame->isVisible());
    }
}

// What a generator asks of the frame: a count text and highlighted rows, all else dropped.
TEST_F(ExclusionFrameTest, SelectsTheGivenRowsAndShowsTheGivenCount)
{
    addRows(5);
    auto w = open(ChooseThreeForm::Six);
    ExclusionFrame* frame = frameOf(*w);
    frame->selectRows({0});
    frame->selectRows({3, 1, 9});
    QList<int> selected;
    for (const QModelIndex& i : frame->grid()->selectionModel()->selectedRows())
        selected << i.row();
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(selected, (QList<int>{1, 3}));
    frame->setCountText(u"条件数= 7"_s);
    EXPECT_EQ(frame->countLabel()->text(), u"条件数= 7"_s);
}

// A double click on the frame brings it in front of a page's controls that covered it.
TEST_F(ExclusionFrameTest, DoubleClickBringsItToTheFront)
{
    auto w = open(ChooseThreeForm::Six);
    ExclusionFrame* frame = frameOf(*w);
    frame->show();
    w->controls().tabs->raise();
    ASSERT_NE(w->children().last(), frame);
    QTest::mouseDClick(frame, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(w->children().last(), frame);
}

// "生 成" in the window: the students in the grid's order, the rows written and counted, the free
// seats in the panel's right-hand list, and "规划刷新" disabled.
TEST_F(ExclusionFrameTest, GenerateWritesCountsAndDisablesPlanning)
{
    state.CourseNames = QStringList{QString(), u"语文"_s, u"物理"_s};
    for (const QString& n : {u"3"_s, u"5"_s})
        t.exec(u"INSERT INTO 选课分班 (选课组成, 人数, 开设课程, 学位多出, 班号, 年级, 班别) VALUES ('/物理/化学/生物/', '', '', ?, ?, '高一', ?)"_s,
               {n == u"5"_s ? u"/物理4/"_s : QString(), n, n});
    t.exec(u"INSERT INTO 选课回信 (姓名, 选课回信, 导师班, 物理班, 化学班, 生物班) VALUES ('甲', '/物理/化学/生物/', '3', '5', '3', '3')"_s);
    addRows(9);
    auto w = open(ChooseThreeForm::Six);
    ExclusionFrame* frame = frameOf(*w);
    QPushButton* plan = w->findChild<QPushButton*>(u"CmdNewPlan"_s);
    ASSERT_TRUE(plan->isEnabled());
    command8(*w)->click();
    EXPECT_EQ(frame->countLabel()->text(), u"条件数=9"_s);

    frame->generateButton()->click();
    EXPECT_EQ(frame->countLabel()->text(), u"条件数=1"_s);
    EXPECT_EQ(frame->grid()->model()->rowCount(), 1);
    EXPECT_EQ(t.column(u"SELECT 班级1 || 课程1 || 班级2 || 课程2 FROM 走班互斥"_s), QStringList{u"高一3语文高一5物理"_s});
    EXPECT_FALSE(plan->isEnabled());
    const auto* left = w->findChild<QListWidget*>(u"List5"_s);
    ASSERT_NE(left, nullptr);
    ASSERT_EQ(left->count(), 1);
    EXPECT_EQ(left->item(0)->text(), u"5班物理还剩3"_s);
    EXPECT_TRUE(dialogs.messages().last().startsWith(u"操作过程完成！若过程中无错误提示则走班互斥条件已正确生成： 1条。"_s));
}

// A No at a question brings up the planning-basis panel; the rows and "规划刷新" stay as they were.
TEST_F(ExclusionFrameTest, NoAtAQuestionShowsTheBasisPanelAndKeepsTheRows)
{
    t.exec(u"INSERT INTO 选课分班 (选课组成, 人数, 开设课程, 班号, 年级, 班别) VALUES ('/物理/化学/生物/', 40, '/物理/化学/生物/', '5', '高一', '5')"_s);
    t.exec(u"INSERT INTO 选课回信 (姓名, 选课回信, 导师班, 物理班, 化学班, 生物班) VALUES ('甲', '/物理/化学/生物/', '5', '5', '5', '5')"_s);
    addRows(2);
    auto w = open(ChooseThreeForm::Six);
    QWidget* basis = w->controls().planningBasis;
    basis->hide();
    dialogs.answerNo();
    command8(*w)->click();
    frameOf(*w)->generateButton()->click();
    EXPECT_TRUE(dialogs.texts().value(0).startsWith(u"5 规划的开设课程人数为：1 分班计划表内的 人数为：40"_s));
    EXPECT_TRUE(basis->isVisible());
    EXPECT_EQ(w->children().last(), basis);
    EXPECT_EQ(t.column(u"SELECT COUNT(*) FROM 走班互斥"_s), QStringList{u"2"_s});
    EXPECT_TRUE(w->findChild<QPushButton*>(u"CmdNewPlan"_s)->isEnabled());
}
