/*
 * Runs MovePlanning with PlanOptions::older() and checks how the older run behaves. It checks
 * every class row before touching any student, its plain rows take only students without a home
 * class, and it records each partial part and each covering move in out.log. OlderFixture collects
 * the told messages and numbers students 1001, 1002, … so log entries show 学号 lists. The helpers
 * placements and surpluses flatten the outcome into strings. maxSurplusClass, classNames and
 * PlanningLog::afterOlderRun are checked on the rows and log a run leaves.
 */
#include "choosethree/olderplanning.h"
#include "planningfixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString kPhysics = u"/物理/化学/生物/"_s;
const QString kMixed = u"/物理/化学/地理/"_s;

// Class rows with their names, students with their 学号, and what the older run told.
struct OlderFixture {
    QVector<PlanClassRow> classes;
    QVector<PlanStudent> students;
    QStringList told;

    void addStudents(const QString& choice, int n, const QString& prefix)
    {
        for (int i = 1; i <= n; ++i) {
            PlanStudent s;
            // id follows insertion order from 1 and number is 1000 + id, so the first student
            // added is 学号 1001 whatever his prefix.
            s.id = students.size() + 1;
            s.name = prefix + QString::number(i);
            s.number = QString::number(1000 + s.id);
            s.choice = choice;
            students << s;
        }
    }
    void addClass(const QString& composition, const QString& count, const QString& offered, const QString& number,
                  const QString& shortage = {}, const QString& surplus = {})
    {
        // grade is always 高一 and label is the number followed by 班, so classNames yields names
        // like 高一9班.
        classes << PlanClassRow{composition, count, offered, shortage, surplus, number, u"高一"_s, number + u"班"_s};
    }
    PlanOutcome run()
    {
        // The second member, the question callback, is left empty; these tests read only what is
        // told.
        const PlanTalk talk{[this](const QString& t) { told << t; }, {}};
        return MovePlanning::run(classes, students, talk, PlanOptions::older());
    }
};

QStringList placements(const PlanOutcome& out)
{
    QStringList list;
    for (const PlanStudent& s : out.students)
        list << placement(s);
    return list;
}

QStringList surpluses(const PlanOutcome& out)
{
    QStringList list;
    for (const PlanClassRow& row : out.classes)
        list << row.surplus;
    return list;
}

TEST(OlderPlanning, ChecksEveryClassRowBeforeChangingAnyStudent)
{
    OlderFixture f;
    f.addStudents(kPhysics, 2, u"甲"_s);
    f.students[0].homeClass = u"9"_s;
    f.students[0].classes = {u"9"_s, u"9"_s, u"9"_s, {}, {}, {}, {}};
    f.addClass(kPhysics, u"2"_s, kPhysics, u"1"_s);
    f.addClass(kMixed, u"2"_s, kMixed, u"2"_s);
    f.classes[1].label = u"  "_s;

    // 甲1 starts placed in class 9. The blank label on the second row makes the run stop with
    // MissingNames before any placement, so 甲1 keeps class 9, 甲2 stays empty and nothing is
    // logged.
    const PlanOutcome out = f.run();
    EXPECT_FALSE(out.completed);
    EXPECT_EQ(f.told, QStringList{OlderPlanning::MissingNames});
    EXPECT_EQ(placements(out), (QStringList{u"9|物9 化9 生9|"_s, u"||"_s}));
    EXPECT_TRUE(out.log.entries.isEmpty());
}

TEST(OlderPlanning, RepeatedNumbersAreNamedPerPairAndThePlanGoesOn)
{
    OlderFixture f;
    f.addStudents(kPhysics, 1, u"甲"_s);
    f.addClass(kPhysics, u"1"_s, kPhysics, u"3"_s);
    f.addClass(kMixed, u"0"_s, kMixed, u"3"_s);
    // " 3" equals "3" once trimmed, so three rows share the number. That gives three warnings, one
    // per pair, told before the start message, and the plan still places 甲1 in class 3.
    f.addClass(kMixed, u"0"_s, kMixed, u" 3"_s);

    const PlanOutcome out = f.run();
    EXPECT_TRUE(out.completed);
    EXPECT_EQ(f.told, (QStringList{u"班号 不能重复！"_s, u"班号 不能重复！"_s, u"班号 不能重复！"_s,
                                    u"接下来开始走班规划"_s}));
    EXPECT_EQ(placements(out), QStringList{u"3|物3 化3 生3|"_s});
}

