#pragma once

#include "platform/result.h"
#include "selection/choicereply.h"
#include "sms/mailboxstorage.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <functional>
#include <optional>

class ChangeNotifier;
class Database;

// 收信汇总: the choice replies of the mailbox become rows of `选课回信`, one per student.
// A reply counts only when it comes from the number the roster registers for its student; the
// others, and every reply that breaks the format, are put to the clerk one by one. Replies are
// taken in the order of their real arrival time, so a later reply of a student replaces an
// earlier one; the number the reply was matched by (its digits) is stored with the row. Every
// message meant as a reply that is not collected is listed with why: a sender that is no phone
// number, characters no reply may hold, a broken format, a name the roster's rule refuses.
class ReplyCollection {
public:
    struct Finding {
        enum class Kind {
            Refused,        // breaks the format or names no valid choice: never stored
            UnknownStudent, // no student of that name in the roster
            WrongSender,    // the sender is not the student's registered number
            SameName,       // the roster holds several students of that name
        };
        Kind kind = Kind::Refused;
        MailboxRow message;
        QString reason;                     // why, in Chinese, for the question and the list
        std::optional<ChoiceReply> reply;   // the parsed reply, for every kind but Refused

        // The question the clerk answers about it.
        QString question() const;
    };
    enum class Decision { Accept, Reject, Stop };
    using Decide = std::function<Decision(const Finding&)>;

    struct Outcome {
        int stored = 0;             // rows written
        QList<Finding> refused;     // not stored: broke the format
        QList<Finding> rejected;    // not stored: the clerk said no
        QList<Finding> accepted;    // stored on the clerk's word
        bool stopped = false;       // the clerk ended the run; what was accepted before is stored
    };

    ReplyCollection(const Database& db, ChangeNotifier* notifier = nullptr);

    // Runs the collection over the received messages of one format. Refuses while `选课回信`
    // holds rows, while the roster is empty and when no message of the format was received.
    Result<Outcome> collect(ChoiceReply::Format format, const Decide& decide) const;

    // The moment a mailbox row arrived, read from its date and time texts in any of the forms the
    // mailbox has held ("2026/3/7" + "08:05:09", "2014/5/6 星期二10:12:30"); invalid when unknown.
    static QDateTime arrival(const MailboxRow& row);
    // A phone number reduced to its digits without the country code, so "+86 138…" and "138…" agree.
    static QString phoneKey(const QString& number);
    // One line per finding (number, text, reason), for the closing list the clerk reads.
    static QStringList describe(const QList<Finding>& findings);

private:
    const Database& m_db;
    ChangeNotifier* m_notifier;
};
