/*
 * Drives the move planning through PlanningFixture and checks each student's placement, the
 * messages told, the questions asked and the shortage and surplus lists the run returns. Each test
 * adds students of a choice and class rows, calls run once and reads the PlanOutcome.
 * placement(named(out, name)) renders a student as home class, then his subject classes, then his
 * mark. Plain rows place whole and ask whether to go on. Merged rows split into parts placed whole
 * or by shared subject, and rows with surpluses then cover the shortages left, largest surplus
 * first.
 */
#include "planningfixture.h"

#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The three choices used throughout. kPCB and kPCG share 物理 and 化学, so a kPCG part under a row
// offering kPCB is placed by those two subjects only.
const QString kPCB = u"/物理/化学/生物/"_s;
const QString kPCG = u"/物理/化学/地理/"_s;
const QString kHGP = u"/历史/地理/政治/"_s;

TEST(MovePlanning, RepeatedClassNumbersAreEachReportedAndStillPlanned)
{
    PlanningFixture f;
    f.addStudents(kPCB, 3, u"甲"_s);
    f.addClass(kPCB, u"1"_s, kPCB, u"3"_s);
    f.addClass(kPCB, u"1"_s, kPCB, u"3"_s);
    f.addClass(kPCB, u"1"_s, kPCB, u"3"_s);
    f.addClass(kHGP, u"1"_s, kHGP, u""_s);
    f.addClass(kHGP, u"1"_s, kHGP, u""_s);
    const PlanOutcome out = f.run();
    // Three rows numbered 3 give three warnings and the two rows with an empty number give one.
    // That is one warning per pair of rows sharing a number, each prefixed with that number
    // between slashes, and all of them come after the start message.
    EXPECT_EQ(f.told, (QStringList{u"接下来开始走班规划"_s, u"/3/班号 不能重复！"_s, u"/3/班号 不能重复！"_s,
                                   u"/3/班号 不能重复！"_s, u"//班号 不能重复！"_s}));
    // The warnings do not stop the plan: each row of count 1 takes the next unplaced 甲 student
    // into class 3.
    for (const QString& name : {u"甲1"_s, u"甲2"_s, u"甲3"_s})
        EXPECT_EQ(placement(named(out, name)), u"3|物3 化3 生3|Y"_s) << name.toStdString();
}

TEST(MovePlanning, PlainRowPlacesItsHeadCountWholeAndAsks)
{
    PlanningFixture f;
    f.addStudents(kPCB, 3, u"甲"_s);
    f.addClass(kPCB, u"2"_s, kPCB, u"5"_s);
    const PlanOutcome out = f.run();
    // Count 2 over three students: the first two go whole into class 5 with mark Y.
    EXPECT_EQ(placement(named(out, u"甲1"_s)), u"5|物5 化5 生5|Y"_s);
    EXPECT_EQ(placement(named(out, u"甲2"_s)), u"5|物5 化5 生5|Y"_s);
    // The third student keeps empty classes and mark N and is listed as incomplete, while the run
    // still counts as completed.
    EXPECT_EQ(placement(named(out, u"甲3"_s)), u"||N"_s);
    // The plain row asks one question after it has placed its students.
    EXPECT_EQ(f.asked, QStringList{u"导师班班号5 已完成规划。继续吗？"_s});
    EXPECT_TRUE(out.completed);
    EXPECT_EQ(out.incomplete, QStringList{u"甲3"_s});
}

TEST(MovePlanning, NoAtTheSecondQuestionEndsTheRunWithThePlacementsSoFar)
{
    PlanningFixture f;
    f.addStudents(kPCB, 2, u"甲"_s);
    f.addStudents(kPCG, 2, u"乙"_s);
    f.addStudents(kHGP, 2, u"丙"_s);
    f.addClass(kPCB, u"2"_s, kPCB, u"1"_s, {}, u"/物理3/"_s);
    f.addClass(kPCG, u"2"_s, kPCG, u"2"_s);
    f.addClass(kHGP, u"2"_s, kHGP, u"3"_s, {}, u"/地理5/"_s);
    // The first Yes lets the second row run. The No after it stops before the third row and before
    // any covering, so 丙1 stays unplaced and no surplus is reported although rows 1 and 3 carry
    // surpluses.
    f.answers = {true, false};
    const PlanOutcome out = f.run();
    EXPECT_FALSE(out.completed);
    EXPECT_EQ(f.asked.size(), 2);
    EXPECT_EQ(placement(named(out, u"乙2"_s)), u"2|物2 化2 地2|Y"_s);
    EXPECT_EQ(placement(named(out, u"丙1"_s)), u"||N"_s);
    EXPECT_TRUE(out.surplusLeft.isEmpty());
    EXPECT_EQ(f.told, QStringList{u"接下来开始走班规划"_s});
}

