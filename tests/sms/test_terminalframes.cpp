/*
 * Tests that TerminalFrames turns a short-message or command request into the exact bytes for the
 * terminal, or into an error code when a check fails. Each parameterized case fixes every input
 * and expects both a result code and a frame; an empty frame means nothing is to be written.
 * Several cases make more than one input wrong at once, so the code they expect shows which check
 * runs first. Two plain tests probe the largest unicode message and the largest number that the
 * frame's length fields allow.
 */
#include "sms/terminalframes.h"

#include "rawbytes.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Eleven digits, so the number's length is written as 11 in the frames built from it.
const QString Number = u"12345678901"_s;

// One shortMessage call: its six inputs, followed by the result code and the frame it should
// return.
struct SendCase {
    const char* name;
    // Passed straight through as the first shortMessage argument; only the "hex" case sets it.
    bool phs;
    QString number;
    QString dataType;
    QString message;
    QString id;
    // With false, a send that passes the earlier checks stops with ERR4, ahead of the id check
    // (see portBeforeId).
    bool portOpen;
    QString result;
    QByteArray frame;  // empty: nothing to write
};

// Empty fixture that only lets TEST_P draw SendCase values through GetParam.
class ShortMessageFrame : public testing::TestWithParam<SendCase> {};

// Both outputs are compared, so a wrong code that still carries bytes fails, and so does OK with a
// wrong frame.
TEST_P(ShortMessageFrame, ChecksInOrderAndBuildsTheFrame)
{
    const SendCase& c = GetParam();
    const OutgoingFrame f = TerminalFrames::shortMessage(c.phs, c.number, c.dataType, c.message, c.id, c.portOpen);
    EXPECT_EQ(f.result, c.result);
    EXPECT_EQ(f.bytes, c.frame);
}

// Seventy copies of one CJK character; at two bytes each in unicode they fill exactly 140 bytes,
// and unicode71 shows that one more is refused with ERR5.
const QString Chinese70 = QString(70, QChar(0x8BFE));

