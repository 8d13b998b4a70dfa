#pragma once

#include "platform/result.h"
#include "sms/batchqueue.h"
#include "sms/sendqueue.h"

#include <QSqlDatabase>
#include <QStringList>
#include <functional>

class Database;
class Printer;

// A student of the roster as the notice's recipient list shows it.
struct NoticeRecipient {
    QString grade;      // 年级
    QString classText;  // 行政班号
    QString name;       // 姓名
    QString phone;      // 手机号

    // NULL, or cleared in the roster grid (stored as ''): passed over without a question.
    bool phoneMissing() const;

    // The class choice takes the class by its grade and designation; the roster may hold the
    // designation alone or the whole class name.
    bool inClass(const QString& className) const;
};

// 短信选课: the sample notices, the SMS text and the queue items made of them. One list of
// subject names serves the notices and the reply collection, so a parent who copies the sample
// writes a reply the collection takes.
namespace ChoiceNotice {

// The sample written notice for seven (7选3) or six (6选3) subjects.
QStringList sample(bool seven);
// The explanation beside the teaching-unit sample.
QStringList unitExplanation();
// The SMS text the window starts with.
QString defaultMessage();

// Reads the roster in stored order.
Result<QList<NoticeRecipient>> recipients(const Database& db);

// Why the SMS text cannot be sent to these students (empty, too long for one Unicode message
// once the student's name is put before it); an empty text when it can.
QString messageRefusal(const QString& message, const QList<NoticeRecipient>& chosen);

struct Queued {
    QList<QueueItem> items;
    QString summary;  // the closing message
};
// Hands the chosen students' messages to the queue, after the checks and questions of the
// notice: `askInvalid` is asked about each chosen phone that is not eleven digits (false stops),
// `confirm` before anything is queued. A failure carries the message to show; an empty failure
// means the clerk stopped.
Result<Queued> send(SendQueue& queue, const QList<NoticeRecipient>& chosen, const QString& message,
                    const std::function<bool(const QString&)>& askInvalid,
                    const std::function<bool(const QString&)>& confirm);

// Writes the visible sample as "书面通知.txt" of the data folder (GB18030, CRLF) and gives its path.
Result<QString> writeNotice(const QString& dataFolder, const QString& text);

// Prints the notice, one line after another down A4 pages; `tell` hears the outcome.
void print(const QString& text, Printer& printer, const std::function<void(const QString&)>& tell);

} // namespace ChoiceNotice