TEST(MovePlanning, MergedRowPlacesCompletePartsWholeAndPartialPartsBySubject)
{
    PlanningFixture f;
    f.addStudents(kPCB, 12, u"甲"_s);
    f.addStudents(kPCG, 9, u"乙"_s);
    // Part kPCB*12 matches the offered courses and is placed whole. Part kPCG*8 shares only 物理 and
    // 化学, so its students get those two classes and mark N. The missing 地理 is listed as
    // composition + class number + 缺 + subject and count.
    f.addClass(kPCB + u"*12+"_s + kPCG + u"*8"_s, u"20"_s, kPCB, u"7"_s, u"/地理8/"_s);
    const PlanOutcome out = f.run();
    for (int i = 1; i <= 12; ++i)
        EXPECT_EQ(placement(named(out, u"甲"_s + QString::number(i))), u"7|物7 化7 生7|Y"_s) << i;
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(placement(named(out, u"乙"_s + QString::number(i))), u"7|物7 化7|N"_s) << i;
    // The part count caps the take, so the ninth 乙 is left out.
    EXPECT_EQ(placement(named(out, u"乙9"_s)), u"||N"_s);
    EXPECT_EQ(out.shortages, QStringList{u"/物理/化学/地理/7缺地理8"_s});
    // A merged row asks no question.
    EXPECT_TRUE(f.asked.isEmpty());
}

TEST(MovePlanning, PartsWithoutCountOrRowsWithoutShortagesPlaceAndListAccordingly)
{
    struct Case {
        QString composition, offered, shortage;
        QStringList items;
    };
    // The shortage count comes from the part's own count, not from the shortage column. A part of
    // *0, or a single part written without *, gives 缺地理0 although the column says 地理4, and such a
    // shortage never stays open.
    const QVector<Case> cases{
        {kPCB + u"*3+"_s + kPCG + u"*0"_s, kPCB, u"/地理4/"_s, {u"/物理/化学/地理/7缺地理0"_s}},
        {kPCG, kPCB, u"/地理4/"_s, {u"/物理/化学/地理/7缺地理0"_s}},   // one part without "*"
        {kPCB + u"*3+"_s + kPCG + u"*2"_s, kPCB, u""_s, {}},
    };
    for (const Case& c : cases) {
        PlanningFixture f;
        f.addStudents(kPCG, 3, u"乙"_s);
        f.addClass(c.composition, u"3"_s, c.offered, u"7"_s, c.shortage);
        const PlanOutcome out = f.run();
        EXPECT_EQ(out.shortages, c.items) << c.composition.toStdString();
        // Only the third case places 乙 students, because its kPCG part has count 2; zero-count
        // parts place nobody.
        const bool placesSome = c.shortage.isEmpty();
        EXPECT_EQ(named(out, u"乙1"_s).homeClass, placesSome ? u"7"_s : QString()) << c.composition.toStdString();
        EXPECT_TRUE(out.openShortages.isEmpty()) << c.composition.toStdString();
    }
}

// Class 7 lacks 地理 for its partial part of `need` students; the surpluses come from rows of a
// combination nobody chose, so they place nobody themselves.
PlanningFixture coveringSchool(int need, int students, const QStringList& surpluses)
{
    PlanningFixture f;
    f.addStudents(kPCB, 1, u"甲"_s);
    f.addStudents(kPCG, students, u"乙"_s);
    // The kPCG part gets count need and the shortage /地理need/, so the partial part lacks 地理 for
    // exactly its own head count. With need 4 the row reads kPCB*1+kPCG*4 with /地理4/.
    f.addClass(kPCB + u"*1+"_s + kPCG + u"*"_s + QString::number(need), u"9"_s, kPCB, u"7"_s,
               u"/地理"_s + QString::number(need) + u"/"_s);
    for (const QString& s : surpluses) {
        // Each surplus text splits at 班: 5班地理4 becomes a row numbered 5 with surplus /地理4/ and
        // count 0.
        const qsizetype at = s.indexOf(u"班"_s);
        f.addClass(u"/历史/政治/信息/"_s, u"0"_s, u"/历史/政治/信息/"_s, s.left(at), {}, u"/"_s + s.mid(at + 1) + u"/"_s);
    }
    return f;
}

