#include "selection/replycollection.h"

#include "choicetables/replystorage.h"
#include "choicetables/rosterstorage.h"
#include "core/helpers.h"
#include "core/namerules.h"
#include "core/textrules.h"
#include "platform/database.h"
#include "selection/rosterrules.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

using Finding = ReplyCollection::Finding;
using Kind = Finding::Kind;

const QStringList kCoreTeachers{u"语教"_s, u"数教"_s, u"英教"_s};
const QStringList kCoreRatings{u"语文分"_s, u"数学分"_s, u"英语分"_s};
// By the subject's place among the elective subjects, so no field name comes from a message.
const QStringList kElectiveTeachers{u"物教"_s, u"化教"_s, u"生教"_s, u"历教"_s, u"地教"_s, u"政教"_s, u"信教"_s};
const QStringList kElectiveRatings{u"物理分"_s, u"化学分"_s, u"生物分"_s, u"历史分"_s, u"地理分"_s, u"政治分"_s, u"信息分"_s};

struct Accepted {
    ChoiceReply reply;
    QString sender;
};

// The registered numbers of each name in the roster (one entry per student).
Result<QHash<QString, QStringList>> rosterPhones(const Database& db)
{
    const Result<QVector<RosterStudent>> students = RosterStorage(db).load();
    if (!students)
        return Result<QHash<QString, QStringList>>::failure(students.error());
    QHash<QString, QStringList> phones;
    for (const RosterStudent& s : *students) {
        const QString name = s.name.trimmed();
        if (!name.isEmpty())
            phones[name] << ReplyCollection::phoneKey(s.phone);
    }
    return phones;
}

// What the roster says of a well-formed reply; none when it may be stored without a question.
std::optional<Finding> judge(const ChoiceReply& reply, const MailboxRow& message,
                             const QHash<QString, QStringList>& roster)
{
    const QStringList phones = roster.value(reply.name);
    const QString sender = ReplyCollection::phoneKey(message.phone);
    if (phones.isEmpty())
        return Finding{Kind::UnknownStudent, message, u"学生表中没有学生“"_s + reply.name + u"”"_s, reply};
    if (phones.size() > 1) {
        const bool known = !sender.isEmpty() && phones.contains(sender);
        return Finding{Kind::SameName, message,
                       u"学生表中有 %1 名学生同名“%2”%3，请先在学生表和信箱里作别名处理"_s.arg(phones.size())
                           .arg(reply.name, known ? u"（发信号码是其中一人登记的号码）"_s : QString()),
                       reply};
    }
    if (sender.isEmpty() || phones.first() != sender)
        return Finding{Kind::WrongSender, message,
                       u"发信号码与学生“"_s + reply.name + u"”登记的手机号不符"_s, reply};
    return std::nullopt;
}

// A message shown in a question or a list: what cannot be seen as "□", so a sender or a text
// that holds it is never drawn as another.
QString shownText(const QString& text)
{
    return NameRules::shown(text, 100);
}

// Why the sender cannot stand behind a reply: it is no phone number.
std::optional<QString> senderProblem(const QString& phone)
{
    if (!MailboxStorage::senderKey(phone).isEmpty())
        return std::nullopt;
    return u"（发信号码“"_s + NameRules::shown(phone, 20) + u"”不是手机号）"_s;
}

// Whether a message is meant as a reply of the format: its head as the parent meant it, with
// blanks, invisible characters, either letter case or full-width letters before or in it. Such a
// message is checked and, if it fails, listed; only other messages are passed over unread.
bool meantAsReply(const QString& text, const QString& head)
{
    const QString folded = text.normalized(QString::NormalizationForm_KC);
    qsizetype i = 0;
    while (i < folded.size()) {
        const QString c = folded.mid(i, folded.at(i).isHighSurrogate() ? 2 : 1);
        if (!c.at(0).isSpace() && !NameRules::holdsControl(c) && !NameRules::holdsInvisible(c))
            break;
        i += c.size();
    }
    return QStringView(folded).sliced(i).startsWith(head, Qt::CaseInsensitive);
}

// Why a message cannot be a reply at all, worded to follow "发送的 … 不合规范", or nullopt: the
// sender, characters no reply may hold, the format, then the name by the roster's own rule.
Result<ChoiceReply> checkedReply(const MailboxRow& message, ChoiceReply::Format format)
{
    if (std::optional<QString> problem = senderProblem(message.phone))
        return Result<ChoiceReply>::failure(*problem);
    if (const QString refused = TextRules::refusal(u"回信"_s, message.text.trimmed()); !refused.isEmpty())
        return Result<ChoiceReply>::failure(u"（"_s + refused + u"）"_s);
    Result<ChoiceReply> parsed = ChoiceReply::parse(message.text, format);
    if (!parsed)
        return parsed;
    if (std::optional<QString> problem = RosterRules::nameProblem(parsed->name))
        return Result<ChoiceReply>::failure(u"（"_s + *problem + u"）"_s);
    return parsed;
}

