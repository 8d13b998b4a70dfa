#include "classdivisionfixture.h"

#include "platform/tables.h"
#include "unitplan/divisionacceptance.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Checks, builds and writes as the frame's button does, with the electives answer given.
Status accept(ClassDivisionFixture& f, bool sixElectives = true)
{
    const Result<DivisionAcceptance::Inputs> in = DivisionAcceptance::read(f.t.db);
    if (!in)
        return Status::failure(in.error());
    if (const std::optional<QString> why = DivisionAcceptance::refusal(in->rows, in->plan))
        return Status::failure(*why);
    const DivisionAcceptance::Changes changes =
        DivisionAcceptance::build(in->rows, in->replies, in->plan, sixElectives);
    return DivisionAcceptance::apply(f.t.db, &f.t.notifier, &f, changes);
}

// "年级班别 单元名称 单元描述 固二 上课地点 学生数 学生名单" of every unit.
QStringList units(const ClassDivisionFixture& f)
{
    return f.t.column(u"SELECT 年级 || 班别 || ' ' || 单元名称 || ' ' || 单元描述 || ' ' || 固二 || ' ' || "
                      u"上课地点 || ' ' || 学生数 || ' ' || 学生名单 FROM 分层计划 ORDER BY rowid"_s);
}

// The academic-test pairs of one unit (by 单元名称), "人数/地点" per subject, "-" for no value.
QStringList academic(const ClassDivisionFixture& f, const QString& unit)
{
    QStringList out;
    for (const QString& s : {u"物"_s, u"化"_s, u"生"_s, u"历"_s, u"地"_s, u"政"_s, u"信"_s})
        out << f.t.column(u"SELECT COALESCE(业"_s + s + u"人数, '-') || '/' || COALESCE(业"_s + s
                          + u"地点, '-') FROM 分层计划 WHERE 单元名称 = '"_s + unit + u"'"_s)
                   .value(0);
    return out;
}

} // namespace

// A group of 60 split into rows "1" (55) and "2" (5) of one class: row "1" takes the first 55 in
// stored order, row "2" the next 5, and every student is enrolled in the class.
TEST(DivisionAcceptance, ASplitGroupEnrolsInStoredOrder)
{
    ClassDivisionFixture f;
    f.addStudents(u"生"_s, 60, u"/物理/化学/生物/"_s);
    f.addRow(u"/物理/化学/生物/"_s, 5, u"2"_s, u"无"_s, u"高二"_s, u"5"_s);
    f.addRow(u"/物理/化学/生物/"_s, 55, u"1"_s, u"无"_s, u"高二"_s, u"5"_s, {}, u"高二5"_s);
    ASSERT_TRUE(accept(f).ok());

    const QStringList plan = units(f);
    ASSERT_EQ(plan.size(), 2);
    QStringList first;
    for (int i = 1; i <= 55; ++i)
        first << u"生"_s + QString::number(i);
    EXPECT_EQ(plan[0], u"高二5 无5 无走/物理/化学/生物/  高二5 55 /"_s + first.join(u'/') + u"/"_s);
    EXPECT_EQ(plan[1], u"高二5 无5 无走/物理/化学/生物/   5 /生56/生57/生58/生59/生60/"_s);
    EXPECT_EQ(f.t.column(u"SELECT COUNT(*) FROM 选课回信 WHERE 标记 = 'Y' AND 导师班 = '高二5' AND 固二 = ''"_s),
              QStringList{u"60"_s});
    ASSERT_EQ(f.heard.size(), 1);
    EXPECT_EQ(f.heard.first().tables, (QSet<QString>{Tables::UnitPlan, Tables::Replies}));
}

