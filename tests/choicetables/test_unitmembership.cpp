#include "choicetables/unitmembership.h"

#include "choicetables/homeclasses.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// 高二1 with 物走1 (甲, 林强) and 化走1 (丙), 高二2 with 生走2 (丁, 戊); every student his 学号.
struct Year {
    QVector<UnitMembership::Listing> units{{u"高二1"_s, u"/甲/林强/"_s, u"物走1"_s},
                                           {u"高二1"_s, u"/丙/"_s, u"化走1"_s},
                                           {u"高二2"_s, u"/丁/戊/"_s, u"生走2"_s}};
    QVector<ReplyRecord> replies{{u"1001"_s, u"甲"_s, u"高二1"_s, {}}, {u"1002"_s, u"林强"_s, u"高二1"_s, {}},
                                 {u"1003"_s, u"丙"_s, u"高二1"_s, {}}, {u"1004"_s, u"丁"_s, u"高二2"_s, {}},
                                 {u"1005"_s, u"戊"_s, u"高二2"_s, {}}};

    void add(const QString& number, const QString& name, const QString& homeClass)
    {
        replies << ReplyRecord{number, name, homeClass, {}};
        replies.last().id = replies.size();
    }
    Year()
    {
        for (int i = 0; i < replies.size(); ++i)
            replies[i].id = i + 1;
    }
};

// Each unit's 学号, units apart by "|": "1001,1002|1003|1004,1005".
QString membersOf(const UnitMembership& m, int units)
{
    QStringList out;
    for (int u = 0; u < units; ++u) {
        QStringList numbers;
        for (const UnitMembership::Student& s : m.students(u))
            numbers << s.number;
        out << numbers.join(u',');
    }
    return out.join(u'|');
}

const QString kAsListed = u"1001,1002|1003|1004,1005"_s;

} // namespace

