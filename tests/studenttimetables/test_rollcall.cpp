/*
 * Tests RollCall, which takes one day and period of the week and turns 学生课表 rows into roll-call
 * rows, or refuses the choice with a message. Each row covers one home class and lesson and gives
 * the room, the teacher and the names called. RollCall::Data pairs the student rows with class
 * timetables built by RollCallFixture. call takes the plan's classes, the day, the period text and
 * the number of periods a day, and planClasses derives those classes from a 分层计划. RollCall::Grid
 * holds rows for display, grows as it is filled and moves selected rows after the last filled one.
 */
#include <gtest/gtest.h>
#include "rollcallfixture.h"

#include "choicetables/planlayout.h"

using namespace Qt::StringLiterals;
using RollCall::Row;
using namespace RollCallFixture;

namespace {

// Periods a day passed to call, so 9 is the first period out of range.
constexpr int kPeriods = 8;

// Period 3 of a week: 高一1 has 语文 at home on 周一 and 物走 in 高一3; 高一3 teaches 物走 then.
const QVector<ClassPeriod> kTimetables{
    {u"高一1"_s, 3, {{u"语文"_s, u"王老师"_s}, {u"数学"_s, u"赵老师"_s}}},
    {u"高一3"_s, 3, {{u"物走"_s, u"李老师"_s}, {u"化学"_s, u"钱老师"_s}}},
};

// A case expects either the rows or, when refusal is non-empty, exactly that refusal with no rows.
struct Case {
    const char* what;
    QVector<StudentPeriod> students;
    QString day;
    QString period;
    QVector<Row> expected;
    QString refusal;
};

} // namespace

TEST(RollCall, OneRowPerHomeClassAndLessonOrTheRefusal)
{
    // 乙's class, period and lesson carry stray spaces and still join 甲 in the 语文 row; 丁 sits in
    // period 4 and is not called.
    const QVector<StudentPeriod> week{
        {u"甲"_s, u"高一1"_s, 3, {u"语文"_s}},
        {u"丙"_s, u"高一1"_s, 3, {u"物走.高一3"_s}},
        {u"乙"_s, u"高一1 "_s, u" 3"_s, {u"语文 "_s}},
        {u"丁"_s, u"高一1"_s, 4, {u"语文"_s}},
    };
    // The count comes first, then each name followed by "/"; a home lesson's room is the class
    // itself.
    const Row chinese{u"高一1"_s, u"高一1"_s, u"语文"_s, u"王老师"_s, u" 2人:甲/乙/"_s};
    // A moving lesson's room is the class after the ".", and its teacher comes from that room's
    // timetable for the same day and period.
    const Row physics{u"高一1"_s, u"高一3"_s, u"物走.高一3"_s, u"李老师"_s, u" 1人:丙/"_s};
    // Refusals cover an empty or unknown day (the prefix 周 is not a day), a period that is not a
    // whole number from 1 to kPeriods, and an empty 学生课表. Accepted cases: an empty or null cell is
    // called as 无课 with no teacher. A room teaching something else that day gives no teacher.
    // Brackets do not stop the teacher lookup. A lesson no timetable holds gets neither room nor
    // teacher. A class outside the plan gives no rows. A 冲突 cell with two lessons calls the
    // student in both, marked (冲突).
    const Case cases[] = {
        {"home and moving lessons, 物 (wu) before 语 (yu)", week, u"周一"_s, u"3"_s, {physics, chinese}, {}},
        {"no day picked", week, QString(), u"3"_s, {}, u"未选取课节！"_s},
        {"no period picked", week, u"周一"_s, QString(), {}, u"未选取课节！"_s},
        {"周八", week, u"周八"_s, u"3"_s, {}, u"选取课节的星期错误！"_s},
        {"only part of a day's name", week, u"周"_s, u"3"_s, {}, u"选取课节的星期错误！"_s},
        {"period 0", week, u"周一"_s, u"0"_s, {}, u"选取课节的节序错误！"_s},
        {"period P + 1", week, u"周一"_s, u"9"_s, {}, u"选取课节的节序错误！"_s},
        {"period 2.5", week, u"周一"_s, u"2.5"_s, {}, u"选取课节的节序错误！"_s},
        {"period -1", week, u"周一"_s, u"-1"_s, {}, u"选取课节的节序错误！"_s},
        {"a period with text pasted after it", week, u"周一"_s, u"1' or '1'='1"_s, {}, u"选取课节的节序错误！"_s},
        {"empty 学生课表", {}, u"周一"_s, u"3"_s, {}, u"还没有学生课表数据！"_s},
        {"an empty cell and one without value",
         {{u"甲"_s, u"高一1"_s, 3, {QString()}}, {u"乙"_s, u"高一1"_s, 3, {QVariant()}}},
         u"周一"_s, u"3"_s, {{u"高一1"_s, u"高一1"_s, u"无课"_s, QString(), u" 2人:甲/乙/"_s}}, {}},
        {"a moving lesson its room does not teach", {{u"甲"_s, u"高一1"_s, 3, {QVariant(), u"物走.高一3"_s}}},
         u"周二"_s, u"3"_s, {{u"高一1"_s, u"高一3"_s, u"物走.高一3"_s, QString(), u" 1人:甲/"_s}}, {}},
        {"brackets", {{u"甲"_s, u"高一1"_s, 3, {u"[语文]"_s}}}, u"周一"_s, u"3"_s,
         {{u"高一1"_s, u"高一1"_s, u"[语文]"_s, u"王老师"_s, u" 1人:甲/"_s}}, {}},
        {"a lesson nobody teaches here", {{u"甲"_s, u"高一1"_s, 3, {u"体育"_s}}}, u"周一"_s, u"3"_s,
         {{u"高一1"_s, QString(), u"体育"_s, QString(), u" 1人:甲/"_s}}, {}},
        {"a class the plan does not hold", {{u"甲"_s, u"高二1"_s, 3, {u"语文"_s}}}, u"周一"_s, u"3"_s, {}, {}},
        {"a student wanted in two places is called, marked, in each",
         {{u"甲"_s, u"高一1"_s, 3, {u"冲突:语文+物走.高一3"_s}}, {u"乙"_s, u"高一1"_s, 3, {u"语文"_s}}}, u"周一"_s, u"3"_s,
         {{u"高一1"_s, u"高一3"_s, u"物走.高一3"_s, u"李老师"_s, u" 1人:甲(冲突)/"_s},
          {u"高一1"_s, u"高一1"_s, u"语文"_s, u"王老师"_s, u" 2人:甲(冲突)/乙/"_s}},
         {}},
    };
    for (const Case& c : cases) {
        // Data is rebuilt for each case, so no case sees another's rows.
        const RollCall::Data data(studentRows(c.students), timetables(kTimetables));
        // Only 高一1 is in the plan here.
        const auto rows = RollCall::call(data, {u"高一1"_s}, c.day, c.period, kPeriods);
        if (!c.refusal.isEmpty()) {
            ASSERT_FALSE(rows) << c.what;
            EXPECT_EQ(rows.error(), c.refusal) << c.what;
        } else {
            ASSERT_TRUE(rows) << c.what << rows.error().toStdString();
            EXPECT_EQ(*rows, c.expected) << c.what;
        }
    }
}

