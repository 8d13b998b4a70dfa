/*
 * Counts seats for the 选课分班 rows and returns edits rather than applying them. account() first
 * refuses a table with a pending row, or with a class whose 开设课程 is not three subjects. It then
 * recomputes the shortage and surplus texts of merged classes from their compositions, and
 * balance() sums them per subject. In the surplus-and-shortage mode it also drops rows that are
 * neither classes nor reinforcement classes, and fills a missing 开设课程 with the most chosen
 * subjects. reinforcementClass() turns negative balances into a new row, and removal() deletes a
 * row and returns a merged class's members to pending.
 */
#include "choosethree/seataccounting.h"

#include "choosethree/choosethreedivision.h"
#include "core/helpers.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace SeatAccounting {

namespace {

const QString kPending =
    u"仍然存在 备注为0 的待配行需要进行配班！如果不是自动进行一键配班则需每行都配成(备注含OK）后才能进行学位余缺统计。（提示：极端情况下单行也可配成一班；统计学位后若仍有缺位则可增设加强班）"_s;
const QString kEmptyBox = u"学位统计栏有空，请先进行学位统计!（点本页的“统计学位”）"_s;
const QString kNoneShort = u"没有缺少学位的科目，无需增设加强班。"_s;

// A row holds a class when its 备注 contains "OK"; a null remark never does.
bool holdsClass(const ChoiceDivisionRow& r)
{
    return r.remark && r.remark->contains(u"OK"_s);
}

// The students of a part "comb*n": n, or 0 when the text after its first "*" holds no number.
int partCount(const QString& part)
{
    const qsizetype star = part.indexOf(u'*');
    return star < 0 ? 0 : int(Helpers::leadingNumber(part.mid(star + 1)));
}

// Why a class's 开设课程 cannot be counted; empty when it names three subjects.
QString offeredFault(const QString& offered)
{
    // "/物理/化学/生物/" passes, with four slashes and ten characters after trimming. A fourth subject
    // adds a slash and fails the first check.
    if (offered.count(u'/') != 4)
        return offered + u"; 开设课程不为三门！"_s;
    if (offered.trimmed().size() < 10)
        return offered + u"  开设课程有误！"_s;
    return {};
}

// The first row that keeps the seats from being counted: a pending one refuses the whole
// table, a class whose 开设课程 is not three subjects is named and made current.
std::optional<std::pair<QString, int>> refusal(const QVector<ChoiceDivisionRow>& rows, Mode mode)
{
    // The pending check covers every row before any class is checked, so a pending row wins even
    // over an earlier faulty class, and it reports row -1.
    for (const ChoiceDivisionRow& r : rows)
        if (r.isPending())
            return std::pair{kPending, -1};
    for (int i = 0; i < rows.size(); ++i) {
        const ChoiceDivisionRow& r = rows[i];
        // A merged class still without 开设课程 gets one from the seat balance.
        if (!holdsClass(r) || (mode == Mode::SurplusAndShortage && r.offered.isEmpty()))
            continue;
        if (const QString fault = offeredFault(r.offered); !fault.isEmpty())
            return std::pair{fault, i};
    }
    return std::nullopt;
}

// What the seat balance keeps: the classes and the reinforcement classes.
bool keptByCleanUp(const ChoiceDivisionRow& r)
{
    return r.remark && !r.remark->trimmed().isEmpty() && (holdsClass(r) || r.isReinforcement());
}

} // namespace

QString boxText(std::optional<int> value)
{
    if (!value)
        return {};
    // Non-negative values get a leading space to line up with negative ones. For example, 5 gives
    // " 5", -3 gives "-3", and no value gives an empty box.
    return *value < 0 ? QString::number(*value) : u' ' + QString::number(*value);
}

int boxValue(const QString& text)
{
    return int(Helpers::leadingNumber(text.trimmed()));
}

QVector<int> tally(const QString& composition, const QStringList& subjects)
{
    QVector<int> counts(subjects.size(), 0);
    // Each part adds its student count to every subject whose name it contains, so one part can
    // count toward several subjects.
    for (const QString& part : composition.split(u'+')) {
        const int n = partCount(part);
        for (int k = 0; k < subjects.size(); ++k)
            if (part.contains(subjects[k]))
                counts[k] += n;
    }
    return counts;
}

