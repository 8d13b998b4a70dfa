/*
 * Tests SubstitutionFrame, which holds one absent teacher's week and up to ten substitute tabs. It
 * hands lessons from the absent week to the selected tab's week, either all at once or one slot at
 * a time, and returns a message that is empty or reports the outcome. The parameterised Assignment
 * suite runs one absent teacher and one substitute through a table of cases and compares the
 * substitute's week afterwards. The other tests cover the refusals, the tab rules and the records
 * of handed-over lessons. The last two read teacher lines and one teacher's week from the fixture
 * database.
 */
#include "substitution/substitutionframe.h"

#include "substitutionfixture.h"

#include <gtest/gtest.h>
#include <map>

using namespace Qt::StringLiterals;

namespace {

// Five days and four periods; every {day, period} used in the cases below falls inside.
const Week kWeek{5, 4, 2};

// Cells given as {day, period} -> text.
using Cells = std::map<std::pair<int, int>, QString>;

// An empty map gives an all-blank week of full size, which is the expected week when nothing is
// held.
TeacherTimetable weekOf(const Cells& cells)
{
    TeacherTimetable t;
    t.cells.resize(kWeek.slotCount());
    for (const auto& [at, text] : cells)
        t.cells[kWeek.index(at.first, at.second)] = text;
    return t;
}

struct AssignCase {
    const char* name;
    Cells absent;
    Cells substitute;
    std::optional<Slot> one;   // none: all lessons
    // Passed to assignOne as the number of marked cells; ignored when `one` is empty.
    int cellsSelected;
    QString message;
    Cells after;               // the substitute's week afterwards
};

class Assignment : public ::testing::TestWithParam<AssignCase> {};

TEST_P(Assignment, HandsOverLessonsWhereTheSubstituteIsFree)
{
    const AssignCase& c = GetParam();
    SubstitutionFrame frame(kWeek);
    ASSERT_TRUE(frame.chooseAbsent(u"张三"_s, weekOf(c.absent)));
    // An empty string means the substitute was added; here the name is passed with spaces round
    // it.
    ASSERT_EQ(frame.addSubstitute(u" 李四 "_s, weekOf(c.substitute)), QString());
    const QString message = c.one ? frame.assignOne(*c.one, c.cellsSelected) : frame.assignAll();
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(frame.substitutes().at(0).cells, weekOf(c.after).cells);
}

// A handed-over lesson becomes the lesson text, a slash and the absent teacher's name in a free
// cell; assignAll trims the text, while assignOne keeps its leading blank. Clashing slots keep the
// substitute's own lesson and are listed by period, then by day: days 2 and 4 of period 1 come
// before day 1 of period 3. A slot the absent teacher does not teach changes nothing, and two
// marked cells are refused even though the slot holds a lesson.
INSTANTIATE_TEST_SUITE_P(
    Weeks, Assignment,
    ::testing::Values(
        AssignCase{"AllFree", {{{1, 1}, u" 高一1.语文 "_s}, {{3, 2}, u"高一2.语文"_s}}, {{{2, 1}, u"高二1.数学"_s}},
                   std::nullopt, 0, u"已完成全部代课操作。"_s,
                   {{{1, 1}, u"高一1.语文/张三"_s}, {{3, 2}, u"高一2.语文/张三"_s}, {{2, 1}, u"高二1.数学"_s}}},
        AssignCase{"ClashesListedPeriodByPeriod",
                   {{{1, 3}, u"高一1.语文"_s}, {{4, 1}, u"高一1.语文"_s}, {{2, 1}, u"高一2.语文"_s}, {{3, 2}, u"高一2.语文"_s}},
                   {{{1, 3}, u"高二1.数学"_s}, {{4, 1}, u"高二2.数学"_s}, {{2, 1}, u"高二3.数学"_s}},
                   std::nullopt, 0, u"除了代课人的 星期 2 第 1节；星期 4 第 1节；星期 1 第 3节； 有课外，其余代课操作完成。"_s,
                   {{{1, 3}, u"高二1.数学"_s}, {{4, 1}, u"高二2.数学"_s}, {{2, 1}, u"高二3.数学"_s}, {{3, 2}, u"高一2.语文/张三"_s}}},
        AssignCase{"NoLessonsToHandOver", {}, {}, std::nullopt, 0, u"已完成全部代课操作。"_s, {}},
        AssignCase{"OneCellKeepsItsBlanks", {{{3, 2}, u" 高一1.语文"_s}, {{1, 1}, u"高一1.语文"_s}}, {},
                   Slot{3, 2}, 1, QString(), {{{3, 2}, u" 高一1.语文/张三"_s}}},
        AssignCase{"OneCellClash", {{{3, 2}, u"高一1.语文"_s}}, {{{3, 2}, u"高二1.数学"_s}}, Slot{3, 2}, 1,
                   u"星期 3 第 2节代课人有课！"_s, {{{3, 2}, u"高二1.数学"_s}}},
        AssignCase{"OneFreePeriodDoesNothing", {{{3, 2}, u"高一1.语文"_s}}, {}, Slot{1, 1}, 1, QString(), {}},
        AssignCase{"SeveralCellsMarked", {{{3, 2}, u"高一1.语文"_s}}, {}, Slot{3, 2}, 2,
                   u"须先在被代课人课表内仅指定一节课！"_s, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SubstitutionFrame, RefusesBeforeBothTeachersAreChosen)
{
    SubstitutionFrame frame(kWeek);
    // With neither teacher chosen, the missing absent teacher is reported first; once one is
    // chosen, the missing substitute is reported.
    EXPECT_EQ(frame.assignAll(), u"没有指定被代课人。"_s);
    EXPECT_EQ(frame.assignOne({1, 1}, 1), u"没有指定被代课人。"_s);
    frame.chooseAbsent(u"张三"_s, weekOf({{{1, 1}, u"高一1.语文"_s}}));
    EXPECT_EQ(frame.assignAll(), u"没有指定代课人。"_s);
    // Selecting a tab while no substitute exists still counts as no substitute.
    frame.selectTab(1);   // the single empty tab names nobody
    EXPECT_EQ(frame.assignOne({1, 1}, 1), u"没有指定代课人。"_s);
}

TEST(SubstitutionFrame, ATeacherWithoutLessonsBlanksTheWeekShownBefore)
{
    SubstitutionFrame frame(kWeek);
    frame.chooseAbsent(u"张三"_s, weekOf({{{1, 1}, u"高一1.语文"_s}}));
    // An empty timetable, without even sized cells, still replaces the earlier week with a full
    // week of blanks.
    frame.chooseAbsent(u"王五"_s, TeacherTimetable{});
    frame.addSubstitute(u"李四"_s, {});
    EXPECT_EQ(frame.absentTeacher(), u"王五"_s);
    EXPECT_EQ(frame.absentCells(), QVector<QString>(kWeek.slotCount()));
    EXPECT_EQ(frame.assignAll(), u"已完成全部代课操作。"_s);
    // No lesson was handed over, so there is nothing to record.
    EXPECT_TRUE(frame.records(u"d"_s).isEmpty());
}

TEST(SubstitutionFrame, GradeLinesChooseNobody)
{
    SubstitutionFrame frame(kWeek);
    frame.chooseAbsent(u"张三"_s, weekOf({{{1, 1}, u"高一1.语文"_s}}));
    // A "---" line heads a grade, not a teacher. It is refused as the absent teacher, the earlier
    // choice stays, and as a substitute it counts as an empty name.
    EXPECT_FALSE(frame.chooseAbsent(u"---高一"_s, {}));
    EXPECT_EQ(frame.absentTeacher(), u"张三"_s);
    EXPECT_EQ(frame.addSubstitute(u"---高一"_s, {}), u"代课人不能为空。"_s);
    EXPECT_EQ(frame.addSubstitute(QString(), {}), u"代课人不能为空。"_s);
    EXPECT_TRUE(frame.substitutes().isEmpty());
}

TEST(SubstitutionFrame, TenSubstitutesAtMostAndEachOnce)
{
    SubstitutionFrame frame(kWeek);
    for (int i = 1; i <= 10; ++i)
        ASSERT_EQ(frame.addSubstitute(u"师"_s + QString::number(i), {}), QString());
    // Tabs count from 1, and the newest one is selected.
    EXPECT_EQ(frame.selectedTab(), 10);
    frame.selectTab(3);
    // Once ten are held, the limit message comes back even for a name already present.
    EXPECT_EQ(frame.addSubstitute(u"师1"_s, {}), u"限10人以内。"_s);
    EXPECT_EQ(frame.addSubstitute(u"新人"_s, {}), u"限10人以内。"_s);
    EXPECT_EQ(frame.substitutes().size(), 10);

    SubstitutionFrame two(kWeek);
    two.addSubstitute(u"甲"_s, {});
    two.addSubstitute(u"乙"_s, {});
    two.selectTab(1);
    // A name already held is accepted, but no tab is added, the selection does not move and the
    // new week is not taken: the second tab stays blank.
    EXPECT_EQ(two.addSubstitute(u"乙"_s, weekOf({{{1, 1}, u"x"_s}})), QString());
    EXPECT_EQ(two.selectedTab(), 1);
    EXPECT_EQ(two.substitutes().size(), 2);
    EXPECT_EQ(two.substitutes().at(1).cells, QVector<QString>(kWeek.slotCount()));
}

TEST(SubstitutionFrame, AResetLeavesNoTabToWriteInto)
{
    SubstitutionFrame frame(kWeek);
    frame.chooseAbsent(u"张三"_s, weekOf({{{1, 1}, u"高一1.语文"_s}}));
    frame.addSubstitute(u"甲"_s, {});
    frame.addSubstitute(u"乙"_s, {});
    // After a reset the selection falls to 0, and the next substitute becomes tab 1 again.
    frame.clearSubstitutes();
    EXPECT_EQ(frame.selectedTab(), 0);
    EXPECT_EQ(frame.assignAll(), u"没有指定代课人。"_s);
    frame.addSubstitute(u"丙"_s, {});
    EXPECT_EQ(frame.selectedTab(), 1);
    EXPECT_EQ(frame.assignAll(), u"已完成全部代课操作。"_s);
}

TEST(SubstitutionFrame, RecordsEveryHandedOverLessonInTabAndWeekOrder)
{
    SubstitutionFrame frame(kWeek);
    // Friday period 1 clashes with the first substitute, so assignAll leaves it, and assignOne
    // later hands it to the second, selected tab.
    frame.chooseAbsent(u"张三"_s, weekOf({{{2, 3}, u"高一5.语文"_s}, {{1, 3}, u"高一5.语文"_s}, {{5, 1}, u"高一6.语文"_s}}));
    frame.addSubstitute(u"甲"_s, weekOf({{{5, 1}, u"高二1.数学"_s}}));
    frame.assignAll();
    frame.addSubstitute(u"乙"_s, {});
    frame.assignOne({5, 1}, 1);
    // Each record carries the given date, the substitute, the absent teacher, and the weekday,
    // period and lesson text; the first tab's lessons come before the second's.
    const QVector<SubstitutionRecord> expected{
        {u"D"_s, u"甲"_s, u"张三"_s, u"周一第3节 高一5.语文"_s},
        {u"D"_s, u"甲"_s, u"张三"_s, u"周二第3节 高一5.语文"_s},
        {u"D"_s, u"乙"_s, u"张三"_s, u"周五第1节 高一6.语文"_s},
    };
    EXPECT_EQ(frame.records(u"D"_s), expected);
}

TEST(TeacherLines, GradeLineBeforeTheFirstTeacherOfEachGrade)
{
    SubstitutionFixture f;
    // A teacher with no grade comes first with no grade line. Each grade line is flagged true and
    // sits just before that grade's teachers.
    f.t.exec(u"INSERT INTO 教师表 (教师名, 年级) VALUES ('赵六', NULL), ('钱七', '初三')"_s);
    const auto lines = readTeacherLines(f.t.db);
    ASSERT_TRUE(lines.ok());
    const QVector<TeacherLine> expected{{u"赵六"_s, false}, {u"---初三"_s, true}, {u"钱七"_s, false},
                                       {u"---高一"_s, true}, {u"张三"_s, false},  {u"李四"_s, false},
                                       {u"---高二"_s, true}, {u"王五"_s, false}};
    EXPECT_EQ(lines.value(), expected);
}

TEST(TeacherLines, AWeekIsReadByPeriodAndDay)
{
    SubstitutionFixture f;
    // The row for period 2 holds text on day 2 only, and it is read into cell (2, 2).
    f.teacherRow(u"张三"_s, 2, {QString(), u"高一1.语文"_s});
    const auto week = readTeacherWeek(f.t.db, kWeek, u"张三"_s);
    ASSERT_TRUE(week.ok());
    EXPECT_EQ(week->cells.value(kWeek.index(2, 2)), u"高一1.语文"_s);
    // A name with a quote that matches nobody still reads without error and gives a blank week of
    // full size.
    const auto nobody = readTeacherWeek(f.t.db, kWeek, u"无人'"_s);
    ASSERT_TRUE(nobody.ok());
    EXPECT_EQ(nobody->cells, QVector<QString>(kWeek.slotCount()));
}

} // namespace
