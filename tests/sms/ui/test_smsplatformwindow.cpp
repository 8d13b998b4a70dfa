/*
 * Tests SmsPlatformWindow against a simulated SMS terminal on a pseudo-terminal. SetUp opens each
 * window on the simulator's port. The tests then drive widgets and menu actions by object name and
 * read two things: what reached the terminal, through sim.frames(), and what the window reported,
 * through the scripted dialogs, the txtMsg log and the labels. The platform behind the window
 * holds the queue, the batch run and the mailbox, and tests fill these directly instead of typing.
 * Replies are injected as terminal frames and must come back as mailbox rows, change notifications
 * and log lines.
 */
#include "sms/ui/smsplatformwindow.h"

#include "core/sharedstate.h"
#include "platform/settings.h"
#include "support/recordingopener.h"
#include "support/scripteddialogs.h"
#include "support/testdb.h"
#include "support/windowcontext.h"
#include "sms/ui/terminalsettingspanel.h"
#include "terminalsimulator.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Combines the gtest fixture with WindowContext, which supplies ctx, the test database t, the
// scripted dialogs and the opener the tests read.
class PlatformWindow : public testing::Test, public WindowContext {
protected:
    void SetUp() override
    {
        // Without a pseudo-terminal the test is skipped before any window exists, so window stays
        // null only in skipped tests.
        if (!sim.start())
            GTEST_SKIP() << "no pseudo-terminal here: " << qPrintable(sim.errorString());
        window = std::make_unique<SmsPlatformWindow>(ctx);
        // Every test starts with the port already open on the simulator.
        ASSERT_TRUE(window->openPort(sim.devicePath()));
    }
    // Widgets are looked up by object name; a renamed widget makes find return null.
    template <typename W>
    W* find(const QString& name) { return window->findChild<W*>(name); }
    QAction* action(const QString& name) { return window->findChild<QAction*>(name); }

    TerminalSimulator sim;
    std::unique_ptr<SmsPlatformWindow> window;
};

TEST_F(PlatformWindow, OpensOnThePortAndSendsAsUnicodeByDefault)
{
    EXPECT_EQ(find<QLabel>(u"lbCommState"_s)->text(), u"串口已打开"_s);
    EXPECT_EQ(find<QPushButton>(u"btnOpenComm"_s)->text(), u"关闭串口"_s);
    EXPECT_TRUE(find<QRadioButton>(u"optUnicode"_s)->isChecked());
    find<QLineEdit>(u"txtTel"_s)->setText(u"13900001111"_s);
    find<QPlainTextEdit>(u"txtSendData"_s)->setPlainText(u"课表"_s);
    find<QPushButton>(u"Command2"_s)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sim.frames().isEmpty(); }, 3000));
    // Byte 5 of the first frame is '8' in the default Unicode mode, the same code the reply test
    // below hands to incomingMessage with UCS-2 text.
    EXPECT_EQ(sim.frames().at(0).at(5), '8');
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return find<QPlainTextEdit>(u"txtMsg"_s)->toPlainText().contains(u"的短信已发出"_s); }, 3000));
    // A successful send raises no dialog; its confirmation goes only to the log.
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

// A number with anything but digits is refused naming it, and nothing goes to the terminal.
TEST_F(PlatformWindow, ASingleSendToANumberWithLettersSaysItIsNoPhoneNumber)
{
    // Letters at either end and inner spaces are all refused. Each message quotes the whole
    // number, then the offending character.
    for (const QString& number : {u"abc12"_s, u"1390000111x"_s, u"139 0000 1111"_s}) {
        find<QLineEdit>(u"txtTel"_s)->setText(number);
        find<QPlainTextEdit>(u"txtSendData"_s)->setPlainText(u"课表"_s);
        find<QPushButton>(u"Command2"_s)->click();
        EXPECT_TRUE(dialogs.lastText().startsWith(u"手机号“"_s + number + u"”中的“"_s)) << dialogs.lastText().toStdString();
        EXPECT_TRUE(dialogs.lastText().contains(u"不是手机号能用的字符"_s)) << dialogs.lastText().toStdString();
    }
    // Exactly one refusal per number, with no further prompt.
    EXPECT_EQ(dialogs.texts().size(), 3);
    // Lets any queued write reach the simulator before its frames are read.
    QCoreApplication::processEvents();
    for (const QByteArray& frame : sim.frames())
        EXPECT_FALSE(frame.startsWith("~5")) << frame.constData();
}

