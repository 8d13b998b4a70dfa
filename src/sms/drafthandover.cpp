/*
 * Turns the draft rows a clerk selected into batch send queue items and into the messages around
 * that hand-over. `refusal` decides whether the hand-over may start at all. `plan` checks each
 * draft's number and text, then cuts the text with `split` into pieces that fit one message once
 * the recipient's name is put in front. `summary` and `requeueQuestion` read the resulting Plan
 * back as text for the clerk.
 */
#include "sms/drafthandover.h"
#include "core/namerules.h"
#include "timetable/lessontext.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace DraftHandOver {

QString refusal(Order order, bool portOpen, bool anySelected, bool queueEmpty)
{
    // The closed port is checked before anything else, so it is the only message given when it
    // holds, whatever the order.
    if (!portOpen)
        return u"短信平台未设置连接成功！"_s;
    const QString noSelection = u"没有在表内选择要发送的短信及收信人！"_s;
    const QString queueBusy = u"发送区还有未发短信！"_s;
    // The order matters only when both checks fail: with nothing selected and the queue not empty,
    // SelectionFirst gives the no-selection message and QueueFirst the busy-queue one.
    if (order == Order::SelectionFirst) {
        if (!anySelected)
            return noSelection;
        if (!queueEmpty)
            return queueBusy;
    } else {
        if (!queueEmpty)
            return queueBusy;
        if (!anySelected)
            return noSelection;
    }
    return {};
}

QString validNumber(const QString& phone)
{
    return NameRules::mobileNumber(phone);
}

namespace {

struct Token {
    QString text;
    bool opensLegend = false;
};

// The places a piece may end: before each day of the schedule and before each entry of the
// legend ("B=初一4.数学"). A text of another form is one token.
QList<Token> tokens(const QString& body)
{
    // The schedule is the text before the first blank and the legend is the trimmed rest; with no
    // blank the whole body is schedule and the legend is empty.
    const qsizetype blank = body.indexOf(u' ');
    const QString schedule = blank < 0 ? body : body.left(blank);
    const QString legend = blank < 0 ? QString() : body.mid(blank + 1).trimmed();
    QList<Token> out;
    QString current;
    for (const QChar c : schedule) {
        // A token ends before each character for which LessonText::dayOf gives a positive value,
        // except at the very start, so each day opens its own token.
        if (LessonText::dayOf(QStringView(&c, 1)) > 0 && !current.isEmpty()) {
            out.append({current});
            current.clear();
        }
        current += c;
    }
    if (!current.isEmpty())
        out.append({current});
    current.clear();
    bool first = true;
    for (qsizetype i = 0; i < legend.size(); ++i) {
        // A legend entry begins at a letter followed by "="; in "B=初一4.数学C=初二" the break falls
        // before "C".
        const bool entry = i + 1 < legend.size() && legend.at(i + 1) == u'=' && legend.at(i).isLetter();
        if (entry && !current.isEmpty()) {
            // Only the first legend token is marked, so `split` restores the one blank between
            // schedule and legend and adds no others.
            out.append({current, first});
            first = false;
            current.clear();
        }
        current += legend.at(i);
    }
    if (!current.isEmpty())
        out.append({current, first});
    return out;
}

} // namespace

QStringList split(const QString& body, int room)
{
    // A room below 1 is taken as 1, so the cutting loop below always shortens the piece.
    room = std::max(room, 1);
    QStringList pieces;
    QString piece;
    for (const Token& token : tokens(body.trimmed())) {
        // The blank put back before the legend counts toward the room like any other character.
        const QString joined = piece.isEmpty() ? token.text : piece + (token.opensLegend ? u" "_s : QString()) + token.text;
        if (joined.size() <= room) {
            piece = joined;
            continue;
        }
        if (!piece.isEmpty())
            pieces << piece;
        // A token that does not fit closes the current piece and starts the next one.
        piece = token.text;
        // A token longer than the room is cut into room-sized runs; with room 5, "abcdefghij"
        // gives "abcde" and leaves "fghij" open for the tokens that follow.
        while (piece.size() > room) {
            pieces << piece.left(room);
            piece = piece.mid(room);
        }
    }
    // An empty or all-blank body yields no tokens and so an empty list.
    if (!piece.isEmpty())
        pieces << piece;
    return pieces;
}

Plan plan(const QList<Draft>& selected, int limit)
{
    Plan out;
    for (const Draft& d : selected) {
        // The number is checked first, so a draft with neither a valid number nor text is listed
        // under noNumber only.
        const QString number = validNumber(d.phone);
        const QString text = d.text.trimmed();
        if (number.isEmpty() || text.isEmpty()) {
            (number.isEmpty() ? out.noNumber : out.noText) << d;
            continue;
        }
        // The queue sends the name in front of every piece.
        const QString name = d.recipient.isNull() ? u""_s : d.recipient;
        // The room is the limit minus the name's length: with a limit of 70 and a four-character
        // name, each piece holds 66 characters. A name as long as the limit leaves a room of 1
        // after `split` clamps it.
        for (const QString& piece : split(text, limit - static_cast<int>(name.size())))
            out.items.append(QueueItem{number, piece, name, QueueItem::State::Waiting, {}});
        // The row is recorded once even when its text gave several items.
        out.queuedRows << d.rowId;
        // Accepted drafts with a non-empty queuedAt are still queued; they are only collected so
        // the caller can ask before going on.
        if (!d.queuedAt.isEmpty())
            out.alreadyQueued << d;
    }
    return out;
}

namespace {

QString leftOut(const QList<Draft>& drafts, const QString& reason)
{
    if (drafts.isEmpty())
        return {};
    // At most three recipients are named and " 等" marks the rest, so with five drafts the count
    // reads 5 and three names follow.
    constexpr int kNamed = 3;
    QStringList names;
    for (const Draft& d : drafts.mid(0, kNamed))
        names << (d.recipient.trimmed().isEmpty() ? u"无收信人"_s : d.recipient.trimmed());
    // The leading line break puts each reason on its own line after the count sentence; an empty
    // list adds nothing.
    return u"\n"_s + QString::number(drafts.size()) + u" 条未转，"_s + reason + u"（"_s + names.join(u'、')
        + (drafts.size() > kNamed ? u" 等"_s : QString()) + u"）。"_s;
}

} // namespace

QString summary(int selected, const Plan& plan)
{
    // The count is of drafts (queuedRows), not of queue items, so a draft split into three pieces
    // counts once.
    return u"当前选中 "_s + QString::number(selected) + u" 条。 "_s + QString::number(plan.queuedRows.size())
        + u" 条记录已转收发平台窗口，以待发送。"_s + leftOut(plan.noNumber, u"手机号不是11位数字"_s)
        + leftOut(plan.noText, u"短信内容为空"_s);
}

QString requeueQuestion(const QList<Draft>& alreadyQueued)
{
    // An empty result means there is nothing to ask; otherwise the first draft's recipient and its
    // queuedAt stand for the whole list.
    if (alreadyQueued.isEmpty())
        return {};
    return u"所选短信中有 "_s + QString::number(alreadyQueued.size()) + u" 条已经转批量发送过（如“"_s
        + alreadyQueued.first().recipient.trimmed() + u"”于 "_s + alreadyQueued.first().queuedAt
        + u"）。再次转发会让收信人收到重复的短信，仍要转发吗？"_s;
}

} // namespace DraftHandOver
