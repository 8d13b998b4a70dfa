/*
 * Drives the seven-subject planning run over students and class rows built in a fixture, then
 * checks each student's placement string and the outcome's shortage, surplus and incomplete lists.
 * Most tests add students by composition and add class rows, call runSeven, and compare
 * placement(named(...)) for chosen names. runSeven records every notice and question and answers
 * each question yes, so a test can show the run asked nothing. The last test goes through the
 * stored tables with PlanningRun and scripted dialogs, and checks the messages in order and the
 * written columns.
 */
#include "choosethree/planningrun.h"
#include "planningfixture.h"

#include "scriptedtalk.h"
#include "support/scripteddialogs.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Compositions in the slash-delimited form the replies use; each serves both as a student's choice
// and as a row's offered subjects.
const QString kPCB = u"/物理/化学/生物/"_s;
const QString kPCG = u"/物理/化学/地理/"_s;
const QString kPCI = u"/物理/化学/信息/"_s;
const QString kHGI = u"/历史/地理/信息/"_s;
const QString kDone = u"规划走班已完成。（如果出现异常 可关闭窗口后再次启动走班规划）"_s;

PlanOutcome runSeven(PlanningFixture& f)
{
    const PlanTalk talk{[&f](const QString& t) { f.told << t; },
                        [&f](const QString& t) {
                            f.asked << t;
                            return true;
                        }};
    return MovePlanning::run(f.classes, f.students, talk, PlanOptions::sevenSubjects());
}

// Builds the names the fixture gives its students, so nth(u"甲", 3) gives "甲3".
QString nth(const QString& prefix, int i)
{
    return prefix + QString::number(i);
}

TEST(SevenSubjectPlanning, TwoPlainRowsOfOneCompositionShareItsStudentsInOrder)
{
    PlanningFixture f;
    f.addStudents(kPCB, 50, u"甲"_s);
    f.addClass(kPCB, u"40"_s, kPCB, u"1"_s);
    f.addClass(kPCB, u"40"_s, kPCB, u"2"_s);
    const PlanOutcome out = runSeven(f);
    // The first row's count is 40, so 甲1 to 甲40 are homed in class 1 and 甲41 to 甲50 spill into
    // class 2; the placement reads home, subject classes, then mark.
    for (int i = 1; i <= 50; ++i)
        EXPECT_EQ(placement(named(out, nth(u"甲"_s, i))), i <= 40 ? u"1|物1 化1 生1|"_s : u"2|物2 化2 生2|"_s) << i;
    EXPECT_TRUE(f.asked.isEmpty());
    EXPECT_TRUE(out.completed);
    EXPECT_TRUE(out.incomplete.isEmpty());
}

// A row without "+" is a plain row only when it offers exactly its composition; any other such row
// is a merged row of one part without a count, which places nobody.
TEST(SevenSubjectPlanning, APlainRowOffersExactlyItsComposition)
{
    struct Case {
        QString offered;
        QString expected;
    };
    // Only the first case offers exactly the composition; a shorter list, a trailing space, an
    // empty text and another composition each give a row that places nobody, so every field stays
    // empty.
    const QVector<Case> cases{
        {kPCB, u"4|物4 化4 生4|"_s},
        {u"/物理/化学/"_s, u"||"_s},
        {kPCB + u" "_s, u"||"_s},
        {QString(), u"||"_s},
        {kPCG, u"||"_s},
    };
    for (const Case& c : cases) {
        PlanningFixture f;
        f.addStudents(kPCB, 1, u"甲"_s);
        f.addClass(kPCB, u"1"_s, c.offered, u"4"_s);
        EXPECT_EQ(placement(named(runSeven(f), u"甲1"_s)), c.expected) << c.offered.toStdString();
    }
}