// Two groups merged into one class become two units named by their moving subjects; the academic
// counts go to the subjects a unit does not study, the rooms only to a class without movement,
// and only to the units this acceptance added.
TEST(DivisionAcceptance, UnitsAndTheirAcademicCounts)
{
    ClassDivisionFixture f;
    f.t.exec(u"INSERT INTO 分层计划 (年级, 班别, 单元名称, 单元描述, 学生数, 业生人数, 业生地点, 业历人数) "
             u"VALUES ('高二', '9', '行政9', '/物理/化学/历史/', 40, 7, '高二12', 3)"_s);
    f.addStudents(u"甲"_s, 3, u"/物理/化学/生物/"_s);
    f.addStudents(u"乙"_s, 2, u"/物理/化学/地理/"_s);
    f.addStudents(u"丙"_s, 4, u"/历史/地理/政治/"_s);
    f.addRow(u"/物理/化学/生物/"_s, 3, u"二合3"_s, u"生走"_s, u"高二"_s, u"5"_s, u"/物理/化学/"_s);
    f.addRow(u"/物理/化学/地理/"_s, 2, u"二合3"_s, u"地走"_s, u"高二"_s, u"5"_s, u"/物理/化学/"_s);
    f.addRow(u"/历史/地理/政治/"_s, 4, u"1"_s, u"无"_s, u"高二"_s, u"6"_s);
    ASSERT_TRUE(accept(f, true).ok());

    EXPECT_EQ(units(f).mid(1), (QStringList{u"高二6 无6 无走/历史/地理/政治/   4 /丙1/丙2/丙3/丙4/"_s,
                                            u"高二5 生走5 /物理/化学/生走/ /物理/化学/  3 /甲1/甲2/甲3/"_s,
                                            u"高二5 地走5 /物理/化学/地走/ /物理/化学/  2 /乙1/乙2/"_s}));
    EXPECT_EQ(academic(f, u"无6"_s), (QStringList{u"4/高二6"_s, u"4/高二6"_s, u"4/高二6"_s, u"-/-"_s, u"-/-"_s,
                                                 u"-/-"_s, u"-/-"_s}));
    EXPECT_EQ(academic(f, u"生走5"_s),
              (QStringList{u"-/-"_s, u"-/-"_s, u"-/-"_s, u"3/-"_s, u"3/-"_s, u"3/-"_s, u"-/-"_s}));
    // The earlier row keeps what room planning or the clerk gave it.
    EXPECT_EQ(academic(f, u"行政9"_s),
              (QStringList{u"-/-"_s, u"-/-"_s, u"7/高二12"_s, u"3/-"_s, u"-/-"_s, u"-/-"_s, u"-/-"_s}));
    EXPECT_EQ(f.students().value(0), u"甲1 /物理/化学/生物/ 高二5 Y /物理/化学/"_s);
}

TEST(DivisionAcceptance, SevenElectivesAlsoCountInformatics)
{
    ClassDivisionFixture f;
    f.addStudents(u"甲"_s, 2, u"/物理/化学/生物/"_s);
    f.addRow(u"/物理/化学/生物/"_s, 2, u"1"_s, u"生走"_s, u"高二"_s, u"5"_s, u"/物理/化学/"_s);
    ASSERT_TRUE(accept(f, false).ok());
    EXPECT_EQ(academic(f, u"生走5"_s).value(6), u"2/-"_s);
}

// Fewer students than the row counts: the unit holds the number enrolled and is named.
TEST(DivisionAcceptance, AShortUnitStoresTheNumberEnrolled)
{
    ClassDivisionFixture f;
    f.addStudents(u"甲"_s, 25, u"/物理/化学/生物/"_s);
    f.addRow(u"/物理/化学/生物/"_s, 30, u"1"_s, u"无"_s, u"高二"_s, u"5"_s);
    const Result<DivisionAcceptance::Inputs> in = DivisionAcceptance::read(f.t.db);
    ASSERT_TRUE(in.ok());
    const DivisionAcceptance::Changes changes = DivisionAcceptance::build(in->rows, in->replies, in->plan, true);
    EXPECT_EQ(DivisionAcceptance::shortUnitsMessage(changes),
              u"以下单元找到的学生少于分班行的人数，学生数已按实际录取的人数填写：\n高二5 无5：人数 30，录取 25"_s);
    ASSERT_TRUE(DivisionAcceptance::apply(f.t.db, nullptr, nullptr, changes).ok());
    EXPECT_EQ(f.t.column(u"SELECT 学生数 || ' ' || 业历人数 FROM 分层计划"_s), QStringList{u"25 25"_s});
}

