#include "sms/terminaldecoder.h"

#include "support/fuzzing.h"

#include "terminalsimulator.h"

#include <QElapsedTimer>

#include "rawbytes.h"

#include <gtest/gtest.h>

#include <random>

using namespace Qt::StringLiterals;

namespace {

QByteArray frame(char code, const QByteArray& body)
{
    return TerminalSimulator::frame(code, body);
}

QByteArray message(char format, const QByteArray& payload)
{
    return TerminalSimulator::incomingMessage(format, "13800000000", payload);
}

// Feeds bytes as one arrival, or as one arrival per byte.
TerminalEvents feedArrivals(TerminalDecoder& d, const QByteArray& bytes, bool byByte)
{
    if (!byByte)
        return d.feed(bytes);
    TerminalEvents events;
    for (const char b : bytes)
        events += d.feed(QByteArray(1, b));
    return events;
}

struct ReplyCase {
    const char* name;
    QByteArray frame;
    bool event;             // an event is raised
    QString dataType;       // CommandDataType afterwards
    QString result;         // CommandRcvResult
    QString parameter;      // CommandRcvPara
};

class TextReply : public testing::TestWithParam<ReplyCase> {};

TEST_P(TextReply, SetsThePropertiesAndRaisesTheEvent)
{
    const ReplyCase& c = GetParam();
    TerminalDecoder d;
    d.feed(frame('T', "0"));  // leaves result "OK" and parameter "0" behind
    const TerminalEvents events = d.feed(c.frame);
    ASSERT_EQ(events.size(), c.event ? 1 : 0);
    if (c.event) {
        EXPECT_EQ(events[0].kind, TerminalEvent::CommandMessageIn);
    }
    EXPECT_EQ(d.properties().commandDataType, c.dataType);
    EXPECT_EQ(d.properties().commandResult, c.result);
    EXPECT_EQ(d.properties().commandParameter, c.parameter);
    EXPECT_EQ(d.properties().commandSetType, u"local"_s);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, TextReply,
    testing::Values(
        ReplyCase{"autoReturnOk", "~20010^", true, u"AutoReturnSmsRes"_s, u"OK"_s, u"0"_s},
        ReplyCase{"autoReturnError", "~20011^", true, u"AutoReturnSmsRes"_s, u"ERROR"_s, u"1"_s},
        // Out of range: the kind is already set, nothing else follows.
        ReplyCase{"autoReturnOutOfRange", "~20013^", false, u"AutoReturnSmsRes"_s, u"OK"_s, u"0"_s},
        ReplyCase{"autoReturnLongBody", "~200100^", true, u"AutoReturnSmsRes"_s, u"ERROR"_s, u"2"_s},
        ReplyCase{"deleteAllLongBody", "~G00100^", true, u"DelAllNumRes"_s, u"ERROR"_s, u"1"_s},
        ReplyCase{"wrongLength", "~2002" "00^", false, u"SmsPwdRes"_s, u"OK"_s, u"0"_s},
        ReplyCase{"sendReport", "~70040007^", true, u"SmsNotifyRes"_s, u"OK"_s, u"007"_s},
        ReplyCase{"sendReportFailed", "~70041123^", true, u"SmsNotifyRes"_s, u"ERROR"_s, u"123"_s},
        ReplyCase{"sendReportShort", "~700207^", true, u"SmsNotifyRes"_s, u"OK"_s, u"7^"_s},
        ReplyCase{"mainNumberEmpty", "~E000^", true, u"ReadMainNumRes"_s, u"OK"_s, QString()},
        ReplyCase{"mainNumber", "~E01113800000000^", true, u"ReadMainNumRes"_s, u"OK"_s, u"13800000000"_s},
        ReplyCase{"countryCode", "~N003086^", true, u"CountryCodeRes"_s, u"OK"_s, u"86"_s},
        ReplyCase{"flagRead", "~P0032AB^", true, u"GsmFlagRes"_s, u"OK"_s, u"AB"_s},
        ReplyCase{"flagSet", "~P0011^", true, u"GsmFlagRes"_s, u"OK"_s, u"1"_s},
        ReplyCase{"flagFailed", "~P0014^", true, u"GsmFlagRes"_s, u"ERROR"_s, u"4"_s},
        ReplyCase{"defaultsKeepParameter", "~R0010^", true, u"SetDefaultRes"_s, u"OK"_s, u"0"_s},
        ReplyCase{"defaultsFailed", "~R0011^", true, u"SetDefaultRes"_s, u"ERROR"_s, u"0"_s},
        ReplyCase{"passwordRead", "~T0071654321^", true, u"SmsPwdRes"_s, u"OK"_s, u"654321"_s},
        ReplyCase{"passwordShort", "~T00511234^", true, u"SmsPwdRes"_s, u"ERROR"_s, u"2"_s},
        ReplyCase{"springRead", "~V009112012012^", true, u"InputSpringRes"_s, u"OK"_s, u"12012012"_s},
        ReplyCase{"inputTelTwoCharacters", "~X0021A^", true, u"InputTelRes"_s, u"OK"_s, QString()},
        ReplyCase{"inputTelRead", "~X0051A123^", true, u"InputTelRes"_s, u"OK"_s, u"123"_s},
        ReplyCase{"inputTelResultOne", "~X0011^", true, u"InputTelRes"_s, u"OK"_s, QString()},
        ReplyCase{"inputTelUnknown", "~X0019^", true, u"InputTelRes"_s, u"ERROR"_s, u"5"_s},
        ReplyCase{"version", "~b007SIM-1.0^", true, u"ReadDtrVerRes"_s, u"OK"_s, u"SIM-1.0"_s},
        ReplyCase{"unknownCode", "~Q0010^", false, u"SmsPwdRes"_s, u"OK"_s, u"0"_s},
        ReplyCase{"lengthNotDigits", "~E0x1A^", false, u"SmsPwdRes"_s, u"OK"_s, u"0"_s}),
    [](const testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.name); });

