/*
 * Drives the division editor window through its menu actions and toolbox as a clerk would, then
 * checks the database tables, the grid and the scripted dialog texts. Each test starts from the
 * fixture's plan: four classes in the grid and seven rows in 任课表. Answers to questions are queued
 * on dialogs before the action that asks them. The tests cover check-and-save (mnuHeji), refusals
 * while locked, the toolbox update and its movable frame, the teacher-table refresh and the two
 * clearing actions.
 */
#include "divisioneditor_fixture.h"

#include <QMouseEvent>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

using DivisionEditorPlan = DivisionEditorWindowTest;

TEST_F(DivisionEditorPlan, CheckAndSaveFromTheMenuRebuildsTheAssignments)
{
    unlock();
    // Emptying 任课表 means every row counted below comes from the save: the seven assignments the
    // grid already held, plus 孙八 for 数学 in 高一2, make 8.
    t.exec(u"DELETE FROM 任课表"_s);
    t.exec(u"UPDATE 设课表 SET 数学 = '孙八' WHERE 年级 = '高一' AND 班别 = '2'"_s);
    t.exec(u"UPDATE 设课表 SET 数学数 = 3 WHERE 年级 = '高一' AND 班别 = '2'"_s);
    // The Yes is used by the confirmation the save asks first; lastText is then the completion
    // message.
    dialogs.answerYes();
    action(u"mnuHeji"_s)->trigger();

    EXPECT_EQ(dialogs.lastText(), u"保存操作完成。"_s);
    EXPECT_TRUE(dialogs.texts().contains(u"保存前须由用户自行删去任课教师全为空的列和节数列，现在进行保存吗？"_s));
    EXPECT_EQ(value(u"SELECT count(*) FROM 任课表"_s), u"8"_s);
    EXPECT_EQ(value(u"SELECT 节数 FROM 任课表 WHERE 班级名 = '高一2' AND 课程 = '数学'"_s), u"3"_s);
    EXPECT_EQ(column(u"SELECT 课程名 FROM 课程表 ORDER BY rowid"_s), (QStringList{u"语文"_s, u"数学"_s}));
    // ClassWeeklyPeriods is read by class position, with index 1 for the first class, so value(2)
    // is 高一2's total, recomputed by the save.
    EXPECT_EQ(state.ClassWeeklyPeriods.value(2), 8);
}

// A save that meets a school's worth of new teachers names them in one window, led by how the
// save ended, not in a box for each and three more after them.
TEST_F(DivisionEditorPlan, NewTeachersOfASaveAreListedInOneWindow)
{
    unlock();
    QStringList expected;
    // Fifteen new classes, 高一21 to 高一35, each get a teacher 新1 to 新15 who is not yet known. Each
    // of them adds one new-teacher line to the report.
    for (int i = 1; i <= 15; ++i) {
        const QString teacher = u"新"_s + QString::number(i);
        t.exec(u"INSERT INTO 设课表 (年级, 班别, 语文, 语文数) VALUES ('高一', ?, ?, 4)"_s, {QString::number(20 + i), teacher});
        expected << u"提示："_s + teacher + u" 为新出现教师。将被加入【年级教师作息】窗口！"_s;
    }
    dialogs.answerYes();
    action(u"mnuHeji"_s)->trigger();

    // Exactly two dialogs are recorded: the confirmation, then one list window. A box for each
    // teacher would make this 17 or more.
    ASSERT_EQ(dialogs.asked().size(), 2) << dialogs.texts().join(u'|').toStdString();
    EXPECT_EQ(dialogs.asked()[0].text, u"保存前须由用户自行删去任课教师全为空的列和节数列，现在进行保存吗？"_s);
    const ScriptedDialogs::Asked& shown = dialogs.asked()[1];
    EXPECT_EQ(shown.kind, u"list"_s);
    EXPECT_EQ(shown.text, u"保存操作完成。"_s);
    // The detail holds the fifteen teacher lines first, in class order, then three progress lines,
    // which mid(15) picks out.
    const QStringList lines = shown.detail.split(u'\n');
    EXPECT_EQ(lines.filter(u"新出现教师"_s), expected);
    EXPECT_EQ(lines.mid(15), (QStringList{u"提示：已完成核查及计算总节数，接下来进行保存。"_s, u"已保存课程表"_s, u"已保存任课表"_s}));
    EXPECT_EQ(value(u"SELECT count(*) FROM 教师表 WHERE 教师名 LIKE '新%'"_s), u"15"_s);
}

