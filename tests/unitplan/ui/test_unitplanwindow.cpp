/*
 * Exercises the unit plan window over a UnitPlanFixture database: what it shows on opening, moving
 * and deleting rows, a list pasted into a cell, sorting, the names list, highlights, the
 * requirement export, clearing, and edits written on close or save. UnitPlanWindowTest owns one
 * fixture per test and opens windows on its context. selectRow adds whole rows to the plan grid's
 * selection in call order; setCursor moves the current cell without selecting anything. Results
 * are checked through the window's models and labels and by reading 分层计划 back; storedRows shows a
 * NULL as ~.
 */
#include "unitplan/ui/unitplanwindow.h"

#include "choicetables/heard.h"
#include "core/rowtablemodel.h"
#include "division/planclear.h"
#include "selection/replytablemodel.h"
#include "unitplan/plantablemodel.h"
#include "unitplanfixture.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QClipboard>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QHeaderView>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class UnitPlanWindowTest : public ::testing::Test {
protected:
    // Each call opens a new window on the same fixture, sized first so that layout-dependent
    // checks start from a known width.
    std::unique_ptr<UnitPlanWindow> open()
    {
        auto w = std::make_unique<UnitPlanWindow>(f.ctx);
        w->resize(1340, 720);
        return w;
    }
    // Whole rows selected by their headers, as the clerk does, one after another.
    static void selectRow(UnitPlanWindow& w, int row)
    {
        QTableView* grid = w.controls().planGrid;
        // Select | Rows adds to the existing selection, so successive calls build one multi-row
        // selection, and selectedPlanRows reports it in that order.
        grid->selectionModel()->select(grid->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    static void setCursor(UnitPlanWindow& w, int row, int column)
    {
        QTableView* grid = w.controls().planGrid;
        // NoUpdate moves the current index and leaves the selection untouched, so a cursor can
        // exist with no row selected.
        grid->selectionModel()->setCurrentIndex(grid->model()->index(row, column), QItemSelectionModel::NoUpdate);
    }
    static QStringList units(UnitPlanWindow& w)
    {
        QStringList out;
        // Lists 单元名称 in model row order, which is the order the grid shows.
        for (int r = 0; r < w.plan().rowCount(); ++r)
            out << w.plan().text(r, u"单元名称"_s);
        return out;
    }

    // A member, so it outlives every window a test opens as a local.
    UnitPlanFixture f;
};

TEST_F(UnitPlanWindowTest, OpensOnEmptyTablesWithTheCapacityAndZeroCounts)
{
    f.state.ClassCapacity = 55;
    auto w = open();
    EXPECT_EQ(w->objectName(), u"FrmPLAN"_s);
    EXPECT_EQ(w->windowTitle(), u"输入--走班单元教学计划"_s);
    EXPECT_EQ(w->controls().replyCountLabel->text(), u"学生数： 0"_s);
    EXPECT_EQ(w->controls().planTotalLabel->text(), u"学生数： 0"_s);
    // The capacity is shown with a leading space, both in the box and in the division field.
    EXPECT_EQ(w->controls().capacityBox->text(), u" 55"_s);
    EXPECT_EQ(w->controls().divisionCapacity->text(), u" 55"_s);
    EXPECT_FALSE(w->controls().capacityBox->isEnabled());
    EXPECT_EQ(w->requirementLines(), QStringList{});
    // The plan model has every field of PlanLayout even with no rows.
    EXPECT_EQ(w->plan().columnCount(), PlanLayout::FieldCount);
    EXPECT_TRUE(f.dialogs.asked().isEmpty());
}

TEST_F(UnitPlanWindowTest, LoadShowsTheCountsAndTheRequirementsAndNamesATableItCannotRead)
{
    // 150 + 40 = 190, the total the label and the planTotal button report.
    f.addMovingUnit(u"高二"_s, u"1"_s, u"物走"_s, 150);
    f.addMovingUnit(u"高二"_s, u"2"_s, u"化走"_s, 40);
    // The NULL requirement row is skipped, leaving two lines.
    f.t.exec(u"INSERT INTO 开课要求 (开课) VALUES ('高二1/物走/'), (NULL), ('高二2:物理')"_s);
    // Dropping one table gives a single message naming it; the other tables still load.
    f.t.exec(u"DROP TABLE 走班互斥"_s);
    auto w = open();
    EXPECT_EQ(w->controls().planTotalLabel->text(), u"学生数： 190"_s);
    EXPECT_EQ(w->requirementLines(), (QStringList{u"高二1/物走/"_s, u"高二2:物理"_s}));
    ASSERT_EQ(f.dialogs.messages().size(), 1);
    EXPECT_TRUE(f.dialogs.messages().first().contains(u"走班互斥"_s)) << f.dialogs.messages().first().toStdString();
    EXPECT_EQ(w->exclusions().rowCount(), 0);
    EXPECT_EQ(w->plan().rowCount(), 2) << "the other tables still load";

    f.dialogs.clear();
    w->controls().planTotal->click();
    EXPECT_EQ(f.dialogs.messages(), QStringList{u"当前计划表内 学生数为： 190"_s});
}

// A school's 学号 reads whole in the reply grid, when the window opens and when the replies are
// read again after another writer.
TEST_F(UnitPlanWindowTest, TheReplyGridShowsWholeStudentNumbers)
{
    f.t.exec(u"INSERT INTO 选课回信 (学号, 姓名) VALUES ('202400001234', '甲'), ('7', '乙')"_s);
    auto w = open();
    QTableView* grid = w->controls().choiceGrid;
    const int number = static_cast<int>(w->replies().fields().indexOf(u"学号"_s));
    ASSERT_GE(number, 0);
    // The 学号 column is at least as wide as the 12-digit number plus 6 px.
    EXPECT_GE(grid->columnWidth(number), grid->fontMetrics().horizontalAdvance(u"202400001234"_s) + 6);

    f.t.exec(u"INSERT INTO 选课回信 (学号, 姓名) VALUES ('20240000123456789', '丙')"_s);
    // A reload after another insert widens the column for the 17-digit number.
    ASSERT_TRUE(w->replies().reload().ok());
    EXPECT_GE(grid->columnWidth(number), grid->fontMetrics().horizontalAdvance(u"20240000123456789"_s) + 6);
}

TEST_F(UnitPlanWindowTest, MovingARowNeedsASelectionAndExchangesExactValues)
{
    // The first unit carries 业物人数 and 上课地点, so the exchange is seen on more than the name.
    f.addUnit({{u"年级"_s, u"高二"_s}, {u"单元名称"_s, u"物走5"_s}, {u"业物人数"_s, 5}, {u"上课地点"_s, u"高二5"_s}});
    f.addUnit({{u"年级"_s, u"高二"_s}, {u"单元名称"_s, u"化走3"_s}});
    auto w = open();
    // A cursor alone is not a selection: the move is refused with a message.
    setCursor(*w, 0, 4);
    w->controls().moveUp->trigger();
    EXPECT_EQ(f.dialogs.messages(), QStringList{u"须先选定表内需要上移的一行。"_s});

    selectRow(*w, 1);
    f.dialogs.clear();
    w->controls().moveUp->trigger();
    EXPECT_TRUE(f.dialogs.asked().isEmpty()) << "the first row has nowhere to go";
    EXPECT_EQ(units(*w), (QStringList{u"物走5"_s, u"化走3"_s}));

    // With two rows, only row 0 can go down; the test expects it to land at row 1 and stay current
    // there.
    w->controls().moveDown->trigger();
    EXPECT_EQ(units(*w), (QStringList{u"化走3"_s, u"物走5"_s}));
    EXPECT_EQ(w->currentPlanRow(), 1) << "the moved content stays current";
    // 编号 stays with the position while the contents swap, NULLs included.
    EXPECT_EQ(storedRows(f.t, u"SELECT 编号, 单元名称, 业物人数, 上课地点 FROM 分层计划 ORDER BY 编号"_s),
              (QStringList{u"1|化走3|~|~"_s, u"2|物走5|5|高二5"_s}));
}

TEST_F(UnitPlanWindowTest, DeletingSelectedUnitsAsksThenTakesTheirTimetables)
{
    f.addMovingUnit(u"高一"_s, u"5"_s, u"物走"_s, 20);
    f.addMovingUnit(u"高二"_s, u"5"_s, u"物走"_s, 12);
    f.addMovingUnit(u"高二"_s, u"3"_s, u"化走"_s, 8);
    f.addMovingUnit(u"高二"_s, u"4"_s, u"生走"_s, 8);
    f.addUnitTimetable(u"物走5"_s, 8);
    f.addUnitTimetable(u"化走3"_s, 8);
    f.addUnitTimetable(u"生走4"_s, 8);
    auto w = open();
    // Row 2 is selected before row 1, and selectedPlanRows keeps that order.
    selectRow(*w, 2);
    selectRow(*w, 1);
    EXPECT_EQ(w->selectedPlanRows(), (QList<int>{2, 1})) << "the order the clerk selected them";
    // No leaves all four units.
    f.dialogs.answerNo();
    w->controls().deletePlanRows->trigger();
    EXPECT_EQ(w->plan().rowCount(), 4);

    // Yes deletes 高二's 物走5 and 化走3, and the question counts the 2 rows.
    f.dialogs.answerYes();
    w->controls().deletePlanRows->trigger();
    ASSERT_EQ(f.dialogs.asked().size(), 2);
    EXPECT_EQ(f.dialogs.asked().last().text,
              u"确认要删除所选的  2 行吗?(该操作会同步地删除当前相关联的单元课表内容，请慎重！)"_s);
    EXPECT_EQ(f.dialogs.asked().last().title, u"列表编辑"_s);
    EXPECT_EQ(units(*w), (QStringList{u"物走5"_s, u"生走4"_s}));
    EXPECT_EQ(f.t.column(u"SELECT DISTINCT 名称 FROM 单元课表 ORDER BY 名称"_s), (QStringList{u"物走5"_s, u"生走4"_s}))
        << "高一's 物走5 keeps the timetable of that name";
    // The deleted rows leave no selection behind.
    EXPECT_TRUE(w->selectedPlanRows().isEmpty());
}

// With no row selected whole, 删除行 takes the unit of the clicked cell after a question naming it
// as the grid shows it, and says how to pick rows when no cell was clicked.
TEST_F(UnitPlanWindowTest, DeletingWithoutASelectionTakesTheClickedUnitOrSaysHowToPickRows)
{
    f.addMovingUnit(u"高二"_s, u"3"_s, u"化走"_s, 8);
    f.addMovingUnit(u"高二"_s, u"5"_s, u"物走"_s, 12);
    f.addUnit({{u"年级"_s, u"高二"_s}, {u"班别"_s, u"6"_s}});
    f.addUnitTimetable(u"物走5"_s, 8);
    auto w = open();
    // Shown so the mouse clicks land on a laid-out grid.
    w->show();
    // With no cell clicked, the only dialog is the message on how to pick rows.
    w->controls().deletePlanRows->trigger();
    EXPECT_EQ(f.dialogs.messages(),
              QStringList{u"请先在走班单元计划表内点击要删除的一行的任一格；要一次删除多行，点击行首的行号选定"
                          u"（按住 Ctrl 或 Shift 可选定多行）。"_s});
    EXPECT_EQ(f.dialogs.texts().size(), 1) << "nothing asked";
    f.dialogs.clear();

    QTableView* grid = w->controls().planGrid;
    // Scrolls column 5 of the row into view and clicks its centre, in viewport coordinates.
    const auto click = [&](int row) {
        const QModelIndex cell = w->plan().index(row, 5);
        grid->scrollTo(cell);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    };
    click(1);
    ASSERT_TRUE(w->selectedPlanRows().isEmpty()) << "a clicked cell selects no row whole";
    // Answered No and then Yes: both triggers ask the same question.
    f.dialogs.answerNo();
    w->controls().deletePlanRows->trigger();
    f.dialogs.answerYes();
    w->controls().deletePlanRows->trigger();
    // Model row 1 is named as row 2, with 年级 and 班别 and the unit name in brackets.
    const QString question = u"确认要删除走班单元计划表的第 2 行 高二5（物走5） 吗?(该操作会同步地删除当前相关联的单元课表内容，请慎重！)"_s;
    ASSERT_EQ(f.dialogs.asked().size(), 2);
    EXPECT_EQ(f.dialogs.asked()[0].text, question);
    EXPECT_EQ(f.dialogs.asked()[1].text, question);
    EXPECT_EQ(f.dialogs.asked()[1].title, u"列表编辑"_s);
    EXPECT_EQ(storedRows(f.t, u"SELECT 年级 || 班别, 单元名称 FROM 分层计划 ORDER BY 编号"_s),
              (QStringList{u"高二3|化走3"_s, u"高二6|~"_s}));
    EXPECT_TRUE(f.t.column(u"SELECT 名称 FROM 单元课表"_s).isEmpty()) << "its timetable goes with it";

    // A unit without a name is its class on the row its header numbers.
    click(1);
    f.dialogs.clear();
    f.dialogs.answerNo();
    w->controls().deletePlanRows->trigger();
    ASSERT_EQ(f.dialogs.asked().size(), 1);
    EXPECT_EQ(f.dialogs.asked()[0].text,
              u"确认要删除走班单元计划表的第 2 行 高二6 吗?(该操作会同步地删除当前相关联的单元课表内容，请慎重！)"_s);
}

// A column copied from a workbook and pasted into the 学生名单 cell's editor, as the clerk does,
// is stored as the list with 学生数 its count; a refusal comes as a message naming the cell.
TEST_F(UnitPlanWindowTest, AColumnPastedIntoTheListCellIsStoredWithItsCount)
{
    // 张三 and 王霞 are replies of 高二1, the home class of the unit pasted into.
    f.t.exec(u"INSERT INTO 选课回信 (学号, 姓名, 导师班) VALUES ('1', '张三', '高二1'), ('2', '王霞', '高二1')"_s);
    f.addMovingUnit(u"高二"_s, u"1"_s, u"物走"_s, 50);
    auto w = open();
    w->show();
    QTableView* grid = w->controls().planGrid;
    const QModelIndex cell = w->plan().index(0, PlanLayout::StudentList);
    const auto pasteAndEnter = [&](const QString& copied) {
        QGuiApplication::clipboard()->setText(copied);
        grid->setFocus();
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(cell));
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        // Pastes over the selected old text, as a clerk's Ctrl+V would.
        editor->paste();
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate commits a Return on the next turn of the event loop.
        QCoreApplication::sendPostedEvents();
    };
    pasteAndEnter(u"张三\r\n王　霞\r\n"_s);
    EXPECT_TRUE(f.dialogs.messages().isEmpty()) << f.dialogs.messages().join(u'\n').toStdString();
    EXPECT_EQ(storedRows(f.t, u"SELECT 学生名单, 学生数 FROM 分层计划"_s), QStringList{u"/张三/王霞/|2"_s});

    // 李四 has no reply, so the whole list is refused with a message naming the row and cell, and
    // the stored list stays.
    pasteAndEnter(u"张三\r\n李四\r\n"_s);
    EXPECT_EQ(f.dialogs.messages(),
              QStringList{u"第 1 行“学生名单”：名单中有 1 处不能存入（与选课回信中 高二1 的学生和本班其他单元的名单核对），"
                          u"名单没有存入：\n李四（高二1 物走1）：选课回信中没有这名学生"_s});
    EXPECT_EQ(storedRows(f.t, u"SELECT 学生名单, 学生数 FROM 分层计划"_s), QStringList{u"/张三/王霞/|2"_s});
}

