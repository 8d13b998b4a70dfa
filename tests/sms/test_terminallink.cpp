#include "sms/terminallink.h"

#include "terminalsimulator.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>


using namespace Qt::StringLiterals;

namespace {

// The real link on one end of a pseudo-terminal, the simulated terminal on the other.
class LinkOverPty : public testing::Test {
protected:
    void SetUp() override
    {
        if (!sim.start())
            GTEST_SKIP() << "no pseudo-terminal here: " << qPrintable(sim.errorString());
        link.setPortName(sim.devicePath());
        ASSERT_TRUE(link.openPort()) << qPrintable(sim.devicePath());
    }

    // Puts bytes on the line and waits until the link has taken them: a piece that arrives on its own.
    bool arrives(const QByteArray& bytes)
    {
        const qint64 before = link.bytesTaken();
        sim.inject(bytes);
        return QTest::qWaitFor([&] { return link.bytesTaken() >= before + bytes.size(); }, 3000);
    }

    // Waits until the simulator has seen `count` frames from the program.
    bool simulatorGot(qsizetype count)
    {
        return QTest::qWaitFor([&] { return sim.frames().size() >= count; }, 3000);
    }

    TerminalSimulator sim;
    TerminalLink link;
};

TEST_F(LinkOverPty, ShortMessageIsWrittenAndItsReportArrives)
{
    QSignalSpy replies(&link, &TerminalLink::commandMessageIn);
    ASSERT_EQ(link.sendShortMessage(false, u"12345678901"_s, u"char"_s, u"Hi"_s, u"007"_s), u"OK"_s);
    ASSERT_TRUE(simulatorGot(1));
    EXPECT_EQ(sim.frames().at(0), QByteArray("~5020000701112345678901Hi^"));
    ASSERT_TRUE(replies.wait(3000));
    const auto props = replies.at(0).at(0).value<TerminalProperties>();
    EXPECT_EQ(props.commandDataType, u"SmsNotifyRes"_s);
    EXPECT_EQ(props.commandResult, u"OK"_s);
    EXPECT_EQ(props.commandParameter, u"007"_s);
}

TEST_F(LinkOverPty, CommandsAreAnsweredByTheirReplies)
{
    QSignalSpy replies(&link, &TerminalLink::commandMessageIn);
    ASSERT_EQ(link.sendCommand(u"SetSmsPwd"_s, true, u"Null"_s, u"654321"_s), u"OK"_s);
    ASSERT_EQ(link.sendCommand(u"ReadSmsPwd"_s, true, u"Null"_s, u"Null"_s), u"OK"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return replies.size() >= 2; }, 3000));
    EXPECT_EQ(link.properties().commandDataType, u"SmsPwdRes"_s);
    EXPECT_EQ(link.properties().commandParameter, u"654321"_s);
    EXPECT_EQ(sim.frames().at(0), QByteArray("~S0070654321^"));
}

TEST_F(LinkOverPty, SplitMessageArrivingInPiecesIsOneMessage)
{
    QSignalSpy messages(&link, &TerminalLink::shortMessageIn);
    const QByteArray f = TerminalSimulator::incomingMessage('0', "13911112222", "xk 1");
    ASSERT_TRUE(arrives("\r\n" + f.left(4)));
    ASSERT_TRUE(arrives(f.mid(4, 7)));
    sim.inject(f.mid(11) + TerminalSimulator::receipt("13911112222"));
    ASSERT_TRUE(messages.wait(3000));
    const auto props = messages.at(0).at(0).value<TerminalProperties>();
    EXPECT_EQ(props.receivedText, u"xk 1"_s);
    EXPECT_EQ(props.receivedNumber, u"13911112222"_s);
    EXPECT_EQ(messages.size(), 1);
}

// Writing a command while the terminal is in the middle of a message must not lose the message.
TEST_F(LinkOverPty, CommandWrittenMidMessageKeepsTheMessage)
{
    sim.setSilent(true);
    QSignalSpy messages(&link, &TerminalLink::shortMessageIn);
    const QByteArray f = TerminalSimulator::incomingMessage('0', "13911112222", "arrives whole");
    ASSERT_TRUE(arrives(f.left(12)));
    ASSERT_EQ(link.sendCommand(u"ReadDtrVer"_s, true, u"Null"_s, u"Null"_s), u"OK"_s);
    ASSERT_TRUE(simulatorGot(1));
    sim.inject(f.mid(12));
    ASSERT_TRUE(messages.wait(3000));
    EXPECT_EQ(messages.at(0).at(0).value<TerminalProperties>().receivedText, u"arrives whole"_s);
}

