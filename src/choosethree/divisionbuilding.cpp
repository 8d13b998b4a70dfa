/*
 * Builds the 选课分班 table from the statistics and merges its pending rows into classes. Every change
 * is computed as a ChoiceDivisionEdit of updates, removals and inserts, without touching storage.
 * initialFill creates one pending row per combination, and wholeClasses splits rows above capacity
 * into full classes plus a remainder. mergeRows and the automatic pair and triple merges turn
 * pending rows into consumed parts plus one new OK row, and undoMerge reverses one such merge.
 * oneKeyRun chains the automatic merges with a growing allowance, replaying each edit through
 * applied() so that every pass sees the result of the one before.
 */
#include "choosethree/divisionbuilding.h"

#include "choosethree/choosethreedivision.h"
#include "core/helpers.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <vector>

using namespace Qt::StringLiterals;

namespace DivisionBuilding {

const QString UndoDone = u"已完成一次撤销。"_s;
const QString NothingPending = u"须重新初始化！"_s;

namespace {

// The 备注 that marks a row's state: "0" for pending, "OK" for a class, and an empty text for a part
// consumed by a merge.
const QString kPendingRemark = u"0"_s;
const QString kClassRemark = u"OK"_s;
// The one-key run stops its passes once the allowance has come this far.
constexpr int LastPassAllowance = 20;

// Sets count and countText together so that the two always agree.
ChoiceDivisionRow newRow(const QString& composition, int count, const QString& remark, int number)
{
    ChoiceDivisionRow r;
    r.composition = composition;
    r.count = count;
    r.countText = QString::number(count);
    r.remark = remark;
    r.numberText = QString::number(number);
    return r;
}

// A row without a whole 人数 counts as 0 students in every sum in this file.
int headCount(const ChoiceDivisionRow& r)
{
    return r.count.value_or(0);
}

QString part(const ChoiceDivisionRow& r)
{
    return r.composition + u'*' + QString::number(headCount(r));
}

// 班号s that more than one row bears, each once, in table order; the merges find their members
// by number, so a repeated one could consume the wrong row.
QString repeatedNumbersRefusal(const QVector<ChoiceDivisionRow>& rows)
{
    QHash<QString, int> seen;
    QStringList repeated;
    // Each repeated number is reported once, when it is seen for the second time; a third copy
    // adds nothing.
    for (const ChoiceDivisionRow& r : rows)
        if (++seen[r.numberText] == 2)
            repeated << (r.numberText.isEmpty() ? u"（空）"_s : r.numberText);
    if (repeated.isEmpty())
        return {};
    return u"表内有重复的班号："_s + repeated.join(u'、') + u"。请先改正班号，再自动配班。"_s;
}

// The pending rows largest first; equal counts keep their table order.
QVector<int> snapshot(const QVector<ChoiceDivisionRow>& rows)
{
    QVector<int> pending;
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].isPending())
            pending << i;
    // stable_sort keeps table order among equal counts, so the same table always yields the same
    // merges.
    std::stable_sort(pending.begin(), pending.end(),
                     [&](int a, int b) { return headCount(rows[a]) > headCount(rows[b]); });
    return pending;
}

// Consumes the members and appends one "OK" row per merge, numbered after the largest 班号.
ChoiceDivisionEdit writeMerges(const QVector<ChoiceDivisionRow>& rows, const QVector<QVector<int>>& merges)
{
    ChoiceDivisionEdit edit;
    // Numbering starts one past the largest whole 班号 in the rows, and number++ gives each merge in
    // this call its own number.
    int number = ChooseThreeDivision::nextNumber(rows);
    for (const QVector<int>& members : merges) {
        QStringList parts;
        int sum = 0;
        for (const int m : members) {
            // The copy keeps its id, composition and count; only the remark changes, to mark the
            // row as consumed.
            ChoiceDivisionRow consumed = rows[m];
            consumed.remark = u""_s;   // empty, not Null: a null text would be stored as Null
            edit.updates << consumed;
            // For example, members of 20 and 23 give a composition "a*20+b*23" and a 人数 of 43.
            parts << part(rows[m]);
            sum += headCount(rows[m]);
        }
        edit.inserts << newRow(parts.join(u'+'), sum, kClassRemark, number++);
    }
    return edit;
}

