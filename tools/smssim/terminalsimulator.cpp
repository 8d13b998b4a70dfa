/*
 * Runs a fake SMS terminal on the master side of a pseudo-terminal. start() opens the pair and
 * watches the master; readProgram() drains what the program writes; takeFrames() cuts the bytes
 * into frames, emits each one and answers it through replyTo() and inject(). Every terminal frame
 * is '~', a code character, a three-digit body length, the body and '^'. After vanish() closes
 * both ends, reading, framing and injecting all stop, because each checks the master descriptor or
 * returns early.
 */
#include "terminalsimulator.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

TerminalSimulator::TerminalSimulator(QObject* parent) : QObject(parent) {}

TerminalSimulator::~TerminalSimulator()
{
    // The notifier watches m_master, so it goes before the descriptors are closed; after vanish()
    // they are already −1 and nothing is closed twice.
    delete m_notifier;
    m_notifier = nullptr;
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
}

bool TerminalSimulator::start()
{
    // posix_openpt, grantpt and unlockpt must succeed in this order before the slave name is
    // usable; a failure leaves the errno text in errorString().
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    const char* name = ::ptsname(m_master);
    if (!name) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    m_devicePath = QString::fromLocal8Bit(name);
    // Holding the slave open keeps the master readable while the program closes and reopens
    // its port, and makes the line raw before the program's first byte.
    m_slave = ::open(name, O_RDWR | O_NOCTTY);
    if (m_slave >= 0) {
        termios t{};
        if (::tcgetattr(m_slave, &t) == 0) {
            ::cfmakeraw(&t);
            ::tcsetattr(m_slave, TCSANOW, &t);
        }
    }
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_notifier = new QSocketNotifier(m_master, QSocketNotifier::Read);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminalSimulator::readProgram);
    return true;
}

void TerminalSimulator::inject(const QByteArray& bytes)
{
    qsizetype done = 0;
    // Writes may be partial, so the loop carries on from done. EAGAIN and EINTR retry the same
    // chunk, any other error drops the rest, and a closed master writes nothing.
    while (m_master >= 0 && done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0) {
            if (errno == EAGAIN || errno == EINTR)
                continue;
            return;
        }
        done += n;
    }
}

void TerminalSimulator::vanish()
{
    // A second call does nothing, which also keeps the descriptors from being closed twice.
    if (m_vanished)
        return;
    m_vanished = true;
    // Called from inside the notifier's own signal as well: let it go once that has returned.
    if (m_notifier) {
        m_notifier->setEnabled(false);
        m_notifier->deleteLater();
        m_notifier = nullptr;
    }
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
    m_slave = m_master = -1;
    m_pending.clear();
}

void TerminalSimulator::clearReceived()
{
    m_received.clear();
    m_frames.clear();
    m_pending.clear();
}

QByteArray TerminalSimulator::frame(char code, const QByteArray& body)
{
    // For example, frame('C', "0") gives "~C0010^": a one-byte body with the length 001, seven
    // bytes in all, which is always the body's size plus six.
    return '~' + QByteArray(1, code) + QByteArray::number(body.size()).rightJustified(3, '0') + body + '^';
}

QByteArray TerminalSimulator::incomingMessage(char format, const QByteArray& number, const QByteArray& payload)
{
    // The body is the format character, the number's length as two digits, the number, then the
    // payload, all inside a '9' frame.
    return frame('9', QByteArray(1, format) + QByteArray::number(number.size()).rightJustified(2, '0') + number
                          + payload);
}

QByteArray TerminalSimulator::receipt(const QByteArray& number)
{
    return incomingMessage('0', number, "@@return receipt@@");
}

void TerminalSimulator::readProgram()
{
    char buffer[4096];
    // The master is non-blocking, so read() fails once it is drained and the loop ends instead of
    // waiting. m_received keeps every byte for tests, while m_pending holds only what framing has
    // yet to take.
    while (m_master >= 0) {
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n <= 0)
            break;
        m_received.append(buffer, n);
        m_pending.append(buffer, n);
    }
    takeFrames();
}

