#include "core/sharedstate.h"
#include "division/backupleftout.h"
#include "division/planclear.h"
#include "division/planstatesource.h"
#include "division/planwipe.h"
#include "app/ui/mainwindow.h"
#include "core/statereloader.h"
#include "app/ui/windowcatalog.h"
#include "platform/copyaside.h"
#include "platform/database.h"
#include "platform/filefaults.h"
#include "platform/foreigntables.h"
#include "platform/keptplan.h"
#include "platform/schema.h"
#include "platform/settings.h"
#include "scheduling/periodmend.h"
#include "sms/ui/smsplatformwindow.h"

#include "support/anothertool.h"
#include "support/recordingopener.h"
#include "support/scripteddialogs.h"
#include "support/testdb.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The roll-call window refusing to close, as the editors do when their question is answered No.
class RollCallStandIn : public RollCallWindow {
public:
    RollCallStandIn(const AppContext& ctx, bool refuse) : RollCallWindow(ctx, nullptr), m_refuse(refuse) {}
    bool m_refuse;

protected:
    void closeEvent(QCloseEvent* e) override
    {
        if (m_refuse)
            e->ignore();
        else
            e->accept();
    }
};

// What the clerk can still click: a menu of the bar (its text), or an entry anywhere below one.
QStringList usableEntries(QMenuBar* bar)
{
    QStringList live;
    std::function<void(const QList<QAction*>&, bool)> walk = [&](const QList<QAction*>& actions, bool top) {
        for (QAction* a : actions) {
            if (a->menu()) {
                if (top && a->isEnabled())
                    live << a->text();
                walk(a->menu()->actions(), false);
            } else if (a->isEnabled() && a->isVisible() && !a->text().isEmpty()) {
                live << a->objectName();
            }
        }
    };
    walk(bar->actions(), true);
    return live;
}

class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest()
        : settings(t.folder() + u"settings.ini"_s)
        , reloader(std::make_unique<PlanStateSource>(t.db), state, t.notifier)
        , window(AppContext{t.db, state, dialogs, settings, opener, t.notifier}, reloader)
    {
        state.startUp(t.folder());
        window.setQuitHandler([this] { ++quitCalls; });
    }
    QAction* entry(const QString& name) { return window.findChild<QAction*>(name); }
    WindowCatalog& catalog() { return window.catalog(); }
    // The class board of a shown main window, on a week of 5 days of 8 periods.
    ClassBoardWindow* openClassBoard()
    {
        registerWindows(window);
        state.DaysPerWeek = 5;
        state.PeriodsPerDay = 8;
        state.MorningPeriods = 4;
        window.show();
        return catalog().classBoard.open();
    }

    void provideRollCall(bool refuse = false)
    {
        catalog().rollCall.provide([this, refuse] {
            ++created;
            return new RollCallStandIn(window.context(), refuse);
        });
    }

    TestDb t;
    SharedState state;
    ScriptedDialogs dialogs;
    AppSettings settings;
    RecordingOpener opener;
    StateReloader reloader;
    MainWindow window;
    int quitCalls = 0;
    int created = 0;
};

} // namespace

TEST_F(MainWindowTest, MenuBarAsTheSchoolKnowsIt)
{
    EXPECT_EQ(window.windowTitle(), u"岚舟选课排课系统 Lumo.40RT"_s);
    QStringList titles;
    for (QAction* a : window.menuBar()->actions())
        if (!a->text().isEmpty())
            titles << a->text();
    EXPECT_EQ(titles, (QStringList{u"输入(&I)"_s, u"排课(&P)"_s, u"排监考(&J)"_s, u"查询"_s, u"代课换课"_s, u"输出"_s,
                                   u"短信(&M)"_s, u"打印"_s, u"总指引"_s, u"退出系统"_s}));
    struct Case { const char* name; const char* caption; bool visible; };
    const Case cases[] = {
        {"mnuNJ", "年级 教师 作息", true},     {"mnuKBan", "开班设课:分工表", true},
        {"mnu63", "【6选3】全面走班部署", true}, {"mnuJSmode", "教师模式", true},
        {"mnuQX", "全校模式", true},           {"mnuSend", "远程传输到工作站供查询打印", false},
        {"mnuWeb", "网页课表HTM文件", true},    {"mnuHis", "收件", false},
        {"mnuPstu", "全面走班学生课表", false}, {"mnuQz", "全面走班课表", false},
        {"mnuJKBm", "监考表", true},           {"mnuDY", "自定义：调课代课换课等特殊课表", true},
    };
    for (const Case& c : cases) {
        QAction* a = entry(QString::fromLatin1(c.name));
        ASSERT_NE(a, nullptr) << c.name;
        EXPECT_EQ(a->text(), QString::fromUtf8(c.caption)) << c.name;
        EXPECT_EQ(a->isVisible(), c.visible) << c.name;
    }
    EXPECT_FALSE(entry(u"mnu63"_s)->isEnabled());   // until its window is provided
}

// The teacher-mode board and the web timetable page are built: a clerk reaches both from the menus.
TEST_F(MainWindowTest, BuiltTeacherBoardAndWebPageAreReachable)
{
    registerWindows(window);
    for (const QString& name : {u"mnuJSmode"_s, u"mnuWeb"_s}) {
        ASSERT_NE(entry(name), nullptr) << name.toStdString();
        EXPECT_TRUE(entry(name)->isVisible()) << name.toStdString();
        EXPECT_TRUE(entry(name)->isEnabled()) << name.toStdString();
    }
    entry(u"mnuJSmode"_s)->trigger();
    ASSERT_NE(catalog().teacherBoard.window(), nullptr);
    EXPECT_EQ(catalog().teacherBoard.window()->windowTitle(), u"教师模式"_s);

    dialogs.clear();
    dialogs.answerInputCancel();
    entry(u"mnuWeb"_s)->trigger();
    ASSERT_FALSE(dialogs.asked().isEmpty());
    EXPECT_TRUE(dialogs.asked().first().text.startsWith(u"为确保课表上传到青禾在线后"_s));
    EXPECT_EQ(dialogs.lastText(), u"  学校名称不能为空！"_s);
}

TEST_F(MainWindowTest, EntriesWaitForTheirWindow)
{
    EXPECT_FALSE(entry(u"mnuNJ"_s)->isEnabled());
    EXPECT_FALSE(entry(u"mnuDM"_s)->isEnabled());
    EXPECT_FALSE(entry(u"mnuClear"_s)->isEnabled());
    EXPECT_TRUE(entry(u"mnuHelp"_s)->isEnabled());
    provideRollCall();
    EXPECT_TRUE(entry(u"mnuDM"_s)->isEnabled());
    EXPECT_FALSE(entry(u"mnuNJ"_s)->isEnabled());
    int cleared = 0;
    catalog().wipe.provide([&] { ++cleared; });
    entry(u"mnuClear"_s)->trigger();
    EXPECT_EQ(cleared, 1);
    // Opening twice brings the same window forward.
    entry(u"mnuDM"_s)->trigger();
    entry(u"mnuDM"_s)->trigger();
    EXPECT_EQ(created, 1);
    EXPECT_EQ(window.mdiArea()->subWindowList().size(), 1);
}

