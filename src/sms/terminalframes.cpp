/*
 * Builds and checks the byte frames written to the SMS terminal, returning a result code and, only
 * with "OK", the bytes to write. The public builders shortMessage and command run their checks in
 * a fixed order, so the first failing check decides the code. They then assemble a body and wrap
 * it with envelope. command looks the word up in commandWords: an unknown word, or one used in the
 * wrong direction, yields an empty result. A Remote word goes to setPhoneFrame and every other
 * word goes to localCommand. Helper functions turn text into single bytes, UCS-2 byte pairs or
 * packed hex.
 */
#include "sms/terminalframes.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The terminal's texts are trimmed of blanks only, as its documentation counts them.
QString trimBlanks(const QString& s)
{
    // Only U+0020 is stripped, and only at the ends: " 12 3 " becomes "12 3", tabs stay, and an
    // all-blank text becomes empty.
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s.at(b) == u' ')
        ++b;
    while (e > b && s.at(e - 1) == u' ')
        --e;
    return s.mid(b, e - b);
}

// One byte per character; nothing when a character does not fit in a byte.
std::optional<QByteArray> singleBytes(const QString& s)
{
    QByteArray out;
    out.reserve(s.size());
    for (const QChar c : s) {
        // Codes up to 0xFF pass as their Latin-1 byte ("é" U+00E9 becomes E9), while "中" makes the
        // whole result empty. An empty text yields an empty array, not nullopt.
        if (c.unicode() > 0xFF)
            return std::nullopt;
        out.append(char(c.unicode()));
    }
    return out;
}

// Left-pads with zeros, so digits(7, 3) gives "007". rightJustified does not truncate by default,
// so 1234 at width 3 stays "1234", which is why callers cap lengths first.
QByteArray digits(qsizetype value, int width)
{
    return QByteArray::number(value).rightJustified(width, '0');
}

// Each UTF-16 unit becomes two bytes, high byte first: "A" gives 00 41. A character outside the
// BMP gives two units, so four bytes.
QByteArray ucs2(const QString& s)
{
    QByteArray out;
    for (const QChar c : s) {
        out.append(char(c.unicode() >> 8));
        out.append(char(c.unicode() & 0xFF));
    }
    return out;
}

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

// Hex digits in pairs; an odd count makes the last digit a byte of its own ("ABC" → AB 0C).
QByteArray hexBytes(QString hex)
{
    if (hex.size() % 2)
        hex.insert(hex.size() - 1, u'0');
    // Callers check the digits first, because fromHex would silently skip anything that is not
    // hex.
    return QByteArray::fromHex(hex.toLatin1());
}

// Used on texts sent as single bytes. A code of exactly 128 passes this test.
bool anyAbove128(const QString& s)
{
    for (const QChar c : s)
        if (c.unicode() > 128)
            return true;
    return false;
}

// The bytes stay empty, so ok() is false and the link returns this code without writing.
OutgoingFrame fail(const char* code)
{
    return {QString::fromLatin1(code), {}};
}

// The body's length has three digits: a body of 1000 characters or more cannot be framed.
constexpr qsizetype MaxBody = 999;

OutgoingFrame textFrame(char code, const QString& body)
{
    // The length is counted in characters, and each character becomes one byte, so the count
    // equals the envelope's length field. A body of 999 gives "~Y999…^".
    if (body.size() > MaxBody)
        return fail("ERR3");
    const std::optional<QByteArray> bytes = singleBytes(body);
    if (!bytes)
        return fail("ERR7");
    return {u"OK"_s, TerminalFrames::envelope(code, *bytes)};
}

// Fixed frames copied as the terminal documents them, whose length field is not the body's own.
OutgoingFrame literal(const char* frame)
{
    return {u"OK"_s, QByteArray(frame)};
}

OutgoingFrame switchFrame(const char* prefix, const QString& parameter)
{
    // Only the exact texts "1" and "0" pass. ("~1001", "0") gives "~10010^", whose length field
    // 001 matches the one character.
    if (parameter != u"1"_s && parameter != u"0"_s)
        return fail("ERR3");
    return {u"OK"_s, QByteArray(prefix) + parameter.toLatin1() + '^'};
}