// The students' 节序 and the class timetables' are read as every reader of 节序 reads them
// (PeriodNumber::periodOf): "3.0" is period 3, 1001 and 5000 are no period.
TEST(RollCall, APeriodIsReadAsEveryOtherReaderReadsIt)
{
    // Raw class rows: 班级 and 节序, seven courses from index 2 and seven teachers from index 9, so
    // index 9 is the 周一 teacher.
    RowSet classes;
    classes.fields = QStringList{u"班级"_s, u"节序"_s};
    for (const auto& [period, course, teacher] : {std::tuple{QVariant(u"3.0"_s), u"语文"_s, u"王老师"_s},
                                                  std::tuple{QVariant(1001), u"数学"_s, u"赵老师"_s}}) {
        QVariantList row{u"高一1"_s, period, course};
        row.resize(16);
        row[9] = teacher;
        classes.rows << row;
    }
    // Periods given as text "3.0", as 1001 and as 5000: only "3.0" reads as period 3.
    const RollCall::Data data(studentRows({{u"甲"_s, u"高一1"_s, u"3.0"_s, {u"语文"_s}},
                                           {u"乙"_s, u"高一1"_s, 1001, {u"数学"_s}},
                                           {u"丙"_s, u"高一1"_s, 5000, {u"数学"_s}}}),
                              StoredClassTimetables(classes));
    const auto rows = RollCall::call(data, {u"高一1"_s}, u"周一"_s, u"3"_s, kPeriods);
    ASSERT_TRUE(rows) << rows.error().toStdString();
    EXPECT_EQ(*rows, (QVector<Row>{{u"高一1"_s, u"高一1"_s, u"语文"_s, u"王老师"_s, u" 1人:甲/"_s}}));
    // Neither 1001 nor 5000 is kept as a period, so no students are held under them.
    EXPECT_EQ(data.students(u"高一1"_s, 1001), nullptr);
    EXPECT_EQ(data.students(u"高一1"_s, 5000), nullptr);
}

