/*
 * Tests that PlanStateSource hands out each table of a plan database as a row set, and that
 * StateLoader::load fills a SharedState from that source. With a closed database no part has a
 * value, and loading then leaves the state as it was.
 */
#include "division/planstatesource.h"

#include "core/sharedstate.h"
#include "core/stateloader.h"
#include "support/testdb.h"

using namespace Qt::StringLiterals;

// Each part of the state comes from its own table, through the owners.
TEST(PlanStateSource, HandsOutEachTableAndTheDivisionsColumns)
{
    // The division table gets one course pair: the course column holds the teacher and its 数
    // column holds the hours.
    TestDb t;
    t.exec(u"ALTER TABLE 设课表 ADD COLUMN 语文 TEXT"_s);
    t.exec(u"ALTER TABLE 设课表 ADD COLUMN 语文数 NUMERIC"_s);
    t.exec(u"INSERT INTO 设课表 (年级, 班别, 语文, 语文数) VALUES ('高一', '1', '张三', 5), ('高一', '2', '李四', 4)"_s);
    t.exec(u"INSERT INTO 课程表 (课程名) VALUES ('语文')"_s);
    t.exec(u"INSERT INTO 参数 VALUES (5, 8, 4, 50)"_s);
    t.exec(u"INSERT INTO 年级表 (年级名) VALUES ('高一')"_s);
    t.exec(u"INSERT INTO 教师表 (教师名) VALUES ('张三'), ('李四')"_s);
    t.exec(u"INSERT INTO 班级表 (年级名, 班别, 班主任) VALUES ('高一', '2', '李四')"_s);

    const PlanStateSource source(t.db);
    ASSERT_TRUE(source.division().has_value());
    EXPECT_EQ(source.division()->rows.size(), 2);
    EXPECT_EQ(source.courses()->rows.size(), 1);
    EXPECT_EQ(source.teachers()->rows.size(), 2);
    // The columns come back as the key, grade and class label, then each course pair in the order
    // the columns were added.
    EXPECT_EQ(*source.divisionColumns(), (QStringList{u"编号"_s, u"年级"_s, u"班别"_s, u"语文"_s, u"语文数"_s}));
    // Empty is not unreadable: an empty 作息表 is a set without rows.
    ASSERT_TRUE(source.bellTimes().has_value());
    EXPECT_TRUE(source.bellTimes()->rows.isEmpty());

    SharedState state;
    EXPECT_TRUE(StateLoader::load(source, state).isEmpty());
    EXPECT_EQ(state.ClassCount, 2);
    EXPECT_EQ(state.ClassList, u"/高一1/高一2/"_s);
    // Entry 0 stays 0 so that class n sits at index n; the two classes carry 5 and 4 hours.
    EXPECT_EQ(state.ClassWeeklyPeriods, (QVector<int>{0, 5, 4}));
    EXPECT_EQ(state.CourseCount, 1);
    EXPECT_EQ(state.TeacherList, u"/张三/李四/"_s);
    EXPECT_EQ(state.DaysPerWeek, 5);
    // Key 2 matches the second class, whose 班级表 row names 李四; class 1 has no 班级表 row.
    EXPECT_EQ(state.HeadTeachers.value(2), u"李四"_s);
}

// A closed plan gives nothing at all, so the state keeps what it had.
TEST(PlanStateSource, AClosedPlanIsUnreadableNotEmpty)
{
    TestDb t;
    // The connection is closed before the source is built, so every read fails rather than
    // returning no rows.
    t.db.close();
    const PlanStateSource source(t.db);
    EXPECT_FALSE(source.parameters().has_value());
    EXPECT_FALSE(source.division().has_value());
    EXPECT_FALSE(source.courses().has_value());
    EXPECT_FALSE(source.divisionColumns().has_value());

    SharedState state;
    state.ClassCount = 3;
    state.TeacherList = u"/王五/"_s;
    StateLoader::load(source, state);
    EXPECT_EQ(state.ClassCount, 3);
    EXPECT_EQ(state.TeacherList, u"/王五/"_s);
}
