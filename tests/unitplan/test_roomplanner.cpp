/*
 * Checks RoomPlanner, which lists one subject's moving or academic units with two proposed room
 * plans, reads the clerk's subject number, and moves the listing's frame. The case table builds
 * plan records with the fixture, runs movingListing, and compares both plans' places and
 * compositions column by column, together with whether a note was produced. Listings put the
 * subject's unit rows first, counted by unitRows, then the administrative classes keeping the
 * subject, in record order.
 */
#include "unitplan/roomplanner.h"

#include "roomfixture.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Grade and student count of one moving unit of 物走 in a case table.
struct Unit {
    QString grade;
    int size;
};
// Grade and student count of one administrative class keeping 物.
struct Home {
    QString grade;
    int size;
};

// Units 物走1, 物走2 … (sections count on across grades) and administrative classes 行政班21 …
// keeping 物, listed as the planner lists them.
PlannerListing listed(const QVector<Unit>& units, const QVector<Home>& homes, int capacity)
{
    // Records get ids in this order, units first, so unit k has id k and the classes follow.
    // Subject 1 selects the 物走 listing.
    QVector<QVariantMap> rows;
    int section = 0;
    for (const Unit& u : units)
        rows << movingUnit(u.grade, u"物走"_s, QString::number(++section), u.size);
    // Class sections start at 21 and so never collide with unit sections, which is why 高二22 in a
    // plan can only be a class.
    section = 20;
    for (const Home& h : homes)
        rows << homeClass(h.grade, QString::number(++section), u"物化生"_s, h.size);
    return RoomPlanner::movingListing(planRecords(rows), 1, capacity);
}

// Reads one plan's place or composition for every row, unit rows and class rows alike, in listing
// order.
QStringList column(const PlannerListing& l, int plan, bool places)
{
    QStringList out;
    for (const PlannerRow& r : l.rows)
        out << (places ? r.place[plan] : r.composition[plan]);
    return out;
}

struct PlannerCase {
    const char* name;
    QVector<Unit> units;
    QVector<Home> homes;
    int capacity;
    QStringList places1, compositions1, places2, compositions2;
    // True when the listing is expected to carry a note, as when plan 2 had to keep plan 1.
    bool noted;
};

// GoogleTest uses this overload to show a failing case by its name rather than as raw bytes.
void PrintTo(const PlannerCase& c, std::ostream* os)
{
    *os << c.name;
}

class PlannerCases : public ::testing::TestWithParam<PlannerCase> {};

TEST_P(PlannerCases, ProposesBothPlans)
{
    const PlannerCase& c = GetParam();
    const PlannerListing l = listed(c.units, c.homes, c.capacity);
    // The unit rows come first, so the expected lists begin with one entry per unit, followed by
    // one per class.
    ASSERT_EQ(l.unitRows, c.units.size());
    EXPECT_EQ(column(l, 0, true), c.places1);
    EXPECT_EQ(column(l, 0, false), c.compositions1);
    EXPECT_EQ(column(l, 1, true), c.places2);
    EXPECT_EQ(column(l, 1, false), c.compositions2);
    EXPECT_EQ(!l.note.isEmpty(), c.noted) << l.note.toStdString();
}

const QString G2 = u"高二"_s;
const QString G1 = u"高一"_s;

