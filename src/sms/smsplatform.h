#pragma once

#include "sms/batchqueue.h"
#include "sms/mailboxstorage.h"
#include "sms/terminallink.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <functional>

// What the SMS platform window does, without the window: the port switch, the single send with
// its serial numbers, the log lines, the batch queue and its run, and the mailbox rows written
// for every confirmed send (matched by the number the report quotes) and every received message.
class SmsPlatform : public QObject {
    Q_OBJECT
public:
    enum class Format { Text, Unicode, Hex };
    using Clock = std::function<QDateTime()>;

    // Every message sent or received is kept in `mailbox`.
    SmsPlatform(TerminalLink& link, MailboxStorage mailbox, Clock clock = &QDateTime::currentDateTime,
                QObject* parent = nullptr);

    // The terminal's digit of a format: '0' text, '4' hexadecimal, '8' Unicode.
    static QChar formatDigit(Format format)
    {
        return format == Format::Text ? u'0' : format == Format::Hex ? u'4' : u'8';
    }
    // "9600,N,8,1" from a baud rate and the parity choice ("无", "偶", "奇").
    static QString settingsText(const QString& baud, const QString& parity);
    // Opens the port with the settings, or closes it; false when it would not open.
    bool switchPort(bool open, const QString& port = {}, const QString& settings = {});
    bool portIsOpen() const { return m_link.portIsOpen(); }
    QString portName() const { return m_link.portName(); }

    struct SendOutcome {
        bool portClosed = false;  // nothing was attempted
        QString id;               // the number given to the terminal
        QString refusal;          // the message for a refused send; empty when it went out
        bool ok() const { return !portClosed && refusal.isEmpty(); }
    };
    // Why a number typed or queued for a send is no phone the terminal can send to (the phone
    // rule, NameRules::phoneRefusal, and no other country's code); empty when it may be tried (an
    // empty number is the terminal's own refusal). The number sent is NameRules::nationalNumber.
    static QString numberRefusal(const QString& phone);
    // One message; `itemKey` ties a batch item to the report that confirms it.
    SendOutcome send(const QString& phone, const QString& text, Format format, bool phs = false,
                     quint64 itemKey = 0);
    void resetSerial() { m_serial = 0; }
    int serial() const { return m_serial; }

    QList<QueueItem>& queue() { return m_queue; }
    BatchRun& batch() { return m_batch; }
    // Sends the whole queue in the given format; false when it is empty or already running.
    bool startBatch(Format format);

    MailboxStorage& mailbox() { return m_mailbox; }
    // The channel the settings panel names, quoted by input-channel replies.
    void setChannelText(const QString& text) { m_channelText = text; }

    // The automatic reading of received messages (hidden in the window): the terminal is asked
    // for its stored messages every poll; once they have all come in (nothing more for `quietMs`)
    // they are deleted on the terminal, and the polls slow down. False when the port is closed.
    bool setAutoRead(bool on);
    bool autoReading() const { return m_autoRead; }
    void setAutoReadTiming(int pollMs, int slowPollMs, int quietMs);

    // The message for a result code of the link's send.
    static QString refusalText(const QString& code);
    static QString portClosedText() { return QStringLiteral("串口未打开,请先打开串口"); }
    static QString portLostText()
    {
        return QStringLiteral("串口连接已中断（短信终端可能已断开或关闭），串口已关闭。请检查短信终端后重新打开串口。");
    }

signals:
    void logLine(const QString& line);
    void mailboxChanged();
    // The port failed under the platform and is closed now.
    void portLost();
    // Items changed or left the queue outside a batch run (reported late).
    void queueChanged();

private:
    void replyArrived(const TerminalProperties& reply);
    void messageArrived(const TerminalProperties& message);
    void sendReport(const TerminalProperties& reply);

    TerminalLink& m_link;
    MailboxStorage m_mailbox;
    Clock m_clock;
    SentLedger m_ledger;
    QList<QueueItem> m_queue;
    BatchRun m_batch;
    Format m_batchFormat = Format::Unicode;
    int m_serial = 0;
    QString m_channelText;
    bool m_autoRead = false;
    QTimer m_poll;        // Timer2: the read command
    QTimer m_quiet;       // the messages of one read have all come in
    int m_slowPollMs = 6000;
};
