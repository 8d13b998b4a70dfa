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

ChoiceDivisionRow numbered(const QString& number, const QString& grade, const QString& label, const QString& remark = u"OK"_s)
{
    ChoiceDivisionRow r;
    r.numberText = number;
    r.grade = grade;
    r.label = label;
    r.remark = remark;
    return r;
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

// A bare 班别 no class of the plan or of 选课分班 gives a grade to (a class without units of an
// older plan) is read with the grade of the student's own 班级 in 选课回信.
TEST(HomeClasses, ABareLabelNothingElseReadsTakesTheGradeOfTheStudentsClass)
{
    const HomeClasses classes({unit(u"高二"_s, u"1"_s, u"/甲/"_s), unit(u"高二"_s, u"4"_s, u"/乙/"_s),
                               unit(u"高一"_s, u"4"_s, u"/丁/"_s)},
                              {numbered(u"6"_s, QString(), QString(), u"加强班"_s)});
    const struct {
        QString stored;
        QString name;
        QString rollClass;
        QString read;
    } cases[] = {
        {u"9"_s, u"甲"_s, u"高一3"_s, u"高一9"_s},      // no class 9 anywhere: his 班级's grade
        {u" 9 "_s, u"甲"_s, u" 高三（3）"_s, u"高三9"_s},
        {u"4"_s, u"无名"_s, u"高三2"_s, u"高三4"_s},    // 4 of two grades, listed in neither
        {u"4"_s, u"丁"_s, u"高三2"_s, u"高一4"_s},      // the class that lists him comes first
        {u"1"_s, u"无名"_s, u"高一5"_s, u"高二1"_s},    // the only grade with a class 1 comes first
        {u"9"_s, u"甲"_s, u"9"_s, u"9"_s},              // a 班级 without a grade gives none
        {u"9"_s, u"甲"_s, QString(), u"9"_s},
        {u"6"_s, u"甲"_s, u"高一3"_s, u"6"_s},          // a 班号 that is no home class stays for its note
        {u"高一（3）班"_s, u"甲"_s, u"高二1"_s, u"高一（3）班"_s},
        {u"高一"_s, u"甲"_s, u"高二1"_s, u"高一"_s},    // a grade alone is no 班别
    };
    for (const auto& c : cases)
        EXPECT_EQ(classes.className(c.stored, c.name, c.rollClass), c.read)
            << c.stored.toStdString() << c.name.toStdString() << c.rollClass.toStdString();
}

// Two grades of the plan share a 班别 (高一1 and 高二1, 导师班 "1" as older plans store it): the
// grade of the student's 班级 says which class is his, whatever another grade's list names; the
// lists decide only where his 班级 gives the plan no class.
TEST(HomeClasses, ABareLabelIsReadWithTheGradeOfTheStudentsClassBeforeTheLists)
{
    const HomeClasses classes({unit(u"高一"_s, u"1"_s, u"/郑双名/"_s), unit(u"高二"_s, u"1"_s, u"/郑双名/胡涛超/"_s),
                               unit(u"高二"_s, u"4"_s, u"/郑双名/"_s)},
                              {numbered(u"1"_s, u"高三"_s, u"5"_s), numbered(u"2"_s, u"高三"_s, u"1"_s)});
    const struct {
        QString stored;
        QString name;
        QString rollClass;
        QString read;
    } cases[] = {
        {u"1"_s, u"胡涛超"_s, u"高一1"_s, u"高一1"_s},    // a newcomer of 高一 while 高二1's list names a 胡涛超
        {u"1"_s, u"郑双名"_s, u"高二1"_s, u"高二1"_s},    // namesakes of the two grades, each his own
        {u"1"_s, u"郑双名"_s, u" 高一1 "_s, u"高一1"_s},
        {u"4"_s, u"郑双名"_s, u"高二4"_s, u"高二4"_s},
        {u"1"_s, u"胡涛超"_s, u"高一（3）"_s, u"高一1"_s}, // his 班级 before the division: its grade alone counts
        {u"4"_s, u"郑双名"_s, u"高一3"_s, u"高二4"_s},    // no 高一4 in the plan: the list decides
        {u"1"_s, u"胡涛超"_s, QString(), u"高二1"_s},     // no 班级: the list decides
        {u"1"_s, u"胡涛超"_s, u"1"_s, u"高二1"_s},        // a 班级 without a grade gives none
        {u"1"_s, u"甲"_s, u"高三2"_s, u"高三5"_s},        // a class only 选课分班 names yields to its 班号
        {u"2"_s, u"甲"_s, u"高一3"_s, u"高三1"_s},        // 高一2 is no class: the 班号
        {u"高二1"_s, u"胡涛超"_s, u"高一1"_s, u"高二1"_s}, // a class name stands
    };
    for (const auto& c : cases)
        EXPECT_EQ(classes.className(c.stored, c.name, c.rollClass), c.read)
            << c.stored.toStdString() << c.name.toStdString() << c.rollClass.toStdString();
}

// The choose-three planning stores the 班号 of its class in 选课分班; a fixed-two plan of another
// grade may share the labels.
TEST(HomeClasses, AChooseThreeClassNumberIsReadAsTheClassItsRowNames)
{
    const HomeClasses classes({unit(u"高二"_s, u"1"_s, u"/甲/"_s), unit(u"高二"_s, u"7"_s, u"/乙/"_s)},
                              {numbered(u"1"_s, u"高一"_s, u"1"_s), numbered(u"2"_s, u" 高一 "_s, u"2"_s),
                               numbered(u"3"_s, u"高一"_s, u"甲班"_s), numbered(u"4"_s, QString(), QString(), QString()),
                               numbered(u"5"_s, u"高一"_s, QString()), numbered(u"6"_s, QString(), QString(), u"加强班"_s),
                               numbered(u"8"_s, u"高一"_s, u"8"_s), numbered(u"8"_s, u"高一"_s, u"9"_s),
                               numbered(u"9"_s, u"高一"_s, u"9"_s), numbered(u"9"_s, u"高一"_s, u"9"_s)});
    const struct {
        QString stored;
        QString name;
        QString read;
        QString note;
    } cases[] = {
        {u"2"_s, u"丙"_s, u"高一2"_s, {}},
        {u" 3 "_s, u"丙"_s, u"高一甲班"_s, {}},
        {u"高一3"_s, u"丙"_s, u"高一3"_s, {}},     // any other text stands
        {u"高一甲班"_s, u"丙"_s, u"高一甲班"_s, {}},
        {u"1"_s, u"甲"_s, u"高二1"_s, {}},         // the plan's class that lists him comes first
        {u"1"_s, u"丙"_s, u"高一1"_s, {}},
        {u"7"_s, u"丙"_s, u"高二7"_s, {}},         // no 班号 7: the only grade with a class 7
        {u"9"_s, u"丙"_s, u"高一9"_s, {}},         // one class given twice
        {u"4"_s, u"丙"_s, u"4"_s, u"选课分班班号 4 的年级或班别未填"_s},
        {u"5"_s, u"丙"_s, u"5"_s, u"选课分班班号 5 的年级或班别未填"_s},
        {u"6"_s, u"丙"_s, u"6"_s, u"选课分班班号 6 是加强班，不是导师班"_s},
        {u"8"_s, u"丙"_s, u"8"_s, u"选课分班班号 8 有多行，所指的班不一致"_s},
        {u"12"_s, u"丙"_s, u"12"_s, {}},
    };
    for (const auto& c : cases) {
        const QString read = classes.className(c.stored, c.name);
        EXPECT_EQ(read, c.read) << c.stored.toStdString() << c.name.toStdString();
        EXPECT_EQ(classes.numberNote(read), c.note) << c.stored.toStdString();
    }
}

// The choose-three year before its plan lists anyone: 导师班 holds the bare 班别 its rows of
// 选课分班 name ("3"), read with the grade of the one class of that label; a label two grades
// share, or a 班号 of another row, reads as before.
TEST(HomeClasses, ABareLabelOfTheChooseThreeDivisionIsReadWithItsGrade)
{
    const HomeClasses classes({}, {numbered(u"11"_s, u"高二"_s, u"3"_s), numbered(u"12"_s, u"高二"_s, u"4"_s),
                                   numbered(u"13"_s, u"高一"_s, u"4"_s), numbered(u"14"_s, u"高二"_s, u"11"_s),
                                   numbered(u"15"_s, u"高二"_s, u"5"_s, u"加强班"_s)});
    const struct {
        QString stored;
        QString read;
    } cases[] = {
        {u"3"_s, u"高二3"_s},
        {u" 3 "_s, u"高二3"_s},
        {u"4"_s, u"4"_s},      // 高一4 and 高二4: no grade of his own
        {u"11"_s, u"高二3"_s},  // the 班号 11 comes before the label 11
        {u"5"_s, u"5"_s},      // a reinforcement class is no home class
        {u"高二3"_s, u"高二3"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(classes.className(c.stored, u"甲"_s), c.read) << c.stored.toStdString();
}

TEST(HomeClasses, RecordsAreReadFromTheStoredPlan)
{
    TestDb t;
    t.exec(u"INSERT INTO 分层计划 (年级, 班别, 学生名单) VALUES ('高二', '1', '/郑双名/'), ('高二', '4', '/郑双名/')"_s);
    t.exec(u"INSERT INTO 选课分班 (班号, 年级, 班别, 备注) VALUES ('12', '高一', '3', 'OK')"_s);
    t.exec(u"INSERT INTO 选课回信 (学号, 姓名, 导师班) VALUES ('S1', '郑双名', '1'), ('S4', '郑双名', '高二4'), "
           u"('S9', '王五', NULL), ('S12', '赵六', '12'), ('S3', '孙七', '3')"_s);
    t.exec(u"INSERT INTO 选课回信 (学号, 姓名, 导师班, 班级) VALUES ('S5', '钱八', '9', '高三5')"_s);
    const Result<QVector<ReplyRecord>> records = HomeClasses::records(t.db);
    ASSERT_TRUE(records.ok()) << records.error().toStdString();
    QStringList read;
    for (const ReplyRecord& r : *records)
        read << r.number + u'|' + r.homeClass;
    EXPECT_EQ(read, (QStringList{u"S1|高二1"_s, u"S4|高二4"_s, u"S9|"_s, u"S12|高一3"_s, u"S3|高一3"_s, u"S5|高三9"_s}));
    EXPECT_EQ(t.column(u"SELECT 导师班 FROM 选课回信 WHERE 学号 = 'S1'"_s), QStringList{u"1"_s}) << "nothing written";
}
