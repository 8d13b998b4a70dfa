/*
 * Checks TeacherWeek::show, which reads one teacher's 教师课表 rows from a BoardFixture database and
 * returns the periods set by assignment, the periods placed and the cells of the week. Each test
 * gives the plan its assignments through planWith and writes rows into the fixture before the
 * call.
 */
#include "scheduling/teacherweek.h"

#include "boardfixture.h"

using namespace Qt::StringLiterals;

namespace {

// The week is 5 days by 4 periods, so show returns 20 cells; only the assignments differ between
// tests.
SchoolPlan planWith(const QVector<Assignment>& assignments)
{
    SchoolPlan plan;
    plan.week = Week{5, 4, 2};
    plan.assignments = assignments;
    return plan;
}

TEST(TeacherWeek, ListsSetAndPlacedPeriodsAndTheWeek)
{
    BoardFixture f;
    const SchoolPlan plan = planWith({{u"甲"_s, u"高一1"_s, u"语文"_s, 5, {}},
                                      {u"甲"_s, u"高一1"_s, u"语文拓展"_s, 2, {}},
                                      {u"甲"_s, u"高一11"_s, u"语文"_s, 4, {}},
                                      {u"乙"_s, u"高一2"_s, u"语文"_s, 5, {}}});
    f.teacherRow(u"甲"_s, 1, {u"高一1.语文"_s, u" 高一1.语文 "_s, u"高一1.语文拓展"_s, u"会议"_s});
    f.teacherRow(u"甲"_s, 2, {u"高一11.语文"_s});
    // A second row of period 2: counting takes the first row, the week shows the last value.
    f.teacherRow(u"甲"_s, 2, {u"高一1.语文"_s, QString(), u"高一1.语文"_s});
    f.teacherRow(u"乙"_s, 1, {QString(), u"高一2.语文"_s});

    const Result<TeacherWeekView> v = TeacherWeek::show(f.t.db, plan, u"甲"_s);
    ASSERT_TRUE(v.ok()) << v.error().toStdString();
    // 乙's assignment is left out, so the total is 5 + 2 + 4 = 11.
    EXPECT_EQ(v->setLines, (QStringList{u"已设："_s, u"高一1.语文:5 节"_s, u"高一1.语文拓展:2 节"_s,
                                        u"高一11.语文:4 节"_s, u"---共计节数 11"_s}));
    // 高一1.语文 counts once per exact cell: not for 高一1.语文拓展 and not for 高一11.语文.
    EXPECT_EQ(v->placedLines, (QStringList{u"已排："_s, u"高一1.语文:3节"_s, u"高一1.语文拓展:1节"_s,
                                           u"高一11.语文:1节"_s, u"----共计节数 5"_s}));
    // index(day, period) counts period by period, so (2, 1) is cell 1 and (1, 2) is cell 5. The
    // padded text at (2, 1) is shown exactly as it was stored.
    const Week& w = plan.week;
    EXPECT_EQ(v->cells[w.index(2, 1)], u" 高一1.语文 "_s);
    EXPECT_EQ(v->cells[w.index(4, 1)], u"会议"_s);
    EXPECT_EQ(v->cells[w.index(1, 2)], u"高一1.语文"_s);
    EXPECT_EQ(v->cells[w.index(3, 2)], u"高一1.语文"_s);
    EXPECT_EQ(v->cells[w.index(2, 3)], QString());
}

TEST(TeacherWeek, SeparatorItemShowsOnlyHeadersAndZeroTotals)
{
    BoardFixture f;
    const SchoolPlan plan = planWith({{u"甲"_s, u"高一1"_s, u"语文"_s, 5, {}}});
    f.teacherRow(u"甲"_s, 1, {u"高一1.语文"_s});
    // A name starting with dashes matches none of 甲's rows or assignments, so only headers, zero
    // totals and 20 empty cells come back, even though 甲 has a row in the fixture.
    const Result<TeacherWeekView> v = TeacherWeek::show(f.t.db, plan, u"----高一"_s);
    ASSERT_TRUE(v.ok());
    EXPECT_EQ(v->setLines, (QStringList{u"已设："_s, u"---共计节数 0"_s}));
    EXPECT_EQ(v->placedLines, (QStringList{u"已排："_s, u"----共计节数 0"_s}));
    EXPECT_EQ(v->cells, QVector<QString>(20));
}

} // namespace