TEST_F(MainWindowTest, GuardsRefuseWithoutClassesOrTeachers)
{
    // The guards refuse before anything is built.
    catalog().substitutionRecords.provide([] { return static_cast<SwapStatisticsWindow*>(nullptr); });
    catalog().invigilation.provide([this] {
        ++created;
        return static_cast<InvigilationWindow*>(nullptr);
    });
    catalog().combinedTimetable.provide(
        [this] {
            ++created;
            return new CombinedTimetableWindow(window.context());
        },
        [](CombinedTimetableWindow& w, bool unitMode) { w.setUnitMode(unitMode); });
    int substitutions = 0;
    catalog().substitution.provide([&] { ++substitutions; });
    catalog().swap.provide([&] { ++substitutions; });
    const QString refusal = u"班级数或教师数为0，请先完成输入并在【开班设课】窗口通过保存操作。"_s;
    for (const QString& name : {u"mnuDK"_s, u"mnuHK"_s, u"mnuDHTJ"_s, u"mnuDYKB"_s, u"mnuDY"_s}) {
        dialogs.clear();
        entry(name)->trigger();
        EXPECT_EQ(dialogs.messages(), QStringList{refusal}) << name.toStdString();
    }
    dialogs.clear();
    entry(u"mnuJKB"_s)->trigger();
    EXPECT_EQ(dialogs.messages(),
              QStringList{u"当前班级数为0，尚无法排监考，请先进行输入并在【开班设课】窗口通过保存操作。"_s});
    state.ClassCount = 3;
    dialogs.clear();
    entry(u"mnuJKB"_s)->trigger();
    EXPECT_EQ(dialogs.messages(),
              QStringList{u"当前课程名为空，尚无法排监考，请先进行输入并在【开班设课】窗口通过保存操作。"_s});
    EXPECT_EQ(created, 0);
    EXPECT_EQ(substitutions, 0);

    state.TeacherCount = 2;
    dialogs.clear();
    entry(u"mnuDY"_s)->trigger();
    EXPECT_TRUE(dialogs.messages().isEmpty());
    QWidget* hb = catalog().combinedTimetable.window();
    ASSERT_NE(hb, nullptr);
    EXPECT_EQ(hb->windowTitle(), u"组合课表-自定义"_s);
    EXPECT_FALSE(hb->findChild<QWidget*>(u"LstBJ2"_s)->isVisibleTo(hb));
    EXPECT_TRUE(hb->findChild<QWidget*>(u"LstZD"_s)->isVisibleTo(hb));
    entry(u"mnuDYKB"_s)->trigger();
    EXPECT_EQ(hb->windowTitle(), u"组合课表-教学单元"_s);
    EXPECT_TRUE(hb->findChild<QWidget*>(u"LstBJ2"_s)->isVisibleTo(hb));
    EXPECT_FALSE(hb->findChild<QWidget*>(u"CmdDEL"_s)->isVisibleTo(hb));
}

// The substitution and swap frames open as windows of their own, from the main menu and from
// the board's menu; the swap window comes with the board, on which its lessons are marked.
TEST_F(MainWindowTest, SubstitutionAndSwapOpenFromBothMenus)
{
    registerWindows(window);
    state.ClassCount = 3;
    state.TeacherCount = 2;
    ASSERT_TRUE(entry(u"mnuDK"_s)->isEnabled());
    entry(u"mnuDK"_s)->trigger();
    QWidget* substitution = catalog().substitutionFrame.window();
    ASSERT_NE(substitution, nullptr);
    EXPECT_EQ(substitution->objectName(), u"Frame2"_s);
    EXPECT_EQ(substitution->windowTitle(), u"代课"_s);
    EXPECT_EQ(catalog().classBoard.window(), nullptr);

    ASSERT_TRUE(entry(u"mnuHK"_s)->isEnabled());
    entry(u"mnuHK"_s)->trigger();
    QWidget* board = catalog().classBoard.window();
    QPointer<QWidget> swap = catalog().lessonSwap.window();
    ASSERT_NE(board, nullptr);
    ASSERT_NE(swap, nullptr);
    EXPECT_EQ(swap->windowTitle(), u"换课"_s);

    swap->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(swap.isNull());
    board->findChild<QAction*>(u"mnuhk"_s)->trigger();
    ASSERT_NE(catalog().lessonSwap.window(), nullptr);
    substitution->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    board->findChild<QAction*>(u"mnuhke"_s)->trigger();
    EXPECT_NE(catalog().substitutionFrame.window(), nullptr);
}

TEST_F(MainWindowTest, QuestionsInFrontOfWindows)
{
    catalog().wholeSchoolBoard.provide([this] {
        ++created;
        return new WholeSchoolBoardWindow(window.context());
    });
    catalog().choiceAdjustment.provide([this] {
        ++created;
        return new ChoiceAdjustmentWindow(window.context());
    });
    dialogs.answerNo();
    entry(u"mnuQX"_s)->trigger();
    dialogs.answerNo();
    entry(u"mnuTiaoZhen"_s)->trigger();
    EXPECT_EQ(created, 0);
    ASSERT_EQ(dialogs.asked().size(), 2);
    EXPECT_TRUE(dialogs.asked()[0].text.startsWith(u"警示：Lumo.40版本下 全校模式不支持作为主场排课操作！"_s));
    dialogs.answerYes();
    entry(u"mnuQX"_s)->trigger();
    EXPECT_EQ(created, 1);
}

TEST_F(MainWindowTest, QueryEntriesSwitchTheFrame)
{
    registerWindows(window);
    window.show();
    QWidget* first = nullptr;
    for (const auto& [name, frame] : {std::pair{u"mnuBjJs"_s, u"Frame2"_s}, std::pair{u"mnuMDan"_s, u"Frame3"_s},
                                      std::pair{u"mnuVstu"_s, u"Frame4"_s}}) {
        entry(name)->trigger();
        QWidget* q = catalog().query.window();
        ASSERT_NE(q, nullptr);
        if (!first)
            first = q;
        EXPECT_EQ(q, first);
        for (const QString& f : {u"Frame2"_s, u"Frame3"_s, u"Frame4"_s})
            EXPECT_EQ(q->findChild<QWidget*>(f)->isVisible(), f == frame) << name.toStdString();
    }
}