// Students already in a class of the plan stay where they are; everyone else starts over.
TEST(DivisionAcceptance, StudentsOfThePlanAreNotEnrolledAgain)
{
    ClassDivisionFixture f;
    f.t.exec(u"INSERT INTO 分层计划 (年级, 班别, 单元名称, 学生数, 学生名单) VALUES ('高二', '1', '无1', 1, '/甲/')"_s);
    f.addStudent(u"甲"_s, u"/物理/化学/生物/"_s, u"高二1"_s, u"Y"_s);
    f.addStudent(u"乙"_s, u"/物理/化学/生物/"_s, u"高二7"_s, u"Y"_s);   // a class deleted from the plan
    f.addStudent(u"丙"_s, u"/物理/化学/生物/"_s);
    f.addStudent(u"丁"_s, u"/历史/地理/政治/"_s, u"高二8"_s, u"Y"_s);
    f.addRow(u"/物理/化学/生物/"_s, 2, u"1"_s, u"无"_s, u"高二"_s, u"2"_s);
    ASSERT_TRUE(accept(f).ok());
    EXPECT_EQ(f.students(), (QStringList{u"甲 /物理/化学/生物/ 高二1 Y -"_s, u"乙 /物理/化学/生物/ 高二2 Y "_s,
                                         u"丙 /物理/化学/生物/ 高二2 Y "_s, u"丁 /历史/地理/政治/ 高二8 N -"_s}));
}

TEST(DivisionAcceptance, RegularClassesMakeNoUnit)
{
    ClassDivisionFixture f;
    f.addStudents(u"甲"_s, 3, u"/物理/化学/生物/"_s);
    f.addStudents(u"乙"_s, 2, u"/物理/化学/地理/"_s);
    f.addRow(u"/物理/化学/生物/"_s, 3, u"常规班"_s);
    f.addRow(u"/物理/化学/地理/"_s, 2, u"1"_s, u"无"_s, u"高二"_s, u"3"_s);
    ASSERT_TRUE(accept(f).ok());
    EXPECT_EQ(f.t.column(u"SELECT 单元名称 FROM 分层计划"_s), QStringList{u"无3"_s});
    EXPECT_EQ(f.students().value(0), u"甲1 /物理/化学/生物/ - N -"_s);
}