TEST(IncomingFrame, MessagesAndReceiptsByFormat)
{
    struct Case {
        QByteArray frame;
        TerminalEvent::Kind kind;
        QString dataType;
        QString text;
    };
    const Case cases[] = {
        {message('0', "hello"), TerminalEvent::ShortMessageIn, u"char"_s, u"hello"_s},
        {message('4', rawBytes({0x0A, 0xFF})), TerminalEvent::ShortMessageIn, u"data"_s, u" 0A FF"_s},
        {message('8', rawBytes({0x8B, 0xFE, 0x88, 0x68})), TerminalEvent::ShortMessageIn, u"unicode"_s, u"课表"_s},
        {message('4', "@@return receipt@@"), TerminalEvent::ShortMessageIn, u"data"_s, QString()},
        // A payload with the frame's own markers in it is still one message.
        {message('0', "a^b~c"), TerminalEvent::ShortMessageIn, u"char"_s, u"a^b~c"_s},
    };
    for (const Case& c : cases) {
        TerminalDecoder d;
        const TerminalEvents events = d.feed(c.frame);
        ASSERT_EQ(events.size(), 1) << c.frame.toHex().constData();
        EXPECT_EQ(events[0].kind, c.kind);
        EXPECT_EQ(events[0].properties.receivedDataType, c.dataType);
        EXPECT_EQ(events[0].properties.receivedNumber, u"13800000000"_s);
        if (!c.text.isNull()) {
            EXPECT_EQ(events[0].properties.receivedText, c.text);
        }
    }
}

TEST(IncomingFrame, ReceiptRaisesTheCommandEventWithTheNumber)
{
    TerminalDecoder d;
    d.feed(message('0', "first"));
    const TerminalEvents events = d.feed(TerminalSimulator::receipt("13911112222"));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].kind, TerminalEvent::CommandMessageIn);
    EXPECT_EQ(events[0].properties.commandDataType, u"ReturnReceipt"_s);
    EXPECT_EQ(events[0].properties.commandResult, u"OK"_s);
    EXPECT_EQ(events[0].properties.receivedNumber, u"13911112222"_s);
    EXPECT_EQ(events[0].properties.receivedText, u"first"_s);
}

