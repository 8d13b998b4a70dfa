/*
 * Keeps the 信箱 table of sent and received messages. Rows are written one per message. Reads go
 * through list, which selects in rowid order with bound parameters, then filters or re-sorts in
 * memory. Every write passes through announced, so the change notifier hears of the table only
 * after the statement succeeded. checkRoster reads received rows against the student roster and
 * writes each student's remark through RosterStorage. fillSenders copies names out of message
 * texts inside one transaction.
 */
#include "sms/mailboxstorage.h"

#include "choicetables/rosterstorage.h"
#include "core/changenotifier.h"
#include "core/namerules.h"
#include "platform/database.h"
#include "platform/tables.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// These are the exact 收发 texts that the direction filter in list and the Direction sort compare
// against.
const QString Received = u"收"_s;
const QString Sent = u"发"_s;
const QString& MailboxTable = Tables::Mailbox;
const QString DateFormat = u"yyyy/M/d"_s;
const QString TimeFormat = u"HH:mm:ss"_s;

QString directionText(MailboxStorage::Direction d)
{
    // Any maps to Sent here, but list calls this only for Received or Sent.
    return d == MailboxStorage::Direction::Received ? Received : Sent;
}

QString field(const RowSet& set, const QVariantList& row, const QString& name)
{
    const int i = set.fieldIndex(name);
    // A column absent from the result set gives an empty string instead of reading a wrong
    // position.
    return i < 0 ? QString() : row.value(i).toString();
}

} // namespace

QDateTime MailboxRow::when() const
{
    // Sent rows parse straight from 日期, since yyyy/M/d writes month and day without leading zeros
    // and parses them back the same way.
    QDate d = QDate::fromString(date, DateFormat);
    // The time is always its last eight characters, so a received row's date-and-time text
    // splits without a separator.
    const QString clock = time.right(TimeFormat.size());
    // Only a row whose 日期 fails falls back to the head of 时间: a 16-character 时间 gives its left 8
    // characters as the date text.
    if (!d.isValid() && time.size() > clock.size())
        d = QDate::fromString(time.left(time.size() - clock.size()), DateFormat);
    const QTime t = QTime::fromString(clock, TimeFormat);
    // A bad or missing clock keeps the date at midnight; only an unreadable date makes the result
    // invalid, which since drops.
    return d.isValid() ? QDateTime(d, t.isValid() ? t : QTime(0, 0)) : QDateTime();
}

QString MailboxStorage::dateText(const QDate& date)
{
    return date.toString(DateFormat);
}

QString MailboxStorage::timeText(const QTime& time)
{
    return time.toString(TimeFormat);
}

Status MailboxStorage::addSent(const QString& phone, const QString& text, const QDateTime& when)
{
    // Sent rows keep the bare time in 时间, unlike received rows.
    return announced(execute(m_db.connection(), u"INSERT INTO 信箱 (手机号, 内容, 日期, 时间, 收发) VALUES (?, ?, ?, ?, ?)"_s,
                             {phone, text, dateText(when.date()), timeText(when.time()), Sent}),
                     MailboxTable);
}

Status MailboxStorage::addReceived(const QString& number, const QString& text, const QDateTime& when)
{
    const QString date = dateText(when.date());
    // 时间 gets the date text followed directly by the time; 发送者 starts as an empty string that
    // fillSenders may later fill.
    return announced(execute(m_db.connection(), u"INSERT INTO 信箱 (手机号, 内容, 日期, 时间, 收发, 发送者) VALUES (?, ?, ?, ?, ?, '')"_s,
                             {number, text, date, QString(date + timeText(when.time())), Received}),
                     MailboxTable);
}

