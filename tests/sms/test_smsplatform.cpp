#include "sms/smsplatform.h"

#include "support/testdb.h"
#include "terminalsimulator.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The platform's logic on a real link over a pseudo-terminal to the simulated terminal.
class PlatformOverPty : public testing::Test {
protected:
    void SetUp() override
    {
        if (!sim.start())
            GTEST_SKIP() << "no pseudo-terminal here: " << qPrintable(sim.errorString());
        ASSERT_TRUE(platform.switchPort(true, sim.devicePath(), SmsPlatform::settingsText(u"9600"_s, u"无"_s)));
        QObject::connect(&platform, &SmsPlatform::logLine, [this](const QString& l) { log << l; });
    }

    QList<MailboxRow> sentRows() { return platform.mailbox().list(MailboxStorage::Direction::Sent).value(); }

    TestDb t;
    TerminalSimulator sim;
    TerminalLink link;
    const QDateTime now{QDate(2026, 12, 13), QTime(9, 30, 0)};
    SmsPlatform platform{link, MailboxStorage(t.db), [this] { return now; }};
    QStringList log;
};

TEST_F(PlatformOverPty, SingleSendIsLoggedAndItsReportWritesTheSentRow)
{
    const auto o = platform.send(u"13900001111"_s, u"课表已更新"_s, SmsPlatform::Format::Unicode);
    ASSERT_TRUE(o.ok());
    EXPECT_EQ(o.id, u"000"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sentRows().isEmpty(); }, 3000));
    const MailboxRow row = sentRows().at(0);
    EXPECT_EQ(row.phone, u"13900001111"_s);
    EXPECT_EQ(row.text, u"课表已更新"_s);
    EXPECT_EQ(row.date, u"2026/12/13"_s);
    EXPECT_EQ(row.time, u"09:30:00"_s);
    EXPECT_EQ(log, (QStringList{u">:[第0号数据已启动发送...]"_s, u"<:信息号为:[000]的短信已发出"_s}));
}

// The terminal adds the country code it is set to: a phone stored with "+86" goes out as its
// eleven digits and is recorded so; another country's code is refused before the terminal.
TEST_F(PlatformOverPty, APhoneWithTheCountrysCodeGoesOutAsItsNationalNumber)
{
    ASSERT_TRUE(platform.send(u"+8613900001111"_s, u"课表"_s, SmsPlatform::Format::Unicode).ok());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sentRows().isEmpty(); }, 3000));
    const auto sends = [&] {
        QList<QByteArray> out;
        for (const QByteArray& frame : sim.frames())
            if (frame.startsWith("~5"))
                out << frame;
        return out;
    };
    ASSERT_EQ(sends().size(), 1);
    EXPECT_EQ(sends().at(0).mid(10, 13), QByteArray("1113900001111")) << sends().at(0).constData();
    EXPECT_EQ(sentRows().at(0).phone, u"13900001111"_s);

    const auto other = platform.send(u"+12025550123"_s, u"课表"_s, SmsPlatform::Format::Unicode);
    EXPECT_TRUE(other.refusal.contains(u"别国的国家区号"_s)) << other.refusal.toStdString();
    EXPECT_EQ(sends().size(), 1);
}

TEST_F(PlatformOverPty, RefusedSendIsLoggedAndTheSerialStillAdvances)
{
    const auto o = platform.send(QString(), u"x"_s, SmsPlatform::Format::Text);
    EXPECT_EQ(o.refusal, u"手机号为空!"_s);
    EXPECT_EQ(log, (QStringList{u">:[第0号数据已启动发送...]"_s, u"发送出错，错误信息手机号为空!"_s}));
    EXPECT_EQ(platform.serial(), 1);
}

TEST_F(PlatformOverPty, SerialRunsFrom000To999AndClosedPortSendsNothing)
{
    for (int i = 0; i < 999; ++i)
        platform.send(QString(), u"x"_s, SmsPlatform::Format::Text);
    sim.setSilent(true);
    EXPECT_EQ(platform.send(u"139"_s, u"x"_s, SmsPlatform::Format::Text).id, u"999"_s);
    EXPECT_EQ(platform.send(u"139"_s, u"x"_s, SmsPlatform::Format::Text).id, u"000"_s);
    platform.switchPort(false);
    log.clear();
    const auto o = platform.send(u"139"_s, u"x"_s, SmsPlatform::Format::Text);
    EXPECT_TRUE(o.portClosed);
    EXPECT_TRUE(log.isEmpty());
}

