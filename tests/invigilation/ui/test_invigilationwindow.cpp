/*
 * Drives InvigilationWindow through its widgets the way a clerk would: choosing tree nodes,
 * selecting grid cells, right-clicking, and clicking named buttons and menu actions. Every dialog
 * goes through ScriptedDialogs, whose queued answers are used in the order the window asks and
 * whose asked() record the tests read back, and file opening goes through RecordingOpener. The
 * window reads the fixture's database when it is built and re-reads 教师表 on a notice from
 * t.notifier, so tests that must change the data first build their own window. Cells are checked
 * in plan(), while the views are reached through viewIndex or raw model indexes.
 */
#include "invigilation/gradetablemodel.h"
#include "core/changenotifier.h"
#include "invigilation/ui/invigilationwindow.h"
#include "invigilationfixture.h"
#include "platform/settings.h"
#include "platform/tables.h"
#include "scheduling/randomsource.h"
#include "support/recordingopener.h"
#include "support/scripteddialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A window over the fixture's database, with settings in the test folder and a random source
// seeded with 7 so automatic runs repeat. Being a member, it is built before any test body runs.
struct WindowFixture : InvigilationFixture {
    ScriptedDialogs dialogs;
    RecordingOpener opener;
    AppSettings settings{t.folder() + u"settings.ini"_s};
    InvigilationWindow window{AppContext{t.db, state, dialogs, settings, opener, t.notifier},
                              std::make_unique<SeededRandom>(7)};

    // Returns the first match anywhere in the tree, or null. Counts added by Command3 become part
    // of the node text, as in 王一凡/2.
    QTreeWidgetItem* node(const QString& text)
    {
        const QList<QTreeWidgetItem*> found = window.tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    void selectCell(int row, int column)
    {
        QTableView* g = window.grid(window.currentGrade());
        // viewIndex maps the plan's row and column to the view's; the tests below find plan cell
        // (4, 3) at model index (3, 2).
        g->setCurrentIndex(static_cast<GradeTableModel*>(g->model())->viewIndex(row, column));
    }
    void rightClick()
    {
        QTableView* g = window.grid(window.currentGrade());
        // The tests expect the name to land in the current cell set by selectCell, so the click
        // only aims at the middle of the viewport.
        QTest::mouseClick(g->viewport(), Qt::RightButton, {}, g->viewport()->rect().center());
    }
    QString cell(int row, int column) const { return window.plan().grades[window.currentGrade()].text(row, column); }
    // Every exam of every grade given a date and times as the clerk types them: a grade a day.
    void timeEveryExam()
    {
        for (int g = 0; g < window.plan().grades.size(); ++g) {
            auto* m = static_cast<GradeTableModel*>(window.grid(g)->model());
            for (int c = GradeTable::FirstExamColumn; c < GradeTable::FirstExamColumn + 2; ++c) {
                // The first two exam columns get 08:00-08:30 and 10:00-10:30: for the second
                // column, 8 + 2 * 1 gives 10, padded to two digits. Each grade gets its own day,
                // 10 + g, so no exams of different grades meet.
                const QString hour = QString::number(8 + 2 * (c - GradeTable::FirstExamColumn)).rightJustified(2, u'0');
                const QStringList texts{u"2026/06/%1"_s.arg(10 + g), hour + u":00"_s, hour + u":30"_s};
                // texts is indexed from DateRow, so the date, start and end rows must follow one
                // another in that order.
                for (int r = GradeTable::DateRow; r <= GradeTable::EndRow; ++r)
                    ASSERT_TRUE(m->setData(m->viewIndex(r, c), texts[r - GradeTable::DateRow], Qt::EditRole));
            }
        }
    }
};

} // namespace