Result<QList<MailboxRow>> MailboxStorage::list(Direction direction, Order order) const
{
    // rowid is selected first so it can be read by position; the other columns are read by name.
    QString sql = u"SELECT rowid, 手机号, 内容, 日期, 时间, 收发, 发送者 FROM 信箱"_s;
    QVariantList binds;
    if (direction != Direction::Any) {
        sql += u" WHERE 收发 = ?"_s;
        binds << directionText(direction);
    }
    // ORDER BY rowid is the Stored order, which sort leaves as is and which its stable sorts keep
    // among equal keys.
    const Result<RowSet> set = selectRows(m_db.connection(), sql + u" ORDER BY rowid"_s, binds);
    if (!set)
        return Result<QList<MailboxRow>>::failure(set.error());
    QList<MailboxRow> rows;
    for (const QVariantList& r : set->rows) {
        rows.append({r.value(0).toLongLong(), field(*set, r, u"手机号"_s), field(*set, r, u"内容"_s),
                     field(*set, r, u"日期"_s), field(*set, r, u"时间"_s), field(*set, r, u"收发"_s),
                     field(*set, r, u"发送者"_s)});
    }
    sort(rows, order);
    return rows;
}

Result<QList<MailboxRow>> MailboxStorage::since(Direction direction, const QDate& from, Order order) const
{
    // The comparison is by date alone, so any time on `from` counts; rows are kept in the order
    // list gave them.
    Result<QList<MailboxRow>> all = list(direction, order);
    if (!all)
        return all;
    QList<MailboxRow> rows;
    for (const MailboxRow& r : all.value()) {
        const QDateTime when = r.when();
        if (when.isValid() && when.date() >= from)
            rows.append(r);
    }
    return rows;
}

Result<QList<MailboxRow>> MailboxStorage::containing(const QString& part, Order order) const
{
    // QString::contains matches case-sensitively in memory; an empty `part` keeps every row.
    Result<QList<MailboxRow>> all = list(Direction::Any, order);
    if (!all)
        return all;
    QList<MailboxRow> rows;
    for (const MailboxRow& r : all.value())
        if (r.text.contains(part))
            rows.append(r);
    return rows;
}

Status MailboxStorage::clear()
{
    return announced(execute(m_db.connection(), u"DELETE FROM 信箱"_s), MailboxTable);
}

Status MailboxStorage::announced(const Status& written, const QString& table) const
{
    // A failed write is returned unchanged and announced to nobody.
    if (written)
        announce(table);
    return written;
}

void MailboxStorage::announce(const QString& table) const
{
    // Without a notifier the write still happens; only the announcement is skipped.
    if (m_notifier)
        m_notifier->announce(DataChange{{table}, {}, {}, this});
}

void MailboxStorage::sort(QList<MailboxRow>& rows, Order order)
{
    const auto byWhen = [](const MailboxRow& a, const MailboxRow& b) { return a.when() < b.when(); };
    switch (order) {
    case Order::Stored:
        break;
    case Order::Sender:
        // Names compare by character code values, not by any collation; ties keep rowid order
        // because the sort is stable.
        std::stable_sort(rows.begin(), rows.end(), [](auto& a, auto& b) { return a.sender < b.sender; });
        break;
    case Order::TimeAscending:
        std::stable_sort(rows.begin(), rows.end(), byWhen);
        break;
    case Order::TimeDescending:
        // Swapping the arguments reverses the order while the stable sort still keeps ties in
        // rowid order.
        std::stable_sort(rows.begin(), rows.end(), [&](auto& a, auto& b) { return byWhen(b, a); });
        break;
    case Order::Direction:
        std::stable_sort(rows.begin(), rows.end(), [](auto& a, auto& b) { return a.direction < b.direction; });
        break;
    }
}

QString MailboxStorage::phoneKey(const QString& number)
{
    QString digits;
    for (const QChar c : number)
        if (c.isDigit())
            digits += c;
    // "+86 138 0000 0001" gives 13 digits starting with 86, so it becomes "13800000001"; digit
    // strings of any other length are left whole.
    if (digits.size() == 13 && digits.startsWith(u"86"_s))
        digits.remove(0, 2);
    return digits;
}