TEST_F(UnitPlanWindowTest, TheTypedSortOrdersOrRefusesWithoutChangingTheOrder)
{
    f.addMovingUnit(u"高一"_s, u"1"_s, u"物走"_s, 9);
    f.addMovingUnit(u"高二"_s, u"2"_s, u"化走"_s, 10);
    f.addMovingUnit(u"高一"_s, u"3"_s, u"化走"_s, 45);
    auto w = open();
    // Within 化走, 学生数 DESC puts 45 (化走3) before 10 (化走2).
    f.dialogs.answerInput(u"走一, 学生数 DESC"_s);
    w->controls().sortPlan->click();
    EXPECT_EQ(units(*w), (QStringList{u"化走3"_s, u"化走2"_s, u"物走1"_s}));
    EXPECT_TRUE(f.dialogs.asked().first().text.startsWith(u"请输入排序栏目名称："_s));

    // Input with a statement after a semicolon is refused as unrecognised; the order and the row
    // count stay.
    f.dialogs.answerInput(u"年级; drop table 分层计划"_s);
    w->controls().sortPlan->click();
    EXPECT_EQ(units(*w), (QStringList{u"化走3"_s, u"化走2"_s, u"物走1"_s}));
    EXPECT_TRUE(f.dialogs.lastText().contains(u"无法识别"_s));
    EXPECT_EQ(f.t.column(u"SELECT COUNT(*) FROM 分层计划"_s), QStringList{u"3"_s});

    // 按年级 班别 sorts and renames nothing.
    w->controls().sortByClass->trigger();
    EXPECT_EQ(storedRows(f.t, u"SELECT 单元名称 FROM 分层计划 ORDER BY 编号"_s),
              (QStringList{u"物走1"_s, u"化走2"_s, u"化走3"_s}));
}

