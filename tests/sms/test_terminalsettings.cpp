/*
 * Drives the terminal settings buttons against a simulated terminal over a pseudo-terminal, and
 * checks the log lines, the clerk's message and the frame the terminal received for each press.
 * The fixture starts the simulator and opens a TerminalLink on its device path before each test,
 * and it skips the test when no pseudo-terminal can be made. Every press goes through
 * TerminalSettings::press with a Fields record and the link, and the returned Press is compared
 * field by field. The read-all test needs no port and only walks the step table.
 */
#include "sms/terminalsettings.h"

#include "terminalsimulator.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class SettingsOverPty : public testing::Test {
protected:
    // The simulator must be running before its device path exists for the link. ASSERT stops a
    // test from running on a link that failed to open.
    void SetUp() override
    {
        if (!sim.start())
            GTEST_SKIP() << "no pseudo-terminal here: " << qPrintable(sim.errorString());
        link.setPortName(sim.devicePath());
        ASSERT_TRUE(link.openPort());
    }
    // The frames the terminal got, once they have arrived.
    QList<QByteArray> framesAfter(qsizetype count)
    {
        // Fewer frames than asked for show in the caller's comparison.
        static_cast<void>(QTest::qWaitFor([&] { return sim.frames().size() >= count; }, 3000));
        // frames() holds every frame received since start, in order of arrival, so the n-th frame
        // sent across all presses sits at index n-1.
        return sim.frames();
    }

    // Declared before link, so it is constructed first and destroyed after link.
    TerminalSimulator sim;
    TerminalLink link;
};

TEST_F(SettingsOverPty, ButtonsCheckLogAndSend)
{
    struct Case {
        const char* button;
        QString value;
        QString phone;
        QStringList log;
        QString message;
        QByteArray frame;  // empty: nothing sent
        // Defaulted so cases can leave it out; only the Command18 cases set it.
        QString password = {};
    };
    // The cases run in order over one open link, so frames pile up across cases. Command24 refuses
    // "10", " 1" (the channel is not trimmed) and a null value, while Command13 accepts " 86 " and
    // its frame carries the value without the spaces.
    const Case cases[] = {
        {"Command33", {}, u"13800000000"_s, {u">:设置主站号码"_s}, {}, "~B01113800000000^"},
        {"Command24", u"3"_s, {}, {u">:读取通道[3]号码"_s}, {}, "~W00213^"},
        {"Command24", u"10"_s, {}, {}, u"只能输入1~8,8个通道"_s, {}},
        {"Command24", u" 1"_s, {}, {}, u"只能输入1~8,8个通道"_s, {}},
        {"Command24", QString(), {}, {}, u"只能输入1~8,8个通道"_s, {}},
        // These three log before the check, so the clerk sees which channel was refused.
        {"Command25", u"9"_s, u"139"_s, {u">:设置通道[9]号码"_s}, u"只能输入1~8,8个通道"_s, {}},
        {"Command13", u" 86 "_s, {}, {u">:设置国家区"_s}, {}, "~M003086^"},
        {"Command13", u"8"_s, {}, {}, u"请在[通道号/基本参数]栏中正确填写国家区号,国家区号不正确，短信发送将会失败！"_s, {}},
        {"Command18", {}, {}, {}, u"请在[短信命令密码]栏填写6位远程短信命令密码"_s, {}, u" 12345 "_s},
        // The password comes from its own masked field only, never from the value field.
        {"Command18", u"654321"_s, {}, {}, u"请在[短信命令密码]栏填写6位远程短信命令密码"_s, {}},
        {"Command18", {}, {}, {u">:设置短信指令密码"_s}, {}, "~S0070123456^", u" 123456 "_s},
        {"Command15", u"AB"_s, {}, {u">:设置垃圾短信标识符"_s}, {}, "~O0030AB^"},
        {"Command28", u"2"_s, {}, {u">:设置通道[2]内容"_s}, {}, "~Y00902" "00ALARM^"},
    };
    // Counts the presses that sent, which gives the index of the frame each of them should have
    // produced.
    qsizetype sent = 0;
    for (const Case& c : cases) {
        TerminalSettings::Fields f;
        f.value = c.value;
        f.phone = c.phone;
        f.password = c.password;
        // format and text are the same for every case; among the cases only Command28 uses them,
        // which is why its frame carries ALARM.
        f.format = u'0';
        f.text = u"ALARM"_s;
        const TerminalSettings::Press p = TerminalSettings::press(QString::fromLatin1(c.button), f, link);
        EXPECT_EQ(p.log, c.log) << c.button << " " << qPrintable(c.value);
        EXPECT_EQ(p.message, c.message) << c.button << " " << qPrintable(c.value);
        // An empty expected frame means the press must not send; a nonempty one means it must.
        EXPECT_EQ(p.sent, !c.frame.isEmpty()) << c.button;
        if (p.sent) {
            ++sent;
            // Waits for this press's own frame, so a frame left by an earlier case is never
            // compared in its place.
            EXPECT_EQ(framesAfter(sent).value(sent - 1), c.frame) << c.button;
        }
    }
    // After the last case, the total must equal the sends counted, so no refused press slipped in
    // an extra frame.
    EXPECT_EQ(framesAfter(sent).size(), sent);
}

