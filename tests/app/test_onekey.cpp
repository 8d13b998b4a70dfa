// The one-key backup, clear and restore as the clerk reaches them: from the main window's menus,
// with scheduling windows open on the plan they replace.
#include "core/sharedstate.h"
#include "app/ui/mainwindow.h"
#include "core/statereloader.h"
#include "app/ui/windowcatalog.h"
#include "platform/settings.h"

#include "support/recordingopener.h"
#include "support/scripteddialogs.h"
#include "support/testdb.h"

#include <QAction>
#include <QCoreApplication>
#include <QListWidget>
#include <QMenuBar>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

class OneKeyEntries : public ::testing::Test {
protected:
    OneKeyEntries()
        : settings(t.folder() + u"settings.ini"_s)
        , reloader(t.db, state, t.notifier)
        , window(AppContext{t.db, state, dialogs, settings, opener, t.notifier}, reloader)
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

    EXPECT_EQ(dialogs.lastText(), u"已完成一键清空操作。建议立即重启本软件以避免由于清空后空白数据带来的某些异常错误"
                                  "（提示：使用本软件过程中，凡有异常出现 请先关闭软件再进行重新运行）。"_s);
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
    EXPECT_EQ(dialogs.lastText(), u"已完成一键备份文件的输出,该文件可做为一键恢复的依据。请记住其文件名及保存位置："_s + file);

    // A restore into the plan it was made from is refused.
    trigger(u"mnuHF"_s);
    EXPECT_TRUE(dialogs.lastText().startsWith(u"当前排课方案数据未清空，不能进行恢复操作！"_s));

    dialogs.answerYes();
    dialogs.answerYes();
    dialogs.answerNo();
    trigger(u"mnuClear"_s);
    EXPECT_EQ(dialogs.lastText(), u"已完成全部表的逐表清空操作."_s);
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