// The program's frames are found by their length field, since a hexadecimal or UCS-2 payload
// may hold "^"; bytes outside a frame (the remote command's packed frame) are kept as one piece.
void TerminalSimulator::takeFrames()
{
    while (!m_pending.isEmpty()) {
        if (m_pending.at(0) != '~') {
            const qsizetype next = m_pending.indexOf('~');
            const QByteArray raw = m_pending.left(next < 0 ? m_pending.size() : next);
            m_pending.remove(0, raw.size());
            m_frames.append(raw);
            emit frameReceived(raw);
            continue;
        }
        // Five bytes hold the start mark, the code and the length; with fewer bytes, or fewer than
        // length + 6, the partial frame waits for the next read.
        if (m_pending.size() < 5)
            return;
        const int length = m_pending.mid(2, 3).toInt();
        if (m_pending.size() < length + 6)
            return;
        const QByteArray f = m_pending.left(length + 6);
        m_pending.remove(0, f.size());
        m_frames.append(f);
        emit frameReceived(f);
        // m_messages counts only code '5' frames, so with the default target of 0 the
        // pre-increment never matches. On a match the terminal vanishes before replyTo, and that
        // message gets no report.
        if (f.at(1) == '5' && ++m_messages == m_vanishAtMessage) {
            vanish();
            return;
        }
        const QByteArray reply = replyTo(f);
        if (!m_silent && !reply.isEmpty())
            inject(reply);
    }
}

QByteArray TerminalSimulator::replyTo(const QByteArray& f)
{
    if (f.size() < 6 || f.at(0) != '~')
        return {};
    const QByteArray body = f.mid(5, f.size() - 6);
    const char code = f.at(1);
    switch (code) {
    case '5': {  // a short message: "7", the result and the message's number
        // The recipient's length is read as two digits at body offset 5, and the number follows at
        // offset 7. A number in m_unreported gets no reply; any other gets a '7' frame with
        // m_sendResult and the three bytes at body offset 1.
        const int numberLength = body.mid(5, 2).toInt();
        if (m_unreported.contains(body.mid(7, numberLength)))
            return {};
        return frame('7', QByteArray(1, m_sendResult) + body.mid(1, 3));
    }
    case '1': case '3': case 'F': case 'H': case 'J': case 'Q':
        // These commands are acknowledged with the next code and the body "0", so '1' gets '2' and
        // 'Q' gets 'R'.
        return frame(char(code + 1), "0");
    case 'B':
        m_mainNumber = body;
        return frame('C', "0");
    case 'D':
        return frame('E', m_mainNumber);
    case 'M':
        // A body starting with '1' reads the stored country code; any other body stores what
        // follows its first byte and echoes it back.
        if (body.startsWith('1'))
            return frame('N', '0' + m_countryCode);
        m_countryCode = body.mid(1);
        return frame('N', '0' + m_countryCode);
    case 'O':
        if (body == "2")
            return frame('P', '2' + m_flag);
        if (body.startsWith('0'))
            m_flag = body.mid(1);
        return frame('P', "0");
    case 'S':
        if (body == "1")
            return frame('T', '1' + m_password);
        m_password = body.mid(1);
        return frame('T', "0");
    case 'U':
        return body == "1" ? frame('V', "112012012") : frame('V', "0");
    case 'W':
        return body.startsWith('1') ? frame('X', "1" + body.mid(1, 1) + m_mainNumber) : frame('X', "0");
    case 'Y':
        return body.startsWith('1') ? frame('Z', "1" + body.mid(1, 2) + "0ALARM") : frame('Z', "0");
    case 'a':
        return frame('b', "SIM-1.0");
    case 'e':
        return frame('f', "25");
    case '8': {
        QByteArray all;
        // The read command returns every stored incoming frame back to back; with none stored the
        // reply is empty and nothing is sent.
        for (const QByteArray& m : std::as_const(m_stored))
            all += m;
        return all;
    }
    case 'A':
        m_stored.clear();
        return {};
    default:
        return {};
    }
}