TEST_F(SettingsOverPty, RefusalsAndRemoteAreReported)
{
    // One Fields record is reused, so each press sees whatever the earlier steps left in it.
    TerminalSettings::Fields f;
    f.value = u"2"_s;
    f.format = u'0';
    f.text = u"中文"_s;
    TerminalSettings::Press p = TerminalSettings::press(u"Command28"_s, f, link);
    EXPECT_EQ(p.message, u"数据格式错误,只限英文字母和数字"_s);
    // With format '4', Command35 checks the text as hexadecimal, and XYZ fails that check.
    f.format = u'4';
    f.text = u"XYZ"_s;
    EXPECT_EQ(TerminalSettings::press(u"Command35"_s, f, link).message, u"数据格式错误,十六进制格式只限0~9,A~F"_s);

    // With local off, the read is logged and a message is shown, but nothing goes over the link.
    f.local = false;
    p = TerminalSettings::press(u"Command16"_s, f, link);
    EXPECT_EQ(p.log, (QStringList{u">:读取垃圾短信标识符"_s}));
    EXPECT_FALSE(p.message.isEmpty());
    EXPECT_FALSE(p.sent);

    // Closing the port exercises the open-port check; local is set back so the local path is taken
    // again.
    link.closePort();
    f.local = true;
    p = TerminalSettings::press(u"Command34"_s, f, link);
    EXPECT_EQ(p.message, u"串口未打开,请先打开串口"_s);
    EXPECT_TRUE(p.log.isEmpty());
    // Clearing the country code has no port check: it logs, fails and says so.
    p = TerminalSettings::press(u"Command4"_s, f, link);
    EXPECT_EQ(p.log, (QStringList{u">:清除国家区"_s, u"设置失败"_s}));
    EXPECT_EQ(p.message, u"串口未打开,请先打开串口"_s);
}

// Plain test with no fixture, because reading the step table touches no port.
TEST(TerminalSettings, ReadAllPressesTheReadingButtonsInOrder)
{
    QStringList pressed;
    // Steps run from 1 to ReadAllSteps inclusive; a step with an empty button presses nothing and
    // is left out of the list.
    for (int step = 1; step <= TerminalSettings::ReadAllSteps; ++step) {
        const TerminalSettings::ReadAllStep s = TerminalSettings::readAllStep(step);
        if (!s.button.isEmpty())
            pressed << s.button + s.channel;
    }
    // Expected order: three single reads, channels 1 to 8 of Command24, then channels 1 to 8 of
    // Command27, then two more reads.
    QStringList expected{u"Command34"_s, u"Command14"_s, u"Command19"_s};
    for (int ch = 1; ch <= 8; ++ch)
        expected << u"Command24"_s + QString::number(ch);
    for (int ch = 1; ch <= 8; ++ch)
        expected << u"Command27"_s + QString::number(ch);
    expected << u"Command20"_s << u"Command29"_s;
    EXPECT_EQ(pressed, expected);
    // The full button list, not only the reading buttons, has 34 entries.
    EXPECT_EQ(TerminalSettings::buttons().size(), 34);
}

} // namespace