// In every case here the number of hosts in a grade equals that grade's total divided by the
// capacity, rounded down, plus one. 80/50 gives 2, 110/55 gives 3, 100/55 gives 2, 123/55 gives 3,
// 50/55 gives 1; per grade, 55/50 gives 2 for 高一 and 18/50 gives 1 for 高二.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlannerCases,
    ::testing::Values(
        // Two hosts; both units of 10 fill the first to exactly 50. Plan 2 sends the first 10 to
        // the smallest class (40 + 10 = 50) and the first host loses one "+10".
        PlannerCase{"TwoHostsPackedToCapacity",
                    {{G2, 30}, {G2, 30}, {G2, 10}, {G2, 10}},
                    {{G2, 45}, {G2, 40}},
                    50,
                    {u"高二1"_s, u"高二2"_s, u"高二1"_s, u"高二1"_s, {}, {}},
                    {u"+10+10"_s, u"+0"_s, {}, {}, {}, {}},
                    {u"高二1"_s, u"高二2"_s, u"高二22"_s, u"高二1"_s, {}, {}},
                    {u"+10"_s, u"+0"_s, {}, {}, {}, u"+10"_s},
                    false},
        // T = 110 = 2 × 55 still gets three hosts.
        PlannerCase{"ExactMultipleGetsOneHostMore",
                    {{G2, 50}, {G2, 40}, {G2, 20}},
                    {{G2, 30}},
                    55,
                    {u"高二1"_s, u"高二2"_s, u"高二3"_s, {}},
                    {u"+0"_s, u"+0"_s, u"+0"_s, {}},
                    {u"高二1"_s, u"高二2"_s, u"高二21"_s, {}},
                    {u"+0"_s, u"+0"_s, {}, u"+20"_s},
                    false},
        // T = 100: two hosts; the 20 does not fit with the 50 and goes to the second host, which
        // loses it again in plan 2.
        PlannerCase{"TwoHostsForOneHundred",
                    {{G2, 50}, {G2, 30}, {G2, 20}},
                    {{G2, 30}},
                    55,
                    {u"高二1"_s, u"高二2"_s, u"高二2"_s, {}},
                    {u"+0"_s, u"+20"_s, {}, {}},
                    {u"高二1"_s, u"高二2"_s, u"高二21"_s, {}},
                    {u"+0"_s, {}, {}, u"+20"_s},
                    false},
        // Every unit a host; the 5 moves into a class of 50, which then holds exactly 55.
        PlannerCase{"EveryUnitAHostAndTheSmallestMoves",
                    {{G2, 60}, {G2, 58}, {G2, 5}},
                    {{G2, 52}, {G2, 50}},
                    55,
                    {u"高二1"_s, u"高二2"_s, u"高二3"_s, {}, {}},
                    {u"+0"_s, u"+0"_s, u"+0"_s, {}, {}},
                    {u"高二1"_s, u"高二2"_s, u"高二22"_s, {}, {}},
                    {u"+0"_s, u"+0"_s, {}, {}, u"+5"_s},
                    false},
        // The smallest class would hold 60 > 55: plan 2 keeps plan 1 and says why.
        PlannerCase{"NoMoveBeyondCapacity",
                    {{G2, 40}, {G2, 10}},
                    {{G2, 50}},
                    55,
                    {u"高二1"_s, u"高二1"_s, {}},
                    {u"+10"_s, {}, {}},
                    {u"高二1"_s, u"高二1"_s, {}},
                    {u"+10"_s, {}, {}},
                    true},
        PlannerCase{"NoClassKeepsTheSubject",
                    {{G2, 40}, {G2, 10}},
                    {},
                    55,
                    {u"高二1"_s, u"高二1"_s},
                    {u"+10"_s, {}},
                    {u"高二1"_s, u"高二1"_s},
                    {u"+10"_s, {}},
                    true},
        // Each grade hosts its own units: the second 高二 unit goes to the 高二 host, not to the
        // 高一 unit listed first, and the moved 高二 unit goes to a 高二 class.
        PlannerCase{"EachGradeInItsOwnRooms",
                    {{G1, 30}, {G2, 10}, {G1, 25}, {G2, 8}},
                    {{G1, 20}, {G2, 40}},
                    50,
                    {u"高一1"_s, u"高二2"_s, u"高一3"_s, u"高二2"_s, {}, {}},
                    {u"+0"_s, u"+8"_s, u"+0"_s, {}, {}, {}},
                    {u"高一1"_s, u"高二2"_s, u"高一3"_s, u"高二22"_s, {}, {}},
                    {u"+0"_s, {}, u"+0"_s, {}, {}, u"+8"_s},
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RoomPlanner, ListsTheSubjectsUnitsThenTheClassesKeepingIt)
{
    const QVector<PlanRecord> records = planRecords({
        homeClass(u"高二"_s, u"7"_s, u"化生地"_s, 44),   // does not keep 物
        movingUnit(u"高二"_s, u"化走"_s, u"3"_s, 20),
        movingUnit(u"高二"_s, u"物走"_s, u"5"_s, 12),
        [] {
            QVariantMap home = homeClass(u"高二"_s, u"8"_s, u"物化生"_s, 40);
            home.insert(u"上课地点"_s, u"高二8"_s);
            return home;
        }(),
        [] {
            QVariantMap unit = movingUnit(u"高二"_s, u"物走"_s, u"6"_s, 30);
            unit.insert(u"上课地点"_s, u"高二9"_s);   // a stored place is never shown for a unit
            return unit;
        }(),
    });
    // Only 物 units and classes whose combination holds 物 are listed. 化走3 and class 7 (化生地) are
    // left out, which gives 3 rows, 2 of them units.
    const PlannerListing l = RoomPlanner::movingListing(records, 1, 55);
    EXPECT_EQ(l.caption(), u"物走 待落实人数 走一 各单元上课地点拟定："_s);
    ASSERT_EQ(l.rows.size(), 3);
    EXPECT_EQ(l.unitRows, 2);
    EXPECT_EQ(l.rows[0].unit, u"物走5"_s);
    EXPECT_EQ(l.rows[0].id, 3);
    // The unit's own class 高二6 is proposed, not its stored 高二9. Class rows, by contrast, show
    // their stored place in both plans.
    EXPECT_EQ(l.rows[1].place[0], u"高二6"_s);
    EXPECT_EQ(l.rows[2].unit, u"物化生8"_s);
    EXPECT_EQ(l.rows[2].count, u"40"_s);
    EXPECT_EQ(l.rows[2].place[0], u"高二8"_s);
    EXPECT_EQ(l.rows[2].place[1], u"高二8"_s);
    EXPECT_TRUE(l.acceptable());
}

// The rooms are the rows' own classes, 年级 and 班别, whatever the unit's name or a 固二 of two
// subjects; a count of eleven digits weighs as one too many for any class, never as a wrapped int.
TEST(RoomPlanner, PlacesAreTheRowsOwnClasses)
{
    QVariantMap unit = movingUnit(u"高二"_s, u"物走"_s, u"3"_s, 12);
    unit.insert(u"单元名称"_s, u"物理走班甲"_s);
    QVariantMap huge = homeClass(u"高二"_s, u"16"_s, u"物化"_s, 0);
    huge.insert(u"学生数"_s, u"12345678901"_s);
    const QVector<PlanRecord> records = planRecords(
        {movingUnit(u"高二"_s, u"物走"_s, u"12"_s, 30), unit, huge, homeClass(u"高二"_s, u"15"_s, u"物化"_s, 30)});
    // The total is 42, below 50, so there is one host (unit 12) and unit 3 joins it in plan 1. In
    // plan 2 it moves to class 15 (30 + 12 = 42 ≤ 50), which is row 3 because class 16 is listed
    // before it. The huge count keeps class 16 from being chosen.
    const PlannerListing l = RoomPlanner::movingListing(records, 1, 50);
    ASSERT_EQ(l.unitRows, 2);
    EXPECT_EQ(l.rows[0].place[0], u"高二12"_s);
    EXPECT_EQ(l.rows[1].place[0], u"高二12"_s);
    EXPECT_EQ(l.rows[1].place[1], u"高二15"_s);
    EXPECT_EQ(l.rows[3].composition[1], u"+12"_s);
    EXPECT_TRUE(l.note.isEmpty()) << l.note.toStdString();
}

TEST(RoomPlanner, ReadsTheSubjectNumberRoundedHalfToEven)
{
    const struct {
        std::optional<QString> answer;
        std::optional<int> number;
    } cases[] = {
        {u"2.5"_s, 2}, {u"1.6"_s, 2}, {u"3.5"_s, 4}, {u" 7"_s, 7}, {u"8"_s, 8}, {u"3abc"_s, 3},
        {u"0"_s, std::nullopt}, {u"-1"_s, std::nullopt}, {u""_s, std::nullopt}, {u"abc"_s, std::nullopt},
        {u"0.3"_s, std::nullopt}, {u"0.5"_s, std::nullopt}, {std::nullopt, std::nullopt},
    };
    // Traced: 2.5 gives 2 and 3.5 gives 4 (half to even), 1.6 gives 2, and "3abc" reads as 3. 0.3
    // and 0.5 both round to 0 and are refused like 0 and negatives, and a cancelled prompt gives
    // nullopt.
    for (const auto& c : cases)
        EXPECT_EQ(RoomPlanner::subjectNumber(c.answer), c.number) << c.answer.value_or(u"<cancel>"_s).toStdString();
    // Keys follow the order of the prompt lists below: 2 is 化, 4 is 历, 7 is 信.
    EXPECT_EQ(RoomPlanner::movingKey(2), u"化走"_s);
    EXPECT_EQ(RoomPlanner::movingKey(4), u"历走"_s);
    EXPECT_EQ(RoomPlanner::academicKey(7), u"业信"_s);
}

TEST(RoomPlanner, ANumberPastSevenListsNothing)
{
    const QVector<PlanRecord> records = planRecords({movingUnit(u"高二"_s, u"物走"_s, u"5"_s, 12),
                                                     homeClass(u"高二"_s, u"8"_s, u"物化生"_s, 40)});
    for (const PlannerListing& l :
         {RoomPlanner::movingListing(records, 8, 55), RoomPlanner::academicListing(records, 8)}) {
        EXPECT_TRUE(l.rows.isEmpty());
        EXPECT_EQ(l.unitRows, 0);
        EXPECT_FALSE(l.acceptable());
    }
    // With no subject the key has no subject character, so the caption starts with "走 ".
    EXPECT_TRUE(RoomPlanner::movingListing(records, 8, 55).caption().startsWith(u"走 "_s));
}

TEST(RoomPlanner, ThePromptsListTheSevenSubjects)
{
    // Lines are separated by \r\n.
    EXPECT_EQ(RoomPlanner::movingPrompt(),
              u"每次处理一个走班科目的规划，请键入1至7的一个数字进行选择:\r\n1 物走\r\n2 化走\r\n3 生走\r\n4 历走\r\n5 地走\r\n6 政走\r\n7 信走"_s);
    EXPECT_TRUE(RoomPlanner::academicPrompt().endsWith(u"\r\n6 业政\r\n7 业信"_s));
}

TEST(RoomPlanner, ListsTheAcademicGroupsWithStudents)
{
    QVariantMap home = homeClass(u"高二"_s, u"8"_s, u"物化生"_s, 40);
    home.insert(u"业化人数"_s, 38);
    home.insert(u"上课地点"_s, u"高二8"_s);
    home.insert(u"授课教师"_s, u"+12物"_s);
    QVariantMap none = movingUnit(u"高二"_s, u"物走"_s, u"5"_s, 12);
    none.insert(u"业化人数"_s, 0);
    QVariantMap some = movingUnit(u"高二"_s, u"物走"_s, u"6"_s, 20);
    some.insert(u"业化人数"_s, 7);
    some.insert(u"上课地点"_s, u"高二6"_s);
    some.insert(u"授课教师"_s, u"乙"_s);
    // Only rows with a positive 业化人数 are listed, so unit 5 (count 0) is dropped. The class shows
    // here as 行政班8, and its composition comes from its 授课教师 mark "+12物". Unit 6's teacher 乙 yields
    // an empty composition.
    const PlannerListing l = RoomPlanner::academicListing(planRecords({home, none, some}), 2);
    EXPECT_EQ(l.caption(), u"业化 待落实人数各单元上课地点拟定："_s);
    ASSERT_EQ(l.unitRows, 2);
    EXPECT_EQ(l.rows[0].unit, u"行政班8"_s);
    EXPECT_EQ(l.rows[0].count, u"38"_s);
    EXPECT_EQ(l.rows[0].composition[0], u"+12物"_s);
    EXPECT_EQ(l.rows[1].unit, u"物走6"_s);
    EXPECT_EQ(l.rows[1].place[0], u"高二6"_s);
    EXPECT_EQ(l.rows[1].composition[0], QString());
}

TEST(RoomPlanner, MovesTheFrameByItsButtons)
{
    const QSize window(20000, 9000);
    const struct {
        QRect frame;
        RoomPlanner::FrameStep step;
        bool right;
        QPoint expected;
    } cases[] = {
        {{1000, 1200, 7000, 6700}, RoomPlanner::FrameStep::Left, false, {700, 1200}},
        {{200, 1200, 7000, 6700}, RoomPlanner::FrameStep::Left, false, {20, 1200}},
        {{1000, 1200, 7000, 6700}, RoomPlanner::FrameStep::Left, true, {-3300, 1200}},
        {{1000, 1200, 7000, 6700}, RoomPlanner::FrameStep::Right, true, {3300, 1200}},
        {{1000, 100, 7000, 6700}, RoomPlanner::FrameStep::Up, false, {1000, 20}},
        {{1000, 8900, 7000, 6700}, RoomPlanner::FrameStep::Down, false, {1000, 2300}},
        {{1000, 8900, 7000, 6700}, RoomPlanner::FrameStep::Down, true, {1000, 10200}},
        {{19900, 1200, 7000, 6700}, RoomPlanner::FrameStep::Right, false, {13000, 1200}},
    };
    // Traced: without the right flag the frame stays inside the window. A 300 step left stops at x
    // 20 (200 gives 20), up stops at y 20, down clamps the bottom to 9000 (y 2300), and right
    // clamps the right edge to 20000 (x 13000). With the flag the frame may leave the window:
    // −3300 left, 3300 right, and y 10200 down.
    for (const auto& c : cases)
        EXPECT_EQ(RoomPlanner::movedFrame(c.frame, window, c.step, c.right), c.expected)
            << c.frame.x() << "," << c.frame.y() << " step " << int(c.step) << " right " << c.right;
}

} // namespace
