/*
 * Tests InvigilatorAssignment::run, which puts teachers into room cells by drawing with a
 * SeededRandom, so each seed repeats its draw. It follows InvigilationOptions (notOwnClass,
 * twoPerRoom and ownGradeOnly, in that order of aggregate initialisation) and each teacher's cap,
 * and returns an Outcome with short cells, untimed exams or a no-candidates flag. Basics come from
 * the fixture or are built by hand, and exams are timed with pasteExamTimes. Results are checked
 * cell by cell in expectRulesKept and through InvigilationChecks; candidates, the message builders
 * and InvigilatorPlacement::refusal are tested alongside.
 */
#include "invigilation/invigilationchecks.h"
#include "invigilation/invigilatorassignment.h"
#include "invigilationfixture.h"
#include "scheduling/randomsource.h"

#include <QHash>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A fresh plan whose exams each have a time of their own: a grade a day, its exams one after the
// other, so no two meet and only the ticked rules and the caps limit the draw.
InvigilationPlan separatelyTimed(const InvigilationBasics& basics)
{
    InvigilationPlan plan = basics.freshPlan();
    for (qsizetype g = 0; g < plan.grades.size(); ++g) {
        GradeTable& t = plan.grades[g];
        for (int c = GradeTable::FirstExamColumn; c < GradeTable::FirstExamColumn + t.examCount(); ++c) {
            // With hour = 8 + 2 × (column − 3), column 3 runs 08:00-08:30 and column 4
            // 10:00-10:30. Grade g sits on day 10+g, so the second grade uses 2026/06/11 and no
            // two exams meet.
            const int hour = 8 + 2 * (c - GradeTable::FirstExamColumn);
            pasteExamTimes(t, c, u"*2026/06/%1*%2:00*%3:30*"_s.arg(10 + g).arg(hour, 2, 10, QChar(u'0')).arg(hour, 2, 10, QChar(u'0')));
        }
    }
    return plan;
}

// Every rule the run promises, checked on its result; the failures name the cell.
void expectRulesKept(const InvigilationPlan& plan, const InvigilationBasics& basics, const InvigilationOptions& options,
                     const QStringList& shortCells, const std::string& mode)
{
    // The number of invigilators each room should get.
    const int wanted = options.twoPerRoom ? 2 : 1;
    QHash<QString, int> placed;
    QStringList expectedShort;
    for (const GradeTable& t : plan.grades)
        for (int c = GradeTable::FirstExamColumn; c < GradeTable::FirstExamColumn + t.examCount(); ++c) {
            const QString subject = t.text(0, c);
            QStringList inColumn;
            for (int r = GradeTable::FirstRoomRow; r < GradeTable::FirstRoomRow + t.roomCount(); ++r) {
                const QStringList names = invigilatorsIn(t.text(r, c));
                const std::string at = mode + " " + t.grade().toStdString() + " " + subject.toStdString() + " row "
                                     + std::to_string(r);
                // No cell may hold more than wanted. A cell with fewer adds "grade subject room
                // label" to expectedShort in grade, column and row order, and outcome.shortCells
                // must match that list exactly, order included.
                EXPECT_LE(names.size(), wanted) << at;
                if (names.size() < wanted)
                    expectedShort << t.grade() + u' ' + subject + u' ' + t.text(r, 0);
                for (const QString& n : names) {
                    // inColumn gathers names over all rooms of one exam; seeing a name again means
                    // a teacher is in two rooms at once.
                    EXPECT_FALSE(inColumn.contains(n)) << at << " twice in one exam: " << n.toStdString();
                    inColumn << n;
                    ++placed[n];
                    const InvigilationTeacher* teacher = basics.teacher(n);
                    ASSERT_NE(teacher, nullptr) << at;
                    // With ownGradeOnly the teacher's grade must equal this table's; otherwise the
                    // grade is compared with itself. In either case the next line requires it to
                    // be one of the school's grades.
                    EXPECT_EQ(teacher->grade, options.ownGradeOnly ? t.grade() : teacher->grade) << at;
                    EXPECT_TRUE(basics.grades.contains(teacher->grade)) << at;
                    if (options.notOwnClass) {
                        // With notOwnClass the teacher must not teach the room's class, read from
                        // column 2, in any course.
                        EXPECT_FALSE(basics.teaches(n, t.text(r, 2))) << at << " " << n.toStdString();
                    }
                }
            }
        }
    // Each teacher's total placements over the whole plan must stay within cap().
    for (auto it = placed.cbegin(); it != placed.cend(); ++it)
        EXPECT_LE(it.value(), basics.teacher(it.key())->cap()) << mode << " " << it.key().toStdString();
    EXPECT_EQ(shortCells, expectedShort) << mode;
}

} // namespace

