/*
 * Parses queue items, keeps a ledger of sent ids, and sends a queue one item at a time. `BatchRun`
 * holds the caller's queue by reference. For each item it calls `m_send`, then ticks the `m_pause`
 * timer until `report` changes the item's state or `m_maxPauses` ticks have passed; `endWait` cuts
 * a wait short. `finish` drops sent items from the queue, keeps all the others, and emits a
 * summary of the counts.
 */
#include "sms/batchqueue.h"

#include <algorithm>

using namespace Qt::StringLiterals;

// The text is read as phone, body and name, split at the first and the last '+', so the body may
// contain '+'. For example, "123+hi+x+Li" gives phone "123", body "hi+x" and name "Li". Fewer than
// two '+' give nullopt.
std::optional<QueueItem> QueueItem::parse(const QString& text)
{
    const qsizetype first = text.indexOf(u'+');
    const qsizetype last = text.lastIndexOf(u'+');
    if (first < 0 || last == first)
        return std::nullopt;
    QueueItem item;
    item.phone = text.left(first);
    item.body = text.mid(first + 1, last - first - 1);
    item.name = text.mid(last + 1);
    return item;
}

// Recording an id again clears any outcome it had settled earlier.
void SentLedger::record(const QString& id, const Entry& entry)
{
    m_entries.insert(id, entry);
    m_done.remove(id);
}

// Moves the entry to the outcomes and returns it; an unknown or already settled id gives nullopt.
std::optional<SentLedger::Entry> SentLedger::settle(const QString& id, bool sent)
{
    const auto it = m_entries.constFind(id);
    if (it == m_entries.cend())
        return std::nullopt;
    Entry e = *it;
    m_entries.erase(it);
    m_done.insert(id, sent ? Outcome::Sent : Outcome::Failed);
    return e;
}

BatchRun::BatchRun(QList<QueueItem>& queue, Send send, QObject* parent)
    : QObject(parent), m_queue(queue), m_send(std::move(send))
{
    m_pause.setInterval(1000);
    connect(&m_pause, &QTimer::timeout, this, &BatchRun::tick);
}

void BatchRun::setPause(int ms, int maxPauses)
{
    m_pause.setInterval(ms);
    // At least one pause is always allowed.
    m_maxPauses = qMax(1, maxPauses);
}

bool BatchRun::start()
{
    if (m_running || m_queue.isEmpty())
        return false;
    m_running = true;
    m_stopRequested = false;
    m_current = 0;
    sendCurrent();
    return true;
}

void BatchRun::sendCurrent()
{
    // Keys are counted across all runs, so they stay distinct; 0 means unassigned, and `report`
    // ignores it.
    static quint64 lastKey = 0;
    QueueItem& item = m_queue[m_current];
    if (item.key == 0)
        item.key = ++lastKey;
    item.state = QueueItem::State::Unconfirmed;
    item.detail.clear();
    const Attempt a = m_send(item);
    if (!a.error.isEmpty()) {
        item.state = QueueItem::State::Refused;
        item.detail = a.error;
        emit itemFinished(m_current);
        // A refused item does not wait for a report that will never come.
        QTimer::singleShot(0, this, &BatchRun::advance);
        return;
    }
    m_pauses = 0;
    m_pause.start();
}

void BatchRun::tick()
{
    ++m_pauses;
    const QueueItem::State s = m_queue[m_current].state;
    // With a 1000 ms interval and `maxPauses` 5, an unconfirmed item is given up after the fifth
    // tick, about 5 s, and stays Unconfirmed.
    if (s != QueueItem::State::Unconfirmed || m_pauses >= m_maxPauses) {
        m_pause.stop();
        emit itemFinished(m_current);
        advance();
    }
}

bool BatchRun::report(quint64 key, bool ok)
{
    const auto at = std::find_if(m_queue.begin(), m_queue.end(), [key](const QueueItem& i) { return i.key == key; });
    if (key == 0 || at == m_queue.end())
        return false;
    QueueItem& item = *at;
    // An item sent once reached its recipient, whatever a report of another attempt says.
    if (item.state == QueueItem::State::Sent)
        return true;
    item.state = ok ? QueueItem::State::Sent : QueueItem::State::Failed;
    item.detail = ok ? QString() : u"短信终端报告发送失败"_s;
    if (!m_running) {
        // Outside a run, a successful report removes the item at once; during a run, `finish`
        // removes it.
        if (ok)
            m_queue.erase(at);
        emit queueChanged();
    }
    return true;
}

void BatchRun::endWait()
{
    if (!m_running || !m_pause.isActive())
        return;
    m_pause.stop();
    emit itemFinished(m_current);
    advance();
}

void BatchRun::advance()
{
    ++m_current;
    // The count is read again each time: items added during the waits go out in the same run.
    if (m_stopRequested || m_current >= m_queue.size())
        finish();
    else
        sendCurrent();
}

void BatchRun::finish()
{
    Summary s;
    QList<QueueItem> kept;
    // Sent items skip the append and so leave the queue, while every other item stays with its
    // state.
    for (QueueItem& item : m_queue) {
        switch (item.state) {
        case QueueItem::State::Sent: ++s.sent; continue;
        case QueueItem::State::Refused: ++s.refused; break;
        case QueueItem::State::Failed: ++s.failed; break;
        case QueueItem::State::Unconfirmed: ++s.unconfirmed; break;
        case QueueItem::State::Waiting: break;  // not reached before a stop
        }
        kept.append(item);
    }
    m_queue = kept;
    m_running = false;
    m_current = -1;
    emit finished(s);
}