TEST(SevenSubjectPlanning, MarksAreLeftAndEveryPlacementFieldStartsEmpty)
{
    PlanningFixture f;
    f.addStudents(kPCB, 2, u"甲"_s);
    f.addStudents(kPCG, 1, u"乙"_s);
    // Marks N and Y come back unchanged in the placement's last field, whether or not the student
    // is placed.
    f.students[0].mark = u"N"_s;
    f.students[1].mark = u"Y"_s;
    f.students[2].mark = u"Y"_s;
    // Home and subject classes start as 9 so the test shows the run empties them: 甲2 misses the
    // one-seat row, 乙1 has no row of its own, and both end with empty fields.
    for (PlanStudent& s : f.students) {
        s.homeClass = u"9"_s;
        s.classes.fill(u"9"_s);
    }
    f.addClass(kPCB, u"1"_s, kPCB, u"3"_s);
    const PlanOutcome out = runSeven(f);
    EXPECT_EQ(placement(named(out, u"甲1"_s)), u"3|物3 化3 生3|N"_s);
    EXPECT_EQ(placement(named(out, u"甲2"_s)), u"||Y"_s);
    EXPECT_EQ(placement(named(out, u"乙1"_s)), u"||Y"_s);
    // Unplaced students are listed by name in the order they were added.
    EXPECT_EQ(out.incomplete, (QStringList{u"甲2"_s, u"乙1"_s}));
}

TEST(SevenSubjectPlanning, APartialPartGivesAllItsSubjectsToOneSelection)
{
    PlanningFixture f;
    f.addStudents(kPCG, 3, u"乙"_s);
    f.addStudents(kPCB, 10, u"甲"_s);
    // 乙1 is homed by the row of its own composition; the merged row's part takes 乙2 and 乙3.
    f.addClass(kPCG, u"1"_s, kPCG, u"1"_s);
    // The merged row offers only the 甲 composition, so a 乙 placed by it gets 物2 and 化2 but no 地理;
    // the trailing "/地理2/" is what the outcome reports as the shortage.
    f.addClass(kPCB + u"*10+"_s + kPCG + u"*2"_s, u"12"_s, kPCB, u"2"_s, u"/地理2/"_s);
    const PlanOutcome out = runSeven(f);
    EXPECT_EQ(placement(named(out, u"乙1"_s)), u"1|物1 化1 地1|"_s);
    EXPECT_EQ(placement(named(out, u"乙2"_s)), u"2|物2 化2|"_s);
    EXPECT_EQ(placement(named(out, u"乙3"_s)), u"2|物2 化2|"_s);
    EXPECT_EQ(placement(named(out, u"甲10"_s)), u"2|物2 化2 生2|"_s);
    EXPECT_EQ(out.shortages, QStringList{u"/物理/化学/地理/2缺地理2"_s});
}

TEST(SevenSubjectPlanning, APartialPartWithoutARowOfItsOwnLeavesPlacedStudentsAlone)
{
    PlanningFixture f;
    f.addStudents(kPCG, 2, u"乙"_s);
    f.addStudents(kPCB, 10, u"甲"_s);
    // No row is /物理/化学/地理/ alone: the first merged row places 乙 whole, the second meets them
    // as a partial part.
    f.addClass(kPCG + u"*2"_s, u"2"_s, kPCG, u"1"_s);
    f.addClass(kPCB + u"*10+"_s + kPCG + u"*2"_s, u"12"_s, kPCB, u"2"_s, u"/地理2/"_s);
    const PlanOutcome out = runSeven(f);
    EXPECT_EQ(placement(named(out, u"乙1"_s)), u"1|物1 化1 地1|"_s);
    EXPECT_EQ(placement(named(out, u"乙2"_s)), u"1|物1 化1 地1|"_s);
    EXPECT_EQ(placement(named(out, u"甲1"_s)), u"2|物2 化2 生2|"_s);
}

// The part's 地理 is no shortage the row names: nobody is given the row for it, least of all a
// student another class homed; the students still lacking it are named at the end.
TEST(SevenSubjectPlanning, ASubjectTheShortagesDoNotNameIsWrittenOnNobody)
{
    PlanningFixture f;
    f.addStudents(kPCG, 3, u"乙"_s);
    f.addStudents(kPCB, 5, u"甲"_s);
    // The count of 1 lets the first row home only 乙1; 乙2 and 乙3 fall to the merged row's part.
    f.addClass(kPCG + u"*1"_s, u"1"_s, kPCG, u"1"_s);
    f.addClass(kPCB + u"*5+"_s + kPCG + u"*2"_s, u"7"_s, kPCB, u"2"_s);
    const PlanOutcome out = runSeven(f);
    EXPECT_EQ(placement(named(out, u"乙1"_s)), u"1|物1 化1 地1|"_s);
    EXPECT_EQ(placement(named(out, u"乙2"_s)), u"2|物2 化2|"_s);
    EXPECT_EQ(placement(named(out, u"乙3"_s)), u"2|物2 化2|"_s);
    // This merged row names no shortage, so none is reported and the two students still lacking 地理
    // end up in incomplete.
    EXPECT_TRUE(out.shortages.isEmpty());
    EXPECT_EQ(out.incomplete, (QStringList{u"乙2"_s, u"乙3"_s}));
}