// Reports arriving late and out of order still record each message's own number and text.
TEST_F(PlatformOverPty, ReportsAreMatchedByTheirNumber)
{
    sim.setSilent(true);
    platform.send(u"13900000001"_s, u"first"_s, SmsPlatform::Format::Text);
    platform.send(u"13900000002"_s, u"second"_s, SmsPlatform::Format::Text);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sim.frames().size() >= 2; }, 3000));
    sim.inject(TerminalSimulator::frame('7', "0001") + TerminalSimulator::frame('7', "0000")
               + TerminalSimulator::frame('7', "0042"));
    // The third report is the last frame read: once it is logged, every report has been matched.
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.contains(u"<:信息号为:[042]的回报找不到对应的发送记录"_s); }, 3000));
    const QList<MailboxRow> rows = sentRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].phone, u"13900000002"_s);
    EXPECT_EQ(rows[0].text, u"second"_s);
    EXPECT_EQ(rows[1].text, u"first"_s);
    EXPECT_TRUE(log.contains(u"<:信息号为:[042]的回报找不到对应的发送记录"_s));
}

TEST_F(PlatformOverPty, FailedReportIsLoggedAndWritesNoRow)
{
    sim.setSendResult('1');
    platform.send(u"13900000001"_s, u"x"_s, SmsPlatform::Format::Text);
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.size() >= 2; }, 3000));
    EXPECT_EQ(log.last(), u"<:信息号为:[000]的短信发送失败"_s);
    EXPECT_TRUE(sentRows().isEmpty());
}

TEST_F(PlatformOverPty, BatchOfFiveEndsWithTheCountsAndKeepsTheRest)
{
    for (const QString& item : {u"13900000001+体育课改到周三+张三"_s, u"13900000002+b+李四"_s, u"1390000000x+c+王五"_s,
                                u"13900000004+d+赵六"_s, u"13900000005+e+钱七"_s})
        platform.queue().append(*QueueItem::parse(item));
    sim.skipReportFor("13900000004");
    platform.batch().setPause(30, 5);
    QSignalSpy finished(&platform.batch(), &BatchRun::finished);
    ASSERT_TRUE(platform.startBatch(SmsPlatform::Format::Unicode));
    ASSERT_TRUE(finished.wait(10000));
    const auto summary = finished.at(0).at(0).value<BatchRun::Summary>();
    EXPECT_EQ(summary.sent, 3);
    EXPECT_EQ(summary.refused, 1);
    EXPECT_EQ(summary.unconfirmed, 1);
    ASSERT_EQ(platform.queue().size(), 2);
    EXPECT_TRUE(platform.queue()[0].detail.startsWith(u"手机号“1390000000x”中的“x”（U+0078）不是手机号能用的字符"_s))
        << platform.queue()[0].detail.toStdString();
    EXPECT_EQ(platform.queue()[1].name, u"赵六"_s);
    const QList<MailboxRow> rows = sentRows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].text, u"张三体育课改到周三"_s);
}

// Run A's message #000 goes unconfirmed; the queue is emptied and another teacher's item sent
// as #001. A report that only names #000 belongs to run A's message: it writes run A's row and
// leaves the new item unconfirmed.
TEST_F(PlatformOverPty, AReportFromAnEarlierRunCountsForItsOwnMessageOnly)
{
    sim.setSilent(true);
    platform.batch().setPause(20, 3);
    QSignalSpy finished(&platform.batch(), &BatchRun::finished);
    platform.queue().append(*QueueItem::parse(u"13900000001+周三调课+张老师"_s));
    ASSERT_TRUE(platform.startBatch(SmsPlatform::Format::Unicode));
    ASSERT_TRUE(finished.wait(3000));
    EXPECT_EQ(finished.at(0).at(0).value<BatchRun::Summary>().unconfirmed, 1);

    platform.queue().clear();
    platform.queue().append(*QueueItem::parse(u"13900000002+周五调课+李老师"_s));
    QObject::connect(&sim, &TerminalSimulator::frameReceived, [this](const QByteArray& f) {
        if (f.mid(6, 3) == "001")
            sim.inject(TerminalSimulator::frame('7', "0000"));
    });
    ASSERT_TRUE(platform.startBatch(SmsPlatform::Format::Unicode));
    ASSERT_TRUE(finished.wait(3000));
    const auto summary = finished.at(1).at(0).value<BatchRun::Summary>();
    EXPECT_EQ(summary.sent, 0);
    EXPECT_EQ(summary.unconfirmed, 1);
    ASSERT_EQ(platform.queue().size(), 1);
    EXPECT_EQ(platform.queue()[0].name, u"李老师"_s);
    EXPECT_EQ(platform.queue()[0].state, QueueItem::State::Unconfirmed);
    const QList<MailboxRow> rows = sentRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].phone, u"13900000001"_s);
    EXPECT_EQ(rows[0].text, u"张老师周三调课"_s);
}