// The members of each merge that a search finds, as indices into the rows. `fits` gets the free
// seats a group would leave.
template <int Size, typename Fits>
QVector<QVector<int>> findMerges(const QVector<ChoiceDivisionRow>& rows, int capacity, Fits fits)
{
    // Indices i, j and k below are positions in this sorted order; members maps them back to row
    // indices.
    const QVector<int> order = snapshot(rows);
    const int n = int(order.size());
    std::vector<int> heads;
    heads.reserve(order.size());
    for (const int i : order)
        heads.push_back(headCount(rows[i]));
    std::vector<bool> used(heads.size(), false);
    QVector<QVector<int>> merges;
    // Greedy search: the largest unused row first, joined with the first later rows in descending
    // order that fit.
    for (int i = 0; i < n; ++i) {
        if (used[i])
            continue;
        std::array<int, 3> found{-1, -1, -1};
        for (int j = i + 1; j < n && found[0] < 0; ++j) {
            if (used[j])
                continue;
            if constexpr (Size == 2) {
                // With capacity 45 and allowance 2, heads of 25 and 19 leave 1 free seat and fit,
                // while 25 and 21 overflow to −1 and do not.
                if (fits(capacity - heads[i] - heads[j]))
                    found = {i, j, -1};
            } else {
                // For triples, every k is tried for each j, and the j loop stops as soon as a
                // group is found.
                for (int k = j + 1; k < n; ++k)
                    if (!used[k] && fits(capacity - heads[i] - heads[j] - heads[k])) {
                        found = {i, j, k};
                        break;
                    }
            }
        }
        // A row with no fitting group stays pending for this pass. Later starts only look further
        // down the order, so it is not tried again in this pass.
        if (found[0] < 0)
            continue;
        QVector<int> members;
        for (int p = 0; p < Size; ++p) {
            used[found[p]] = true;
            members << order[found[p]];
        }
        merges << members;
    }
    return merges;
}

// Returns the students in pending rows; when pendingRows is given, it also receives the number of
// those rows.
int pendingStudents(const QVector<ChoiceDivisionRow>& rows, int* pendingRows = nullptr)
{
    int sum = 0, count = 0;
    for (const ChoiceDivisionRow& r : rows)
        if (r.isPending()) {
            sum += headCount(r);
            ++count;
        }
    if (pendingRows)
        *pendingRows = count;
    return sum;
}

} // namespace

QString capacityRefusal(int capacity)
{
    // Any capacity below SmallestCapacity refuses the operation and points to the settings window.
    if (capacity >= SmallestCapacity)
        return {};
    return u"当前班级容量设置不合理。请到输入窗口“年级 教师 作息”窗口内进行设置。"_s;
}

Result<InitialFill> initialFill(const std::optional<CombinationCounts>& statistics, const QStringList& subjects)
{
    // The fill is also refused when the statistics exist but counted no combination.
    if (!statistics || statistics->rows.isEmpty())
        return Result<InitialFill>::failure(u"请先完成【本窗选课统计项目】内的统计操作（在本窗口的“选课统计”页点“统 计”）"_s);
    QVector<CombinationRow> combinations = statistics->rows;
    // Counts descend, and the stable sort keeps the statistics' own order among equal counts.
    std::stable_sort(combinations.begin(), combinations.end(),
                     [](const CombinationRow& a, const CombinationRow& b) { return a.count > b.count; });
    InitialFill fill;
    fill.subjectChoiceCounts.fill(0, subjects.size());
    for (int i = 0; i < combinations.size(); ++i) {
        const CombinationRow& c = combinations[i];
        // 班号 is the position from 1 in this order, so the largest combination gets number 1.
        fill.rows << newRow(c.choice, c.count, kPendingRemark, i + 1);
        fill.tableTotal += c.count;
        for (int k = 0; k < subjects.size(); ++k)
            if (c.choice.contains(subjects[k]))
                fill.subjectChoiceCounts[k] += c.count;
    }
    // choiceTotal sums the per-subject counts. When every row names three subjects of the form, it
    // is three times tableTotal; for example, 100 students give 300.
    for (const int n : fill.subjectChoiceCounts)
        fill.choiceTotal += n;
    return fill;
}