TEST_F(PlatformWindow, ANewSpeedClosesThePortAndASendThenSaysSo)
{
    auto* baud = find<QComboBox>(u"cmbIpr"_s);
    // setCurrentText alone does not emit textActivated, which Qt sends only on a user's choice, so
    // the signal is emitted by hand.
    baud->setCurrentText(u"4800"_s);
    emit baud->textActivated(u"4800"_s);
    EXPECT_EQ(find<QLabel>(u"lbCommState"_s)->text(), u"串口已关闭"_s);
    // On the closed port the send is refused with a single message.
    find<QPushButton>(u"Command2"_s)->click();
    EXPECT_EQ(dialogs.texts(), QStringList{u"串口未打开,请先打开串口"_s});
}

TEST_F(PlatformWindow, EmptyBatchIsRefusedAndClosingAsksFirst)
{
    // An empty queue is refused with one dialog before anything is sent.
    find<QPushButton>(u"Command38"_s)->click();
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts().at(0).startsWith(u"下方发送列表内容为空"_s));
    // The close confirmation is answered no, so close() returns false and the port stays open.
    dialogs.answerNo();
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->platform().portIsOpen());
    EXPECT_EQ(dialogs.lastText(), u"如果还有未完成的发送任务将被终止，确定要关闭平台收发窗口吗？"_s);
}

// After the batch, an item the terminal never confirmed says so instead of "still sending".
TEST_F(PlatformWindow, AnUnconfirmedItemReadsUnconfirmedOnceTheBatchHasEnded)
{
    // Items are parsed from their text form and appended to the platform queue directly.
    for (const QString& item : {u"13900000001+a+张三"_s, u"13900000004+d+赵六"_s})
        window->platform().queue().append(*QueueItem::parse(item));
    // The simulator sends no delivery report for the second number, so that item stays
    // unconfirmed.
    sim.skipReportFor("13900000004");
    // Small pause values keep the two-item batch within the 10-second wait below.
    window->platform().batch().setPause(30, 5);
    QSignalSpy finished(&window->platform().batch(), &BatchRun::finished);
    find<QPushButton>(u"Command38"_s)->click();
    ASSERT_TRUE(finished.wait(10000));
    // The confirmed item leaves the list; the unconfirmed one stays, marked /未获确认.
    EXPECT_EQ(window->queueLines(), QStringList{u"13900000004+d+赵六/未获确认"_s});
    // The summary counts unconfirmed items apart from sent and failed ones.
    EXPECT_EQ(dialogs.lastText(), u"批量发送结束：已发出 1 条，未发出 0 条，发送失败 0 条，未获确认 1 条。"_s);
}

TEST_F(PlatformWindow, TextQueryCountsMatchesAndTheExportIsOpened)
{
    // Two received texts; only the first contains 物理, so the query answered below counts 1.
    ASSERT_TRUE(window->platform().mailbox().addReceived(u"1"_s, u"XK/物理/化学/生物/李明"_s, QDateTime(QDate(2024, 5, 6), QTime(8, 30))).ok());
    ASSERT_TRUE(window->platform().mailbox().addReceived(u"2"_s, u"你好"_s, QDateTime(QDate(2024, 5, 6), QTime(8, 31))).ok());
    dialogs.answerInput(u"物理"_s);
    action(u"mnuSFaFind"_s)->trigger();
    EXPECT_EQ(dialogs.lastText(), u"查询结果数：1"_s);

    // The export path is scripted as the file dialog's answer; the file must exist and be handed
    // to the opener.
    const QString path = t.folder() + u"信箱.xlsx"_s;
    dialogs.answerFile(path);
    action(u"mnuDao"_s)->trigger();
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(opener.opened, QStringList{path});
}

TEST_F(PlatformWindow, TellsTheOtherWindowsOfEachStoredReplyAndOpensTheChoiceStatistics)
{
    QList<DataChange> changes;
    QObject::connect(&t.notifier, &ChangeNotifier::changed, [&](const DataChange& c) { changes << c; });
    // Builds UCS-2 big-endian bytes: each character's high byte, then its low byte.
    QByteArray ucs2;
    for (const QChar c : u"XK/物理/化学/生物/李明"_s)
        ucs2 += char(c.unicode() >> 8) + QByteArray(1, char(c.unicode() & 0xFF));
    // The reply arrives as a terminal frame carrying the same '8' code a Unicode send uses.
    sim.inject(TerminalSimulator::incomingMessage('8', "13911113333", ucs2));
    // Storing the reply emits a change that touches the 信箱 table.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !changes.isEmpty(); }, 3000));
    EXPECT_TRUE(changes.first().touches(u"信箱"_s));
    EXPECT_EQ(window->platform().mailbox().list(MailboxStorage::Direction::Received)->first().text, u"XK/物理/化学/生物/李明"_s);

    QList<WindowKind> asked;
    QObject::connect(window.get(), &SmsPlatformWindow::windowRequested, [&](WindowKind k) { asked << k; });
    // The menu only asks for the statistics window through windowRequested; the test records the
    // kind it asks for.
    action(u"mnuHandle"_s)->trigger();
    EXPECT_EQ(asked, QList<WindowKind>{WindowKind::ChoiceStatistics});
}

