/*
 * Sends timetable drafts end to end: a draft window hands them through a PlatformSendQueue to a
 * real SmsPlatformWindow whose port is the simulated terminal, then the batch runs and the test
 * checks the terminal's frames and the sent mailbox. The fixture opens the platform on the
 * pseudo-terminal and shortens the batch pauses. The test inserts three drafts: one plain, one
 * with a nine-digit number that must be refused, and one padded number carrying a notice too long
 * for a single message.
 */
#include "sms/ui/draftwindow.h"
#include "sms/ui/platformsendqueue.h"
#include "sms/ui/smsplatformwindow.h"

#include "core/sharedstate.h"
#include "platform/settings.h"
#include "support/recordingopener.h"
#include "support/scripteddialogs.h"
#include "support/testdb.h"
#include "support/windowcontext.h"
#include "terminalsimulator.h"

#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Drafts handed over from a draft window go out through the real platform to the simulated
// terminal: valid numbers only, and a long notice as several messages that each fit.
class DraftSending : public testing::Test, public WindowContext {
protected:
    void SetUp() override
    {
        if (!sim.start())
            GTEST_SKIP() << "no pseudo-terminal here: " << qPrintable(sim.errorString());
        platform = std::make_unique<SmsPlatformWindow>(ctx);
        ASSERT_TRUE(platform->openPort(sim.devicePath()));
        // Short pauses let the whole batch finish inside the 20-second wait below.
        platform->platform().batch().setPause(30, 20);
    }

    TerminalSimulator sim;
    std::unique_ptr<SmsPlatformWindow> platform;
};

TEST_F(DraftSending, SelectedDraftsReachTheTerminal)
{
    // Long enough that the platform has to split it into several queued messages.
    const QString longNotice = u"一1A2B3C二1A2B3C三1D2E四1F2G五1H2I A=高一1.数学B=高一2.数学C=高一3.数学"
                               u"D=高一4.数学E=高一5.数学F=高一6.数学G=高一7.数学H=高一8.数学I=高一9.数学"_s;
    t.exec(u"INSERT INTO 草稿箱 (类型, 标题, 收信人, 手机号, 内容) VALUES "
           "('课表', 't', '张三', '13800000001', '一1A A=初一3.数学'), "
           "('课表', 't', '李四', '138000000', '一2A A=初一4.数学'), "
           "('课表', 't', '王五', ' 13800000003 ', ?)"_s,
           {longNotice});
    // The Text format was chosen by hand; a hand-over sets Unicode again.
    platform->findChild<QRadioButton*>(u"optAscii"_s)->setChecked(true);
    int opened = 0;
    // The factory counts how often the queue reaches for the platform, and it always returns the
    // window already opened.
    DraftWindow drafts(ctx, DraftWindow::Kind::Timetable, std::make_unique<PlatformSendQueue>([&] {
                           ++opened;
                           return platform.get();
                       }));
    drafts.selectRows({0, 1, 2});
    drafts.findChild<QPushButton*>(u"CmdAutoSend"_s)->click();
    EXPECT_GT(opened, 0);
    EXPECT_TRUE(platform->findChild<QRadioButton*>(u"optUnicode"_s)->isChecked());
    // Three were selected, two were handed over, and the refused one is named along with its
    // reason.
    EXPECT_EQ(dialogs.lastText(), u"当前选中 3 条。 2 条记录已转收发平台窗口，以待发送。\n1 条未转，手机号不是11位数字（李四）。"_s);
    const QList<QueueItem> queued = platform->platform().queue();
    // At least three items: one for the first draft, and two or more parts of the long notice.
    ASSERT_GE(queued.size(), 3);
    // A queued item's text joins phone, message text and recipient with '+'.
    EXPECT_EQ(queued[0].text(), u"13800000001+一1A A=初一3.数学+张三"_s);
    EXPECT_EQ(platform->queueLines().size(), queued.size());

    QSignalSpy finished(&platform->platform().batch(), &BatchRun::finished);
    ASSERT_TRUE(platform->platform().startBatch(SmsPlatform::Format::Unicode));
    ASSERT_TRUE(finished.wait(20000));
    // One item sent per queued entry, and one frame reaching the terminal per item.
    EXPECT_EQ(finished.at(0).at(0).value<BatchRun::Summary>().sent, queued.size());
    EXPECT_EQ(sim.frames().size(), queued.size());
    const QList<MailboxRow> sent = platform->platform().mailbox().list(MailboxStorage::Direction::Sent).value();
    ASSERT_EQ(sent.size(), queued.size());
    QString rebuilt;
    // Every row after the first belongs to the long notice. Its padded number arrives trimmed, and
    // each part is at most 70 characters, prefixed with the recipient's two-character name.
    // Stripping the names and spaces and joining the parts gives back the whole notice.
    for (const MailboxRow& row : sent.mid(1)) {
        EXPECT_EQ(row.phone, u"13800000003"_s);
        EXPECT_LE(row.text.size(), 70);
        ASSERT_TRUE(row.text.startsWith(u"王五"_s));
        rebuilt += row.text.mid(2);
    }
    EXPECT_EQ(rebuilt.remove(u' '), QString(longNotice).remove(u' '));
}

} // namespace
