#pragma once

#include "sms/terminalproperties.h"

#include <QByteArray>

#include <optional>

// Turns the byte stream of the SMS terminal into frames and decodes them. Frames are
// "~", a code, three length digits, the body, "^"; codes "9" and "Z" are binary frames whose end
// is found by their length, every other code is a text frame ending at its first "^".
// Bytes may arrive split or joined in any way. A reply or channel frame that turns out broken
// (cut off by line noise, a bad length, a wrong end byte, over-long, or given up after silence)
// is read again from its next "~", so a good frame that arrived inside the broken one is never
// lost; a "~" inside a text frame whose length field fits its body stays an ordinary character.
//
// A short message frame's text is the sender's, and anyone can send a text whose bytes spell a
// frame: no frame is read out of a message's text. While its header is open (up to the end of
// the number) a "~" or a byte the terminal never puts there breaks it, and it is read again from
// its next "~": no text has begun. Once its text begins, a message frame that breaks (a wrong end
// byte, over-long) is dropped whole, up to the end its length gives; a good frame that arrived
// inside a message frame that lost bytes is lost with it.
// Silence mid-message leaves two readings of what follows: the message was paused and its rest
// is coming, or it was cut short and the terminal's next frames are coming. Both are read on,
// the second's frames held back, until the message's end by its length: a "^" there while the
// second reading met a byte no sound frame holds means it was paused, and it is read whole;
// anything else means it was cut short, and it is dropped without its bytes being read again.
// Silence before that end also counts it cut short, and the held frames are told.
// What this cannot tell apart:
// - A line fault in a message frame's header (its "~", code, length digits, format byte,
//   number-length digits or number) can break the header or leave the frame unknown: its text
//   is then read as frames. A length that stays digits but changes moves the frame's end
//   instead: it is dropped whole with what that length covers.
// - A message that was only paused is taken as cut short, and the frames its text spells after
//   the pause are read as the terminal's, when its rest reads as sound frames up to its end (it
//   paused just before a "~" of its text), when its end byte is damaged too, or when it pauses
//   again before its end.
// - A message cut short, then bytes no sound frame holds, with a "^" by chance where the
//   message's end would fall, is taken as paused: the frames in those bytes are lost.
class TerminalDecoder {
public:
    // The largest binary frame the terminal sends (a body of 195 bytes).
    static constexpr int MaxBinaryFrame = 201;
    // A text frame holds at most a three-digit body.
    static constexpr int MaxTextFrame = 999 + 6;

    // Feeds one arrival of bytes; returns the events of the frames it settled, in order.
    TerminalEvents feed(const QByteArray& bytes);
    // The terminal fell silent: the events held back until now, and those of any whole frame
    // that arrived inside a reply or channel frame left incomplete (given up). A message frame
    // left incomplete waits for what comes next to tell whether it was paused or cut short.
    TerminalEvents giveUpPartialFrame();
    // Forgets everything received so far (the port was opened or closed).
    void dropPartialFrame();

    // Pass-through: no framing, each arrival is delivered whole as one message.
    void setPassThrough(bool on) { m_passThrough = on; }
    bool passThrough() const { return m_passThrough; }
    bool inFrame() const { return m_reading.inFrame() || m_resumed.has_value(); }
    bool inMessageFrame() const { return m_reading.inMessageFrame(); }
    const TerminalProperties& properties() const { return m_reading.properties(); }

    // The value of the first three characters as decimal digits, or -1.
    static int frameLength(QByteArrayView digits);

private:
    // One reading of the byte stream: the frame open in it and the properties so far.
    class Reading {
    public:
        void take(char b, TerminalEvents& out);
        void endFrame();
        // Ends the open frame as broken and reads its bytes again from its next "~".
        void abandonFrame(TerminalEvents& out);
        bool inFrame() const { return m_inFrame; }
        bool inMessageFrame() const { return m_inFrame && m_binary && m_frame.at(1) == '9'; }
        // Bytes still to come in the open binary frame, its end byte included; -1 while its
        // length is unread.
        qsizetype remaining() const { return m_binaryTotal > 0 ? m_binaryTotal - m_frame.size() : -1; }
        // Whether this reading met, since the last clearFault(), a byte no sound frame holds:
        // one between frames, or a frame that broke or means nothing to the program.
        bool faulted() const { return m_faulted; }
        void clearFault() { m_faulted = false; }
        const TerminalProperties& properties() const { return m_props; }
        TerminalProperties& properties() { return m_props; }

    private:
        // Whether byte `at` of the open message frame can be what the terminal sends there.
        bool messageHeaderByteSound(qsizetype at, char b) const;
        void rescan(const QByteArray& broken, TerminalEvents& out);
        // Decodes a whole frame; one that raises no event counts as a fault.
        void decode(const QByteArray& frame, bool binary, TerminalEvents& out);
        void parseTextReply(const QByteArray& text, TerminalEvents& out);
        void parseBinaryFrame(const QByteArray& frame, TerminalEvents& out);
        void parseIncomingMessage(const QByteArray& frame, TerminalEvents& out);
        void parseInputChannelAnswer(const QByteArray& frame, TerminalEvents& out);
        void emitEvent(TerminalEvent::Kind kind, TerminalEvents& out) const { out.append({kind, m_props}); }

        TerminalProperties m_props;
        bool m_inFrame = false;
        bool m_binary = false;
        int m_binaryTotal = 0;     // the size the open binary frame must reach, 0 while its length is unread
        bool m_oversized = false;  // the open message frame is longer than the terminal sends: read, then dropped
        bool m_faulted = false;
        QByteArray m_frame;        // the open frame from its "~"
    };

    void take(char b, TerminalEvents& out);
    // Ends the two readings after a pause: the paused message's (kept) or the other one.
    void settle(bool paused, TerminalEvents& out);

    Reading m_reading;
    // Silence fell in a message frame and nothing has arrived since.
    bool m_pausedInMessage = false;
    // After that silence, the message frame read on as paused; m_reading takes it as cut short
    // and reads what follows as new frames, its events held in m_held until the two settle.
    std::optional<Reading> m_resumed;
    TerminalEvents m_held;
    TerminalEvents m_resumedEvents;
    bool m_passThrough = false;
    QByteArray m_passed;  // pass-through bytes of the current arrival
};
