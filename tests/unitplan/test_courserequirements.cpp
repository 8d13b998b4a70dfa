/*
 * Tests how course-requirement lines are built from a unit plan and stored in the 开课要求 table. A
 * parameterised suite turns each plan into rows and runs PlanChecks::run with scripted answers. It
 * then compares Req::lines with the expected list: the elective heading, one line per hosting
 * place, the academic heading, then the academic lines. The other tests drive Req::run end to end
 * against a TestDb seeded with two old rows. They check that a successful run replaces the rows
 * and announces the change once, that a refused check or a failed write keeps the old rows, and
 * that Req::clear empties the table.
 */
#include "exclusionfixture.h"

#include "choicetables/requirementstorage.h"
#include "unitplan/courserequirements.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace ExclusionFixture;
namespace Req = CourseRequirements;

namespace {

// Both headings appear in every expected list, even when no place line follows them, as in
// OnlyStayingUnits.
const QString kElective = u"---选考科目的开课信息:"_s;
const QString kAcademic = u"---学业考科目的开课要求:"_s;

// The example: an administrative 高一1 hosts 物走 of 高一2 and 化走 of 高一3; 生走 of 高一2 and the
// academic test of 物理 are in 高一3.
QVector<Unit> examplePlan()
{
    return {
        Unit(u"高一"_s, u"1"_s, u"无"_s, u"行政班1"_s, u"高一1"_s),
        Unit(u"高一"_s, u"2"_s, u"物走"_s, u"物走2"_s, u"高一1"_s),
        Unit(u"高一"_s, u"3"_s, u"化走"_s, u"化走3"_s, u"高一1"_s),
        Unit(u"高一"_s, u"2"_s, u"生走"_s, u"生走2"_s, u"高一3"_s).academic(Wu, 12, u"高一3"_s),
    };
}

// One parameterised case: a plan, the yes/no replies handed out in order, and the exact lines
// expected from Req::lines.
struct LinesCase {
    const char* name;
    QVector<Unit> plan;
    std::vector<bool> answers;  // six subjects?, then the place questions
    QStringList expected;
};

// Lets gtest print a failing case by its name rather than by the raw bytes of the struct.
void PrintTo(const LinesCase& c, std::ostream* os)
{
    *os << c.name;
}

class RequirementLines : public ::testing::TestWithParam<LinesCase> {};

TEST_P(RequirementLines, FollowThePlan)
{
    const LinesCase& c = GetParam();
    // The scripted replies are given out in order; the messages shown along the way gather in
    // told, which is printed if the checks stop.
    Answers answers(c.answers);
    const QVector<PlanChecks::Row> plan = rows(c.plan);
    // An empty optional means the checks stopped, so there is nothing to build lines from.
    const std::optional<PlanChecks::Checked> checked = PlanChecks::run(plan, answers);
    ASSERT_TRUE(checked.has_value()) << answers.told.join(u' ').toStdString();
    EXPECT_EQ(Req::lines(plan, *checked), c.expected);
}

// OneLabelOnceInAClass shows that a label typed with blanks still counts once per place. The two
// Information cases show that 业信 lines are kept only when the first answer is No, that is, when
// there are not six subjects.
INSTANTIATE_TEST_SUITE_P(Plans, RequirementLines, ::testing::Values(
    LinesCase{"Example", examplePlan(), {true},
              {kElective, u"高一1:物理"_s, u"高一3/生走/"_s, kAcademic, u"高一3/业物/"_s}},
    LinesCase{"OnlyStayingUnits",
              {Unit(u"高一"_s, u"1"_s, u"无"_s, u"无1"_s, u"高一1"_s), Unit(u"高一"_s, u"2"_s, u"无"_s, u"无2"_s, u"高一2"_s)},
              {true}, {kElective, kAcademic}},
    LinesCase{"OneLabelOnceInAClass",
              {Unit(u"高一"_s, u"1"_s, u"物走"_s, u"物走1"_s, u"高一3"_s).academic(Hua, 5, u"高一3"_s),
               Unit(u"高一"_s, u"2"_s, u" 物走 "_s, u"物走2"_s, u" 高一3"_s).academic(Hua, 6, u"高一3"_s),
               Unit(u"高一"_s, u"3"_s, u"化走"_s, u"化走3"_s, u"高一3"_s).academic(Sheng, 4, u"高一3"_s)},
              {true}, {kElective, u"高一3/物走/化走/"_s, kAcademic, u"高一3/业化/业生/"_s}},
    LinesCase{"HostWhoseFirstUnitStays",
              {Unit(u"高二"_s, u"1"_s, u"无"_s, u"行1"_s, u"高二1"_s),
               Unit(u"高二"_s, u"1"_s, u"化走"_s, u"化走1"_s, u"高二2"_s),
               Unit(u"高二"_s, u"2"_s, u"生走"_s, u"生走2"_s, u"高二1"_s),
               Unit(u"高二"_s, u"2"_s, u"地走"_s, u"地走2"_s, u"高二1"_s)},
              {true}, {kElective, u"高二1/生走（固定课)/ 地走（固定课)/ "_s, u"高二2/化走/"_s, kAcademic}},
    LinesCase{"AcceptedExtraPlaceNeverFixed",
              {Unit(u"高二"_s, u"1"_s, u"无"_s, u"行1"_s, u"高二1"_s),
               Unit(u"高二"_s, u"2"_s, u"生走"_s, u"生走2"_s, u"实验楼1"_s)},
              {true, true}, {kElective, u"实验楼1/生走/"_s, kAcademic}},
    LinesCase{"InformationOnlyWithSeven",
              {Unit(u"高一"_s, u"1"_s, u"无"_s, u"无1"_s, u"高一1"_s).academic(Xin, 3, u"高一1"_s)},
              {false}, {kElective, kAcademic, u"高一1/业信/"_s}},
    LinesCase{"InformationLeftOutWithSix",
              {Unit(u"高一"_s, u"1"_s, u"无"_s, u"无1"_s, u"高一1"_s).academic(Xin, 3, u"高一1"_s)},
              {true}, {kElective, kAcademic}}),
    [](const auto& info) { return std::string(info.param.name); });

// Seeds 旧一 and 旧二 so a test can tell whether a run replaced the table or left it alone.
struct RequirementDb {
    TestDb t;
    RequirementDb()
    {
        t.exec(u"INSERT INTO 开课要求 (开课) VALUES ('旧一'), ('旧二')"_s);
    }
    // Ordering by rowid gives insertion order, which is the order the lines were written in.
    QStringList stored() const { return t.column(u"SELECT 开课 FROM 开课要求 ORDER BY rowid"_s); }
};

TEST(CourseRequirements, RunReplacesTheTableAndAnnouncesIt)
{
    RequirementDb d;
    store(d.t.sql(), examplePlan());
    QVector<DataChange> changes;
    // Every changed signal is collected, so the count below proves the run announced exactly once.
    QObject::connect(&d.t.notifier, &ChangeNotifier::changed, &d.t.notifier,
                     [&](const DataChange& change) { changes << change; });
    Answers answers{true};
    const Result<QStringList> made = Req::run(d.t.db, &d.t.notifier, answers, nullptr);
    ASSERT_TRUE(made.ok()) << made.error().toStdString();
    const QStringList expected{kElective, u"高一1:物理"_s, u"高一3/生走/"_s, kAcademic, u"高一3/业物/"_s};
    EXPECT_EQ(*made, expected);
    EXPECT_EQ(d.stored(), expected);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_TRUE(changes[0].touches(u"开课要求"_s));
}

TEST(CourseRequirements, ARefusedCheckKeepsTheLines)
{
    RequirementDb d;
    store(d.t.sql(), {Unit(u"高一"_s, u"3"_s, u"物走"_s, u"物走3"_s, u"实验楼"_s)});
    Answers answers{true, false};  // six subjects; No to the unknown place
    const Result<QStringList> made = Req::run(d.t.db, &d.t.notifier, answers, nullptr);
    EXPECT_FALSE(made.ok());
    // A refused check ends with a failure whose message is empty, unlike a failed write, which
    // carries its own text.
    EXPECT_TRUE(made.error().isEmpty());
    // Both scripted answers were used: the subjects question and the unknown-place question.
    EXPECT_EQ(answers.asked.size(), 2);
    EXPECT_EQ(d.stored(), (QStringList{u"旧一"_s, u"旧二"_s}));
}

TEST(CourseRequirements, AFailedWriteKeepsTheOldLines)
{
    RequirementDb d;
    store(d.t.sql(), examplePlan());
    // The second heading cannot be stored: the rows written before it, and the delete, go back.
    d.t.exec(u"CREATE TRIGGER refuse BEFORE INSERT ON 开课要求 WHEN NEW.开课 = '---学业考科目的开课要求:' "
             u"BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);
    Answers answers{true};
    const Result<QStringList> made = Req::run(d.t.db, &d.t.notifier, answers, nullptr);
    ASSERT_FALSE(made.ok());
    // The trigger aborts at the academic heading, so the elective lines already inserted and the
    // delete must be undone together.
    EXPECT_TRUE(made.error().startsWith(u"开课要求没有写入成功，开课要求未改动"_s)) << made.error().toStdString();
    EXPECT_EQ(d.stored(), (QStringList{u"旧一"_s, u"旧二"_s}));
}

TEST(CourseRequirements, ClearEmptiesTheTable)
{
    RequirementDb d;
    ASSERT_TRUE(Req::clear(d.t.db, &d.t.notifier, nullptr).ok());
    EXPECT_TRUE(d.stored().isEmpty());
    // Clearing a table that is already empty still succeeds.
    EXPECT_TRUE(Req::clear(d.t.db, &d.t.notifier, nullptr).ok());
}

} // namespace