TEST(MovePlanning, ShortagesAreCoveredFromTheLargestSurplusFirst)
{
    struct Case {
        int need, students;
        QStringList surpluses;
        QStringList geography;   // 地理班 of 乙1, 乙2, … in order
        QStringList left, open;
    };
    // Traced for need 8 with 3班地理4 and 12班地理5: class 12's five seats go first to 乙1–乙5, then class
    // 3 gives three to 乙6–乙8, leaving 3班地理1. With need 10, class 3's four run out, 乙10 stays
    // without 地理 and 缺地理1 stays open.
    const QVector<Case> cases{
        {4, 4, {u"5班地理4"_s}, {u"5"_s, u"5"_s, u"5"_s, u"5"_s}, {}, {}},
        {3, 3, {u"3班地理4"_s}, {u"3"_s, u"3"_s, u"3"_s}, {u"3班地理1"_s}, {}},
        {8, 8, {u"3班地理4"_s, u"12班地理5"_s}, {u"12"_s, u"12"_s, u"12"_s, u"12"_s, u"12"_s, u"3"_s, u"3"_s, u"3"_s},
         {u"3班地理1"_s}, {}},
        {10, 10, {u"3班地理4"_s, u"12班地理5"_s},
         {u"12"_s, u"12"_s, u"12"_s, u"12"_s, u"12"_s, u"3"_s, u"3"_s, u"3"_s, u"3"_s, u""_s}, {},
         {u"/物理/化学/地理/7缺地理1"_s}},
        // Fewer free students than the surplus: the rest stays both a surplus and a shortage.
        {8, 6, {u"3班地理4"_s, u"12班地理5"_s}, {u"12"_s, u"12"_s, u"12"_s, u"12"_s, u"12"_s, u"3"_s},
         {u"3班地理3"_s}, {u"/物理/化学/地理/7缺地理2"_s}},
    };
    for (const Case& c : cases) {
        PlanningFixture f = coveringSchool(c.need, c.students, c.surpluses);
        const PlanOutcome out = f.run();
        QStringList geography;
        for (int i = 1; i <= c.students; ++i)
            geography << named(out, u"乙"_s + QString::number(i)).classes[4];
        EXPECT_EQ(geography, c.geography) << c.need;
        EXPECT_EQ(out.surplusLeft, c.left) << c.need;
        EXPECT_EQ(out.openShortages, c.open) << c.need;
        // Whatever the covering, 乙1 keeps home class 7 and mark Y, and each student left without
        // 地理 counts once in incomplete.
        EXPECT_EQ(named(out, u"乙1"_s).mark, u"Y"_s) << c.need;
        EXPECT_EQ(named(out, u"乙1"_s).homeClass, u"7"_s) << c.need;
        EXPECT_EQ(out.incomplete.size(), c.geography.count(QString())) << c.need;
    }
}

TEST(MovePlanning, ClosingMessageNamesOpenShortagesAndIncompleteStudents)
{
    // Only five of the ten seats are covered from class 12. The message names one open shortage of
    // 地理5 and the five students 乙6 to 乙10, joined with 、.
    PlanningFixture f = coveringSchool(10, 10, {u"12班地理5"_s});
    const QString text = MovePlanning::closingMessage(f.run());
    EXPECT_TRUE(text.startsWith(u"规划走班已完成。（如果出现异常 可关闭窗口后再次启动走班规划）\n"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"仍有 1 项学位缺少未能补足：/物理/化学/地理/7缺地理5"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"有 5 名学生未完成配班：乙6、乙7、乙8、乙9、乙10"_s)) << text.toStdString();
}

// --- mended faults

TEST(MovePlanning, APlainRowLeavesStudentsAPartialPartHomedElsewhere)
{
    PlanningFixture f;
    f.addStudents(kPCB, 1, u"甲"_s);
    f.addStudents(kPCG, 4, u"乙"_s);
    f.addClass(kPCB + u"*1+"_s + kPCG + u"*2"_s, u"3"_s, kPCB, u"7"_s);
    f.addClass(kPCG, u"5"_s, kPCG, u"9"_s);
    // The merged row 7 runs first and takes 乙1 and 乙2 by its partial part. The plain row 9 then
    // takes only students without a home class, so its count of 5 yields just 乙3 and 乙4, placed
    // whole.
    const PlanOutcome out = f.run();
    EXPECT_EQ(placement(named(out, u"乙1"_s)), u"7|物7 化7|N"_s);
    EXPECT_EQ(placement(named(out, u"乙2"_s)), u"7|物7 化7|N"_s);
    EXPECT_EQ(placement(named(out, u"乙3"_s)), u"9|物9 化9 地9|Y"_s);
    EXPECT_EQ(placement(named(out, u"乙4"_s)), u"9|物9 化9 地9|Y"_s);
}