Result<ChoiceDivisionEdit> wholeClasses(const QVector<ChoiceDivisionRow>& rows, int capacity)
{
    if (const QString refusal = capacityRefusal(capacity); !refusal.isEmpty())
        return Result<ChoiceDivisionEdit>::failure(refusal);
    ChoiceDivisionEdit edit;
    // The first pass numbers the rows that stay from 1 in table order, writing an update only
    // where the number changes.
    int number = 1;
    for (const ChoiceDivisionRow& r : rows) {
        // A row above capacity is removed here and replaced by the rows of the second pass.
        if (headCount(r) > capacity) {
            edit.removals << r.id;
            continue;
        }
        if (r.numberText != QString::number(number)) {
            ChoiceDivisionRow renumbered = r;
            renumbered.numberText = QString::number(number);
            edit.updates << renumbered;
        }
        ++number;
    }
    for (const ChoiceDivisionRow& r : rows) {
        const int n = headCount(r);
        if (n <= capacity)
            continue;
        // With capacity 45, a row of 100 becomes two OK rows of 45 and a pending row of 10,
        // numbered after the kept rows. Each new row has its offered subjects set to the original
        // composition.
        for (int c = 0; c < n / capacity; ++c) {
            edit.inserts << newRow(r.composition, capacity, kClassRemark, number++);
            edit.inserts.last().offered = r.composition;
        }
        // No remainder row is made when the count divides exactly.
        if (n % capacity > 0) {
            edit.inserts << newRow(r.composition, n % capacity, kPendingRemark, number++);
            edit.inserts.last().offered = r.composition;
        }
    }
    return edit;
}

QString offeredSubjects(const QVector<ChoiceDivisionRow>& parts)
{
    const QStringList& names = Helpers::electiveSubjects();
    struct Entry {
        QString name;
        int count = 0;
    };
    // Slot 0 is left unused so that an index from SubjectIndex addresses its slot directly.
    std::array<Entry, 8> tally;
    for (int k = 1; k <= 7; ++k)
        tally[k].name = names.value(k);
    for (const ChoiceDivisionRow& r : parts) {
        const QString choice = r.composition.trimmed();
        // Reads the two characters at positions 1, 4 and 7 of the trimmed composition, and only a
        // positive SubjectIndex adds that row's students to the tally.
        for (const int at : {1, 4, 7})
            if (const int k = Helpers::SubjectIndex(choice.mid(at, 2)); k > 0)
                tally[k].count += headCount(r);
    }
    // The swaps bring the three subjects with the most students into slots 1 to 3, largest first.
    for (int i = 1; i <= 6; ++i)
        for (int j = i + 1; j <= 7; ++j)
            if (tally[i].count < tally[j].count)
                std::swap(tally[i], tally[j]);
    // Three names are always returned, even where some of them counted no students.
    return u"/"_s + tally[1].name + u"/"_s + tally[2].name + u"/"_s + tally[3].name + u"/"_s;
}