TEST(InvigilationWindow, OpensWithAGridPerGradeAndTheTeacherTree)
{
    WindowFixture f;
    EXPECT_EQ(f.window.windowTitle(), u"教师监考表"_s);
    // Two grades, so grids 0 and 1 exist and grid 2 does not.
    ASSERT_NE(f.window.grid(1), nullptr);
    EXPECT_EQ(f.window.grid(2), nullptr);
    QTreeWidget* tree = f.window.tree();
    // One node per grade and a last one, 其他, for names added by hand; under a grade come its
    // courses, and under each course its teachers.
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    EXPECT_EQ(tree->topLevelItem(2)->text(0), u"其他"_s);
    QTreeWidgetItem* chinese = tree->topLevelItem(0)->child(0);
    EXPECT_EQ(chinese->text(0), u"语文"_s);
    ASSERT_EQ(chinese->childCount(), 2);
    EXPECT_EQ(chinese->child(0)->text(0), u"王一"_s);
    EXPECT_EQ(chinese->child(1)->text(0), u"钱七"_s);
    EXPECT_EQ(f.window.plan().grades[1].roomCount(), 2);
}

TEST(InvigilationWindow, OnlyATeacherBecomesCurrentAndIsPlacedByRightClick)
{
    WindowFixture f;
    f.selectCell(4, 3);
    // Grade and 其他 nodes are not teachers: choosing them leaves no current teacher, and a right
    // click places nothing.
    for (const QString& notTeacher : {u"高一"_s, u"其他"_s}) {
        f.window.chooseNode(f.node(notTeacher));
        EXPECT_TRUE(f.window.currentTeacher().isEmpty()) << notTeacher.toStdString();
        f.rightClick();
        EXPECT_TRUE(f.cell(4, 3).isEmpty());
    }
    f.window.chooseNode(f.node(u"王一"_s));
    EXPECT_EQ(f.window.findChild<QLabel*>(u"Label3"_s)->text(), u"王一"_s);
    f.rightClick();
    EXPECT_EQ(f.cell(4, 3), u"王一"_s);
    // The second click meets the same name already in the cell, and the refusal is shown as a
    // message.
    f.rightClick();
    EXPECT_EQ(f.dialogs.messages(), QStringList{u"已有同名监考人"_s});

    f.selectCell(4, 1);
    f.rightClick();
    EXPECT_TRUE(f.cell(4, 1).isEmpty()) << "no name goes into the address column";
}

TEST(InvigilationWindow, AddedTeacherAndRoomsByMenu)
{
    WindowFixture f;
    f.window.findChild<QLineEdit*>(u"Text3"_s)->setText(u"外聘甲"_s);
    f.window.findChild<QPushButton*>(u"CmdAdd"_s)->click();
    QTreeWidgetItem* added = f.node(u"外聘甲"_s);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->parent()->text(0), u"其他"_s);

    // A cancelled input dialog adds no room; an answered one appends the room as row 6, with its
    // name in column 0.
    f.dialogs.answerInputCancel();
    f.window.findChild<QAction*>(u"mnuADD"_s)->trigger();
    EXPECT_EQ(f.window.plan().grades[0].roomCount(), 2) << "a cancelled room is no room";
    f.dialogs.answerInput(u"第3试室"_s);
    f.window.findChild<QAction*>(u"mnuADD"_s)->trigger();
    EXPECT_EQ(f.window.plan().grades[0].roomCount(), 3);
    EXPECT_EQ(f.cell(6, 0), u"第3试室"_s);

    f.dialogs.clear();
    // Row 2 holds 开考时间, not a room, so deletion shows one message and removes nothing.
    f.selectCell(2, 3);
    f.window.findChild<QAction*>(u"mnuDEL"_s)->trigger();
    EXPECT_EQ(f.cell(2, 0), u"开考时间"_s);
    EXPECT_EQ(f.dialogs.asked().size(), 1);
    EXPECT_EQ(f.dialogs.asked().first().kind, u"message"_s);

    QTableView* g = f.window.grid(0);
    // Raw model rows 3 and 4 are the plan's rows 4 and 5, the first two rooms, and the question
    // numbers them that way. Once both go, the added room moves up to row 4.
    g->selectionModel()->select(QItemSelection(g->model()->index(3, 0), g->model()->index(4, 0)),
                                QItemSelectionModel::ClearAndSelect);
    f.dialogs.clear();
    f.dialogs.answerYes();
    f.window.findChild<QAction*>(u"mnuDEL"_s)->trigger();
    EXPECT_EQ(f.dialogs.asked().first().text, u"真的要删除选定的第 4、5 行吗？"_s);
    EXPECT_EQ(f.window.plan().grades[0].roomCount(), 1);
    EXPECT_EQ(f.cell(4, 0), u"第3试室"_s);
}

