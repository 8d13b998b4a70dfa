/*
 * Checks how an accepted room plan becomes cell changes on the plan table. A planner listing and
 * the current plan records go into RoomAcceptance. It returns {id, column, value} changes,
 * questions to ask before writing, and places it keeps. PlanCells then applies those changes in
 * memory or writes them to the database in one transaction. In the fixture each record's id is its
 * 1-based position in the list given to planRecords, as the trailing comments show.
 */
#include "unitplan/roomacceptance.h"

#include "roomfixture.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Plan = RoomAcceptance::Plan;

namespace {

// Column positions used in the expected change triples.
constexpr int Place = PlanLayout::Place;
constexpr int Teachers = PlanLayout::Teachers;

// Takes the row by value and returns the copy, so calls nest to set two fields.
QVariantMap with(QVariantMap row, const QString& field, const QVariant& value)
{
    row.insert(field, value);
    return row;
}

// A listing of the given plan rows, each with the same place in both plans.
PlannerListing movingRows(const QVector<std::pair<qint64, QString>>& placed)
{
    // Every row gets the same place in plan 1 and plan 2, and every row counts as a unit row.
    PlannerListing l;
    l.key = u"物走"_s;
    for (const auto& [id, place] : placed) {
        PlannerRow r;
        r.id = id;
        r.place[0] = r.place[1] = place;
        l.rows << r;
    }
    l.unitRows = static_cast<int>(l.rows.size());
    return l;
}

TEST(RoomAcceptance, PlanTwoAppendsTheMarkToTheHomeClassesTeachers)
{
    const QVector<PlanRecord> records = planRecords({
        with(homeClass(u"高二"_s, u"5"_s, u"物化生"_s, 40), u"授课教师"_s, u"甲"_s),   // 1
        movingUnit(u"高二"_s, u"物走"_s, u"5"_s, 12),                                   // 2
        movingUnit(u"高二"_s, u"物走"_s, u"7"_s, 8),                                    // 3
        with(homeClass(u"高二"_s, u"6"_s, u"物化生"_s, 40), u"授课教师"_s, u"+9物"_s),  // 4
        movingUnit(u"高二"_s, u"物走"_s, u"9"_s, 9),                                    // 5
    });
    const PlannerListing l = movingRows({{2, u"高二5"_s}, {3, u"高二5"_s}, {5, u"高二6"_s}});

    const QVector<PlanCellChange> two = RoomAcceptance::movingChanges(l, Plan::Second, records);
    // Units 2 and 3 (12 and 8 students) are placed in 高二5, so home class 5 (record 1) gets
    // "+12物+8物" appended to 甲. Unit 5 (9 students) goes to 高二6, whose teacher cell already holds
    // "+9物", so record 4 gets no change.
    EXPECT_EQ(two, (QVector<PlanCellChange>{{2, Place, u"高二5"_s},
                                         {3, Place, u"高二5"_s},
                                         {5, Place, u"高二6"_s},
                                         {1, Teachers, u"甲+12物+8物"_s}}));
    // The mark already there is not written twice.
    QVector<PlanRecord> after = records;
    PlanCells::apply(after, two);
    EXPECT_EQ(after[0].text(Teachers), u"甲+12物+8物"_s);
    // Once applied, the places already match and the marks are present, so a second run yields no
    // change at all.
    EXPECT_EQ(RoomAcceptance::movingChanges(l, Plan::Second, after), QVector<PlanCellChange>{});

    // Plan 1 writes the places alone.
    EXPECT_EQ(RoomAcceptance::movingChanges(l, Plan::First, records),
              (QVector<PlanCellChange>{{2, Place, u"高二5"_s}, {3, Place, u"高二5"_s}, {5, Place, u"高二6"_s}}));
}

// Two units of one class in one room leave no sync condition to write: the clerk is warned
// before the places are written. A unit of another class hosted there is the planner's packing.
TEST(RoomAcceptance, ARoomAnotherUnitOfTheClassHasIsNamed)
{
    const QVector<PlanRecord> records = planRecords({
        with(movingUnit(u"高二"_s, u"历走"_s, u"8"_s, 20), u"上课地点"_s, u"高二8"_s),   // 1
        movingUnit(u"高二"_s, u"化走"_s, u"8"_s, 25),                                    // 2
        movingUnit(u"高二"_s, u"化走"_s, u"9"_s, 10),                                    // 3
    });
    const QVector<PlanCellChange> shared =
        RoomAcceptance::movingChanges(movingRows({{2, u"高二8"_s}, {3, u"高二8"_s}}), Plan::First, records);
    // 化走8 is placed in 高二8, where 历走8 of the same class already sits, so that pair is named. 化走9
    // in 高二8 is a unit of another class and is not named.
    EXPECT_EQ(RoomAcceptance::sharedRoomQuestion(shared, records),
              u"以下走班单元与本班另一个走班单元被安排在同一个上课地点，生成走班条件时无法写成同步条件，学生会在同一节课需到两处：\n"
              u"高二8（化走8）与高二8（历走8）同在 高二8\n仍要接受该方案吗？"_s);
    const QVector<PlanCellChange> apart =
        RoomAcceptance::movingChanges(movingRows({{2, u"高二9"_s}, {3, u"高二8"_s}}), Plan::First, records);
    // Swapped so that neither unit shares a room with its own class's other unit, which leaves no
    // question.
    EXPECT_EQ(RoomAcceptance::sharedRoomQuestion(apart, records), QString());
}

// Running one subject's listing again names every class whose units share a room once it is
// accepted, also where this listing moved neither unit: 高二11's 化走11 stays with 历走11.
TEST(RoomAcceptance, ARoomSharedBeforeTheListingIsNamedToo)
{
    const QVector<PlanRecord> records = planRecords({
        with(movingUnit(u"高二"_s, u"历走"_s, u"11"_s, 20), u"上课地点"_s, u"高二11"_s),   // 1
        with(movingUnit(u"高二"_s, u"化走"_s, u"11"_s, 25), u"上课地点"_s, u"高二11"_s),   // 2
        movingUnit(u"高二"_s, u"化走"_s, u"12"_s, 10),                                      // 3
    });
    PlannerListing l = movingRows({{2, u"高二11"_s}, {3, u"高二12"_s}});
    l.key = u"化走"_s;
    const QVector<PlanCellChange> changes = RoomAcceptance::movingChanges(l, Plan::First, records);
    // Unit 2 already stands in 高二11, so only unit 3 is written, yet the question below still names
    // unit 2's shared room.
    ASSERT_EQ(changes, (QVector<PlanCellChange>{{3, Place, u"高二12"_s}}));   // 化走11 keeps its room
    EXPECT_EQ(RoomAcceptance::sharedRoomQuestion(changes, records),
              u"以下走班单元与本班另一个走班单元被安排在同一个上课地点，生成走班条件时无法写成同步条件，学生会在同一节课需到两处：\n"
              u"高二11（化走11）与高二11（历走11）同在 高二11\n仍要接受该方案吗？"_s);
}

TEST(RoomAcceptance, PassesOverBlankPlacesAndUnitsNoLongerInThePlan)
{
    const QVector<PlanRecord> records = planRecords({movingUnit(u"高二"_s, u"物走"_s, u"5"_s, 12),
                                                     movingUnit(u"高二"_s, u"物走"_s, u"6"_s, 20)});
    const PlannerListing l = movingRows({{1, u"  "_s}, {2, u" 高二6"_s}, {99, u"高二7"_s}});
    // The result is the row's index in the listing (0), not its id (1). A place of spaces only
    // counts as missing.
    EXPECT_EQ(RoomAcceptance::rowsWithoutPlace(l, Plan::First), QVector<int>{0});
    // A place is stored as typed.
    EXPECT_EQ(RoomAcceptance::movingChanges(l, Plan::First, records),
              (QVector<PlanCellChange>{PlanCellChange{2, Place, u" 高二6"_s}}));
    EXPECT_EQ(RoomAcceptance::movingChanges(l, Plan::None, records), QVector<PlanCellChange>{});
}

TEST(RoomAcceptance, AcademicPlacesReplaceOnlyBlanksAndGradePlaceholders)
{
    const QString count = u"业化人数"_s;
    const QString place = u"业化地点"_s;
    const QVector<PlanRecord> records = planRecords({
        with(with(movingUnit(u"高二"_s, u"物走"_s, u"1"_s, 9), count, 5), place, u"高二"_s),   // placeholder
        with(with(movingUnit(u"高二"_s, u"物走"_s, u"2"_s, 9), count, 5), place, u"高二5"_s),  // completed
        with(movingUnit(u"高二"_s, u"物走"_s, u"3"_s, 9), place, u"高二"_s),                    // Null count
        with(movingUnit(u"高二"_s, u"物走"_s, u"4"_s, 9), count, 0),                            // count 0
        with(with(movingUnit(u"高二"_s, u"物走"_s, u"6"_s, 9), count, 3), place, u"  "_s),      // blanks
    });
    PlannerListing l = movingRows({{1, u"高二8"_s}, {2, u"高二8"_s}, {3, u"高二8"_s}, {4, u"高二8"_s}, {5, u"高二9"_s}});
    l.mode = PlannerListing::Mode::Academic;
    l.key = u"业化"_s;
    // The place column sits right after the count column of academic subject 1, 业化.
    const int placeAt = PlanLayout::academicCountPosition(1) + 1;
    const RoomAcceptance::AcademicAcceptance accepted = RoomAcceptance::academicChanges(l, records);
    // Changes go to record 1 (its place is only the grade 高二), record 4 (count 0, no place) and
    // record 5 (place of blanks). Record 3, whose count is null, is left out even though its place
    // is also only the grade.
    EXPECT_EQ(accepted.changes,
              (QVector<PlanCellChange>{{1, placeAt, u"高二8"_s}, {4, placeAt, u"高二8"_s}, {5, placeAt, u"高二9"_s}}));
    // The completed place the listing would have changed is named; the unit without the test is not.
    EXPECT_EQ(accepted.kept, QStringList{u"高二2（物走2）：高二5（方案为 高二8）"_s});
    EXPECT_EQ(accepted.keptHeading(l),
              u"已接受方案。以下单元的业化地点原已填写，与方案所示不同，保持原样（若要改用方案所示的地点，请在计划表内直接改写）："_s);
    // A completed place the listing agrees with is no kept place.
    l.rows[1].place[0] = u"高二5"_s;
    // With the listing changed to agree with record 2's 高二5, nothing differs, so nothing is kept.
    EXPECT_TRUE(RoomAcceptance::academicChanges(l, records).kept.isEmpty());
    EXPECT_EQ(RoomAcceptance::AcademicAcceptance{}.keptHeading(l), QString());
}

TEST(RoomAcceptance, AsksInTheClerksOwnWords)
{
    EXPECT_EQ(RoomAcceptance::emptyPlaceQuestion(Plan::Second),
              u"方案2存在没有填写上课地点的单元行！现在忽略该行，仍然接受方案2，将其抄写到走班规划表吗？"_s);
    PlannerRow r;
    r.unit = u"物走5"_s;
    r.count = u"12"_s;
    // The academic question names the unit and its count, and it always says 方案1.
    EXPECT_EQ(RoomAcceptance::academicEmptyPlaceQuestion(r),
              u"方案存在没有填写上课地点的单元行物走5 对应人数12！现在忽略该行，仍然接受方案1，将其抄写到走班规划表吗？"_s);
}

TEST(PlanCells, WritesEveryChangeInOneTransactionOrNone)
{
    TestDb t;
    t.exec(u"INSERT INTO 分层计划 (年级, 班别, 单元名称, 授课教师) VALUES ('高二', '5', '行政班5', '甲')"_s);
    t.exec(u"INSERT INTO 分层计划 (年级, 班别, 单元名称) VALUES ('高二', '5', '物走5')"_s);
    int notices = 0;
    QObject::connect(&t.notifier, &ChangeNotifier::changed, [&](const DataChange& c) {
        EXPECT_TRUE(c.touches(u"分层计划"_s));
        ++notices;
    });
    // The key is never written: the whole batch is refused and the first change rolled back.
    const Status refused = PlanCells::write(t.db, &t.notifier,
                                            {{2, Place, u"高二5"_s}, {1, PlanLayout::Key, 7}}, nullptr);
    EXPECT_FALSE(refused.ok());
    // <null> is how the fixture's column() shows a null cell. Both places are still null, so the
    // valid first change was rolled back too.
    EXPECT_EQ(t.column(u"SELECT 上课地点 FROM 分层计划 ORDER BY 编号"_s), (QStringList{u"<null>"_s, u"<null>"_s}));
    EXPECT_EQ(notices, 0);

    ASSERT_TRUE(PlanCells::write(t.db, &t.notifier, {{2, Place, u"高二5"_s}, {1, Teachers, u"甲+12物"_s}}, nullptr).ok());
    // One notification for the whole batch of two changes.
    EXPECT_EQ(notices, 1);
    const Result<QVector<PlanRecord>> read = PlanCells::read(t.db);
    ASSERT_TRUE(read.ok());
    ASSERT_EQ(read->size(), 2);
    EXPECT_EQ(read->at(1).text(Place), u"高二5"_s);
    EXPECT_EQ(read->at(0).text(Teachers), u"甲+12物"_s);
    // Read back in id order; the teacher write left record 1's place null.
    EXPECT_TRUE(read->at(0).isNull(Place));
}

} // namespace