TEST(MovePlanning, APartialPartWithoutARowOfItsOwnNeverRetakesPlacedStudents)
{
    PlanningFixture f;
    f.addStudents(kPCB, 1, u"甲"_s);
    f.addStudents(kPCG, 4, u"乙"_s);
    // Class 1 places 乙1 and 乙2 whole through a second part; no row begins with /物理/化学/地理/.
    f.addClass(kPCB + u"*1+"_s + kPCG + u"*2"_s, u"3"_s, kPCG, u"1"_s);
    // Class 2's kPCG part passes over 乙1 and 乙2, who are already homed in class 1, and takes 乙3
    // and 乙4 by 物理 and 化学 only.
    f.addClass(kPCB + u"*0+"_s + kPCG + u"*2"_s, u"2"_s, kPCB, u"2"_s);
    const PlanOutcome out = f.run();
    EXPECT_EQ(placement(named(out, u"乙1"_s)), u"1|物1 化1 地1|Y"_s);
    EXPECT_EQ(placement(named(out, u"乙2"_s)), u"1|物1 化1 地1|Y"_s);
    EXPECT_EQ(placement(named(out, u"乙3"_s)), u"2|物2 化2|N"_s);
    EXPECT_EQ(placement(named(out, u"乙4"_s)), u"2|物2 化2|N"_s);
}

TEST(MovePlanning, AStaleInformationClassIsKeptButNeverCountsTowardThree)
{
    PlanningFixture f;
    f.addStudents(kPCB, 1, u"甲"_s);
    f.addStudents(kPCG, 1, u"乙"_s);
    // students[1] is 乙1, added after 甲1. Slot 6 is its 信息 class, preset to 9.
    f.students[1].classes[6] = u"9"_s;
    f.addClass(kPCB + u"*1+"_s + kPCG + u"*1"_s, u"2"_s, kPCB, u"7"_s, u"/地理1/"_s);
    const PlanOutcome out = f.run();
    // The preset 信9 stays in the placement. With no surplus to cover 地理1, the student has two of
    // three subject classes, so he gets mark N and is listed incomplete, and the shortage stays
    // open.
    EXPECT_EQ(placement(named(out, u"乙1"_s)), u"7|物7 化7 信9|N"_s);
    EXPECT_EQ(out.incomplete, QStringList{u"乙1"_s});
    EXPECT_EQ(out.openShortages, QStringList{u"/物理/化学/地理/7缺地理1"_s});
}

TEST(MovePlanning, TheClassNumberIsWrittenAsOneTrimmedText)
{
    // A padded number and one with a leading zero. The number is trimmed but not read as an
    // integer, so 07 stays 07 in the classes, the shortage text and the question.
    for (const QString& number : {u" 7 "_s, u"07"_s}) {
        PlanningFixture f;
        f.addStudents(kPCB, 2, u"甲"_s);
        f.addStudents(kPCG, 1, u"乙"_s);
        // Both rows share the number: only a warning, and each writes it the same way.
        f.addClass(kPCB, u"1"_s, kPCB, number);
        f.addClass(kPCB + u"*1+"_s + kPCG + u"*1"_s, u"2"_s, kPCB, number, u"/地理1/"_s);
        // Class 3's surplus of 地理2 covers the single 地理 seat that class 7's part lacks, so 乙1 ends
        // with 地3 and mark Y.
        f.addClass(kHGP, u"0"_s, kHGP, u"3"_s, {}, u"/地理2/"_s);
        const PlanOutcome out = f.run();
        const QString t = number.trimmed();
        const QString whole = t + u"|物"_s + t + u" 化"_s + t + u" 生"_s + t + u"|Y"_s;
        EXPECT_EQ(placement(named(out, u"甲1"_s)), whole);
        EXPECT_EQ(placement(named(out, u"甲2"_s)), whole);
        EXPECT_EQ(placement(named(out, u"乙1"_s)), t + u"|物"_s + t + u" 化"_s + t + u" 地3|Y"_s);
        EXPECT_EQ(out.shortages, QStringList{u"/物理/化学/地理/"_s + t + u"缺地理1"_s});
        EXPECT_EQ(f.asked, QStringList{u"导师班班号"_s + t + u" 已完成规划。继续吗？"_s});
    }
}

