/*
 * Groups the choice replies into a division process and proposes classes for its rows, working on
 * lists in memory and touching the database only in start and clear. start reads the stored
 * process and the replies, lets planStart check and group them, then writes the rewrites and the
 * groups in one transaction and announces the tables written. recommend first numbers single
 * groups that nearly fill a class, then runs pairingPass with widening bounds, continuing from
 * highestClassNumber. CommonCourses and MovingSubjectOf give each pair its fixed subjects and its
 * moving labels.
 */
#include "unitplan/classdivision.h"

#include "choicetables/unitplanstorage.h"
#include "core/helpers.h"
#include "platform/tables.h"
#include "selection/choicestring.h"
#include "unitplan/planediting.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ClassDivision {

namespace {

// The three subjects of a choice string: its pieces between the slashes, the outer ones dropped.
QStringList choiceSubjects(const QString& choice)
{
    // Example: "/物理/化学/生物/" splits into "", 物理, 化学, 生物, "", so the three middle pieces are kept; a
    // string with fewer slashes yields fewer subjects.
    QStringList pieces = choice.split(u'/');
    return pieces.mid(1, 3);
}

// The most bad replies badRepliesMessage lists one by one before it gives only the total.
constexpr int BadRowsShown = 20;

} // namespace

QString CommonCourses(const QString& first, const QString& second)
{
    QString out = u"/"_s;
    // Matching on "/subject/" keeps a subject from matching part of a longer name. Example:
    // "/物理/化学/生物/" against "/物理/历史/生物/" gives "/物理/生物/".
    for (const QString& subject : choiceSubjects(first))
        if (!subject.isEmpty() && second.contains(u'/' + subject + u'/'))
            out += subject + u'/';
    return out;
}

QString MovingSubjectOf(const QString& choice, const QString& pair)
{
    const QStringList s = choiceSubjects(choice);
    if (s.size() < 3)
        return u"走"_s;
    const auto holds = [&](const QString& a, const QString& b) {
        return !a.isEmpty() && !b.isEmpty() && pair.contains(a) && pair.contains(b);
    };
    // The three checks run in turn and a later hit overwrites an earlier one. Example: choice
    // "/物理/化学/生物/" with pair "/物理/化学/" matches only the first check, giving "生走"; with no hit
    // `moving` stays empty and the result is "走".
    QString moving;
    if (holds(s[0], s[1]))
        moving = s[2];
    if (holds(s[2], s[0]))
        moving = s[1];
    if (holds(s[1], s[2]))
        moving = s[0];
    return moving.left(1) + u"走"_s;
}

bool HasCoursePair(const QString& pair, const QString& choice)
{
    const QStringList p = pair.split(u'/');
    // A pair needs both its pieces between the slashes; the match against the choice is by
    // substring.
    if (p.size() < 3 || p[1].isEmpty() || p[2].isEmpty())
        return false;
    return choice.contains(p[1]) && choice.contains(p[2]);
}

// --- the start

StartPlan planStart(const QVector<ReplyRecord>& replies)
{
    StartPlan plan;
    QHash<QString, int> counts;
    QStringList order;
    for (int i = 0; i < replies.size(); ++i) {
        const ReplyRecord& r = replies[i];
        const Result<QString> canonical = ChoiceString::checked(r.choice);
        // A reply that fails the check is recorded with its 1-based table row and skipped, so it
        // counts in no group.
        if (!canonical) {
            plan.bad << BadReply{i + 1, r.number, r.name, r.choice, canonical.error()};
            continue;
        }
        if (*canonical != r.choice)
            plan.rewrites.append({r.id, *canonical});
        // `order` keeps each canonical choice once, in first-seen order, while `counts` tallies
        // them.
        if (!counts.contains(*canonical))
            order << *canonical;
        ++counts[*canonical];
    }
    // Any bad reply cancels the whole plan: the rewrites are dropped and no groups are built, so
    // start writes nothing.
    if (!plan.bad.isEmpty()) {
        plan.rewrites.clear();
        return plan;
    }
    // Equal counts in the order of their choice strings, as grouping returns them.
    std::sort(order.begin(), order.end());
    // Example: counts A 3, B 5, C 3 come out as B, then A and C in the text order the first sort
    // gave them.
    std::stable_sort(order.begin(), order.end(),
                     [&](const QString& a, const QString& b) { return counts.value(a) > counts.value(b); });
    for (const QString& choice : order) {
        DivisionRow row;
        row.choice = choice;
        row.count = counts.value(choice);
        plan.groups << row;
    }
    return plan;
}