TEST_F(MainWindowTest, ExitAnsweredNoChangesNothing)
{
    state.CrossPlanDbPath = u"/plans/other/dbLumo.db"_s;
    dialogs.answerNo();
    window.exitProgram();
    EXPECT_EQ(dialogs.texts(), QStringList{u"确认要关闭当前排课系统吗？"_s});
    EXPECT_EQ(quitCalls, 0);
    EXPECT_TRUE(settings.value(u"跨方案路径"_s, u"跨方案路径"_s).isEmpty());
}

TEST_F(MainWindowTest, ExitAnsweredYesSavesBothValuesAndClosesEveryWindow)
{
    provideRollCall();
    entry(u"mnuDM"_s)->trigger();
    window.catalog().headTeacherList = u"/高一1:张三/"_s;
    dialogs.answerYes();
    window.exitProgram();
    EXPECT_EQ(quitCalls, 1);
    QSettings stored(t.folder() + u"settings.ini"_s, QSettings::IniFormat);
    EXPECT_EQ(stored.value(u"班主任/班主任"_s).toString(), u"/高一1:张三/"_s);
    EXPECT_TRUE(stored.contains(u"跨方案路径/跨方案路径"_s));   // written even when empty
    EXPECT_TRUE(window.mdiArea()->subWindowList().isEmpty());
}

// What the clerk typed must not be lost: No (or Escape) at a window's own question stops the exit.
TEST_F(MainWindowTest, ExitStopsWhenAWindowIsAnsweredNo)
{
    registerWindows(window);
    entry(u"mnuNJ"_s)->trigger();
    ASSERT_NE(catalog().basicData.window(), nullptr);
    dialogs.answerYes();
    dialogs.answerNo();
    window.exitProgram();
    EXPECT_EQ(dialogs.texts(), (QStringList{u"确认要关闭当前排课系统吗？"_s, u"退出前请进行保存操作。现在退出吗？"_s}));
    EXPECT_EQ(quitCalls, 0);
    EXPECT_NE(catalog().basicData.window(), nullptr);
    EXPECT_EQ(window.mdiArea()->subWindowList().size(), 1);

    dialogs.answerYes();
    dialogs.answerYes();
    window.exitProgram();
    EXPECT_EQ(quitCalls, 1);
    EXPECT_TRUE(window.mdiArea()->subWindowList().isEmpty());
}

TEST_F(MainWindowTest, CloseBoxKeepsRunningWhileAChildRefuses)
{
    provideRollCall(/*refuse=*/true);
    window.show();
    entry(u"mnuDM"_s)->trigger();
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(settings.value(u"班主任"_s, u"班主任"_s).isEmpty());
    auto* fake = static_cast<RollCallStandIn*>(catalog().rollCall.window());
    fake->m_refuse = false;
    EXPECT_TRUE(window.close());
}

TEST_F(MainWindowTest, WorkAreaScrollsToAWindowLargerThanIt)
{
    catalog().rollCall.provide([this] {
        auto* big = new RollCallWindow(window.context(), nullptr);
        big->setMinimumSize(1500, 1200);
        return big;
    });
    window.resize(800, 600);
    window.show();
    catalog().rollCall.open();
    QApplication::processEvents();
    EXPECT_TRUE(window.mdiArea()->verticalScrollBar()->isVisible());
    EXPECT_TRUE(window.mdiArea()->horizontalScrollBar()->isVisible());
    EXPECT_GT(window.mdiArea()->verticalScrollBar()->maximum(), 0);
}

// The division editor's keys (F9 " 添加行") answer as soon as the editor is opened, and still after
// the lock has taken the grid that held the focus out of use.
TEST_F(MainWindowTest, EditorKeysWorkOnceItHasTheFocusLockedOrNot)
{
    registerWindows(window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    entry(u"mnuKBan"_s)->trigger();
    QWidget* editor = catalog().divisionEditor.window();
    ASSERT_NE(editor, nullptr);
    const auto pressF9 = [&] {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_TRUE(focus == editor || editor->isAncestorOf(focus)) << focus->metaObject()->className();
        QTest::keyClick(focus, Qt::Key_F9);
    };
    pressF9();
    EXPECT_EQ(t.column(u"SELECT count(*) FROM 设课表"_s), QStringList{u"1"_s});

    editor->findChild<QAction*>(u"mnuUnlock"_s)->trigger();
    auto* grid = editor->findChild<QWidget*>(u"DataGrid1"_s);
    ASSERT_TRUE(grid->isEnabled());
    grid->setFocus();
    pressF9();
    EXPECT_EQ(t.column(u"SELECT count(*) FROM 设课表"_s), QStringList{u"2"_s});

    editor->findChild<QAction*>(u"mnuUnlock"_s)->trigger();
    ASSERT_FALSE(grid->isEnabled());
    pressF9();
    EXPECT_EQ(t.column(u"SELECT count(*) FROM 设课表"_s), QStringList{u"3"_s});
}

TEST_F(MainWindowTest, SchedulingMenuRefreshSaysWhatIsMissing)
{
    window.refreshBeforeScheduling();
    EXPECT_EQ(dialogs.messages(),
              QStringList{u"每周上课天数 每天上课节数 上午上课节数等不能为空值。请先完成输入。"_s});
}

// A plan refused on opening (here another program's file) leaves the guide and the exit: every
// entry that needs a plan stays off, windows registered later included, and the clerk is told
// why and what to do, in a message and in the status line.
TEST_F(MainWindowTest, ARefusedPlanLeavesOnlyTheGuideAndTheExit)
{
    const QString path = t.folder() + u"其他/dbLumo.db"_s;
    ASSERT_TRUE(QDir().mkpath(t.folder() + u"其他"_s));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    Database other;
    const Status opened = other.open(path);
    ASSERT_FALSE(opened.ok());

    registerWindows(window);
    window.refusePlan(opened.error());
    provideRollCall();

    ASSERT_EQ(dialogs.messages().size(), 1);
    const QString told = dialogs.messages().first();
    EXPECT_TRUE(told.startsWith(opened.error())) << told.toStdString();
    EXPECT_TRUE(told.contains(QDir::toNativeSeparators(path))) << told.toStdString();
    EXPECT_TRUE(told.contains(u"除“总指引”和“退出系统”外的菜单都已停用"_s)) << told.toStdString();
    EXPECT_TRUE(told.contains(u"--data-dir"_s)) << told.toStdString();
    const auto* notice = window.findChild<QLabel*>(u"lblNoPlan"_s);
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->text().contains(QDir::toNativeSeparators(state.AppFolder))) << notice->text().toStdString();

    EXPECT_EQ(usableEntries(window.menuBar()), (QStringList{u"mnuHelp"_s, u"mnuExit"_s}));
    for (const QString& name : {u"mnuNJ"_s, u"mnuKBan"_s, u"mnuDM"_s, u"mnuBF"_s, u"mnuHF"_s})
        EXPECT_FALSE(entry(name)->isEnabled()) << name.toStdString();
}