// Every piece resolved once to one student of its class, by his 学号; what cannot be is named
// with the class and unit, and puts no one in a unit.
TEST(UnitMembership, EachPieceIsOneStudentOfItsClassOrIsNamed)
{
    const QString twice = u"（这些走班单元的学生名单都列有该学生，一名学生只能在其中一个单元）"_s;
    const struct {
        const char* change;
        std::function<void(Year&)> make;
        QString members;
        QStringList lines;
    } cases[] = {
        {"as listed", [](Year&) {}, kAsListed, {}},
        {"blanks at the ends and a form drawn alike", [](Year& y) { y.units[0].list = u"/ 甲\u3000/\uF9F4强/"_s; },
         kAsListed, {}},
        {"a list without its leading and closing slash", [](Year& y) { y.units[0].list = u"甲/林强"_s; }, kAsListed, {}},
        {"a blank line of the list", [](Year& y) { y.units[0].list = u"/甲//\u3000/林强/"_s; }, kAsListed, {}},
        {"another class's student added", [](Year& y) { y.units[2].list = u"/丁/戊/甲/"_s; }, kAsListed,
         {u"甲（高二2 生走2）：选课回信中该姓名的学生在 高二1，不是本班的学生"_s}},
        {"moved into a unit of another class",
         [](Year& y) {
             y.units[0].list = u"/林强/"_s;
             y.units[2].list = u"/丁/戊/甲/"_s;
         },
         u"1002|1003|1004,1005"_s,
         {u"甲（高二2 生走2）：选课回信中该姓名的学生在 高二1，不是本班的学生"_s,
          u"甲（高二1）：本班走班单元的学生名单都没有列出该生"_s}},
        {"a name 选课回信 lacks", [](Year& y) { y.units[1].list = u"/丙/王小明/"_s; }, kAsListed,
         {u"王小明（高二1 化走1）：选课回信中没有这名学生"_s}},
        {"a blank inside a name", [](Year& y) { y.units[0].list = u"/甲/林\u3000强/"_s; }, u"1001|1003|1004,1005"_s,
         {u"林\u3000强（高二1 物走1）：选课回信中没有这名学生"_s, u"林强（高二1）：本班走班单元的学生名单都没有列出该生"_s}},
        {"a student deleted from 选课回信", [](Year& y) { y.replies.removeAt(2); }, u"1001,1002||1004,1005"_s,
         {u"丙（高二1 化走1）：选课回信中没有这名学生"_s}},
        {"namesakes in one class", [](Year& y) { y.add(u"1006"_s, u"甲"_s, u"高二1"_s); }, u"1002|1003|1004,1005"_s,
         {u"甲（高二1 物走1）：选课回信中本班有 2 名学生同名（学号 1001、1006），无法确定是哪一名。请在选课回信和学生名单中改名区分，"
          u"系统不接受同名须请进行处理：方法按年龄在姓名前后加一字“大”或“小”！"_s}},
        {"namesakes listed together", [](Year& y) {
             y.add(u"1006"_s, u"甲"_s, u"高二1"_s);
             y.units[0].list = u"/甲/林强/ 甲/"_s;
         },
         u"1002|1003|1004,1005"_s,
         {u"甲（高二1 物走1）：选课回信中本班有 2 名学生同名（学号 1001、1006），无法确定是哪一名。请在选课回信和学生名单中改名区分，"
          u"系统不接受同名须请进行处理：方法按年龄在姓名前后加一字“大”或“小”！"_s}},
        {"namesakes listed by two units of their class", [](Year& y) {
             y.add(u"1006"_s, u"甲"_s, u"高二1"_s);
             y.units[1].list = u"/丙/甲/"_s;
         },
         u"1002|1003|1004,1005"_s,
         {u"甲（高二1 物走1、化走1）：选课回信中本班有 2 名学生同名（学号 1001、1006），无法确定是哪一名。请在选课回信和学生名单中改名区分，"
          u"系统不接受同名须请进行处理：方法按年龄在姓名前后加一字“大”或“小”！"_s}},
        {"a name 选课回信 lacks, listed twice", [](Year& y) { y.units[1].list = u"/丙/王小明/王小明/"_s; }, kAsListed,
         {u"王小明（高二1 化走1）：选课回信中没有这名学生"_s}},
        {"namesakes in two classes",
         [](Year& y) {
             y.add(u"1006"_s, u"甲"_s, u"高二2"_s);
             y.units[2].list = u"/丁/戊/甲/"_s;
         },
         u"1001,1002|1003|1004,1005,1006"_s, {}},
        {"listed by two units of his class", [](Year& y) { y.units[1].list = u"/丙/甲/"_s; }, u"1002|1003|1004,1005"_s,
         {u"甲（高二1）：物走1、化走1"_s + twice}},
        {"listed twice by one unit", [](Year& y) { y.units[1].list = u"/丙/ 丙/"_s; }, u"1001,1002||1004,1005"_s,
         {u"丙（高二1）：化走1、化走1"_s + twice}},
        {"without a 学号", [](Year& y) { y.replies[2].number = u" "_s; }, u"1001,1002||1004,1005"_s,
         {u"丙（高二1 化走1）：选课回信中该生没有学号"_s}},
        {"a 学号 two students share", [](Year& y) { y.replies[4].number = u"1004"_s; }, u"1001,1002|1003|"_s,
         {u"学号 1004：选课回信中 丁（高二2）、戊（高二2） 都用这个学号"_s}},
        {"a student without a 导师班 is his listing class's", [](Year& y) { y.replies[4].homeClass.clear(); }, kAsListed,
         {}},
        {"a student without a 导师班 nobody lists", [](Year& y) { y.add(u"1006"_s, u"己"_s, QString()); }, kAsListed,
         {u"己（选课回信中没有导师班）：走班单元的学生名单都没有列出该生"_s}},
        {"a student his class's units leave out", [](Year& y) { y.units[2].list = u"/丁/"_s; }, u"1001,1002|1003|1004"_s,
         {u"戊（高二2）：本班走班单元的学生名单都没有列出该生"_s}},
        {"a class without units",
         [](Year& y) {
             y.add(u"1006"_s, u"庚"_s, u"高二3"_s);
             y.add(u"1007"_s, u"辛"_s, u"高二3"_s);
         },
         kAsListed, {u"高二3：选课回信中有本班学生 2 名，走班单元计划内却没有本班的单元"_s}},
        {"a class without units given one week",
         [](Year& y) {
             y.add(u"1006"_s, u"庚"_s, u"高二3"_s);
             y.units << UnitMembership::Listing{u"高二3"_s, {}, u"高二3"_s, true};
         },
         kAsListed + u"|1006"_s, {}},
    };
    for (const auto& c : cases) {
        Year y;
        c.make(y);
        const UnitMembership m(y.units, y.replies);
        EXPECT_EQ(membersOf(m, static_cast<int>(y.units.size())), c.members) << c.change;
        EXPECT_EQ(m.lines().join(u'\n').toStdString(), c.lines.join(u'\n').toStdString()) << c.change;
        EXPECT_EQ(m.resolved(), c.lines.isEmpty()) << c.change;
        EXPECT_EQ(m.findings().size(), c.lines.size()) << c.change;
        // Every student given a unit is found by his 学号 in it, under 选课回信's name.
        for (int u = 0; u < y.units.size(); ++u)
            for (const UnitMembership::Student& s : m.students(u)) {
                EXPECT_EQ(m.unitOf(s.number), u) << c.change;
                EXPECT_EQ(m.student(u' ' + s.number)->reply, s.reply) << c.change;
            }
    }
}