TEST_F(UnitPlanWindowTest, NameListsShowOneUnitAndFindAStudentWhole)
{
    f.addMovingUnit(u"高一"_s, u"1"_s, u"物走"_s, 2, u"/丙/丁/"_s);
    f.addMovingUnit(u"高一"_s, u"2"_s, u"化走"_s, 2, u"/甲/乙/"_s);
    auto w = open();
    // A cursor on Description gives the prompt, and the names list stays hidden.
    setCursor(*w, 1, PlanLayout::Description);
    w->controls().showNames->click();
    EXPECT_EQ(f.dialogs.lastText(), u"请先用鼠标选中您要查看的学生名单单元格（鼠标移动到姓名所在格双击）！"_s);
    EXPECT_TRUE(w->controls().nameList->isHidden());

    setCursor(*w, 1, PlanLayout::StudentList);
    // /甲/乙/ is split at the slashes into two items.
    w->controls().showNames->click();
    QListWidget* names = w->controls().nameList;
    ASSERT_FALSE(names->isHidden());
    ASSERT_EQ(names->count(), 2);
    EXPECT_EQ(names->item(0)->text(), u"甲"_s);
    EXPECT_EQ(names->item(1)->text(), u"乙"_s);
    // Closing hides the list and empties it.
    w->controls().closeNames->click();
    EXPECT_TRUE(names->isHidden());
    EXPECT_EQ(names->count(), 0);

    // The search starts from row 0 and moves the current row to the unit it finds.
    setCursor(*w, 0, 1);
    f.dialogs.answerInput(u"甲"_s);
    w->controls().findStudent->click();
    EXPECT_EQ(f.dialogs.lastText(), u"学生名单中找到 /甲/"_s);
    EXPECT_EQ(w->currentPlanRow(), 1);
    // 甲乙 is not found even though /甲/乙/ holds both characters: the search matches whole names
    // between slashes.
    f.dialogs.answerInput(u"甲乙"_s);
    w->controls().findStudent->click();
    EXPECT_EQ(f.dialogs.lastText(), u"查找结束，未发现指定姓名。"_s);
}

