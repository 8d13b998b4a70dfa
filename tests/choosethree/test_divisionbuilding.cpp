/*
 * Tests the DivisionBuilding functions that fill 选课分班 rows from combination counts and then edit
 * them by cutting whole classes, merging, undoing merges and the automatic pair, triple and
 * one-key runs. An edit comes back as a ChoiceDivisionEdit; store() applies it with applied() and
 * gives new rows ids as the storage would, lines() prints rows as text, and EXPECT_KEPT checks
 * ChooseThreeDivision::invariantFaults after each edit. The tests build pending rows with remark
 * "0"; whole or merged classes come out as "OK", and rows used up by a merge keep an empty remark.
 * Refusals are checked by their exact message text.
 */
#include <gtest/gtest.h>
#include "choosethree/divisionbuilding.h"

#include "choosethree/choosethreedivision.h"

using namespace Qt::StringLiterals;
using namespace DivisionBuilding;

namespace {

// Shared by capacityRefusal and the refusals of wholeClasses.
const QString kCapacity = u"当前班级容量设置不合理。请到输入窗口“年级 教师 作息”窗口内进行设置。"_s;
// Three compositions sharing 物理 and 化学, so merges of them differ only in the third subject.
const QString PCB = u"/物理/化学/生物/"_s;
const QString PCH = u"/物理/化学/历史/"_s;
const QString PCG = u"/物理/化学/地理/"_s;
const QStringList kSix{u"物理"_s, u"化学"_s, u"生物"_s, u"历史"_s, u"地理"_s, u"政治"_s};

ChoiceDivisionRow row(const QString& composition, std::optional<int> count, std::optional<QString> remark)
{
    ChoiceDivisionRow r;
    r.composition = composition;
    r.count = count;
    // countText follows count and is empty for a null count.
    r.countText = count ? QString::number(*count) : QString();
    r.remark = std::move(remark);
    return r;
}

// Rows as the storage gives them: ids and 班号 1, 2, … in table order.
QVector<ChoiceDivisionRow> table(QVector<ChoiceDivisionRow> rows)
{
    for (int i = 0; i < rows.size(); ++i) {
        // Ids run 1..n; a 班号 is filled only when blank, so a test can preset repeated or gapped
        // numbers.
        rows[i].id = i + 1;
        if (rows[i].numberText.isEmpty())
            rows[i].numberText = QString::number(i + 1);
    }
    return rows;
}

// Every row is pending (remark "0"), of one composition unless told otherwise.
QVector<ChoiceDivisionRow> pending(const QVector<int>& counts, const QString& composition = PCB)
{
    QVector<ChoiceDivisionRow> rows;
    for (const int n : counts)
        rows << row(composition, n, u"0"_s);
    return table(rows);
}

// The stored form after the edit: new rows get the next ids, as the storage would give them.
QVector<ChoiceDivisionRow> store(const QVector<ChoiceDivisionRow>& rows, const ChoiceDivisionEdit& edit)
{
    QVector<ChoiceDivisionRow> out = applied(rows, edit);
    // New rows come out of applied() with id 0 and take ids after the largest existing one in
    // turn: after a merge of four rows with ids 1..4 the new row gets 5.
    qint64 next = 0;
    for (const ChoiceDivisionRow& r : out)
        next = std::max(next, r.id);
    for (ChoiceDivisionRow& r : out)
        if (r.id == 0)
            r.id = ++next;
    return out;
}

// Students in pending and class rows, the count an edit must leave unchanged for the invariant to
// hold.
int placed(const QVector<ChoiceDivisionRow>& rows)
{
    int n = 0;
    for (const ChoiceDivisionRow& r : rows)
        if (r.isPending() || r.isClass())
            n += r.count.value_or(0);
    return n;
}

// One line per row: 选课组成|人数|备注 (~ for Null)|班号.
QStringList lines(const QVector<ChoiceDivisionRow>& rows)
{
    QStringList out;
    for (const ChoiceDivisionRow& r : rows)
        out << r.composition + u'|' + r.countText + u'|' + r.remark.value_or(u"~"_s) + u'|' + r.numberText;
    return out;
}

#define EXPECT_KEPT(rows, counted, capacity) \
    EXPECT_EQ(ChooseThreeDivision::invariantFaults(rows, counted, capacity), QStringList())

// Rows keep the given order and subjectTotals stays empty, so initialFill has to read the subject
// choices from the composition strings itself.
CombinationCounts statistics(const QVector<std::pair<QString, int>>& combinations)
{
    CombinationCounts counts;
    for (const auto& [choice, n] : combinations) {
        counts.rows << CombinationRow{choice, n, {}};
        counts.total += n;
    }
    return counts;
}

} // namespace