TEST(InvigilationWindow, AutomaticRunAsksBeforeOverwritingHandWork)
{
    WindowFixture f;
    // The automatic run needs times on every exam first.
    f.timeEveryExam();
    f.selectCell(4, 3);
    f.window.chooseNode(f.node(u"王一"_s));
    f.rightClick();
    // With yes and then no to the run's two questions, 王一's cell stays as placed by hand.
    f.dialogs.answerYes();
    f.dialogs.answerNo();
    f.window.findChild<QPushButton*>(u"CmdPJK"_s)->click();
    EXPECT_EQ(f.cell(4, 3), u"王一"_s);
    ASSERT_EQ(f.dialogs.asked().size(), 2);

    f.dialogs.clear();
    // With yes to both, the run completes and fills cells such as (5, 4).
    f.dialogs.answerYes();
    f.dialogs.answerYes();
    f.window.findChild<QPushButton*>(u"CmdPJK"_s)->click();
    EXPECT_TRUE(f.dialogs.lastText().startsWith(u"已完成自动编排！"_s));
    EXPECT_FALSE(f.cell(5, 4).isEmpty());
}

// Exams without times are refused before anything is asked, and nothing is placed.
TEST(InvigilationWindow, AutomaticRunRefusesFirstWhileExamsHaveNoTime)
{
    WindowFixture f;
    f.timeEveryExam();
    auto* m = static_cast<GradeTableModel*>(f.window.grid(1)->model());
    // Clears only the start of 高二's second exam, which is then named in the refusal's detail.
    ASSERT_TRUE(m->setData(m->viewIndex(GradeTable::StartRow, GradeTable::FirstExamColumn + 1), QString(), Qt::EditRole));
    f.window.findChild<QPushButton*>(u"CmdPJK"_s)->click();
    ASSERT_EQ(f.dialogs.asked().size(), 1);
    // A list that scrolls: on a fresh table every exam stands in it.
    EXPECT_EQ(f.dialogs.asked().first().kind, u"list"_s);
    EXPECT_TRUE(f.dialogs.lastText().contains(u"自动编排没有进行"_s));
    EXPECT_EQ(f.dialogs.asked().first().detail, u"高二 数学"_s);
    // Nothing is placed in any grade.
    for (const GradeTable& t : f.window.plan().grades)
        EXPECT_FALSE(t.hasAssignments()) << t.grade().toStdString();
}

TEST(InvigilationWindow, ClosingWithWorkNotHandedOnAsksFirst)
{
    WindowFixture f;
    f.window.show();
    // A window with nothing done closes without a question.
    EXPECT_TRUE(f.window.close()) << "nothing to lose yet";
    f.window.show();
    f.window.findChild<QAction*>(u"mnuADDL"_s)->trigger();
    // After mnuADDL, closing asks first, and answering no keeps the window open.
    f.dialogs.answerNo();
    EXPECT_FALSE(f.window.close());
    EXPECT_TRUE(f.window.isVisible());

    // The file answer has no extension: the export writes and opens 监考表.xlsx, after which closing
    // asks nothing.
    f.dialogs.answerFile(f.t.folder() + u"监考表"_s);
    f.window.findChild<QPushButton*>(u"CmdExcel"_s)->click();
    EXPECT_EQ(f.opener.opened, QStringList{f.t.folder() + u"监考表.xlsx"_s});
    f.dialogs.clear();
    EXPECT_TRUE(f.window.close());
    EXPECT_TRUE(f.dialogs.asked().isEmpty());
}