// A frame cut short and followed by silence is given up, and the terminal's next frame is read;
// nothing the cut message's text spells is read as a frame of its own.
TEST_F(LinkOverPty, PartialFrameThenSilenceIsDroppedAndTheNextFrameRead)
{
    link.setDropDelay(150);
    const QByteArray hidden = TerminalSimulator::incomingMessage('0', "18678721495", "XK/lishi/dili/zhengzhi/JiangYou");
    const QByteArray cut = TerminalSimulator::incomingMessage('0', "13000000002", "ab" + hidden);
    const QByteArray incoming = TerminalSimulator::incomingMessage('0', "13911112222", "XK/wu/hua/sheng/Li");
    struct Case {
        const char* name;
        QByteArray partial;
        QByteArray good;
        bool message;  // the good frame is an incoming message (else a report)
        QString value;
    };
    const Case cases[] = {
        {"reply", "~E01113800", TerminalSimulator::frame('7', "0042"), false, u"042"_s},
        {"messageInNumber", cut.left(12), incoming, true, u"XK/wu/hua/sheng/Li"_s},
        // The cut frame's rest by its length is longer than the next frame, and shorter.
        {"messageInText", cut.left(25), incoming, true, u"XK/wu/hua/sheng/Li"_s},
        {"messageNearItsEnd", cut.left(cut.size() - 10), incoming, true, u"XK/wu/hua/sheng/Li"_s},
    };
    for (const Case& c : cases) {
        QSignalSpy messages(&link, &TerminalLink::shortMessageIn);
        QSignalSpy replies(&link, &TerminalLink::commandMessageIn);
        ASSERT_TRUE(arrives(c.partial)) << c.name;
        ASSERT_TRUE(QTest::qWaitFor([&] { return !link.dropTimerActive(); }, 3000)) << c.name;
        sim.inject(c.good);
        QSignalSpy& spy = c.message ? messages : replies;
        ASSERT_TRUE(QTest::qWaitFor([&] { return !spy.isEmpty(); }, 3000)) << c.name;
        ASSERT_TRUE(QTest::qWaitFor([&] { return !link.dropTimerActive(); }, 3000)) << c.name;
        EXPECT_EQ(messages.size() + replies.size(), 1) << c.name;
        const auto p = spy.at(0).at(0).value<TerminalProperties>();
        EXPECT_EQ(c.message ? p.receivedText : p.commandParameter, c.value) << c.name;
    }
}

// A message that came after a cut one is held back until the line falls silent (it could still
// be the cut one's rest); closing the port before then tells it rather than forgetting it.
TEST_F(LinkOverPty, ClosingTellsAMessageHeldAfterACutOne)
{
    link.setDropDelay(150);
    QSignalSpy messages(&link, &TerminalLink::shortMessageIn);
    const QByteArray cut = TerminalSimulator::incomingMessage('0', "13000000002", QByteArray(80, 'x'));
    ASSERT_TRUE(arrives(cut.left(25)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !link.dropTimerActive(); }, 3000));
    link.setDropDelay(60000);
    ASSERT_TRUE(arrives(TerminalSimulator::incomingMessage('0', "13911112222", "kept")));
    ASSERT_TRUE(messages.isEmpty());
    link.closePort();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.at(0).at(0).value<TerminalProperties>().receivedText, u"kept"_s);
}

// A message paused mid-frame for longer than the link waits is whole once its rest arrives; a
// frame its text spells is never taken for a message from the phone it names.
TEST_F(LinkOverPty, MessagePausedMidFrameIsWholeAndItsTextNeverAFrame)
{
    link.setDropDelay(150);
    QSignalSpy messages(&link, &TerminalLink::shortMessageIn);
    const QByteArray hidden = TerminalSimulator::incomingMessage('0', "18678721495", "XK/lishi/dili/zhengzhi/JiangYou");
    const QByteArray outer = TerminalSimulator::incomingMessage('0', "13000000002", "ab" + hidden);
    ASSERT_TRUE(arrives(outer.left(25)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !link.dropTimerActive(); }, 3000));
    sim.inject(outer.mid(25) + TerminalSimulator::incomingMessage('0', "139", "next one"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return messages.size() >= 2; }, 3000));
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages.at(0).at(0).value<TerminalProperties>().receivedNumber, u"13000000002"_s);
    EXPECT_EQ(messages.at(0).at(0).value<TerminalProperties>().receivedText, QString::fromLatin1("ab" + hidden));
    EXPECT_EQ(messages.at(1).at(0).value<TerminalProperties>().receivedText, u"next one"_s);
}

TEST_F(LinkOverPty, ClosingStopsTheDropTimerAndRefusesSends)
{
    sim.inject("~E0");
    ASSERT_TRUE(QTest::qWaitFor([&] { return link.dropTimerActive(); }, 3000));
    link.closePort();
    EXPECT_FALSE(link.portIsOpen());
    EXPECT_FALSE(link.dropTimerActive());
    EXPECT_EQ(link.sendShortMessage(false, u"139"_s, u"char"_s, u"a"_s, u"001"_s), u"ERR4"_s);
    EXPECT_EQ(link.sendCommand(u"ReadASC"_s, true, u"Null"_s, u"Null"_s), u"ERR2"_s);
}