OutgoingFrame inputMessage(QString parameter)
{
    // The raw size is checked before trimming and the trimmed size after it: "  1" passes this
    // test but trims to "1" and fails with ERR7. The second character must be 0 or 1, and the
    // third picks the format.
    if (parameter.size() <= 2)
        return fail("ERR3");
    parameter = trimBlanks(parameter);
    if (parameter.size() < 3)
        return fail("ERR7");
    if (parameter.at(1) != u'0' && parameter.at(1) != u'1')
        return fail("ERR3");
    const QChar type = parameter.at(2);
    if (type == u'0') {
        // Text format: "100Hi" becomes the body "0100Hi", so the frame is "~Y0060100Hi^".
        const QString body = u"0"_s + parameter;
        if (anyAbove128(body))
            return fail("ERR3");
        return textFrame('Y', body);
    }
    if (type == u'4') {
        // The whole parameter, its first three characters included, must be hex digits or blanks.
        // The first three are kept as text and the rest are packed: "114AB C" becomes "0114"
        // followed by AB 0C, six bytes in all.
        QString hex = parameter.toUpper();
        for (const QChar c : hex)
            if (!isHexDigit(c) && c != u' ')
                return fail("ERR3");
        hex.remove(u' ');
        const QByteArray content = hexBytes(hex.mid(3));
        // The 4 counts the leading "0" and the three kept characters.
        if (content.size() + 4 > MaxBody)
            return fail("ERR3");
        return {u"OK"_s, TerminalFrames::envelope('Y', '0' + hex.left(3).toLatin1() + content)};
    }
    if (type == u'8') {
        // At most 62 trimmed characters: three single bytes plus 59 two-byte units, plus the
        // leading "0", make 122 bytes.
        if (parameter.size() > 62)
            return fail("ERR7");
        const std::optional<QByteArray> head = singleBytes(parameter.left(3));
        if (!head)
            return fail("ERR7");
        return {u"OK"_s, TerminalFrames::envelope('Y', '0' + *head + ucs2(parameter.mid(3)))};
    }
    return fail("ERR3");
}

// The remote command's frame: the number as packed hexadecimal digits, then the text.
OutgoingFrame setPhoneFrame(const QString& number, const QString& parameter)
{
    // The text is capped at 255 so its length fits in the single byte appended below.
    const QString text = u"@@set phone@"_s + trimBlanks(parameter) + u"@@"_s;
    if (number.size() > 15 || text.size() > 255)
        return fail("ERR7");
    for (const QChar c : number)
        if (!isHexDigit(c))
            return fail("ERR7");
    const std::optional<QByteArray> textBytes = singleBytes(text);
    if (!textBytes)
        return fail("ERR7");
    // An odd digit count is padded with F: "12345" packs to 12 34 5F, and the leading byte is F5.
    // command lets only a number of at least 3 characters reach here.
    QString packed = number;
    if (packed.size() % 2)
        packed.append(u'F');
    QByteArray out;
    // A number of up to 15 digits keeps 0xF0 plus its length within one byte.
    out.append(char(0xF0 + number.size()));
    out.append(QByteArray::fromHex(packed.toLatin1()));
    out.append('\0');
    out.append(char(textBytes->size()));
    out.append(*textBytes);
    out.append('\x03');
    return {u"OK"_s, out};
}

// Local words are accepted only with local true, Remote words only with local false, and Either
// words in both cases.
enum class Where { Local, Either, Remote };

struct CommandWord {
    const char* word;
    Where where;
};

constexpr CommandWord commandWords[] = {
    {"AutoRetuenSms", Where::Local},  {"SendOkNotify", Where::Local},    {"AddOneNum", Where::Local},
    {"ReadMainNum", Where::Local},    {"ReadCentNum", Where::Local},     {"DelAllNum", Where::Local},
    {"DelOneNum", Where::Local},      {"ReceiptCtl", Where::Local},      {"SetCountryCode", Where::Local},
    {"ReadCountryCode", Where::Local}, {"SetGsmFlag", Where::Local},     {"ReadGsmFlag", Where::Local},
    {"DelGsmFlag", Where::Local},     {"SetDefault", Where::Local},      {"SetSmsPwd", Where::Local},
    {"ReadSmsPwd", Where::Local},     {"SetInputSpring", Where::Local},  {"ReadInputSpring", Where::Local},
    {"SetInputTel", Where::Local},    {"DelOneInputTel", Where::Local},  {"ReadInputTel", Where::Local},
    {"DelAllInputTel", Where::Local}, {"SetInputMsg", Where::Local},     {"ReadInputMsg", Where::Local},
    {"DelInputMsg", Where::Local},    {"ReadDtrVer", Where::Local},      {"ReadASC", Where::Local},
    {"ReadSms", Where::Either},       {"DeleteSms", Where::Either},      {"SetCentNum", Where::Remote},
};