TEST(InvigilationWindow, CountsAndMarksFollowTheTree)
{
    WindowFixture f;
    // 王一凡 is placed in both exam columns of 高一, so the count below is 2.
    f.window.chooseNode(f.node(u"王一凡"_s));
    f.selectCell(4, 3);
    f.rightClick();
    f.selectCell(5, 4);
    f.rightClick();
    // Command3 writes each teacher's placement count after his name with a slash, giving 王一凡/2 and
    // 王一/0, and leaves course nodes as they are. Command4 takes the counts off again.
    f.window.findChild<QPushButton*>(u"Command3"_s)->click();
    EXPECT_NE(f.node(u"王一凡/2"_s), nullptr);
    EXPECT_NE(f.node(u"王一/0"_s), nullptr);
    EXPECT_NE(f.node(u"数学"_s), nullptr) << "a course is no teacher and gets no count";
    // Choosing a counted node still makes the bare name current.
    f.window.chooseNode(f.node(u"王一凡/2"_s));
    EXPECT_EQ(f.window.currentTeacher(), u"王一凡"_s);
    f.window.findChild<QPushButton*>(u"Command4"_s)->click();
    EXPECT_NE(f.node(u"王一凡"_s), nullptr);

    // mnuShow marks the current teacher's cells: plan (4, 3) is model (3, 2), while model (4, 2)
    // is the empty plan cell (5, 3).
    f.window.findChild<QAction*>(u"mnuShow"_s)->trigger();
    const QAbstractItemModel* m = f.window.grid(0)->model();
    EXPECT_TRUE(m->index(3, 2).data(GradeTableModel::MarkedRole).toBool());
    EXPECT_FALSE(m->index(4, 2).data(GradeTableModel::MarkedRole).toBool());
}