TEST(InvigilatorAssignment, EveryModeKeepsTheTickedRulesAndCaps)
{
    InvigilationFixture f;
    const InvigilationBasics basics = f.basics();
    for (const bool ownGrade : {false, true})
        for (const bool two : {false, true})
            for (unsigned seed = 1; seed <= 8; ++seed) {
                // The options are notOwnClass always on, then twoPerRoom, then ownGradeOnly.
                const InvigilationOptions options{true, two, ownGrade};
                const std::string mode = "ownGrade=" + std::to_string(ownGrade) + " two=" + std::to_string(two)
                                       + " seed=" + std::to_string(seed);
                InvigilationPlan plan = separatelyTimed(basics);
                // The seed fixes the draw, so the mode string of a failure is enough to repeat it.
                SeededRandom random(seed);
                const InvigilatorAssignment::Outcome outcome =
                    InvigilatorAssignment::run(plan, basics, options, random);
                EXPECT_FALSE(outcome.noCandidates);
                expectRulesKept(plan, basics, options, outcome.shortCells, mode);
                // 张三 (limit 0) and 钱七 (no grade of the school) never invigilate.
                for (const GradeTable& t : plan.grades)
                    for (int r = 4; r < t.rowCount(); ++r)
                        for (int c = 3; c < t.columnCount(); ++c) {
                            EXPECT_FALSE(cellHolds(t.text(r, c), u"张三"_s)) << mode;
                            EXPECT_FALSE(cellHolds(t.text(r, c), u"钱七"_s)) << mode;
                        }
            }
}

TEST(InvigilatorAssignment, ShortOfTeachersLeavesCellsEmptyAndSaysWhere)
{
    InvigilationFixture f;
    const InvigilationBasics basics = f.basics();
    InvigilationPlan plan = separatelyTimed(basics);
    SeededRandom random(3);
    // 高一 has two teachers for two rooms of two invigilators each.
    const auto outcome = InvigilatorAssignment::run(plan, basics, {false, true, true}, random);
    ASSERT_FALSE(outcome.shortCells.isEmpty());
    EXPECT_TRUE(outcome.shortCells.first().startsWith(u"高一 语文 第"_s)) << outcome.shortCells.first().toStdString();
    // closingMessage opens with the fixed instruction and must name every short cell.
    const QString message = InvigilatorAssignment::closingMessage(outcome, {false, true, true});
    EXPECT_TRUE(message.startsWith(u"已完成自动编排！若有空白栏则是由于教师不够，请自行补填。监考教师的补充方法：在“其他”"_s));
    for (const QString& cell : outcome.shortCells)
        EXPECT_TRUE(message.contains(cell)) << cell.toStdString();
}