// A student a finding names is asked of by his 学号 as named; the others are not.
TEST(UnitMembership, KnowsWhichStudentsItsFindingsName)
{
    Year y;
    y.units[1].list = u"/丙/甲/"_s;      // 甲 listed twice
    y.units[2].list = u"/丁/"_s;         // 戊 left out
    y.add(u"1006"_s, u"庚"_s, u"高二3"_s); // a class without units
    const UnitMembership m(y.units, y.replies);
    for (const QString& number : {u"1001"_s, u"1005"_s, u"1006"_s})
        EXPECT_TRUE(m.isNamed(number)) << number.toStdString();
    for (const QString& number : {u"1002"_s, u"1003"_s, u"1004"_s, QString()})
        EXPECT_FALSE(m.isNamed(number)) << number.toStdString();
    EXPECT_EQ(m.unitOf(u"1001"_s), UnitMembership::None);
    EXPECT_EQ(UnitMembership::classesWithoutUnits(y.units, y.replies), QStringList{u"高二3"_s});
}

// The one split of a list: every piece between its "/", blanks at the ends and forms drawn alike
// folded as a door stores a name.
TEST(UnitMembership, ListedNamesAreEveryPieceInTheFormADoorStores)
{
    EXPECT_EQ(UnitMembership::listedNames(u"甲/ 乙 //\uF9F4强\u3000/"_s), (QStringList{u"甲"_s, u"乙"_s, u"林强"_s}));
    EXPECT_EQ(UnitMembership::listedNames(u"/"_s), QStringList());
}

// A newcomer whose 导师班 is a bare 班别 that two grades of the plan have, and whose 班级 gives no
// grade, belongs to no class: he is named by his 学号 and name with what to fill, not taken for a
// class of his own. A 班级 of a grade is read as every step reads it: his class, which then names him.
TEST(UnitMembership, ANewcomerOfABareSectionIsNamedWithTheClassToFill)
{
    QVector<PlanUnit> plan(2);
    plan[0].grade = u"高一"_s, plan[0].section = u"1"_s, plan[0].name = u"物走1"_s, plan[0].list = u"/甲/"_s;
    plan[1].grade = u"高二"_s, plan[1].section = u"1"_s, plan[1].name = u"化走1"_s, plan[1].list = u"/乙/"_s;
    const struct {
        QString rollClass;
        QString line;
    } cases[] = {
        {QString(), u"新生（学号 301）：选课回信中该生的导师班“1”只是班别，班级为空，不知是哪个年级的班（高一1、高二1 都有单元）。"
                    u"请在选课回信中填写该生的班级（年级加班别，如 高一1）"_s},
        {u"3"_s, u"新生（学号 301）：选课回信中该生的导师班“1”只是班别，班级“3”也不是年级加班别，不知是哪个年级的班"
                 u"（高一1、高二1 都有单元）。请在选课回信中填写该生的班级（年级加班别，如 高一1）"_s},
        {u"高二3"_s, u"新生（高二1）：本班走班单元的学生名单都没有列出该生"_s},
    };
    for (const auto& c : cases) {
        QVector<ReplyRecord> replies{{u"101"_s, u"甲"_s, u"高一1"_s, {}}, {u"201"_s, u"乙"_s, u"高二1"_s, {}},
                                     {u"301"_s, u"新生"_s, u"1"_s, {}}};
        for (int i = 0; i < replies.size(); ++i)
            replies[i].id = i + 1;
        replies[2].rollClass = c.rollClass;
        HomeClasses(plan).apply(replies);
        const UnitMembership m(UnitMembership::listings(plan), replies);
        EXPECT_EQ(m.lines(), QStringList{c.line}) << c.rollClass.toStdString();
        EXPECT_TRUE(m.isNamed(u"301"_s));
    }
}