// A unit of 31 names in a window the size of a 1366 × 768 screen: the list stands inside the
// window beside the grid, over neither its own buttons nor the 学生名单 column, and a right-click
// (a press lands on the list's viewport) closes it.
TEST_F(UnitPlanWindowTest, TheNamesListFitsBesideTheGridAndClosesByARightClick)
{
    QStringList many;
    for (int i = 1; i <= 31; ++i)
        many << u"学生"_s + QString::number(i);
    f.addMovingUnit(u"高一"_s, u"1"_s, u"物走"_s, 31, u"/"_s + many.join(u'/') + u"/"_s);
    auto w = open();
    w->resize(1366, 768);
    w->show();
    QTableView* grid = w->controls().planGrid;
    setCursor(*w, 0, PlanLayout::StudentList);
    grid->scrollTo(grid->currentIndex());   // as the clerk's click on the cell brings it into sight
    w->controls().showNames->click();
    // Lets the list be placed and shown before its geometry is read.
    QApplication::processEvents();
    QListWidget* names = w->controls().nameList;
    ASSERT_TRUE(names->isVisible());
    ASSERT_EQ(names->count(), 31);

    // Maps a widget's rectangle into the window's coordinates so rectangles from different widgets
    // can be compared.
    const auto inWindow = [&](const QWidget* widget, QRect r) {
        return QRect(widget->mapTo(w.get(), r.topLeft()), r.size());
    };
    const QRect list = inWindow(names, names->rect());
    EXPECT_TRUE(w->rect().contains(list)) << list.x() << ',' << list.y() << ' ' << list.width() << 'x' << list.height();
    for (const QPushButton* button : {w->controls().showNames, w->controls().closeNames})
        EXPECT_FALSE(list.intersects(inWindow(button, button->rect()))) << button->text().toStdString();
    // The 学生名单 column in viewport coordinates, clipped below to the part in sight.
    const QRect column(grid->horizontalHeader()->sectionViewportPosition(PlanLayout::StudentList), 0,
                       grid->columnWidth(PlanLayout::StudentList), grid->viewport()->height());
    const QRect shownColumn = inWindow(grid->viewport(), column.intersected(grid->viewport()->rect()));
    ASSERT_GT(shownColumn.width(), 0) << "the 学生名单 column is in sight";
    EXPECT_FALSE(list.intersects(shownColumn));
    EXPECT_FALSE(list.intersects(inWindow(grid, grid->rect())));

    // A right-click on item 2 hides the list but keeps its items and asks nothing.
    QTest::mouseClick(names->viewport(), Qt::RightButton, {}, names->visualItemRect(names->item(2)).center());
    EXPECT_TRUE(names->isHidden());
    EXPECT_EQ(names->count(), 31) << "the items stay until the list is emptied";
    EXPECT_TRUE(f.dialogs.asked().isEmpty());

    w->controls().showNames->click();
    QApplication::processEvents();
    ASSERT_TRUE(names->isVisible());
    QTest::mouseClick(names->viewport(), Qt::LeftButton, {}, names->visualItemRect(names->item(2)).center());
    EXPECT_TRUE(names->isVisible()) << "the left button picks a name";
    w->controls().closeNames->click();
    EXPECT_TRUE(names->isHidden());
}

