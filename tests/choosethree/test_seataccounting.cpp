#include "choosethree/seataccounting.h"

#include "choosethree/choosethreedivision.h"

#include "support/testdb.h"

using namespace Qt::StringLiterals;
using SeatAccounting::Mode;

namespace {

const QStringList kSix{u"物理"_s, u"化学"_s, u"生物"_s, u"历史"_s, u"地理"_s, u"政治"_s};
const QStringList kSeven = kSix + QStringList{u"信息"_s};

// A division row as the clerk's table holds it; ids and 班号 follow the order of the rows.
struct Rows {
    QVector<ChoiceDivisionRow> rows;

    Rows& add(const QString& composition, std::optional<int> count, std::optional<QString> remark,
              const QString& offered = {}, const QString& lacking = {}, const QString& surplus = {})
    {
        ChoiceDivisionRow r;
        r.id = rows.size() + 1;
        r.composition = composition;
        r.count = count;
        r.countText = count ? QString::number(*count) : QString();
        r.remark = std::move(remark);
        r.offered = offered;
        r.lacking = lacking;
        r.surplus = surplus;
        r.numberText = QString::number(rows.size() + 1);
        rows << r;
        return *this;
    }
    // Students in the pending and class rows, what the statistics counted.
    int placed() const
    {
        int n = 0;
        for (const ChoiceDivisionRow& r : rows)
            if (r.isPending() || r.isClass())
                n += r.count.value_or(0);
        return n;
    }
};

// The table after an edit, as the storage would leave it.
QVector<ChoiceDivisionRow> applied(QVector<ChoiceDivisionRow> rows, const ChoiceDivisionEdit& edit)
{
    rows.removeIf([&](const ChoiceDivisionRow& r) { return edit.removals.contains(r.id); });
    for (const ChoiceDivisionRow& u : edit.updates)
        for (ChoiceDivisionRow& r : rows)
            if (r.id == u.id)
                r = u;
    for (ChoiceDivisionRow r : edit.inserts) {
        r.id = rows.size() + 100;
        rows << r;
    }
    return rows;
}

const ChoiceDivisionRow* byComposition(const QVector<ChoiceDivisionRow>& rows, const QString& composition)
{
    for (const ChoiceDivisionRow& r : rows)
        if (r.composition == composition)
            return &r;
    return nullptr;
}

QStringList boxes(const QVector<std::optional<int>>& balance)
{
    QStringList out;
    for (const std::optional<int>& b : balance)
        out << SeatAccounting::boxText(b);
    return out;
}

const QString kWorked = u"/物理/化学/生物/*30+/物理/化学/地理/*12"_s;
const QString kPending =
    u"仍然存在 备注为0 的待配行需要进行配班！如果不是自动进行一键配班则需每行都配成(备注含OK）后才能进行学位余缺统计。（提示：极端情况下单行也可配成一班；统计学位后若仍有缺位则可增设加强班）"_s;

} // namespace

// The class of 42 from the worked example, with the rows a merge leaves behind it.
TEST(SeatAccounting, SurplusAndShortageOfAMergedClass)
{
    Rows t;
    t.add(u"/物理/化学/生物/"_s, 30, u""_s).add(u"/物理/化学/地理/"_s, 12, u""_s);
    t.add(kWorked, 42, u"OK"_s, u"/物理/化学/生物/"_s);
    const SeatAccounting::Accounting a = SeatAccounting::account(t.rows, 45, kSix, Mode::SurplusAndShortage);
    ASSERT_EQ(a.refusal, QString());
    const QVector<ChoiceDivisionRow> after = applied(t.rows, a.edit);
    ASSERT_EQ(after.size(), 1);
    EXPECT_EQ(after[0].surplus, u"/物理3/化学3/生物15/"_s);
    EXPECT_EQ(after[0].lacking, u"/地理12/"_s);
    EXPECT_EQ(boxes(a.balance), (QStringList{u" 3"_s, u" 3"_s, u" 15"_s, u" 0"_s, u"-12"_s, u" 0"_s}));
    EXPECT_EQ(ChooseThreeDivision::invariantFaults(after, t.placed(), 45), QStringList());
}