// A plan holding a period of a class in two rows (a file edited by hand) opens held: the clerk is
// told both rows with their lessons and teachers, only the one-key tools and the mend window work,
// and keeping one row there opens the plan with the row chosen, without a restart.
TEST_F(MainWindowTest, APlanWithAPeriodStoredTwiceOpensToItsMendAndThenWhole)
{
    t.exec(u"INSERT INTO 参数 VALUES (5, 2, 1, 50)"_s);
    t.exec(u"INSERT INTO 班级课表 (班级, 节序, 周一, 周二, 师一, 师二) VALUES ('高一1', 1, '', '', '', ''), "
           "('高一1', 2, '语文', '', '张三', ''), ('高一1', 2, '数学', '英语', '李四', '王五')"_s);
    t.exec(u"INSERT INTO 教师课表 (教师, 节序, 周一) VALUES ('张三', 2, '高一1.语文')"_s);
    registerWindows(window);
    window.show();
    window.loadState();

    ASSERT_EQ(dialogs.asked().size(), 1);
    const ScriptedDialogs::Asked told = dialogs.asked().first();
    EXPECT_EQ(told.kind, u"list"_s);
    EXPECT_TRUE(told.text.startsWith(u"班级课表中下列班级的同一节存有不止一行"_s)) << told.text.toStdString();
    EXPECT_EQ(told.detail.split(u'\n'),
              (QStringList{u"高一1 第2节："_s, u"    第1行：周一 语文（张三）  周二 空  周三 空  周四 空  周五 空"_s,
                           u"    第2行：周一 数学（李四）  周二 英语（王五）  周三 空  周四 空  周五 空"_s}));
    EXPECT_EQ(usableEntries(window.menuBar()),
              (QStringList{u"输入(&I)"_s, u"mnuClear"_s, u"mnuHF"_s, u"mnuMendPeriods"_s, u"输出"_s, u"mnuBF"_s,
                           u"mnuHelp"_s, u"mnuExit"_s}));
    EXPECT_NE(window.findChild<QLabel*>(u"lblPlanHeld"_s), nullptr);

    auto* mend = window.findChild<QWidget*>(u"frmPeriodMend"_s);
    ASSERT_NE(mend, nullptr);
    ASSERT_TRUE(mend->isVisible());
    // No row chosen: nothing is deleted.
    dialogs.clear();
    mend->findChild<QPushButton*>(u"cmdKeep"_s)->click();
    EXPECT_EQ(dialogs.messages(), QStringList{u"高一1 第 2 节没有选定保留的一行，班级课表未作修改。"_s});
    EXPECT_EQ(t.column(u"SELECT count(*) FROM 班级课表"_s), QStringList{u"3"_s});
    const QString kept = CopyAside::keptName(t.db.path(), u"保留前"_s, 1);
    EXPECT_FALSE(QFileInfo::exists(kept));

    dialogs.clear();
    mend->findChild<QRadioButton*>(u"optKeep0_1"_s)->click();
    mend->findChild<QPushButton*>(u"cmdKeep"_s)->click();
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages().first().startsWith(u"已处理：高一1 第2节 保留第2行"_s))
        << dialogs.messages().first().toStdString();
    // No backup holds the row deleted: the whole plan was kept aside first, and the message says where.
    EXPECT_TRUE(dialogs.messages().first().contains(u"处理之前的整个排课方案已完整复制到文件夹“"_s + QDir::toNativeSeparators(kept) + u"”中。"_s))
        << dialogs.messages().first().toStdString();
    {
        Database copy;
        ASSERT_TRUE(copy.openReadOnly(QDir(kept).filePath(u"dbLumo.db"_s)).ok());
        const Result<RowSet> rows = selectRows(copy.connection(), u"SELECT count(*) FROM 班级课表"_s);
        ASSERT_TRUE(rows.ok()) << rows.error().toStdString();
        EXPECT_EQ(rows->rows.value(0).value(0).toInt(), 3);
    }
    EXPECT_EQ(t.column(u"SELECT 节序 || ':' || 周一 || ':' || 周二 FROM 班级课表 ORDER BY rowid"_s),
              (QStringList{u"1::"_s, u"2:数学:英语"_s}));
    // 张三's lesson went with its row; the kept row's teachers hold theirs.
    EXPECT_EQ(t.column(u"SELECT 教师 || ':' || ifnull(周一, '') || ':' || ifnull(周二, '') FROM 教师课表 WHERE 节序 = 2 ORDER BY 教师"_s),
              (QStringList{u"张三::"_s, u"李四:高一1.数学:"_s, u"王五::高一1.英语"_s}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window.findChild<QWidget*>(u"frmPeriodMend"_s), nullptr);
    EXPECT_EQ(window.findChild<QLabel*>(u"lblPlanHeld"_s), nullptr);
    EXPECT_TRUE(entry(u"mnuNJ"_s)->isEnabled());
    EXPECT_FALSE(entry(u"mnuMendPeriods"_s)->isVisible());
    EXPECT_TRUE(usableEntries(window.menuBar()).contains(u"排课(&P)"_s));
}

// As the program starts: the plan is read, and its mend window opened, before the main window
// is first shown. The mend window opens at its size, not at the few pixels the work area had
// before it was shown.
TEST_F(MainWindowTest, TheMendWindowOpenedBeforeTheMainWindowIsShownOpensAtItsSize)
{
    t.exec(u"INSERT INTO 班级课表 (班级, 节序, 周一) VALUES ('高一1', 1, '语文'), ('高一1', 1, '数学')"_s);
    registerWindows(window);
    window.loadState();
    window.showAtStart();
    auto* mend = window.findChild<QWidget*>(u"frmPeriodMend"_s);
    ASSERT_NE(mend, nullptr);
    ASSERT_TRUE(mend->isVisible());
    const QSize area = window.findChild<QMdiArea*>()->viewport()->size();
    auto* frame = qobject_cast<QMdiSubWindow*>(mend->parentWidget());
    ASSERT_NE(frame, nullptr);
    // Its frame takes the size the window was drawn at (760 × 460), or the whole work area.
    EXPECT_GE(frame->width(), std::min(760, area.width())) << frame->width();
    EXPECT_GE(frame->height(), std::min(460, area.height())) << frame->height();
    EXPECT_TRUE(QRect(QPoint(0, 0), area).contains(frame->geometry()));
}