TEST(InvigilatorAssignment, DrawsOnUntilSomeoneFits)
{
    // Five teachers teach the exam's subject to the room's class; only the sixth may watch it.
    InvigilationBasics basics;
    basics.grades = {u"初一"_s};
    basics.gradeClasses = {{u"初一1班"_s}};
    basics.courses = {u"语文"_s};
    for (const QString& n : {u"甲"_s, u"乙"_s, u"丙"_s, u"丁"_s, u"戊"_s, u"己"_s}) {
        basics.teachers << InvigilationTeacher{n, u"初一"_s, std::nullopt};
        if (n != u"己"_s)
            basics.teachings << TeachingRow{n, u"初一1班"_s, u"语文"_s, u"初一"_s};
    }
    for (unsigned seed = 1; seed <= 30; ++seed) {
        InvigilationPlan plan = separatelyTimed(basics);
        SeededRandom random(seed);
        const auto outcome = InvigilatorAssignment::run(plan, basics, {true, false, false}, random);
        // There is one class, so one room (row 4), and one exam (column 3). Across 30 seeds the
        // cell always gets 己, so the draw goes past teachers the rules refuse instead of leaving
        // the cell empty.
        EXPECT_EQ(plan.grades[0].text(4, 3), u"己"_s) << "seed " << seed;
        EXPECT_TRUE(outcome.shortCells.isEmpty());
    }
    // The last teacher is 己; with cap 0 nobody fits, so the cell stays empty and is reported
    // short.
    basics.teachers.last().limit = 0;
    InvigilationPlan plan = separatelyTimed(basics);
    SeededRandom random(1);
    const auto outcome = InvigilatorAssignment::run(plan, basics, {true, false, false}, random);
    EXPECT_TRUE(plan.grades[0].text(4, 3).isEmpty());
    EXPECT_EQ(outcome.shortCells, QStringList{u"初一 语文 第1试室"_s});
}

TEST(InvigilatorAssignment, LimitsAreCapsAndEmptyMeansNoLimit)
{
    InvigilationBasics basics;
    basics.grades = {u"初一"_s};
    basics.gradeClasses = {{u"初一1班"_s, u"初一2班"_s}};
    basics.courses = {u"语文"_s, u"数学"_s, u"英语"_s};
    // Each teacher is name, grade and limit; std::nullopt means no limit.
    basics.teachers = {{u"甲"_s, u"初一"_s, 1}, {u"乙"_s, u"初一"_s, std::nullopt}, {u"丙"_s, u"初一"_s, 0}};
    // 丙, with limit 0, is left out, and the others keep the order of basics.teachers.
    EXPECT_EQ(InvigilatorAssignment::candidates(basics), (QStringList{u"甲"_s, u"乙"_s}));
    InvigilationPlan plan = separatelyTimed(basics);
    SeededRandom random(5);
    // Empty options mean one per room and no rules. Two rooms and three exams make six cells. 甲's
    // cap of 1 gives 1 and 乙 can take only one room per exam, which gives 3, so 6 − 4 = 2 cells
    // stay short.
    const auto outcome = InvigilatorAssignment::run(plan, basics, {}, random);
    int first = 0, second = 0;
    for (int r = 4; r <= 5; ++r)
        for (int c = 3; c <= 5; ++c) {
            first += cellHolds(plan.grades[0].text(r, c), u"甲"_s);
            second += cellHolds(plan.grades[0].text(r, c), u"乙"_s);
        }
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 3) << "one per exam: the other room of each exam needs another teacher";
    EXPECT_EQ(outcome.shortCells.size(), 2);
}

TEST(InvigilatorAssignment, NobodyToDrawChangesNothing)
{
    InvigilationFixture f;
    // Every cap is 0, so no teacher can be drawn.
    f.t.exec(u"UPDATE 教师表 SET 监考限数 = 0"_s);
    const InvigilationBasics basics = f.basics();
    InvigilationPlan plan = basics.freshPlan();
    plan.grades[0].setText(4, 3, u"王一"_s);
    SeededRandom random(1);
    // The run reports no candidates and leaves the hand-placed 王一 where he was.
    EXPECT_TRUE(InvigilatorAssignment::run(plan, basics, {}, random).noCandidates);
    EXPECT_EQ(plan.grades[0].text(4, 3), u"王一"_s);
}