// The terminal sits where the clerk last opened it, not on the first port the system lists.
TEST_F(PlatformWindow, TheNextWindowOpensThePortLastOpened)
{
    // Destroying the first window closes its port; the next window, built on the same ctx and
    // settings, must still find that port.
    window.reset();
    SmsPlatformWindow next(ctx);
    EXPECT_EQ(next.findChild<QComboBox*>(u"cmbComm"_s)->currentText(), sim.devicePath());
    // With no argument, openPort opens the port selected in cmbComm.
    ASSERT_TRUE(next.openPort());
    EXPECT_EQ(next.findChild<QLabel*>(u"lbCommState"_s)->text(), u"串口已打开"_s);
    EXPECT_TRUE(next.findChild<QPlainTextEdit*>(u"txtMsg"_s)->toPlainText().contains(u"已打开串口 "_s + sim.devicePath()));
    // Reopening raises no dialog; the port is named only in the log.
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST_F(PlatformWindow, ALostTerminalShowsThePortClosedAndSaysWhy)
{
    // The simulator drops its end. The window notices without any user action and reports the loss
    // in exactly one dialog.
    sim.vanish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return find<QLabel>(u"lbCommState"_s)->text() == u"串口已关闭"_s; }, 3000));
    EXPECT_EQ(find<QPushButton>(u"btnOpenComm"_s)->text(), u"打开串口"_s);
    EXPECT_EQ(dialogs.texts(), QStringList{SmsPlatform::portLostText()});
}

// The password of remote SMS commands is typed into its own masked field; it never shows in the
// value field or the log, not even when a later channel reply quotes "the channel".
TEST_F(PlatformWindow, ThePasswordStaysInItsMaskedField)
{
    TerminalSettingsPanel* panel = window->settingsPanel();
    auto* value = panel->findChild<QLineEdit*>(u"txtParm1"_s);
    auto* password = panel->findChild<QLineEdit*>(u"txtPwd"_s);
    ASSERT_NE(password, nullptr);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    auto* log = find<QPlainTextEdit>(u"txtMsg"_s);

    // Channel 3's number is queried first, so the log holds one channel-3 reply before the
    // password is used.
    value->setText(u"3"_s);
    panel->press(u"Command24"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return log->toPlainText().contains(u"<:通道[3]号码:"_s); }, 3000));

    // Typed into the value box, the password is not taken from there.
    value->setText(u"654321"_s);
    // With the password field empty, the six digits in the value box are ignored and the command
    // is refused.
    panel->press(u"Command18"_s);
    EXPECT_EQ(dialogs.lastText(), u"请在[短信命令密码]栏填写6位远程短信命令密码"_s);
    password->setText(u"246810"_s);
    panel->press(u"Command18"_s);
    // The frame sent carries the password from the masked field.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sim.frames().contains("~S0070246810^"); }, 3000));

    // A second channel reply is injected, so the channel-3 line must appear twice in the log.
    sim.inject(TerminalSimulator::frame('X', "1313800000000"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return log->toPlainText().count(u"<:通道[3]号码:13800000000"_s) == 2; }, 3000));
    // Neither the digits typed into the wrong box nor the real password reach the log, and the
    // password is not copied into the value box.
    EXPECT_FALSE(log->toPlainText().contains(u"654321"_s));
    EXPECT_FALSE(log->toPlainText().contains(u"246810"_s));
    EXPECT_FALSE(value->text().contains(u"246810"_s));
}

TEST_F(PlatformWindow, RosterCheckListsRepliesFromUnregisteredNumbers)
{
    // 李四 is registered under a different number from the one the reply comes from.
    t.exec(u"INSERT INTO 学生 (姓名, 手机号) VALUES ('李四', '13900000004')"_s);
    const QDateTime when(QDate(2026, 3, 7), QTime(8, 0));
    ASSERT_TRUE(window->platform().mailbox().addReceived(u"13800009999"_s, u"XK/历史/地理/政治/李四"_s, when).ok());
    action(u"mnuCHK"_s)->trigger();
    // Two dialogs: first the count of replies matched to the roster, 0 here, then the list of
    // replies from unregistered numbers.
    ASSERT_EQ(dialogs.texts().size(), 2);
    EXPECT_EQ(dialogs.texts().at(0), u"经检查，已收到选课回信者 总计：0 参见-》 选课学生表 ，未收到者 备注为空。"_s);
    // The unregistered reply is listed with the student whose name it carries.
    EXPECT_TRUE(dialogs.texts().at(1).contains(u"13800009999  XK/历史/地理/政治/李四  （学生 李四）"_s));
}

} // namespace
