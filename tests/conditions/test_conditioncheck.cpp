/*
 * These tests check ConditionCheck against a TimetablePlan loaded from the fixture's database.
 * membersInSlot lists which members of a range have a lesson in one day and period. run turns a
 * ConditionDraft into per-cell exceeded flags and "已排：" tags. resultMessage words the outcome for
 * each Mode. Cells are read as cellNumber minus one, so captions and outcome cells share one
 * zero-based index.
 */
#include "conditionfixture.h"

#include "conditions/conditioncheck.h"

using namespace Qt::StringLiterals;
using ConditionCheck::Mode;

namespace {

class ConditionCheckTest : public ConditionPlan {
protected:
    // Each call loads the plan again from the database, and value() expects the load to succeed.
    TimetablePlan plan() const { return TimetablePlan::load(t.db).value(); }
    // These two lists are the ranges for the tests, and their order is the order membersInSlot
    // returns.
    const QStringList classes{u"高一1"_s, u"高一2"_s, u"高一3"_s};
    const QStringList teachers{u"张三"_s, u"李四"_s, u"王五"_s};
};

} // namespace

TEST_F(ConditionCheckTest, CountsTheRangeMembersWithTheLessonInTheSlot)
{
    const TimetablePlan p = plan();
    struct Case { ConditionKind kind; const char* course; int day, period; QStringList counted; };
    const Case cases[] = {
        {ConditionKind::Course, "数学", 1, 1, classes},                 // all three have 数学
        {ConditionKind::Course, "语文", 2, 1, {u"高一1"_s}},            // another course is not counted
        {ConditionKind::Course, "数学", 2, 1, {}},                      // "数学 " is not "数学"
        {ConditionKind::Course, "数学", 1, 2, {}},                      // two rows for the period
        {ConditionKind::Course, "数学", 1, 4, {}},                      // no row at all
        {ConditionKind::Teacher, "", 1, 1, {u"张三"_s}},               // blanks are no lesson
        {ConditionKind::Teacher, "", 2, 1, {u"李四"_s}},               // any lesson counts
        {ConditionKind::Teacher, "", 1, 3, {}},                         // 王五 has two rows
    };
    for (const Case& c : cases) {
        // A course condition counts classes and a teacher condition counts teachers, so each case
        // draws from the matching list.
        const QStringList& range = c.kind == ConditionKind::Course ? classes : teachers;
        EXPECT_EQ(membersInSlot(p, c.kind, QString::fromUtf8(c.course), range, c.day, c.period), c.counted)
            << c.course << " " << c.day << "/" << c.period;
    }
    // Range order, not table order, decides the order of the members.
    EXPECT_EQ(membersInSlot(p, ConditionKind::Course, u"数学"_s, {u"高一3"_s, u"高一1"_s}, 1, 1),
              (QStringList{u"高一3"_s, u"高一1"_s}));
}