QString MailboxStorage::senderKey(const QString& number)
{
    // The groups a terminal may report a sender in ("+86 139 0000 0003"); the rest is the phone
    // rule's, as for every number the program sends to.
    static const QRegularExpression groups(u"^\\+?[0-9][0-9 \\-]*$"_s);
    // Letters, control characters or anything after the digits fail the pattern and give an empty
    // key, which checkRoster never matches to a student.
    if (!groups.match(number).hasMatch())
        return {};
    return NameRules::mobileNumber(QString(number).remove(u' ').remove(u'-'));
}

Result<MailboxStorage::RosterCheck> MailboxStorage::checkRoster(Order order) const
{
    // The roster shares this storage's database and notifier.
    RosterStorage roster(m_db, m_notifier, this);
    const Result<QVector<RosterStudent>> students = roster.load();
    if (!students)
        return Result<RosterCheck>::failure(students.error());
    RosterCheck check;
    // An empty roster writes no remarks and does not read the mailbox.
    if (students->isEmpty()) {
        check.rosterEmpty = true;
        return check;
    }
    // The order decides which of several qualifying replies gives a student's remark.
    const Result<QList<MailboxRow>> received = list(Direction::Received, order);
    if (!received)
        return Result<RosterCheck>::failure(received.error());
    // Students may share a name: a reply from any one of their numbers is no stranger's.
    QHash<QString, QStringList> phonesOfName;
    for (const RosterStudent& s : *students) {
        const QString phone = phoneKey(s.phone);
        if (!phone.isEmpty())
            phonesOfName[s.name.trimmed()] << phone;
    }

    // One entry per student is collected, so every student's remark is rewritten, unmatched ones
    // as empty text. `listed` keeps a row that names a shared name from being listed once per
    // student of that name.
    QVector<std::pair<qint64, QString>> remarks;
    QSet<qint64> listed;
    for (const RosterStudent& s : *students) {
        const QString name = s.name.trimmed();
        const QString phone = phoneKey(s.phone);
        QString remark = u""_s;  // empty text, never NULL, as for every other student
        if (!name.isEmpty()) {
            // The name closes the reply: "…/物理/化学/生物/李明" names 李明, never 李明华's reply.
            const QString key = u"/"_s + name;
            for (const MailboxRow& r : received.value()) {
                const QString text = r.text.trimmed();
                if (!text.endsWith(key))
                    continue;
                const QString sender = senderKey(r.phone);
                if (!sender.isEmpty() && sender == phone) {
                    if (remark.isEmpty()) {
                        // The remark keeps the trailing "/": "物理/化学/李明" for 李明 gives "已收物理/化学/".
                        // Later matches from the same number neither change the remark nor count
                        // again.
                        remark = u"已收"_s + text.left(text.size() - name.size());
                        ++check.received;
                    }
                } else if (!phonesOfName.value(name).contains(sender) && !listed.contains(r.rowId)) {
                    listed.insert(r.rowId);
                    check.foreign.append({name, r});
                }
            }
        }
        remarks.append({s.id, remark});
    }
    // If the remarks cannot be saved, the counts gathered so far are dropped and only the error is
    // returned.
    if (const Status s = roster.setRemarks(remarks); !s)
        return Result<RosterCheck>::failure(s.error());
    return check;
}

Result<int> MailboxStorage::fillSenders() const
{
    const QSqlDatabase db = m_db.connection();
    // The rows are read before the transaction opens.
    const Result<QList<MailboxRow>> received = list(Direction::Received);
    if (!received)
        return Result<int>::failure(received.error());
    Transaction tx(db);
    int filled = 0;
    for (const MailboxRow& r : received.value()) {
        const QStringList parts = r.text.split(u'/');
        // "语文/张三" gives "张三"; a text with no "/" or ending in "/" is skipped.
        if (parts.size() < 2 || parts.last().isEmpty())
            continue;
        const Status s = execute(db, u"UPDATE 信箱 SET 发送者 = ? WHERE rowid = ?"_s, {parts.last(), r.rowId});
        if (!s)
            return Result<int>::failure(s.error());
        ++filled;
    }
    if (Status done = tx.commit(u"无法保存发送者。"_s); !done)
        return Result<int>::failure(done.error());
    // The count includes rows whose sender already held that name.
    announce(MailboxTable);
    return filled;
}