Result<ChoiceDivisionEdit> mergeRows(const QVector<ChoiceDivisionRow>& rows, const QList<int>& selected, int capacity)
{
    using R = Result<ChoiceDivisionEdit>;
    if (selected.isEmpty())
        return R::failure(u"尚未选中你要合班的行，你可以根据人数和选课组成的情况 高亮度选取多行进行合班。"_s);
    // Both checks run before any edit is built: this loop refuses a 备注 that is set but not "0",
    // and the next loop refuses a null 备注.
    for (const int i : selected)
        if (rows[i].remark && *rows[i].remark != kPendingRemark)
            return R::failure(u"所选行必须是 备注为0 的待配行。"_s);
    QVector<ChoiceDivisionRow> parts;
    int sum = 0;
    for (const int i : selected) {
        if (!rows[i].remark)
            return R::failure(u"选择的行不能进行合班，或者该行已属于合班成功行。"_s);
        parts << rows[i];
        sum += headCount(rows[i]);
    }
    // A sum equal to the capacity is allowed; one student more refuses the merge.
    if (sum > capacity)
        return R::failure(u"所选人数和超过 最大容量。"_s);
    // The selected rows form a single merge, and its composition lists the parts in selection
    // order.
    QVector<QVector<int>> merge{QVector<int>(selected.begin(), selected.end())};
    ChoiceDivisionEdit edit = writeMerges(rows, merge);
    // Only this manual merge sets offered subjects on its new row; the automatic merges leave that
    // field as newRow made it.
    edit.inserts.last().offered = offeredSubjects(parts);
    return edit;
}

Result<ChoiceDivisionEdit> undoMerge(const QVector<ChoiceDivisionRow>& rows, const QList<int>& selected)
{
    using R = Result<ChoiceDivisionEdit>;
    if (selected.size() != 1)
        return R::failure(u"须先在表内选择一行已配班OK 的班级！(不能多或少于1行)"_s);
    const ChoiceDivisionRow& merged = rows[selected.first()];
    if (!merged.isClass())
        return R::failure(u"须先在表内选择一行已配班OK 的班级！(备注须为OK)"_s);
    // A row with no "+", such as one cut by wholeClasses, has nothing to split back.
    const QStringList parts = merged.composition.split(u'+');
    if (parts.size() < 2)
        return R::failure(u"该行不可撤销，可手动直接修改备注为 0"_s);
    ChoiceDivisionEdit edit;
    QVector<bool> taken(rows.size(), false);
    for (const QString& p : parts) {
        const qsizetype star = p.indexOf(u'*');
        const QString composition = p.left(star);
        bool whole = false;
        // A part without "*", or with a count that is not a whole number, leaves whole false, so
        // no row matches and the undo is refused.
        const int count = star < 0 ? 0 : p.mid(star + 1).trimmed().toInt(&whole);
        int found = -1;
        // taken keeps two identical parts from matching the same row; each part must find a
        // different consumed row with the same composition and count.
        for (int i = 0; whole && i < rows.size() && found < 0; ++i)
            if (!taken[i] && rows[i].isConsumed() && rows[i].composition == composition && rows[i].count == count)
                found = i;
        // Every part is matched before the edit is returned, so a part that cannot be found
        // refuses the undo without any change.
        if (found < 0)
            return R::failure(u"该行不能撤销：表内找不到“"_s + p + u"”那一部分的已配行（备注为空、人数相同），表内未作改动。"_s);
        taken[found] = true;
        ChoiceDivisionRow restored = rows[found];
        restored.remark = kPendingRemark;
        edit.updates << restored;
    }
    // Removing the OK row while restoring its parts keeps unchanged the sum of pending and class
    // 人数 that invariantFaults checks.
    edit.removals << merged.id;
    return edit;
}

Result<ChoiceDivisionEdit> pairMerges(const QVector<ChoiceDivisionRow>& rows, int capacity, int allowance)
{
    if (const QString refusal = repeatedNumbersRefusal(rows); !refusal.isEmpty())
        return Result<ChoiceDivisionEdit>::failure(refusal);
    // A pair may fill the class exactly: from 0 up to the allowance in free seats.
    const auto fits = [allowance](int free) { return free >= 0 && free <= allowance; };
    return writeMerges(rows, findMerges<2>(rows, capacity, fits));
}