// A held plan replaced by one without such a period (a clear, a restore) is released, and the mend
// window closes itself.
TEST_F(MainWindowTest, AHeldPlanReplacedWithoutThePeriodTwiceIsReleased)
{
    t.exec(u"INSERT INTO 班级课表 (班级, 节序, 周一) VALUES ('高一1', 1, '语文'), ('高一1', 1, '数学')"_s);
    registerWindows(window);
    window.show();
    dialogs.clear();
    window.loadState();
    ASSERT_EQ(dialogs.asked().size(), 1);
    ASSERT_NE(window.findChild<QWidget*>(u"frmPeriodMend"_s), nullptr);
    EXPECT_FALSE(entry(u"mnuNJ"_s)->isEnabled());

    t.exec(u"DELETE FROM 班级课表"_s);
    t.notifier.announcePlanReplaced();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(entry(u"mnuNJ"_s)->isEnabled());
    EXPECT_EQ(window.findChild<QWidget*>(u"frmPeriodMend"_s), nullptr);
    EXPECT_EQ(window.findChild<QLabel*>(u"lblPlanHeld"_s), nullptr);
}

// A plan whose file holds another tool's trigger, its taking out declined, opens held with the
// one-key tools alone; its file replaced by an empty one (一键清空) releases it.
TEST_F(MainWindowTest, APlanWithAnotherToolsTriggerOpensHeldUntilItsFileIsReplaced)
{
    t.storeAsEarlier(u"CREATE TRIGGER 记录 AFTER INSERT ON 教师表 BEGIN SELECT 1; END"_s);
    registerWindows(window);
    window.show();
    dialogs.clear();
    dialogs.answerNo();
    window.loadState();

    ASSERT_EQ(dialogs.asked().size(), 1);
    const ScriptedDialogs::Asked told = dialogs.asked().first();
    EXPECT_EQ(told.kind, u"yesnolist"_s);
    EXPECT_TRUE(told.text.startsWith(u"计划文件中有别的工具加入的下列内容"_s)) << told.text.toStdString();
    EXPECT_EQ(told.detail, u"表“教师表”上有别的工具加入的触发器“记录”：它会在本程序写入时另外改动数据。"_s);
    EXPECT_EQ(usableEntries(window.menuBar()), (QStringList{u"输入(&I)"_s, u"mnuClear"_s, u"mnuHF"_s, u"输出"_s, u"mnuBF"_s,
                                                            u"mnuHelp"_s, u"mnuExit"_s}));
    ASSERT_NE(window.findChild<QLabel*>(u"lblPlanHeld"_s), nullptr);

    ASSERT_TRUE(PlanWipe(t.db, state, &t.notifier).replaceFile().ok());
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.planHeld());
    EXPECT_EQ(window.findChild<QLabel*>(u"lblPlanHeld"_s), nullptr);
    EXPECT_TRUE(entry(u"mnuNJ"_s)->isEnabled());
}

namespace {

// A plan another tool changed, as it is opened: a trigger on 选课回信, or 分层计划 made again
// without rowids, or 教师表 made a virtual table, among rows in every table.
struct ForeignCase {
    const char* name;
    bool withoutRowid;
    bool yes;   // the clerk's answer to taking it out
    bool virtualTable = false;
};

void PrintTo(const ForeignCase& c, std::ostream* os)
{
    *os << c.name;
}

class ForeignPlanTest : public MainWindowTest, public ::testing::WithParamInterface<ForeignCase> {
protected:
    void changeByAnotherTool()
    {
        const ForeignCase& c = GetParam();
        const QString trigger = c.withoutRowid || c.virtualTable ? QString() : u"记录"_s;
        QStringList statements = anotherToolsChanges(t.db.columns(u"分层计划"_s), trigger, c.withoutRowid);
        if (c.virtualTable)
            statements << u"DROP TABLE 教师表"_s << u"CREATE VIRTUAL TABLE 教师表 USING fts5(教师名, 年级, 手机号, 监考限数)"_s
                       << u"INSERT INTO 教师表 VALUES ('王霞', '高一', '13900001111', '2')"_s;
        t.storeAsEarlier(statements);
    }
    // Every table of the plan with its count of rows.
    QStringList counted() const
    {
        QStringList out;
        for (const QString& table : Schema::tableNames())
            out << table + u' ' + t.column(u"SELECT count(*) FROM \""_s + table + u'"').value(0);
        return out;
    }
};

const ForeignCase kForeignCases[] = {
    {"a trigger taken out", false, true},
    {"a trigger kept", false, false},
    {"a table without rowids made again", true, true},
    {"a table without rowids kept", true, false},
    {"a virtual table held", false, false, true},
};

} // namespace

// The opening names what was added and asks. Yes: the plan is copied aside, what was added taken
// out, and the plan is in use with every table as it was. No: nothing changes, the plan is held,
// and the way out it names keeps every table.
TEST_P(ForeignPlanTest, OpensAskingToTakeItOutAndKeepsEveryTable)
{
    const ForeignCase& c = GetParam();
    changeByAnotherTool();
    const QStringList before = counted();
    ASSERT_TRUE(before.contains(u"分层计划 25"_s) && before.contains(u"选课回信 25"_s) && before.contains(u"走班互斥 25"_s)
                && before.contains(u"学生课表 25"_s));
    registerWindows(window);
    window.show();
    dialogs.clear();
    // Nothing is asked of a plan the program cannot change back.
    if (!c.virtualTable)
        c.yes ? dialogs.answerYes() : dialogs.answerNo();
    window.loadState();

    if (c.virtualTable) {
        // Named with what to do, never asked, never said to be taken out.
        ASSERT_EQ(dialogs.asked().size(), 1);
        const ScriptedDialogs::Asked told = dialogs.asked().first();
        EXPECT_EQ(told.kind, u"list"_s);
        EXPECT_EQ(told.detail, u"表“教师表”被别的工具换成了虚拟表，本程序不能把它改回表。"_s);
        EXPECT_TRUE(told.text.contains(u"请用加入它们的那个工具"_s)) << told.text.toStdString();
        EXPECT_EQ(counted(), before);
        EXPECT_TRUE(QDir(t.folder()).entryList({u"dbLumo.db-改回前-*"_s}, QDir::Dirs).isEmpty());
        EXPECT_TRUE(window.planHeld());
        EXPECT_FALSE(entry(u"mnuNJ"_s)->isEnabled());
        ASSERT_NE(window.findChild<QLabel*>(u"lblPlanHeld"_s), nullptr);
        EXPECT_TRUE(window.findChild<QLabel*>(u"lblPlanHeld"_s)->text().contains(u"不能改回"_s));
        return;
    }
    ASSERT_EQ(dialogs.asked().size(), c.yes ? 2 : 1);
    const ScriptedDialogs::Asked asked = dialogs.asked().first();
    EXPECT_EQ(asked.kind, u"yesnolist"_s);
    EXPECT_EQ(asked.detail, c.withoutRowid ? u"表“分层计划”被别的工具改成了无行号表（WITHOUT ROWID）。"_s
                                           : u"表“选课回信”上有别的工具加入的触发器“记录”：它会在本程序写入时另外改动数据。"_s);
    EXPECT_EQ(counted(), before);
    const QStringList copies = QDir(t.folder()).entryList({u"dbLumo.db-改回前-*"_s}, QDir::Dirs);
    EXPECT_EQ(ForeignTables::find(t.sql()).value().lines.isEmpty(), c.yes);
    EXPECT_EQ(window.planHeld(), !c.yes);
    EXPECT_EQ(entry(u"mnuNJ"_s)->isEnabled(), c.yes);
    if (c.yes) {
        EXPECT_EQ(copies, QStringList{u"dbLumo.db-改回前-1"_s});
        const QString told = dialogs.asked().at(1).text;
        EXPECT_TRUE(told.contains(u"每一行数据都保留"_s) && told.contains(u"dbLumo.db-改回前-1"_s)) << told.toStdString();
        return;
    }
    EXPECT_TRUE(copies.isEmpty());
    ASSERT_NE(window.findChild<QLabel*>(u"lblPlanHeld"_s), nullptr);
    const QString held = window.findChild<QLabel*>(u"lblPlanHeld"_s)->text();
    // No way that empties the course-selection tables is named.
    for (const QString& emptying : {u"一键备份"_s, u"一键清空"_s, u"一键恢复"_s})
        EXPECT_FALSE(held.contains(emptying) || asked.text.contains(emptying)) << held.toStdString();
    EXPECT_TRUE(held.contains(u"选“是”"_s)) << held.toStdString();
}