// A plain row is one whose composition equals its 开设课程; each takes only students without a home
// class, so a second row of the composition takes the students after the first row's.
TEST(OlderPlanning, PlainRowsTakeOnlyStudentsWithoutAHomeClass)
{
    OlderFixture f;
    f.addStudents(kPhysics, 3, u"甲"_s);
    f.students[2].classes[6] = u"8"_s;   // 信息班 is not the older run's to empty
    f.addClass(kPhysics, u"2"_s, kPhysics, u"1"_s);
    f.addClass(kPhysics, u"2"_s, kPhysics, u"2"_s);

    const PlanOutcome out = f.run();
    // The first row of count 2 fills with 甲1 and 甲2 and the second row takes 甲3. Plain rows add
    // nothing to the log.
    EXPECT_EQ(placements(out), (QStringList{u"1|物1 化1 生1|"_s, u"1|物1 化1 生1|"_s, u"2|物2 化2 生2 信8|"_s}));
    EXPECT_TRUE(out.log.entries.isEmpty());
}

// A partial part whose composition has no row of its own leaves students an earlier row placed.
TEST(OlderPlanning, PartialPartLeavesStudentsPlacedElsewhere)
{
    OlderFixture f;
    f.addStudents(kMixed, 3, u"乙"_s);
    f.addClass(kMixed + u"*2"_s, u"2"_s, kMixed, u"1"_s);   // one part: a merged row, complete
    f.addClass(kMixed + u"*3+"_s + kPhysics + u"*0"_s, u"3"_s, u"/物理/化学/生物/"_s, u"2"_s);

    const PlanOutcome out = f.run();
    // The second row's kMixed*3 part finds only 乙3 free and places him by the two shared subjects.
    // It logs one own-class entry per subject of the part's composition, 地理 included, closed by XK
    // 0.
    EXPECT_EQ(placements(out), (QStringList{u"1|物1 化1 地1|"_s, u"1|物1 化1 地1|"_s, u"2|物2 化2|"_s}));
    EXPECT_EQ(out.log.texts(), (QStringList{u"物理\\2"_s, u"化学\\2"_s, u"地理\\2"_s, u"XK 0"_s}));
}

// The home row 9 lacks 物理 for its part of eight; rows 1 (物理5) and 2 (物理4) have spare seats.
struct Covering {
    OlderFixture f;
    explicit Covering(const QString& first, const QString& second, int students = 8)
    {
        f.addStudents(kMixed, students, u"丙"_s);
        f.addClass(kPhysics, u"0"_s, kPhysics, u"1"_s, {}, first);
        f.addClass(kPhysics, u"0"_s, kPhysics, u"2"_s, {}, second);
        // Row 9's kMixed part shares 化学 and 地理 with the offered courses and lacks 物理. Its second
        // part has count 0 and places nobody.
        f.addClass(kMixed + u"*8+/化学/生物/地理/*0"_s, u"8"_s, u"/化学/生物/地理/"_s, u"9"_s, u"/物理8/"_s);
    }
};

TEST(OlderPlanning, CoveringTakesTheLargestSurplusFirstAndBooksWhatItPlaced)
{
    // Row 1's 物理5 beats row 2's 4, so 1001–1005 go to class 1 and the remaining three to class 2.
    // Row 1's 物理 entry leaves its surplus list and row 2 keeps 物理1. Moves are logged before the
    // part's own-class entries, and movedSubjectTexts writes each as subject*source%home.
    Covering c(u"/物理5/化学2/"_s, u"/物理4/"_s);
    const PlanOutcome out = c.f.run();
    EXPECT_EQ(surpluses(out), (QStringList{u"/化学2/"_s, u"/物理1/"_s, QString()}));
    EXPECT_EQ(out.log.texts(), (QStringList{u"物理/1:1001/1002/1003/1004/1005/"_s, u"物理/2:1006/1007/1008/"_s,
                                            u"化学\\9"_s, u"地理\\9"_s, u"XK 0"_s}));
    EXPECT_EQ(out.log.movedSubjectTexts(), (QStringList{u"物理*1%9"_s, u"物理*2%9"_s}));
    EXPECT_EQ(placement(out.students[0]), u"9|物1 化9 地9|"_s);
    EXPECT_EQ(placement(out.students[7]), u"9|物2 化9 地9|"_s);
}