Result<ChoiceDivisionEdit> tripleMerges(const QVector<ChoiceDivisionRow>& rows, int capacity, int allowance)
{
    if (const QString refusal = repeatedNumbersRefusal(rows); !refusal.isEmpty())
        return Result<ChoiceDivisionEdit>::failure(refusal);
    // A triple must leave at least 1 free seat and at most the allowance.
    const auto fits = [allowance](int free) { return free >= 1 && free <= allowance; };
    return writeMerges(rows, findMerges<3>(rows, capacity, fits));
}

Result<OneKeyRun> oneKeyRun(const QVector<ChoiceDivisionRow>& rows, int capacity, int allowance,
                            const std::function<void()>& between)
{
    if (const QString refusal = repeatedNumbersRefusal(rows); !refusal.isEmpty())
        return Result<OneKeyRun>::failure(refusal);
    OneKeyRun run;
    run.allowance = allowance;
    // With no pending row, the run succeeds with an empty edit and NothingPending as its message.
    if (std::none_of(rows.begin(), rows.end(), [](const ChoiceDivisionRow& r) { return r.isPending(); })) {
        run.message = NothingPending;
        return run;
    }
    QVector<ChoiceDivisionRow> now = rows;
    // Each pass applies its own edit to `now`, so the next pass searches only the rows still
    // pending. The combined edit collects updates and inserts; these passes never produce
    // removals.
    const auto merge = [&](bool pairs) {
        if (pairs)
            ++run.allowance;
        const Result<ChoiceDivisionEdit> step = pairs ? pairMerges(now, capacity, run.allowance)
                                                      : tripleMerges(now, capacity, run.allowance);
        // The rows and numbers were checked above and merges keep them unique.
        now = applied(std::move(now), *step);
        run.edit.updates += step->updates;
        run.edit.inserts += step->inserts;
        if (between)
            between();
    };
    // Traced from allowance 2: pairs at 3, triples at 4, pairs at 6, triples at 7, pairs at 9;
    // each loop round then runs pairs and triples at a value two higher (11, 13, …).
    merge(true);
    ++run.allowance;
    merge(false);
    ++run.allowance;
    merge(true);
    ++run.allowance;
    merge(false);
    ++run.allowance;
    merge(true);
    int pendingRows = 0;
    int pending = 0;
    do {
        ++run.allowance;
        merge(true);
        merge(false);
        pending = pendingStudents(now, &pendingRows);
    } while (pendingRows > 0 && run.allowance < LastPassAllowance && pending > capacity);
    run.message = pendingRows == 0
        ? u"一键配班已将全部待配行配成班级。"_s
        : u"一键配班结束：仍有 "_s + QString::number(pendingRows) + u" 个待配行共 "_s + QString::number(pending)
            + u" 人，请用“指定行配班”手工配班。"_s;
    return run;
}

QVector<ChoiceDivisionRow> applied(QVector<ChoiceDivisionRow> rows, const ChoiceDivisionEdit& edit)
{
    // Rows are found by id. An update whose id is 0 or not in the rows is ignored, so new rows
    // must come through inserts.
    QHash<qint64, int> at;
    for (int i = 0; i < rows.size(); ++i)
        at.insert(rows[i].id, i);
    for (const ChoiceDivisionRow& u : edit.updates)
        if (const auto it = at.constFind(u.id); it != at.constEnd() && u.id != 0)
            rows[*it] = u;
    // Removals apply after the updates, and inserts are then appended at the end in their order.
    rows.removeIf([&](const ChoiceDivisionRow& r) { return edit.removals.contains(r.id); });
    rows += edit.inserts;
    return rows;
}

} // namespace DivisionBuilding
