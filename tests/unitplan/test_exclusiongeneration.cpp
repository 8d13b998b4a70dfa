/*
 * Tests the steps of ExclusionGeneration on unit plans built with the ExclusionFixture helpers.
 * rows() turns Units into plan rows, PlanChecks::run checks them against scripted answers, and the
 * checked result feeds academicRows, movingRows, nonMovingRows and generate. Their conditions are
 * compared as "class|course|class|course" texts. Other tests cover planRowRefusal's messages,
 * cleanUp's merging of repeated rows, fullSubjectName, and rosterChanges, which matches each
 * unit's student list against 选课回信 records to decide which rows get a place and fixed-two written
 * and which names are reported instead.
 */
#include "exclusionfixture.h"

#include "unitplan/exclusiongeneration.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace ExclusionFixture;
namespace Gen = ExclusionGeneration;

namespace {

// The first answer chooses six or seven subjects and every later answer is yes, so the checks
// pass; a failure prints every message told.
PlanChecks::Checked checkedOf(const QVector<Unit>& plan, bool sixSubjects = true)
{
    // Every place of these plans is a class or accepted.
    Answers answers{sixSubjects, true, true, true, true};
    const std::optional<PlanChecks::Checked> checked = PlanChecks::run(rows(plan), answers);
    EXPECT_TRUE(checked.has_value()) << answers.told.join(u' ').toStdString();
    // value_or hands back an empty Checked, so a failed check shows up as further expectation
    // failures instead of an exception from value().
    return checked.value_or(PlanChecks::Checked{});
}

TEST(FullSubjectName, ByTheFirstCharacter)
{
    // Only the first character decides, so 物理 maps like 物走; 无, an empty label and 史走 all give an
    // empty name, because 史 is not a mapped initial.
    const std::pair<QString, QString> cases[] = {
        {u"物走"_s, u"物理"_s}, {u"化走"_s, u"化学"_s}, {u"生走"_s, u"生物"_s}, {u"历走"_s, u"历史"_s},
        {u"地走"_s, u"地理"_s}, {u"政走"_s, u"政治"_s}, {u"信走"_s, u"信息"_s}, {u"物理"_s, u"物理"_s},
        {u"无"_s, u""_s},       {u""_s, u""_s},       {u"史走"_s, u""_s},
    };
    for (const auto& [label, name] : cases)
        EXPECT_EQ(Gen::fullSubjectName(label), name) << label.toStdString();
}

TEST(ExclusionGeneration, WorkedExampleGivesItsThreeRows)
{
    const QVector<Unit> plan = workedExample();
    // With no roster given, the three conditions come in this order: the academic-test pair, the
    // moving pair, and the row keeping 地理's room apart from 高一2's other lessons.
    const Gen::Generated g = Gen::generate(rows(plan), checkedOf(plan), {});
    EXPECT_EQ(texts(g.conditions), (QStringList{u"高一2|业生|高一5|业地"_s, u"高一2|生走|高一7|地理"_s,
                                                u"高一7|地理|高一2|非走课互斥"_s}));
    // The count passed in, 3, appears inside the message, which ends its first line with CRLF.
    EXPECT_TRUE(Gen::finalMessage(int(g.conditions.size())).startsWith(
        u"祝贺！已成功按照现有单元计划进行保存并生成了排课条件，条件数为 3 （如果计划表有变，须重做走班条件生成后才能进行排课！）\r\n"_s));
}

// One refusal case: the unit, the subject count passed to planRowRefusal, and the expected
// message, which is empty when the row passes.
struct RowCheck {
    const char* name;
    Unit unit;
    int subjects;
    QString refusal;
};

// Lets gtest print the case name instead of the raw bytes of the struct.
void PrintTo(const RowCheck& c, std::ostream* os)
{
    *os << c.name;
}

class PlanRowCheck : public ::testing::TestWithParam<RowCheck> {};

TEST_P(PlanRowCheck, RefusesWithTheFieldAndClass)
{
    EXPECT_EQ(Gen::planRowRefusal(rows({GetParam().unit}), GetParam().subjects), GetParam().refusal);
}

// Unit 物走3 of 高一3, taught in its own class, on which each case adds one academic-test entry.
Unit unit3()
{
    return Unit(u"高一"_s, u"3"_s, u"物走"_s, u"物走3"_s, u"高一3"_s);
}

// A place of two blanks counts as empty, and a count of 0 is refused. 信 without a place passes
// with six subjects but is refused with seven. A section of one blank is refused with grade and
// label in the message.
INSTANTIATE_TEST_SUITE_P(Rows, PlanRowCheck, ::testing::Values(
    RowCheck{"Complete", unit3().academic(Hua, 4, u"高一4"_s), 6, {}},
    RowCheck{"ChemistryWithoutPlace", unit3().academic(Hua, 4, {}), 6, u"业化地点 列的 高一3（物走3） 行 不能为空！"_s},
    RowCheck{"BiologyWithoutPlace", unit3().academic(Sheng, 4, u"  "_s), 6, u"业生地点 列的 高一3（物走3） 行 不能为空！"_s},
    RowCheck{"PlaceWithoutStudents", unit3().academic(Wu, 0, u"高一4"_s), 6, u"业物人数 列的 高一3（物走3） 行 不能为0！"_s},
    RowCheck{"InformationInSix", unit3().academic(Xin, 3, {}), 6, {}},
    RowCheck{"InformationInSeven", unit3().academic(Xin, 3, {}), 7, u"业信地点 列的 高一3（物走3） 行 不能为空！"_s},
    RowCheck{"BlankSection", Unit(u"高一"_s, u" "_s, u"物走"_s, u"物走"_s, u"高一3"_s), 6,
             u"年级 班别 均不能为空！请检查改正单元计划表里这两列（高一（物走） 行）。"_s}),
    [](const auto& info) { return std::string(info.param.name); });

// Subjects ordered as academicRows orders them: in 高一1 the six-subject run sees 化, 历 and 地 differ
// and pairs 化 (高一5) with 地 (高一6), skipping 历 between them.
TEST(ExclusionGeneration, AcademicRowPairsTheFirstAndLastDifferingSubject)
{
    // 高一1: three subjects differ, 信 only counts with seven; 高一2: one subject differs.
    const QVector<Unit> plan{
        Unit(u"高一"_s, u"1"_s, u"物走"_s, u"物走1"_s, u"高一1"_s).academic(Hua, 1, u"高一5"_s).academic(Di, 1, u"高一6"_s),
        Unit(u"高一"_s, u"1"_s, u"化走"_s, u"化走1"_s, u"高一2"_s).academic(Li, 1, u"高一7"_s).academic(Xin, 1, u"高一8"_s),
        Unit(u"高一"_s, u"2"_s, u"物走"_s, u"物走2"_s, u"高一2"_s).academic(Zheng, 1, u"高一5"_s),
        Unit(u"高一"_s, u"2"_s, u"化走"_s, u"化走2"_s, u"高一1"_s),
    };
    EXPECT_EQ(texts(Gen::academicRows(rows(plan), checkedOf(plan, true))),
              (QStringList{u"高一5|业化|高一6|业地"_s, u"高一5|业政||"_s}));
    // With seven subjects, 信 (高一8) becomes the last differing subject and replaces 地 in the pair.
    EXPECT_EQ(texts(Gen::academicRows(rows(plan), checkedOf(plan, false))),
              (QStringList{u"高一5|业化|高一8|业信"_s, u"高一5|业政||"_s}));
    const Gen::Generated g = Gen::generate(rows(plan), checkedOf(plan, true), {});
    // 高一2's single differing subject leaves the second half empty, and generate keeps no such half
    // row.
    EXPECT_FALSE(texts(g.conditions).join(u' ').contains(u"业政"_s));
}

TEST(ExclusionGeneration, EveryPairOfAFourUnitClass)
{
    // 高一5 is administrative: a course beside it bears the full name.
    const QVector<Unit> plan{
        Unit(u"高一"_s, u"1"_s, u"物走"_s, u"物走1"_s, u"高一1"_s),
        Unit(u"高一"_s, u"1"_s, u"化走"_s, u"化走1"_s, u"高一2"_s),
        Unit(u"高一"_s, u"1"_s, u"信走"_s, u"信走1"_s, u"高一5"_s),
        Unit(u"高一"_s, u"1"_s, u"生走"_s, u"生走1"_s, u"高一2"_s),
        Unit(u"高一"_s, u"2"_s, u"无"_s, u"无2"_s, u"高一2"_s),
        Unit(u"高一"_s, u"5"_s, u"无"_s, u"行政班5"_s, u"高一5"_s),
    };
    // Four moving units give C(4,2) = 6 rows, in list order (1,2), (1,3), (1,4), (2,3), (2,4),
    // (3,4). The 无 unit of 高一2 adds none.
    EXPECT_EQ(texts(Gen::movingRows(rows(plan), checkedOf(plan))),
              (QStringList{u"高一1|物走|高一2|化走"_s, u"高一1|物走|高一5|信息"_s, u"高一1|物走|高一2|生走"_s,
                           u"高一2|化走|高一5|信息"_s, u"高一2|化走|高一2|生走"_s, u"高一5|信息|高一2|生走"_s}));
}

TEST(ExclusionGeneration, NonMovingRowOnlyForAMovingUnitTaughtElsewhere)
{
    const QVector<Unit> plan{
        Unit(u"高一"_s, u"1"_s, u"物走"_s, u"物走1"_s, u"高一1"_s),   // in its own class
        Unit(u"高一"_s, u"1"_s, u"无"_s, u"无1"_s, u"高一2"_s),        // no moving subject
        Unit(u"高一"_s, u"2"_s, QString(), u"空2"_s, u"高一1"_s),      // no label
        Unit(u"高一"_s, u"2"_s, u"化走"_s, u"化走2"_s, u"高一1"_s),
        Unit(u"高一"_s, u"3"_s, u"信走"_s, u"信走3"_s, u"高一9"_s),
        Unit(u"高一"_s, u"9"_s, QString(), u"行政班9"_s, u"高一9"_s),
    };
    // Each row is place|course|home class|非走课互斥. 化走2 in 高一1 gives the first row; 信走3 in the
    // administrative 高一9 bears 信息.
    EXPECT_EQ(texts(Gen::nonMovingRows(rows(plan), checkedOf(plan))),
              (QStringList{u"高一1|化走|高一2|非走课互斥"_s, u"高一9|信息|高一3|非走课互斥"_s}));
}

TEST(ExclusionGeneration, TwoUnitClassWithoutOneStayingUnitGivesNoMovingRow)
{
    const QVector<Unit> plan{
        Unit(u"高一"_s, u"1"_s, u"物走"_s, u"物走1"_s, u"高一1"_s),
        Unit(u"高一"_s, u"1"_s, u"化走"_s, u"化走1"_s, u"高一1"_s),
        Unit(u"高一"_s, u"2"_s, u"物走"_s, u"物走2"_s, u"高一3"_s),
        Unit(u"高一"_s, u"2"_s, u"化走"_s, u"化走2"_s, u"高一1"_s),
        Unit(u"高一"_s, u"3"_s, u"生走"_s, u"生走3"_s, u"高一3"_s),
        Unit(u"高一"_s, u"3"_s, u"地走"_s, u"地走3"_s, u"高一1"_s),
    };
    // Class 1 has both units at home and class 2 has neither, so only class 3 (生走3 at home in 高一3,
    // 地走3 in 高一1) forms a row.
    EXPECT_EQ(texts(Gen::movingRows(rows(plan), checkedOf(plan))), QStringList{u"高一3|生走|高一1|地走"_s});
}

TEST(ExclusionGeneration, CleanUpKeepsTheLastOfEqualOrMirroredRows)
{
    const QVector<ExclusionRow> in{
        row(u"高一1"_s, u"物走"_s, u"高一2"_s, u"化走"_s),
        row(u"高一3"_s, u"生走"_s, u"高一4"_s, u"地走"_s),
        row(u"高一2"_s, u"化走"_s, u"高一1"_s, u"物走"_s),   // mirrors the first
        row(u"高一5"_s, u""_s, u"高一6"_s, u"政走"_s),       // an empty field
        row(u"高一3"_s, u"生走"_s, u"高一4"_s, u"地走"_s),   // repeats the second
        row(u"高一7"_s, u"物走"_s, u"高一7"_s, u"物走"_s),
    };
    // Rows with an empty field are dropped. Of a row and its mirror or repeat, the later one is
    // kept at its own position, so the output follows inputs 3, 5 and 6. A row pairing a
    // class-course with itself stays.
    EXPECT_EQ(texts(Gen::cleanUp(in)), (QStringList{u"高一2|化走|高一1|物走"_s, u"高一3|生走|高一4|地走"_s,
                                                    u"高一7|物走|高一7|物走"_s}));
}

// 选课回信 of these students (姓名, 导师班), row ids from 11.
QVector<ReplyRecord> replies(const QVector<std::pair<QString, QString>>& students)
{
    QVector<ReplyRecord> out;
    for (const auto& [name, homeClass] : students) {
        // The student number is 1001 plus the position. The id is set after the append, so
        // out.size() - 1 is that position again: the third student gets 学号 1003 and id 13.
        out << ReplyRecord{QString::number(1001 + out.size()), name, homeClass, {}};
        out.last().id = 11 + out.size() - 1;
    }
    return out;
}

QStringList written(const Gen::RosterChanges& c)
{
    QStringList out;
    for (const Gen::PlaceWrite& w : c.writes)
        out << QString::number(w.id) + u'|' + w.place + u'|' + w.fixedTwo;
    return out;
}

// Each name of a list is one student of its unit's class (UnitMembership): he takes the unit's
// place and pair; a name two students of the class share, another class's student and a name
// 选课回信 lacks are named and nothing is written for them; a student without a 导师班 is the
// listing class's.
TEST(ExclusionGeneration, RosterWritesEachListedStudentOfTheClassAndNamesTheRest)
{
    // Trace: the place " 高一1 " and fixed two " /物理/生物/" are trimmed. 乙 (id 12) and "丁 " (id 16, no
    // 导师班, so 高一1's) take 物走1's values. 甲 matches ids 11 and 13. In 化走2, 丙 (id 14) is written, 乙
    // is 高一1's and 王五 is absent. 戊 is listed nowhere, so nothing is said of him.
    const QVector<Unit> plan{
        Unit(u"高一"_s, u"1"_s, u"物走"_s, u"物走1"_s, u" 高一1 "_s).fixedTwo(u"/化学/生物/"_s).students(u"/甲/乙/丁 /"_s),
        Unit(u"高一"_s, u"2"_s, u"化走"_s, u"化走2"_s, u"高一3"_s).fixedTwo(u" /物理/生物/"_s).students(u"丙/乙/王五"_s),
    };
    const Gen::RosterChanges c = Gen::rosterChanges(
        rows(plan), replies({{u"甲"_s, u"高一1"_s}, {u"乙"_s, u"高一1"_s}, {u"甲"_s, u"高一1"_s},
                             {u"丙"_s, u"高一2"_s}, {u"戊"_s, u"高一2"_s}, {u"丁"_s, QString()}}));
    EXPECT_EQ(written(c), (QStringList{u"12|高一1|/化学/生物/"_s, u"16|高一1|/化学/生物/"_s, u"14|高一3|/物理/生物/"_s}));
    EXPECT_EQ(c.unresolved,
              (QStringList{u"甲（高一1 物走1）：选课回信中本班有 2 名学生同名（学号 1001、1003），无法确定是哪一名。"
                           u"请在选课回信和学生名单中改名区分，系统不接受同名须请进行处理：方法按年龄在姓名前后加一字“大”或“小”！"_s,
                           u"乙（高一2 化走2）：选课回信中该姓名的学生在 高一1，不是本班的学生"_s,
                           u"王五（高一2 化走2）：选课回信中没有这名学生"_s}));
    // The namesake wording appears in the unresolved line, not in the final message.
    EXPECT_FALSE(Gen::finalMessage(3).contains(u"同名"_s));
}

// A student his class's lists name more than once is in none of those units: nothing is written
// for him, and he is named with the units; the same name in units of two classes is two students.
TEST(ExclusionGeneration, RosterWritesNothingForAStudentListedTwiceInHisClass)
{
    // Trace: 乙 appears in both 高一1 units and 丙 twice in 化走1, so neither is written. 甲 of 高一1 (id
    // 11) takes 高一3. In class 2, 丁 (id 14) and the other 甲 (id 15) take 高一2, told apart by 导师班.
    const QVector<Unit> plan{
        Unit(u"高一"_s, u"1"_s, u"物走"_s, u"物走1"_s, u"高一3"_s).students(u"/甲/乙/"_s),
        Unit(u"高一"_s, u"1"_s, u"化走"_s, u"化走1"_s, u"高一4"_s).students(u"/乙/丙/ 丙/"_s),
        Unit(u"高一"_s, u"2"_s, u"化走"_s, u"化走2"_s, u"高一2"_s).students(u"/丁/甲/"_s),
    };
    const Gen::RosterChanges c = Gen::rosterChanges(
        rows(plan), replies({{u"甲"_s, u"高一1"_s}, {u"乙"_s, u"高一1"_s}, {u"丙"_s, u"高一1"_s},
                             {u"丁"_s, u"高一2"_s}, {u"甲"_s, u"高一2"_s}}));
    QStringList places;
    for (const Gen::PlaceWrite& w : c.writes)
        places << QString::number(w.id) + u'|' + w.place;
    EXPECT_EQ(places, (QStringList{u"11|高一3"_s, u"14|高一2"_s, u"15|高一2"_s}));
    const QString twice = u"（这些走班单元的学生名单都列有该学生，一名学生只能在其中一个单元）"_s;
    EXPECT_EQ(c.unresolved, (QStringList{u"乙（高一1）：物走1、化走1"_s + twice, u"丙（高一1）：化走1、化走1"_s + twice}));
}

} // namespace
