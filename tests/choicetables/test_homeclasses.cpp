#include "choicetables/homeclasses.h"

#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

PlanUnit unit(const QString& grade, const QString& section, const QString& list)
{
    PlanUnit u;
    u.grade = grade;
    u.section = section;
    u.list = list;
    return u;
}

} // namespace

// 导师班 holds the class name; a plan imported before holds the bare 班别, read with the
// student's own grade.
TEST(HomeClasses, ABareLabelIsReadWithTheGradeOfTheClassThatListsTheStudent)
{
    const HomeClasses classes({unit(u"高二"_s, u"1"_s, u"/郑双名/甲/"_s), unit(u"高二"_s, u"1"_s, u"/乙/"_s),
                               unit(u"高二"_s, u"4"_s, u"/郑双名/丙/"_s), unit(u"高一"_s, u"4"_s, u"/丁/"_s),
                               unit(u"高三"_s, u"7"_s, u"/戊/"_s)});
    const struct {
        QString stored;
        QString name;
        QString read;
    } cases[] = {
        {u"高二1"_s, u"郑双名"_s, u"高二1"_s},   // a class name stands
        {u" 高二4 "_s, u"郑双名"_s, u"高二4"_s},
        {u"1"_s, u"郑双名"_s, u"高二1"_s},       // the class of this label that lists him
        {u"4"_s, u"郑双名"_s, u"高二4"_s},
        {u"1"_s, u"乙"_s, u"高二1"_s},
        {u"4"_s, u"丁"_s, u"高一4"_s},           // 4 is a class of two grades: his own
        {u"4"_s, u"无名"_s, u"4"_s},             // listed in neither: no grade of his own
        {u"7"_s, u"无名"_s, u"高三7"_s},         // the only grade with a class 7
        {u"9"_s, u"甲"_s, u"9"_s},               // no class of the plan
        {u"高一（3）班"_s, u"甲"_s, u"高一（3）班"_s},
        {QString(), u"甲"_s, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(classes.className(c.stored, c.name), c.read) << c.stored.toStdString() << c.name.toStdString();
    EXPECT_EQ(HomeClasses().className(u" 1 "_s, u"甲"_s), u"1"_s) << "without a plan the text stands";
}

TEST(HomeClasses, RecordsAreReadFromTheStoredPlan)
{
    TestDb t;
    t.exec(u"INSERT INTO 分层计划 (年级, 班别, 学生名单) VALUES ('高二', '1', '/郑双名/'), ('高二', '4', '/郑双名/')"_s);
    t.exec(u"INSERT INTO 选课回信 (学号, 姓名, 导师班) VALUES ('S1', '郑双名', '1'), ('S4', '郑双名', '高二4'), "
           u"('S9', '王五', NULL)"_s);
    const Result<QVector<ReplyRecord>> records = HomeClasses::records(t.sql());
    ASSERT_TRUE(records.ok()) << records.error().toStdString();
    QStringList read;
    for (const ReplyRecord& r : *records)
        read << r.number + u'|' + r.homeClass;
    EXPECT_EQ(read, (QStringList{u"S1|高二1"_s, u"S4|高二4"_s, u"S9|"_s}));
    EXPECT_EQ(t.column(u"SELECT 导师班 FROM 选课回信 WHERE 学号 = 'S1'"_s), QStringList{u"1"_s}) << "nothing written";
}