INSTANTIATE_TEST_SUITE_P(TakenOutOrKept, ForeignPlanTest, ::testing::ValuesIn(kForeignCases), [](const auto& info) {
    std::string name = info.param.name;
    std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
    return name;
});

// A way out that committed but was never told of (the program ended between the two) is told at
// the next start, naming its copy, and only then; nothing is asked and the plan is in use.
TEST_F(MainWindowTest, AWayOutNeverToldIsToldAtTheNextStart)
{
    t.storeAsEarlier(anotherToolsChanges(t.db.columns(u"分层计划"_s), u"记录"_s, false));
    const Result<ForeignTables::Found> found = ForeignTables::find(t.sql());
    ASSERT_TRUE(found.ok());
    ASSERT_TRUE(ForeignTables::takeOut(t.db, *found).ok());
    registerWindows(window);
    window.show();
    dialogs.clear();
    window.loadState();

    ASSERT_EQ(dialogs.asked().size(), 1);
    const ScriptedDialogs::Asked told = dialogs.asked().first();
    EXPECT_EQ(told.kind, u"message"_s);
    EXPECT_TRUE(told.text.startsWith(u"上次启动本系统时已删去别的工具加入的内容"_s) && told.text.contains(u"dbLumo.db-改回前-1"_s))
        << told.text.toStdString();
    EXPECT_FALSE(window.planHeld());
    EXPECT_TRUE(ForeignTables::untoldCopies(t.db.path(), {}).isEmpty());
}

// An action that kept the plan aside and wrote, then ended before its message (a power cut): the
// next start names the action, the copy and what it holds that the plan now lacks, once. One that
// ended before it wrote changed nothing: its copy goes without a word.
TEST_F(MainWindowTest, AnActionKilledBeforeItsMessageIsToldAtTheNextStart)
{
    struct Case {
        const char* action;
        const char* mark;
        std::function<Result<QString>(Database&, SharedState&, ChangeNotifier&)> run;
        int rowsAfter;   // of 班级课表, which held 3; -1: the action never wrote
    };
    const Case cases[] = {
        {"清空内容", "清空前", [](Database& db, SharedState& s, ChangeNotifier& n) { return PlanClear(db, s, &n).clearContents(false); }, 0},
        {"完全清空", "清空前", [](Database& db, SharedState& s, ChangeNotifier& n) { return PlanClear(db, s, &n).clearAll(); }, 0},
        {"一键清空", "清空前",
         [](Database& db, SharedState& s, ChangeNotifier& n) { return PlanWipe(db, s, &n).run(PlanWipe::Way::ReplaceFile); }, 0},
        {"一键清空（逐表清空）", "清空前",
         [](Database& db, SharedState& s, ChangeNotifier& n) { return PlanWipe(db, s, &n).run(PlanWipe::Way::RowByRow); }, 0},
        {"保留所选", "保留前",
         [](Database& db, SharedState& s, ChangeNotifier& n) {
             PeriodMend mend(db, Week{5, 2, 1}, &n);
             if (const Status read = mend.read(); !read)
                 return Result<QString>::failure(read.error());
             return mend.keep({1});
         },
         2},
        {"清空内容", "清空前", [](Database& db, SharedState&, ChangeNotifier&) { return KeptPlan::keep(db, u"清空前"_s, u"清空内容"_s); }, -1},
    };
    registerWindows(window);
    window.show();
    const QString path = t.db.path();
    const auto nextStart = [&] {
        t.db.close();
        ASSERT_TRUE(t.db.open(path).ok());
        dialogs.clear();
        window.loadState();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        t.exec(u"DELETE FROM 参数"_s);
        t.exec(u"DELETE FROM 班级课表"_s);
        t.exec(u"INSERT INTO 参数 VALUES (5, 2, 1, 50)"_s);
        t.exec(u"INSERT INTO 班级课表 (班级, 节序, 周一, 周二, 师一, 师二) VALUES ('高一1', 1, '', '', '', ''), "
               "('高一1', 2, '语文', '', '张三', ''), ('高一1', 2, '数学', '英语', '李四', '王五')"_s);
        const QString kept = KeptPlan::nextFolder(path, QString::fromUtf8(c.mark));
        FileFaults::setHook([](FileFaults::Point p) { return p == FileFaults::Point::Remove ? FileFaults::Fault::Fails : FileFaults::Fault::None; });
        const Result<QString> done = c.run(t.db, state, t.notifier);
        FileFaults::setHook({});
        ASSERT_TRUE(done.ok()) << done.error().toStdString();
        ASSERT_TRUE(QFileInfo::exists(kept));

        nextStart();
        const QStringList told = dialogs.messages().filter(u"上次的“"_s);
        if (c.rowsAfter < 0) {
            EXPECT_TRUE(told.isEmpty()) << told.join(u'\n').toStdString();
            EXPECT_FALSE(QFileInfo::exists(kept));
            continue;
        }
        ASSERT_EQ(told.size(), 1) << dialogs.messages().join(u'\n').toStdString();
        const QString action = QString::fromUtf8(c.action);
        EXPECT_TRUE(told.first().startsWith(u"上次的“"_s + action + u"”已改动了排课方案，但本系统没来得及告诉您就结束了"_s))
            << told.first().toStdString();
        EXPECT_TRUE(told.first().contains(u"“"_s + action + u"”之前的整个排课方案已完整复制到文件夹“"_s
                                          + QDir::toNativeSeparators(kept) + u"”中，其中与现在的排课方案行数不同的表："_s))
            << told.first().toStdString();
        EXPECT_TRUE(told.first().contains(u"“班级课表” 3 行（现在 "_s + QString::number(c.rowsAfter) + u" 行）"_s))
            << told.first().toStdString();
        EXPECT_TRUE(told.first().endsWith(KeptPlan::takeBack(kept, path))) << told.first().toStdString();
        // Said once.
        nextStart();
        EXPECT_TRUE(dialogs.messages().filter(u"上次的“"_s).isEmpty()) << dialogs.messages().join(u'\n').toStdString();
        EXPECT_TRUE(QFileInfo::exists(kept));
    }
}

