#include "division/assignmentrefresh.h"

#include "support/testdb.h"

using namespace Qt::StringLiterals;

namespace {

class Refresh : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const QString& column : {u"语文"_s, u"语文数"_s, u"数学"_s, u"数学数"_s})
            t.exec(u"ALTER TABLE 设课表 ADD COLUMN "_s + column + u" TEXT"_s);
        // As an older build stored it: a teacher with a blank before him, another of blanks alone.
        t.storeAsEarlier(u"INSERT INTO 设课表 (年级, 班别, 语文, 语文数, 数学, 数学数) VALUES "
                         "('高一', '1', '张三', '5', ' 李四', '4'), ('高一', '2', '张三', '5', '  ', '0'), "
                         "('高二', NULL, '', '0', NULL, NULL)"_s);
        t.exec(u"INSERT INTO 教师表 VALUES ('赵六', '高二', '13800000006', 1), ('张三', '高一', '13800000001', 3)"_s);
        t.exec(u"INSERT INTO 任课表 VALUES ('旧师', '高一9', '语文', 3, '高一')"_s);
    }
    QStringList column(const QString& sql) const { return t.column(sql); }
    QStringList teachers() const
    {
        return column(u"SELECT 教师名 || '|' || ifnull(年级, '') || '|' || ifnull(手机号, '') || '|' "
                      "|| ifnull(监考限数, '') FROM 教师表 ORDER BY rowid"_s);
    }
    QStringList assignments() const
    {
        return column(u"SELECT 教师 || ',' || 班级名 || ',' || 课程 || ',' || CAST(节数 AS INTEGER) FROM 任课表 ORDER BY rowid"_s);
    }
    TestDb t;
};

} // namespace

TEST_F(Refresh, RebuildsAssignmentsAndKeepsDetailsOfTeachersWhoStillTeach)
{
    const Result<QString> done = AssignmentRefresh(t.db).refresh();

    ASSERT_TRUE(done.ok()) << done.error().toStdString();
    EXPECT_EQ(*done, u"已刷新任教。"_s);
    // Blank and empty cells give no row; 任课表 names the teacher in his one form, as 教师表 does.
    EXPECT_EQ(assignments(), (QStringList{u"张三,高一1,语文,5"_s, u"李四,高一1,数学,4"_s, u"张三,高一2,语文,5"_s}));
    // 张三 keeps his details, 李四 is new with a name only, 赵六 teaches nothing and is gone.
    EXPECT_EQ(teachers(), (QStringList{u"张三|高一|13800000001|3"_s, u"李四|||"_s}));

    ASSERT_TRUE(AssignmentRefresh(t.db).refresh().ok());
    EXPECT_EQ(teachers(), (QStringList{u"张三|高一|13800000001|3"_s, u"李四|||"_s}));
    EXPECT_EQ(assignments().size(), 3);
}

TEST_F(Refresh, EmptyDivisionEmptiesBothTables)
{
    t.exec(u"DELETE FROM 设课表"_s);
    ASSERT_TRUE(AssignmentRefresh(t.db).refresh().ok());
    EXPECT_TRUE(assignments().isEmpty());
    EXPECT_TRUE(teachers().isEmpty());
}

TEST_F(Refresh, FailureLeavesBothTablesAsTheyWere)
{
    t.exec(u"CREATE TRIGGER refuse BEFORE INSERT ON 教师表 BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);
    const Result<QString> done = AssignmentRefresh(t.db).refresh();

    ASSERT_FALSE(done.ok());
    EXPECT_TRUE(done.error().startsWith(u"刷新任教失败，任课表和教师表保持原样："_s)) << done.error().toStdString();
    EXPECT_EQ(assignments(), QStringList{u"旧师,高一9,语文,3"_s});
    EXPECT_EQ(teachers().size(), 2);
}
