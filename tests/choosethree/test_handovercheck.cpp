#include "choosethree/handovercheck.h"

#include "core/changenotifier.h"
#include "support/testdb.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QStringList kCourses{u"语文"_s, u"数学"_s, u"英语"_s, u"物理"_s, u"化学"_s, u"生物"_s,
                           u"历史"_s, u"地理"_s, u"政治"_s, u"信息"_s};

// 设课表 with the courses above and 选课分班's teaching classes; the press of "双表校核" with
// scripted answers (Yes when they run out).
struct HandOverDb {
    TestDb t;
    QStringList asked;
    QStringList told;
    QVector<bool> answers;

    HandOverDb()
    {
        for (const QString& c : kCourses) {
            t.exec(u"ALTER TABLE 设课表 ADD COLUMN "_s + c + u" TEXT"_s);
            t.exec(u"ALTER TABLE 设课表 ADD COLUMN "_s + c + u"数 NUMERIC"_s);
        }
    }
    // teachers: course → teacher.
    void divisionRow(const QString& grade, const QString& label, const QList<std::pair<QString, QString>>& teachers = {})
    {
        QStringList fields{u"年级"_s, u"班别"_s};
        QVariantList values{grade, label};
        for (const auto& [course, teacher] : teachers) {
            fields << course;
            values << teacher;
        }
        // As a plan may hold it: a teacher cell of blanks among it.
        t.storeAsEarlier(u"INSERT INTO 设课表 ("_s + fields.join(u',') + u") VALUES (?"_s + QString(u",?"_s).repeated(values.size() - 1)
                             + u')',
                         values);
    }
    void teachingClass(const QVariant& grade, const QVariant& label, const QString& offered)
    {
        // As the planning stored it, or an older build: what the division cannot take is still there.
        t.storeAsEarlier(u"INSERT INTO 选课分班 (选课组成, 人数, 开设课程, 班号, 年级, 班别) VALUES (?, 40, ?, '7', ?, ?)"_s,
                         {offered, offered, grade, label});
    }
    bool press(bool sevenSubjects = true)
    {
        const HandOverCheck::Talk talk{[this](const QString& q) {
                                           asked << q;
                                           return answers.isEmpty() ? true : answers.takeFirst();
                                       },
                                       [this](const QString& m) { told << m; }};
        return HandOverCheck::run(t.db, &t.notifier, sevenSubjects, talk, this);
    }
    // 年级 班别 and every course cell of a row as "teacher|hours", null shown as "-".
    QString row(const QString& grade, const QString& label) const
    {
        QStringList cells;
        for (const QString& c : kCourses)
            cells << u"ifnull("_s + c + u",'-')||'|'||ifnull("_s + c + u"数,'-')"_s;
        const QStringList found = t.column(u"SELECT "_s + cells.join(u"||' '||"_s) + u" FROM 设课表 WHERE 年级 = '"_s
                                           + grade + u"' AND 班别 = '"_s + label + u"'"_s);
        return found.join(u';');
    }
    int rowCount() const { return t.column(u"SELECT COUNT(*) FROM 设课表"_s).value(0).toInt(); }
};

} // namespace

// A teaching class without a row gets one after the question: 0 periods for the courses it does
// not offer, its three subjects empty; the same run then asks for their teachers.
TEST(HandOverCheck, AddsTheMissingClassAndAsksForTheTeachersOfItsSubjects)
{
    HandOverDb h;
    h.divisionRow(u"高一"_s, u"1"_s, {{u"语文"_s, u"张三"_s}});
    h.teachingClass(u"高一"_s, u"7"_s, u"/物理/化学/生物/"_s);
    QSignalSpy reshaped(&h.t.notifier, &ChangeNotifier::classesReshaped);
    QSignalSpy changed(&h.t.notifier, &ChangeNotifier::changed);

    EXPECT_TRUE(h.press());
    EXPECT_EQ(h.asked, (QStringList{u"高一7 班在任教分工表内没有找到匹配的行，现在添加吗？"_s,
                                    u"高一7物理课程 属于走班选修课 但未设置任教！继续检查吗？"_s,
                                    u"高一7化学课程 属于走班选修课 但未设置任教！继续检查吗？"_s,
                                    u"高一7生物课程 属于走班选修课 但未设置任教！继续检查吗？"_s}));
    EXPECT_TRUE(h.told.isEmpty());
    EXPECT_EQ(h.row(u"高一"_s, u"7"_s), u"-|0 -|0 -|0 -|- -|- -|- -|0 -|0 -|0 -|0"_s);
    EXPECT_EQ(h.rowCount(), 2);
    EXPECT_EQ(reshaped.size(), 1);
    EXPECT_EQ(changed.size(), 1);

    // Found by its exact name the next time: nothing added; a No ends the check.
    h.asked.clear();
    h.answers = {false};
    EXPECT_FALSE(h.press());
    EXPECT_EQ(h.asked, QStringList{u"高一7物理课程 属于走班选修课 但未设置任教！继续检查吗？"_s});
    EXPECT_EQ(h.rowCount(), 2);
}

