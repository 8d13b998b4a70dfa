/*
 * Drives the SMS terminal through a TerminalLink: it opens and closes the port, sends single
 * messages and batch items, logs terminal replies and stores sent and received messages in the
 * mailbox. Each accepted send is recorded in SentLedger under a three-digit id. The terminal's
 * first report quoting that id settles it, writes the sent row and tells the batch run the item's
 * outcome. For automatic reading, m_poll asks for messages and m_quiet deletes them once messages
 * stop arriving.
 */
#include "sms/smsplatform.h"

#include "core/namerules.h"
#include "sms/replylog.h"

#include <algorithm>

using namespace Qt::StringLiterals;

SmsPlatform::SmsPlatform(TerminalLink& link, MailboxStorage mailbox, Clock clock, QObject* parent)
    : QObject(parent), m_link(link), m_mailbox(std::move(mailbox)), m_clock(std::move(clock)),
      m_batch(m_queue, [this](const QueueItem& item) {
          // Batch items always go non-PHS in the format startBatch set; item.key ties the later
          // report back to the item.
          const SendOutcome o = send(item.phone, item.outgoing(), m_batchFormat, false, item.key);
          // A closed port is reported to the batch as a refusal with the port-closed text.
          return BatchRun::Attempt{o.id, o.portClosed ? portClosedText() : o.refusal};
      })
{
    connect(&m_link, &TerminalLink::commandMessageIn, this, &SmsPlatform::replyArrived);
    connect(&m_link, &TerminalLink::shortMessageIn, this, &SmsPlatform::messageArrived);
    connect(&m_link, &TerminalLink::portLost, this, [this] {
        // Both timers stop so nothing is sent to a lost port, and endWait stops the batch waiting
        // for reports that cannot come.
        m_poll.stop();
        m_quiet.stop();
        emit logLine(u">:"_s + portLostText());
        m_batch.endWait();
        emit portLost();
    });
    connect(&m_batch, &BatchRun::queueChanged, this, &SmsPlatform::queueChanged);
    // These are the defaults until setAutoReadTiming replaces them.
    m_poll.setInterval(1000);
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(1500);
    connect(&m_poll, &QTimer::timeout, this, [this] {
        if (m_link.portIsOpen())
            m_link.sendCommand(u"ReadSms"_s, true, u"Null"_s, u"NULL"_s);
    });
    // Deleting after each message would lose those the terminal still holds unread: delete only
    // when the read has delivered everything.
    connect(&m_quiet, &QTimer::timeout, this, [this] {
        if (!m_autoRead)
            return;
        m_link.sendCommand(u"DeleteSms"_s, true, u"Null"_s, u"Null"_s);
        // After deleting, polling continues at the slow interval until the next message restarts
        // the quiet wait.
        m_poll.setInterval(m_slowPollMs);
        m_poll.start();
    });
}

void SmsPlatform::setAutoReadTiming(int pollMs, int slowPollMs, int quietMs)
{
    m_poll.setInterval(pollMs);
    // The slow interval takes effect only at the next quiet timeout.
    m_slowPollMs = slowPollMs;
    m_quiet.setInterval(quietMs);
}

bool SmsPlatform::setAutoRead(bool on)
{
    // Turning auto read on while the port is closed changes nothing; turning it off always
    // succeeds.
    if (on && !m_link.portIsOpen())
        return false;
    m_autoRead = on;
    m_quiet.stop();
    if (on)
        m_poll.start();
    else
        m_poll.stop();
    return true;
}

QString SmsPlatform::settingsText(const QString& baud, const QString& parity)
{
    // "9600" with "偶" gives "9600,E,8,1"; any parity text other than 无 or 偶 gives O.
    const QString p = parity == u"无" ? u"N"_s : parity == u"偶" ? u"E"_s : u"O"_s;
    return baud + u","_s + p + u",8,1"_s;
}

bool SmsPlatform::switchPort(bool open, const QString& port, const QString& settings)
{
    if (!open) {
        m_link.closePort();
        return true;
    }
    // Closing first makes an open port reopen under the new name and settings.
    m_link.closePort();
    m_link.setPortName(port);
    if (!m_link.setSettings(settings) || !m_link.openPort()) {
        // A failed open leaves the port closed.
        m_link.closePort();
        return false;
    }
    return true;
}

QString SmsPlatform::refusalText(const QString& code)
{
    static const QHash<QString, QString> texts = {
        {u"ERR1"_s, u"手机号为空!"_s}, {u"ERR2"_s, u"发送信息为空!"_s}, {u"ERR3"_s, u"信息内容错误!"_s},
        {u"ERR4"_s, u"串口没打开!"_s}, {u"ERR5"_s, u"数据超长!"_s},     {u"ERR6"_s, u"数据格式错误!"_s},
        {u"ERR7"_s, u"未知错误!"_s},
    };
    // An unknown code gives an empty text, and send then shows the raw code.
    return texts.value(code);
}

QString SmsPlatform::numberRefusal(const QString& phone)
{
    const QString number = NameRules::trimmed(phone);
    // An empty number gets no refusal here, so the terminal's own answer decides.
    if (number.isEmpty())
        return {};
    if (QString refused = NameRules::phoneRefusal(u"手机号"_s, number); !refused.isEmpty())
        return refused;
    // A number NameRules::nationalNumber cannot reduce is refused with this message before
    // reaching the terminal.
    if (NameRules::nationalNumber(number).isEmpty())
        return u"手机号“"_s + NameRules::shown(number, 20)
            + u"”带有别国的国家区号：短信终端按它设置的国家区号发送，号码前只能写“+86”或不写。请改正。"_s;
    return {};
}