TEST(DivisionAcceptance, RefusalsInOrderChangeNothing)
{
    const QString duplicate =
        u"窗口【输入--走班单元教学计划】表内当前已存在重复的 该年级班别：高二5 如果是已经进行过【接受分班并录取学生名单】操作，则不须重复操作；如果需要重新操作，则先把【输入--走班单元教学计划】窗内相关表格内容清除后再操作。"_s;
    const struct {
        const char* what;
        std::function<void(ClassDivisionFixture&)> rows;
        QString message;
    } cases[] = {
        {"no 班号", [](ClassDivisionFixture& f) { f.addRow(u"/物理/化学/生物/"_s, 3, u" "_s, u"无"_s, u"高二"_s, u"5"_s); },
         u"班号  栏内容不能为空！若是非走班单元则每行须给出一个与众不同的班号！"_s},
        {"no 走一", [](ClassDivisionFixture& f) { f.addRow(u"/物理/化学/生物/"_s, 3, u"1"_s, {}, u"高二"_s, u"5"_s); },
         u"走一  栏内容不能为空！ 若是无走班的单元请在相应栏内写明“无”。"_s},
        {"no 班别", [](ClassDivisionFixture& f) { f.addRow(u"/物理/化学/生物/"_s, 3, u"1"_s, u"无"_s, u"高二"_s); },
         u"年级和班别栏内容不能为空！每行须给出一个与众不同的年级班别组合！"_s},
        {"first row checked whole first",
         [](ClassDivisionFixture& f) {
             f.addRow(u"/物理/化学/生物/"_s, 3, u"1"_s, u"无"_s, u"高二"_s);
             f.addRow(u"/物理/化学/地理/"_s, 3);
         },
         u"年级和班别栏内容不能为空！每行须给出一个与众不同的年级班别组合！"_s},
        {"class in the plan",
         [](ClassDivisionFixture& f) {
             f.t.exec(u"INSERT INTO 分层计划 (年级, 班别, 单元名称) VALUES ('高二', '5', '无5')"_s);
             f.addRow(u"/物理/化学/生物/"_s, 3, u"1"_s, u"无"_s, u"高二"_s, u"5"_s);
         },
         duplicate},
        {"one 班号, two classes",
         [](ClassDivisionFixture& f) {
             f.addRow(u"/物理/化学/生物/"_s, 3, u"二合2"_s, u"生走"_s, u"高二"_s, u"5"_s);
             f.addRow(u"/物理/化学/地理/"_s, 3, u"1"_s, u"无"_s, u"高二"_s, u"4"_s);
             f.addRow(u"/物理/化学/政治/"_s, 3, u"二合2"_s, u"政走"_s, u"高二"_s, u"6"_s);
         },
         u"二合2 班号对应的年级班别不唯一！"_s},
    };
    for (const auto& c : cases) {
        ClassDivisionFixture f;
        f.addStudents(u"甲"_s, 3, u"/物理/化学/生物/"_s);
        c.rows(f);
        const QStringList before = f.snapshot();
        const Status s = accept(f);
        EXPECT_EQ(s.error(), c.message) << c.what;
        EXPECT_EQ(f.snapshot(), before) << c.what;
    }
}

TEST(DivisionAcceptance, AcceptingTwiceIsRefused)
{
    ClassDivisionFixture f;
    f.addStudents(u"甲"_s, 3, u"/物理/化学/生物/"_s);
    f.addRow(u"/物理/化学/生物/"_s, 3, u"1"_s, u"无"_s, u"高二"_s, u"5"_s);
    ASSERT_TRUE(accept(f).ok());
    const QStringList after = f.snapshot();
    EXPECT_TRUE(accept(f).error().contains(u"该年级班别：高二5 如果是"_s));
    EXPECT_EQ(f.snapshot(), after);
}

// Units follow the division grid's order of 班号, numbers as numbers: class 9 before class 10.
TEST(DivisionAcceptance, ClassNumbersInTheGridsOrder)
{
    ClassDivisionFixture f;
    f.addStudents(u"甲"_s, 3, u"/物理/化学/生物/"_s);
    f.addRow(u"/物理/化学/生物/"_s, 1, u"10"_s, u"无"_s, u"高二"_s, u"10"_s);
    f.addRow(u"/物理/化学/生物/"_s, 2, u"9"_s, u"无"_s, u"高二"_s, u"9"_s);
    ASSERT_TRUE(accept(f).ok());
    EXPECT_EQ(f.t.column(u"SELECT 单元名称 || 学生名单 FROM 分层计划 ORDER BY rowid"_s),
              (QStringList{u"无9/甲1/甲2/"_s, u"无10/甲3/"_s}));
}

