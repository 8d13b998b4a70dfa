// The one-key backup, clear and restore as the clerk reaches them: from the main window's menus,
// with scheduling windows open on the plan they replace.
#include "core/sharedstate.h"
#include "division/planstatesource.h"
#include "app/ui/mainwindow.h"
#include "core/statereloader.h"
#include "app/ui/windowcatalog.h"
#include "platform/settings.h"
#include "scheduling/ui/classboardwindow.h"
#include "substitution/ui/lessonswapwindow.h"
#include "substitution/ui/swaplinesoverlay.h"
#include "widgets/weekgridwidget.h"

#include "support/recordingopener.h"
#include "support/scripteddialogs.h"
#include "support/testdb.h"

#include <QAction>
#include <QCoreApplication>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QListWidget>
#include <QMenuBar>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

class OneKeyEntries : public ::testing::Test {
protected:
    OneKeyEntries()
        : settings(t.folder() + u"settings.ini"_s)
        , reloader(std::make_unique<PlanStateSource>(t.db), state, t.notifier)
        , window(AppContext{t.db, state, dialogs, settings, opener, t.notifier, [] { return QDate(2024, 3, 1); }}, reloader)
    {
        t.runScript(u"division/backup/plan.sql"_s);
        state.startUp(t.folder());
        registerWindows(window);
        window.loadState();
        board = window.catalog().classBoard.open();
        classes = board ? board->findChild<QListWidget*>(u"LstBJ"_s) : nullptr;
    }
    void trigger(const QString& entry)
    {
        // Only the main window's own menus: an open editor may carry an entry of the same name.
        QAction* action = window.menuBar()->findChild<QAction*>(entry);
        ASSERT_TRUE(action && action->isEnabled()) << entry.toStdString();
        action->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    int rows(const QString& table) { return t.column(u"SELECT count(*) FROM "_s + table).value(0).toInt(); }

    TestDb t;
    SharedState state;
    ScriptedDialogs dialogs;
    AppSettings settings;
    RecordingOpener opener;
    StateReloader reloader;
    MainWindow window;
    QPointer<QWidget> board;
    QListWidget* classes = nullptr;
};

} // namespace

TEST_F(OneKeyEntries, ClearingWithWindowsOpenLeavesThemOnTheEmptyPlan)
{
    ASSERT_TRUE(classes);
    ASSERT_EQ(classes->count(), 3);
    // The conditions editor holds the old plan's rows; it must not outlive them.
    QPointer<QWidget> conditions = window.catalog().conditions.open();
    ASSERT_TRUE(conditions);
    dialogs.answerYes();
    dialogs.answerYes();
    dialogs.answerYes();

    trigger(u"mnuClear"_s);

    EXPECT_TRUE(dialogs.lastText().startsWith(u"已完成一键清空操作。建议立即重启本软件以避免由于清空后空白数据带来的某些异常错误"
                                              "（提示：使用本软件过程中，凡有异常出现 请先关闭软件再进行重新运行）。\n"
                                              "已删除：排课条件 "_s))
        << dialogs.lastText().toStdString();
    EXPECT_TRUE(dialogs.lastText().contains(u"。\n清空前的整个排课方案已完整复制到文件夹“"_s)) << dialogs.lastText().toStdString();
    EXPECT_EQ(rows(u"设课表"_s), 0);
    EXPECT_EQ(rows(u"教师课表"_s), 0);
    ASSERT_TRUE(board);
    EXPECT_EQ(classes->count(), 0);
    EXPECT_TRUE(conditions.isNull());
    EXPECT_EQ(state.ClassCount, 0);
}