QString mostChosen(const QVector<int>& tally, const QStringList& subjects)
{
    QStringList chosen;
    QVector<bool> taken(tally.size(), false);
    for (int place = 0; place < 3; ++place) {
        int best = -1;
        // Each of up to three rounds takes the highest positive count not yet taken. The strict
        // comparison keeps the earlier subject on a tie, and zero counts are never chosen, so
        // fewer than three subjects may come back.
        for (int k = 0; k < tally.size(); ++k)
            if (!taken[k] && tally[k] > (best < 0 ? 0 : tally[best]))
                best = k;
        if (best < 0)
            break;
        taken[best] = true;
        chosen << subjects[best];
    }
    return chosen.isEmpty() ? QString() : Helpers::slashList(chosen);
}

SeatTexts seatTexts(const QVector<int>& tally, const QString& offered, int seats, const QStringList& subjects)
{
    QString lacking = u"/"_s;
    QString surplus = u"/"_s;
    for (int k = 0; k < subjects.size(); ++k) {
        const int c = tally.value(k);
        // Subjects nobody in the class chose appear in neither text. Take seats 45: a count of 30
        // on an offered subject adds 15 to surplus, 50 adds 5 to lacking, and 45 adds nothing. A
        // count of 20 on a subject not offered adds all 20 to lacking.
        if (c < 1)
            continue;
        const QString& name = subjects[k];
        if (!offered.contains(name))
            lacking += name + QString::number(c) + u'/';
        else if (seats > c)
            surplus += name + QString::number(seats - c) + u'/';
        else if (seats < c)
            lacking += name + QString::number(c - seats) + u'/';
    }
    // A text that gained no subject is still "/" and is returned empty.
    return {lacking.size() > 1 ? lacking : QString(), surplus.size() > 1 ? surplus : QString()};
}

QVector<std::optional<int>> balance(const QVector<ChoiceDivisionRow>& rows, const QStringList& subjects)
{
    QVector<std::optional<int>> boxes(subjects.size());
    const auto number = [](const QString& name, const QString& text) {
        return int(Helpers::NumberAfterSubject(name, text).value_or(0));
    };
    // If no class or reinforcement row is counted, every box stays without a value, which boxText
    // shows as blank.
    bool counted = false;
    for (const ChoiceDivisionRow& r : rows) {
        if (!holdsClass(r) && !r.isReinforcement())
            continue;
        counted = true;
        for (int k = 0; k < subjects.size(); ++k) {
            const QString& name = subjects[k];
            if (r.surplus.contains(name))
                boxes[k] = boxes[k].value_or(0) + number(name, r.surplus);
            if (r.lacking.contains(name))
                boxes[k] = boxes[k].value_or(0) - number(name, r.lacking);
        }
    }
    // A subject nobody chose, and no class offers, balances at 0 once anything was counted.
    if (counted)
        for (std::optional<int>& box : boxes)
            box = box.value_or(0);
    return boxes;
}

Accounting account(const QVector<ChoiceDivisionRow>& rows, int capacity, const QStringList& subjects, Mode mode)
{
    Accounting out;
    if (const auto refused = refusal(rows, mode)) {
        out.refusal = refused->first;
        out.faultyRow = refused->second;
        return out;
    }
    const bool balanceOnly = mode == Mode::SurplusAndShortage;
    // An empty table stops the plain count; the surplus-and-shortage mode goes on and yields blank
    // boxes.
    if (!balanceOnly && rows.isEmpty()) {
        out.stopped = true;
        return out;
    }
    QVector<ChoiceDivisionRow> after;
    for (const ChoiceDivisionRow& original : rows) {
        if (balanceOnly && !keptByCleanUp(original)) {
            out.edit.removals << original.id;
            continue;
        }
        ChoiceDivisionRow r = original;
        if (r.isClass()) {
            out.headCount += r.count.value_or(0);
            if (r.isMerged()) {
                const QVector<int> counts = tally(r.composition, subjects);
                if (balanceOnly && r.offered.isEmpty())
                    r.offered = mostChosen(counts, subjects);
                // In the balance mode a class larger than the capacity gets its own size as seats.
                // For example, capacity 45 and 50 students give 50 seats, so 50 students on an
                // offered subject show no shortage.
                const int seats = balanceOnly ? std::max(capacity, r.count.value_or(0)) : capacity;
                const SeatTexts texts = seatTexts(counts, r.offered, seats, subjects);
                r.lacking = texts.lacking;
                r.surplus = texts.surplus;
                // Only rows whose three texts changed become updates. The recomputed row goes into
                // after either way, so the balance sees the new texts, and rows removed in this
                // mode are left out of it.
                if (r.offered != original.offered || r.lacking != original.lacking || r.surplus != original.surplus)
                    out.edit.updates << r;
            }
        }
        after << r;
    }
    out.balance = balance(after, subjects);
    return out;
}