// A pending row, or a class whose 开设课程 is not three subjects, refuses the run before
// anything is deleted or written; the faulty class is named.
TEST(SeatAccounting, RefusalsChangeNothing)
{
    struct Case {
        QString offered;
        QString remark;
        QString refusal;
        int faultyRow;
    };
    const Case cases[] = {
        {u"/物理/化学/生物/"_s, u"0"_s, kPending, -1},
        {u"/物理/化学/"_s, u"OK"_s, u"/物理/化学/; 开设课程不为三门！"_s, 2},
        {u"/物理/化学/生/"_s, u"OK1"_s, u"/物理/化学/生/  开设课程有误！"_s, 2},
    };
    // Both forms: the seven-subject seat counts take pending rows too.
    for (const QStringList& subjects : {kSix, kSeven})
        for (const Mode mode : {Mode::SurplusAndShortage, Mode::SeatCounts})
            for (const Case& c : cases) {
                Rows t;
                t.add(u"/物理/化学/生物/"_s, 30, u""_s).add(kWorked, 42, u"OK"_s, u"/物理/化学/生物/"_s);
                t.add(u"/历史/地理/政治/"_s, 20, c.remark, c.offered);
                const SeatAccounting::Accounting a = SeatAccounting::account(t.rows, 45, subjects, mode);
                EXPECT_EQ(a.refusal, c.refusal);
                EXPECT_EQ(a.faultyRow, c.faultyRow);
                EXPECT_TRUE(a.edit.isEmpty());
            }
    // Only the seat counts refuse a class that names no subject; the seat balance fills it.
    Rows t;
    t.add(kWorked, 42, u"OK"_s);
    EXPECT_EQ(SeatAccounting::account(t.rows, 45, kSix, Mode::SeatCounts).refusal, u"; 开设课程不为三门！"_s);
    EXPECT_EQ(SeatAccounting::account(t.rows, 45, kSix, Mode::SurplusAndShortage).refusal, QString());
}

// The seat balance keeps classes and reinforcement classes and deletes every other row, in
// both forms: the seven-subject form keeps the reinforcement classes the clerk added.
TEST(SeatAccounting, CleanUpKeepsClassesAndReinforcementClasses)
{
    for (const QStringList& subjects : {kSix, kSeven}) {
        Rows t;
        t.add(u"/物理/化学/生物/"_s, 10, u""_s).add(u"/物理/化学/历史/"_s, 11, std::nullopt);
        t.add(u"/物理/化学/地理/"_s, 12, u"待定"_s).add(u"/物理/化学/政治/"_s, 13, u"  "_s);
        t.add(u"/物理/生物/历史/"_s, 45, u"OK"_s, u"/物理/生物/历史/"_s);
        t.add(u"/物理/生物/地理/"_s, 40, u"OK1"_s, u"/物理/生物/地理/"_s);
        t.add({}, std::nullopt, u"加强班"_s, u"/物理/"_s, {}, u"/物理5/"_s);
        const SeatAccounting::Accounting a = SeatAccounting::account(t.rows, 45, subjects, Mode::SurplusAndShortage);
        EXPECT_EQ(a.edit.removals, (QVector<qint64>{1, 2, 3, 4}));
        EXPECT_TRUE(a.edit.updates.isEmpty()) << "whole classes keep their fields";
        EXPECT_EQ(a.balance.size(), subjects.size());
        // The seat counts delete nothing.
        EXPECT_TRUE(SeatAccounting::account(t.rows, 45, subjects, Mode::SeatCounts).edit.removals.isEmpty());
    }
}

