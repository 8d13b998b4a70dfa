/*
 * Tests the sorting of change requests and the two tables derived from them: the swap table of
 * paired students and the fill-in table of the rest. It also covers the fill-in marks and saves
 * the disk refuses. Small helpers build requests, plan units and reply records in memory for the
 * builders. The fixture tests run markPairs and then buildSwapTable or buildFillInTable on the
 * seeded database. The fault suite installs a failing file system once and disarms it after each
 * test.
 */
#include "adjustmentfixture.h"

#include "selection/adjustmentsort.h"
#include "selection/adjustmenttables.h"
#include "support/faultvfs.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The number is 0 followed by the id, for example 02 for id 2, which reply() repeats so the two
// match.
AdjustmentRow request(qint64 id, const QString& name, const QString& choice, const QString& former,
                      const QString& pair)
{
    AdjustmentRow r;
    r.id = id;
    r.set(AdjustmentRow::Name, name);
    r.set(AdjustmentRow::Number, u"0"_s + QString::number(id));
    r.set(AdjustmentRow::Choice, choice);
    r.set(AdjustmentRow::Former, former);
    r.set(AdjustmentRow::Pair, pair);
    return r;
}

// Every unit is in 高一; list holds names between slashes, for example /甲/丁/.
PlanUnit unit(qint64 id, const QString& section, const QString& description, int count, const QString& list)
{
    PlanUnit u;
    u.id = id;
    u.grade = u"高一"_s;
    u.section = section;
    u.description = description;
    u.count = count;
    u.list = list;
    return u;
}

// The student of request(id, name, …) in 选课回信, of class 高一<section>.
ReplyRecord reply(qint64 id, const QString& name, const QString& section)
{
    // Number and class follow request() and the section, and the last field is 100 + id, for
    // example 105 for id 5.
    return {u"0"_s + QString::number(id), name, u"高一"_s + section, {}, {}, {}, 100 + id};
}

} // namespace

TEST(AdjustmentSort, OffersOnlyOrdersOfExistingColumns)
{
    TestDb t;
    // Only orders whose columns exist in the test database's 学生调整 are offered, so 5, 6, 7 and 11
    // drop out.
    const QVector<AdjustmentSort::Order> offered = AdjustmentSort::offered(t.db.columns(u"学生调整"_s));
    QList<int> numbers;
    for (const auto& o : offered)
        numbers << o.number;
    EXPECT_EQ(numbers, (QList<int>{1, 2, 3, 4, 8, 9, 10, 12}));
    EXPECT_FALSE(AdjustmentSort::prompt(offered).contains(u"固二"_s));
    struct Case {
        QString answer;
        QStringList keys;   // empty: nothing chosen
    };
    // The answer must be exactly an offered number. A leading space, an unoffered 5 or 11, 13 and
    // an empty answer all choose nothing.
    const Case cases[] = {
        {u"3"_s, {u"选课回信"_s, u"班级"_s}}, {u"12"_s, {u"互换"_s, u"选课回信"_s}},
        {u"5"_s, {}}, {u"11"_s, {}}, {u" 3"_s, {}}, {u"13"_s, {}}, {QString(), {}},
    };
    for (const Case& c : cases) {
        const auto chosen = AdjustmentSort::chosen(offered, c.answer);
        // An empty optional counts as an empty key list here.
        EXPECT_EQ(chosen ? chosen->keys : QStringList(), c.keys) << c.answer.toStdString();
    }
}

TEST(AdjustmentSort, SortsByEachKeyInTurnKeepingTiesInOrder)
{
    const QVector<AdjustmentRow> rows{request(1, u"乙"_s, u"/物理/化学/生物/"_s, {}, u"2"_s),
                                      request(2, u"甲"_s, u"/化学/生物/历史/"_s, {}, u"10"_s),
                                      request(3, u"丙"_s, u"/物理/化学/生物/"_s, {}, u"2"_s)};
    QStringList names;
    // Keys are 学生调整 column names applied in turn, so 姓名 only splits rows equal on 互换.
    for (const AdjustmentRow& r : AdjustmentSort::sorted(rows, {u"互换"_s, u"姓名"_s}))
        names << r.name();
    // Text order of the pair numbers: "10" before "2"; 丙 before 乙 within pair 2.
    EXPECT_EQ(names, (QStringList{u"甲"_s, u"丙"_s, u"乙"_s}));
}