// The plan's file replaced underneath (a full clear) but not opened again: the program goes on as
// one whose plan did not open, its windows closed; what happened is said by the window that cleared.
TEST_F(MainWindowTest, APlanLostAfterItsFileWasReplacedLeavesOnlyTheGuideAndTheExit)
{
    registerWindows(window);
    provideRollCall();
    window.show();
    ASSERT_NE(catalog().rollCall.open(), nullptr);
    // A replaced plan that opened again changes nothing here.
    t.notifier.announcePlanReplaced();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.planRefused());

    t.db.close();
    t.notifier.announcePlanReplaced();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.planRefused());
    EXPECT_TRUE(window.findChild<QMdiArea*>()->subWindowList().isEmpty());
    EXPECT_NE(window.findChild<QLabel*>(u"lblNoPlan"_s), nullptr);
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_TRUE(entry(u"mnuHelp"_s)->isEnabled());
    EXPECT_TRUE(entry(u"mnuExit"_s)->isEnabled());
    EXPECT_FALSE(entry(u"mnuNJ"_s)->isEnabled());
}

TEST_F(MainWindowTest, GuideText)
{
    entry(u"mnuHelp"_s)->trigger();
    const QString text = dialogs.lastText();
    EXPECT_TRUE(text.startsWith(u"提示：\n     排课工作的顺序是先输入【年级教师作息】窗"_s));
    EXPECT_TRUE(text.endsWith(u"可组建任意想要的课表。\n\n"_s));
    // The paragraph on 一键备份 is followed by what the backup file leaves out, from the one list.
    EXPECT_EQ(text.count(u"\n\n"_s), 9);
    EXPECT_TRUE(text.contains(u"恢复到课表系统。\n\n     "_s + BackupLeftOut::guideNote() + u"\n\n"_s)) << text.toStdString();
}

TEST_F(MainWindowTest, BuiltWindowsOpenFromTheirEntries)
{
    registerWindows(window);
    state.DaysPerWeek = 5;
    state.PeriodsPerDay = 8;
    state.MorningPeriods = 4;
    const std::function<QWidget*()> opened[] = {
        [this] { return catalog().basicData.window(); }, [this] { return catalog().divisionEditor.window(); },
        [this] { return catalog().conditions.window(); }, [this] { return catalog().classBoard.window(); }};
    int i = 0;
    for (const auto& [entryName, windowName] :
         {std::pair{u"mnuNJ"_s, u"FrmInput1"_s}, std::pair{u"mnuKBan"_s, u"FrmEditIn"_s},
          std::pair{u"mnuPKtj"_s, u"FrmTj"_s}, std::pair{u"mnuBJMode"_s, u"FrmPK"_s}}) {
        QAction* a = entry(entryName);
        ASSERT_TRUE(a->isEnabled()) << entryName.toStdString();
        a->trigger();
        QWidget* w = opened[i++]();
        ASSERT_NE(w, nullptr) << windowName.toStdString();
        EXPECT_EQ(w->objectName(), windowName);
    }
    EXPECT_EQ(window.mdiArea()->subWindowList().size(), 4);
    // A window that closes itself leaves no empty frame behind.
    delete catalog().conditions.window();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window.mdiArea()->subWindowList().size(), 3);
}

// The board asks for the conditions editor through its 排课条件 entry; the main window opens it.
TEST_F(MainWindowTest, AWindowCanAskForAnother)
{
    ClassBoardWindow* board = openClassBoard();
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(catalog().conditions.window(), nullptr);
    QAction* ask = board->findChild<QAction*>(u"mnutj"_s);
    ASSERT_NE(ask, nullptr);
    ask->trigger();
    ConditionsWindow* conditions = catalog().conditions.window();
    ASSERT_NE(conditions, nullptr);
    EXPECT_EQ(window.mdiArea()->activeSubWindow()->widget(), conditions);
    // Asked again, the same editor comes forward.
    ask->trigger();
    EXPECT_EQ(catalog().conditions.window(), conditions);
    EXPECT_EQ(window.mdiArea()->subWindowList().size(), 2);
}

// A window the clerk minimised comes back whole when its entry is chosen again, rather than
// staying a title at the foot of the work area.
TEST_F(MainWindowTest, AMinimisedWindowIsRestoredWhenAskedForAgain)
{
    registerWindows(window);
    window.show();
    QAction* rollCall = entry(u"mnuDM"_s);
    ASSERT_NE(rollCall, nullptr);
    rollCall->trigger();
    QWidget* roll = catalog().rollCall.window();
    ASSERT_NE(roll, nullptr);
    auto* sub = qobject_cast<QMdiSubWindow*>(roll->parentWidget());
    ASSERT_NE(sub, nullptr);
    const QSize opened = sub->size();
    sub->showMinimized();
    ASSERT_TRUE(sub->isMinimized());
    rollCall->trigger();
    EXPECT_EQ(catalog().rollCall.window(), roll);
    EXPECT_FALSE(sub->isMinimized());
    EXPECT_EQ(sub->size(), opened);
    EXPECT_EQ(window.mdiArea()->activeSubWindow(), sub);
}

TEST_F(MainWindowTest, OpensMaximisedFirstThenAsTheUserLeftIt)
{
    window.showAtStart();
    EXPECT_TRUE(window.isMaximized());
    window.showNormal();
    window.setGeometry(60, 50, 640, 420);
    QApplication::processEvents();
    ASSERT_TRUE(window.close());

    MainWindow again(AppContext{t.db, state, dialogs, settings, opener, t.notifier}, reloader);
    again.showAtStart();
    EXPECT_FALSE(again.isMaximized());
    EXPECT_EQ(again.size(), QSize(640, 420));
    again.showMaximized();
    ASSERT_TRUE(again.close());

    MainWindow third(AppContext{t.db, state, dialogs, settings, opener, t.notifier}, reloader);
    third.showAtStart();
    EXPECT_TRUE(third.isMaximized());
}

