/*
 * Checks and rewrites the rows of table one of the choice adjustment against the students'
 * original replies, without touching storage. Each check walks copies of the rows, so the caller's
 * vector stays as given, and puts in Outcome::changed only the rows it rewrote. Choices are
 * compared through canonical(), which turns any string ChoiceString::checked refuses into nullopt,
 * so a malformed string never equals a valid choice. A row's student is found by grouping the
 * replies under NameRules::taken of the name and picking the row's own reply with
 * AdjustmentSources::own.
 */
#include "selection/adjustmentcheck.h"

#include "core/namerules.h"
#include "selection/adjustmenttables.h"
#include "selection/choicestring.h"

#include <QSet>
#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace AdjustmentCheck {

namespace {

// Gives the checked form, in canonical subject order, or an empty optional when the string is
// refused.
std::optional<QString> canonical(const QString& text)
{
    const Result<QString> c = ChoiceString::checked(text);
    if (!c)
        return std::nullopt;
    return c.value();
}

} // namespace

Outcome checkTableOne(const QVector<AdjustmentRow>& rows, const QVector<ReplyRecord>& replies)
{
    Outcome out;
    if (rows.isEmpty())
        return out;
    const QHash<QString, QVector<ReplyRecord>> byName = AdjustmentSources::byName(replies);
    // Every choice some student already holds, in canonical form; a reply with a malformed choice
    // adds nothing, so a new choice matching only such replies is reported as not held.
    QSet<QString> held;
    for (const ReplyRecord& r : replies)
        if (const auto c = canonical(r.choice))
            held.insert(*c);

    // Taken by value: the canonical rewrite goes to out.changed while rows stays untouched, and
    // the second pass below still reads the original rows.
    for (AdjustmentRow row : rows) {
        const QString& name = row.name();
        const Result<QString> checked = ChoiceString::checked(row.choice());
        if (!checked) {
            out.problems << name + u" 新申请的调整志愿："_s + row.choice() + u" 不合法："_s + checked.error();
            continue;
        }
        // A well-formed choice written in another subject order is rewritten and kept even when
        // the row has other problems, which is why the failure message says rewritten choices were
        // saved.
        if (checked.value() != row.choice()) {
            row.set(AdjustmentRow::Choice, checked.value());
            out.changed << row;
        }
        const QString& choice = checked.value();
        // Not being held is reported but does not end the row: its student is still looked up, so
        // every problem of the row is listed.
        if (!held.contains(choice))
            out.problems << name + u" 新申请的调整志愿："_s + choice + u" 在全体选课志愿中不存在！"_s;
        const auto namesakes = byName.constFind(NameRules::taken(name));
        if (namesakes == byName.cend()) {
            out.problems << name + u" 新申请了调整志愿，但其姓名在全体学生名单中不存在！"_s;
            continue;
        }
        const ReplyRecord* own = AdjustmentSources::own(*namesakes, row);
        if (!own) {
            out.problems << name + u" 在选课回信中有 "_s + QString::number(namesakes->size()) + u" 名同名学生"_s
                    + AdjustmentSources::numbersOf(*namesakes) + u"，请在表一填写该生的学号。"_s;
            continue;
        }
        // The reply's choice is made canonical too, so the same subjects in another order count as
        // a repeat; a malformed reply choice is nullopt and never matches.
        if (canonical(own->choice) == choice)
            out.problems << name + choice + u" 存在与原报选课相重复的志愿！ "_s;
    }
    // With any problem, no row gets its Former field; out.changed then holds only the order
    // rewrites.
    if (!out.problems.isEmpty()) {
        out.message = u"表一检查未通过，请改正以下各项后再检查（已按规范顺序改写的志愿已保存）：\n"_s + out.problems.join(u'\n');
        return out;
    }
    out.message = u"除有提示外，已完成数据检查。"_s;
    // Reached only when the first loop found no problem, so every row resolved to its own reply
    // there; Former receives the reply's choice as stored, not its canonical form.
    for (const AdjustmentRow& original : rows) {
        const ReplyRecord* own = AdjustmentSources::own(byName.value(NameRules::taken(original.name())), original);
        if (!own)
            continue;
        // A row already rewritten gets Former on its rewritten copy, so both edits are written
        // together; otherwise the original row is appended.
        auto it = std::find_if(out.changed.begin(), out.changed.end(),
                               [&](const AdjustmentRow& r) { return r.id == original.id; });
        if (it == out.changed.end()) {
            out.changed << original;
            // The iterator is taken again after appending, because appending may reallocate and
            // leave the earlier iterator invalid.
            it = out.changed.end() - 1;
        }
        it->set(AdjustmentRow::Former, own->choice);
    }
    return out;
}

