/*
 * Exercises the editor's secondary tools: the column value popup, cell marking, teacher
 * statistics, weekly totals, the guide, column widths and hiding, separator lines, and the
 * requirement and settings panels. Each test triggers menu actions by object name on the fixture's
 * window. It then reads back the grid, its header, the mark delegate, the panels and the database.
 * Answers to questions are queued on dialogs before the action that asks them.
 */
#include "divisioneditor_fixture.h"

#include "division/ui/divisioneditormarkdelegate.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QMouseEvent>
#include <QTabBar>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>

using namespace Qt::StringLiterals;

namespace {

using DivisionEditorTools = DivisionEditorWindowTest;

TEST_F(DivisionEditorTools, ZeroingAColumnThroughThePopup)
{
    unlock();
    // Column 4 is 语文数, a periods column; the context-menu request shows the value popup mnuOP for
    // it.
    grid()->selectColumn(4);
    emit grid()->customContextMenuRequested(QPoint(5, 5));
    auto* values = child<QMenu>(u"mnuOP"_s);
    EXPECT_TRUE(values->menuAction()->isVisible());
    values->hide();

    // Zeroing writes 0 to every row of the column, both in 设课表 and in the grid model, without any
    // message.
    action(u"mnuALL0"_s)->trigger();
    EXPECT_EQ(column(u"SELECT 语文数 FROM 设课表 ORDER BY rowid"_s), (QStringList{u"0"_s, u"0"_s, u"0"_s, u"0"_s}));
    EXPECT_EQ(grid()->model()->index(0, 4).data().toString(), u"0"_s);
    EXPECT_TRUE(dialogs.messages().isEmpty());

    // A teacher column only empties.
    grid()->selectColumn(3);
    action(u"mnuALL0"_s)->trigger();
    EXPECT_EQ(dialogs.lastText(), u"当前列只能置空."_s);
    EXPECT_EQ(cell(u"高一1"_s, u"语文"_s), u"张三"_s);
}

TEST_F(DivisionEditorTools, TwoColumnsSelectedRefuseTheOperation)
{
    unlock();
    grid()->selectColumn(3);
    // Adding column 4 to the selection leaves two columns selected, so the action refuses and 语文数
    // keeps its 5.
    grid()->selectionModel()->select(grid()->model()->index(0, 4),
                                     QItemSelectionModel::Select | QItemSelectionModel::Columns);
    action(u"mnuALL0"_s)->trigger();
    EXPECT_EQ(dialogs.lastText(), u"未选取一列！"_s);
    EXPECT_EQ(cell(u"高一1"_s, u"语文数"_s), u"5"_s);
}

TEST_F(DivisionEditorTools, MarkHighlightsOnScreenOnlyAndCheckAndSaveDropsIt)
{
    unlock();
    grid()->setCurrentIndex(grid()->model()->index(0, 3)); // 张三
    // Marking prefixes 【 to the shown text of every cell that holds the current teacher. 张三 stands
    // in rows 0 and 1, which gives two marks.
    action(u"mnuBji"_s)->trigger();
    auto* painter = qobject_cast<DivisionEditorMarkDelegate*>(grid()->itemDelegate());
    ASSERT_NE(painter, nullptr);
    EXPECT_EQ(painter->shownText(grid()->model()->index(0, 3)), u"【张三"_s);
    EXPECT_EQ(painter->shownText(grid()->model()->index(1, 3)), u"【张三"_s);
    EXPECT_EQ(painter->shownText(grid()->model()->index(2, 3)), u"赵六"_s);
    EXPECT_EQ(window->marks().count(), 2);
    EXPECT_EQ(cell(u"高一1"_s, u"语文"_s), u"张三"_s);
    // The prefix exists only in the delegate: neither the database nor the model data gets the 【.
    EXPECT_EQ(value(u"SELECT count(*) FROM 设课表 WHERE 语文 LIKE '%【%' OR 数学 LIKE '%【%'"_s), u"0"_s);
    EXPECT_EQ(grid()->model()->index(0, 3).data().toString(), u"张三"_s);

    // The marks are dropped even when the save confirmation is answered No.
    dialogs.answerNo();
    action(u"mnuHeji"_s)->trigger();
    EXPECT_EQ(window->marks().count(), 0);
    EXPECT_EQ(painter->shownText(grid()->model()->index(0, 3)), u"张三"_s);
}

TEST_F(DivisionEditorTools, StatisticsShowTheTeachersSavedAssignments)
{
    grid()->setCurrentIndex(grid()->model()->index(0, 5)); // 李四
    // The statistics read the saved assignments: 李四 has two groups totalling 12 periods, one
    // DataGrid2 row each.
    action(u"mnuTjG"_s)->trigger();
    EXPECT_TRUE(child<QWidget>(u"Frame2"_s)->isVisible());
    EXPECT_EQ(child<QLabel>(u"Label9"_s)->text(), u"2组12节"_s);
    EXPECT_EQ(child<QTableView>(u"DataGrid2"_s)->model()->rowCount(), 2);
    action(u"mnuHidetj"_s)->trigger();
    EXPECT_FALSE(child<QWidget>(u"Frame2"_s)->isVisible());

    // With no current index there is no cell to take a teacher from, so the action refuses.
    grid()->setCurrentIndex(QModelIndex());
    action(u"mnuTjG"_s)->trigger();
    EXPECT_EQ(dialogs.lastText(), u"无指示有效单元，当前不可统计。"_s);
}

TEST_F(DivisionEditorTools, RightClickOnATeacherCellTellsHisAssignedPeriods)
{
    unlock();
    grid()->setCurrentIndex(grid()->model()->index(0, 5)); // 李四
    // A right-click on a teacher cell shows mnuBiaoJi and fills Label9 and DataGrid2 from the
    // saved assignments.
    emit grid()->customContextMenuRequested(QPoint(5, 5));
    auto* view = child<QMenu>(u"mnuBiaoJi"_s);
    EXPECT_TRUE(view->isVisible());
    view->hide();
    EXPECT_EQ(child<QLabel>(u"Label9"_s)->text(), u"李四 当前已任节数=12"_s);
    EXPECT_EQ(child<QTableView>(u"DataGrid2"_s)->model()->rowCount(), 2);
    // The panel keeps its visibility; 统计个人 opens it.
    EXPECT_FALSE(child<QWidget>(u"Frame2"_s)->isVisible());
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(DivisionEditorTools, WeeklyTotalsToggleAndGuideShowsTwoBoxes)
{
    // Index 0 is not shown: the list starts at index 1, so 高一1 shows 11, and the four entries
    // match the four classes.
    state.ClassWeeklyPeriods = {0, 11, 5, 11, 9};
    action(u"mnuZJS"_s)->trigger();
    auto* totals = child<QListWidget>(u"LstZJS"_s);
    EXPECT_TRUE(totals->isVisible());
    ASSERT_EQ(totals->count(), 4);
    EXPECT_EQ(totals->item(0)->text(), u"高一1:11"_s);
    action(u"mnuZJS"_s)->trigger();
    EXPECT_FALSE(totals->isVisible());

    action(u"mnuTip"_s)->trigger();
    // The guide uses two message boxes; the first one begins with the lock notice.
    ASSERT_EQ(dialogs.messages().size(), 2);
    EXPECT_TRUE(dialogs.messages()[0].startsWith(u"提示：\r\n     本窗打开时表格处于锁定状态"_s));
    EXPECT_TRUE(dialogs.messages()[0].contains(u"\r\n     首次添加课程时点菜单【添加列】"_s));
}

TEST_F(DivisionEditorTools, WidthsNeverGoBelowZeroAndHiddenColumnsComeBack)
{
    QHeaderView* header = grid()->horizontalHeader();
    const int teacher = header->sectionSize(3);
    // mnuLieKuan1 widens columns and mnuLieKuan2 narrows them. Twenty narrowings bring widths down
    // to zero, which hides the sections instead of going negative.
    action(u"mnuLieKuan1"_s)->trigger();
    EXPECT_GT(header->sectionSize(3), teacher);
    for (int i = 0; i < 20; ++i)
        action(u"mnuLieKuan2"_s)->trigger();
    EXPECT_TRUE(header->isSectionHidden(0));
    EXPECT_TRUE(header->isSectionHidden(3));
    action(u"mnuLieKuan1"_s)->trigger();
    EXPECT_FALSE(header->isSectionHidden(3)); // 50 wide again

    // The input 1/4 is refused as invalid. After fourteen widenings, 3/4 hides columns 3 and 4 and
    // leaves column 5 shown.
    dialogs.answerInput(u"1/4"_s);
    action(u"mnuLYCang"_s)->trigger();
    EXPECT_EQ(dialogs.lastText(), u"输入不合法！"_s);
    for (int i = 0; i < 14; ++i)
        action(u"mnuLieKuan1"_s)->trigger();
    dialogs.answerInput(u"3/4"_s);
    action(u"mnuLYCang"_s)->trigger();
    EXPECT_TRUE(header->isSectionHidden(3));
    EXPECT_TRUE(header->isSectionHidden(4));
    EXPECT_FALSE(header->isSectionHidden(5));
    // mnuShowAll shows the hidden sections again, with column 3 as wide as column 1.
    action(u"mnuShowAll"_s)->trigger();
    EXPECT_FALSE(header->isSectionHidden(3));
    EXPECT_EQ(header->sectionSize(3), header->sectionSize(1));
}

TEST_F(DivisionEditorTools, SeparatorLinesFollowTheSwitchAndTheRowScrolls)
{
    // mnuAddL shows the separator Frame3_1 over the grid.
    action(u"mnuAddL"_s)->trigger();
    auto* line = child<QWidget>(u"Frame3_1"_s);
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isVisible());
    const int top = line->y();
    action(u"mnuDelHg"_s)->trigger(); // works while locked, and the grid stays locked
    // The separator moves down by exactly one default row height.
    EXPECT_EQ(line->y(), top + grid()->verticalHeader()->defaultSectionSize());
    EXPECT_TRUE(window->isLocked());

    // mnunjL toggles the separator's visibility each time it is triggered.
    action(u"mnunjL"_s)->trigger();
    EXPECT_FALSE(line->isVisible());
    action(u"mnunjL"_s)->trigger();
    EXPECT_TRUE(line->isVisible());
}

TEST_F(DivisionEditorTools, RequirementPanelListsRequirementsAndStaysOnScreen)
{
    action(u"mnuZKK"_s)->trigger();
    auto* panel = child<QWidget>(u"FramZb"_s);
    EXPECT_TRUE(panel->isVisible());
    // Thirty clicks on Command45_0 and two hundred on Command45_2 push the panel as far as it will
    // go; its left edge stays at or right of 0 and its bottom stays within the window.
    for (int i = 0; i < 30; ++i)
        child<QAbstractButton>(u"Command45_0"_s)->click();
    EXPECT_GE(panel->x(), 0);
    for (int i = 0; i < 200; ++i)
        child<QAbstractButton>(u"Command45_2"_s)->click();
    EXPECT_LE(panel->geometry().bottom(), window->height());
    // Command44 closes the panel.
    child<QAbstractButton>(u"Command44"_s)->click();
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(DivisionEditorTools, SettingsPanelOffersTheClassesAndTogglesItsMovingMode)
{
    auto* hint = child<QLabel>(u"Label10"_s);
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), QPointF(2, 2), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // A mouse move over Label10 sets its tooltip to the current setting.
    QApplication::sendEvent(hint, &move);
    EXPECT_EQ(hint->toolTip(), u"系统当前固二走一设定（鼠标右击可显示）走班可能尚未进行"_s);

    action(u"mnuShow"_s)->trigger();
    auto* panel = child<QGroupBox>(u"Frame4"_s);
    EXPECT_TRUE(panel->isVisible());
    auto* tabs = child<QTabBar>(u"TabStrip1"_s);
    // After two clicks on tab 2, CmbBJ lists the four classes plus 全校, and Command8 is shown.
    emit tabs->tabBarClicked(2);
    emit tabs->tabBarClicked(2);
    auto* classes = child<QComboBox>(u"CmbBJ"_s);
    ASSERT_EQ(classes->count(), 5);
    EXPECT_EQ(classes->itemText(0), u"高一1"_s);
    EXPECT_EQ(classes->itemText(4), u"全校"_s);
    EXPECT_TRUE(child<QWidget>(u"Command8"_s)->isVisible());

    QMouseEvent right(QEvent::MouseButtonPress, QPointF(3, 3), QPointF(3, 3), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    // Each right press on Frame4 toggles its moving mode, and the title reports which mode is on.
    QApplication::sendEvent(panel, &right);
    EXPECT_EQ(panel->title(), u"走班设置提示(鼠标右击停止移动)"_s);
    QApplication::sendEvent(panel, &right);
    EXPECT_EQ(panel->title(), u"走班设置提示(鼠标右击可移动)"_s);
}

} // namespace