TEST_F(UnitPlanWindowTest, HighlightsSelectOneSubjectsUnitsAndRefuseToMixSubjects)
{
    f.addMovingUnit(u"高一"_s, u"1"_s, u"物走"_s, 20);
    f.addMovingUnit(u"高二"_s, u"2"_s, u"化走"_s, 20);
    f.addMovingUnit(u"高二"_s, u"3"_s, u"物走"_s, 20);
    f.addUnit({{u"年级"_s, u"高二"_s}, {u"单元名称"_s, u"行政班4"_s}});
    auto w = open();
    // Only the two 物走 units are selected; 化走2 and 行政班4 are not.
    w->controls().highlight[0]->trigger();   // 物走
    QStringList selected;
    for (int row : w->selectedPlanRows())
        selected << w->plan().text(row, u"单元名称"_s);
    EXPECT_EQ(selected, (QStringList{u"物走3"_s, u"物走1"_s})) << "sorted by 年级 first";

    // A second highlight while rows are highlighted is refused with a message, and the two rows
    // stay selected.
    w->controls().highlight[1]->trigger();   // 化走
    EXPECT_EQ(f.dialogs.messages(), QStringList{u"已有高亮显示行，不能继续直接高亮显示"_s});
    EXPECT_EQ(w->selectedPlanRows().size(), 2);
}

