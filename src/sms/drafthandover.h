#pragma once

#include "sms/batchqueue.h"
#include "sms/draftstorage.h"

#include <QList>
#include <QString>
#include <QStringList>

// The hand-over of selected drafts to the batch send queue, without a window: the refusals in a
// window's order, the number check, one queue item per accepted draft (several when the
// recipient's name and the text exceed one Unicode message), and the closing count.
namespace DraftHandOver {

// 课表短信 checks the selection before the queue; 调课短信 and 监考短信 the queue first.
enum class Order { SelectionFirst, QueueFirst };

// The message that refuses the hand-over; empty when it may go on.
QString refusal(Order order, bool portOpen, bool anySelected, bool queueEmpty);

// The mobile number a draft's phone stands for (NameRules::mobileNumber: eleven digits, a "+86"
// before them left out), else empty.
QString validNumber(const QString& phone);

// The body in pieces that each fit `room` characters, as few as breaking before a day of the
// schedule or an entry of the legend allows; a part longer than a piece is cut. One piece when
// it fits.
QStringList split(const QString& body, int room);

struct Plan {
    QList<QueueItem> items;
    QList<qint64> queuedRows;    // drafts that gave items, in order
    QList<Draft> alreadyQueued;  // accepted drafts handed over before
    QList<Draft> noNumber;       // left out: the number is not eleven digits
    QList<Draft> noText;         // left out: nothing to send
};
// Drafts in the order given; `limit` is the most characters one message takes, name included.
Plan plan(const QList<Draft>& selected, int limit);

// How many of the selected drafts went to the queue and, for those that did not, why (with the
// first recipients named), so "0 条" never stands without its reason.
QString summary(int selected, const Plan& plan);
// The question before queuing drafts handed over before; the date of the first is named.
QString requeueQuestion(const QList<Draft>& alreadyQueued);

} // namespace DraftHandOver