TEST(IncomingFrame, UnknownFormatChangesNothing)
{
    TerminalDecoder d;
    const TerminalProperties before = d.properties();
    EXPECT_TRUE(d.feed(message('5', "x")).isEmpty());
    EXPECT_EQ(d.properties(), before);
}

TEST(IncomingFrame, OddUnicodePayloadDoesNotGarbleTheNextMessage)
{
    TerminalDecoder d;
    d.feed(message('8', rawBytes({0x8B, 0xFE, 0x88})));
    const TerminalEvents events = d.feed(message('8', rawBytes({0x88, 0x68})));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].properties.receivedText, u"表"_s);
}

// A surrogate without its partner must not swallow the character after it once stored.
TEST(IncomingFrame, LoneSurrogatesBecomeReplacementCharacters)
{
    struct Case {
        QByteArray payload;
        QString text;
    };
    const Case cases[] = {
        {rawBytes({0x5B, 0x64, 0xD8, 0x00, 0x53, 0x55}), u"孤\uFFFD单"_s},  // high alone
        {rawBytes({0x5B, 0x64, 0xDF, 0x55, 0x53, 0x55}), u"孤\uFFFD单"_s},  // low alone
        {rawBytes({0x53, 0x55, 0xD8, 0x00}), u"单\uFFFD"_s},               // high at the end
        {rawBytes({0xD8, 0x3D, 0xDE, 0x00, 0x90, 0x09}), u"😀选"_s},          // a real pair stays
    };
    for (const Case& c : cases) {
        TerminalDecoder d;
        const TerminalEvents events = d.feed(message('8', c.payload));
        ASSERT_EQ(events.size(), 1) << c.payload.toHex().constData();
        EXPECT_EQ(events[0].properties.receivedText, c.text) << c.payload.toHex().constData();
    }
}

TEST(IncomingFrame, InputChannelAnswers)
{
    struct Case {
        QByteArray body;
        QString result;
        QString parameter;
    };
    const Case cases[] = {
        {"0", u"OK"_s, u"0"_s},
        {"x", u"ERROR"_s, QString()},
        {"1C14" + rawBytes({0x01, 0xAB}), u"OK"_s, u"通道(C)，高电平触发内容，数据格式(Hex)，内容：01 AB "_s},
        {"1200ALARM", u"OK"_s, u"通道(2)，低电平触发内容，数据格式(文本)，内容：ALARM"_s},
        {"1118" + rawBytes({0x8B, 0xFE}), u"OK"_s, u"通道(1)，高电平触发内容，数据格式(Unicode)，内容：课"_s},
        {"1307AB", u"OK"_s, u"通道(3)，低电平触发内容，数据格式(格式错误，请重新设置)"_s},
    };
    for (const Case& c : cases) {
        TerminalDecoder d;
        const TerminalEvents events = d.feed(frame('Z', c.body));
        ASSERT_EQ(events.size(), 1) << c.body.toHex().constData();
        EXPECT_EQ(events[0].properties.commandDataType, u"InputMsgRes"_s);
        EXPECT_EQ(events[0].properties.commandResult, c.result);
        EXPECT_EQ(events[0].properties.commandParameter, c.parameter);
    }
}

// The frames of one stream give the same events however the bytes are cut.
TEST(ReceiveMachine, SplitJoinedAndNoisyArrivalsGiveTheSameFrames)
{
    const QByteArray stream = "\r\nnoise" + frame('7', "0001") + message('0', "hi^there") + "xx"
                              + frame('E', "13800000000") + message('8', rawBytes({0x7E, 0x5E}));
    TerminalDecoder whole;
    const TerminalEvents expected = whole.feed(stream);
    ASSERT_EQ(expected.size(), 4);
    EXPECT_EQ(expected[1].properties.receivedText, u"hi^there"_s);
    EXPECT_EQ(expected[3].properties.receivedText, QString(QChar(0x7E5E)));

    TerminalDecoder byByte;
    TerminalEvents got;
    for (const char b : stream)
        got += byByte.feed(QByteArray(1, b));
    ASSERT_EQ(got.size(), expected.size());
    for (qsizetype i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i].properties, expected[i].properties);
}