// The lambda at the end names each case, so a failure reads as
// Sends/ShortMessageFrame.ChecksInOrderAndBuildsTheFrame/<name>. The cases pin pairwise order: a
// blank number (ERR1) beats an empty message (ERR2), which beats a bad or wrongly cased type
// (ERR3); a closed port (ERR4) beats a bad id (ERR8); and length (ERR5) beats character checks
// (ERR6). Hex text is split on blanks and each group of one or two digits becomes one byte, so "4a
// 42 c" gives 0x4A 0x42 0x0C.
INSTANTIATE_TEST_SUITE_P(
    Sends, ShortMessageFrame,
    testing::Values(
        SendCase{"text", false, Number, u"char"_s, u"Hi"_s, u"007"_s, true, u"OK"_s, "~5020000701112345678901Hi^"},
        SendCase{"hex", true, Number, u"data"_s, u"4a 42 c"_s, u"123"_s, true, u"OK"_s,
                 "~5021412311112345678901" + rawBytes({0x4A, 0x42, 0x0C}) + '^'},
        SendCase{"unicode", false, Number, u"unicode"_s, u"课表"_s, u"999"_s, true, u"OK"_s,
                 "~5022899901112345678901" + rawBytes({0x8B, 0xFE, 0x88, 0x68}) + '^'},
        SendCase{"blankNumberFirst", false, u"   "_s, u"x"_s, QString(), u"1"_s, false, u"ERR1"_s, {}},
        SendCase{"emptyMessageBeforeType", false, Number, u"x"_s, QString(), u"1"_s, false, u"ERR2"_s, {}},
        SendCase{"typeCase", false, Number, u"CHAR"_s, u"  "_s, u"007"_s, true, u"ERR3"_s, {}},
        SendCase{"typeCase2", false, Number, u"Unicode"_s, u"a"_s, u"007"_s, true, u"ERR3"_s, {}},
        SendCase{"portBeforeId", false, Number, u"char"_s, u"a"_s, u"07"_s, false, u"ERR4"_s, {}},
        SendCase{"idTrimmed", false, Number, u"char"_s, u"a"_s, u" 07 "_s, true, u"ERR8"_s, {}},
        SendCase{"char140", false, Number, u"char"_s, QString(140, u'a'), u"007"_s, true, u"OK"_s,
                 "~5158000701112345678901" + QByteArray(140, 'a') + '^'},
        // Counted as sent: blanks around 140 characters would overflow what the terminal takes.
        SendCase{"char140WithBlanks", false, Number, u"char"_s, u" "_s + QString(140, u'a') + u" "_s, u"007"_s,
                 true, u"ERR5"_s, {}},
        SendCase{"char141BeforeCharacterCheck", false, Number, u"char"_s, QString(140, u'a') + u"é"_s, u"007"_s,
                 true, u"ERR5"_s, {}},
        SendCase{"accented", false, Number, u"char"_s, u"café"_s, u"007"_s, true, u"ERR6"_s, {}},
        SendCase{"chinese", false, Number, u"char"_s, u"课"_s, u"007"_s, true, u"ERR6"_s, {}},
        SendCase{"code128Passes", false, u"5"_s, u"char"_s, QString(QChar(128)), u"007"_s, true, u"OK"_s,
                 "~500900070015" + rawBytes({0x80}) + '^'},
        SendCase{"hexPairs", false, u"5"_s, u"data"_s, u"4a 4B"_s, u"007"_s, true, u"OK"_s,
                 "~501040070015JK^"},
        SendCase{"hexBadDigit", false, Number, u"data"_s, u"4G"_s, u"007"_s, true, u"ERR6"_s, {}},
        SendCase{"hex141", false, Number, u"data"_s, QString(141, u'1'), u"007"_s, true, u"ERR5"_s, {}},
        SendCase{"hexSingleDigit", false, u"5"_s, u"data"_s, u"7"_s, u"007"_s, true, u"OK"_s,
                 "~500940070015" + rawBytes({0x07}) + '^'},
        SendCase{"hexOnlyBlanks", false, Number, u"data"_s, u"   "_s, u"007"_s, true, u"ERR7"_s, {}},
        SendCase{"unicode71", false, Number, u"unicode"_s, Chinese70 + u"课"_s, u"007"_s, true, u"ERR5"_s, {}},
        // A number is digits only, and at most 99 of them fit its two-digit length.
        SendCase{"numberWithLetter", false, u"1380013800a"_s, u"char"_s, u"a"_s, u"007"_s, true, u"ERR7"_s, {}},
        SendCase{"number100Digits", false, QString(100, u'1'), u"char"_s, u"a"_s, u"007"_s, true, u"ERR7"_s, {}}),
    [](const testing::TestParamInfo<SendCase>& info) { return std::string(info.param.name); });

// The largest unicode message still builds a frame rather than failing the length check.
TEST(ShortMessageFrame, SeventyChineseCharactersFillTheFrame)
{
    const OutgoingFrame f = TerminalFrames::shortMessage(false, Number, u"unicode"_s, Chinese70, u"007"_s, true);
    ASSERT_EQ(f.result, u"OK"_s);
    // 13 framing bytes (12 before the number plus the closing '^'), 11 number digits and 140
    // message bytes.
    EXPECT_EQ(f.bytes.size(), 13 + 11 + 140);
    // The three length digits at offsets 2 to 4 count everything after them up to '^': 7 bytes
    // before the number, 11 digits and 140 message bytes make 158.
    EXPECT_EQ(f.bytes.mid(2, 3), "158");
    // The message starts at offset 23, just after the 12 header bytes and the 11-digit number, and
    // each character goes out high byte first.
    EXPECT_EQ(f.bytes.mid(23, 2), rawBytes({0x8B, 0xFE}));
}

// Together with number100Digits, this bounds the number at 99 digits.
TEST(ShortMessageFrame, NinetyNineDigitNumberStillFits)
{
    const OutgoingFrame f = TerminalFrames::shortMessage(false, QString(99, u'1'), u"char"_s, u"a"_s, u"007"_s, true);
    ASSERT_EQ(f.result, u"OK"_s);
    // Offsets 10 and 11 hold the number's two length digits.
    EXPECT_EQ(f.bytes.mid(10, 2), "99");
}