TEST_F(UnitPlanWindowTest, TheRequirementExportWritesTheDataFolderCopiesAndOpens)
{
    auto w = open();
    // The clipboard gets old text first, so the export is seen replacing it.
    QApplication::clipboard()->setText(u"旧内容"_s);
    w->controls().exportRequirements->click();
    const QString path = f.t.folder() + u"名单.txt"_s;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // With no requirements, the file holds only a CRLF and the clipboard becomes empty.
    EXPECT_EQ(file.readAll(), QByteArray("\r\n"));
    EXPECT_EQ(QApplication::clipboard()->text(), QString());
    // The fixture's opener records the path instead of opening a viewer.
    EXPECT_EQ(f.opener.opened, QStringList{path});
    // Whether a viewer showed the file is not known: the text tells only where it was saved.
    EXPECT_EQ(f.dialogs.messages(),
              QStringList{u"文本已保存在："_s + QDir::toNativeSeparators(path) + u"\n并已复制到系统剪贴板，可粘贴使用。"_s});
}

// 一键清空 replaces the plan whole: the grids and the counts beside them show none of it.
TEST_F(UnitPlanWindowTest, ThePlanClearedWholeLeavesNoCountOfTheOldOne)
{
    f.addMovingUnit(u"高二"_s, u"1"_s, u"物走"_s, 30);
    f.t.exec(u"INSERT INTO 选课回信 (学号, 姓名) VALUES ('1', '甲'), ('2', '乙')"_s);
    auto w = open();
    ASSERT_EQ(w->controls().replyCountLabel->text(), u"学生数： 2"_s);
    ASSERT_EQ(w->controls().planTotalLabel->text(), u"学生数： 30"_s);

    // The clear runs outside the window on the fixture's notifier; the window's grids and labels
    // follow without any action in the window.
    ASSERT_TRUE(PlanClear(f.t.db, f.state, &f.t.notifier).startAfresh().ok());
    EXPECT_EQ(w->plan().rowCount(), 0);
    EXPECT_EQ(w->replies().rowCount(), 0) << f.dialogs.messages().join(u'\n').toStdString();
    EXPECT_EQ(w->controls().replyCountLabel->text(), u"学生数： 0"_s);
    EXPECT_EQ(w->controls().planTotalLabel->text(), u"学生数： 0"_s);
}