TEST(DivisionBuilding, InitialiseThenCutWholeClasses)
{
    const Result<InitialFill> fill = initialFill(
        statistics({{u"/历史/地理/政治/"_s, 10}, {PCG, 45}, {PCB, 100}, {PCH, 90}}), kSix);
    ASSERT_TRUE(fill.ok());
    const QVector<ChoiceDivisionRow> first = table(fill->rows);
    // Rows come out by count, largest first: 100, 90, 45, 10 take 班号 1 to 4.
    EXPECT_EQ(lines(first), (QStringList{PCB + u"|100|0|1"_s, PCH + u"|90|0|2"_s, PCG + u"|45|0|3"_s,
                                         u"/历史/地理/政治/|10|0|4"_s}));
    EXPECT_EQ(fill->tableTotal, 245);
    // 物理 and 化学 are 100+90+45 = 235, 历史 90+10, 地理 45+10 = 55, 政治 10.
    EXPECT_EQ(fill->subjectChoiceCounts, (QVector<int>{235, 235, 100, 100, 55, 10}));
    // Capacity 0 because rows above a class are allowed before the cut.
    EXPECT_KEPT(first, 245, 0);

    const Result<ChoiceDivisionEdit> cut = wholeClasses(first, 45);
    ASSERT_TRUE(cut.ok());
    const QVector<ChoiceDivisionRow> after = store(first, *cut);
    // Rows at or below 45 (PCG's 45 and the 10) stay pending at the top; 100 becomes two OK
    // classes and a pending 10, 90 two OK classes and no remainder row; numbering restarts at 1.
    EXPECT_EQ(lines(after), (QStringList{PCG + u"|45|0|1"_s, u"/历史/地理/政治/|10|0|2"_s, PCB + u"|45|OK|3"_s,
                                         PCB + u"|45|OK|4"_s, PCB + u"|10|0|5"_s, PCH + u"|45|OK|6"_s,
                                         PCH + u"|45|OK|7"_s}));
    // Whole classes offer their own composition.
    EXPECT_EQ(after[2].offered, PCB);
    EXPECT_EQ(after[5].offered, PCH);
    // 45+10+45+45+10+45+45 = 245, the same students as before the cut.
    EXPECT_KEPT(after, 245, 45);

    // A table with nothing above the capacity is only renumbered.
    QVector<ChoiceDivisionRow> gaps = after;
    // 班号 9 goes back to 1 on the renumbering.
    gaps[0].numberText = u"9"_s;
    EXPECT_EQ(lines(store(gaps, *wholeClasses(gaps, 45))), lines(after));
}

TEST(DivisionBuilding, RefusalsBeforeTheDivisionStarts)
{
    EXPECT_EQ(initialFill(std::nullopt, kSix).error(), u"请先完成【本窗选课统计项目】内的统计操作（在本窗口的“选课统计”页点“统 计”）"_s);
    // A missing result and an empty one get the same refusal.
    EXPECT_EQ(initialFill(CombinationCounts{}, kSix).error(), u"请先完成【本窗选课统计项目】内的统计操作（在本窗口的“选课统计”页点“统 计”）"_s);
    // 0, 4 and -1 are refused and 5 passes.
    for (const int capacity : {0, 4, -1}) {
        EXPECT_EQ(capacityRefusal(capacity), kCapacity) << capacity;
        EXPECT_EQ(wholeClasses(pending({100}), capacity).error(), kCapacity) << capacity;
    }
    EXPECT_EQ(capacityRefusal(5), QString());
}

