#pragma once

#include "platform/result.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

class ChangeNotifier;
class Database;

// One row of the mailbox `信箱`. Received rows carry their date in `日期` and again at the head
// of `时间` (date text immediately followed by the time), the form the choice-reply collection
// reads; sent rows carry the date in `日期` and the time alone in `时间`.
struct MailboxRow {
    qint64 rowId = 0;
    QString phone;      // 手机号
    QString text;       // 内容
    QString date;       // 日期
    QString time;       // 时间
    QString direction;  // 收发: "收" or "发"
    QString sender;     // 发送者

    // The moment the row was stored, read from its texts; invalid when they hold no date.
    QDateTime when() const;
};

// The mailbox table: rows written as messages come and go, the lists and queries of the SMS
// platform window, and the two passes over the student roster. Searches run over rows read with
// bound parameters, never over SQL built from what the clerk typed. Every committed write is
// announced, so windows reading the mailbox or the roster's remarks never show what is gone.
class MailboxStorage {
public:
    enum class Direction { Any, Received, Sent };
    enum class Order { Stored, Sender, TimeAscending, TimeDescending, Direction };

    explicit MailboxStorage(const Database& db, ChangeNotifier* notifier = nullptr) : m_db(db), m_notifier(notifier) {}

    // The date and time texts the mailbox writes ("2026/3/7", "08:05:09").
    static QString dateText(const QDate& date);
    static QString timeText(const QTime& time);

    Status addSent(const QString& phone, const QString& text, const QDateTime& when);
    Status addReceived(const QString& number, const QString& text, const QDateTime& when);

    Result<QList<MailboxRow>> list(Direction direction = Direction::Any, Order order = Order::Stored) const;
    // Rows of one direction stored on `from` or later.
    Result<QList<MailboxRow>> since(Direction direction, const QDate& from, Order order = Order::Stored) const;
    // Rows whose text contains `part` (plain text, no wildcards).
    Result<QList<MailboxRow>> containing(const QString& part, Order order = Order::Stored) const;
    Status clear();

    struct ForeignReply {
        QString name;     // the student the reply names
        MailboxRow row;   // sent from a number no student of that name registered
    };
    struct RosterCheck {
        bool rosterEmpty = false;
        int received = 0;  // students marked as having replied
        QList<ForeignReply> foreign;  // replies not taken, for the clerk to look at
    };
    // Marks in `学生`.`备注` which students' choice replies are in the mailbox: a received text
    // ending in "/" and the student's trimmed name, sent from the student's registered `手机号`,
    // counts; the remark becomes "已收" and the text up to that "/". The first such row in
    // `order` wins; the rest get an empty remark. A reply naming a student from another number
    // marks nobody (anyone could send it) and is listed instead.
    Result<RosterCheck> checkRoster(Order order = Order::Stored) const;
    // A phone number reduced to its digits without the country code, so "+86 138…" and
    // "138…" agree.
    static QString phoneKey(const QString& number);
    // The phone key of a sender that is a mobile number (NameRules::mobileNumber) once the blanks
    // or hyphens a terminal may show between groups are taken out. Empty for any
    // other sender ("13804443850" with a NUL after it, letters, control bytes), which can stand
    // for no student.
    static QString senderKey(const QString& number);
    // `发送者` of every received row whose text ends in a name after "/" becomes that name.
    Result<int> fillSenders() const;

    static void sort(QList<MailboxRow>& rows, Order order);

private:
    Status announced(const Status& written, const QString& table) const;
    void announce(const QString& table) const;

    const Database& m_db;
    ChangeNotifier* m_notifier;
};