TEST(ReceiveMachine, TildeInsideATextFrameIsAnOrdinaryCharacter)
{
    TerminalDecoder d;
    const TerminalEvents events = d.feed("~E004~123^");
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].properties.commandParameter, u"~123"_s);
}

// Line noise before a good frame: a stray "~" or a frame cut off must never cost the good frame
// that follows, whatever the kinds of the two. Binary frames are found by their length, so a
// cut-off one is only known broken once it has run past its end or been given up.
TEST(ReceiveMachine, CutOffFrameNeverSwallowsTheNextGoodOne)
{
    struct Case {
        const char* name;
        QByteArray noise;
        QByteArray good;
        bool giveUp;             // the cut-off frame only ends when given up after silence
        TerminalEvent::Kind kind;
        QString value;           // the text of a message, the parameter of a reply
    };
    const QByteArray report = frame('7', "0115");
    const QByteArray incoming = message('0', "XK/wu/hua/sheng/Li");
    const Case cases[] = {
        {"tildeThenMessage", "~", incoming, false, TerminalEvent::ShortMessageIn, u"XK/wu/hua/sheng/Li"_s},
        {"tildeThenReport", "~", report, false, TerminalEvent::CommandMessageIn, u"115"_s},
        {"textCutThenReport", "~70", frame('7', "0007"), false, TerminalEvent::CommandMessageIn, u"007"_s},
        {"textCutThenMessage", "~7004", incoming, false, TerminalEvent::ShortMessageIn, u"XK/wu/hua/sheng/Li"_s},
        // A "~" where the number should be breaks the cut-off frame's header at once.
        {"binaryCutThenReport", "~9050011139", report, false, TerminalEvent::CommandMessageIn, u"115"_s},
        {"binaryCutThenMessage", "~9050011139", incoming, false, TerminalEvent::ShortMessageIn,
         u"XK/wu/hua/sheng/Li"_s},
        {"binaryCutInLengthThenMessage", "~90", incoming, false, TerminalEvent::ShortMessageIn,
         u"XK/wu/hua/sheng/Li"_s},
        {"channelCutThenReport", "~Z0201", report, true, TerminalEvent::CommandMessageIn, u"115"_s},
        // Long enough for the cut-off frame to run past its end inside the good one's bytes.
        {"binaryCutRunsOutThenMessage", "~9006", incoming, false, TerminalEvent::ShortMessageIn,
         u"XK/wu/hua/sheng/Li"_s},
    };
    for (const Case& c : cases) {
        for (const bool joined : {false, true}) {
            TerminalDecoder d;
            TerminalEvents events;
            if (joined) {
                events = d.feed(c.noise + c.good);
            } else {
                events = d.feed(c.noise);
                events += d.feed(c.good);
            }
            if (c.giveUp) {
                EXPECT_TRUE(events.isEmpty()) << c.name;
                events += d.giveUpPartialFrame();
            }
            ASSERT_EQ(events.size(), 1) << c.name << (joined ? " joined" : " split");
            EXPECT_EQ(events[0].kind, c.kind) << c.name;
            const TerminalProperties& p = events[0].properties;
            EXPECT_EQ(c.kind == TerminalEvent::ShortMessageIn ? p.receivedText : p.commandParameter, c.value) << c.name;
            EXPECT_FALSE(d.inFrame()) << c.name;
        }
    }
}

