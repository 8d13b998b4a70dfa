/*
 * Exercises CombinationStatistics against a TestDb: addReplies writes replies into 选课回信, run()
 * counts them with the six-subject flag taken from the list size, and the tests compare the stored
 * strings, the ChangeNotifier signals caught by a QSignalSpy and the grid cells. A six-subject run
 * rewrites each reply into the window's subject order and notifies once, while a seven-subject run
 * keeps the strings as stored. Any bad reply fails the whole run with no write and no signal.
 * count() is also called directly on strings to check the totals and the order of rows.
 */
#include "choosethree/combinationstatistics.h"

#include "core/changenotifier.h"

#include "support/testdb.h"

#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

// The list order is the column order of subjectTotals and the grid; kSeven adds 信息 as a seventh
// column.
const QStringList kSix{u"物理"_s, u"化学"_s, u"生物"_s, u"历史"_s, u"地理"_s, u"政治"_s};
const QStringList kSeven = kSix + QStringList{u"信息"_s};

class CombinationStatisticsTest : public ::testing::Test {
protected:
    void addReplies(const QVariantList& choices)
    {
        // n starts again at 0 on every call, so the first reply gets 学号 1001 and 姓名 学生1, the
        // second 1002 and 学生2, which is what the refusal message names.
        int n = 0;
        for (const QVariant& c : choices) {
            ++n;
            t.exec(u"INSERT INTO 选课回信 (学号, 姓名, 选课回信) VALUES (?, ?, ?)"_s,
                   {QString::number(1000 + n), QString(u"学生"_s + QString::number(n)), c});
        }
    }
    // Read in rowid order, so the result lines up with the order addReplies inserted.
    QStringList stored() const { return t.column(u"SELECT 选课回信 FROM 选课回信 ORDER BY rowid"_s); }
    Result<CombinationCounts> run(const QStringList& subjects)
    {
        // Six subjects give true and seven give false, so a test chooses the form only through the
        // list it passes.
        return CombinationStatistics::run(t.db, subjects, subjects.size() == 6, &t.notifier, this);
    }

    TestDb t;
};

} // namespace

TEST_F(CombinationStatisticsTest, SixSubjectsRewriteToOneCombination)
{
    addReplies({u"/化学/物理/生物/"_s, u"/物理/化学/生物/"_s});
    QSignalSpy heard(&t.notifier, &ChangeNotifier::changed);
    // Two rows are rewritten, yet the spy below expects one changed signal for the whole run.
    const Result<CombinationCounts> counts = run(kSix);
    ASSERT_TRUE(counts.ok()) << counts.error().toStdString();
    EXPECT_EQ(stored(), (QStringList{u"/物理/化学/生物/"_s, u"/物理/化学/生物/"_s}));
    ASSERT_EQ(heard.size(), 1);
    const QVector<QStringList> cells = CombinationStatistics::gridCells(*counts, kSix);
    // The grid has a heading row, one row per combination with V under each chosen subject, and a
    // totals row whose student count carries a leading space (" 2").
    EXPECT_EQ(cells, (QVector<QStringList>{
                         {u""_s, u""_s, u"选3小计"_s, u"物理"_s, u"化学"_s, u"生物"_s, u"历史"_s, u"地理"_s, u"政治"_s, u""_s},
                         {u""_s, u"/物理/化学/生物/"_s, u"2"_s, u"V"_s, u"V"_s, u"V"_s, u""_s, u""_s, u""_s, u""_s},
                         {u""_s, u"合计"_s, u" 2"_s, u"2"_s, u"2"_s, u"2"_s, u"0"_s, u"0"_s, u"0"_s, u""_s}}));
}

TEST_F(CombinationStatisticsTest, SevenSubjectsCountTheStringsAsStored)
{
    addReplies({u"/化学/物理/生物/"_s, u"/物理/化学/生物/"_s});
    QSignalSpy heard(&t.notifier, &ChangeNotifier::changed);
    const Result<CombinationCounts> counts = run(kSeven);
    ASSERT_TRUE(counts.ok());
    // With seven subjects the two orders stay as stored, so they count as two combinations of one
    // student each.
    EXPECT_EQ(stored(), (QStringList{u"/化学/物理/生物/"_s, u"/物理/化学/生物/"_s}));
    EXPECT_EQ(heard.size(), 0);
    ASSERT_EQ(counts->rows.size(), 2);
    for (const CombinationRow& r : counts->rows)
        EXPECT_EQ(r.count, 1);
    // Equal counts stand in the order of their strings, so every run lists them alike.
    EXPECT_EQ(counts->rows[0].choice, std::min(u"/化学/物理/生物/"_s, u"/物理/化学/生物/"_s));
    // Subject totals still go by subject, whatever the order inside the string.
    EXPECT_EQ(counts->subjectTotals, (QVector<int>{2, 2, 2, 0, 0, 0, 0}));
}

