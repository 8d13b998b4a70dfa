#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

// One item of the batch send queue: "number+body+name". The text sent is the name followed by
// the body. Only the first and the last "+" separate the parts, so a "+" inside a body stays in
// the body.
struct QueueItem {
    enum class State { Waiting, Sent, Refused, Failed, Unconfirmed };

    QString phone;
    QString body;
    QString name;
    State state = State::Waiting;
    QString detail;  // why it was refused or failed
    quint64 key = 0;  // this item and no other, across runs; given when it is first sent

    static std::optional<QueueItem> parse(const QString& text);
    QString text() const { return phone + u'+' + body + u'+' + name; }
    QString outgoing() const { return name + body; }
};

// What the program sent and not yet heard back about, by the three-character number the
// terminal quotes in its report, so a report is matched to its own message (number, text and
// queue item) and never to whatever was sent last or sits at the same place in a later queue.
// A number whose message already had its outcome is remembered, so a repeated report is told
// apart from one for a number never sent.
class SentLedger {
public:
    struct Entry {
        QString phone;
        QString text;
        quint64 itemKey = 0;  // 0: a single send, not from the queue
    };
    enum class Outcome { Pending, Sent, Failed };
    // A new message under `id` takes the number over from any earlier one.
    void record(const QString& id, const Entry& entry);
    // The entry of a report's number, marked with its outcome; none when the number is unknown
    // or its message already had an outcome (see `outcome`).
    std::optional<Entry> settle(const QString& id, bool sent);
    // Unknown numbers read Pending.
    Outcome outcome(const QString& id) const { return m_done.value(id, Outcome::Pending); }
    bool known(const QString& id) const { return m_entries.contains(id) || m_done.contains(id); }
    qsizetype size() const { return m_entries.size(); }

private:
    QHash<QString, Entry> m_entries;
    QHash<QString, Outcome> m_done;
};

// Sends the queue one item after another through the platform's single send, waiting for each
// item's report: at least one pause, at most `maxPauses`. A refused item is noted and the run
// goes on; the wait is a timer, so the window stays responsive. At the end the sent items leave
// the queue and the others stay, marked, with the counts in the summary.
class BatchRun : public QObject {
    Q_OBJECT
public:
    struct Attempt {
        QString id;     // the number the report will quote
        QString error;  // the refusal, when the send did not go out
    };
    using Send = std::function<Attempt(const QueueItem& item)>;

    struct Summary {
        int sent = 0;
        int refused = 0;
        int failed = 0;       // the terminal reported the send as failed
        int unconfirmed = 0;  // no report within the wait
    };

    BatchRun(QList<QueueItem>& queue, Send send, QObject* parent = nullptr);

    void setPause(int ms, int maxPauses);
    // False (and nothing sent) when the queue is empty or a run is going.
    bool start();
    bool running() const { return m_running; }
    // A report from the terminal about the item with `key` (from SentLedger), whenever it comes:
    // during its own wait, a later item's, or after the run. An item confirmed after its run
    // leaves the queue as sent items do; false when no queued item has that key.
    bool report(quint64 key, bool ok);
    // Stops after the current item's wait.
    void stop() { m_stopRequested = true; }
    // The port went away: the current item waits no longer for a report that cannot come.
    void endWait();

signals:
    void itemFinished(int index);
    void finished(const BatchRun::Summary& summary);
    // Items changed or left the queue outside a run.
    void queueChanged();

private:
    void sendCurrent();
    void tick();
    void advance();
    void finish();

    QList<QueueItem>& m_queue;
    Send m_send;
    QTimer m_pause;
    int m_maxPauses = 10;
    int m_pauses = 0;
    int m_current = -1;
    bool m_running = false;
    bool m_stopRequested = false;
};