SmsPlatform::SendOutcome SmsPlatform::send(const QString& phone, const QString& text, Format format, bool phs,
                                           quint64 itemKey)
{
    SendOutcome o;
    if (!m_link.portIsOpen()) {
        o.portClosed = true;
        return o;
    }
    // The terminal's own code for such a number is its catch-all "未知错误": say what is wrong.
    if (const QString refused = numberRefusal(phone); !refused.isEmpty()) {
        o.refusal = refused;
        emit logLine(u"发送出错，错误信息"_s + o.refusal);
        return o;
    }
    if (m_serial >= 1000)
        m_serial = 0;
    // The serial wraps at 1000, so ids run from "000" to "999"; serial 7 gives "007".
    o.id = QString::number(m_serial).rightJustified(3, u'0');
    const QString dataType = format == Format::Text ? u"char"_s : format == Format::Hex ? u"data"_s : u"unicode"_s;
    // "+8613800000001" goes out as 13800000001: the terminal adds its own country code.
    const QString number = NameRules::nationalNumber(phone);
    const QString result = m_link.sendShortMessage(phs, number, dataType, text, o.id);
    // Only accepted sends are recorded, so a report quoting a refused send's id finds no record.
    if (result == u"OK")
        m_ledger.record(o.id, {number, text, itemKey});
    emit logLine(u">:[第"_s + QString::number(m_serial) + u"号数据已启动发送...]"_s);
    // The serial advances on a refusal too, so a refused id is not reused until the wrap.
    ++m_serial;
    if (result != u"OK") {
        o.refusal = refusalText(result);
        if (o.refusal.isEmpty())
            o.refusal = result;
        emit logLine(u"发送出错，错误信息"_s + o.refusal);
    }
    return o;
}

bool SmsPlatform::startBatch(Format format)
{
    // The format is set before start because the batch callback reads it on each item.
    m_batchFormat = format;
    return m_batch.start();
}

void SmsPlatform::replyArrived(const TerminalProperties& reply)
{
    if (reply.commandSetType == u"far")
        return;
    // A send report's line depends on which message it belongs to: sendReport writes it.
    if (reply.commandDataType == u"SmsNotifyRes") {
        sendReport(reply);
        return;
    }
    if (const std::optional<QString> line = ReplyLog::line(reply, m_channelText))
        emit logLine(*line);
}

// A report belongs to the message whose number it quotes: that message's number and text go into
// the mailbox, and only that message's batch item counts as sent, whenever the report comes.
// Each message gets one outcome, from its first report.
void SmsPlatform::sendReport(const TerminalProperties& reply)
{
    const QString id = reply.commandParameter;
    const QString head = u"<:信息号为:["_s + id + u"]的"_s;
    const bool ok = reply.commandResult == u"OK";
    if (!m_ledger.known(id)) {
        emit logLine(head + u"回报找不到对应的发送记录"_s);
        return;
    }
    // settle returns an entry only for the first report; later ones fall to the duplicate line
    // with the outcome already recorded.
    const std::optional<SentLedger::Entry> entry = m_ledger.settle(id, ok);
    if (!entry) {
        const bool wasSent = m_ledger.outcome(id) == SentLedger::Outcome::Sent;
        emit logLine(head + u"重复回报已忽略（此前已记为"_s + (wasSent ? u"已发出"_s : u"发送失败"_s) + u"）"_s);
        return;
    }
    if (!ok) {
        emit logLine(head + u"短信发送失败"_s);
    } else {
        emit logLine(head + u"短信已发出"_s);
        // The sent row takes the clock time of the report, not of the send.
        const Status stored = m_mailbox.addSent(entry->phone, entry->text, m_clock());
        if (stored)
            emit mailboxChanged();
        else
            emit logLine(head + u"短信已发出，但未能记入信箱："_s + stored.error());
    }
    // The batch hears the outcome even when writing to the mailbox failed.
    m_batch.report(entry->itemKey, ok);
}

void SmsPlatform::messageArrived(const TerminalProperties& message)
{
    const QDateTime now = m_clock();
    const QString format = message.receivedDataType == u"char"   ? u"文本"_s
                           : message.receivedDataType == u"data" ? u"HEX"_s
                                                                 : message.receivedDataType;
    emit logLine(MailboxStorage::dateText(now.date()) + MailboxStorage::timeText(now.time()) + u"<:[手机号:"_s
                 + message.receivedNumber + u" 数据格式:"_s + format + u"]"_s + message.receivedText);
    // Each arriving message stops polling and restarts the quiet wait, so deletion waits until
    // messages stop coming.
    if (m_autoRead) {
        m_poll.stop();
        m_quiet.start();
    }
    // The received row is stored with the same clock reading shown in the log line.
    const Status stored = m_mailbox.addReceived(message.receivedNumber, message.receivedText, now);
    if (stored)
        emit mailboxChanged();
    else
        emit logLine(u"<:收到的短信未能记入信箱："_s + stored.error());
}