const CommandWord* commandWord(const QString& word)
{
    // An exact, case-sensitive match, checked linearly; nullptr for a word that is not in the
    // table.
    for (const CommandWord& c : commandWords)
        if (word == QLatin1StringView(c.word))
            return &c;
    return nullptr;
}

// Reached only for Local or Either words. Every such word except DeleteSms has its own branch, so
// the final fallthrough serves DeleteSms alone. Fixed frames ignore p.
OutgoingFrame localCommand(const QString& word, const QString& p)
{
    const auto lengthIn = [&p](qsizetype low, qsizetype high) { return p.size() >= low && p.size() <= high; };
    if (word == u"AutoRetuenSms")
        return switchFrame("~1001", p);
    if (word == u"SendOkNotify")
        return switchFrame("~3001", p);
    if (word == u"ReceiptCtl")
        return switchFrame("~J001", p);
    if (word == u"AddOneNum" || word == u"DelOneNum")
        return lengthIn(1, 19) ? textFrame(word == u"AddOneNum" ? 'B' : 'H', p) : fail("ERR3");
    if (word == u"ReadMainNum" || word == u"ReadCentNum")
        return literal("~D000^");
    if (word == u"DelAllNum")
        return literal("~F000^");
    if (word == u"SetCountryCode") {
        // The frame has one digit for the code's length: a code of nine characters or more
        // would corrupt it.
        if (!lengthIn(1, 8))
            return fail("ERR3");
        const std::optional<QByteArray> code = singleBytes(p);
        if (!code)
            return fail("ERR7");
        // The digit counts the leading '0': "86" gives "~M003086^".
        return {u"OK"_s, "~M00" + QByteArray::number(p.size() + 1) + '0' + *code + '^'};
    }
    if (word == u"ReadCountryCode")
        return literal("~M0011^");
    if (word == u"SetGsmFlag")
        return lengthIn(2, 2) ? textFrame('O', u"0"_s + p) : fail("ERR3");
    if (word == u"ReadGsmFlag")
        return literal("~O0012^");
    if (word == u"DelGsmFlag")
        return literal("~O0011^");
    if (word == u"SetDefault")
        return literal("~Q000^");
    if (word == u"SetSmsPwd")
        return lengthIn(6, 6) ? textFrame('S', u"0"_s + p) : fail("ERR3");
    if (word == u"ReadSmsPwd")
        return literal("~S0011^");
    if (word == u"SetInputSpring") {
        // The first character is a channel, 1 to 8, and the second a mode, 0 to 2.
        if (!lengthIn(2, 2) || p.at(0) < u'1' || p.at(0) > u'8' || p.at(1) < u'0' || p.at(1) > u'2')
            return fail("ERR3");
        return textFrame('U', u"0"_s + p);
    }
    if (word == u"ReadInputSpring")
        return literal("~U0011^");
    if (word == u"SetInputTel" || word == u"DelOneInputTel") {
        if (p.size() < 3)
            return fail("ERR3");
        // Each of the four channel-number words uses code 'W' with a different leading digit: 0
        // set, 1 read, 2 delete one, 3 delete all.
        return textFrame('W', (word == u"SetInputTel" ? u"0"_s : u"2"_s) + p);
    }
    if (word == u"ReadInputTel" || word == u"DelAllInputTel")
        return lengthIn(1, 1) ? textFrame('W', (word == u"ReadInputTel" ? u"1"_s : u"3"_s) + p) : fail("ERR3");
    if (word == u"SetInputMsg")
        return inputMessage(p);
    if (word == u"ReadInputMsg" || word == u"DelInputMsg")
        return lengthIn(2, 2) ? textFrame('Y', (word == u"ReadInputMsg" ? u"1"_s : u"2"_s) + p) : fail("ERR3");
    if (word == u"ReadDtrVer")
        return literal("~a000^");
    if (word == u"ReadASC")
        return literal("~e000^");
    if (word == u"ReadSms")
        return literal("~8000^");
    return literal("~A000^");  // DeleteSms
}

} // namespace