// Anyone can text the school a message whose bytes spell a whole frame from another phone. However
// its own frame breaks, the text inside it never becomes a message; the frame after it is read.
TEST(ReceiveMachine, FrameSpelledByAMessageTextIsNeverTaken)
{
    const QByteArray hidden = TerminalSimulator::incomingMessage('0', "18678721495", "XK/lishi/dili/zhengzhi/JiangYou");
    const QByteArray hiddenUcs2 = TerminalSimulator::incomingMessage('8', "18678721495", rawBytes({0x6C, 0x5F}));
    // An even count of bytes, so a UCS-2 text can carry it as it is.
    auto even = [](QByteArray bytes) { return bytes.size() % 2 ? bytes + ' ' : bytes; };
    const QByteArray sender = "13000000002";
    const QByteArray next = TerminalSimulator::incomingMessage('0', "13911112222", "next");

    enum class Break { None, Pause, DamagedEnd, TildeEnd, Oversized };
    struct Case {
        const char* name;
        char format;
        QByteArray text;
        Break how;
        qsizetype pauseAt;  // for Pause: the bytes that arrive before the silence
    };
    const QByteArray plain = "ab" + hidden + "cd";
    const QByteArray ucs2 = even("\x4E\x2D" + hidden) + even(hiddenUcs2);
    const QByteArray longText = QByteArray(60, 'x') + hidden + QByteArray(100, 'y');
    const qsizetype textStart = 8 + sender.size();
    const Case cases[] = {
        {"whole", '0', plain, Break::None, 0},
        {"pauseInHeader", '8', ucs2, Break::Pause, 7},
        {"pauseAfter25", '8', ucs2, Break::Pause, 25},
        {"pauseRightBeforeHidden", '0', plain, Break::Pause, textStart + 2},
        {"pauseInsideHidden", '0', plain, Break::Pause, textStart + 10},
        {"damagedEnd", '8', ucs2, Break::DamagedEnd, 0},
        {"damagedEndChar", '0', plain, Break::DamagedEnd, 0},
        {"endTurnedTilde", '0', plain, Break::TildeEnd, 0},
        {"overTheCap", '8', even(longText), Break::Oversized, 0},
        {"overTheCapChar", '0', longText, Break::Oversized, 0},
    };
    for (const Case& c : cases) {
        QByteArray outer = TerminalSimulator::incomingMessage(c.format, sender, c.text);
        if (c.how == Break::DamagedEnd)
            outer.back() = 'x';
        if (c.how == Break::TildeEnd)
            outer.back() = '~';
        ASSERT_EQ(outer.size() > TerminalDecoder::MaxBinaryFrame, c.how == Break::Oversized) << c.name;
        for (const bool byByte : {false, true}) {
            TerminalDecoder d;
            TerminalEvents events;
            auto feed = [&](const QByteArray& bytes) { events += feedArrivals(d, bytes, byByte); };
            if (c.how == Break::Pause) {
                feed(outer.left(c.pauseAt));
                events += d.giveUpPartialFrame();
                feed(outer.mid(c.pauseAt));
            } else {
                feed(outer);
            }
            feed(next);
            QStringList numbers;
            for (const TerminalEvent& e : events)
                numbers << e.properties.receivedNumber;
            // A paused message is whole once its rest arrives; a broken one is lost, never read into.
            const QStringList expected = c.how == Break::None || c.how == Break::Pause
                                             ? QStringList{QString::fromLatin1(sender), u"13911112222"_s}
                                             : QStringList{u"13911112222"_s};
            EXPECT_EQ(numbers, expected) << c.name << (byByte ? " byte by byte" : "");
            if (numbers.size() == 2 && c.format == '0') {
                EXPECT_EQ(events[0].properties.receivedText, QString::fromLatin1(c.text)) << c.name;
            }
            EXPECT_FALSE(d.inFrame()) << c.name;
        }
    }
}