TEST_F(ConditionCheckTest, CourseConditionMarksExceededCellsAndTagsThem)
{
    ConditionDraft d = draft(ConditionKind::Course, {u"高一1"_s, u" 高一2"_s, u"高一3"_s}, u"2"_s, u"数学"_s);
    d.name = u"数学限"_s;
    // A caption of "-1" makes its cell untested, and index 10 below is this cell.
    d.captions[week().cellNumber(1, 3) - 1] = u"-1"_s;
    const auto out = ConditionCheck::run(plan(), d, week(), Mode::AfterShow);
    ASSERT_TRUE(out.ok());
    EXPECT_TRUE(out->exceeded);
    // Index 0 is day 1, period 1, where all three classes have 数学 against a limit of 2.
    const auto& monday1 = out->cells[0];
    EXPECT_TRUE(monday1.exceeded);
    EXPECT_EQ(monday1.tag, u"已排：/高一1/高一2/高一3/"_s);   // members trimmed
    EXPECT_FALSE(out->cells[1].exceeded);
    // With no member counted, the tag keeps only its prefix and the opening slash.
    EXPECT_EQ(out->cells[1].tag, u"已排：/"_s);
    EXPECT_FALSE(out->cells[10].tested);                      // the "-1" cell is skipped
    EXPECT_EQ(ConditionCheck::resultMessage(d, Mode::AfterShow, true),
              u"数学限:一些节次上的条件值，对于当前已排方案来说，存在超限情况，参考红色背景的条件值框（鼠标放至其上并移动可见已排班级）"_s);

    d.captions[0] = u"3"_s;                                   // a limit equal to the count is kept
    const auto kept = ConditionCheck::run(plan(), d, week(), Mode::AfterShow);
    EXPECT_FALSE(kept->exceeded);
    EXPECT_EQ(ConditionCheck::resultMessage(d, Mode::AfterShow, false), u"数学限:当前排课方案未发现与条件值相抵触的地方。"_s);
    // The BeforeAdd wording leaves out the condition's name.
    EXPECT_EQ(ConditionCheck::resultMessage(d, Mode::BeforeAdd, false),
              u"当前排课方案未发现与拟设条件值相抵触的地方。可以进行新增。"_s);
}

TEST_F(ConditionCheckTest, TeacherConditionOnEmptyCellsBlocksAnyLesson)
{
    // An empty limit acts as zero for every cell, so any lesson a teacher has in a cell marks that
    // cell red.
    ConditionDraft d = draft(ConditionKind::Teacher, teachers, QString());
    d.name = u"会议"_s;
    const auto out = ConditionCheck::run(plan(), d, week(), Mode::AfterShow);
    ASSERT_TRUE(out.ok());
    QVector<int> red;
    for (int n = 1; n <= week().cells(); ++n)
        if (out->cells[n - 1].exceeded)
            red << n;
    // These match the slots the first test counted for 张三 and 李四. 王五's slot with two rows counts
    // for no one.
    EXPECT_EQ(red, (QVector<int>{1, 2}));
    EXPECT_EQ(out->cells[1].tag, u"已排：/李四/"_s);
    EXPECT_EQ(ConditionCheck::resultMessage(d, Mode::AfterShow, true),
              u"会议: 一些节次上的条件值，对于当前已排方案来说，存在超限情况，参考红色背景的条件值框（鼠标放至其上并移动可见已排班级）"_s);
    EXPECT_EQ(ConditionCheck::resultMessage(d, Mode::AfterShow, false), u"会议: 当前排课方案未发现与拟设条件会议相抵触的地方。"_s);
}

TEST_F(ConditionCheckTest, IncompleteConditionsAreRefusedPerMode)
{
    struct Case { ConditionKind kind; bool course; bool range; const char* before; const char* after; };
    const Case cases[] = {
        {ConditionKind::Course, false, true, "设置课程条件需要选中一门课程名。", "课程条件需要选中一门课程名。"},
        {ConditionKind::Course, true, false, "设置课程条件需要选定班级范围。", "课程条件需要指定班级范围。"},
        {ConditionKind::Teacher, false, false, "设置教师条件需要至少选中一名教师。", "教师条件需要至少选中一名教师。"},
    };
    for (const Case& c : cases) {
        // Each case leaves out either the course or the range, and the limit "0" plays no part in
        // the refusal.
        const ConditionDraft d = draft(c.kind, c.range ? classes : QStringList(), u"0"_s,
                                       c.course ? std::optional<QString>(u"数学"_s) : std::nullopt);
        // The same incomplete draft is refused in both modes, with different wording for each
        // mode.
        EXPECT_EQ(ConditionCheck::run(plan(), d, week(), Mode::BeforeAdd).error(), QString::fromUtf8(c.before));
        EXPECT_EQ(ConditionCheck::run(plan(), d, week(), Mode::AfterShow).error(), QString::fromUtf8(c.after));
    }
}