TEST(InvigilationWindow, TheTreeFollowsTheLimitsWhenTheFrameCloses)
{
    WindowFixture f;
    // A teacher with limit 0 is left out of the tree.
    EXPECT_EQ(f.node(u"张三"_s), nullptr) << "limit 0";
    f.window.findChild<QAction*>(u"mnuJKS"_s)->trigger();
    auto* frame = f.window.findChild<QWidget*>(u"Frame2"_s);
    ASSERT_TRUE(frame->isVisibleTo(&f.window));
    auto* table = f.window.findChild<QTableView*>(u"DataGrid1"_s);
    QAbstractItemModel* limits = table->model();
    // Rows follow 教师表: 王一, 王一凡, 张三, 李四, 赵六, 钱七.
    ASSERT_TRUE(limits->setData(limits->index(2, 3), u"2"_s, Qt::EditRole));
    // Command9 writes the one answered value into every selected row, here setting 李四 and 赵六 to 0.
    table->selectionModel()->select(QItemSelection(limits->index(3, 0), limits->index(4, 3)),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    f.dialogs.answerInput(u"0"_s);
    f.window.findChild<QPushButton*>(u"Command9"_s)->click();
    EXPECT_EQ(f.dialogs.asked().first().text, u"确认所选的 2 行 教师监考数限制值为："_s);
    // Command7 closes the frame and rebuilds the tree from the new limits.
    f.window.findChild<QPushButton*>(u"Command7"_s)->click();
    EXPECT_FALSE(frame->isVisibleTo(&f.window));
    EXPECT_NE(f.node(u"张三"_s), nullptr) << "raised from 0, back in the tree";
    EXPECT_EQ(f.node(u"李四"_s), nullptr);
    EXPECT_EQ(f.node(u"赵六"_s), nullptr) << "a run of limit-0 teachers goes whole";
    EXPECT_NE(f.node(u"钱七"_s), nullptr);
}

TEST(InvigilationWindow, NoticesBecomeDraftsAndTheDraftWindowIsAskedFor)
{
    WindowFixture f;
    f.window.chooseNode(f.node(u"王一凡"_s));
    f.selectCell(4, 3);
    f.rightClick();
    QSignalSpy requested(&f.window, &InvigilationWindow::windowRequested);
    // Command5 asks for an input, cancelled here, and then whether to open the draft box. The
    // single draft written has an empty 标题 and is addressed to 王一凡, the one teacher placed.
    f.dialogs.answerInputCancel();
    f.dialogs.answerYes();
    f.window.findChild<QPushButton*>(u"Command5"_s)->click();
    EXPECT_EQ(f.t.column(u"select 类型 || '|' || 标题 || '|' || 收信人 from 草稿箱"_s),
              QStringList{u"监考||王一凡"_s});
    EXPECT_EQ(f.dialogs.lastText(), u"已完成监考通知短信的导出。现在打开短信草稿箱吗？"_s);
    // Answering yes emits windowRequested once, asking for WindowKind::InvigilationNotice.
    ASSERT_EQ(requested.size(), 1);
    EXPECT_EQ(requested.first().first().value<WindowKind>(), WindowKind::InvigilationNotice);
}

TEST(InvigilationWindow, ChoosingAGradeLeavesNoTeacherToMark)
{
    WindowFixture f;
    f.window.chooseNode(f.node(u"王一凡"_s));
    f.selectCell(4, 3);
    f.rightClick();
    // Choosing a grade node clears the current teacher, so mnuShow has nobody to mark and says so.
    f.window.chooseNode(f.node(u"高一"_s));
    EXPECT_TRUE(f.window.findChild<QLabel*>(u"Label3"_s)->text().isEmpty());
    f.window.findChild<QAction*>(u"mnuShow"_s)->trigger();
    EXPECT_EQ(f.dialogs.messages(), QStringList{u"未选定当前教师，请在左侧任教树中选定。"_s});
    EXPECT_FALSE(f.window.grid(0)->model()->index(3, 2).data(GradeTableModel::MarkedRole).toBool());
}

// While the limits frame is open, a teacher chosen in the tree narrows its table to his row, so
// "多行赋值" reaches him alone; the limit then holds for the placements by hand at once, and the
// frame shows every teacher again when it is read afresh.
TEST(InvigilationWindow, TheLimitsFrameNarrowsToTheChosenTeacher)
{
    WindowFixture f;
    f.window.findChild<QAction*>(u"mnuJKS"_s)->trigger();
    auto* table = f.window.findChild<QTableView*>(u"DataGrid1"_s);
    QAbstractItemModel* limits = table->model();
    // Six rows, one for each teacher in 教师表.
    ASSERT_EQ(limits->rowCount(), 6);

    // Choosing a teacher in the tree while the frame is open narrows the table to his row, so
    // selectAll and Command9 reach only him.
    f.window.chooseNode(f.node(u"王一凡"_s));
    ASSERT_EQ(limits->rowCount(), 1);
    EXPECT_EQ(limits->index(0, 0).data().toString(), u"王一凡"_s);
    table->selectAll();
    f.dialogs.answerInput(u"1"_s);
    f.window.findChild<QPushButton*>(u"Command9"_s)->click();
    EXPECT_EQ(f.dialogs.asked().first().text, u"确认所选的 1 行 教师监考数限制值为："_s);
    // Only 王一凡 changes; 王一's empty limit stays NULL and shows as empty through ifnull.
    EXPECT_EQ(f.t.column(u"select 教师名 || '=' || ifnull(监考限数, '') from 教师表"_s),
              (QStringList{u"王一="_s, u"王一凡=1"_s, u"张三=0"_s, u"李四=100"_s, u"赵六=1"_s, u"钱七=100"_s}));

    f.dialogs.clear();
    // The new limit of 1 holds for placement by hand at once: the second cell is refused with the
    // limit message.
    f.selectCell(4, 3);
    f.rightClick();
    f.selectCell(5, 4);
    f.rightClick();
    EXPECT_EQ(f.cell(4, 3), u"王一凡"_s);
    EXPECT_TRUE(f.cell(5, 4).isEmpty());
    EXPECT_EQ(f.dialogs.messages(), QStringList{u"王一凡 的监考限数为 1，已安排监考 1 场，不能再安排。"_s});

    // Command7 shows every row again, yet choosing a teacher still narrows the table; mnuJKS then
    // reads all six afresh.
    f.window.findChild<QPushButton*>(u"Command7"_s)->click();
    EXPECT_EQ(limits->rowCount(), 6);
    f.window.chooseNode(f.node(u"李四"_s));
    EXPECT_EQ(limits->rowCount(), 1);
    f.window.findChild<QAction*>(u"mnuJKS"_s)->trigger();
    EXPECT_EQ(limits->rowCount(), 6) << "监考场数 reads every teacher again";
}

// 王一 is deleted from 教师表 in another window after being placed: he leaves the tree and stops
// being current, the cell that holds him is named, and his name is refused when typed into a
// cell or added under "其他"; a name 教师表 never held is still taken.
TEST(InvigilationWindow, ATeacherDeletedElsewhereIsNamedAndRefused)
{
    WindowFixture f;
    f.selectCell(4, 3);
    f.window.chooseNode(f.node(u"王一"_s));
    f.rightClick();
    ASSERT_EQ(f.cell(4, 3), u"王一"_s);
    // Room and subject are read from the plan so the expected detail line does not hard-code them.
    const QString room = f.cell(4, GradeTable::LabelColumn);
    const QString subject = f.cell(GradeTable::SubjectRow, 3);

    f.t.exec(u"DELETE FROM 教师表 WHERE 教师名 = '王一'"_s);
    // The notice of a 教师表 change makes the window re-read it, find 王一 gone while still placed, and
    // list where he is placed.
    f.t.notifier.announce(DataChange{{Tables::Teachers}, {}, {}, nullptr});
    ASSERT_EQ(f.dialogs.asked().size(), 1);
    EXPECT_EQ(f.dialogs.asked()[0].kind, u"list"_s);
    EXPECT_EQ(f.dialogs.asked()[0].text, u"以下监考人已不在教师表中（已在【年级 教师 作息】等窗口删除或改名），"
                                         u"监考表中仍有其监考安排，请撤销后另行安排："_s);
    EXPECT_EQ(f.dialogs.asked()[0].detail, u"王一：高一 "_s + subject + u' ' + room);
    EXPECT_EQ(f.node(u"王一"_s), nullptr);
    EXPECT_NE(f.node(u"王一凡"_s), nullptr);
    EXPECT_TRUE(f.window.currentTeacher().isEmpty());

    const QString gone = u"教师 王一 已不在教师表中（已在【年级 教师 作息】等窗口删除或改名），"_s;
    f.dialogs.clear();
    auto* m = static_cast<GradeTableModel*>(f.window.grid(0)->model());
    // A typed cell is refused whole when any name in it is gone, so 王一凡 is not written either.
    EXPECT_FALSE(m->setData(m->viewIndex(5, 3), u"王一凡 王一"_s, Qt::EditRole));
    EXPECT_EQ(f.cell(5, 3), QString());
    f.window.findChild<QLineEdit*>(u"Text3"_s)->setText(u"王一"_s);
    f.window.findChild<QPushButton*>(u"CmdAdd"_s)->click();
    // The grid's refusal names its row (the room) and its column (the exam); the box's does not.
    EXPECT_EQ(f.dialogs.messages(), (QStringList{u"第 5 行（第2试室）“语文”："_s + gone + u"没有写入监考表。"_s, gone + u"没有添加。"_s}));
    EXPECT_EQ(f.node(u"其他"_s)->childCount(), 0);

    // Names that neither table knows are taken, and the double blank is folded to one.
    EXPECT_TRUE(m->setData(m->viewIndex(5, 3), u"王一凡  外聘乙"_s, Qt::EditRole));
    EXPECT_EQ(f.cell(5, 3), u"王一凡 外聘乙"_s);
    // A limit written later names nobody again.
    f.dialogs.clear();
    f.t.notifier.announce(DataChange{{Tables::Teachers}, {}, {}, nullptr});
    // No dialog appears, even though cell (4, 3) still holds 王一.
    EXPECT_TRUE(f.dialogs.asked().isEmpty());
}

// 王一 was deleted from 教师表 before the window opened (任课表 keeps his rows): he is in no part
// of the tree, and his name is refused in a cell and under "其他", as it is when he goes while
// the window is open; a name neither table knows is still taken.
TEST(InvigilationWindow, ATeacherDeletedBeforeItOpenedIsNeverOffered)
{
    // The window is built here, after the delete, because WindowFixture's window reads 教师表 before
    // a test body could change it.
    InvigilationFixture f;
    f.t.exec(u"DELETE FROM 教师表 WHERE 教师名 = '王一'"_s);
    ScriptedDialogs dialogs;
    RecordingOpener opener;
    AppSettings settings{f.t.folder() + u"settings.ini"_s};
    InvigilationWindow window{AppContext{f.t.db, f.state, dialogs, settings, opener, f.t.notifier},
                              std::make_unique<SeededRandom>(7)};
    // He is missing under every course, though 任课表 still has his rows.
    EXPECT_TRUE(window.tree()->findItems(u"王一"_s, Qt::MatchExactly | Qt::MatchRecursive).isEmpty());
    EXPECT_FALSE(window.tree()->findItems(u"王一凡"_s, Qt::MatchExactly | Qt::MatchRecursive).isEmpty());
    EXPECT_TRUE(dialogs.asked().isEmpty());

    const QString gone = u"教师 王一 已不在教师表中（已在【年级 教师 作息】等窗口删除或改名），"_s;
    auto* m = static_cast<GradeTableModel*>(window.grid(0)->model());
    EXPECT_FALSE(m->setData(m->viewIndex(4, 3), u"王一"_s, Qt::EditRole));
    EXPECT_EQ(window.plan().grades[0].text(4, 3), QString());
    window.findChild<QLineEdit*>(u"Text3"_s)->setText(u"王一"_s);
    window.findChild<QPushButton*>(u"CmdAdd"_s)->click();
    // Row 4 is named with 第1试室, the first room.
    EXPECT_EQ(dialogs.messages(), (QStringList{u"第 4 行（第1试室）“语文”："_s + gone + u"没有写入监考表。"_s, gone + u"没有添加。"_s}));
    EXPECT_TRUE(m->setData(m->viewIndex(4, 3), u"王一凡 外聘乙"_s, Qt::EditRole));
    EXPECT_EQ(window.plan().grades[0].text(4, 3), u"王一凡 外聘乙"_s);
}

// While the window is open, 教师表 changes in another window the other ways too: 王一, deleted
// before it opened, is entered again and is offered under his course at once; 王一凡 is given a
// limit of 0 and leaves the tree; nobody is named as gone.
TEST(InvigilationWindow, TheTreeFollowsTeachersEnteredAndLimitsSetElsewhere)
{
    InvigilationFixture f;
    f.t.exec(u"DELETE FROM 教师表 WHERE 教师名 = '王一'"_s);
    ScriptedDialogs dialogs;
    RecordingOpener opener;
    AppSettings settings{f.t.folder() + u"settings.ini"_s};
    InvigilationWindow window{AppContext{f.t.db, f.state, dialogs, settings, opener, f.t.notifier},
                              std::make_unique<SeededRandom>(7)};
    // Returns the text of the parent node, the course a teacher is offered under, or an empty
    // string when he is not in the tree.
    const auto offered = [&window](const QString& name) {
        const QList<QTreeWidgetItem*> found = window.tree()->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? QString() : found.first()->parent()->text(0);
    };
    ASSERT_EQ(offered(u"王一"_s), QString());
    ASSERT_EQ(offered(u"王一凡"_s), u"数学"_s);

    // Inserted with 年级 高一 and announced, he appears under 语文 at once.
    f.t.exec(u"INSERT INTO 教师表 (教师名, 年级) VALUES ('王一', '高一')"_s);
    f.t.notifier.announce(DataChange{{Tables::Teachers}, {}, {}, nullptr});
    EXPECT_EQ(offered(u"王一"_s), u"语文"_s);

    // A limit of 0 set elsewhere takes 王一凡 out of the tree without naming him as gone.
    f.t.exec(u"UPDATE 教师表 SET 监考限数 = 0 WHERE 教师名 = '王一凡'"_s);
    f.t.notifier.announce(DataChange{{Tables::Teachers}, {}, {}, nullptr});
    EXPECT_EQ(offered(u"王一凡"_s), QString());
    EXPECT_EQ(offered(u"王一"_s), u"语文"_s);
    EXPECT_TRUE(dialogs.asked().isEmpty());
}