TEST(OlderPlanning, CoveringCases)
{
    struct Case {
        const char* what;
        QString first, second;
        int students;
        QStringList surplus;
        QStringList log;
    };
    // With equal seats the first row wins and its entry stays as 物理0. With three students only row
    // 1 is drawn (5 − 3 = 2) and row 2 gets no log entry. With no spare 物理 seats nothing moves.
    const QVector<Case> cases{
        {"equal spare seats: the earlier row, its entry kept at 0", u"/物理8/"_s, u"/物理8/"_s, 8,
         {u"/物理0/"_s, u"/物理8/"_s, {}},
         {u"物理/1:1001/1002/1003/1004/1005/1006/1007/1008/"_s, u"化学\\9"_s, u"地理\\9"_s, u"XK 0"_s}},
        {"fewer free students than seats: the rest stays, no empty entry", u"/物理5/"_s, u"/物理4/"_s, 3,
         {u"/物理2/"_s, u"/物理4/"_s, {}}, {u"物理/1:1001/1002/1003/"_s, u"化学\\9"_s, u"地理\\9"_s, u"XK 0"_s}},
        {"no spare seats anywhere: nothing moved, nothing logged", u"/化学3/"_s, u"/物理0/"_s, 8,
         {u"/化学3/"_s, u"/物理0/"_s, {}}, {u"化学\\9"_s, u"地理\\9"_s, u"XK 0"_s}},
    };
    for (const Case& c : cases) {
        Covering covering(c.first, c.second, c.students);
        const PlanOutcome out = covering.f.run();
        EXPECT_EQ(surpluses(out), c.surplus) << c.what;
        EXPECT_EQ(out.log.texts(), c.log) << c.what;
    }
}

// A part whose 物理 comes from eight classes of one spare seat each: every move logged, and the
// rebuild pairs each of the part's own subjects with each of the eight.
TEST(OlderPlanning, APartCoveredFromEightRowsKeepsEveryPair)
{
    OlderFixture f;
    f.addStudents(kMixed, 8, u"丁"_s);
    for (int k = 1; k <= 8; ++k)
        f.addClass(kPhysics, u"0"_s, kPhysics, QString::number(k), {}, u"/物理1/"_s);
    f.addClass(kMixed + u"*8"_s, u"8"_s, u"/化学/生物/地理/"_s, u"9"_s, u"/物理8/"_s);

    // Every row holds one seat, and the first of the largest is taken each time, so the moves go
    // to rows 1 to 8 in order and the eighth takes 1008. The log holds 8 moves, 2 own-class
    // entries and the XK end. The moves share no student, so the rebuild gives only 2 × 8
    // own-with-move pairs.
    const PlanOutcome out = f.run();
    ASSERT_EQ(out.log.entries.size(), 8 + 2 + 1);
    EXPECT_EQ(out.log.texts().at(7), u"物理/8:1008/"_s);
    const LogExclusions rows = PlanningLog::afterOlderRun(out.log, {}, OlderPlanning::classNames(out.classes));
    EXPECT_EQ(rows.rows.size(), 2 * 8);
    EXPECT_EQ(rows.rows.last().class1, u"高一9班"_s);
    EXPECT_EQ(rows.rows.last().class2, u"高一8班"_s);
}

TEST(OlderPlanning, MaxSurplusClassTakesTheFirstOfTheLargest)
{
    QVector<PlanClassRow> rows(4);
    rows[0].surplus = u"/化学9/物理2/"_s;
    rows[1].surplus = u"/物理7/"_s;
    rows[2].surplus = u"/物理7/"_s;
    rows[3].surplus = u"/物理-3/"_s;
    // Returns the index of the first row holding the largest surplus of the subject, or -1 when no
    // row has it. Rows 1 and 2 tie at 7, so 1 wins, and 化学9 does not count for 物理. Once rows 1 and
    // 2 drop to 0, row 0's 2 beats them and row 3's -3.
    EXPECT_EQ(OlderPlanning::maxSurplusClass(rows, u"物理"_s), 1);
    EXPECT_EQ(OlderPlanning::maxSurplusClass(rows, u"生物"_s), -1);
    rows[1].surplus = rows[2].surplus = u"/物理0/"_s;
    EXPECT_EQ(OlderPlanning::maxSurplusClass(rows, u"物理"_s), 0);
}

} // namespace
