#include "scheduling/boardloader.h"
#include "scheduling/planstorage.h"

#include "boardfixture.h"

using namespace Qt::StringLiterals;

namespace {

class PlanStorageTest : public ::testing::Test {
protected:
    BoardFixture f;
    SchoolPlan plan;

    void SetUp() override { plan = BoardLoader::load(f.t.db, f.state).plan; }
    void place(const QString& cls, int day, int period, const QString& course, const QString& teacher)
    {
        ClassTimetable t = plan.classTimetable(cls);
        t.cells[plan.week.index(day, period)] = Lesson{course, teacher};
        plan.classTimetables.insert(cls, t);
    }
    QStringList teacherRows(const QString& teacher)
    {
        return f.rows(u"SELECT 节序, 周一, 周二, 周三, 周四, 周五 FROM 教师课表 WHERE 教师 = ? ORDER BY 节序, rowid"_s,
                      {teacher});
    }
};

TEST_F(PlanStorageTest, SaveWritesOneRowPerPeriodWithDaysOfTheWeekOnly)
{
    place(u"高一1"_s, 1, 1, u"语文"_s, u"张三"_s);
    place(u"高一1"_s, 5, 4, u"英语"_s, u"王五"_s);
    ASSERT_TRUE(PlanStorage::saveClass(f.t.db, plan, u"高一1"_s).ok());

    EXPECT_EQ(f.rows(u"SELECT * FROM 班级课表 ORDER BY rowid"_s),
              (QStringList{u"高一1|1|语文|||||~|~|张三|||||~|~"_s, u"高一1|2||||||~|~||||||~|~"_s,
                           u"高一1|3||||||~|~||||||~|~"_s, u"高一1|4|||||英语|~|~|||||王五|~|~"_s}));
    // Every teacher of a course with periods gets all periods, 孙八 of 英语听说 too.
    EXPECT_EQ(teacherRows(u"张三"_s), (QStringList{u"1|高一1.语文||||"_s, u"2|||||"_s,
                                                   u"3|||||"_s, u"4|||||"_s}));
    EXPECT_EQ(teacherRows(u"王五"_s).last(), u"4|||||高一1.英语"_s);
    EXPECT_EQ(teacherRows(u"孙八"_s).size(), 4);
    EXPECT_TRUE(teacherRows(u"李四"_s).isEmpty()) << "数学 has 0 periods in 高一1";

    const QStringList before = f.rows(u"SELECT rowid, * FROM 教师课表 ORDER BY rowid"_s);
    ASSERT_TRUE(PlanStorage::saveClass(f.t.db, plan, u"高一1"_s).ok());
    EXPECT_EQ(f.rows(u"SELECT rowid, * FROM 教师课表 ORDER BY rowid"_s), before);
    EXPECT_EQ(f.rows(u"SELECT COUNT(*) FROM 班级课表"_s), QStringList{u"4"_s});
}

TEST_F(PlanStorageTest, SaveLeavesNoStaleEntryAndNeverTouchesAnotherClass)
{
    // 张三 taught 高一1 语文 on Monday period 1 and teaches 高一10 on Tuesday period 1;
    // 赵六 no longer teaches 高一1 at all but still holds an entry.
    f.teacherRow(u"张三"_s, 1, {u"高一1.语文"_s, u"高一10.语文"_s, u"会议"_s});
    f.teacherRow(u"赵六"_s, 2, {QString(), u"高一1.数学"_s, u"高一10.数学"_s});
    ASSERT_TRUE(PlanStorage::reloadClass(f.t.db, plan, u"高一1"_s).ok());
    // The lesson moved to Wednesday period 2; Monday period 1 now holds 英语.
    place(u"高一1"_s, 1, 1, u"英语"_s, u"王五"_s);
    place(u"高一1"_s, 3, 2, u"语文"_s, u"张三"_s);
    ASSERT_TRUE(PlanStorage::saveClass(f.t.db, plan, u"高一1"_s).ok());

    EXPECT_EQ(teacherRows(u"张三"_s), (QStringList{u"1||高一10.语文|会议|~|~"_s, u"2|||高一1.语文||"_s,
                                                   u"3|||||"_s, u"4|||||"_s}));
    EXPECT_EQ(teacherRows(u"赵六"_s), QStringList{u"2|~||高一10.数学|~|~"_s});
    EXPECT_EQ(plan.teacherTimetables[u"张三"_s].cells[plan.week.index(3, 2)], u"高一1.语文"_s);
    EXPECT_EQ(plan.teacherTimetables[u"张三"_s].cells[plan.week.index(1, 1)], QString());
}

TEST_F(PlanStorageTest, ClearEmptiesOnlyTheClassAndBindsItsName)
{
    const QString quoted = u"高一' OR '1'='1"_s;
    // A class no door takes, held by a plan written elsewhere: the plan's connection writes it back.
    f.t.storeAsEarlier(u"INSERT INTO 任课表 (班级名) VALUES (?)"_s, {quoted});
    int day = 1;
    for (const QString& cls : {u"高一1"_s, u"高一10"_s, quoted}) {
        place(cls, day++, 2, u"语文"_s, u"张三"_s);
        ASSERT_TRUE(PlanStorage::saveClass(f.t.db, plan, cls).ok());
    }
    f.teacherRow(u"赵六"_s, 1, {u"高一1.数学"_s, u"高一10.数学"_s});

    ASSERT_TRUE(PlanStorage::clearClass(f.t.db, plan, quoted).ok());
    EXPECT_EQ(f.rows(u"SELECT DISTINCT 班级 FROM 班级课表 ORDER BY rowid"_s), (QStringList{u"高一1"_s, u"高一10"_s}));

    ASSERT_TRUE(PlanStorage::clearClass(f.t.db, plan, u"高一1"_s).ok());
    EXPECT_EQ(f.rows(u"SELECT DISTINCT 班级 FROM 班级课表"_s), QStringList{u"高一10"_s});
    EXPECT_EQ(teacherRows(u"赵六"_s), QStringList{u"1||高一10.数学|~|~|~"_s});
    EXPECT_EQ(f.rows(u"SELECT 周一, 周二, 周三 FROM 教师课表 WHERE 教师 = '张三' AND 节序 = 2"_s),
              QStringList{u"|高一10.语文|"_s});
    EXPECT_TRUE(plan.classTimetable(u"高一1"_s).cells[plan.week.index(1, 2)].isFree());
}

TEST_F(PlanStorageTest, FailedSaveChangesNothing)
{
    place(u"高一1"_s, 1, 1, u"语文"_s, u"张三"_s);
    ASSERT_TRUE(PlanStorage::saveClass(f.t.db, plan, u"高一1"_s).ok());
    const QStringList before = f.rows(u"SELECT * FROM 班级课表 ORDER BY rowid"_s);
    // A trigger makes the teacher write fail after the class rows were replaced.
    f.t.exec(u"CREATE TRIGGER refuse BEFORE UPDATE ON 教师课表 BEGIN SELECT RAISE(ABORT, 'locked'); END"_s);
    place(u"高一1"_s, 1, 1, QString(), QString());
    const Status s = PlanStorage::saveClass(f.t.db, plan, u"高一1"_s);
    EXPECT_FALSE(s.ok());
    EXPECT_TRUE(s.error().startsWith(u"保存失败"_s)) << s.error().toStdString();
    EXPECT_EQ(f.rows(u"SELECT * FROM 班级课表 ORDER BY rowid"_s), before);
}

TEST_F(PlanStorageTest, SavedWeekSurvivesAReload)
{
    place(u"高一10"_s, 4, 3, u"数学"_s, u"李四"_s);
    ASSERT_TRUE(PlanStorage::saveClass(f.t.db, plan, u"高一10"_s).ok());
    const SchoolPlan again = BoardLoader::load(f.t.db, f.state).plan;
    EXPECT_EQ(again.classTimetable(u"高一10"_s).cells, plan.classTimetable(u"高一10"_s).cells);
    EXPECT_EQ(again.teacherTimetables[u"李四"_s].cells[again.week.index(4, 3)], u"高一10.数学"_s);
}

} // namespace

namespace {

TEST_F(PlanStorageTest, SaveKeepsTheJointTeachersCopyOfTheClassesLessons)
{
    // 李四 teaches 语文 of 高一1 jointly with 张三; the hidden copy wrote his cells.
    plan.jointTeaching << JointTeaching{u"高一1"_s, u"语文"_s, u"张三"_s, u"李四"_s};
    place(u"高一1"_s, 1, 1, u"语文"_s, u"张三"_s);
    place(u"高一1"_s, 2, 1, u"英语"_s, u"王五"_s);
    f.teacherRow(u"李四"_s, 1, {u"高一1.语文"_s, u"高一1.语文"_s});
    ASSERT_TRUE(PlanStorage::saveClass(f.t.db, plan, u"高一1"_s).ok());
    // Monday still holds 语文 and keeps the copy; Tuesday's copy no longer matches a lesson.
    EXPECT_EQ(teacherRows(u"李四"_s).first(), u"1|高一1.语文||~|~|~"_s);
}

} // namespace