// A report that comes after its run ended still confirms its own kept item: it leaves the
// queue, so a second run does not text that teacher twice.
TEST_F(PlatformOverPty, AReportAfterTheRunEndedConfirmsTheKeptItem)
{
    sim.setSilent(true);
    platform.batch().setPause(20, 2);
    QSignalSpy finished(&platform.batch(), &BatchRun::finished);
    QSignalSpy queueChanged(&platform, &SmsPlatform::queueChanged);
    platform.queue().append(*QueueItem::parse(u"13900000001+a+甲"_s));
    platform.queue().append(*QueueItem::parse(u"13900000002+b+乙"_s));
    ASSERT_TRUE(platform.startBatch(SmsPlatform::Format::Unicode));
    ASSERT_TRUE(finished.wait(3000));
    ASSERT_EQ(platform.queue().size(), 2);

    sim.inject(TerminalSimulator::frame('7', "0000"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sentRows().isEmpty(); }, 3000));
    EXPECT_EQ(queueChanged.size(), 1);
    ASSERT_EQ(platform.queue().size(), 1);
    EXPECT_EQ(platform.queue()[0].name, u"乙"_s);
    EXPECT_EQ(sentRows().at(0).text, u"甲a"_s);
    // A late failure report marks its kept item too; it stays for the clerk to send again.
    sim.inject(TerminalSimulator::frame('7', "1001"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return queueChanged.size() == 2; }, 3000));
    EXPECT_EQ(platform.queue()[0].state, QueueItem::State::Failed);

    sim.clearReceived();
    sim.setSilent(false);
    ASSERT_TRUE(platform.startBatch(SmsPlatform::Format::Unicode));
    ASSERT_TRUE(finished.wait(3000));
    EXPECT_EQ(finished.at(1).at(0).value<BatchRun::Summary>().sent, 1);
    ASSERT_EQ(sim.frames().size(), 1);
    EXPECT_TRUE(platform.queue().isEmpty());
}

// Every message gets one outcome in the log, from its first report; a number never sent and a
// repeated report say so and count nothing.
TEST_F(PlatformOverPty, EachMessageIsLoggedWithOneOutcome)
{
    sim.setSilent(true);
    platform.send(u"13900000001"_s, u"x"_s, SmsPlatform::Format::Text);
    platform.send(u"13900000002"_s, u"y"_s, SmsPlatform::Format::Text);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sim.frames().size() >= 2; }, 3000));
    log.clear();
    sim.inject(TerminalSimulator::frame('7', "1000") + TerminalSimulator::frame('7', "0000")
               + TerminalSimulator::frame('7', "0777") + TerminalSimulator::frame('7', "0001")
               + TerminalSimulator::frame('7', "0001"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.size() >= 5; }, 3000));
    EXPECT_EQ(log, (QStringList{u"<:信息号为:[000]的短信发送失败"_s,
                                u"<:信息号为:[000]的重复回报已忽略（此前已记为发送失败）"_s,
                                u"<:信息号为:[777]的回报找不到对应的发送记录"_s,
                                u"<:信息号为:[001]的短信已发出"_s,
                                u"<:信息号为:[001]的重复回报已忽略（此前已记为已发出）"_s}));
    const QList<MailboxRow> rows = sentRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].text, u"y"_s);
}

