#include "sms/terminaldecoder.h"

#include <cstring>

namespace {

QString latin1(QByteArrayView bytes)
{
    return QString::fromLatin1(bytes);
}

// Two upper-case hexadecimal digits, for the "data" and Hex renderings of payloads.
QString hexByte(unsigned char b)
{
    return QString::number(b, 16).toUpper().rightJustified(2, u'0');
}

// UCS-2, high byte first; an odd last byte has no partner and is dropped. The pairing starts
// afresh with every frame, so an odd payload cannot garble the next message. A surrogate
// without its partner becomes U+FFFD on its own: left in, it would pair up with whatever
// follows when the text is stored and eat the next character.
QString ucs2(QByteArrayView bytes)
{
    QList<char16_t> units;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        units.append(char16_t((uchar(bytes[i]) << 8) | uchar(bytes[i + 1])));
    QString text;
    for (qsizetype i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        if (QChar::isHighSurrogate(u) && i + 1 < units.size() && QChar::isLowSurrogate(units[i + 1])) {
            text.append(QChar(u));
            text.append(QChar(units[++i]));
        } else if (QChar::isSurrogate(u)) {
            text.append(QChar(QChar::ReplacementCharacter));
        } else {
            text.append(QChar(u));
        }
    }
    return text;
}

bool oneOf(const char* set, char c)
{
    return c != '\0' && std::strchr(set, c) != nullptr;
}

char at(const QByteArray& bytes, qsizetype i)
{
    return i < bytes.size() ? bytes.at(i) : '\0';
}

enum class Length { Any, One };

struct ReplyKind {
    char code;
    const char* name;
    Length length;
    const char* allowedFirst;  // the result characters the reply may carry; nullptr: any
};

// The text replies the terminal sends, by their code.
constexpr ReplyKind replyKinds[] = {
    {'2', "AutoReturnSmsRes", Length::One, "012"}, {'4', "SendOkNotifyRes", Length::One, "012"},
    {'7', "SmsNotifyRes", Length::Any, nullptr},   {'C', "AddOneNumRes", Length::One, "012"},
    {'E', "ReadMainNumRes", Length::Any, nullptr}, {'G', "DelAllNumRes", Length::One, "012"},
    {'I', "DelOneNumRes", Length::One, "012"},     {'K', "ReceiptRes", Length::One, "012"},
    {'N', "CountryCodeRes", Length::Any, "01"},    {'P', "GsmFlagRes", Length::Any, nullptr},
    {'R', "SetDefaultRes", Length::One, nullptr},  {'T', "SmsPwdRes", Length::Any, nullptr},
    {'V', "InputSpringRes", Length::Any, nullptr}, {'X', "InputTelRes", Length::Any, nullptr},
    {'b', "ReadDtrVerRes", Length::Any, nullptr},  {'f', "ReadASCRes", Length::Any, nullptr},
};

const ReplyKind* replyKind(char code)
{
    for (const ReplyKind& k : replyKinds)
        if (k.code == code)
            return &k;
    return nullptr;
}

} // namespace