// Among a school's classes the column alone does not find the cell: each refusal of one cell
// names its row and class and leaves the cell selected.
TEST_F(DivisionEditorPlan, ARefusedCellIsNamedWithItsRowAndLeftSelected)
{
    // column is the grid column that should end up current. Grid row 1 is 高一2, which the message
    // calls 第 2 行.
    struct Case {
        const char* name;
        QString change;
        QString says;
        int column;
    };
    const Case cases[] = {
        {"bad periods", u"语文数 = 'x'"_s, u"第 语文数 列 节数不合法！（第 2 行 高一2）"_s, 4},
        {"periods without a teacher", u"语文 = NULL, 语文数 = 5"_s,
         u"第 3 列语文 出现 无教师名却有任课节数5的情况 须先修正！（第 2 行 高一2）"_s, 3},
    };
    unlock();
    const QString before = value(u"SELECT 语文 || '|' || 语文数 FROM 设课表 WHERE 年级 = '高一' AND 班别 = '2'"_s);
    const QStringList saved = before.split(u'|');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case first restores 高一2's original 语文 teacher and periods, so the previous case's
        // change does not carry over.
        t.exec(u"UPDATE 设课表 SET 语文 = ?, 语文数 = ? WHERE 年级 = '高一' AND 班别 = '2'"_s, {saved[0], saved[1]});
        t.exec(u"UPDATE 设课表 SET "_s + c.change + u" WHERE 年级 = '高一' AND 班别 = '2'"_s);
        // The current index is moved to (0,0) first, so the check shows that the refusal itself
        // moves the selection onto the bad cell.
        grid()->setCurrentIndex(grid()->model()->index(0, 0));
        // Clearing the recorded texts makes lastText belong to this case alone.
        dialogs.clear();
        dialogs.answerYes();
        action(u"mnuHeji"_s)->trigger();
        EXPECT_EQ(dialogs.lastText(), c.says);
        const QModelIndex bad = grid()->model()->index(1, c.column);
        EXPECT_EQ(grid()->currentIndex(), bad);
        EXPECT_TRUE(grid()->selectionModel()->isSelected(bad));
    }
}

TEST_F(DivisionEditorPlan, LockedTableRefusesTheSaveWithoutAsking)
{
    // With no unlock and no queued answer, the refusal comes before any question, and 任课表 keeps
    // its seven rows.
    action(u"mnuHeji"_s)->trigger();
    EXPECT_EQ(dialogs.texts(), QStringList{u"！警示：由于表格被锁,保存操作没能进行。请先解锁！"_s});
    EXPECT_EQ(value(u"SELECT count(*) FROM 任课表"_s), u"7"_s);
}

TEST_F(DivisionEditorPlan, ToolboxUpdateWithYesCarriesTheChange)
{
    auto* classes = child<QComboBox>(u"CmbxB"_s);
    auto* courses = child<QComboBox>(u"CmbxK"_s);
    // activated is emitted by hand because setCurrentIndex alone does not emit it. Course 0, then
    // class 0, loads 高一1's 语文 cell into Text1 to Text3.
    courses->setCurrentIndex(0);
    emit courses->activated(0);
    classes->setCurrentIndex(0);
    emit classes->activated(0);
    EXPECT_EQ(child<QLineEdit>(u"Text1"_s)->text(), u"高一1"_s);
    EXPECT_EQ(child<QLineEdit>(u"Text2"_s)->text(), u"语文"_s);
    EXPECT_EQ(child<QLineEdit>(u"Text3"_s)->text(), u"张三"_s);

    // No changes nothing; Enter in the periods box is the button.
    child<QLineEdit>(u"Text3"_s)->setText(u"周九"_s);
    child<QLineEdit>(u"Text4"_s)->setText(u"3"_s);
    // A No leaves the grid cell as it was, while the question already shows the typed teacher and
    // periods.
    dialogs.answerNo();
    emit child<QLineEdit>(u"Text4"_s)->returnPressed();
    EXPECT_EQ(dialogs.lastText(), u"要将 高一1 班的 语文 课任教姓名更改为: 周九  节数更改为: 3 吗？"_s);
    EXPECT_EQ(cell(u"高一1"_s, u"语文"_s), u"张三"_s);

    dialogs.answerYes();
    child<QPushButton>(u"CmdUpDate"_s)->click();
    EXPECT_EQ(cell(u"高一1"_s, u"语文"_s), u"周九"_s);
    EXPECT_EQ(cell(u"高一1"_s, u"语文数"_s), u"3"_s);
    EXPECT_EQ(value(u"SELECT 教师 FROM 任课表 WHERE 班级名 = '高一1' AND 课程 = '语文'"_s), u"周九"_s);
    // The toolbox takes the placed lessons of the course out of the class timetable.
    EXPECT_EQ(value(u"SELECT coalesce(周一, '') FROM 班级课表 WHERE 班级 = '高一1'"_s), u""_s);
    EXPECT_EQ(grid()->model()->index(0, 3).data().toString(), u"周九"_s);
    EXPECT_EQ(child<QLineEdit>(u"Text3"_s)->text(), u"周九"_s);
    EXPECT_EQ(dialogs.messages(), QStringList());

    // 26 periods fails the range check and gets the refusal text instead of the confirmation.
    child<QLineEdit>(u"Text4"_s)->setText(u"26"_s);
    child<QPushButton>(u"CmdUpDate"_s)->click();
    EXPECT_EQ(dialogs.lastText(), u"更新数据不合法！节数不合理！"_s);
}

