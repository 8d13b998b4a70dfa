/*
 * Tests Snapshots, which reads one class's or one teacher's stored timetable into a titled grid
 * for display. ofClass and ofTeacher return an error when nothing is selected. When a name finds
 * no rows, or is a dashed separator, they succeed but hold no snapshot. Names and cell texts are
 * trimmed. Each row is placed at the period its 节序 gives, and rows beyond the week's period count
 * are dropped.
 */
#include "scheduling/snapshots.h"

#include "boardfixture.h"

using namespace Qt::StringLiterals;

namespace {

TEST(Snapshots, RefusesWithoutSelectionAndDrawsNothingWithoutRows)
{
    BoardFixture f;
    // The grid takes its column count from the first value, five days, and its row count from the
    // second, four periods.
    const Week week{5, 4, 2};
    const auto noClass = Snapshots::ofClass(f.t.db, week, std::nullopt);
    EXPECT_EQ(noClass.error(), u"请先在右侧班级课表中 选取一行， 使该行呈现高亮度（黑色）显示 才能对该班做出快照！"_s);
    const auto noTeacher = Snapshots::ofTeacher(f.t.db, week, std::nullopt);
    EXPECT_EQ(noTeacher.error(), u"请先在右侧教师名表中 选取一位教师， 使其呈现高亮度显示 才能对该教师做出快照！"_s);
    // A separator entry of the teacher list succeeds but gives no snapshot.
    const auto separator = Snapshots::ofTeacher(f.t.db, week, u"----高一"_s);
    ASSERT_TRUE(separator.ok());
    EXPECT_FALSE(separator->has_value());
    // A quote in the name is bound, not spliced into the query.
    const auto quoted = Snapshots::ofClass(f.t.db, week, u"高一'1"_s);
    ASSERT_TRUE(quoted.ok());
    EXPECT_FALSE(quoted->has_value());
}

TEST(Snapshots, TakesTrimmedCellsOfAtMostOneRowPerPeriod)
{
    BoardFixture f;
    // Five periods are inserted with a leading space in each cell. Only four come back: the fourth
    // row trims to "语文4", and the NULL in 周二 and the days never written read as empty strings.
    for (int p = 1; p <= 5; ++p)   // one row more than the week has periods
        f.t.exec(u"INSERT INTO 班级课表 (班级, 节序, 周一, 周二) VALUES ('高一1', ?, ?, NULL)"_s,
                 {p, QString(u" 语文"_s + QString::number(p))});
    f.teacherRow(u"张三"_s, 1, {u" 高一1.语文 "_s});
    const auto cls = Snapshots::ofClass(f.t.db, Week{5, 4, 2}, u" 高一1 "_s);
    ASSERT_TRUE(cls.ok() && cls->has_value());
    EXPECT_EQ((*cls)->title, u"高一1班级课表快照："_s);
    ASSERT_EQ((*cls)->rows.size(), 4);
    EXPECT_EQ((*cls)->rows[3], (QStringList{u"语文4"_s, QString(), QString(), QString(), QString()}));
    const auto teacher = Snapshots::ofTeacher(f.t.db, Week{5, 4, 2}, u"张三 "_s);
    ASSERT_TRUE(teacher.ok() && teacher->has_value());
    EXPECT_EQ((*teacher)->title, u"张三教师课表快照："_s);
    EXPECT_EQ((*teacher)->rows[0][0], u"高一1.语文"_s);
    // firstFree gives the index of the first false entry, so the second entry here gives 1, and -1
    // when every entry is true.
    EXPECT_EQ(Snapshots::firstFree({true, false, true, false}), 1);
    EXPECT_EQ(Snapshots::firstFree(QVector<bool>(10, true)), -1);
}

// Each stored row stands at the period its 节序 names, whatever its place in the table; a period
// without a row is drawn empty.
TEST(Snapshots, EveryRowStandsAtItsOwnPeriod)
{
    BoardFixture f;
    for (const int p : {3, 1, 4})
        f.t.exec(u"INSERT INTO 班级课表 (班级, 节序, 周一) VALUES ('高一10', ?, ?)"_s, {p, QString(u"课"_s + QString::number(p))});
    for (const int p : {2, 1})
        f.teacherRow(u"李四"_s, p, {QString(u"高一10.课"_s + QString::number(p))});
    // With one day and four periods, class rows 3, 1 and 4 land at indexes 2, 0 and 3, and index 1
    // stays empty. Teacher rows 2 and 1 fill indexes 1 and 0.
    const Week week{1, 4, 2};
    const auto cls = Snapshots::ofClass(f.t.db, week, u"高一10"_s);
    ASSERT_TRUE(cls.ok() && cls->has_value());
    EXPECT_EQ((*cls)->rows, (QVector<QStringList>{{u"课1"_s}, {QString()}, {u"课3"_s}, {u"课4"_s}}));
    const auto teacher = Snapshots::ofTeacher(f.t.db, week, u"李四"_s);
    ASSERT_TRUE(teacher.ok() && teacher->has_value());
    EXPECT_EQ((*teacher)->rows,
              (QVector<QStringList>{{u"高一10.课1"_s}, {u"高一10.课2"_s}, {QString()}, {QString()}}));
}

} // namespace