QString notEmptyMessage()
{
    return u"当前分班过程表不为空。可点击查看分班。若重启分班，须先进行清空。"_s;
}

QString badRepliesMessage(const QVector<BadReply>& bad)
{
    QString out = u"选课回信中有不合法数据：为空或者字串长度错误！建议先检查填写【选课回信】栏"_s;
    for (int i = 0; i < bad.size() && i < BadRowsShown; ++i) {
        const BadReply& b = bad[i];
        out += u"\n第"_s + QString::number(b.row) + u"行 "_s + b.number + u' ' + b.name + u"：“"_s + b.text + u"” "_s
            + b.reason;
    }
    // Beyond twenty bad rows the message ends with the total, so the clerk knows how many were
    // left out.
    if (bad.size() > BadRowsShown)
        out += u"\n……共 "_s + QString::number(bad.size()) + u" 行不合法。"_s;
    return out;
}

Status start(const Database& db, ChangeNotifier* notifier, const void* origin)
{
    const Result<DivisionRows> existing = DivisionRowStore::read(db);
    if (!existing)
        return Status::failure(existing.error());
    // A non-empty process refuses before any reply is read; a new division needs clear first.
    if (!existing->isEmpty())
        return Status::failure(notEmptyMessage());
    const ReplyStorage replies(db);
    const Result<QVector<ReplyRecord>> records = replies.records();
    if (!records)
        return Status::failure(records.error());
    const StartPlan plan = planStart(*records);
    // Bad replies refuse before the transaction begins, so nothing is written.
    if (!plan.bad.isEmpty())
        return Status::failure(badRepliesMessage(plan.bad));

    Transaction t(db.connection());
    if (Status s = t.started(u"无法开始分班：数据库不能写入。"_s); !s)
        return s;
    if (Status s = replies.rewriteChoices(plan.rewrites); !s)
        return s;
    if (Status s = DivisionRowStore::writeChanges(db, {}, plan.groups); !s)
        return s;
    if (Status s = t.commit(u"分班没有启动：无法保存。"_s); !s)
        return s;
    // The replies table is announced only when some choice was rewritten into its canonical form.
    QSet<QString> written{Tables::DivisionProcess};
    if (!plan.rewrites.isEmpty())
        written << Tables::Replies;
    UnitPlanStorage::announce(notifier, written, origin);
    return {};
}

// --- the recommended division

QString parametersPrompt()
{
    return u"系统推荐分班方案时可较严控制班级人数与最大容量的差额，也可放寛这种差额，现在请输入2个参数：（N1 N2 用/符号相连 ，N1为直接编班的允许最大差额，N2为多个选课单元合成一班的最大允许差额，也可取消，将不进行系统推荐分班，改由人工自行分班）"_s;
}

QString parametersDefault()
{
    return u"2/8"_s;
}

QString badParametersMessage()
{
    return u"参数输入不合法！"_s;
}

QString missingCountMessage()
{
    return u"选课回信统计表内人数项不能为空！"_s;
}

std::optional<QVector<double>> allowances(const QString& answer, int capacity, int count)
{
    const QStringList pieces = answer.split(u'/');
    QVector<double> out;
    for (int i = 0; i < count; ++i) {
        // A missing piece reads as an empty text, and pieces past `count` are ignored. Example:
        // "2/8" with capacity 45 gives 2 and 8, while 50 in either place is refused for not lying
        // below the capacity.
        QString piece = pieces.value(i);
        piece.remove(u' ');
        const double v = Helpers::leadingNumber(piece);
        if (!(v > 0 && v < capacity))
            return std::nullopt;
        out << v;
    }
    return out;
}

std::optional<Parameters> parameters(const QString& answer, int capacity)
{
    const std::optional<QVector<double>> n = allowances(answer, capacity, 2);
    if (!n)
        return std::nullopt;
    return Parameters{(*n)[0], (*n)[1]};
}

int highestClassNumber(const DivisionRows& rows)
{
    // The whole trimmed 班号 must be the number, optionally after 二合 or 三合; at most nine digits keep
    // toInt within int. Example: "3", "二合7" and "常规班" give 7.
    static const QRegularExpression numbered(u"^(?:二合|三合)?(\\d{1,9})$"_s);
    int highest = 0;
    for (const DivisionRow& row : rows) {
        const QRegularExpressionMatch m = numbered.match(DivisionRowText::trimmed(row.classCode));
        if (m.hasMatch())
            highest = std::max(highest, m.captured(1).toInt());
    }
    return highest;
}

