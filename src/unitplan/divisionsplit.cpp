/*
 * Performs the hand reshaping of division rows on a copy taken by value, returning the new list or
 * a refusal message that leaves the caller's rows untouched. Each operation takes indexes into
 * `rows`. `split` and `rejoin` add rows built by `freshRow` with id 0 at the end, so
 * `DivisionRowStore::writeChanges` inserts them, and the rows that `rejoin` removes are deleted
 * there. A row counts as part of a merged class when its 班人数 is above 0. `split` and `rejoin`
 * refuse such rows, and `undo` sets 班人数 back to 0. Only `split` asks the clerk anything, through
 * `HandDivisionQuestions`.
 */
#include "unitplan/divisionsplit.h"

#include "core/helpers.h"
#include "unitplan/planediting.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace DivisionSplit {

namespace {

bool inMergedClass(const DivisionRow& row)
{
    // A 班人数 with no value, or the 0 that `undo` writes, counts as outside a merged class.
    return row.classSize.value_or(0) > 0;
}

DivisionRow freshRow(const QString& choice, int count)
{
    // The new row has id 0 and no class fields, so it is stored as a new, undivided row.
    DivisionRow row;
    row.choice = choice;
    row.count = count;
    return row;
}

} // namespace

QString oneRowMessage()
{
    return u"须选定一行。"_s;
}

QString mergedRowMessage()
{
    return u"指定行为已合成班级，不能拆分！"_s;
}

QString capacityMessage()
{
    return u"班级最大人数须为正数！请在年级教师作息窗进行输入。"_s;
}

QString wholeClassQuestion()
{
    return u"该行人数超出最大班级容量，可以按最大容量取整班做为常规班级（按常规排课进行设置和排课，表内班号栏用【常规班】标注），也可以不提取常规班级而按指定人数进行拆分。取整班吗？"_s;
}

QString splitTitle()
{
    return u"拆分"_s;
}

QString splitPrompt(int count)
{
    return u"当前行的人数为 "_s + PlanEditing::numberText(count) + u" 请输入要拆分的人数："_s;
}

Result<DivisionRows> split(DivisionRows rows, const QList<int>& selected, int capacity, const HandDivisionQuestions& ask)
{
    using Refusal = Result<DivisionRows>;
    if (selected.size() != 1)
        return Refusal::failure(oneRowMessage());
    const int at = selected.first();
    if (inMergedClass(rows[at]))
        return Refusal::failure(mergedRowMessage());
    // A capacity of 0 would make every row a whole-class question and then divide by zero.
    if (capacity <= 0)
        return Refusal::failure(capacityMessage());
    const QString choice = rows[at].choice;
    const int people = rows[at].count.value_or(0);

    // The question is asked only when the row reaches the capacity. Example: 95 people, capacity
    // 40, answered yes: the row becomes a 常规班 of 40, the loop adds one more 常规班 of 40, and a plain
    // row of 15 follows. Answering no falls through to the typed split.
    if (people >= capacity && ask.yesNo(wholeClassQuestion())) {
        rows[at].classCode = DivisionRowText::regularClass();
        rows[at].count = capacity;
        for (int k = 1; k < people / capacity; ++k) {
            DivisionRow whole = freshRow(choice, capacity);
            whole.classCode = DivisionRowText::regularClass();
            rows << whole;
        }
        // When 人数 is an exact multiple of the capacity, no remainder row is added.
        if (people % capacity > 0)
            rows << freshRow(choice, people % capacity);
        return rows;
    }

    const std::optional<QString> answer = ask.input(splitPrompt(people), splitTitle());
    // A cancelled question reads as 0, which changes nothing. Example: with 30 people, typing "12"
    // leaves 18 in the row and appends a row of 12, while "12.5" or "30" leaves the rows as they
    // were.
    const double n = answer ? Helpers::leadingNumber(*answer) : 0;
    if (n > 0 && n < people && n == std::floor(n)) {
        rows[at].count = people - static_cast<int>(n);
        rows << freshRow(choice, static_cast<int>(n));
    }
    return rows;
}

QString twoCodesMessage()
{
    return u"只能选一个相同的班号进行撤销。"_s;
}

QString noCodeMessage()
{
    return u"所选行没有班号。"_s;
}

Result<DivisionRows> undo(DivisionRows rows, const QList<int>& selected)
{
    QString code;
    // Rows without a 班号, and rows repeating the code already found, are passed over. An empty-text
    // 班号 also equals the starting empty `code` and is skipped. Selecting rows with "3" and "3"
    // gives "3", while "3" and "5" is refused.
    for (int i : selected) {
        const std::optional<QString>& own = rows[i].classCode;
        if (!own || *own == code)
            continue;
        if (!code.isEmpty())
            return Result<DivisionRows>::failure(twoCodesMessage());
        code = *own;
    }
    if (code.isEmpty())
        return Result<DivisionRows>::failure(noCodeMessage());
    const bool regular = code == DivisionRowText::regularClass();
    for (int i = 0; i < rows.size(); ++i) {
        DivisionRow& row = rows[i];
        // A row with no 班号 compares unequal to `code` and is left alone.
        if (row.classCode != code || (regular && !selected.contains(i)))
            continue;
        // Empty texts are written rather than no value, and 班人数 becomes 0, so the rows count as
        // unmerged again.
        row.classSize = 0;
        row.fixedTwo = u""_s;
        row.moving = u""_s;
        row.classCode = u""_s;
    }
    return rows;
}

QString twoRowsMessage()
{
    return u"须选定两行（或以上）。"_s;
}

QString joinedMergedMessage()
{
    return u"指定行为已合成班级！"_s;
}

QString differentChoicesMessage()
{
    return u" 所选行的选课回信内容各异！"_s;
}

Result<DivisionRows> rejoin(DivisionRows rows, const QList<int>& selected)
{
    if (selected.size() < 2)
        return Result<DivisionRows>::failure(twoRowsMessage());
    // Every other selected row must carry exactly this 选课回信 text, compared without trimming. A
    // missing 人数 counts as 0 in the total.
    const QString choice = rows[selected.first()].choice;
    int total = 0;
    for (int i : selected) {
        if (inMergedClass(rows[i]))
            return Result<DivisionRows>::failure(joinedMergedMessage());
        if (rows[i].choice != choice)
            return Result<DivisionRows>::failure(differentChoicesMessage());
        total += rows[i].count.value_or(0);
    }
    QList<int> gone = selected;
    // Removing from the highest index down keeps the lower indexes valid. With {2, 5}, removing 2
    // first would have moved row 5 to index 4.
    std::sort(gone.begin(), gone.end(), std::greater<>());
    for (int i : gone)
        rows.remove(i);
    rows << freshRow(choice, total);
    return rows;
}

} // namespace DivisionSplit