TEST_F(MainWindowTest, TheStartUpLoadSaysWhatTheDatabaseHoldsBeyondItsLimits)
{
    t.exec(u"INSERT INTO 参数 VALUES (30000, 8, 4, 50)"_s);
    {
        Transaction tx(t.sql());
        for (int i = 1; i <= 152; ++i)
            t.exec(u"INSERT INTO 设课表 (年级, 班别) VALUES ('高一', ?)"_s, {QString::number(i)});
        ASSERT_TRUE(tx.commit());
    }
    window.loadState();
    const QStringList said = dialogs.messages();
    ASSERT_EQ(said.size(), 2) << qPrintable(said.join(u'\n'));
    EXPECT_TRUE(said[0].contains(u"每周上课天数 30000"_s)) << qPrintable(said[0]);
    EXPECT_TRUE(said[1].startsWith(u"分工表中有 152 个班级"_s)) << qPrintable(said[1]);
    EXPECT_EQ(state.DaysPerWeek, 0);
}

// The SMS menu opens the timetable and swap drafts; the invigilation drafts open when asked for.
TEST_F(MainWindowTest, DraftWindowsOpenFromTheSmsMenuAndOnRequest)
{
    registerWindows(window);
    entry(u"mnuCKB"_s)->trigger();
    entry(u"mnuTKB"_s)->trigger();
    window.openRequestedWindow(WindowKind::InvigilationNotice);
    ASSERT_NE(catalog().timetableNotice.window(), nullptr);
    ASSERT_NE(catalog().changeNotice.window(), nullptr);
    ASSERT_NE(catalog().invigilationNotice.window(), nullptr);
    EXPECT_EQ(catalog().timetableNotice.window()->objectName(), u"FrmKBmsg"_s);
    EXPECT_EQ(catalog().changeNotice.window()->objectName(), u"FrmTKMSG"_s);
    EXPECT_EQ(catalog().invigilationNotice.window()->objectName(), u"FrmJKMSG"_s);
    // Nothing has been handed over, so the platform and its port stay closed.
    EXPECT_EQ(catalog().messaging.window(), nullptr);
}

// The platform is a window of its own owned by the main window, so it stays in front of the
// maximised main window when a message box it raised (parented to the main window) closes.
TEST_F(MainWindowTest, ThePlatformWindowIsOwnedByTheMainWindow)
{
    registerWindows(window);
    SmsPlatformWindow* platform = catalog().messaging.open();
    ASSERT_NE(platform, nullptr);
    EXPECT_TRUE(platform->isWindow());
    EXPECT_EQ(platform->parentWidget(), &window);
    EXPECT_EQ(platform->window(), platform);
}

namespace {

// Closes the window's frame in the work area as the clerk does; true when the frame was there.
bool closeInWorkArea(QWidget& w)
{
    auto* sub = qobject_cast<QMdiSubWindow*>(w.parentWidget());
    if (!sub)
        return false;
    sub->close();
    return true;
}

} // namespace

// The board's 显示 › 按外部文件抄排课表 brings up the import frame, which the board itself
// cannot build; the frame works for the board and closes with it, leaving no empty window.
TEST_F(MainWindowTest, TheBoardAsksForTheMasterImportFrame)
{
    ClassBoardWindow* board = openClassBoard();
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(catalog().masterImport.window(), nullptr);
    QAction* entry = board->findChild<QAction*>(u"mnuChaoPai"_s);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), u"按外部文件抄排课表..."_s);
    entry->trigger();
    MasterImportFrame* frame = catalog().masterImport.window();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->objectName(), u"Frame5"_s);
    ASSERT_EQ(window.mdiArea()->subWindowList().size(), 2);
    ASSERT_TRUE(closeInWorkArea(*board));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.mdiArea()->subWindowList().isEmpty(); }, 5000));
    EXPECT_EQ(catalog().masterImport.window(), nullptr);
}

// A plan started from an outside master timetable has no classes, so the class board will not
// open on it: the division editor's 外部文件 menu brings up the same import frame.
TEST_F(MainWindowTest, TheDivisionEditorOfAnEmptyPlanAsksForTheMasterImportFrame)
{
    registerWindows(window);
    window.show();
    ASSERT_EQ(state.ClassCount, 0);
    entry(u"mnuKBan"_s)->trigger();
    QWidget* editor = catalog().divisionEditor.window();
    ASSERT_NE(editor, nullptr);
    QMenu* files = editor->findChild<QMenu*>(u"mnufg"_s);
    ASSERT_NE(files, nullptr);
    QAction* import = editor->findChild<QAction*>(u"mnuChaoPai"_s);
    ASSERT_NE(import, nullptr);
    EXPECT_TRUE(files->actions().contains(import));
    EXPECT_EQ(import->text(), u"按外部文件抄排课表..."_s);
    EXPECT_TRUE(import->isEnabled());
    import->trigger();
    MasterImportFrame* frame = catalog().masterImport.window();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->objectName(), u"Frame5"_s);
    EXPECT_EQ(catalog().classBoard.window(), nullptr);
    // The frame closes with the editor that asked for it.
    ASSERT_TRUE(closeInWorkArea(*editor));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.mdiArea()->subWindowList().isEmpty(); }, 5000));
    EXPECT_EQ(catalog().masterImport.window(), nullptr);
}

// Both choose-three entries are shown and open their own form after the warning, once each.
TEST_F(MainWindowTest, ChooseThreeEntriesWarnThenOpenTheirForm)
{
    registerWindows(window);
    const QString warning =
        u"提示：在一个系统里必须始终只使用【6选3】【7选3】两种方式中的一种。如果在【6选3】环境下误按【7选3】操作则会出现第7门课选课无效，若在【7选3】环境下误按【6选3】操作则会出现程序错误！"_s;
    struct Case { QString entry; WindowSlot<ChooseThreeWindow>* slot; QString name; QString title; };
    for (const Case& c : {Case{u"mnu63"_s, &catalog().sixChooseThree, u"Frm63"_s, u"6选3窗口"_s},
                          Case{u"mnu73"_s, &catalog().sevenChooseThree, u"Frm73"_s, u"7选3窗口"_s}}) {
        QAction* a = entry(c.entry);
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(a->isVisible() && a->isEnabled()) << c.entry.toStdString();
        dialogs.clear();
        a->trigger();
        EXPECT_EQ(dialogs.messages(), QStringList{warning});
        ChooseThreeWindow* w = c.slot->window();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->objectName(), c.name);
        EXPECT_EQ(w->windowTitle(), c.title);
        a->trigger();
        EXPECT_EQ(c.slot->window(), w) << "a second click only shows the open window again";
    }
}