TEST_F(UnitPlanWindowTest, EmptyingThePlanKeepsTheTimetablesAndUpdatesTheTotal)
{
    f.addMovingUnit(u"高二"_s, u"1"_s, u"物走"_s, 30);
    f.addUnitTimetable(u"物走1"_s, 8);
    auto w = open();
    f.dialogs.answerYes();
    // After the confirmation, the plan is emptied and the total drops to 0, while the 8 timetable
    // rows stay.
    w->controls().clearPlan->click();
    EXPECT_EQ(f.dialogs.asked().first().text, u"确实要清空计划表内内容吗？"_s);
    EXPECT_EQ(w->plan().rowCount(), 0);
    EXPECT_EQ(w->controls().planTotalLabel->text(), u"学生数： 0"_s);
    EXPECT_EQ(f.t.column(u"SELECT COUNT(*) FROM 单元课表"_s), QStringList{u"8"_s});
}

TEST_F(UnitPlanWindowTest, AnotherWritersChangeKeepsTheSelectionAndClosingWritesTheCellBeingTyped)
{
    f.addMovingUnit(u"高二"_s, u"1"_s, u"物走"_s, 30);
    f.addMovingUnit(u"高二"_s, u"2"_s, u"化走"_s, 20);
    auto w = open();
    w->show();
    selectRow(*w, 1);
    // A second model on the same database and notifier stands for another writer.
    PlanTableModel other(f.t.db, &f.t.notifier);
    ASSERT_TRUE(other.reload().ok());
    ASSERT_TRUE(other.setData(other.index(0, PlanLayout::Place), u"高二1"_s));
    EXPECT_EQ(w->plan().text(0, u"上课地点"_s), u"高二1"_s);
    // The window shows the other writer's place and keeps row 1 selected.
    EXPECT_EQ(w->selectedPlanRows(), QList<int>{1});

    // Every edit is stored as it is made: closing asks nothing, and a cell still being typed is
    // written, not dropped.
    QTableView* grid = w->controls().planGrid;
    const QModelIndex cell = grid->model()->index(1, PlanLayout::Place);
    grid->setFocus();
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(cell));
    ASSERT_NE(editor, nullptr);
    // The editor's text is not committed; closing must write it.
    editor->setText(u"高二2"_s);
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(f.dialogs.asked().isEmpty());
    EXPECT_EQ(f.t.column(u"SELECT 上课地点 FROM 分层计划 WHERE 单元名称 = '化走2'"_s), QStringList{u"高二2"_s});
}

