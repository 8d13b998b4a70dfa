/*
 * Exercises batch placement of one course's lessons at three levels. It checks how days are ranked
 * by course count, and which slots placementSlots picks from a hand-built DayScan when draws come
 * from a scripted source. It also runs a full place-then-withdraw round on a loaded class board,
 * checking the label caption, the stored rows and the undo history.
 */
#include "core/stateloader.h"
#include "scheduling/batchplacement.h"

#include "boardfixture.h"

using namespace Qt::StringLiterals;

namespace {

// Draws from a fixed list, then 0.
class ScriptedRandom : public RandomSource {
public:
    // The list is taken by value and moved in, so each ScriptedRandom consumes its own copy of a
    // case's draws.
    explicit ScriptedRandom(QVector<double> values) : m_values(std::move(values)) {}
    // takeFirst consumes the value, so successive calls walk the list in order; a case with no
    // draws gets 0.0 on every call.
    double next() override { return m_values.isEmpty() ? 0.0 : m_values.takeFirst(); }

private:
    QVector<double> m_values;
};

TEST(BatchPlacement, DayOrderSwapsOnlyOnStrictlyGreaterCounts)
{
    EXPECT_EQ(BatchPlacement::sortDaysDescending({0, 3, 5, 5, 2, 5}), (QVector<int>{0, 2, 3, 5, 1, 4}));
    // Equal counts need not stay in day order. Days 1, 2 and 4 each hold 4, yet they come out 1,
    // 4, 2, as an exchange that moves a later day forward only on a strictly greater count would
    // give: day 3 swaps into the first place, and day 5 later swaps past day 2.
    EXPECT_EQ(BatchPlacement::sortDaysDescending({0, 4, 4, 6, 4, 6}), (QVector<int>{0, 3, 5, 1, 4, 2}));
}

// A 5 by 4 week; every day free in all periods unless a case says otherwise.
BatchPlacement::DayScan scan(const Week& w, QVector<int> courseDays, QVector<int> fullDays, int freePeriods)
{
    // All three vectors have days + 1 entries and index 0 stays unused, so day d reads entry d
    // directly.
    BatchPlacement::DayScan s{QVector<int>(w.days + 1, 0), QVector<int>(w.days + 1, 0),
                              QVector<QVector<int>>(w.days + 1)};
    for (int d = 1; d <= w.days; ++d) {
        s.courseCount[d] = courseDays.contains(d) ? 1 : 0;
        // Listing a day in fullDays ends the loop before its first period, leaving that day with
        // no free slots; otherwise periods 1 to freePeriods are free.
        for (int p = 1; p <= freePeriods && !fullDays.contains(d); ++p)
            s.freeSlots[d] << w.index(d, p);
        // freeCount is kept equal to the slot list's length, which placementSlots may read in
        // place of the list.
        s.freeCount[d] = static_cast<int>(s.freeSlots[d].size());
    }
    return s;
}

struct BatchCase {
    const char* what;
    QString course;
    int remaining;
    int set;
    QVector<double> draws;
    QVector<int> courseDays;
    QVector<int> fullDays;
    QVector<int> expected;
    // Defaults to every period of the 4-period day; the 数学 case lowers it to 3.
    int freePeriods = 4;
};

class BatchDays : public ::testing::TestWithParam<BatchCase> {};

TEST_P(BatchDays, ClicksTheCellsOfTheDayOrder)
{
    // With 5 days the 物理 case traces as 15 and 10 (day 1, periods 4 then 3), 1 and 6 (day 2,
    // periods 1 then 2), then 2, 3 and 4 for period 1 of days 3 to 5.
    const Week w{5, 4, 2};
    const BatchCase& c = GetParam();
    ScriptedRandom random(c.draws);
    EXPECT_EQ(BatchPlacement::placementSlots(w, scan(w, c.courseDays, c.fullDays, c.freePeriods), c.course, c.remaining, c.set,
                                             random),
              c.expected)
        << c.what;
}

// Slot of day d, period p: (d - 1) + 5 (p - 1).
INSTANTIATE_TEST_SUITE_P(Cases, BatchDays, ::testing::Values(
    BatchCase{"体育 takes the latest free period of the first days", u"体育"_s, 3, 3, {}, {}, {}, {15, 16, 17}},
    BatchCase{"seven over five days: second lessons on the first two days, next or previous cell", u"物理"_s, 7, 7,
              {0.99, 0.3, 0.3, 0.3, 0.3}, {}, {}, {15, 10, 1, 6, 2, 3, 4}},
    BatchCase{"数学 on three free cells always lands on the first", u"数学"_s, 2, 2, {0.99, 0.7}, {}, {}, {0, 1}, 3},
    BatchCase{"other courses draw over all free cells", u"化学"_s, 2, 2, {0.99, 0.5}, {}, {}, {15, 6}},
    BatchCase{"a day holding the course is passed over without using a lesson", u"化学"_s, 2, 2, {0.1, 0.1}, {1},
              {}, {1, 2}},
    BatchCase{"a day without free cells counts but gets nothing", u"化学"_s, 5, 4, {0.1, 0.1, 0.1, 0.1}, {}, {5},
              {0, 1, 2, 3}},
    BatchCase{"every day holding it: nothing", u"化学"_s, 2, 2, {}, {1, 2, 3, 4, 5}, {}, {}}));

class BatchSessionTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so the fixture's database and state exist before the
    // board, and the board and history exist before the session that holds them.
    BatchSessionTest() : board(f.t.db, f.state), session(board, history)
    {
        // Colours are set in the shared state before the board loads it.
        StateLoader::setBoardColours(f.state);
        board.load();
        // The Result is dereferenced, so the test presumes the fixture defines this class.
        session.setClass(0, *board.selectClass(u"高一1"_s));
        session.selectLabel(1);
    }
    BoardFixture f;
    UndoHistory history;
    ClassModeBoard board;
    PlacementSession session;
};

TEST_F(BatchSessionTest, PlacesOneLessonADayAndWithdrawsEveryLesson)
{
    SeededRandom random(7);
    ASSERT_TRUE(BatchPlacement::place(session, 1, random).ok());
    // The caption's first figure falls from 4 to 0 as all four lessons are placed, and climbs back
    // to 4 once they are withdrawn.
    EXPECT_EQ(session.labels()[0].caption(), u"0/语文/4/张三"_s);
    QSet<int> days;
    for (int i = 0; i < 20; ++i)
        if (session.week().cells[i].course == u"语文"_s)
            days.insert(session.weekShape().dayOf(i));
    // Four lessons on four distinct days means no day received a second lesson.
    EXPECT_EQ(days.size(), 4);
    EXPECT_EQ(f.rows(u"SELECT COUNT(*) FROM 教师课表 WHERE 教师 = '张三'"_s), QStringList{u"4"_s});

    ASSERT_TRUE(BatchPlacement::withdraw(session, 1).ok());
    EXPECT_EQ(session.labels()[0].caption(), u"4/语文/4/张三"_s);
    EXPECT_EQ(f.rows(u"SELECT COUNT(*) FROM 班级课表 WHERE '语文' IN (周一, 周二, 周三, 周四, 周五)"_s),
              QStringList{u"0"_s});
    EXPECT_EQ(history.step(), 5);   // each lesson its own entry
}

} // namespace
