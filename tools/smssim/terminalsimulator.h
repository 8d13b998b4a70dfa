#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class QSocketNotifier;

// A stand-in for the SMS terminal on a pseudo-terminal pair: the program opens devicePath() as
// its serial port; the simulator answers each command frame with the terminal's reply, reports
// each short message with a "7" frame, and lets a test or a person inject incoming messages,
// delivery receipts, noise and frames cut into any chunks.
class TerminalSimulator : public QObject {
    Q_OBJECT
public:
    explicit TerminalSimulator(QObject* parent = nullptr);
    ~TerminalSimulator() override;

    // Opens the pair; false (with errorString()) where the system offers no pseudo-terminals.
    bool start();
    QString devicePath() const { return m_devicePath; }
    QString errorString() const { return m_error; }

    // Answer nothing at all (a dead terminal).
    void setSilent(bool silent) { m_silent = silent; }
    // The result character of the next "7" reports ('0' sent; anything else failed).
    void setSendResult(char result) { m_sendResult = result; }
    // Short messages to this number get no "7" report (a message lost on the network).
    void skipReportFor(const QByteArray& number) { m_unreported.append(number); }
    // Messages the terminal holds, handed out by the read command "8".
    void storeMessage(const QByteArray& incomingFrame) { m_stored.append(incomingFrame); }

    // Writes bytes to the program as they are.
    void inject(const QByteArray& bytes);
    // The terminal goes away as if unplugged or killed: both ends of the pair close, and the
    // program's port reads and writes nothing any more.
    void vanish();
    // Vanishes on its own as the `count`-th short message frame arrives, before reporting it.
    void vanishAtMessage(int count) { m_vanishAtMessage = count; }
    bool vanished() const { return m_vanished; }

    // Everything the program wrote, and the frames found in it, in order.
    QByteArray received() const { return m_received; }
    QList<QByteArray> frames() const { return m_frames; }
    void clearReceived();

    // Frames the terminal sends.
    static QByteArray frame(char code, const QByteArray& body);
    // An incoming short message: format '0' text, '4' binary data, '8' UCS-2.
    static QByteArray incomingMessage(char format, const QByteArray& number, const QByteArray& payload);
    static QByteArray receipt(const QByteArray& number);
    // The reply the terminal gives to one frame the program wrote (empty: none).
    QByteArray replyTo(const QByteArray& programFrame);

signals:
    void frameReceived(const QByteArray& frame);

private:
    void readProgram();
    void takeFrames();

    int m_master = -1;
    int m_slave = -1;
    QSocketNotifier* m_notifier = nullptr;
    QString m_devicePath;
    QString m_error;
    bool m_silent = false;
    bool m_vanished = false;
    int m_vanishAtMessage = 0;
    int m_messages = 0;
    char m_sendResult = '0';
    QList<QByteArray> m_stored;
    QList<QByteArray> m_unreported;
    QByteArray m_pending;
    QByteArray m_received;
    QList<QByteArray> m_frames;
    // What the terminal remembers of its setup, so reads answer what was set.
    QByteArray m_mainNumber = "13800000000";
    QByteArray m_countryCode = "86";
    QByteArray m_flag = "AB";
    QByteArray m_password = "123456";
};