int TerminalDecoder::frameLength(QByteArrayView digits)
{
    if (digits.size() < 3)
        return -1;
    int value = 0;
    for (int i = 0; i < 3; ++i) {
        const char c = digits[i];
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

TerminalEvents TerminalDecoder::feed(const QByteArray& bytes)
{
    TerminalEvents out;
    if (m_passThrough) {
        m_passed.append(bytes);
        TerminalProperties& p = m_reading.properties();
        p.receivedNumber.clear();
        p.receivedDataType = u"char"_s;
        p.receivedText = latin1(m_passed);
        m_passed.clear();
        p.commandResult = u"NULL"_s;
        out.append({TerminalEvent::ShortMessageIn, p});
        return out;
    }
    for (const char b : bytes)
        take(b, out);
    return out;
}

void TerminalDecoder::take(char b, TerminalEvents& out)
{
    // The first byte after silence mid-message: from here the message is read on as paused in
    // m_resumed, and as cut short in m_reading (see the class comment).
    if (m_pausedInMessage) {
        m_pausedInMessage = false;
        m_resumed = m_reading;
        m_resumed->clearFault();
        m_reading.endFrame();
        m_reading.clearFault();
    }
    if (!m_resumed) {
        m_reading.take(b, out);
        return;
    }
    const bool messageEnd = m_resumed->remaining() == 1;
    m_reading.take(b, m_held);
    m_resumed->take(b, m_resumedEvents);
    // Paused only if its end by its length is a "^" and what came since is not frames alone.
    if (messageEnd)
        settle(b == '^' && m_reading.faulted(), out);
    else if (m_resumed->faulted())  // the paused message's header broke: it was cut short
        settle(false, out);
}

void TerminalDecoder::settle(bool paused, TerminalEvents& out)
{
    if (paused) {
        m_reading = std::move(*m_resumed);
        out += m_resumedEvents;
    } else {
        out += m_held;
    }
    m_resumed.reset();
    m_held.clear();
    m_resumedEvents.clear();
}

TerminalEvents TerminalDecoder::giveUpPartialFrame()
{
    TerminalEvents out;
    if (m_resumed)
        settle(false, out);
    if (m_reading.inMessageFrame() && !m_passThrough)
        m_pausedInMessage = true;
    else if (m_reading.inFrame() && !m_passThrough)
        m_reading.abandonFrame(out);
    m_passed.clear();
    return out;
}

void TerminalDecoder::dropPartialFrame()
{
    m_reading.endFrame();
    m_pausedInMessage = false;
    m_resumed.reset();
    m_held.clear();
    m_resumedEvents.clear();
    m_passed.clear();
}

void TerminalDecoder::Reading::endFrame()
{
    m_inFrame = false;
    m_binary = false;
    m_binaryTotal = 0;
    m_oversized = false;
    m_frame.clear();
}

void TerminalDecoder::Reading::abandonFrame(TerminalEvents& out)
{
    m_faulted = true;
    const QByteArray broken = m_frame;
    endFrame();
    rescan(broken, out);
}

// Every pass drops at least the broken frame's own "~", so reading again always ends.
void TerminalDecoder::Reading::rescan(const QByteArray& broken, TerminalEvents& out)
{
    const qsizetype next = broken.indexOf('~', 1);
    if (next < 0)
        return;
    for (qsizetype i = next; i < broken.size(); ++i)
        take(broken.at(i), out);
}

namespace {

// A text frame whose length field counts exactly its body: only such a frame may keep a "~"
// of its body as an ordinary character.
bool lengthFits(const QByteArray& text)
{
    return TerminalDecoder::frameLength(QByteArrayView(text).sliced(2)) == text.size() - 6;
}

} // namespace

bool TerminalDecoder::Reading::messageHeaderByteSound(qsizetype at, char b) const
{
    if (at == 5)
        return oneOf("048", b);
    if (at == 6 || at == 7)
        return b >= '0' && b <= '9';
    // The number: the terminal never puts a "~" in it, so one there is the start of a frame that
    // followed a cut-off one. What follows the number is the message's own text: anything goes.
    const int numberLength = (m_frame.at(6) - '0') * 10 + (m_frame.at(7) - '0');
    return at >= 8 + numberLength || b != '~';
}

void TerminalDecoder::Reading::take(char b, TerminalEvents& out)
{
    if (!m_inFrame) {
        if (b == '~') {
            m_inFrame = true;
            m_frame = QByteArray(1, b);
        } else {
            m_faulted = true;
        }
        return;
    }
    if (m_binary) {
        const bool message = m_frame.at(1) == '9';
        m_frame.append(b);
        const qsizetype n = m_frame.size();
        if (n == 5) {
            const int length = frameLength(QByteArrayView(m_frame).sliced(2));
            m_binaryTotal = length + 6;
            m_oversized = m_binaryTotal > MaxBinaryFrame;
            if (length < 0 || (m_oversized && !message))
                abandonFrame(out);
            return;
        }
        // Until its text begins a message frame can still turn out to be noise, and its bytes
        // hold no text yet: read them again. From then on its bytes are the sender's.
        if (message && n < m_binaryTotal && !messageHeaderByteSound(n - 1, b)) {
            abandonFrame(out);
            return;
        }
        if (m_binaryTotal > 0 && n == m_binaryTotal) {
            const QByteArray frame = m_frame;
            const bool oversized = m_oversized;
            endFrame();
            if (b == '^' && !oversized) {
                decode(frame, true, out);
                return;
            }
            m_faulted = true;
            if (b == '^') {
                // An over-long message frame is read to its end and dropped.
            } else if (!message) {
                rescan(frame, out);
            } else if (b == '~') {
                // The frame came up short and the next one starts where its end should be.
                take(b, out);
            }
            // Any other broken message frame is dropped whole: a frame spelled by the bytes of
            // its text must never be taken for one the terminal sent.
        }
        return;
    }
    if (m_frame.size() == 1 && (b == '9' || b == 'Z')) {
        m_binary = true;
        m_frame.append(b);
        return;
    }
    m_frame.append(b);
    if (b == '^') {
        const QByteArray text = m_frame;
        endFrame();
        if (text.indexOf('~', 1) > 0 && !lengthFits(text)) {
            m_faulted = true;
            rescan(text, out);
        } else {
            decode(text, false, out);
        }
    } else if (m_frame.size() > MaxTextFrame) {
        abandonFrame(out);
    }
}

void TerminalDecoder::Reading::decode(const QByteArray& frame, bool binary, TerminalEvents& out)
{
    const qsizetype before = out.size();
    if (binary)
        parseBinaryFrame(frame, out);
    else
        parseTextReply(frame, out);
    if (out.size() == before)
        m_faulted = true;
}

void TerminalDecoder::Reading::parseTextReply(const QByteArray& text, TerminalEvents& out)
{
    if (!text.startsWith('~') || !text.endsWith('^') || text.size() < 2)
        return;
    const ReplyKind* kind = replyKind(text.at(1));
    if (!kind)
        return;
    const int length = frameLength(QByteArrayView(text).sliced(2));
    if (length < 0 || (kind->length == Length::One && length != 1))
        return;

    m_props.commandNumber.clear();
    m_props.commandSetType = u"local"_s;
    m_props.commandDataType = QString::fromLatin1(kind->name);

    // The body lies between the length digits and the final "^"; an empty body makes the
    // final "^" the result character.
    const QByteArray body = text.size() > 6 ? text.mid(5, text.size() - 6) : QByteArray();
    const char first = body.isEmpty() ? '^' : body.at(0);
    if (kind->allowedFirst && !oneOf(kind->allowedFirst, first))
        return;

    const QString firstText = QString(QLatin1Char(first));
    const bool alone = body.size() == 1;
    auto set = [this](const QString& result, const QString& parameter) {
        m_props.commandResult = result;
        m_props.commandParameter = parameter;
    };
    const QString ok = u"OK"_s;
    const QString error = u"ERROR"_s;
    switch (kind->code) {
    case '2': case '4': case 'C': case 'K':
        set(alone && first == '0' ? ok : error, alone ? firstText : u"2"_s);
        break;
    case 'G': case 'I':
        set(alone && first == '0' ? ok : error, alone ? firstText : u"1"_s);
        break;
    case '7':
        set(first == '0' ? ok : error, latin1(text.mid(6, 3)));
        break;
    case 'E':
        set(ok, length == 0 ? QString() : latin1(body));
        break;
    case 'N':
        set(first == '0' ? ok : error, latin1(body.mid(1)));
        break;
    case 'P':
        if ((first == '0' || first == '1' || first == '3') && length == 1)
            set(ok, firstText);
        else if (first == '2' && length == 3)
            set(ok, latin1(text.mid(6, 2)));
        else
            set(error, u"4"_s);
        break;
    case 'R':
        m_props.commandResult = alone && first == '0' ? ok : error;
        break;
    case 'T': case 'V': {
        const int secretLength = kind->code == 'T' ? 6 : 8;
        if (first == '0' && length == 1)
            set(ok, u"0"_s);
        else if (first == '1' && body.size() - 1 == secretLength)
            set(ok, latin1(body.mid(1)));
        else
            set(error, u"2"_s);
        break;
    }
    case 'X':
        if (oneOf("0234", first) && length == 1)
            set(ok, firstText);
        else if (first == '1')
            set(ok, latin1(body.mid(2)));
        else
            set(error, u"5"_s);
        break;
    default:  // 'b', 'f': the version text, the signal state
        set(ok, latin1(body));
        break;
    }
    emitEvent(TerminalEvent::CommandMessageIn, out);
}

void TerminalDecoder::Reading::parseBinaryFrame(const QByteArray& frame, TerminalEvents& out)
{
    if (frame.size() <= 6 || frame.at(0) != '~')
        return;
    if (frame.at(1) == '9')
        parseIncomingMessage(frame, out);
    else if (frame.at(1) == 'Z')
        parseInputChannelAnswer(frame, out);
}

void TerminalDecoder::Reading::parseIncomingMessage(const QByteArray& frame, TerminalEvents& out)
{
    const qsizetype n = frame.size();
    switch (frame.at(5)) {
    case '0': m_props.receivedDataType = u"char"_s; break;
    case '4': m_props.receivedDataType = u"data"_s; break;
    case '8': m_props.receivedDataType = u"unicode"_s; break;
    default: return;
    }
    // The two digits of the number's length are not checked by the terminal's protocol; a length
    // that does not fit the frame leaves what it could read and raises nothing.
    const int numberLength = (at(frame, 6) - '0') * 10 + (at(frame, 7) - '0');
    const qsizetype payloadStart = 8 + qMax(0, numberLength);
    m_props.receivedNumber = latin1(frame.mid(8, qMax(0, qMin<qsizetype>(numberLength, n - 8))));
    if (numberLength < 0 || payloadStart > n - 1)
        return;
    const QByteArray payload = frame.mid(payloadStart, n - 1 - payloadStart);

    QString text;
    if (m_props.receivedDataType == u"char"_s) {
        text = latin1(payload);
    } else if (m_props.receivedDataType == u"data"_s) {
        for (const char b : payload)
            text += u' ' + hexByte(uchar(b));
    } else {
        text = ucs2(payload);
    }

    if (m_props.receivedDataType == u"char"_s && text == u"@@return receipt@@"_s) {
        m_props.commandDataType = u"ReturnReceipt"_s;
        m_props.commandResult = u"OK"_s;
        emitEvent(TerminalEvent::CommandMessageIn, out);
        return;
    }
    m_props.receivedText = text;
    emitEvent(TerminalEvent::ShortMessageIn, out);
}

void TerminalDecoder::Reading::parseInputChannelAnswer(const QByteArray& frame, TerminalEvents& out)
{
    m_props.commandNumber.clear();
    m_props.commandSetType = u"local"_s;
    m_props.commandDataType = u"InputMsgRes"_s;
    const char result = frame.at(5);
    if (result == '0' || result == '2' || result == '3') {
        m_props.commandResult = u"OK"_s;
        m_props.commandParameter = QString(QLatin1Char(result));
    } else if (result == '1') {
        const QByteArray content = frame.size() > 10 ? frame.mid(9, frame.size() - 10) : QByteArray();
        QString p = u"通道("_s + QLatin1Char(at(frame, 6)) + u")，"_s;
        p += at(frame, 7) == '0' ? u"低电平触发内容，"_s : u"高电平触发内容，"_s;
        switch (at(frame, 8)) {
        case '0':
            p += u"数据格式(文本)，内容："_s + latin1(content);
            break;
        case '4':
            p += u"数据格式(Hex)，内容："_s;
            for (const char b : content)
                p += hexByte(uchar(b)) + u' ';
            break;
        case '8':
            p += u"数据格式(Unicode)，内容："_s + ucs2(content);
            break;
        default:
            p += u"数据格式(格式错误，请重新设置)"_s;
        }
        m_props.commandResult = u"OK"_s;
        m_props.commandParameter = p;
    } else {
        m_props.commandResult = u"ERROR"_s;
        m_props.commandParameter.clear();
    }
    emitEvent(TerminalEvent::CommandMessageIn, out);
}