// The grades of a 班号 are the grades of its students' 班级 in 选课回信: a 班号 of one grade, or
// whose other students have no 班级 of a grade, asks nothing; each 班号 of two grades is named
// with its class, the count of each grade and an example.
TEST(DivisionAcceptance, AClassNumberOfStudentsOfTwoGradesIsNamed)
{
    const struct {
        const char* what;
        QStringList rollClasses;   // of 甲1, 甲2, 甲3 (班号 1) and 乙1, 乙2 (班号 2)
        QString asked;
    } cases[] = {
        {"one grade", {u"高二1"_s, u"高二2"_s, u"高二1"_s, u"高二3"_s, u"高二3"_s}, QString()},
        {"no grade", {u"高二1"_s, QString(), u"3"_s, u"高二3"_s, QString()}, QString()},
        {"two grades in one 班号", {u"高二1"_s, u"高一2"_s, u"高二1"_s, u"高二3"_s, u"高二3"_s},
         u"班号 1（高二1）：高二 2 名（如 甲1，班级 高二1）、高一 1 名（如 甲2，班级 高一2）"_s},
        {"two grades in each", {u"高一1"_s, u"高二2"_s, u"高二1"_s, u"高二3"_s, u"高三3"_s},
         u"班号 1（高二1）：高一 1 名（如 甲1，班级 高一1）、高二 2 名（如 甲2，班级 高二2）\n"
         u"班号 2（高二2）：高二 1 名（如 乙1，班级 高二3）、高三 1 名（如 乙2，班级 高三3）"_s},
    };
    for (const auto& c : cases) {
        ClassDivisionFixture f;
        f.addStudents(u"甲"_s, 3, u"/物理/化学/生物/"_s);
        f.addStudents(u"乙"_s, 2, u"/物理/化学/地理/"_s);
        for (int i = 0; i < c.rollClasses.size(); ++i)
            f.t.exec(u"UPDATE 选课回信 SET 班级 = ? WHERE rowid = ?"_s,
                     {c.rollClasses[i].isNull() ? QVariant() : QVariant(c.rollClasses[i]), i + 1});
        f.addRow(u"/物理/化学/生物/"_s, 3, u"1"_s, u"无"_s, u"高二"_s, u"1"_s);
        f.addRow(u"/物理/化学/地理/"_s, 2, u"2"_s, u"无"_s, u"高二"_s, u"2"_s);
        const Result<DivisionAcceptance::Inputs> in = DivisionAcceptance::read(f.t.db);
        ASSERT_TRUE(in.ok()) << in.error().toStdString();
        const QString asked =
            DivisionAcceptance::gradesQuestion(DivisionAcceptance::build(in->rows, in->replies, in->plan, true), in->replies);
        if (c.asked.isEmpty()) {
            EXPECT_EQ(asked, QString()) << c.what;
            continue;
        }
        EXPECT_EQ(asked.section(u'\n', 1, int(c.asked.count(u'\n')) + 1), c.asked) << c.what;
        EXPECT_TRUE(asked.endsWith(u"仍要接受分班吗？（选“否”则不作任何改动，可先在选课回信中删去另一年级的学生再分班）"_s)) << c.what;
    }
}

// A 导师班 the choose-three planning wrote (a 班号 of 选课分班) is read as its class, as every other
// step reads it: a student of a class of the plan is not enrolled again.
TEST(DivisionAcceptance, AHomeClassWrittenAsAChooseThreeNumberIsItsClass)
{
    ClassDivisionFixture f;
    f.t.exec(u"INSERT INTO 分层计划 (年级, 班别, 单元名称, 学生数, 学生名单) VALUES ('高二', '1', '无1', 1, '/甲/')"_s);
    f.t.exec(u"INSERT INTO 选课分班 (班号, 年级, 班别) VALUES ('5', '高二', '1')"_s);
    f.addStudent(u"甲"_s, u"/物理/化学/生物/"_s, u"5"_s, u"Y"_s);
    f.addStudent(u"丙"_s, u"/物理/化学/生物/"_s);
    f.addRow(u"/物理/化学/生物/"_s, 2, u"1"_s, u"无"_s, u"高二"_s, u"2"_s);
    ASSERT_TRUE(accept(f).ok());
    EXPECT_EQ(f.students(), (QStringList{u"甲 /物理/化学/生物/ 5 Y -"_s, u"丙 /物理/化学/生物/ 高二2 Y "_s}));
}