Outcome markPairs(const QVector<AdjustmentRow>& rows)
{
    Outcome out;
    if (rows.isEmpty()) {
        out.message = u"学生选课志愿变更表为空，请先导入或编写选课志愿表。"_s;
        return out;
    }
    // Pairs are searched in id order whatever order the rows come in; stable_sort keeps rows of
    // equal id in their given order.
    QVector<AdjustmentRow> stored = rows;
    std::stable_sort(stored.begin(), stored.end(), [](const AdjustmentRow& a, const AdjustmentRow& b) { return a.id < b.id; });
    struct Key {
        std::optional<QString> choice, former;
    };
    QVector<Key> keys;
    // Every Pair is reset to "0" first, so numbers from an earlier marking never survive and the
    // paired test below only sees pairs of this run.
    for (AdjustmentRow& row : stored) {
        row.set(AdjustmentRow::Pair, u"0"_s);
        keys << Key{canonical(row.choice()), canonical(row.former())};
    }
    int pairs = 0;
    // Greedy: each unpaired row with two valid choices takes the first later unpaired row whose
    // choice is its former and whose former is its choice. E.g. ids 1 (choice A, former B), 2 (B,
    // A) and 3 (B, A): rows 1 and 2 become pair "1" and row 3 stays "0".
    for (int a = 0; a < stored.size(); ++a) {
        if (stored[a].pair() != u"0"_s || !keys[a].choice || !keys[a].former)
            continue;
        for (int b = a + 1; b < stored.size(); ++b) {
            if (stored[b].pair() == u"0"_s && keys[b].choice == keys[a].former && keys[b].former == keys[a].choice) {
                const QString number = QString::number(++pairs);
                stored[a].set(AdjustmentRow::Pair, number);
                stored[b].set(AdjustmentRow::Pair, number);
                break;
            }
        }
    }
    // Every row is returned, paired or not, so the whole Pair column is written back.
    out.changed = stored;
    out.message = u"系统已完成 "_s + AdjustmentTables::signed_(pairs)
        + u" 组互换，请看表内[互换]一栏 所填写的 号码 ，相同非0号码表示两个学生申请的新志愿正好为对方的原志愿,可通过互换走班班级来解决."_s;
    return out;
}

Outcome verifyNumbers(const QVector<AdjustmentRow>& rows, const QVector<ReplyRecord>& replies,
                      const std::function<bool(const QString&)>& ask)
{
    Outcome out;
    const QHash<QString, QVector<ReplyRecord>> byName = AdjustmentSources::byName(replies);
    // Stores a corrected row, replacing its earlier copy by id, so a row corrected in both 学号 and
    // 导师班 is written once with both corrections.
    const auto keep = [&](const AdjustmentRow& row) {
        for (AdjustmentRow& r : out.changed)
            if (r.id == row.id) {
                r = row;
                return;
            }
        out.changed << row;
    };
    for (AdjustmentRow row : rows) {
        const QString name = row.name();
        const QString number = row.value(AdjustmentRow::Number);
        const QString home = row.value(AdjustmentRow::HomeClass);
        if (name.isEmpty() && !ask(u"表内仍有为空的姓名！,继续吗？"_s))
            return out;
        if (number.isEmpty() && !ask(u"表内仍有为空的学号！,继续吗？"_s))
            return out;
        if (home.isEmpty() && !ask(u"表内仍有为空的导师班！,继续吗？"_s))
            return out;
        const auto namesakes = byName.constFind(NameRules::taken(name));
        if (namesakes == byName.cend()) {
            if (!ask(u"更新志愿表内学生 "_s + name + u" 在当前系统内初始选课名单中不存在！,继续吗？"_s))
                return out;
            continue;
        }
        const ReplyRecord* own = AdjustmentSources::own(*namesakes, row);
        if (!own) {
            if (!ask(name + u" 在选课回信中有 "_s + QString::number(namesakes->size()) + u" 名同名学生"_s
                     + AdjustmentSources::numbersOf(*namesakes) + u"，表内学号和导师班都无法确定是哪一名，请在表内填写该生的学号。继续吗？"_s))
                return out;
            continue;
        }
        const ReplyRecord& reply = *own;
        if (reply.number.isEmpty()) {
            if (!ask(name + u" 在初始选课回信统计表内学号为空！,继续吗？"_s))
                return out;
        } else if (reply.number.trimmed() != number) {
            if (!ask(name + u"在表内学号 "_s + number + u" 与初始学号 "_s + reply.number.trimmed()
                     + u" 不符！,按初始数据修改并继续检查吗？"_s))
                return out;
            row.set(AdjustmentRow::Number, reply.number.trimmed());
            keep(row);
        }
        // An empty reply number only asks and then goes on to the home class; an empty reply home
        // class asks and ends this row's check.
        if (reply.homeClass.isEmpty()) {
            if (!ask(name + u" 在初始选课回信统计表内导师班为空！,继续吗？"_s))
                return out;
            continue;
        }
        if (reply.homeClass.trimmed() != home) {
            if (!ask(name + u"在表内导师班 "_s + home + u" 与初始导师班"_s + reply.homeClass.trimmed()
                     + u" 不符！,按初始数据修改并继续检查吗？"_s))
                return out;
            row.set(AdjustmentRow::HomeClass, reply.homeClass.trimmed());
            keep(row);
        }
    }
    out.message = u"除提示外，已检查变更志愿表内各行姓名对应的学号和导师班。"_s;
    return out;
}

} // namespace AdjustmentCheck