// The line cuts a message frame short and falls silent, then the terminal sends its next frame
// (and falls silent again, as it does between frames). Wherever the cut fell, the next frame is
// read, and no frame the cut one's text spells is.
TEST(ReceiveMachine, MessageCutShortThenSilenceKeepsTheNextFrame)
{
    const QByteArray sender = "13000000002";
    const QByteArray hidden = TerminalSimulator::incomingMessage('0', "18678721495", "XK/lishi/dili/zhengzhi/JiangYou");
    // An even count of bytes, so the same text serves every format.
    const QByteArray text = "ab" + hidden + "cde";
    ASSERT_EQ(text.size() % 2, 0);
    // A "^" in the next frame's text, where the cut frame's end by its length falls in one case.
    const QByteArray next = TerminalSimulator::incomingMessage('0', "13911112222", "XK/wu^hua/sheng/Li");
    const qsizetype outerSize = TerminalSimulator::incomingMessage('0', sender, text).size();
    const qsizetype textStart = 8 + sender.size();
    const qsizetype hiddenAt = textStart + 2;
    const qsizetype caretInNext = next.indexOf('^');

    struct Case {
        const char* name;
        char format;
        qsizetype cut;  // the bytes of the message frame that arrive before the silence
    };
    const Case cases[] = {
        {"inLength", '0', 3},
        {"atFormat", '8', 5},
        {"inNumberLength", '0', 7},
        {"inNumber", '4', 12},
        {"headerWhole", '0', textStart},
        {"beforeHidden", '8', hiddenAt},
        {"inHiddenHeader", '0', hiddenAt + 6},
        {"inHiddenText", '4', hiddenAt + 25},
        {"afterHidden", '0', hiddenAt + hidden.size()},
        {"onlyTheEndMissing", '8', outerSize - 1},
        // The cut frame's end by its length falls on the next frame's end, or on a "^" in its text.
        {"restAsLongAsTheNext", '0', outerSize - next.size()},
        {"endOnACaretInTheNext", '0', outerSize - caretInNext - 1},
    };
    for (const Case& c : cases) {
        const QByteArray outer = TerminalSimulator::incomingMessage(c.format, sender, text);
        ASSERT_EQ(outer.size(), outerSize);
        ASSERT_GT(c.cut, 0) << c.name;
        for (const bool byByte : {false, true}) {
            TerminalDecoder d;
            TerminalEvents events;
            auto feed = [&](const QByteArray& bytes) { events += feedArrivals(d, bytes, byByte); };
            feed(outer.left(c.cut));
            events += d.giveUpPartialFrame();
            feed(next);
            events += d.giveUpPartialFrame();
            const std::string where = std::string(c.name) + (byByte ? " byte by byte" : " whole");
            EXPECT_EQ(events.size(), 1) << where;
            if (events.size() != 1)
                continue;
            EXPECT_EQ(events[0].kind, TerminalEvent::ShortMessageIn) << where;
            EXPECT_EQ(events[0].properties.receivedNumber, u"13911112222"_s) << where;
            EXPECT_EQ(events[0].properties.receivedText, u"XK/wu^hua/sheng/Li"_s) << where;
            EXPECT_FALSE(d.inFrame()) << where;
        }
    }
}

TEST(ReceiveMachine, ZeroLengthBinaryFrameEndsAndTheNextFrameIsRead)
{
    TerminalDecoder d;
    const TerminalEvents events = d.feed("~9000^" + message('0', "next"));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].properties.receivedText, u"next"_s);
    EXPECT_FALSE(d.inFrame());
}

TEST(ReceiveMachine, LongestBinaryFrameIsReadAndALongerOneDroppedWithoutLosingTheNext)
{
    TerminalDecoder d;
    const QByteArray longest = message('0', QByteArray(195 - 14, 'a'));
    ASSERT_EQ(longest.size(), TerminalDecoder::MaxBinaryFrame);
    ASSERT_EQ(d.feed(longest).size(), 1);

    const QByteArray tooLong = message('0', QByteArray(196 - 14, 'b'));
    const TerminalEvents events = d.feed(tooLong + frame('7', "0042"));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].properties.commandParameter, u"042"_s);
}

TEST(ReceiveMachine, BadLengthOrEndDropsOnlyThatFrame)
{
    TerminalDecoder d;
    QByteArray badEnd = message('0', "abc");
    badEnd.back() = 'x';
    const TerminalEvents events = d.feed("~9x12" + badEnd + frame('7', "0001"));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].properties.commandDataType, u"SmsNotifyRes"_s);
}

TEST(ReceiveMachine, EndlessTextFrameIsGivenUp)
{
    TerminalDecoder d;
    const TerminalEvents events = d.feed("~E" + QByteArray(TerminalDecoder::MaxTextFrame, '1') + frame('7', "0001"));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].properties.commandParameter, u"001"_s);
}

