#include "choosethree/ui/choosethreewindow.h"
#include "choosethree/ui/exclusionframe.h"

#include "core/sharedstate.h"
#include "platform/settings.h"

#include "support/recordingopener.h"
#include "support/scripteddialogs.h"
#include "support/testdb.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class ExclusionFrameTest : public ::testing::Test {
protected:
    ExclusionFrameTest() { state.startUp(t.folder()); }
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

    TestDb t;
    SharedState state;
    ScriptedDialogs dialogs;
    AppSettings settings{t.folder() + u"settings.ini"_s};
    RecordingOpener opener;
    AppContext ctx{t.db, state, dialogs, settings, opener, t.notifier};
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

// "生成走班互斥条件" brings the hidden frame to the tab strip's top, in front, with the stored count;
// "关闭显示" hides it again.
TEST_F(ExclusionFrameTest, ShownBesideTheTabStripWithTheStoredCountAndHiddenByItsButton)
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

        command8(*w)->click();
        EXPECT_TRUE(frame->isVisible());
        EXPECT_EQ(frame->countLabel()->text(), u"条件数=3"_s);
        EXPECT_EQ(frame->y(), w->controls().tabs->y());
        EXPECT_LE(frame->x() + frame->width(), w->width());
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