namespace {

// Three grades of two classes each sit 语文 (08:00-10:00) and 数学 (10:30-12:00) at the same
// times, as schools do; eight teachers (three, three and two per grade), with their 年级 given or
// left empty, as the division's check and save leaves it. Eight teachers for four cells a grade:
// a draw that went round in order would give 高一's and 高三's rooms the same teachers.
InvigilationBasics simultaneousSchool(bool withGrade)
{
    InvigilationBasics basics;
    basics.grades = {u"高一"_s, u"高二"_s, u"高三"_s};
    basics.courses = {u"语文"_s, u"数学"_s};
    for (int g = 0; g < 3; ++g) {
        const QString grade = basics.grades[g];
        basics.gradeClasses << QStringList{grade + u"1班"_s, grade + u"2班"_s};
        // k runs 0 to 2 in 高一 and 高二 and 0 to 1 in 高三. The class is k%2+1 and the course
        // courses[k/2]: 高一师3 (k=2) teaches 高一1班 数学, and 高三师2 (k=1) teaches 高三2班 语文.
        for (int k = 0; k < (g < 2 ? 3 : 2); ++k) {
            const QString name = grade + u"师"_s + QString::number(k + 1);
            // Without withGrade the 年级 field is left empty, and only the teaching rows carry each
            // teacher's grade.
            basics.teachers << InvigilationTeacher{name, withGrade ? grade : QString(), std::nullopt};
            basics.teachings << TeachingRow{name, grade + QString::number(k % 2 + 1) + u"班"_s,
                                            basics.courses[k / 2], grade};
        }
    }
    return basics;
}

InvigilationPlan timedPlan(const InvigilationBasics& basics)
{
    InvigilationPlan plan = basics.freshPlan();
    for (GradeTable& t : plan.grades) {
        pasteExamTimes(t, 3, u"*2026/12/14*08:00*10:00*"_s);
        pasteExamTimes(t, 4, u"*2026/12/14*10:30*12:00*"_s);
    }
    return plan;
}

} // namespace

TEST(InvigilatorAssignment, NoTeacherInTwoExamsAtOnceAndTeachersWithoutGradeTakePart)
{
    struct Mode {
        const char* what;
        bool withGrade;
        InvigilationOptions options;
        bool filled;   // enough teachers for every room at each time
    };
    // Each time has six rooms of one invigilator, which 8 teachers can fill, and own grade works
    // because 高三's two teachers cover its two rooms. Two per room needs 12, so those modes leave
    // short cells.
    const Mode modes[] = {
        {"combined", true, {false, false, false}, true},
        {"combined, no 年级", false, {false, false, false}, true},
        {"combined, not own class, no 年级", false, {true, false, false}, true},
        {"own grade, no 年级", false, {false, false, true}, true},
        {"own grade, two per room", true, {false, true, true}, false},
        {"combined, two per room, no 年级", false, {false, true, false}, false},
    };
    for (const Mode& m : modes) {
        const InvigilationBasics basics = simultaneousSchool(m.withGrade);
        // With or without 年级, the grade filter yields 高三's two teachers, whose teaching rows carry
        // 高三.
        EXPECT_EQ(InvigilatorAssignment::candidates(basics).size(), 8) << m.what;
        EXPECT_EQ(InvigilatorAssignment::candidates(basics, u"高三"_s), (QStringList{u"高三师1"_s, u"高三师2"_s}))
            << m.what;
        for (unsigned seed = 1; seed <= 50; ++seed) {
            InvigilationPlan plan = timedPlan(basics);
            SeededRandom random(seed);
            const auto outcome = InvigilatorAssignment::run(plan, basics, m.options, random);
            ASSERT_FALSE(outcome.noCandidates) << m.what;
            // timeClashes over the whole plan must find nothing, whatever the seed.
            const InvigilationChecks::ClashReport report = InvigilationChecks::timeClashes(plan, basics);
            EXPECT_TRUE(report.clean) << m.what << " seed " << seed << ": " << report.message.toStdString();
            if (m.filled) {
                EXPECT_TRUE(outcome.shortCells.isEmpty()) << m.what << " seed " << seed;
            }
            // Columns 3 and 4 are each one time in every grade, and rows 4 and 5 are the two
            // rooms, so a name may appear only once per column across all grades.
            for (int c = 3; c < 5; ++c) {   // one time: every grade's rooms of that column
                QStringList atOnce;
                for (const GradeTable& t : plan.grades)
                    for (int r = 4; r < 6; ++r)
                        for (const QString& n : invigilatorsIn(t.text(r, c))) {
                            EXPECT_FALSE(atOnce.contains(n)) << m.what << " seed " << seed << ": " << n.toStdString();
                            atOnce << n;
                            if (m.options.ownGradeOnly) {
                                // Names here begin with their grade, so this prefix check stands
                                // for grade membership.
                                EXPECT_TRUE(n.startsWith(t.grade())) << m.what << " " << n.toStdString();
                            }
                        }
                if (m.filled) {
                    // Three grades with two rooms of one invigilator each make 6 names per time.
                    EXPECT_EQ(atOnce.size(), 6) << m.what << " seed " << seed;
                }
            }
        }
    }
}