TEST(AdjustmentTables, SwapTableKeepsPairsTogetherAndListsNothingElse)
{
    // One unit lists 甲 and 丁, giving both the same former unit; the others belong to no unit.
    const QVector<PlanUnit> plan{unit(1, u"1"_s, u"/物走/化/生/"_s, 2, u"/甲/丁/"_s)};
    const QVector<AdjustmentRow> rows{
        request(1, u"甲"_s, u"A"_s, u"B"_s, u"1"_s), request(2, u"乙"_s, u"C"_s, u"D"_s, u"0"_s),
        request(3, u"丙"_s, u"E"_s, u"F"_s, u""_s),  request(4, u"丁"_s, u"B"_s, u"A"_s, u"1"_s),
        request(5, u"戊"_s, u"G"_s, u"H"_s, u"2"_s),   // a number without partner
    };
    const QVector<ReplyRecord> replies{reply(1, u"甲"_s, u"1"_s), reply(2, u"乙"_s, u"1"_s), reply(3, u"丙"_s, u"1"_s),
                                       reply(4, u"丁"_s, u"1"_s), reply(5, u"戊"_s, u"1"_s)};
    // Only rows sharing a non-zero pair number with another row enter the table. 乙's 0, 丙's empty
    // value and 戊's lone 2 are left out.
    const SwapTable table = AdjustmentTables::swapTable(rows, plan, AdjustmentStudents(plan, replies));
    QStringList names;
    for (const auto& r : table.rows)
        names << r.name + u':' + r.formerUnit;
    EXPECT_EQ(names, (QStringList{u"甲:/物走/化/生/"_s, u"丁:/物走/化/生/"_s}));
}

TEST(AdjustmentTables, FillInTargetsAndWholeNameFormerUnit)
{
    AdjustmentFixture f;
    // Pairs must be marked before the fill-in table is built, since paired students are kept out
    // of it.
    ASSERT_TRUE(f.adjustment.markPairs().ok());
    ASSERT_TRUE(f.adjustment.buildFillInTable().ok());
    const FillInTable& table = f.adjustment.fillInTable();
    // Grouped by the choice as stored: 李四's "/物理…" sorts before 赵六's "/生物…". The plan's
    // first unit lists 张三丰, which must not pass for 李四's or anyone's unit.
    ASSERT_EQ(table.rows.size(), 2);
    const QVector<QStringList> cells = table.cells();
    // 李四's former-unit columns stay empty because his name appears whole in no unit.
    EXPECT_EQ(cells[0], (QStringList{QString(), u"/物理/化学/地理/"_s, u"李四"_s, u"002"_s, QString(), QString(), QString(),
                                     QString(), u"高一2"_s, u"2"_s, QString(), u"/物走/化/生/"_s, u"高一1"_s, QString()}));
    EXPECT_EQ(cells[1], (QStringList{QString(), u"/生物/物理/化学/"_s, u"赵六"_s, u"004"_s, u"/物走/化/生/"_s, u"高一1"_s,
                                     u" 3/ 5"_s, QString(), QString(), QString(), QString(), u"/史走/化/生/"_s, u"高一1"_s,
                                     QString()}));
    // Four rows in table one, two listed: one empty row follows, as the grid has always been sized.
    EXPECT_EQ(cells.size(), 3);
    // The caption counts the two listed rows, written as ( 2) with a leading space.
    EXPECT_EQ(f.adjustment.fillInCaption(), u"表三：学生课表调整统计( 2)人"_s);
}

TEST(AdjustmentTables, BuildersRunTwiceGiveTheSameTables)
{
    AdjustmentFixture f;
    ASSERT_TRUE(f.adjustment.markPairs().ok());
    ASSERT_TRUE(f.adjustment.buildSwapTable().ok());
    const QVector<QStringList> swaps = f.adjustment.swapTable().cells();
    ASSERT_TRUE(f.adjustment.buildFillInTable().ok());
    const QVector<QStringList> fillIns = f.adjustment.fillInTable().cells();
    // A mark set between the runs is not carried into the next build.
    ASSERT_TRUE(f.adjustment.fillInTable().fillMoving(f.rowOf(u"赵六"_s)));
    ASSERT_NE(f.adjustment.fillInTable().cells(), fillIns);

    ASSERT_TRUE(f.adjustment.buildSwapTable().ok());
    ASSERT_TRUE(f.adjustment.buildFillInTable().ok());
    // Rebuilding drops the mark, so both tables equal the first run's.
    EXPECT_EQ(f.adjustment.swapTable().cells(), swaps);
    EXPECT_EQ(f.adjustment.fillInTable().cells(), fillIns);
    ASSERT_EQ(swaps.size(), 2);
    // 张三's unit is the one listing the name whole, not the earlier one listing 张三丰.
    EXPECT_EQ(swaps[0], (QStringList{QString(), u"1"_s, u"张三"_s, u"001"_s, u"/化学/生物/历史/"_s, u"/物理/化学/生物/"_s,
                                     u"/物走/化/生/"_s, QString()}));
    EXPECT_EQ(swaps[1][2], u"钱七"_s);

    // A pair dissolved in table one leaves table two and joins table three.
    f.t.exec(u"UPDATE 学生调整 SET 互换 = '0'"_s);
    ASSERT_TRUE(f.adjustment.buildSwapTable().ok());
    ASSERT_TRUE(f.adjustment.buildFillInTable().ok());
    EXPECT_TRUE(f.adjustment.swapTable().cells().isEmpty());
    EXPECT_EQ(f.adjustment.fillInTable().rows.size(), 4);
}