// Three subjects in every six-subject string: the choices are three times the students. With
// seven subjects 信息 is counted too.
TEST(DivisionBuilding, ChoiceCountsOfTheFill)
{
    const CombinationCounts six =
        statistics({{PCB, 12}, {u"/历史/地理/政治/"_s, 7}, {u"/化学/生物/政治/"_s, 5}});
    const Result<InitialFill> fill = initialFill(six, kSix);
    // 12+7+5 = 24 students, 72 choices; 化学 and 生物 are 12+5, 政治 7+5.
    EXPECT_EQ(fill->tableTotal, 24);
    EXPECT_EQ(fill->choiceTotal, 3 * fill->tableTotal);
    EXPECT_EQ(fill->subjectChoiceCounts, (QVector<int>{12, 17, 17, 7, 7, 12}));

    const Result<InitialFill> seven =
        initialFill(statistics({{u"/物理/化学/信息/"_s, 4}}), kSix + QStringList{u"信息"_s});
    // With 信息 in the window its four choices count, 12 in all; in the six-subject window they are
    // dropped, leaving 4+4 = 8.
    EXPECT_EQ(seven->subjectChoiceCounts, (QVector<int>{4, 4, 0, 0, 0, 0, 4}));
    EXPECT_EQ(seven->choiceTotal, 12);
    EXPECT_EQ(initialFill(statistics({{u"/物理/化学/信息/"_s, 4}}), kSix)->choiceTotal, 8);
}

TEST(DivisionBuilding, MergeHighlightedRows)
{
    const QVector<ChoiceDivisionRow> rows =
        table({row(PCB, 20, u"0"_s), row(PCH, 15, u"0"_s), row(PCG, 11, u"0"_s), row(PCB, 45, u"OK"_s)});
    const Result<ChoiceDivisionEdit> merge = mergeRows(rows, {0, 1}, 35);
    ASSERT_TRUE(merge.ok()) << merge.error().toStdString();
    const QVector<ChoiceDivisionRow> after = store(rows, *merge);
    // The merged parts lose their remark (consumed) and the new row goes last as composition*count
    // joined by +, 20+15 = 35, marked OK, with 班号 5 after the largest 4.
    EXPECT_EQ(lines(after), (QStringList{PCB + u"|20||1"_s, PCH + u"|15||2"_s, PCG + u"|11|0|3"_s,
                                         PCB + u"|45|OK|4"_s, PCB + u"*20+"_s + PCH + u"*15|35|OK|5"_s}));
    EXPECT_EQ(after[4].offered, PCB);
    // 11 pending + 45 + 35 = 91.
    EXPECT_KEPT(after, 91, 45);

    // The highlight order gives the order of the parts, not the offered subjects.
    const QVector<ChoiceDivisionRow> reversed = store(rows, *mergeRows(rows, {1, 0}, 35));
    EXPECT_EQ(reversed[4].composition, PCH + u"*15+"_s + PCB + u"*20"_s);
    EXPECT_EQ(reversed[4].offered, PCB);

    // 20+15 = 35 is above a capacity of 34.
    EXPECT_EQ(mergeRows(rows, {0, 1}, 34).error(), u"所选人数和超过 最大容量。"_s);
}