namespace {

bool unplaced(const DivisionRow& row)
{
    return DivisionRowText::blank(row.classCode);
}

// Pairs each unplaced row with the first later row without a 班号 that shares two subjects and
// fills a class to within `bound`.
void pairingPass(DivisionRows& rows, int capacity, double bound, int& counter)
{
    for (int a = 0; a < rows.size(); ++a) {
        if (!unplaced(rows[a]))
            continue;
        const int countA = rows[a].count.value_or(0);
        for (int b = a + 1; b < rows.size(); ++b) {
            // Example: capacity 45 and bound 8 accept groups of 20 and 22 (sum 42, 3 short) but
            // refuse 20 and 15 (sum 35, 10 short).
            const int sum = countA + rows[b].count.value_or(0);
            if (rows[b].classCode || sum > capacity || capacity - sum > bound)
                continue;
            const QString pair = CommonCourses(rows[a].choice, rows[b].choice);
            // Fewer than two shared subjects leaves a short list: with two-character subject names
            // "/物理/" has 4 characters and "/物理/化学/" has 7.
            if (pair.size() <= 5)
                continue;
            // Both rows get the same 二合 number, fixed pair and summed size, each with its own
            // moving label from its choice; the break then ends the search for row `a`.
            const QString code = u"二合"_s + QString::number(++counter);
            for (DivisionRow* row : {&rows[b], &rows[a]}) {
                row->fixedTwo = pair;
                row->moving = MovingSubjectOf(row->choice, pair);
                row->classSize = sum;
                row->classCode = code;
            }
            break;
        }
    }
}

} // namespace

Result<DivisionRows> recommend(DivisionRows rows, int capacity, const Parameters& p)
{
    // Every row needs 人数 before any is placed, which keeps the `*row.count` below valid.
    for (const DivisionRow& row : rows)
        if (!row.count)
            return Result<DivisionRows>::failure(missingCountMessage());
    int counter = highestClassNumber(rows);
    for (DivisionRow& row : rows) {
        const int people = *row.count;
        // Example: capacity 45 and N1 2 place a group of 44 or 43 alone but leave one of 42 for
        // pairing; a group placed alone moves nowhere and is marked "无".
        if (!row.moving && unplaced(row) && people <= capacity && capacity - people <= p.single) {
            row.classCode = QString::number(++counter);
            row.moving = u"无"_s;
        }
    }
    // The bound widens from N2 to N2 + 15, so pairs closest to the capacity are formed first and
    // later passes see only the rows still without a 班号.
    for (const double extra : {0.0, 5.0, 15.0})
        pairingPass(rows, capacity, p.pair + extra, counter);
    return rows;
}

// --- the frame's small tools

Totals totals(const DivisionRows& rows)
{
    Totals out;
    for (const DivisionRow& row : rows) {
        out.all += row.count.value_or(0);
        if (DivisionRowText::trimmed(row.classCode) == DivisionRowText::regularClass())
            out.regular += row.count.value_or(0);
    }
    return out;
}

QString totalsMessage(const Totals& totals)
{
    return u"当前分班过程表内 总人数："_s + PlanEditing::numberText(totals.all) + u"  其中，标注常规班的常规班级人数："_s
        + PlanEditing::numberText(totals.regular);
}

QString sortPrompt()
{
    return u"指定排序要素(输入要素前序号)：\n1 选课回信\n2 班号\n3 走一\n4 固二\n5 人数"_s;
}

std::optional<QString> sortField(const QString& answer)
{
    static const QStringList fields{u"选课回信"_s, u"班号"_s, u"走一"_s, u"固二"_s, u"人数"_s};
    for (int i = 0; i < fields.size(); ++i)
        if (answer == QString::number(i + 1))
            return fields[i];
    return std::nullopt;
}

QString clearQuestion()
{
    return u"真的要清空分班过程表吗？"_s;
}

Status clear(const Database& db, ChangeNotifier* notifier, const void* origin)
{
    if (Status s = UnitPlanStorage(db).clearProcess(); !s)
        return s;
    UnitPlanStorage::announce(notifier, {Tables::DivisionProcess}, origin);
    return {};
}

} // namespace ClassDivision

namespace ClassDivision {

// Exposes the internal pairing pass to callers outside this file.
void placePairs(DivisionRows& rows, int capacity, double bound, int& counter)
{
    pairingPass(rows, capacity, bound, counter);
}

} // namespace ClassDivision
