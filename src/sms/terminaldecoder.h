#pragma once

#include "sms/terminalproperties.h"

#include <QByteArray>

// Turns the byte stream of the SMS terminal into frames and decodes them. Frames are
// "~", a code, three length digits, the body, "^"; codes "9" and "Z" are binary frames whose end
// is found by their length, every other code is a text frame ending at its first "^".
// Bytes may arrive split or joined in any way. A reply or channel frame that turns out broken
// (cut off by line noise, a bad length, a wrong end byte, over-long, or given up after silence)
// is read again from its next "~", so a good frame that arrived inside the broken one is never
// lost; a "~" inside a text frame whose length field fits its body stays an ordinary character.
// A short message frame is read again only while its header is broken (a "~" or a bad byte
// before its text begins). Once its text begins, its bytes are the sender's, and anyone can send
// a text whose bytes spell a frame: a message frame that breaks after that (a wrong end byte,
// over-long) is dropped whole, up to its end by its length, and one paused mid-frame is waited
// for rather than given up. A good frame cut into by a message frame that lost bytes is lost
// with it; reading goes on from the end the message frame's length gives.
class TerminalDecoder {
public:
    // The largest binary frame the terminal sends (a body of 195 bytes).
    static constexpr int MaxBinaryFrame = 201;
    // A text frame holds at most a three-digit body.
    static constexpr int MaxTextFrame = 999 + 6;

    // Feeds one arrival of bytes; returns the events of the frames it completed, in order.
    TerminalEvents feed(const QByteArray& bytes);
    // Gives up a frame left incomplete (the terminal fell silent mid-frame); the events of any
    // whole frame that arrived inside it. A short message frame is kept: its rest may still come.
    TerminalEvents giveUpPartialFrame();
    // Forgets everything received so far (the port was opened or closed).
    void dropPartialFrame();

    // Pass-through: no framing, each arrival is delivered whole as one message.
    void setPassThrough(bool on) { m_passThrough = on; }
    bool passThrough() const { return m_passThrough; }
    bool inFrame() const { return m_inFrame; }
    bool inMessageFrame() const { return m_inFrame && m_binary && m_frame.at(1) == '9'; }
    const TerminalProperties& properties() const { return m_props; }

    // The value of the first three characters as decimal digits, or -1.
    static int frameLength(QByteArrayView digits);

private:
    void take(char b, TerminalEvents& out);
    // Whether byte `at` of the open message frame can be what the terminal sends there.
    bool messageHeaderByteSound(qsizetype at, char b) const;
    void endFrame();
    // Ends the open frame as broken and reads its bytes again from its next "~".
    void abandonFrame(TerminalEvents& out);
    void rescan(const QByteArray& broken, TerminalEvents& out);
    void parseTextReply(const QByteArray& text, TerminalEvents& out);
    void parseBinaryFrame(const QByteArray& frame, TerminalEvents& out);
    void parseIncomingMessage(const QByteArray& frame, TerminalEvents& out);
    void parseInputChannelAnswer(const QByteArray& frame, TerminalEvents& out);
    void emitEvent(TerminalEvent::Kind kind, TerminalEvents& out) const { out.append({kind, m_props}); }

    TerminalProperties m_props;
    bool m_passThrough = false;
    bool m_inFrame = false;
    bool m_binary = false;
    int m_binaryTotal = 0;  // the size the open binary frame must reach, 0 while its length is unread
    bool m_oversized = false;  // the open message frame is longer than the terminal sends: read, then dropped
    QByteArray m_frame;     // the open frame from its "~"
    QByteArray m_passed;    // pass-through bytes of the current arrival
};