// Each accepted reply as the fields of its row.
QVector<QVariantMap> replyRows(const QList<Accepted>& rows)
{
    QVector<QVariantMap> out;
    for (const Accepted& a : rows) {
        QVariantMap row{{u"姓名"_s, a.reply.name}, {u"选课回信"_s, a.reply.choice}, {u"回信号码"_s, a.sender}};
        if (!a.reply.core[0].teacher.isEmpty()) {  // format two: the teachers come with it
            for (int i = 0; i < 3; ++i) {
                row.insert(kCoreTeachers[i], a.reply.core[i].teacher);
                row.insert(kCoreRatings[i], a.reply.core[i].rating);
            }
            for (int i = 0; i < 3; ++i) {
                const int k = Helpers::SubjectIndex(a.reply.subjects[i]);
                if (k < 1)
                    continue;
                row.insert(kElectiveTeachers[k - 1], a.reply.electives[i].teacher);
                row.insert(kElectiveRatings[k - 1], a.reply.electives[i].rating);
            }
        }
        out << row;
    }
    return out;
}

} // namespace

QString Finding::question() const
{
    const QString head = shownText(message.phone) + u"发送的 "_s + shownText(message.text);
    if (kind == Kind::Refused)
        return head + u" 不合规范"_s + reason
               + u"！继续吗？（建议先不继续，先查正该信息；该信息的副本已复制到剪切板供用）"_s;
    return head + u" ："_s + reason + u"。接受这条回信吗？（是：接受；否：不接受；取消：停止汇总）"_s;
}

ReplyCollection::ReplyCollection(const Database& db, ChangeNotifier* notifier) : m_db(db), m_notifier(notifier) {}

QString ReplyCollection::phoneKey(const QString& number)
{
    return MailboxStorage::phoneKey(number);
}

QDateTime ReplyCollection::arrival(const MailboxRow& row)
{
    const QDateTime when = row.when();
    if (when.isValid())
        return when;
    // Older rows carry the weekday and blanks between date and clock: "2014/5/6 星期二10:12:30".
    static const QRegularExpression weekday(u"\\s|星期.|周."_s);
    MailboxRow plain = row;
    plain.time.remove(weekday);
    plain.date.remove(weekday);
    return plain.when();
}

QStringList ReplyCollection::describe(const QList<Finding>& findings)
{
    QStringList lines;
    for (const Finding& f : findings)
        lines << shownText(f.message.phone) + u"  "_s + shownText(f.message.text) + u"  "_s + f.reason;
    return lines;
}

Result<ReplyCollection::Outcome> ReplyCollection::collect(ChoiceReply::Format format, const Decide& decide) const
{
    const ReplyStorage replies(m_db, m_notifier, this);
    const Result<int> existing = replies.count();
    if (!existing)
        return Result<Outcome>::failure(existing.error());
    if (existing.value() > 0)
        return Result<Outcome>::failure(u"若重新进行收信汇总，则请先清空当前选课回信表！"_s);
    const Result<QHash<QString, QStringList>> roster = rosterPhones(m_db);
    if (!roster)
        return Result<Outcome>::failure(roster.error());
    if (roster->isEmpty())
        return Result<Outcome>::failure(u"学生表为空，请检查并先准备好学生表（输入菜单下进入【选课学生】）"_s);

    const Result<QList<MailboxRow>> received = MailboxStorage(m_db).list(MailboxStorage::Direction::Received);
    if (!received)
        return Result<Outcome>::failure(received.error());
    const QString head = ChoiceReply::prefix(format);
    QList<MailboxRow> messages;
    for (const MailboxRow& r : received.value())
        if (meantAsReply(r.text, head))
            messages << r;
    if (messages.isEmpty())
        return Result<Outcome>::failure(
            u"当前收件箱为空。请检查确认本系统已连接短信收发模块并已完成全部选课回信的接收。"_s);
    std::stable_sort(messages.begin(), messages.end(),
                     [](const MailboxRow& a, const MailboxRow& b) { return arrival(a) < arrival(b); });

    Outcome outcome;
    QList<Accepted> rows;  // one per name; a later reply takes the earlier one's place
    const auto keep = [&rows](const ChoiceReply& reply, const QString& sender) {
        rows.removeIf([&](const Accepted& a) { return a.reply.name == reply.name; });
        rows.append({reply, sender});
    };
    for (const MailboxRow& m : std::as_const(messages)) {
        const Result<ChoiceReply> parsed = checkedReply(m, format);
        std::optional<Finding> finding = parsed ? judge(parsed.value(), m, roster.value())
                                                : Finding{Kind::Refused, m, parsed.error(), std::nullopt};
        // The number the reply was matched by is the one stored with it.
        const QString sender = MailboxStorage::senderKey(m.phone);
        if (!finding) {
            keep(parsed.value(), sender);
            continue;
        }
        if (finding->kind == Kind::WrongSender) {
            // Accepting puts this reply in the place of one she sent from her own number: say so.
            const QString own = roster->value(finding->reply->name).value(0);
            const auto earlier = std::find_if(rows.cbegin(), rows.cend(), [&](const Accepted& a) {
                return a.reply.name == finding->reply->name && a.sender == own;
            });
            if (earlier != rows.cend())
                finding->reason += u"；该生已从登记的手机号 %1 回信选 %2，接受则以这条代替"_s.arg(own, earlier->reply.choice);
        }
        const Decision d = decide(*finding);
        if (d == Decision::Stop) {
            outcome.stopped = true;
            break;
        }
        if (finding->kind == Kind::Refused) {
            outcome.refused << *finding;
        } else if (d == Decision::Accept) {
            keep(*finding->reply, sender);
            outcome.accepted << *finding;
        } else {
            outcome.rejected << *finding;
        }
    }
    if (const Result<QVector<qint64>> stored = replies.append(replyRows(rows)); !stored)
        return Result<Outcome>::failure(stored.error());
    outcome.stored = int(rows.size());
    return outcome;
}