TEST_F(LinkOverPty, StoredMessagesAreReadOnRequest)
{
    sim.storeMessage(TerminalSimulator::incomingMessage('0', "139", "one"));
    sim.storeMessage(TerminalSimulator::incomingMessage('8', "138", QByteArray("\x4E\x2D", 2)));
    QSignalSpy messages(&link, &TerminalLink::shortMessageIn);
    ASSERT_EQ(link.sendCommand(u"ReadSms"_s, true, u"Null"_s, u"Null"_s), u"OK"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return messages.size() >= 2; }, 3000));
    EXPECT_EQ(messages.at(1).at(0).value<TerminalProperties>().receivedText, u"中"_s);
    EXPECT_EQ(messages.at(1).at(0).value<TerminalProperties>().receivedDataType, u"unicode"_s);
}

// The terminal unplugged while the port is open: the link notices, closes the port and says so
// once; it neither spins on the dead line nor accepts sends into nowhere.
TEST_F(LinkOverPty, TerminalThatVanishesClosesThePortWithoutSpinning)
{
    QSignalSpy lost(&link, &TerminalLink::portLost);
    sim.inject("~70");  // a frame cut off by the loss
    ASSERT_TRUE(QTest::qWaitFor([&] { return link.dropTimerActive(); }, 3000));
    sim.vanish();
    ASSERT_TRUE(lost.wait(3000));
    EXPECT_FALSE(link.portIsOpen());
    EXPECT_FALSE(link.dropTimerActive());
    EXPECT_EQ(link.sendShortMessage(false, u"139"_s, u"char"_s, u"a"_s, u"001"_s), u"ERR4"_s);

    // A dead line left open would be polled in a loop; closed, nothing is read from it again and the
    // loss is told once, however many events follow.
    const qint64 taken = link.bytesTaken();
    for (int i = 0; i < 100; ++i)
        QCoreApplication::processEvents();
    EXPECT_FALSE(link.portIsOpen());
    EXPECT_EQ(link.bytesTaken(), taken);
    EXPECT_EQ(lost.size(), 1);
}

// Noise arriving before a good frame (in its own arrival, well within the second the link
// waits for a frame's rest) never costs the good frame, whatever the two frames' kinds.
TEST_F(LinkOverPty, AGoodFrameAfterLineNoiseIsRead)
{
    link.setDropDelay(100);
    struct Case {
        QByteArray noise;
        QByteArray good;
        bool message;  // the good frame is an incoming message (else a report)
        QString value;
    };
    const QByteArray incoming = TerminalSimulator::incomingMessage('0', "13911112222", "XK/wu/hua/sheng/Li");
    const Case cases[] = {
        {"~", incoming, true, u"XK/wu/hua/sheng/Li"_s},
        {"~70", TerminalSimulator::frame('7', "0007"), false, u"007"_s},
        {"~9050011139", TerminalSimulator::frame('7', "0115"), false, u"115"_s},
        {"~9050011139", incoming, true, u"XK/wu/hua/sheng/Li"_s},
    };
    for (const Case& c : cases) {
        QSignalSpy messages(&link, &TerminalLink::shortMessageIn);
        QSignalSpy replies(&link, &TerminalLink::commandMessageIn);
        ASSERT_TRUE(arrives(c.noise)) << c.noise.constData();
        sim.inject(c.good);
        QSignalSpy& spy = c.message ? messages : replies;
        ASSERT_TRUE(QTest::qWaitFor([&] { return !spy.isEmpty(); }, 3000)) << c.noise.constData();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !link.dropTimerActive(); }, 3000));
        EXPECT_EQ(messages.size() + replies.size(), 1) << c.noise.constData();
        const auto p = spy.at(0).at(0).value<TerminalProperties>();
        EXPECT_EQ(c.message ? p.receivedText : p.commandParameter, c.value) << c.noise.constData();
    }
}

TEST(TerminalLink, RefusesBadSettingsAndMissingPorts)
{
    TerminalLink link;
    for (const QString& bad : {u"9600,x,8,1"_s, u"fast,n,8,1"_s, u"9600,n,9,1"_s, u"9600,n,8,3"_s, u"9600,n,8"_s})
        EXPECT_FALSE(link.setSettings(bad)) << qPrintable(bad);
    EXPECT_EQ(link.settings(), u"9600,n,8,1"_s);
    EXPECT_TRUE(link.setSettings(u"4800,e,7,2"_s));
    link.setPortName(u"/dev/lumo-no-such-port"_s);
    EXPECT_FALSE(link.openPort());
    EXPECT_FALSE(link.portIsOpen());
}

} // namespace