TEST(DivisionBuilding, MergeRefusals)
{
    const QVector<ChoiceDivisionRow> rows =
        table({row(PCB, 20, u"0"_s), row(PCH, 15, u"OK"_s), row(PCG, 11, std::nullopt), row(PCG, 11, u""_s)});
    const struct {
        QList<int> selected;
        QString message;
    } cases[] = {
        {{}, u"尚未选中你要合班的行，你可以根据人数和选课组成的情况 高亮度选取多行进行合班。"_s},
        {{2, 1}, u"所选行必须是 备注为0 的待配行。"_s},
        {{0, 3}, u"所选行必须是 备注为0 的待配行。"_s},
        {{0, 2}, u"选择的行不能进行合班，或者该行已属于合班成功行。"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mergeRows(rows, c.selected, 45).error(), c.message);
}

// The ranking exchanges entries only on a smaller count: ties keep or lose their order as the
// sort happens to move them.
TEST(DivisionBuilding, OfferedSubjectsByTheExchangeSort)
{
    const struct {
        QVector<ChoiceDivisionRow> parts;
        QString offered;
    } cases[] = {
        {{row(u"/物理/生物/历史/"_s, 10, u"0"_s), row(u"/化学/生物/地理/"_s, 10, u"0"_s)}, u"/生物/化学/物理/"_s},
        {{row(PCB, 0, u"0"_s), row(u"/历史/地理/政治/"_s, 0, u"0"_s)}, PCB},
        {{row(u" /政治/信息/地理/ "_s, 5, u"0"_s), row(u"/政治/历史/物理/"_s, 4, u"0"_s)}, u"/政治/地理/信息/"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(offeredSubjects(c.parts), c.offered);
}

TEST(DivisionBuilding, UndoAMerge)
{
    const QVector<ChoiceDivisionRow> rows = table({row(PCB, 20, u"0"_s), row(PCH, 15, u"0"_s), row(PCG, 10, u"0"_s)});
    const QVector<ChoiceDivisionRow> merged = store(rows, *mergeRows(rows, {0, 1}, 45));
    const Result<ChoiceDivisionEdit> undo = undoMerge(merged, {3});
    ASSERT_TRUE(undo.ok()) << undo.error().toStdString();
    const QVector<ChoiceDivisionRow> back = store(merged, *undo);
    // The undo gives back the table as it stood: parts pending again and the merged row gone.
    EXPECT_EQ(lines(back), lines(rows));
    EXPECT_KEPT(back, 45, 45);

    // A middle row gone: the next merge takes a number after the largest, not the row count.
    const QVector<ChoiceDivisionRow> two = store(back, *mergeRows(back, {1, 2}, 45));   // 班号 4
    const QVector<ChoiceDivisionRow> three = store(two, *mergeRows(two, {0}, 45));      // 班号 5
    const QVector<ChoiceDivisionRow> undone = store(three, *undoMerge(three, {3}));
    // Four rows remain after the undo and 班号 5 is in use, so the row count would clash; the new
    // row takes 6.
    const QVector<ChoiceDivisionRow> again = store(undone, *mergeRows(undone, {1}, 45));
    EXPECT_EQ(again.last().numberText, u"6"_s);
    EXPECT_KEPT(again, 45, 45);

    const struct {
        QVector<ChoiceDivisionRow> rows;
        QList<int> selected;
        QString message;
    } refusals[] = {
        {merged, {3, 2}, u"须先在表内选择一行已配班OK 的班级！(不能多或少于1行)"_s},
        {merged, {}, u"须先在表内选择一行已配班OK 的班级！(不能多或少于1行)"_s},
        {merged, {2}, u"须先在表内选择一行已配班OK 的班级！(备注须为OK)"_s},
        {three, {4}, u"该行不可撤销，可手动直接修改备注为 0"_s},
        {table({row(PCB, 45, u"OK"_s)}), {0}, u"该行不可撤销，可手动直接修改备注为 0"_s},
    };
    for (const auto& c : refusals)
        EXPECT_EQ(undoMerge(c.rows, c.selected).error(), c.message);
}

// The remainder that "2.取整班" left stands after the whole classes of its combination; the undo
// finds the consumed row of the same count, not the first row of that composition.
TEST(DivisionBuilding, UndoFindsTheRemainderBehindWholeClasses)
{
    const QVector<ChoiceDivisionRow> start = table({row(PCB, 100, u"0"_s), row(PCH, 20, u"0"_s)});
    const QVector<ChoiceDivisionRow> cut = store(start, *wholeClasses(start, 45));
    // The 10 left of 100 stands after the two whole PCB classes sharing its composition.
    ASSERT_EQ(lines(cut), (QStringList{PCH + u"|20|0|1"_s, PCB + u"|45|OK|2"_s, PCB + u"|45|OK|3"_s,
                                       PCB + u"|10|0|4"_s}));
    // Selected remainder first, so the merged composition is PCB*10+PCH*20.
    const QVector<ChoiceDivisionRow> merged = store(cut, *mergeRows(cut, {3, 0}, 45));
    const QVector<ChoiceDivisionRow> back = store(merged, *undoMerge(merged, {4}));
    EXPECT_EQ(lines(back), lines(cut));
    EXPECT_KEPT(back, 120, 45);

    // With its consumed rows deleted (after the seat balance) one part is missing: nothing changes
    // and the refusal names the part.
    QVector<ChoiceDivisionRow> cleaned = merged;
    // Removing row 0 takes away the consumed PCH*20 part and moves the merged row to index 3.
    cleaned.remove(0);
    const Result<ChoiceDivisionEdit> refused = undoMerge(cleaned, {3});
    EXPECT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error().contains(PCH + u"*20"_s)) << refused.error().toStdString();
    EXPECT_FALSE(refused.error().contains(PCB + u"*10"_s)) << refused.error().toStdString();
}

TEST(DivisionBuilding, PairMerges)
{
    const struct {
        QVector<int> counts;
        int allowance;
        QStringList merged;   // 选课组成 of the new rows (all of PCB), with the 班号 they take
        QVector<int> leftPending;
    } cases[] = {
        {{30, 20, 15, 14, 12}, 3, {u"30+15|6"_s}, {20, 14, 12}},
        {{30, 14, 13}, 3, {u"30+14|4"_s}, {13}},
        {{30, 11}, 3, {}, {30, 11}},
        {{12, 33, 20, 25}, 0, {u"33+12|5"_s, u"25+20|6"_s}, {}},
    };
    for (const auto& c : cases) {
        const QVector<ChoiceDivisionRow> rows = pending(c.counts);
        const Result<ChoiceDivisionEdit> edit = pairMerges(rows, 45, c.allowance);
        ASSERT_TRUE(edit.ok());
        const QVector<ChoiceDivisionRow> after = store(rows, *edit);
        QStringList merged;
        QVector<int> left;
        for (const ChoiceDivisionRow& r : after) {
            if (r.isClass())
                merged << QString(r.composition).remove(PCB).remove(u'*') + u'|' + r.numberText;
            if (r.isPending())
                left << *r.count;
        }
        EXPECT_EQ(merged, c.merged);
        EXPECT_EQ(left, c.leftPending);
        // The students pending before the edit must still be held once after it.
        EXPECT_KEPT(after, placed(rows), 45);
    }
}

// Equal head counts keep their table order in the snapshot.
TEST(DivisionBuilding, EqualCountsKeepTableOrder)
{
    const QVector<ChoiceDivisionRow> rows =
        table({row(PCH, 20, u"0"_s), row(PCB, 25, u"0"_s), row(PCG, 20, u"0"_s)});
    const QVector<ChoiceDivisionRow> after = store(rows, *pairMerges(rows, 45, 3));
    // 25 pairs with a 20; of the two 20s the earlier in the table, PCH, is taken and PCG stays
    // pending.
    EXPECT_EQ(after.last().composition, PCB + u"*25+"_s + PCH + u"*20"_s);
    EXPECT_EQ(lines(after).mid(0, 3), (QStringList{PCH + u"|20||1"_s, PCB + u"|25||2"_s, PCG + u"|20|0|3"_s}));
}

TEST(DivisionBuilding, TripleMerges)
{
    // 20+15+10 is exactly 45.
    EXPECT_TRUE(tripleMerges(pending({20, 15, 10}), 45, 5)->isEmpty()) << "a full class of three is not taken";
    // 20+14+12 = 46 is over the capacity.
    EXPECT_TRUE(tripleMerges(pending({20, 14, 12}), 45, 3)->isEmpty());

    const QVector<ChoiceDivisionRow> rows =
        table({row(PCH, 9, u"0"_s), row(PCB, 20, u"0"_s), row(PCG, 15, u"0"_s), row(PCB, 45, u"OK"_s)});
    const QVector<ChoiceDivisionRow> after = store(rows, *tripleMerges(rows, 45, 5));
    // 20+15+9 = 44 leaves one seat, within 5; the parts go largest first and take 班号 5.
    EXPECT_EQ(lines(after).last(), PCB + u"*20+"_s + PCG + u"*15+"_s + PCH + u"*9|44|OK|5"_s);
    // 45 for the whole class plus 44 for the merge = 89.
    EXPECT_KEPT(after, 89, 45);
}

// One operation takes every merge it finds (seventy here): there is no cap on their number.
TEST(DivisionBuilding, NoCapOnTheMergesOfOneOperation)
{
    QVector<int> counts(70, 30);
    counts += QVector<int>(70, 15);
    const QVector<ChoiceDivisionRow> rows = pending(counts);
    // Each 30 pairs with a 15 to fill 45: 140 consumed rows and 70 new classes, the last numbered
    // 210.
    const QVector<ChoiceDivisionRow> after = store(rows, *pairMerges(rows, 45, 0));
    ASSERT_EQ(after.size(), 210);
    EXPECT_EQ(std::count_if(after.begin(), after.end(), [](const auto& r) { return r.isPending(); }), 0);
    EXPECT_EQ(after.last().numberText, u"210"_s);
    EXPECT_KEPT(after, 70 * 45, 45);
}

TEST(DivisionBuilding, RepeatedNumbersRefuseTheAutomaticMerges)
{
    QVector<ChoiceDivisionRow> rows = pending({30, 15, 20, 10});
    // Rows 0 and 1 both take 1 and rows 2 and 3 both take 3, so the refusal names 1 and 3 once
    // each.
    rows[1].numberText = u"1"_s;
    rows[3].numberText = u"3"_s;
    for (const Result<ChoiceDivisionEdit>& r : {pairMerges(rows, 45, 3), tripleMerges(rows, 45, 3)})
        EXPECT_EQ(r.error(), u"表内有重复的班号：1、3。请先改正班号，再自动配班。"_s);
    EXPECT_EQ(oneKeyRun(rows, 45, 2).error(), u"表内有重复的班号：1、3。请先改正班号，再自动配班。"_s);
}

TEST(DivisionBuilding, OneKeyRun)
{
    // Nothing pending at the start: the division must begin again.
    const QVector<ChoiceDivisionRow> done = table({row(PCB, 45, u"OK"_s), row(PCH, 30, u""_s)});
    // No pending row at all: the run returns NothingPending and no edit.
    const Result<OneKeyRun> none = oneKeyRun(done, 45, 2);
    EXPECT_EQ(none->message, NothingPending);
    EXPECT_TRUE(none->edit.isEmpty());

    // Every pending row placed: the run says so instead of asking for a new start. The triple
    // waits for the pass, whose allowance lets 14 + 12 + 10 leave nine seats.
    const QVector<ChoiceDivisionRow> rows = pending({30, 20, 15, 25, 14, 12, 10});
    int merges = 0;
    const Result<OneKeyRun> all = oneKeyRun(rows, 45, 2, [&] { ++merges; });
    EXPECT_EQ(all->message, u"一键配班已将全部待配行配成班级。"_s);
    const QVector<ChoiceDivisionRow> after = store(rows, all->edit);
    // The seven pending rows hold 30+20+15+25+14+12+10 = 126 students.
    EXPECT_KEPT(after, 126, 45);
    // The new classes take 班号 8 to 10 after the seven pending rows: 30+15 and 25+20 fill 45, the
    // triple 36.
    EXPECT_EQ(lines(after).mid(7), (QStringList{PCB + u"*30+"_s + PCB + u"*15|45|OK|8"_s,
                                                PCB + u"*25+"_s + PCB + u"*20|45|OK|9"_s,
                                                PCB + u"*14+"_s + PCB + u"*12+"_s + PCB + u"*10|36|OK|10"_s}));
    EXPECT_EQ(merges, 7) << "five opening merges, then one pass of two";
    EXPECT_EQ(all->allowance, 11);

    // Rows that fit one class together stop the run after its first pass, with what is left.
    const Result<OneKeyRun> small = oneKeyRun(pending({10, 10}), 45, 2);
    // 10+10 = 20 would leave 25 seats empty, so the run ends with nothing merged and the count of
    // rows and students left.
    EXPECT_EQ(small->message, u"一键配班结束：仍有 2 个待配行共 20 人，请用“指定行配班”手工配班。"_s);
    EXPECT_EQ(small->allowance, 11);
    EXPECT_TRUE(small->edit.isEmpty());

    // More than a class pending: passes until the allowance has reached 20.
    const Result<OneKeyRun> wide = oneKeyRun(pending({40, 40, 40}), 45, 2);
    EXPECT_EQ(wide->allowance, 21);
    EXPECT_EQ(wide->message, u"一键配班结束：仍有 3 个待配行共 120 人，请用“指定行配班”手工配班。"_s);
    // Starting at 20 the run ends at 29.
    const Result<OneKeyRun> late = oneKeyRun(pending({40, 40, 40}), 45, 20);
    EXPECT_EQ(late->allowance, 29) << "five opening merges and exactly one pass";
}