// The terminal is killed as the third of five messages goes out: the port closes at once, the
// run ends without waiting out the rest, and the counts say what happened.
TEST_F(PlatformOverPty, LosingTheTerminalMidBatchClosesThePortAndEndsTheRunHonestly)
{
    for (int i = 1; i <= 5; ++i)
        platform.queue().append(*QueueItem::parse(u"1390000000%1+m%1+n%1"_s.arg(i)));
    sim.vanishAtMessage(3);
    platform.batch().setPause(200, 25);  // five seconds a message: far more than the test waits
    QSignalSpy finished(&platform.batch(), &BatchRun::finished);
    QSignalSpy lost(&platform, &SmsPlatform::portLost);
    ASSERT_TRUE(platform.startBatch(SmsPlatform::Format::Unicode));
    ASSERT_TRUE(finished.wait(4000));
    EXPECT_TRUE(sim.vanished());
    EXPECT_EQ(lost.size(), 1);
    EXPECT_FALSE(platform.portIsOpen());
    const auto summary = finished.at(0).at(0).value<BatchRun::Summary>();
    EXPECT_EQ(summary.sent, 2);
    EXPECT_EQ(summary.unconfirmed, 1);
    EXPECT_EQ(summary.refused, 2);
    ASSERT_EQ(platform.queue().size(), 3);
    EXPECT_EQ(platform.queue()[0].state, QueueItem::State::Unconfirmed);
    EXPECT_EQ(platform.queue()[1].detail, SmsPlatform::portClosedText());
    EXPECT_EQ(sentRows().size(), 2);
    EXPECT_TRUE(log.contains(u">:"_s + SmsPlatform::portLostText()));
    EXPECT_TRUE(platform.send(u"13900000001"_s, u"x"_s, SmsPlatform::Format::Text).portClosed);
}

// The stored text keeps every character after a broken one.
TEST_F(PlatformOverPty, ALoneSurrogateIsStoredAsAReplacementCharacter)
{
    sim.inject(TerminalSimulator::incomingMessage('8', "13911113333", "\x5B\x64\xD8\x00\x53\x55"_ba));
    auto received = [&] { return platform.mailbox().list(MailboxStorage::Direction::Received).value(); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return !received().isEmpty(); }, 3000));
    EXPECT_EQ(received()[0].text, u"孤\uFFFD单"_s);
}

TEST_F(PlatformOverPty, ReceivedMessagesAreLoggedAndStoredWithDateAndTime)
{
    QByteArray ucs2;
    for (const QChar c : u"选课"_s)
        ucs2 += char(c.unicode() >> 8) + QByteArray(1, char(c.unicode() & 0xFF));
    sim.inject(TerminalSimulator::incomingMessage('0', "13911112222", "XK/wu/hua/sheng/Li")
               + TerminalSimulator::incomingMessage('8', "13911113333", ucs2));
    auto received = [&] { return platform.mailbox().list(MailboxStorage::Direction::Received).value(); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return received().size() >= 2; }, 3000));
    EXPECT_EQ(received()[0].time, u"2026/12/1309:30:00"_s);
    EXPECT_EQ(received()[0].date, u"2026/12/13"_s);
    EXPECT_EQ(received()[1].text, u"选课"_s);
    EXPECT_EQ(log.at(0), u"2026/12/1309:30:00<:[手机号:13911112222 数据格式:文本]XK/wu/hua/sheng/Li"_s);
    EXPECT_EQ(log.at(1), u"2026/12/1309:30:00<:[手机号:13911113333 数据格式:unicode]选课"_s);
}

} // namespace

namespace {

// The automatic reading takes every stored message in before it deletes them on the terminal.
TEST_F(PlatformOverPty, AutomaticReadingDeletesOnlyAfterEveryMessageCameIn)
{
    sim.storeMessage(TerminalSimulator::incomingMessage('0', "13900000001", "XK/wu/hua/sheng/A"));
    sim.storeMessage(TerminalSimulator::incomingMessage('0', "13900000002", "XK/wu/hua/sheng/B"));
    platform.setAutoReadTiming(300, 5000, 200);
    ASSERT_TRUE(platform.setAutoRead(true));
    const QByteArray deleteFrame = "~A000^";
    ASSERT_TRUE(QTest::qWaitFor([&] { return sim.frames().contains(deleteFrame); }, 5000));
    const auto received = platform.mailbox().list(MailboxStorage::Direction::Received).value();
    ASSERT_EQ(received.size(), 2);
    EXPECT_EQ(sim.frames().count(deleteFrame), 1);
    EXPECT_EQ(sim.frames().first(), QByteArray("~8000^"));
    platform.setAutoRead(false);
    platform.switchPort(false);
    EXPECT_FALSE(platform.setAutoRead(true));
}

} // namespace