// A cell still being typed when 保存 is pressed is written first, so the save checks what the
// clerk sees.
TEST_F(UnitPlanWindowTest, SaveWritesTheCellStillBeingTyped)
{
    f.addMovingUnit(u"高二"_s, u"1"_s, u"物走"_s, 30);
    auto w = open();
    w->show();
    QTableView* grid = w->controls().planGrid;
    const QModelIndex cell = grid->model()->index(0, PlanLayout::Place);
    grid->setFocus();
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(cell));
    ASSERT_NE(editor, nullptr);
    editor->setText(u"高二9"_s);
    // Save commits the open editor before saving, so 高二9 is stored and the editor is closed.
    w->controls().save->click();
    EXPECT_EQ(f.t.column(u"SELECT 上课地点 FROM 分层计划"_s), QStringList{u"高二9"_s});
    EXPECT_EQ(grid->indexWidget(cell), nullptr);   // the editor is closed
}

TEST(UnitPlanWindowGuide, TheGuideHasItsSevenParagraphs)
{
    const QString guide = UnitPlanWindow::guideText();
    ASSERT_TRUE(guide.startsWith(u"提示：\r\n      本表是特别针对"_s));
    // mid(5) drops 提示： and its CRLF (3 + 2 characters); paragraphs are split on blank CRLF lines.
    const QStringList paragraphs = guide.mid(5).split(u"\r\n\r\n"_s);
    ASSERT_EQ(paragraphs.size(), 7);
    EXPECT_TRUE(paragraphs.last().endsWith(u"进行核查和保存。\r\n"_s));
    // The sixth paragraph names each move exactly once.
    EXPECT_EQ(paragraphs[5].count(u"向上移动"_s), 1);
    EXPECT_EQ(paragraphs[5].count(u"向下移动"_s), 1);
    // The grid edits in place; it has no pick lists to promise.
    EXPECT_FALSE(guide.contains(u"下拉列表"_s));
    EXPECT_FALSE(guide.contains(u"点选"_s));
}

} // namespace