TEST_F(OneKeyEntries, BackupClearAndRestoreFromTheMenus)
{
    const QString file = t.folder() + u"全校方案.txt"_s;
    dialogs.answerFile(file);
    dialogs.answerYes();
    trigger(u"mnuBF"_s);
    EXPECT_TRUE(dialogs.lastText().startsWith(u"已完成一键备份文件的输出,该文件可做为一键恢复的依据。请记住其文件名及保存位置："_s
                                              + file + u"\n本方案中以下数据不在一键备份文件中"_s))
        << dialogs.lastText().toStdString();

    // A restore into the plan it was made from is refused.
    trigger(u"mnuHF"_s);
    EXPECT_TRUE(dialogs.lastText().startsWith(u"当前排课方案数据未清空，不能进行恢复操作！"_s));

    dialogs.answerYes();
    dialogs.answerYes();
    dialogs.answerNo();
    trigger(u"mnuClear"_s);
    EXPECT_TRUE(dialogs.lastText().startsWith(u"已完成全部表的逐表清空操作.\n"_s)) << dialogs.lastText().toStdString();
    EXPECT_EQ(classes->count(), 0);

    dialogs.answerYes();
    dialogs.answerFile(file);
    dialogs.answerYes();
    trigger(u"mnuHF"_s);
    EXPECT_TRUE(dialogs.lastText().startsWith(u"已完成一键恢复！"_s)) << dialogs.lastText().toStdString();
    EXPECT_EQ(rows(u"教师课表"_s), 18);
    EXPECT_EQ(state.ClassCount, 3);
    ASSERT_TRUE(board);
    EXPECT_EQ(classes->count(), 3);
}

// Windows left open over a clear and a restore show the plan they now stand on: the swap window
// forgets the checked lessons (nothing left to print), the lines it drew on the class board go,
// and the board's class totals follow the plan.
TEST_F(OneKeyEntries, OpenWindowsFollowAClearAndARestore)
{
    QAction* swapEntry = window.menuBar()->findChild<QAction*>(u"mnuHK"_s);
    ASSERT_TRUE(swapEntry && swapEntry->isEnabled());
    swapEntry->trigger();
    ClassBoardWindow* classBoard = window.catalog().classBoard.window();
    LessonSwapWindow* swap = window.catalog().lessonSwap.window();
    ASSERT_TRUE(classBoard && swap);
    classBoard->findChild<QAction*>(u"mnuJShu"_s)->trigger();
    auto* totals = classBoard->findChild<QListWidget*>(u"LstZJS"_s);
    ASSERT_TRUE(totals && !totals->isHidden());
    QStringList totalsBefore;
    for (int i = 0; i < totals->count(); ++i)
        totalsBefore << totals->item(i)->text();
    ASSERT_FALSE(totalsBefore.isEmpty());

    const QList<QListWidgetItem*> shown = classes->findItems(u"高一1"_s, Qt::MatchExactly);
    ASSERT_EQ(shown.size(), 1);
    classes->setCurrentItem(shown.first());
    const Week week{5, 3, 2};
    for (int cell : {week.index(1, 1), week.index(2, 1)})
        classBoard->gridCellPressed(cell, Qt::LeftButton, Qt::ShiftModifier);
    swap->findChild<QPushButton*>(u"Command13"_s)->click();
    ASSERT_EQ(swap->findChild<QLineEdit*>(u"Text1"_s)->text(), u"张三 星期一第1节 高一1 语文"_s);
    t.exec(u"INSERT INTO 换课信息 (日期, 换课信息) VALUES (?, ?)"_s,
           {u"2024年03月01日"_s,
            u"互换=张三 星期一第1节 高一1 语文<-->李四 星期二第1节 高一1 数学"_s});
    t.notifier.announce(DataChange{{u"换课信息"_s}, {}, {}, nullptr});
    auto* records = swap->findChild<QTableView*>(u"DataGrid5"_s);
    records->setCurrentIndex(records->model()->index(0, 0));
    swap->findChild<QPushButton*>(u"CmdShow"_s)->click();
    auto* lines = classBoard->weekGrid()->findChild<SwapLinesOverlay*>();
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->lines().size(), 1);

    const QString file = t.folder() + u"全校方案.txt"_s;
    dialogs.answerFile(file);
    dialogs.answerYes();
    trigger(u"mnuBF"_s);
    dialogs.answerYes();
    dialogs.answerYes();
    dialogs.answerNo();
    trigger(u"mnuClear"_s);
    ASSERT_TRUE(dialogs.lastText().startsWith(u"已完成全部表的逐表清空操作.\n"_s)) << dialogs.lastText().toStdString();

    EXPECT_EQ(swap->findChild<QLineEdit*>(u"Text1"_s)->text(), u""_s);
    EXPECT_EQ(swap->findChild<QLineEdit*>(u"Text2"_s)->text(), u""_s);
    EXPECT_EQ(swap->findChild<QLabel*>(u"Label8"_s)->text(), u"可否互换："_s);
    EXPECT_TRUE(lines->lines().isEmpty());
    EXPECT_EQ(totals->count(), 0);
    swap->findChild<QPushButton*>(u"Command11"_s)->click();
    EXPECT_EQ(dialogs.lastText(), u"请先标选两节课并点击【换 课】。"_s);

    dialogs.answerYes();
    dialogs.answerFile(file);
    dialogs.answerYes();
    trigger(u"mnuHF"_s);
    ASSERT_TRUE(dialogs.lastText().startsWith(u"已完成一键恢复！"_s)) << dialogs.lastText().toStdString();
    QStringList totalsAfter;
    for (int i = 0; i < totals->count(); ++i)
        totalsAfter << totals->item(i)->text();
    EXPECT_EQ(totalsAfter, totalsBefore);
    EXPECT_EQ(classes->count(), 3);
}