TEST(InvigilatorAssignment, NobodyToDrawSaysWhy)
{
    const InvigilationBasics basics = simultaneousSchool(false);
    const QString head = u"没有可监考的教师！"_s;
    struct Case {
        const char* what;
        std::function<void(InvigilationBasics&)> change;
        QString message;
    };
    // The three reasons: no teachers at all; every cap 0; or caps allow teachers, but with no 年级
    // (simultaneousSchool(false)) and the teaching rows cleared, none has a school grade.
    const Case cases[] = {
        {"no teacher at all", [](InvigilationBasics& b) { b.teachers.clear(); },
         head + u"教师表中没有教师，请先在【年级 教师 作息】中输入教师，或在【开班设课】中检查并保存分工表。"_s},
        {"every limit 0",
         [](InvigilationBasics& b) {
             for (InvigilationTeacher& t : b.teachers)
                 t.limit = 0;
         },
         head + u"请检查当前【监考限数】下的教师情况。"_s},
        {"no grade and no teaching", [](InvigilationBasics& b) { b.teachings.clear(); },
         head + u"监考限数允许监考的教师，在教师表中都没有本校的年级，在任课表中也没有任课。请在【年级 教师 作息】中填写教师所属的年级，或在【开班设课】中检查并保存分工表。"_s},
    };
    for (const Case& c : cases) {
        // Each case changes its own copy of the basics.
        InvigilationBasics b = basics;
        c.change(b);
        InvigilationPlan plan = b.freshPlan();
        SeededRandom random(1);
        EXPECT_TRUE(InvigilatorAssignment::run(plan, b, {}, random).noCandidates) << c.what;
        EXPECT_EQ(InvigilatorAssignment::noCandidatesMessage(b), c.message) << c.what;
    }
}