TEST(MovePlanning, AnOfferedSubjectOutsideTheSevenIsSkippedAndNamed)
{
    PlanningFixture f;
    f.addStudents(u"/物理/体育/生物/"_s, 2, u"丁"_s);
    f.addStudents(kPCB, 1, u"甲"_s);
    f.addClass(kPCB + u"*1+/物理/体育/生物/*2"_s, u"3"_s, u"/物理/体育/化学/"_s, u"8"_s);
    const PlanOutcome out = f.run();
    // 体育 is shared by the 丁 students and the offered courses but is not an elective subject. Only
    // 物理 is placed, and a note for class 8 is kept and appended to the closing message.
    EXPECT_EQ(placement(named(out, u"丁1"_s)), u"8|物8|N"_s);
    EXPECT_EQ(out.skippedSubjects, QStringList{u"班号8：“体育”不是选考科目，未安排。"_s});
    EXPECT_TRUE(MovePlanning::closingMessage(out).endsWith(u"\n班号8：“体育”不是选考科目，未安排。"_s));
}

TEST(MovePlanning, CoveringTakesOnlyStudentsOfTheShortagesHomeClassOrWithoutOne)
{
    PlanningFixture f;
    f.addStudents(kPCB, 1, u"甲"_s);
    f.addStudents(kPCG, 3, u"乙"_s);
    // 乙1 goes to class 4 by a partial part without 地理; class 7's partial part takes 乙2 and 乙3.
    f.addClass(kPCB + u"*0+"_s + kPCG + u"*1"_s, u"1"_s, kPCB, u"4"_s);
    f.addClass(kPCB + u"*1+"_s + kPCG + u"*2"_s, u"3"_s, kPCB, u"7"_s, u"/地理2/"_s);
    // Class 3 offers nine spare 地理 seats. Covering serves class 7's shortage only with students
    // homed in class 7 or without a home class, so 乙1 in class 4 gets none and 9 − 2 = 7 seats
    // stay.
    f.addClass(kHGP, u"0"_s, kHGP, u"3"_s, {}, u"/地理9/"_s);
    const PlanOutcome out = f.run();
    EXPECT_EQ(placement(named(out, u"乙1"_s)), u"4|物4 化4|N"_s);
    EXPECT_EQ(placement(named(out, u"乙2"_s)), u"7|物7 化7 地3|Y"_s);
    EXPECT_EQ(placement(named(out, u"乙3"_s)), u"7|物7 化7 地3|Y"_s);
    EXPECT_EQ(out.surplusLeft, QStringList{u"3班地理7"_s});
}

TEST(MovePlanning, TwoRunsGiveTheSamePlacements)
{
    // This setup has nine 乙 students for a need of 8, plus a plain row of count 2 over three 丙.
    // The first run therefore leaves an unplaced student in each group and the surplus 3班地理1.
    PlanningFixture f = coveringSchool(8, 9, {u"3班地理4"_s, u"12班地理5"_s});
    f.addStudents(kPCB, 3, u"丙"_s);
    f.addClass(kPCB, u"2"_s, kPCB, u"1"_s);
    const PlanOutcome first = f.run();
    // The second run starts from the first run's placements and must yield the same placements and
    // the same leftover surplus.
    f.students = first.students;
    const PlanOutcome second = f.run();
    QStringList a, b;
    for (int i = 0; i < first.students.size(); ++i) {
        a << placement(first.students[i]);
        b << placement(second.students[i]);
    }
    EXPECT_EQ(a, b);
    EXPECT_EQ(first.surplusLeft, second.surplusLeft);
}

TEST(MovePlanning, SurplusListsSortLargestFirstKeepingTheExchangeOrder)
{
    struct Case {
        QStringList in, out;
    };
    // Lists are sorted by the trailing count, largest first, and ties follow the swaps of an
    // exchange sort rather than input order. In the first case 3班物理2 is swapped to the front,
    // which leaves 2班 before 1班. A text without a count sorts below 12班物理3, and an empty list
    // stays empty.
    const QVector<Case> cases{
        {{u"1班物理1"_s, u"2班物理1"_s, u"3班物理2"_s}, {u"3班物理2"_s, u"2班物理1"_s, u"1班物理1"_s}},
        {{u"2班物理5"_s, u"7班化学12"_s, u"1班生物5"_s}, {u"7班化学12"_s, u"2班物理5"_s, u"1班生物5"_s}},
        {{u"1班物理"_s, u"12班物理3"_s}, {u"12班物理3"_s, u"1班物理"_s}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        QStringList items = c.in;
        MovePlanning::sortSurplusList(items);
        EXPECT_EQ(items, c.out) << c.in.join(u","_s).toStdString();
    }
}

} // namespace
