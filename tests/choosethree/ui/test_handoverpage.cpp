/*
 * These tests exercise the hand-over page of the choose-three window. The fixture adds subject
 * columns to 设课表, one 设课表 row for 高一 1, and one 选课分班 class 7 that has no 设课表 row. The tests click
 * "双表对照" and "双表校核" and check the grid models, the column layout and the scripted dialog texts.
 */
#include "choosethree/ui/choosethreewindow.h"
#include "choosethree/ui/handoverpage.h"

#include "core/sharedstate.h"
#include "platform/settings.h"

#include "support/recordingopener.h"
#include "support/scripteddialogs.h"
#include "support/testdb.h"
#include "support/windowcontext.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

class HandOverPageTest : public ::testing::Test, public WindowContext {
protected:
    HandOverPageTest()
    {
        state.startUp(t.folder());
        // Each subject gets a text column and a numeric 数 column.
        for (const QString& c : {u"语文"_s, u"物理"_s, u"化学"_s, u"生物"_s}) {
            t.exec(u"ALTER TABLE 设课表 ADD COLUMN "_s + c + u" TEXT"_s);
            t.exec(u"ALTER TABLE 设课表 ADD COLUMN "_s + c + u"数 NUMERIC"_s);
        }
        t.exec(u"INSERT INTO 设课表 (年级, 班别, 语文, 语文数) VALUES ('高一', '1', '张', 5)"_s);
        // Class 7 is missing from 设课表, so the check asks whether to add it.
        t.exec(u"INSERT INTO 选课分班 (选课组成, 人数, 开设课程, 学位缺少, 学位多出, 班号, 年级, 班别) "
               u"VALUES ('/物理/化学/生物/', 40, '/物理/化学/生物/', '', '', '7', '高一', '7')"_s);
    }
    std::unique_ptr<ChooseThreeWindow> open(ChooseThreeForm form)
    {
        auto w = std::make_unique<ChooseThreeWindow>(ctx, form);
        w->show();
        return w;
    }
};

} // namespace

// Both grids stay empty until "双表对照", which lays them out by the designed factors.
TEST_F(HandOverPageTest, CompareBindsBothGridsWithTheirWidths)
{
    for (const ChooseThreeForm form : {ChooseThreeForm::Six, ChooseThreeForm::Seven}) {
        auto w = open(form);
        auto* page = w->findChild<HandOverPage*>();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(w->findChild<QLabel*>(u"Label4"_s)->text(), form == ChooseThreeForm::Six ? u"分班表："_s : u"开班设课："_s);
        EXPECT_EQ(w->findChild<QLabel*>(u"Label17"_s)->text(), u"设课分工表："_s);
        EXPECT_EQ(w->findChild<QLabel*>(u"Label5"_s)->text(), HandOverPage::Warning);
        // Neither grid gets a model until the compare button is clicked.
        EXPECT_EQ(page->classGrid()->model(), nullptr);
        EXPECT_EQ(page->divisionGrid()->model(), nullptr);

        page->showButton()->click();
        ASSERT_NE(page->classGrid()->model(), nullptr);
        EXPECT_EQ(page->classGrid()->model()->rowCount(), 1);
        EXPECT_TRUE(page->classGrid()->isColumnHidden(3));
        EXPECT_TRUE(page->classGrid()->isColumnHidden(4));
        EXPECT_FALSE(page->classGrid()->isColumnHidden(2));
        QTableView* lower = page->divisionGrid();
        ASSERT_NE(lower->model(), nullptr);
        EXPECT_EQ(lower->model()->rowCount(), 1);
        EXPECT_TRUE(lower->isColumnHidden(0));
        // The lower widths are fractions of column 1: 0.65 and 0.35 of it, allowing 1 px of
        // rounding.
        const int unit = lower->columnWidth(1);
        EXPECT_NEAR(lower->columnWidth(3), 0.65 * unit, 1);
        EXPECT_NEAR(lower->columnWidth(4), 0.35 * unit, 1);
        EXPECT_EQ(lower->editTriggers(), QAbstractItemView::NoEditTriggers);
    }
}

// "双表校核" adds the missing class after its question, then shows the table and the end message.
TEST_F(HandOverPageTest, CheckAddsAndEndsWithTheMessage)
{
    auto w = open(ChooseThreeForm::Six);
    auto* page = w->findChild<HandOverPage*>();
    // One Yes adds class 7; the other three continue past each elective subject that has no
    // teacher.
    for (int i = 0; i < 4; ++i)
        dialogs.answerYes();
    page->checkButton()->click();
    EXPECT_EQ(dialogs.texts(), (QStringList{u"高一7 班在任教分工表内没有找到匹配的行，现在添加吗？"_s,
                                            u"高一7物理课程 属于走班选修课 但未设置任教！继续检查吗？"_s,
                                            u"高一7化学课程 属于走班选修课 但未设置任教！继续检查吗？"_s,
                                            u"高一7生物课程 属于走班选修课 但未设置任教！继续检查吗？"_s,
                                            u"除已提示外，已完成走班排课任务添加以及【设课分工表】校核。"_s}));
    ASSERT_NE(page->divisionGrid()->model(), nullptr);
    // Two rows: the seeded 高一 1 and the added 高一 7.
    EXPECT_EQ(page->divisionGrid()->model()->rowCount(), 2);
}