TEST(RollCall, ClassesInPlanOrderAndLessonsInTextOrder)
{
    // Stored out of order: the classes follow the plan's order and, within one, the lessons theirs.
    const RollCall::Data data(studentRows({{u"甲"_s, u"高一2"_s, 1, {u"物走.高一3"_s}},
                                           {u"乙"_s, u"高一1"_s, 1, {u"语文"_s}},
                                           {u"丙"_s, u"高一2"_s, 1, {u"化走.高一1"_s}}}),
                              timetables({}));
    // timetables({}) supplies no teachers, yet rows still come out for each class and lesson.
    const auto rows = RollCall::call(data, {u"高一1"_s, u"高一2"_s}, u"周一"_s, u"1"_s, 2);
    ASSERT_TRUE(rows);
    QStringList order;
    for (const Row& r : *rows)
        order << r.homeClass + r.lesson;
    // 高一1 comes first, as in the plan, though its student is stored second; within 高一2, 化走
    // precedes 物走 although it is stored after it.
    EXPECT_EQ(order, (QStringList{u"高一1语文"_s, u"高一2化走.高一1"_s, u"高一2物走.高一3"_s}));
}

TEST(RollCall, PlanClassesOnceEachSortedByGradeThenSection)
{
    RowSet plan;
    plan.fields = PlanLayout::fields();
    // " 高一" and "2 " trim to a duplicate of 高一2; sections sort as numbers, so 10 follows 3.
    for (const auto& [grade, section] : {std::pair{u"高一"_s, u"2"_s}, {u"高一"_s, u"1"_s}, {u" 高一"_s, u"2 "_s},
                                         {u"高一"_s, u"3"_s},
                                         {u"高二"_s, u"1"_s}, {u"高一"_s, u"10"_s}}) {
        QVariantList row(plan.fields.size());
        row[PlanLayout::Grade] = grade;
        row[PlanLayout::Section] = section;
        plan.rows << row;
    }
    EXPECT_EQ(RollCall::planClasses(plan), (QStringList{u"高一1"_s, u"高一2"_s, u"高一3"_s, u"高一10"_s, u"高二1"_s}));
}

TEST(RollCallGrid, HoldsTwoRowsPerClassAndGrowsTwoAtATime)
{
    // The counts are checked in sequence on one grid, each fill measured against the rows already
    // there: 2, then 5, 7 and 9.
    RollCall::Grid grid;
    EXPECT_EQ(grid.rowCount(), 2);
    grid.fill(QVector<Row>(4), 1);
    EXPECT_EQ(grid.rowCount(), 5);
    grid.fill(QVector<Row>(5), 1);
    EXPECT_EQ(grid.rowCount(), 7);
    grid.fill({}, 3);
    EXPECT_EQ(grid.rowCount(), 9);
}

TEST(RollCallGrid, MovesTheSelectedRowsAfterTheLastFilledRow)
{
    // Each case starts from four filled rows, classes 1 to 4, filled for three classes, which
    // gives 9 rows.
    const auto filled = [] {
        RollCall::Grid grid;
        QVector<Row> rows;
        for (const QString& c : {u"1"_s, u"2"_s, u"3"_s, u"4"_s})
            rows << Row{c, {}, {}, {}, {}};
        grid.fill(rows, 3);
        return grid;
    };
    const auto order = [](const RollCall::Grid& grid) {
        QString out;
        for (const Row& r : grid.rows())
            out += r.homeClass;
        return out;
    };
    struct MoveCase {
        RollCall::Grid::Selection selection;
        QString refusal;
        QString order;
    };
    // Read against the results, a selection is two corners (row, column) counted from 1, with
    // columns 1 to 5 spanning a whole row; moving rows 1–2 after row 4 gives 3412. Several rows
    // must be selected whole, a single cell is refused as needing no move, and a block reaching
    // past the last filled row is cut off there.
    const MoveCase cases[] = {
        {{1, 1, 2, 5}, {}, u"3412"_s},
        {{2, 5, 1, 1}, {}, u"3412"_s},           // dragged upwards
        {{2, 3, 2, 3}, u"无需移后！"_s, u"1234"_s},
        {{1, 1, 2, 4}, u"必须选中整行！"_s, u"1234"_s},
        {{2, 2, 2, 4}, {}, u"1342"_s},            // part of one row moves it whole
        {{4, 1, 4, 5}, {}, u"1234"_s},            // the last filled row stays
        {{3, 1, 6, 5}, {}, u"1234"_s},            // a block reaching the empty rows ends at the last filled
        {{5, 1, 6, 5}, {}, u"1234"_s},            // empty rows only
    };
    for (const MoveCase& c : cases) {
        RollCall::Grid grid = filled();
        // moveToEnd returns the refusal text, empty on success, and leaves the row count unchanged
        // in every case.
        EXPECT_EQ(grid.moveToEnd(c.selection), c.refusal) << c.order.toStdString();
        EXPECT_EQ(order(grid), c.order);
        EXPECT_EQ(grid.rowCount(), 9);
    }
}