// A plan as a copy and an older build leave it (no bell times, no class capacity, a teacher
// booked into two classes at one slot) goes through the menus: the backup names the clash before
// anything is cleared, the clear swaps the file, and the restore brings the plan back, the lesson
// it left out named first and the missing capacity last.
TEST_F(OneKeyEntries, APlanAnOlderBuildLeftComesBackFromTheMenus)
{
    t.exec(u"DELETE FROM 作息表"_s);
    t.exec(u"UPDATE 参数 SET 班容量 = NULL"_s);
    t.exec(u"UPDATE 班级课表 SET 周二 = '数学', 师二 = '李四' WHERE 班级 = '高一2' AND 节序 = 1"_s);
    const QString file = t.folder() + u"全校方案.txt"_s;
    const QString clash = u"李四 在周二第1节已有“高一1.数学”，不能再排 高一2 的数学课"_s;
    dialogs.answerFile(file);
    dialogs.answerYes();
    trigger(u"mnuBF"_s);
    ASSERT_EQ(dialogs.asked().last().kind, u"list"_s);
    EXPECT_EQ(dialogs.asked().last().text,
              u"已完成一键备份文件的输出，文件名及保存位置："_s + file
                  + u"。但方案中有以下内容，一键恢复时不能照原样恢复。建议先改正后重新备份，改正前不要清空排课方案："_s);
    EXPECT_EQ(dialogs.asked().last().detail, u"教师重复排课，一键恢复时后一节不恢复："_s + clash + u"。"_s);

    dialogs.answerYes();
    dialogs.answerYes();
    dialogs.answerYes();
    trigger(u"mnuClear"_s);
    EXPECT_TRUE(dialogs.lastText().startsWith(u"已完成一键清空操作。"_s)) << dialogs.lastText().toStdString();

    dialogs.answerYes();
    dialogs.answerFile(file);
    dialogs.answerYes();
    trigger(u"mnuHF"_s);
    ASSERT_EQ(dialogs.asked().last().kind, u"list"_s);
    EXPECT_TRUE(dialogs.asked().last().text.startsWith(u"已完成一键恢复！"_s));
    const QStringList report = dialogs.asked().last().detail.split(u'\n');
    EXPECT_EQ(report.first(), u"未恢复："_s + clash + u"，请在排课窗口另行排入。"_s);
    // The plan kept aside held nothing the backup leaves out: nothing is named as left out.
    EXPECT_EQ(report.last(), u"排课条件：1 条。"_s);
    EXPECT_EQ(rows(u"作息表"_s), 0);
    EXPECT_EQ(state.ClassCount, 3);
    ASSERT_TRUE(board);
    EXPECT_EQ(classes->count(), 3);
}
