/*
 * Tests `PlanChecks::run`, which vets a unit plan row by row through an `Answers` object that
 * replays prepared yes/no replies and records every question asked and message told. It first asks
 * whether the system is six or seven subjects, then asks about questionable places and tells of
 * fatal faults. It either stops with `nullopt` or returns the subject count, the places in
 * counting order and the administrative classes. `rowsOf` maps a stored table's fields onto the
 * layout's positions.
 */
#include "exclusionfixture.h"

#include "unitplan/planchecks.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace ExclusionFixture;

namespace {

// One parameterised refusal: the plan, the replies given in order, and what must be asked and told
// before the checks stop.
struct Refusal {
    const char* name;
    QVector<Unit> plan;
    std::vector<bool> answers;  // owned: a list initialiser would not outlive the table
    QStringList asked;     // every question, in order
    QString told;          // the message that stopped the checks; empty when a No stopped them
};

// gtest calls `PrintTo` to name a failing parameter, so reports show the case name instead of the
// raw bytes of the struct.
void PrintTo(const Refusal& c, std::ostream* os)
{
    *os << c.name;
}

class PlanCheckRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(PlanCheckRefusal, StopsWithItsText)
{
    Answers answers(GetParam().answers);
    // `run` returns `nullopt` whether a message or a No stopped it.
    EXPECT_FALSE(PlanChecks::run(rows(GetParam().plan), answers).has_value());
    EXPECT_EQ(answers.asked, GetParam().asked);
    // A No stops silently, so an empty expected message means nothing was told.
    EXPECT_EQ(answers.told, GetParam().told.isEmpty() ? QStringList() : QStringList{GetParam().told});
}

const QString kSubjects = u"当前系统属于6选3还是7选3，是6选3吗？"_s;

// `EmptyPlan` is told before the subject question is ever asked. The unknown place is reported
// trimmed. In `UnitWithoutName` a No to the subject question still lets the checks reach the name
// fault. The lambda names each instance after its case.
INSTANTIATE_TEST_SUITE_P(Checks, PlanCheckRefusal, ::testing::Values(
    Refusal{"EmptyPlan", {}, {true}, {}, u"走班的单元计划表为空！"_s},
    Refusal{"NoGrade",
            {Unit(u"高一"_s, u"1"_s, u"物走"_s, u"物走1"_s, u"高一1"_s),
             Unit(QString(), u"2"_s, u"化走"_s, u"化走2"_s, u"高一1"_s)},
            {true}, {kSubjects}, u"提示：年级栏或班别栏不能有空！年级或班别为空的行：2（化走2）。"_s},
    Refusal{"NoAtBlankPlace",
            {Unit(u"高一"_s, u"3"_s, u"物走"_s, u"物走3"_s, QString())},
            {true, false}, {kSubjects, u"高一3（物走3）相关行提示：上课地点栏有空白！继续吗？"_s}, {}},
    Refusal{"NoAtUnknownPlace",
            {Unit(u"高一"_s, u"3"_s, u"物走"_s, u"物走3"_s, u" 实验楼 "_s)},
            {true, false},
            {kSubjects, u"高一3（物走3）相关行提示：上课地点栏所写：实验楼 不是系统有效班级名称！继续吗？（若是蓄意添设的新走班名称则可回答 YES 继续。）"_s},
            {}},
    Refusal{"UnitWithoutName",
            {Unit(u"高一"_s, u"2"_s, u"物走"_s, u"物走2"_s, u"高一2"_s),
             Unit(u"高一"_s, u"3"_s, u"物走"_s, QString(), u"高一3"_s).set(PlanLayout::Key, u"17"_s)},
            {false}, {kSubjects}, u"单元名称不能为空！单元名称为空的行：高一3（第 2 行）。"_s},
    Refusal{"SharedUnitName",
            {Unit(u"高一"_s, u"3"_s, u"物走"_s, u"物走3"_s, u"高一3"_s),
             Unit(u"高一"_s, u"4"_s, u"化走"_s, u"化走4"_s, u"高一4"_s),
             Unit(u"高一"_s, u"4"_s, u"化走"_s, u"物走3"_s, u"高一4"_s)},
            {true}, {kSubjects}, u"单元名称不能有同名：物走3"_s}),
    [](const auto& info) { return std::string(info.param.name); });

// The classes are counted as the clerk counts them: 高一2 before 高一10, 高二 before 高三.
TEST(PlanChecks, GathersClassesInCountingOrderThenAcceptedPlacesAskedOnce)
{
    // The blank place is asked about once and adds nothing; the unknown place once for two rows.
    const QVector<Unit> plan{
        Unit(u"高一"_s, u"2"_s, u"物走"_s, u"物走2"_s, u"实验楼"_s),
        Unit(u"高一"_s, u"10"_s, u"无"_s, u"行政班10"_s, u"高一10"_s),
        Unit(u"高一"_s, u"2"_s, u"化走"_s, u"化走2"_s, QString()),
        Unit(u"高一"_s, u"3"_s, u"生走"_s, u"生走3"_s, u"实验楼"_s),
        Unit(u"高三"_s, u"1"_s, u"物走"_s, u"物走31"_s, u"高三1"_s),
        Unit(u"高二"_s, u"1"_s, u"化走"_s, u"化走21"_s, u"高二1"_s),
    };
    // No to the subject question (so seven), then Yes to the blank place and Yes to `实验楼`, which
    // is asked once for both of its rows, making three questions.
    Answers answers{false, true, true};
    const std::optional<PlanChecks::Checked> checked = PlanChecks::run(rows(plan), answers);
    ASSERT_TRUE(checked.has_value());
    EXPECT_EQ(checked->subjects, 7);
    // Class names sort by grade and then numerically by class, with accepted places after them.
    EXPECT_EQ(checked->locations,
              (QStringList{u"高一2"_s, u"高一3"_s, u"高一10"_s, u"高二1"_s, u"高三1"_s, u"实验楼"_s}));
    // Only the `高一10` row, marked `无` where the others name a moving unit, counts as
    // administrative.
    EXPECT_EQ(checked->administrativeClasses, QStringList{u"高一10"_s});
    EXPECT_TRUE(checked->isAdministrative(u"高一10"_s));
    EXPECT_FALSE(checked->isAdministrative(u"高一2"_s));
    EXPECT_EQ(answers.asked.size(), 3);
    EXPECT_TRUE(answers.told.isEmpty());
}

TEST(PlanChecks, YesToTheSubjectQuestionMeansSix)
{
    Answers answers{true};
    const auto checked = PlanChecks::run(rows({Unit(u"高二"_s, u"1"_s, u"无"_s, u"无1"_s, u"高二1"_s)}), answers);
    ASSERT_TRUE(checked.has_value());
    EXPECT_EQ(checked->subjects, 6);
}

TEST(PlanChecks, RowsOfTheStoredTablePutEveryFieldAtItsPosition)
{
    // The table's fields in another order than the layout's; a missing field reads as null.
    RowSet table;
    table.fields = QStringList{u"学生名单"_s, u"年级"_s, u"班别"_s, u"业信地点"_s};
    table.rows = {QVariantList{u"/甲/"_s, u"高一"_s, u" 3 "_s, QVariant()}};
    const QVector<PlanChecks::Row> out = PlanChecks::rowsOf(table);
    ASSERT_EQ(out.size(), 1);
    EXPECT_EQ(out[0].text(PlanLayout::StudentList), u"/甲/"_s);
    // `className` joins the grade with the trimmed class: `高一` and ` 3 ` give `高一3`.
    EXPECT_EQ(out[0].className(), u"高一3"_s);
    EXPECT_TRUE(out[0].isNull(PlanLayout::LastAcademic));
    // `上课地点` is absent from the table, so its position reads as null.
    EXPECT_TRUE(out[0].isNull(PlanLayout::Place));
}

} // namespace