// The clerk picks a cell further down, types its teacher and periods and updates: the pickers
// and the boxes beside them still name that cell, ready for the next change.
TEST_F(DivisionEditorPlan, ToolboxUpdateKeepsThePickedCellAndTakesThePeriodsAsTyped)
{
    auto* classes = child<QComboBox>(u"CmbxB"_s);
    auto* courses = child<QComboBox>(u"CmbxK"_s);
    // The asserts pin index 1 to 高一2 and 数学, a cell with no teacher in the fixture, which is why
    // Text3 and Text4 start empty.
    ASSERT_EQ(classes->itemText(1), u"高一2"_s);
    ASSERT_EQ(courses->itemText(1), u"数学"_s);
    courses->setCurrentIndex(1);
    emit courses->activated(1);
    classes->setCurrentIndex(1);
    emit classes->activated(1);
    auto* hours = child<QLineEdit>(u"Text4"_s);
    EXPECT_EQ(child<QLineEdit>(u"Text3"_s)->text(), QString());
    EXPECT_EQ(hours->text(), QString());

    // insert types into the boxes the way keystrokes would, rather than replacing the text with
    // setText.
    child<QLineEdit>(u"Text3"_s)->insert(u"孙八"_s);
    hours->insert(u"3"_s);
    dialogs.answerYes();
    child<QPushButton>(u"CmdUpDate"_s)->click();
    // The question is the only dialog: nothing is reported after the Yes.
    EXPECT_EQ(dialogs.texts(), QStringList{u"要将 高一2 班的 数学 课任教姓名更改为: 孙八  节数更改为: 3 吗？"_s});
    EXPECT_EQ(cell(u"高一2"_s, u"数学"_s), u"孙八"_s);
    EXPECT_EQ(cell(u"高一2"_s, u"数学数"_s), u"3"_s);
    EXPECT_EQ(classes->currentText(), u"高一2"_s);
    EXPECT_EQ(courses->currentText(), u"数学"_s);
    EXPECT_EQ(child<QLineEdit>(u"Text1"_s)->text(), u"高一2"_s);
    EXPECT_EQ(child<QLineEdit>(u"Text2"_s)->text(), u"数学"_s);
}

TEST_F(DivisionEditorPlan, MenuUpdateWarnsWhileUnlocked)
{
    unlock();
    action(u"mnuUDcell"_s)->trigger();
    // While unlocked, the update menu only shows this warning as its sole dialog.
    EXPECT_EQ(dialogs.texts(), QStringList{u"当前状态为解锁状态，不建议使用【更新】菜单,建议直接编写单元格内容!如果决定使用【更新】功能，可先加锁后再操作。"_s});
}

