/*
 * Tests DivisionHandOver::run, which copies the classes of a unit plan into 设课表 and reports which
 * moving courses must be opened and which need not be. HandOverDb pairs a TestDb with a
 * SharedState that a StateReloader refreshes from the notifier's announcements, so a test can read
 * ClassCount, ClassNames and UnopenedMovingCourses as the program would see them after a run.
 * Answers scripts the yes/no replies and records every question asked and message shown. The cases
 * cover adding missing classes, one question about classes already present, stopping on No, the
 * class limit, units without periods, and refusing units whose place is blank, too short or not a
 * class name.
 */
#include "exclusionfixture.h"

#include "core/sharedstate.h"
#include "core/statereloader.h"
#include "division/movinghints.h"
#include "division/planstatesource.h"
#include "unitplan/divisionhandover.h"

#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;
using namespace ExclusionFixture;
namespace HandOver = DivisionHandOver;

namespace {

// A plan database whose shared state follows the announcements, as in the running program.
struct HandOverDb {
    TestDb t;
    SharedState state;
    // Declared after t and state, so both exist before the reloader reads t.db through
    // PlanStateSource and writes into state.
    StateReloader reloader{std::make_unique<PlanStateSource>(t.db), state, t.notifier};

    explicit HandOverDb(const QStringList& divisionClasses = {})
    {
        for (const QString& name : divisionClasses)
            t.exec(u"INSERT INTO 设课表 (年级, 班别) VALUES (?, ?)"_s, {name.left(2), name.mid(2)});
        // Loads the state once, so the counts match the seeded classes before any hand-over; the
        // test below relies on ClassCount being 2.
        reloader.loadAll();
    }
    QStringList division() const
    {
        return t.column(u"SELECT 年级 || '|' || 班别 FROM 设课表 ORDER BY rowid"_s);
    }
    Result<HandOver::Outcome> run(Answers& answers) { return HandOver::run(t.db, &t.notifier, answers, nullptr); }
};

// A moving unit with its weekly periods.
Unit moving(const QString& grade, const QString& section, const QString& label, const QString& place)
{
    // The unit name is the label followed by the section, for example 物走 with section 9 gives 物走9;
    // each such unit gets 4 periods a week.
    return Unit(grade, section, label, label + section, place).set(PlanLayout::Periods, u"4"_s);
}

QString existing(const QString& classNames)
{
    // The exact text of the one question asked about classes already in 设课表.
    return classNames + u" 已存在于分工表内了!继续吗?"_s;
}

TEST(DivisionHandOver, AMissingClassIsAddedAndCounted)
{
    HandOverDb d({u"高一1"_s, u"高一2"_s});
    ASSERT_EQ(d.state.ClassCount, 2);
    store(d.t.sql(), {moving(u"高一"_s, u"9"_s, u"物走"_s, u"高一9"_s)});
    Answers answers;
    const Result<HandOver::Outcome> done = d.run(answers);
    ASSERT_TRUE(done.ok()) << done.error().toStdString();
    EXPECT_EQ(done->end, HandOver::End::Done);
    EXPECT_TRUE(answers.asked.isEmpty());
    EXPECT_EQ(d.division(), (QStringList{u"高一|1"_s, u"高一|2"_s, u"高一|9"_s}));
    EXPECT_EQ(d.state.ClassCount, 3);
    // With three classes the new one is read at index 3, so ClassNames is used here as counting
    // from 1.
    EXPECT_EQ(d.state.ClassNames.value(3), u"高一9"_s);
}

TEST(DivisionHandOver, AUnitTaughtElsewhereNeedNotBeOpenedThere)
{
    HandOverDb d({u"高一2"_s, u"高一5"_s});
    // The description was typed by hand: the label comes from 走一.
    store(d.t.sql(), {moving(u"高一"_s, u"2"_s, u"生走"_s, u"高一5"_s).set(PlanLayout::Description, u"物化/生走"_s),
                      moving(u"高一"_s, u"5"_s, u"生走"_s, u"高一5"_s)});
    Answers answers{true, true};
    const Result<HandOver::Outcome> done = d.run(answers);
    ASSERT_TRUE(done.ok()) << done.error().toStdString();
    // The unit of 高一2 is taught in 高一5, so its course is listed as 高一2-生走 among those that need
    // not be opened, while 生走 itself is still opened once.
    EXPECT_EQ(done->courses.open, u"/生走/"_s);
    EXPECT_EQ(done->courses.unopened, u"/高一2-生走/"_s);
    EXPECT_EQ(d.state.UnopenedMovingCourses, u"/高一2-生走/"_s);
    EXPECT_EQ(MovingHints::hintToolTip(d.state),
              u"系统当前固二走一设定（鼠标右击可显示）走班课不须设置到本表的有：/高一2-生走/"_s);
    EXPECT_EQ(HandOver::doneMessage(done->courses),
              u"已完成本次【导出-更新到分表】操作。除语文英语数学等课程外还须请按照单元计划表内各行指示的固二走一数据进行教学分工输入,"
              u"其中走班课须开设：/生走/ ,但注意不须开设的课程是：/高一2-生走/\n"_s
              u"单元计划所需的以下课程设课表内还没有，须先在“开班设课分工表”内添加该课程并输入任课教师和节数，否则这些课不会排入课表："_s
              u"生走（计划节数 4）"_s);
    EXPECT_EQ(HandOver::labelCaption(done->courses), u"按上表计划后不须开设的走班课：/高一2-生走/"_s);
}

// The closing message names every course the units need that 设课表 has no column for, the
// academic-test courses too, with the periods the plan gives them or that it gives none.
TEST(DivisionHandOver, TheCoursesTheDivisionLacksAreNamedWithTheirPeriods)
{
    // Its academic count for 历 brings in a 业历 course, which 设课表 must also have.
    const Unit withAcademic = moving(u"高一"_s, u"2"_s, u"物走"_s, u"高一3"_s).academic(Li, 12, u"高一4"_s);
    struct Case {
        const char* what;
        QVector<Unit> units;
        QStringList division;
        QStringList lacking;
    };
    const QVector<Case> cases{
        {"all present", {moving(u"高一"_s, u"1"_s, u"物走"_s, u"高一2"_s)}, {u"物走"_s}, {}},
        {"moving course lacking, periods given twice",
         {moving(u"高一"_s, u"1"_s, u"物走"_s, u"高一2"_s),
          moving(u"高一"_s, u"3"_s, u"物走"_s, u"高一3"_s).set(PlanLayout::Periods, u"5"_s),
          moving(u"高一"_s, u"4"_s, u"物走"_s, u"高一4"_s)},
         {u"化走"_s},
         {u"物走（计划节数 4、5）"_s}},
        {"no periods given", {Unit(u"高一"_s, u"1"_s, u"化走"_s, u"化走1"_s, u"高一2"_s)}, {}, {u"化走（计划未给节数）"_s}},
        {"academic-test course lacking", {withAcademic}, {u"物走"_s}, {u"业历（计划未给节数）"_s}},
        {"academic-test course present", {withAcademic}, {u"物走"_s, u"业历"_s}, {}},
    };
    // lackingCourses needs only the plan rows and the course names of 设课表, so no database is used
    // here.
    for (const Case& c : cases)
        EXPECT_EQ(HandOver::lackingCourses(rows(c.units), c.division), c.lacking) << c.what;
    // With nothing lacking, the closing message ends by saying that every moving and academic
    // course is present.
    EXPECT_TRUE(HandOver::doneMessage(HandOver::Courses{}).endsWith(u"\n单元计划所需的走班课程和学业课程，设课表内均已有。"_s));
}

TEST(DivisionHandOver, AnEmptyPlanShowsNothingAndOpensEverything)
{
    HandOverDb d({u"高一1"_s});
    // A stale list announced before the run, which an empty plan must reset.
    d.t.notifier.announceUnopenedMovingCourses(u"/高一1-物走/"_s);
    Answers answers;
    const Result<HandOver::Outcome> done = d.run(answers);
    ASSERT_TRUE(done.ok());
    EXPECT_EQ(done->end, HandOver::End::EmptyPlan);
    EXPECT_TRUE(answers.asked.isEmpty());
    EXPECT_TRUE(answers.told.isEmpty());
    // An empty plan leaves the unopened list as a bare separator, so nothing is hinted as
    // unopened.
    EXPECT_EQ(d.state.UnopenedMovingCourses, u"/"_s);
    EXPECT_EQ(d.division(), QStringList{u"高一|1"_s});
}

TEST(DivisionHandOver, ThePresentClassesAreAskedAboutOnceTogetherInClassOrder)
{
    // 高一10 is added last, so the order of the question below, with 10 after 2, is class-number
    // order rather than text order.
    HandOverDb d({u"高一1"_s, u"高一2"_s, u"高一10"_s});
    store(d.t.sql(), {moving(u"高一"_s, u"1"_s, u"物走"_s, u"高一2"_s), moving(u"高一"_s, u"2"_s, u"化走"_s, u"高一2"_s),
                      Unit(u"高一"_s, u"10"_s, QString(), u"行政班10"_s, u"高一10"_s),
                      moving(u"高一"_s, u"1"_s, u"生走"_s, u"高一1"_s)});
    Answers answers{true};
    const Result<HandOver::Outcome> done = d.run(answers);
    ASSERT_TRUE(done.ok());
    EXPECT_EQ(answers.asked, QStringList{existing(u"高一1、高一2、高一10"_s)});
    EXPECT_EQ(d.division(), (QStringList{u"高一|1"_s, u"高一|2"_s, u"高一|10"_s}));
    // The courses to open are listed once each, in an order that differs from the plan's order.
    EXPECT_EQ(done->courses.open, u"/化走/生走/物走/"_s);
    EXPECT_EQ(done->courses.unopened, u"/高一1-物走/"_s);
}

TEST(DivisionHandOver, AnEmptyDivisionTakesEveryPlanClass)
{
    HandOverDb d;
    // 高一2 has two units: it is added once, for its first in 走一 order, and not asked about, as
    // it was not there before this hand-over.
    // The last unit's class as an older build stored it, with blanks.
    storeAsEarlier(d.t, {moving(u"高一"_s, u"1"_s, u"物走"_s, u"高一2"_s), moving(u"高一"_s, u"2"_s, u"化走"_s, u"高一2"_s),
                         moving(u"高一 "_s, u" 2"_s, u"生走"_s, u"高一1"_s)});
    Answers answers;
    const Result<HandOver::Outcome> done = d.run(answers);
    ASSERT_TRUE(done.ok()) << done.error().toStdString();
    EXPECT_EQ(done->end, HandOver::End::Done);
    EXPECT_TRUE(answers.asked.isEmpty());
    // 高一2 is added before 高一1, following the order of the units' first appearance rather than the
    // class numbers, and the blanks in the last unit's class are dropped.
    EXPECT_EQ(d.division(), (QStringList{u"高一|2"_s, u"高一|1"_s}));
    EXPECT_EQ(d.state.ClassCount, 2);
}

TEST(DivisionHandOver, AClassTypedWithBlanksIsTheSameClass)
{
    HandOverDb d({u"高一9"_s});
    // A grade and section stored with trailing blanks still match the existing 高一9, so the class
    // is asked about instead of being added a second time.
    storeAsEarlier(d.t, {moving(u"高一 "_s, u"9 "_s, u"物走"_s, u"高一9"_s)});
    Answers answers{true};
    ASSERT_TRUE(d.run(answers).ok());
    EXPECT_EQ(answers.asked, QStringList{existing(u"高一9"_s)});
    EXPECT_EQ(d.division(), QStringList{u"高一|9"_s});
}

TEST(DivisionHandOver, NoToTheQuestionChangesNothing)
{
    HandOverDb d({u"高一1"_s, u"高一2"_s});
    d.t.notifier.announceUnopenedMovingCourses(u"/高一3-地走/"_s);
    // In 走一 order: 高一2 (化走) is there, 高一7 (生走) is not, 高一1 (物走) is there.
    store(d.t.sql(), {moving(u"高一"_s, u"1"_s, u"物走"_s, u"高一2"_s), moving(u"高一"_s, u"2"_s, u"化走"_s, u"高一2"_s),
                      moving(u"高一"_s, u"7"_s, u"生走"_s, u"高一1"_s)});
    // Answering No ends the run with Stopped: no class is added and neither the unopened list nor
    // the class count changes.
    Answers answers{false};
    const Result<HandOver::Outcome> done = d.run(answers);
    ASSERT_TRUE(done.ok());
    EXPECT_EQ(done->end, HandOver::End::Stopped);
    EXPECT_EQ(answers.asked, QStringList{existing(u"高一1、高一2"_s)});
    EXPECT_EQ(d.division(), (QStringList{u"高一|1"_s, u"高一|2"_s}));
    EXPECT_EQ(d.state.UnopenedMovingCourses, u"/高一3-地走/"_s);
    EXPECT_EQ(d.state.ClassCount, 2);
}

TEST(DivisionHandOver, The151stClassIsRefusedBeforeAnyQuestion)
{
    QStringList full;
    // Fills 设课表 with 150 classes, the count the refusal message is built from.
    for (int k = 1; k <= 150; ++k)
        full << u"高一"_s + QString::number(k);
    HandOverDb d(full);
    // The plan's classes are 高一1, already present, and 高一2... more exactly 高二1, which is new, so
    // taking it would make a 151st class and the run refuses before asking anything.
    store(d.t.sql(), {moving(u"高一"_s, u"1"_s, u"物走"_s, u"高一1"_s), moving(u"高二"_s, u"1"_s, u"化走"_s, u"高一1"_s)});
    Answers answers{true};
    const Result<HandOver::Outcome> done = d.run(answers);
    ASSERT_TRUE(done.ok());
    EXPECT_EQ(done->end, HandOver::End::Stopped);
    EXPECT_TRUE(answers.asked.isEmpty());
    EXPECT_EQ(answers.told, QStringList{HandOver::tooManyClassesMessage(150, 1)});
    EXPECT_EQ(d.division().size(), 150);
    // No announcement was made during the refused run, so the unopened list is still empty.
    EXPECT_TRUE(d.state.UnopenedMovingCourses.isEmpty());
}

// Units without 节数 are only pointed out, and all of them in one box, not one box each.
TEST(DivisionHandOver, UnitsWithoutPeriodsAreListedInOneMessage)
{
    HandOverDb d;
    store(d.t.sql(), {Unit(u"高一"_s, u"1"_s, u"物走"_s, u"物走1"_s, u"高一1"_s), moving(u"高一"_s, u"2"_s, u"化走"_s, u"高一2"_s),
                      Unit(u"高一"_s, u"3"_s, u"生走"_s, u"生走3"_s, u"高一3"_s), Unit(u"高一"_s, u"4"_s, u"无"_s, u"行政班4"_s, u"高一4"_s)});
    Answers answers;
    const Result<HandOver::Outcome> done = d.run(answers);
    ASSERT_TRUE(done.ok());
    EXPECT_EQ(done->end, HandOver::End::Done);
    // Units without periods are only named, in one message that gives their count; the run still
    // ends as Done.
    EXPECT_EQ(answers.told,
              QStringList{u"提示：节数 为空（2 个单元：物走1、生走3）。排课开始前请记住到“开班设课分工表”窗口进行相应的输入。"_s});
}

// handedOver means the run ended as Done and the single unit's class was added to 设课表.
struct PlaceCase {
    const char* name;
    Unit unit;
    QStringList told;
    bool handedOver;
};

void PrintTo(const PlaceCase& c, std::ostream* os)
{
    *os << c.name;
}

class HandOverPlaces : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(HandOverPlaces, StopOrOnlyInform)
{
    HandOverDb d;
    // Places a grid of an older build took, which the plan's connection refuses now.
    storeAsEarlier(d.t, {GetParam().unit});
    Answers answers;
    const Result<HandOver::Outcome> done = d.run(answers);
    ASSERT_TRUE(done.ok());
    EXPECT_EQ(answers.told, GetParam().told);
    EXPECT_EQ(done->end == HandOver::End::Done, GetParam().handedOver);
    // Each case has one unit, so a completed hand-over adds exactly one class and a stopped one
    // adds none.
    EXPECT_EQ(d.division().size(), GetParam().handedOver ? 1 : 0);
}

// A staying unit (无) skips the blank-place check but must still name a full class, as
// StayingUnitInAGrade shows.
INSTANTIATE_TEST_SUITE_P(Units, HandOverPlaces, ::testing::Values(
    PlaceCase{"NoPlace", moving(u"高一"_s, u"1"_s, u"物走"_s, QString()), {HandOver::blankPlaceMessage(u"高一1（物走1）"_s)}, false},
    PlaceCase{"BlankPlace", moving(u"高一"_s, u"1"_s, u"物走"_s, u"   "_s),
              {u"提示：上课地点 不能为空。须按准确的年级班别名填写，该年级班别名决定学生走班课表的打印正确与否。上课地点为空的走班单元："
               u"高一1（物走1）。"_s},
              false},
    PlaceCase{"PlaceTooShort", moving(u"高一"_s, u"1"_s, u"物走"_s, u" 高一 "_s), {HandOver::shortPlaceMessage(u"高一1（物走1）"_s)}, false},
    PlaceCase{"NoPeriods", Unit(u"高一"_s, u"1"_s, u"物走"_s, u"物走1"_s, u"高一2"_s),
              {u"提示：节数 为空（1 个单元：物走1）。排课开始前请记住到“开班设课分工表”窗口进行相应的输入。"_s}, true},
    PlaceCase{"StayingUnitUnchecked", Unit(u"高一"_s, u"1"_s, u"无"_s, u"行政班1"_s, QString()), {}, true},
    PlaceCase{"NoSection", moving(u"高一"_s, u" "_s, u"物走"_s, u"高一2"_s), {u"提示：年级栏或班别栏不能有空！年级或班别为空的行：高一（物走）。"_s}, false},
    // The class-name rule the condition generation applies too, for staying units as well.
    PlaceCase{"PlaceOfTwoClasses", moving(u"高一"_s, u"1"_s, u"物走"_s, u"高一1/2"_s),
              {PlanChecks::placeRefusal(moving(u"高一"_s, u"1"_s, u"物走"_s, u"高一1/2"_s).row())}, false},
    PlaceCase{"StayingUnitInAGrade", Unit(u"高一"_s, u"1"_s, u"无"_s, u"行政班1"_s, u"高一"_s),
              {u"走班单元 高一1（行政班1） 的上课地点不是班级名称：“高一”只有年级，没有班别。"
               u"须按准确的年级班别名填写（两个字的年级名加班别），该年级班别名决定学生走班课表的打印正确与否。未作任何改动。"_s},
              false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