TEST(AdjustmentTables, FillInKeepsOneMarkPerRowAndUndoTakesItBack)
{
    // Both units can take 甲's choice, one through fillMoving and one through fillStaying, while
    // neither offers 乙's choice.
    const QVector<PlanUnit> plan{unit(1, u"1"_s, u"/物走/化/生/"_s, 2, {}), unit(2, u"2"_s, u"/物/化/生/无走"_s, 2, {})};
    FillInTable table = AdjustmentTables::fillInTable(
        {request(1, u"甲"_s, u"/物理/化学/生物/"_s, {}, u"0"_s), request(2, u"乙"_s, u"/历史/地理/政治/"_s, {}, u"0"_s)},
        plan, AdjustmentStudents(plan, {reply(1, u"甲"_s, u"1"_s), reply(2, u"乙"_s, u"1"_s)}));
    // The builder's row order is not assumed; both and none are found by name.
    const int both = table.rows[0].name == u"甲"_s ? 0 : 1, none = 1 - both;
    EXPECT_FALSE(table.fillMoving(none));      // no unit offers 乙's choice
    EXPECT_FALSE(table.fillStaying(none));
    EXPECT_FALSE(table.undo(both));            // nothing to undo
    EXPECT_TRUE(table.fillMoving(both));
    EXPECT_FALSE(table.fillStaying(both));     // one fill-in per row
    // The moving fill writes 1, 高一2 and 2 into columns 7 to 9 and -1 into column 13.
    EXPECT_EQ(table.cells()[both].mid(7, 7),
              (QStringList{u"1"_s, u"高一2"_s, u"2"_s, QString(), QString(), QString(), u"-1"_s}));
    EXPECT_TRUE(table.undo(both));
    EXPECT_EQ(table.filledCount(), 0);
    EXPECT_TRUE(table.fillStaying(both));
    // The staying fill writes into column 10 instead, with the same -1 in column 13.
    EXPECT_EQ(table.cells()[both][10], u"1"_s);
    EXPECT_EQ(table.cells()[both][13], u"-1"_s);
}

// A commit the disk refuses says why before what was not saved, and the requests stay as they were.
class AdjustmentCommitFaults : public ::testing::Test {
protected:
    // Installed once for the suite. TearDown disarms the fault after each test, so a refusal
    // cannot spill into the next one.
    static void SetUpTestSuite() { FaultVfs::install(); }
    void TearDown() override { FaultVfs::disarm(); }
};

TEST_F(AdjustmentCommitFaults, ACommitTheDiskRefusesNamesItsCauseAndChangesNothing)
{
    AdjustmentFixture f;
    const AdjustmentStorage storage(f.t.db, &f.t.notifier);
    // Names and choices are read before and after each write, with nulls read as empty.
    const QString stored = u"SELECT 姓名 || '|' || IFNULL(选课回信, '') FROM 学生调整 ORDER BY rowid"_s;
    const QStringList before = f.t.column(stored);
    ASSERT_FALSE(before.isEmpty());
    const Result<QVector<AdjustmentRow>> rows = storage.rows();
    ASSERT_TRUE(rows.ok());
    QVector<AdjustmentRow> changed = *rows;
    for (AdjustmentRow& r : changed)
        r.set(AdjustmentRow::Choice, u"物化生"_s);
    // Each write is paired with the sentence its refusal must carry.
    const struct {
        const char* what;
        std::function<Status()> write;
        QString sentence;
    } cases[] = {
        {"delete", [&] { return storage.deleteRows({rows->first().id}); }, u"删除行失败：无法保存。"_s},
        {"save", [&] { return storage.writeRows(changed); }, u"保存学生选课志愿变更表失败：无法保存。"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(FaultVfs::refusedByAFailingDisk(c.write, c.sentence));
        // After either refused write the table reads exactly as before, so no row is deleted and
        // no choice is saved.
        EXPECT_EQ(f.t.column(stored), before);
    }
}