TEST(SevenSubjectPlanning, AnInformationShortageIsCoveredFromAnInformationSurplus)
{
    PlanningFixture f;
    f.addStudents(kPCI, 4, u"丁"_s);
    f.addStudents(kPCB, 10, u"甲"_s);
    f.addStudents(kHGI, 2, u"戊"_s);
    // Class 5 lacks 信息 for the four 丁; class 6 has 信息 to spare, so each 丁 is placed in 信6 while
    // keeping home 5.
    f.addClass(kPCB + u"*10+"_s + kPCI + u"*4"_s, u"14"_s, kPCB, u"5"_s, u"/信息4/"_s, u"/物理1/"_s);
    f.addClass(kHGI, u"2"_s, kHGI, u"6"_s, {}, u"/信息6/"_s);
    const PlanOutcome out = runSeven(f);
    EXPECT_EQ(out.shortages, QStringList{u"/物理/化学/信息/5缺信息4"_s});
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(placement(named(out, nth(u"丁"_s, i))), u"5|物5 化5 信6|"_s) << i;
    EXPECT_EQ(placement(named(out, u"戊1"_s)), u"6|历6 地6 信6|"_s);
    // The surpluses still left after covering the shortage are listed, class 6 first.
    EXPECT_EQ(out.surplusLeft, (QStringList{u"6班信息2"_s, u"5班物理1"_s}));
    EXPECT_TRUE(out.openShortages.isEmpty());
    EXPECT_TRUE(out.incomplete.isEmpty());
}

// Through the stored tables: the messages in order, the placements and the untouched marks.
struct SevenDb {
    TestDb t;
    ScriptedDialogs dialogs;

    // Each row offers its own composition, so it is a plain row.
    void division(const QString& composition, const QString& count, const QString& number)
    {
        t.exec(u"INSERT INTO 选课分班 (选课组成, 人数, 开设课程, 班号) VALUES (?, ?, ?, ?)"_s,
               {composition, count, composition, number});
    }
    Result<PlanOutcome> run()
    {
        return PlanningRun(t.db, &t.notifier).run(talkOf(dialogs), PlanOptions::sevenSubjects());
    }
};

TEST(SevenSubjectPlanning, RepeatedNumbersAreReportedBareAndTheRunNeverAsks)
{
    SevenDb p;
    p.t.exec(u"INSERT INTO 选课回信 (姓名, 选课回信, 导师班, 信息班, 标记) VALUES "
             u"('甲', '/物理/化学/生物/', '8', '8', 'N'), ('乙', '/历史/地理/政治/', '8', '8', 'Y')"_s);
    p.division(kPCB, u"1"_s, u"3"_s);
    // The three rows are numbered "3", " 3" and "3".
    p.division(kPCG, u"0"_s, u" 3"_s);
    p.division(u"/历史/地理/政治/"_s, u"1"_s, u"3"_s);
    ASSERT_TRUE(p.run().ok());
    // The repeat message is shown three times, yet the run goes on to the completion message
    // without asking anything.
    EXPECT_EQ(p.dialogs.texts(), (QStringList{u"接下来开始走班规划"_s, u"班号 不能重复！"_s, u"班号 不能重复！"_s,
                                               u"班号 不能重复！"_s, kDone}));
    // Both students are homed in 3; 甲 gets 物理班 3 and 乙 gets 历史班 3; each 信息班 that held 8 is
    // emptied, and each mark stays.
    EXPECT_EQ(p.t.column(u"SELECT 姓名 || ':' || 导师班 || 物理班 || 历史班 || '/' || 信息班 || '/' || 标记 "
                         u"FROM 选课回信 ORDER BY rowid"_s),
              (QStringList{u"甲:33//N"_s, u"乙:33//Y"_s}));
}

} // namespace