QByteArray TerminalFrames::envelope(char code, const QByteArray& body)
{
    // A body of 1000 bytes or more would widen the length field to four digits, so every caller
    // caps its body below that.
    return '~' + QByteArray(1, code) + digits(body.size(), 3) + body + '^';
}

OutgoingFrame TerminalFrames::shortMessage(bool phs, const QString& number, const QString& dataType,
                                           const QString& message, const QString& messageId, bool portOpen)
{
    // The checks run in order: number, message, type, port, id, then the payload and the number's
    // digits.
    const QString trimmedNumber = trimBlanks(number);
    if (trimmedNumber.isEmpty())
        return fail("ERR1");
    if (message.isEmpty())
        return fail("ERR2");
    if (dataType != u"char"_s && dataType != u"data"_s && dataType != u"unicode"_s)
        return fail("ERR3");
    if (!portOpen)
        return fail("ERR4");
    const QString id = trimBlanks(messageId);
    if (id.size() != 3)
        return fail("ERR8");

    char typeDigit = '0';
    QByteArray payload;
    if (dataType == u"char"_s) {
        // Counted on the text as it is sent, blanks included, so the frame always fits.
        if (message.size() > 140)
            return fail("ERR5");
        if (anyAbove128(message))
            return fail("ERR6");
        // Every character is at most 128 here, so singleBytes cannot come back empty.
        payload = *singleBytes(message);
    } else if (dataType == u"data"_s) {
        typeDigit = '4';
        // Blanks are trimmed before the check and inner blanks are removed after it. The 140 limit
        // counts hex digits, so at most 70 bytes. An all-blank message fails with ERR7.
        QString hex = trimBlanks(message);
        for (const QChar c : hex)
            if (!isHexDigit(c) && c != u' ')
                return fail("ERR6");
        hex = hex.toUpper().remove(u' ');
        if (hex.size() > 140)
            return fail("ERR5");
        if (hex.isEmpty())
            return fail("ERR7");
        payload = hexBytes(hex);
    } else {
        typeDigit = '8';
        const QString text = trimBlanks(message);
        // 70 characters give at most 140 UCS-2 bytes.
        if (text.size() > UnicodeLimit)
            return fail("ERR5");
        payload = ucs2(text);
    }

    // A number is digits only, and its length must fit the frame's two digits.
    if (trimmedNumber.size() > 99)
        return fail("ERR7");
    // Only ASCII digits pass, so toLatin1 below copies the number exactly.
    for (const QChar c : trimmedNumber)
        if (c < u'0' || c > u'9')
            return fail("ERR7");
    const std::optional<QByteArray> idBytes = singleBytes(id);
    if (!idBytes)
        return fail("ERR7");

    // Example: type char, id "001", not PHS, number "12345", message "Hi" give the body "0" "001"
    // "0" "05" "12345" "Hi", 14 bytes, so the frame is "~5014000100512345Hi^".
    QByteArray body;
    body.append(typeDigit);
    body.append(*idBytes);
    body.append(phs ? '1' : '0');
    body.append(digits(trimmedNumber.size(), 2));
    body.append(trimmedNumber.toLatin1());
    body.append(payload);
    return {u"OK"_s, envelope('5', body)};
}

OutgoingFrame TerminalFrames::command(const QString& commandType, bool local, const QString& number,
                                      const QString& parameter, bool portOpen)
{
    // The remote number is checked before the port, so a short number reports ERR1 even when the
    // port is closed.
    if (!local && number.size() < 3)
        return fail("ERR1");
    if (!portOpen)
        return fail("ERR2");
    const CommandWord* word = commandWord(commandType);
    if (!word || (word->where == Where::Local && !local) || (word->where == Where::Remote && local))
        return {QString(), {}};
    if (word->where == Where::Remote)
        return setPhoneFrame(number, parameter);
    return localCommand(commandType, parameter);
}