TEST_F(DivisionEditorPlan, ToolboxHandlesMoveItAndCentringBringsItBack)
{
    QWidget* box = child<QWidget>(u"FramUpDate"_s);
    const QPoint home = box->pos();
    // The toolbox's home is at or below the grid's bottom edge.
    EXPECT_GE(home.y(), grid()->geometry().bottom());
    // The handle labels react to a left-button release; the position inside the label does not
    // matter.
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(child<QWidget>(u"Label22"_s), &up);
    // Each nudge is 500 / 15 = 33 pixels in integer division: Label22 moves the box down and
    // Label23 moves it left, so the steps add up.
    EXPECT_EQ(box->pos(), home + QPoint(0, 500 / 15));
    QApplication::sendEvent(child<QWidget>(u"Label23"_s), &up);
    EXPECT_EQ(box->pos(), home + QPoint(-500 / 15, 500 / 15));
    action(u"mnuShowX"_s)->trigger();
    // mnuShowX centres the box using integer halves of the spare width and height.
    EXPECT_EQ(box->pos(), QPoint((window->width() - box->width()) / 2, (window->height() - box->height()) / 2));
    QApplication::sendEvent(child<QWidget>(u"Label25"_s), &up);
    // Label25 puts the box back under the grid: 100 / 15 = 6 pixels in from the grid's left and 6
    // below its bottom edge.
    EXPECT_EQ(box->pos(), QPoint(grid()->x() + 100 / 15, grid()->geometry().bottom() + 1 + 100 / 15));
}

TEST_F(DivisionEditorPlan, RefreshRewritesTheTeacherTableFromTheGrid)
{
    // The refresh runs while locked and rebuilds 任课表's seven rows from the grid. It also lists the
    // grid's teachers in 教师表.
    t.exec(u"DELETE FROM 任课表"_s);
    action(u"mnuRJBiao"_s)->trigger();
    EXPECT_EQ(dialogs.texts(), QStringList{u"已刷新任教。"_s});
    EXPECT_EQ(value(u"SELECT count(*) FROM 任课表"_s), u"7"_s);
    EXPECT_EQ(column(u"SELECT 教师名 FROM 教师表 ORDER BY rowid"_s),
              (QStringList{u"张三"_s, u"李四"_s, u"赵六"_s, u"钱七"_s, u"王五"_s}));
}

// The window stays with its emptied grid and menus: the clerk types the new division at once.
TEST_F(DivisionEditorPlan, ClearingContentsRefusesWhileLockedThenEmptiesAndKeepsShowingTheGrid)
{
    // While locked the clear is refused and all four rows stay.
    action(u"mnuKONG"_s)->trigger();
    EXPECT_EQ(dialogs.lastText(), u"表格被锁不能进行操作。"_s);
    EXPECT_EQ(grid()->model()->rowCount(), 4);

    unlock();
    dialogs.answerYes();
    // A single Yes goes to the clear's question; the report names what was deleted and the folder
    // that holds a copy of the plan as it was.
    action(u"mnuKONG"_s)->trigger();
    EXPECT_TRUE(dialogs.lastText().startsWith(u"已完成清空！\n已删除："_s)) << dialogs.lastText().toStdString();
    EXPECT_TRUE(dialogs.lastText().contains(u"。\n清空前的整个排课方案已完整复制到文件夹“"_s))
        << dialogs.lastText().toStdString();
    EXPECT_EQ(grid()->model()->rowCount(), 0);
    // Only the rows go: the seven headings stay, so new classes can be typed in at once.
    EXPECT_EQ(grid()->model()->columnCount(), 7);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(grid()->isVisible());
    EXPECT_EQ(state.ClassCount, 0);
}

TEST_F(DivisionEditorPlan, FullClearLeavesAWorkingWindowOnAnEmptyDatabase)
{
    // Yes is queued for each of the two questions the full clear asks.
    dialogs.answerYes();
    dialogs.answerYes();
    action(u"mnuWKONG"_s)->trigger();
    EXPECT_TRUE(dialogs.lastText().startsWith(u"已完成完全清空操作。"_s));
    EXPECT_EQ(grid()->model()->rowCount(), 0);
    // Three columns remain of the seven, so every course column pair is gone; the pickers are
    // emptied too.
    EXPECT_EQ(grid()->model()->columnCount(), 3);
    EXPECT_EQ(child<QComboBox>(u"CmbxB"_s)->count(), 0);
    EXPECT_EQ(child<QComboBox>(u"Combo1"_s)->count(), 0);
    EXPECT_TRUE(state.GradeList.isEmpty() || state.GradeList == u"/"_s);

    // The window goes on working on the new file.
    dialogs.answerInput(u"英语"_s);
    // Adding 英语 takes the grid from 3 to 5 columns, a teacher column and a periods column. In 设课表,
    // 英语 becomes the column at index 3.
    action(u"mnuAddLie"_s)->trigger();
    EXPECT_EQ(grid()->model()->columnCount(), 5);
    EXPECT_EQ(t.db.columns(u"设课表"_s).value(3), u"英语"_s);
}

} // namespace