// A teacher under an elective the class does not offer is an error; teachers of the other
// courses are never reported, nor a blank teacher cell of a course not offered. The electives are
// the window's own: 信息 is one in the seven-subject window only.
TEST(HandOverCheck, ReportsTeachersOfTheWindowsElectivesNotOffered)
{
    struct Case {
        bool sevenSubjects;
        QStringList asked;
    };
    const QString biology = u"高一7生物课程 属于走班选修课 但未设置任教！继续检查吗？"_s;
    for (const Case& c : {Case{true, {biology, u"错误： 高一7信息 不属于走班选修课 但已设置任教！继续检查吗？"_s}},
                          Case{false, {biology}}}) {
        HandOverDb h;
        h.divisionRow(u"高一"_s, u"7"_s,
                      {{u"语文"_s, u"张"_s}, {u"数学"_s, u"李"_s}, {u"英语"_s, u"王"_s}, {u"物理"_s, u"赵"_s},
                       {u"化学"_s, u"钱"_s}, {u"生物"_s, u"  "_s}, {u"历史"_s, u"  "_s}, {u"信息"_s, u"孙"_s}});
        h.teachingClass(u"高一"_s, u"7"_s, u"/物理/化学/生物/"_s);
        EXPECT_TRUE(h.press(c.sevenSubjects));
        EXPECT_EQ(h.asked, c.asked) << c.sevenSubjects;
    }
}

// A teaching class without 班别 or 年级, or with one 设课表 cannot take, refuses the whole run
// before anything is added.
TEST(HandOverCheck, BlankNameRefusesBeforeAnyRowIsAdded)
{
    struct Case {
        QVariant grade, label;
        QString refusal;
    };
    for (const Case& c : {Case{u"高一"_s, u" "_s, u"班别不能为空！"_s}, Case{u"高一"_s, QVariant(), u"班别不能为空！"_s},
                          Case{u""_s, u"9"_s, u"年级不能为空！"_s},
                          Case{u"高一"_s, u"7/8"_s, u"班级“高一7/8”不能添加：班别“7/8”中含有“/”"_s},
                          Case{u"高一年"_s, u"8"_s, u"班级“高一年8”不能添加：年级名“高一年”超过2个字"_s},
                          // A grade is two ideographs: a quote, or a circled digit in a label, is no name.
                          Case{u"高'"_s, u"7"_s, u"班级“高'7”不能添加：年级名“高'”中的“'”（U+0027）"_s},
                          Case{u"高一"_s, u"①"_s, u"班级“高一①”不能添加：班别“①”中的“①”（U+2460）"_s}}) {
        HandOverDb h;
        h.divisionRow(u"高一"_s, u"1"_s);
        h.teachingClass(u"高一"_s, u"7"_s, u"/物理/化学/生物/"_s);
        h.teachingClass(c.grade, c.label, u"/历史/地理/政治/"_s);
        EXPECT_FALSE(h.press());
        EXPECT_TRUE(h.asked.isEmpty());
        ASSERT_EQ(h.told.size(), 1);
        EXPECT_TRUE(h.told.first().startsWith(c.refusal)) << h.told.first().toStdString();
        EXPECT_EQ(h.rowCount(), 1);
    }
}

// An empty 设课表 asks nothing and adds nothing; no teaching class, nothing to check.
TEST(HandOverCheck, EmptyTablesReachTheEnd)
{
    HandOverDb h;
    h.teachingClass(u"高一"_s, u"7"_s, u"/物理/化学/生物/"_s);
    EXPECT_TRUE(h.press());
    EXPECT_TRUE(h.asked.isEmpty());
    EXPECT_EQ(h.rowCount(), 0);
}

// The division holds at most 150 classes: past that, not one of the answered classes is added.
TEST(HandOverCheck, NoRowIsAddedPastTheLargestDivision)
{
    HandOverDb h;
    for (int i = 1; i <= 149; ++i)
        h.divisionRow(u"高一"_s, QString::number(i));
    h.teachingClass(u"高二"_s, u"1"_s, u"/物理/化学/生物/"_s);
    h.teachingClass(u"高二"_s, u"2"_s, u"/物理/化学/生物/"_s);
    EXPECT_FALSE(h.press());
    EXPECT_EQ(h.asked.size(), 2);
    EXPECT_EQ(h.told, QStringList{u"分工表最多150个班级，不能再添加。没有添加任何班级。"_s});
    EXPECT_EQ(h.rowCount(), 149);
}