// The recount of a merged class: how many seats, and which subjects when 开设课程 is missing.
TEST(SeatAccounting, SeatsAndOfferedSubjectsOfTheSeatBalance)
{
    struct Case {
        QString composition;
        int count;
        QString offered;   // as given; the seat balance fills an empty one
        QString filled, lacking, surplus;
    };
    const Case cases[] = {
        // 48 students in a class of 45 are seated by their own number: no shortage in 物理 … 生物.
        {u"/物理/化学/生物/*40+/物理/化学/地理/*8"_s, 48, u"/物理/化学/生物/"_s, u"/物理/化学/生物/"_s,
         u"/地理8/"_s, u"/生物8/"_s},
        // 物理 40 and 生物 40 ahead of the tie of 化学 and 地理, which goes to the earlier 化学.
        {u"/物理/化学/生物/*20+/物理/生物/地理/*20"_s, 40, {}, u"/物理/生物/化学/"_s, u"/地理20/"_s,
         u"/物理5/化学25/生物5/"_s},
        // A part without a number counts nobody; a class nobody is counted in gets no subjects.
        {u"/物理/化学/生物/*+/历史/地理/政治/"_s, 0, {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        Rows t;
        t.add(c.composition, c.count, u"OK"_s, c.offered, u"/旧1/"_s, u"/旧2/"_s);
        const SeatAccounting::Accounting a = SeatAccounting::account(t.rows, 45, kSix, Mode::SurplusAndShortage);
        const ChoiceDivisionRow r = applied(t.rows, a.edit)[0];
        EXPECT_EQ(r.offered, c.filled) << c.composition.toStdString();
        EXPECT_EQ(r.lacking, c.lacking) << c.composition.toStdString();
        EXPECT_EQ(r.surplus, c.surplus) << c.composition.toStdString();
    }
}

// After the clerk made the class offer the subject it lacked, the second run leaves no entry of
// the first one behind for the balance to sum again.
TEST(SeatAccounting, SecondRunRewritesBothTexts)
{
    for (const Mode mode : {Mode::SurplusAndShortage, Mode::SeatCounts}) {
        Rows t;
        t.add(u"/物理/化学/生物/*30"_s, 30, u"OK"_s, u"/物理/化学/历史/"_s);
        SeatAccounting::Accounting a = SeatAccounting::account(t.rows, 45, kSix, mode);
        QVector<ChoiceDivisionRow> rows = applied(t.rows, a.edit);
        EXPECT_EQ(rows[0].lacking, u"/生物30/"_s);
        EXPECT_EQ(boxes(a.balance)[2], u"-30"_s);

        rows[0].offered = u"/物理/化学/生物/"_s;
        a = SeatAccounting::account(rows, 45, kSix, mode);
        rows = applied(rows, a.edit);
        EXPECT_EQ(rows[0].lacking, QString());
        EXPECT_EQ(rows[0].surplus, u"/物理15/化学15/生物15/"_s);
        EXPECT_EQ(boxes(a.balance), (QStringList{u" 15"_s, u" 15"_s, u" 15"_s, u" 0"_s, u" 0"_s, u" 0"_s}));
    }
}

// "统计学位" measures every class against the capacity, whatever subject it offers.
TEST(SeatAccounting, SeatCountsAgainstTheCapacity)
{
    struct Case {
        QString offered, lacking, surplus;
    };
    const Case cases[] = {
        {u"/物理/化学/生物/"_s, u"/地理25/"_s, u"/物理5/化学5/生物30/"_s},
        {u"/物理/化学/历史/"_s, u"/生物20/地理25/"_s, u"/物理5/化学5/"_s},
    };
    for (const Case& c : cases) {
        Rows t;
        t.add(u"/物理/化学/生物/*20+/物理/化学/地理/*25"_s, 45, u"OK"_s, c.offered);
        const SeatAccounting::Accounting a = SeatAccounting::account(t.rows, 50, kSix, Mode::SeatCounts);
        const ChoiceDivisionRow r = applied(t.rows, a.edit)[0];
        EXPECT_EQ(r.lacking, c.lacking);
        EXPECT_EQ(r.surplus, c.surplus);
        EXPECT_EQ(a.headCount, 45);
    }

    // 物理 47 in a class of 45 lacks 2 seats; a whole class counts its students and gets no
    // text; a class marked "OK " is summed as its texts stand; a reinforcement class adds the
    // seats it supplies.
    Rows t;
    t.add(u"/物理/化学/生物/*40+/物理/历史/地理/*7"_s, 47, u"OK"_s, u"/物理/化学/生物/"_s);
    t.add(u"/物理/化学/历史/*10+/物理/地理/历史/*6"_s, 16, u"OK "_s, u"/物理/化学/历史/"_s, u"/地理6/"_s,
          u"/物理29/"_s);
    t.add(u"/历史/地理/政治/"_s, 45, u"OK"_s, u"/历史/地理/政治/"_s);
    t.add({}, std::nullopt, u"加强班"_s, u"/政治/"_s, {}, u"/政治9/"_s);
    const SeatAccounting::Accounting a = SeatAccounting::account(t.rows, 45, kSix, Mode::SeatCounts);
    const QVector<ChoiceDivisionRow> after = applied(t.rows, a.edit);
    EXPECT_EQ(after[0].lacking, u"/物理2/历史7/地理7/"_s);
    EXPECT_EQ(after[0].surplus, u"/化学5/生物5/"_s);
    EXPECT_EQ(after[1].surplus, u"/物理29/"_s) << "not recounted";
    EXPECT_EQ(after[2].lacking + after[2].surplus, QString());
    EXPECT_EQ(a.edit.updates.size(), 1);
    EXPECT_EQ(a.headCount, 47 + 45);
    EXPECT_EQ(boxes(a.balance), (QStringList{u" 27"_s, u" 5"_s, u" 5"_s, u"-7"_s, u"-13"_s, u" 9"_s}));
    EXPECT_EQ(ChooseThreeDivision::invariantFaults(after, t.placed(), 0), QStringList());

    // An empty table stops the seat counts; the seat balance empties the boxes.
    EXPECT_TRUE(SeatAccounting::account({}, 45, kSix, Mode::SeatCounts).stopped);
    const SeatAccounting::Accounting empty = SeatAccounting::account({}, 45, kSix, Mode::SurplusAndShortage);
    EXPECT_FALSE(empty.stopped);
    EXPECT_EQ(boxes(empty.balance), QStringList(6, QString()));
}

TEST(SeatAccounting, BoxFormatAndChoiceCounts)
{
    EXPECT_EQ(SeatAccounting::boxText(0), u" 0"_s);
    EXPECT_EQ(SeatAccounting::boxText(7), u" 7"_s);
    EXPECT_EQ(SeatAccounting::boxText(-12), u"-12"_s);
    EXPECT_EQ(SeatAccounting::boxText(std::nullopt), QString());
    for (const auto& [text, value] : {std::pair{u" 3"_s, 3}, std::pair{u"-12"_s, -12}, std::pair{QString(), 0},
                                      std::pair{u"x"_s, 0}, std::pair{u" -4 "_s, -4}})
        EXPECT_EQ(SeatAccounting::boxValue(text), value) << text.toStdString();

    CombinationCounts stats;
    stats.rows = {{u"/物理/化学/生物/"_s, 20, {}}, {u"/物理/物理/信息/"_s, 5, {}}, {u"/历史/地理/政治/"_s, 7, {}}};
    EXPECT_EQ(SeatAccounting::choiceCounts(stats, kSeven), (QVector<int>{25, 20, 20, 7, 7, 7, 5}));
    EXPECT_EQ(SeatAccounting::choiceCounts(std::nullopt, kSix), QVector<int>(6, 0));
}

// The reinforcement class supplies each short subject the seats it lacks as the rows stand; the
// boxes, which may show an older count, only say whether the seats were counted.
TEST(SeatAccounting, ReinforcementClassForTheShortSubjects)
{
    Rows t;
    t.add(u"/物理/化学/生物/"_s, 45, u"OK"_s, {}, u"/物理12/化学3/"_s, u"/历史5/"_s);
    t.add(u"/物理/化学/地理/"_s, 45, u"OK"_s, {}, {}, u"/政治5/"_s);
    t.rows[1].numberText = u"7"_s;
    const Result<ChoiceDivisionRow> r = SeatAccounting::reinforcementClass(
        {u" 0"_s, u" 0"_s, u" 0"_s, u" 0"_s, u" 0"_s, u" 0"_s}, kSix, t.rows);
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    EXPECT_EQ(r->offered, u"/物理/化学/"_s);
    EXPECT_EQ(r->surplus, u"/物理12/化学3/"_s);
    EXPECT_EQ(r->remark, std::optional<QString>(u"加强班"_s));
    EXPECT_EQ(r->numberText, u"8"_s);
    EXPECT_EQ(r->composition + r->countText + r->lacking, QString());
    EXPECT_FALSE(r->count.has_value());
    EXPECT_EQ(ChooseThreeDivision::invariantFaults(t.rows + QVector<ChoiceDivisionRow>{*r}, 90, 45), QStringList());

    EXPECT_EQ(SeatAccounting::reinforcementClass({u"-12"_s, u""_s, u" 0"_s, u" 5"_s, u" 0"_s, u" 5"_s}, kSix, t.rows)
                  .error(),
              u"学位统计栏有空，请先进行学位统计!（点本页的“统计学位”）"_s);
    // Boxes that still show a shortage the table no longer has add nothing.
    t.rows[0].lacking.clear();
    EXPECT_EQ(SeatAccounting::reinforcementClass({u"-12"_s, u"-3"_s, u" 0"_s, u" 5"_s, u" 0"_s, u" 5"_s}, kSix, t.rows)
                  .error(),
              u"没有缺少学位的科目，无需增设加强班。"_s);
}

// The counts the reinforcement class is decided on: a subject nobody chose balances at 0 (the box
// is not left empty), and a reinforcement class already there meets the shortage it was made for.
TEST(SeatAccounting, ReinforcementFollowsTheBalanceOfEverySubject)
{
    for (const Mode mode : {Mode::SurplusAndShortage, Mode::SeatCounts}) {
        Rows t;
        t.add(u"/物理/化学/生物/*44+/物理/化学/历史/*1"_s, 45, u"OK"_s, u"/物理/化学/生物/"_s);
        t.add(u"/历史/地理/政治/*43+/历史/地理/化学/*2"_s, 45, u"OK"_s, u"/历史/地理/政治/"_s);
        const SeatAccounting::Accounting first = SeatAccounting::account(t.rows, 45, kSeven, mode);
        ASSERT_EQ(first.refusal, QString());
        EXPECT_EQ(boxes(first.balance).last(), u" 0"_s) << "nobody chose 信息";
        const Result<ChoiceDivisionRow> added =
            SeatAccounting::reinforcementClass(boxes(first.balance), kSeven, applied(t.rows, first.edit));
        ASSERT_TRUE(added.ok()) << added.error().toStdString();
        EXPECT_EQ(added->surplus, u"/化学2/历史1/"_s);

        QVector<ChoiceDivisionRow> rows = applied(t.rows, first.edit);
        rows << *added;
        const SeatAccounting::Accounting second = SeatAccounting::account(rows, 45, kSeven, mode);
        EXPECT_EQ(SeatAccounting::boxValue(boxes(second.balance)[1]), 0);
        EXPECT_EQ(SeatAccounting::boxValue(boxes(second.balance)[3]), 0);
        EXPECT_EQ(SeatAccounting::reinforcementClass(boxes(second.balance), kSeven, applied(rows, second.edit)).error(),
                  u"没有缺少学位的科目，无需增设加强班。"_s);
    }
}

// Deleting a row: a reinforcement class goes at once, any other row asks; a merged class gives
// its consumed members back as pending rows, so no student drops out of the division.
TEST(SeatAccounting, RemovalOfARow)
{
    Rows t;
    t.add(u"/物理/化学/生物/"_s, 20, u""_s).add(u"/物理/化学/历史/"_s, 15, std::nullopt);
    t.add(u"/物理/化学/生物/*20+/物理/化学/历史/*15"_s, 35, u"OK"_s, u"/物理/化学/生物/"_s);
    t.add({}, std::nullopt, u"加强班"_s, u"/物理/"_s).add(u"/历史/地理/政治/"_s, 10, std::nullopt);
    t.add(u"/物理/化学/地理/*20"_s, 20, u"OK"_s);

    SeatAccounting::Removal r = SeatAccounting::removal(t.rows, 3);
    EXPECT_FALSE(r.ask);
    EXPECT_EQ(r.edit.removals, QVector<qint64>{4});
    EXPECT_TRUE(r.edit.updates.isEmpty());
    EXPECT_TRUE(SeatAccounting::removal(t.rows, 4).ask) << "a Null 备注 asks first";

    r = SeatAccounting::removal(t.rows, 2);
    EXPECT_TRUE(r.ask);
    EXPECT_EQ(r.warning, QString());
    const QVector<ChoiceDivisionRow> after = applied(t.rows, r.edit);
    for (const QString& member : {u"/物理/化学/生物/"_s, u"/物理/化学/历史/"_s})
        EXPECT_EQ(byComposition(after, member)->remark, std::optional<QString>(u"0"_s));
    EXPECT_EQ(ChooseThreeDivision::invariantFaults(after, t.placed(), 45), QStringList());

    // Its member row is gone (a seat balance deleted it): the clerk is told before the question.
    r = SeatAccounting::removal(t.rows, 5);
    EXPECT_TRUE(r.ask);
    EXPECT_EQ(r.warning, u"所点班级的下列组成已不在表内，删去该班后这些学生将离开分班：\n/物理/化学/地理/*20"_s);
    EXPECT_TRUE(r.edit.updates.isEmpty());
}