// One command call: the word, whether it goes to the terminal itself or to a remote number, that
// number, the parameter and the port state, followed by the expected code and bytes.
struct CommandCase {
    const char* name;
    QString word;
    bool local;
    QString number;
    QString parameter;
    bool portOpen;
    QString result;
    QByteArray frame;
};

// Empty fixture that only lets TEST_P draw CommandCase values through GetParam.
class CommandFrame : public testing::TestWithParam<CommandCase> {};

TEST_P(CommandFrame, ChecksAndBuilds)
{
    const CommandCase& c = GetParam();
    const OutgoingFrame f = TerminalFrames::command(c.word, c.local, c.number, c.parameter, c.portOpen);
    EXPECT_EQ(f.result, c.result);
    EXPECT_EQ(f.bytes, c.frame);
}

// Builds a local case with the number "Null" and the port open, so only the word and the parameter
// vary; leaving out the frame means no bytes are expected.
CommandCase local(const char* name, const char* word, const QString& parameter, const QString& result,
                  const QByteArray& frame = {})
{
    return {name, QString::fromLatin1(word), true, u"Null"_s, parameter, true, result, frame};
}

const QString Ok = u"OK"_s;
const QString Err3 = u"ERR3"_s;

// Words are matched case-sensitively, and an unknown or wrongly cased word gives an empty result
// and no frame. An unknown word gives ERR2 only when the port is closed, so the port is checked
// before the word is looked up. Parameters outside a word's range give ERR3. For SetInputMsg, a
// lone trailing hex digit becomes its own byte, so "ABC" gives 0xAB 0x0C. Sent remotely, "12" as
// the number gives ERR1 while "123" passes. Words kept for local use return an empty result when
// sent remotely, and SetCentNum returns an empty result when sent locally.
INSTANTIATE_TEST_SUITE_P(
    Words, CommandFrame,
    testing::Values(
        local("autoReturnOn", "AutoRetuenSms", u"1"_s, Ok, "~10011^"),
        local("autoReturnBad", "AutoRetuenSms", u"2"_s, Err3),
        local("sendNotify", "SendOkNotify", u"0"_s, Ok, "~30010^"),
        local("addNumber", "AddOneNum", Number, Ok, "~B01112345678901^"),
        local("addNumber19", "AddOneNum", QString(19, u'1'), Ok, "~B019" + QByteArray(19, '1') + '^'),
        local("addNumber20", "AddOneNum", QString(20, u'1'), Err3),
        local("addNumberEmpty", "AddOneNum", QString(), Err3),
        local("readMain", "ReadMainNum", u"Null"_s, Ok, "~D000^"),
        local("readCentre", "ReadCentNum", u"Null"_s, Ok, "~D000^"),
        local("deleteAll", "DelAllNum", u"Null"_s, Ok, "~F000^"),
        local("deleteOne", "DelOneNum", u"123"_s, Ok, "~H003123^"),
        local("receipt", "ReceiptCtl", u"0"_s, Ok, "~J0010^"),
        local("countryCode", "SetCountryCode", u"86"_s, Ok, "~M003086^"),
        local("countryClear", "SetCountryCode", u"00"_s, Ok, "~M003000^"),
        local("countryEmpty", "SetCountryCode", QString(), Err3),
        // The frame has one digit for the code's length.
        local("countryNine", "SetCountryCode", u"123456789"_s, Err3),
        local("readCountry", "ReadCountryCode", u"Null"_s, Ok, "~M0011^"),
        local("flag", "SetGsmFlag", u"AB"_s, Ok, "~O0030AB^"),
        local("flagShort", "SetGsmFlag", u"A"_s, Err3),
        local("readFlag", "ReadGsmFlag", u"Null"_s, Ok, "~O0012^"),
        local("deleteFlag", "DelGsmFlag", u"Null"_s, Ok, "~O0011^"),
        local("defaults", "SetDefault", u"Null"_s, Ok, "~Q000^"),
        local("password", "SetSmsPwd", u"123456"_s, Ok, "~S0070123456^"),
        local("password5", "SetSmsPwd", u"12345"_s, Err3),
        local("password7", "SetSmsPwd", u"1234567"_s, Err3),
        local("readPassword", "ReadSmsPwd", u"Null"_s, Ok, "~S0011^"),
        local("spring", "SetInputSpring", u"82"_s, Ok, "~U003082^"),
        local("springChannel9", "SetInputSpring", u"90"_s, Err3),
        local("springMode3", "SetInputSpring", u"13"_s, Err3),
        local("readSpring", "ReadInputSpring", u"Null"_s, Ok, "~U0011^"),
        local("inputTel", "SetInputTel", u"3"_s + Number, Ok, "~W0130312345678901^"),
        local("deleteInputTel", "DelOneInputTel", u"3"_s + Number, Ok, "~W0132312345678901^"),
        local("inputTelShort", "SetInputTel", u"31"_s, Err3),
        // A body of 1000 characters cannot be framed with three length digits.
        local("inputTelTooLong", "SetInputTel", QString(999, u'1'), Err3),
        local("readInputTel", "ReadInputTel", u"3"_s, Ok, "~W00213^"),
        local("deleteAllInputTel", "DelAllInputTel", u"3"_s, Ok, "~W00233^"),
        local("messageText", "SetInputMsg", u"200ALARM"_s, Ok, "~Y0090200ALARM^"),
        local("messageHex", "SetInputMsg", u"2144142"_s, Ok, "~Y0060214" + rawBytes({0x41, 0x42}) + '^'),
        local("messageHexOdd", "SetInputMsg", u"214ABC"_s, Ok, "~Y0060214" + rawBytes({0xAB, 0x0C}) + '^'),
        local("messageUnicode", "SetInputMsg", u"108课表"_s, Ok,
              "~Y0080108" + rawBytes({0x8B, 0xFE, 0x88, 0x68}) + '^'),
        local("messageTwoCharacters", "SetInputMsg", u"21"_s, Err3),
        local("messageLevel2", "SetInputMsg", u"220A"_s, Err3),
        local("messageTextChinese", "SetInputMsg", u"200课"_s, Err3),
        local("messageHexG", "SetInputMsg", u"2144G"_s, Err3),
        local("messageType5", "SetInputMsg", u"205A"_s, Err3),
        local("messageUnicode63", "SetInputMsg", u"108"_s + QString(60, u'课'), u"ERR7"_s),
        local("readMessage", "ReadInputMsg", u"21"_s, Ok, "~Y003121^"),
        local("deleteMessage", "DelInputMsg", u"21"_s, Ok, "~Y003221^"),
        local("version", "ReadDtrVer", u"Null"_s, Ok, "~a000^"),
        local("signal", "ReadASC", u"Null"_s, Ok, "~e000^"),
        local("readSms", "ReadSms", u"Null"_s, Ok, "~8000^"),
        local("deleteSms", "DeleteSms", u"Null"_s, Ok, "~A000^"),
        local("wordCase", "autoretuensms", u"1"_s, QString()),
        local("centreLocal", "SetCentNum", u"1"_s, QString()),
        CommandCase{"unknownClosed", u"Nothing"_s, true, u"Null"_s, u"1"_s, false, u"ERR2"_s, {}},
        CommandCase{"unknownOpen", u"Nothing"_s, true, u"Null"_s, u"1"_s, true, QString(), {}},
        CommandCase{"remoteReadSms", u"ReadSms"_s, false, u"123"_s, u"Null"_s, true, Ok, "~8000^"},
        CommandCase{"remoteLocalOnly", u"ReadMainNum"_s, false, u"Null"_s, u"Null"_s, true, QString(), {}},
        CommandCase{"remoteShortNumber", u"ReadMainNum"_s, false, u"12"_s, u"Null"_s, true, u"ERR1"_s, {}},
        CommandCase{"centre", u"SetCentNum"_s, false, u"12345"_s, u"7654321"_s, true, Ok,
                    rawBytes({0xF5, 0x12, 0x34, 0x5F, 0x00, 0x15}) + "@@set phone@7654321@@" + rawBytes({0x03})},
        CommandCase{"centrePlus", u"SetCentNum"_s, false, u"+12345"_s, u"7654321"_s, true, u"ERR7"_s, {}}),
    [](const testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

} // namespace