TEST(ReceiveMachine, PartialFrameDroppedAfterSilence)
{
    TerminalDecoder d;
    EXPECT_TRUE(d.feed(message('0', "cut off").left(10)).isEmpty());
    EXPECT_TRUE(d.inFrame());
    d.dropPartialFrame();
    EXPECT_FALSE(d.inFrame());
    const TerminalEvents events = d.feed(message('0', "whole"));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].properties.receivedText, u"whole"_s);
}

TEST(ReceiveMachine, PassThroughDeliversEachArrivalWhole)
{
    TerminalDecoder d;
    d.setPassThrough(true);
    const TerminalEvents first = d.feed("~7004");
    const TerminalEvents second = d.feed("0001^");
    ASSERT_EQ(first.size(), 1);
    ASSERT_EQ(second.size(), 1);
    EXPECT_EQ(first[0].kind, TerminalEvent::ShortMessageIn);
    EXPECT_EQ(first[0].properties.receivedText, u"~7004"_s);
    EXPECT_EQ(second[0].properties.receivedText, u"0001^"_s);
    EXPECT_EQ(second[0].properties.commandResult, u"NULL"_s);
    EXPECT_EQ(second[0].properties.receivedDataType, u"char"_s);
    EXPECT_TRUE(second[0].properties.receivedNumber.isEmpty());
}

// Random bytes in random chunks, with silences between some, never crash the machine, and after
// a reopened port or a silence it reads a good frame again. Runs briefly in every test run,
// longer with LUMO_FUZZ=1.
TEST(ReceiveMachine, RandomChunksNeverCrashAndTheMachineResynchronises)
{
    const QByteArray good[] = {frame('7', "0001"), message('0', "ok"), message('8', rawBytes({0x4E, 0x2D})),
                               frame('Z', "1C14" + rawBytes({0x7E})), frame('N', "086"), "~9000^"};
    // In an ordinary run a fixed number of rounds from a fixed seed, so every run checks the same
    // streams; the fuzz run goes on for its time with a seed of its own.
    const auto budget = Fuzzing::enabled() ? std::chrono::milliseconds(Fuzzing::duration()) : std::chrono::milliseconds(0);
    const quint64 seed = Fuzzing::enabled() ? Fuzzing::seed() : 20261213;
    std::mt19937_64 random(seed);
    QElapsedTimer clock;
    if (Fuzzing::enabled())
        clock.start();
    qint64 rounds = 0;
    const qint64 fixedRounds = 3000;
    while (Fuzzing::enabled() ? clock.elapsed() < budget.count() : rounds < fixedRounds) {
        TerminalDecoder d;
        d.setPassThrough(false);
        QByteArray stream;
        for (int i = int(random() % 12); i >= 0; --i) {
            if (random() % 3 == 0) {
                QByteArray junk(int(random() % 300), '\0');
                for (char& b : junk)
                    b = char(random() % 5 == 0 ? "~^9Z0"[random() % 5] : random());
                stream += junk;
            } else {
                QByteArray f = good[random() % std::size(good)];
                if (random() % 4 == 0)
                    f = f.left(qsizetype(random() % f.size()));
                stream += f;
            }
        }
        for (qsizetype at = 0; at < stream.size();) {
            const qsizetype n = 1 + qsizetype(random() % 64);
            d.feed(stream.mid(at, n));
            if (random() % 8 == 0)
                d.giveUpPartialFrame();
            at += n;
        }
        // The port reopened, or the line fell silent for as long as the link waits each time.
        TerminalEvents after;
        if (random() % 2) {
            d.dropPartialFrame();
            after = d.feed(message('0', "again"));
        } else {
            while (d.inFrame() && !d.inMessageFrame())
                d.giveUpPartialFrame();
            d.giveUpPartialFrame();
            after = d.feed(message('0', "again"));
            after += d.giveUpPartialFrame();
        }
        ASSERT_EQ(after.size(), 1) << "seed " << seed << " round " << rounds;
        ASSERT_EQ(after[0].properties.receivedText, u"again"_s) << "seed " << seed << " round " << rounds;
        ++rounds;
    }
    EXPECT_GT(rounds, 0);
}

} // namespace