// Without statistics every count is 0; otherwise each combination adds its count to every subject
// its choice names.
QVector<int> choiceCounts(const std::optional<CombinationCounts>& statistics, const QStringList& subjects)
{
    QVector<int> counts(subjects.size(), 0);
    if (!statistics)
        return counts;
    for (const CombinationRow& combination : statistics->rows)
        for (int k = 0; k < subjects.size(); ++k)
            if (combination.choice.contains(subjects[k]))
                counts[k] += combination.count;
    return counts;
}

Result<ChoiceDivisionRow> reinforcementClass(const QStringList& boxes, const QStringList& subjects,
                                             const QVector<ChoiceDivisionRow>& rows)
{
    for (const QString& box : boxes)
        if (box.trimmed().isEmpty())
            return Result<ChoiceDivisionRow>::failure(kEmptyBox);
    // The boxes may show a count older than the table: a class deleted or added since, here or
    // in another window, is counted as it stands.
    const QVector<std::optional<int>> seats = balance(rows, subjects);
    ChoiceDivisionRow r;
    r.offered = u"/"_s;
    r.surplus = u"/"_s;
    // Only negative balances join. A balance of -7 adds the subject to 开设课程 and the subject
    // followed by 7 to the surplus text, so the new class offers exactly the short subjects with
    // their missing seats.
    for (int k = 0; k < subjects.size(); ++k) {
        const int value = seats.value(k).value_or(0);
        if (value >= 0)
            continue;
        r.offered += subjects[k] + u'/';
        r.surplus += subjects[k] + QString::number(-value) + u'/';
    }
    if (r.offered.size() == 1)
        return Result<ChoiceDivisionRow>::failure(kNoneShort);
    r.remark = u"加强班"_s;
    r.numberText = QString::number(ChooseThreeDivision::nextNumber(rows));
    return r;
}

Removal removal(const QVector<ChoiceDivisionRow>& rows, int index)
{
    Removal out;
    const ChoiceDivisionRow& target = rows.at(index);
    // Only a reinforcement class is removed without asking first.
    out.ask = !target.isReinforcement();
    out.edit.removals << target.id;
    // Only a class or a pending row holds its members' students; a consumed merged row's
    // students stand in the row that consumed it.
    if (!target.isMerged() || !(holdsClass(target) || target.isPending()))
        return out;
    QVector<int> restored;
    QStringList missing;
    // Each part "comp*n" is matched to a consumed row with that composition and count n that is
    // not yet matched, so two identical parts restore two different rows. A matched row gets 备注
    // "0", which makes it pending again.
    for (const QString& part : target.composition.split(u'+')) {
        const QString composition = part.left(part.indexOf(u'*'));
        const int n = partCount(part);
        int found = -1;
        for (int i = 0; i < rows.size() && found < 0; ++i)
            if (i != index && !restored.contains(i) && rows[i].isConsumed() && rows[i].composition == composition
                && rows[i].count == n)
                found = i;
        if (found < 0) {
            missing << part;
            continue;
        }
        restored << found;
        ChoiceDivisionRow member = rows[found];
        member.remark = u"0"_s;
        out.edit.updates << member;
    }
    if (!missing.isEmpty())
        out.warning = u"所点班级的下列组成已不在表内，删去该班后这些学生将离开分班：\n"_s + missing.join(u'\n');
    return out;
}

} // namespace SeatAccounting