// 不监考本人任教班级 keeps a teacher out of every exam of a class he teaches, whatever course he
// teaches it: the run never puts him there, a placement by hand is refused, and the check finds
// him there.
TEST(InvigilatorAssignment, OwnClassMeansAnyCourseHeTeachesTheClass)
{
    InvigilationBasics basics;
    basics.grades = {u"初一"_s};
    basics.gradeClasses = {{u"初一1班"_s, u"初一2班"_s}};
    basics.courses = {u"语文"_s, u"数学"_s};
    basics.teachers = {{u"甲"_s, u"初一"_s, std::nullopt}, {u"乙"_s, u"初一"_s, std::nullopt},
                       {u"丙"_s, u"初一"_s, std::nullopt}};
    // 甲 teaches 初一1班 数学, 乙 初一2班 数学, and 丙 nothing. With one per room, three teachers can always
    // fill two rooms per exam.
    basics.teachings = {{u"甲"_s, u"初一1班"_s, u"数学"_s, u"初一"_s}, {u"乙"_s, u"初一2班"_s, u"数学"_s, u"初一"_s}};
    const InvigilationOptions notOwn{true, false, false};
    constexpr int Chinese = GradeTable::FirstExamColumn;
    constexpr int FirstRoom = GradeTable::FirstRoomRow;
    for (unsigned seed = 1; seed <= 20; ++seed) {
        InvigilationPlan plan = separatelyTimed(basics);
        SeededRandom random(seed);
        const auto outcome = InvigilatorAssignment::run(plan, basics, notOwn, random);
        EXPECT_TRUE(outcome.shortCells.isEmpty()) << "seed " << seed;
        const GradeTable& t = plan.grades[0];
        // Both the 语文 and 数学 columns keep 甲 out of room 1 and 乙 out of room 2, although they teach
        // only 数学.
        for (int c = Chinese; c < Chinese + 2; ++c) {
            EXPECT_FALSE(cellHolds(t.text(FirstRoom, c), u"甲"_s)) << "seed " << seed << " column " << c;
            EXPECT_FALSE(cellHolds(t.text(FirstRoom + 1, c), u"乙"_s)) << "seed " << seed << " column " << c;
        }
        EXPECT_TRUE(InvigilationChecks::ownClassFindings(plan, basics).isEmpty()) << "seed " << seed;
    }

    InvigilationPlan plan = separatelyTimed(basics);
    // refusal takes grade index, row, column and name, and returns the reason or an empty string.
    // Room 2, class 初一2班, is open to 甲, so it returns nothing there.
    EXPECT_EQ(InvigilatorPlacement::refusal(plan, 0, FirstRoom, Chinese, u"甲"_s, basics, notOwn),
              u"该教师名 甲 不能监考于当前班级: 初一1班"_s);
    EXPECT_TRUE(InvigilatorPlacement::refusal(plan, 0, FirstRoom + 1, Chinese, u"甲"_s, basics, notOwn).isEmpty());
    plan.grades[0].setText(FirstRoom, Chinese, u"甲"_s);   // placed before the box was ticked
    // The finding carries the exam's subject, 语文, not the course 甲 teaches.
    EXPECT_EQ(InvigilationChecks::ownClassFindings(plan, basics),
              QStringList{u"发现监考本人任课班级的情况：教师 =甲 班级名 = 初一1班课程 = 语文，继续验查吗？"_s});
}

// Exams without a well-formed date or times are named and the run changes nothing.
TEST(InvigilatorAssignment, ExamsWithoutTimesAreNamedAndNothingIsFilled)
{
    InvigilationFixture f;
    const InvigilationBasics basics = f.basics();
    InvigilationPlan plan = separatelyTimed(basics);
    plan.grades[0].setText(GradeTable::DateRow, GradeTable::FirstExamColumn + 1, QString());       // 高一 数学: no date
    plan.grades[1].setText(GradeTable::EndRow, GradeTable::FirstExamColumn, u"8点"_s);            // 高二 语文: end malformed
    // A copy to compare every cell after the run.
    const InvigilationPlan before = plan;
    SeededRandom random(1);
    const auto outcome = InvigilatorAssignment::run(plan, basics, {}, random);
    // Untimed exams are listed as "grade subject" in grade order.
    EXPECT_EQ(outcome.untimed, (QStringList{u"高一 数学"_s, u"高二 语文"_s}));
    // untimedExams reads the same list from the plan alone, without any draw.
    EXPECT_EQ(InvigilatorAssignment::untimedExams(plan), outcome.untimed);
    for (qsizetype g = 0; g < plan.grades.size(); ++g)
        for (int r = 0; r < plan.grades[g].rowCount(); ++r)
            for (int c = 0; c < plan.grades[g].columnCount(); ++c)
                EXPECT_EQ(plan.grades[g].text(r, c), before.grades[g].text(r, c)) << g << ' ' << r << ' ' << c;
    // The refusal opens with the number of untimed exams; an empty list gives an empty refusal.
    const QString refusal = InvigilatorAssignment::untimedRefusal(outcome.untimed);
    EXPECT_TRUE(refusal.startsWith(u"以下 2 场考试的监考日期或开考、终考时间尚未填写或不合法，自动编排没有进行。"_s))
        << refusal.toStdString();
    EXPECT_TRUE(InvigilatorAssignment::untimedRefusal({}).isEmpty());
}