// One bad reply refuses the whole run: every bad row is named and no reply is rewritten, not even
// the good ones before it.
TEST_F(CombinationStatisticsTest, BadRepliesRefuseTheRunAndChangeNothing)
{
    // In turn: no closing slash, an unknown subject, 信息 in a six-subject window, a null reply and
    // a repeated subject.
    for (const QVariant& bad : {QVariant(u"/物理/化学/生物"_s), QVariant(u"/物理/化学/生五/"_s),
                                QVariant(u"/物理/化学/信息/"_s), QVariant(), QVariant(u"/物理/物理/化学/"_s)}) {
        t.exec(u"DELETE FROM 选课回信"_s);
        // The bad reply sits between two good ones, so the refusal always names row 2, 1002, 学生2;
        // the first good reply would be rewritten if the run went ahead.
        addReplies({u"/化学/物理/生物/"_s, bad, u"/生物/历史/地理/"_s});
        const QStringList before = stored();
        QSignalSpy heard(&t.notifier, &ChangeNotifier::changed);
        const Result<CombinationCounts> counts = run(kSix);
        ASSERT_FALSE(counts.ok()) << bad.toString().toStdString();
        EXPECT_EQ(counts.error(), u"选课回信中有不合法数据：为空或者字串长度错误！\n第2行 1002 学生2：“"_s
                                      + bad.toString() + u"”"_s);
        EXPECT_EQ(stored(), before);
        EXPECT_EQ(heard.size(), 0);
    }
}

// Whenever every string names three of the window's subjects, each student counts three times.
TEST_F(CombinationStatisticsTest, SubjectTotalsAreThreeTimesTheStudents)
{
    // Every three of the seven subjects (35 combinations), repeated 1 to 4 times by (a+b+c)%4,
    // with the last subject written first; a=0,b=1,c=2 gives four copies of /生物/物理/化学/.
    QStringList choices;
    for (int a = 0; a < 7; ++a)
        for (int b = a + 1; b < 7; ++b)
            for (int c = b + 1; c < 7; ++c)
                for (int n = 0; n <= (a + b + c) % 4; ++n)
                    choices << u"/"_s + kSeven[c] + u"/"_s + kSeven[a] + u"/"_s + kSeven[b] + u"/"_s;
    for (const QStringList& subjects : {kSeven, kSix}) {
        QStringList used;
        for (const QString& c : choices)
            if (subjects.size() == 7 || !c.contains(u"信息"_s))
                used << c;
        const CombinationCounts counts = CombinationStatistics::count(used, subjects);
        int sum = 0;
        for (int total : counts.subjectTotals)
            sum += total;
        EXPECT_EQ(counts.total, used.size());
        EXPECT_EQ(sum, 3 * counts.total);
        // Rows come in non-increasing count order.
        for (int i = 1; i < counts.rows.size(); ++i)
            EXPECT_GE(counts.rows[i - 1].count, counts.rows[i].count);
    }
}

// A reply without a choice (seven-subject form) is a combination of its own that marks nothing;
// an empty table gives the headings and a totals row of zeros.
TEST_F(CombinationStatisticsTest, EmptyRepliesAndAnEmptyTable)
{
    // On an empty table the grid has only the heading and the totals row.
    const QVector<QStringList> none = CombinationStatistics::gridCells(*run(kSeven), kSeven);
    EXPECT_EQ(none.size(), 2);
    EXPECT_EQ(none[1], (QStringList{u""_s, u"合计"_s, u" 0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s}));

    // A null reply is accepted in the seven-subject form, unlike the six-subject refusal above.
    addReplies({QVariant(), u"/物理/化学/信息/"_s});
    const Result<CombinationCounts> counts = run(kSeven);
    ASSERT_TRUE(counts.ok());
    EXPECT_EQ(counts->total, 2);
    EXPECT_EQ(counts->subjectTotals, (QVector<int>{1, 1, 0, 0, 0, 0, 1}));
    // Which of the two one-student rows comes first is left open, so the test takes whichever has
    // the empty choice.
    const CombinationRow& empty = counts->rows[0].choice.isEmpty() ? counts->rows[0] : counts->rows[1];
    EXPECT_EQ(empty.count, 1);
    EXPECT_EQ(empty.marks, QVector<bool>(7, false));
}
