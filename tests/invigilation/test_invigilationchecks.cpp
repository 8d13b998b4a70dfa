/*
 * Tests InvigilationChecks on small plans. timeClashes gives a ClashReport whose message names
 * clashes or malformed times, and whose clean flag holds exactly when the message is the fixed
 * no-clash sentence. ownClassFindings lists each room cell where a teacher invigilates a class he
 * teaches. Plans come from planOf, which has one room, or from the fixture's freshPlan, so date,
 * time and room text can be set cell by cell.
 */
#include "invigilation/invigilationchecks.h"
#include "invigilationfixture.h"

#include <gtest/gtest.h>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// One exam column for planOf: its subject header, the raw text of its date, start and end rows,
// and its room-1 cell. Values are kept as typed, so malformed times reach the checks unchanged.
struct ExamAt {
    QString subject;
    QString date;
    QString start;
    QString end;
    QString cell;   // room 1's invigilators
};

// One grade, one room, an exam column per entry; 王一 invigilates where the cell says so.
InvigilationPlan planOf(const QVector<ExamAt>& exams)
{
    // The subjects go to the GradeTable constructor first so that it makes one exam column per
    // entry from column 3. Rows 1 to 3 then get date, start and end, and row 4, the only room,
    // gets the names. For example, the second entry lands in column 4.
    QStringList subjects;
    for (const ExamAt& e : exams)
        subjects << e.subject;
    InvigilationPlan plan;
    plan.grades << GradeTable(u"高一"_s, {u"高一1班"_s}, subjects);
    for (int i = 0; i < exams.size(); ++i) {
        GradeTable& t = plan.grades[0];
        t.setText(1, 3 + i, exams[i].date);
        t.setText(2, 3 + i, exams[i].start);
        t.setText(3, 3 + i, exams[i].end);
        t.setText(4, 3 + i, exams[i].cell);
    }
    return plan;
}

} // namespace

TEST(InvigilationChecks, TimeClashesOverEveryPair)
{
    InvigilationFixture f;
    const InvigilationBasics basics = f.basics();
    // The exact message for a plan without any clash; each loop below expects report.clean exactly
    // when the expected message equals it.
    const QString clean = u"已完成全部教师验查，未发现同日监考时间冲突。"_s;
    struct Case {
        const char* what;
        QVector<ExamAt> exams;
        QString message;
    };
    // The first case shows that exams touching at 10:00 already clash. The third and fourth show
    // that the exam reported is the clash partner in the later column, whatever the order of their
    // times. The last four cases leave the cell empty, so formats are checked even for exams
    // nobody watches; the end-time message, unlike the date and start messages, omits the value.
    const Case cases[] = {
        {"touching times clash",
         {{u"语文"_s, u"2015/06/08"_s, u"08:00"_s, u"10:00"_s, u"王一"_s},
          {u"数学"_s, u"2015/06/08"_s, u"10:00"_s, u"11:00"_s, u"王一"_s}},
         u"高一数学王一 发现存在 同日监考时间冲突情况。"_s},
        {"a minute apart",
         {{u"语文"_s, u"2015/06/08"_s, u"08:00"_s, u"09:59"_s, u"王一"_s},
          {u"数学"_s, u"2015/06/08"_s, u"10:00"_s, u"11:00"_s, u"王一"_s}},
         clean},
        {"second and third overlap, not the first",
         {{u"语文"_s, u"2015/06/08"_s, u"08:00"_s, u"09:00"_s, u"王一"_s},
          {u"数学"_s, u"2015/06/08"_s, u"10:00"_s, u"11:00"_s, u"王一"_s},
          {u"英语"_s, u"2015/06/08"_s, u"10:30"_s, u"11:30"_s, u"王一"_s}},
         u"高一英语王一 发现存在 同日监考时间冲突情况。"_s},
        {"a later exam before the first",
         {{u"语文"_s, u"2015/06/08"_s, u"10:00"_s, u"11:00"_s, u"王一"_s},
          {u"数学"_s, u"2015/06/08"_s, u"08:00"_s, u"10:30"_s, u"王一"_s}},
         u"高一数学王一 发现存在 同日监考时间冲突情况。"_s},
        {"a date sharing a prefix is another date",
         {{u"语文"_s, u"2015/12/15"_s, u"08:00"_s, u"10:00"_s, u"王一"_s},
          {u"数学"_s, u"2015/12/1"_s, u"08:00"_s, u"10:00"_s, u"王一"_s}},
         clean},
        {"a longer name is another teacher",
         {{u"语文"_s, u"2015/06/08"_s, u"08:00"_s, u"10:00"_s, u"王一凡"_s},
          {u"数学"_s, u"2015/06/08"_s, u"08:00"_s, u"10:00"_s, u"王一"_s}},
         clean},
        {"08:5 reads as 08:05",
         {{u"语文"_s, u"2015/06/08"_s, u"08:5"_s, u"09:00"_s, u"王一"_s},
          {u"数学"_s, u"2015/06/08"_s, u"07:00"_s, u"08:05"_s, u"王一"_s}},
         u"高一数学王一 发现存在 同日监考时间冲突情况。"_s},
        {"illegal date",
         {{u"语文"_s, u"2015/6/8"_s, u"08:00"_s, u"10:00"_s, u""_s}},
         u"高一语文 的 监考日期2015/6/8不合法。"_s},
        {"illegal start", {{u"语文"_s, u"2015/6/08"_s, u"8:5"_s, u"10:00"_s, u""_s}}, u"高一语文 的 开考时间8:5不合法。"_s},
        {"illegal end", {{u"语文"_s, u"2015/06/8"_s, u"08:00"_s, u"1000"_s, u""_s}}, u"高一语文 的 终考时间不合法。"_s},
        {"end before start",
         {{u"语文"_s, u"2015/06/08"_s, u"10:00"_s, u"09:00"_s, u""_s}},
         u"高一语文 的 终考时间小于开考时间。"_s},
    };
    // Each case builds its own plan, so no case sees another's cells.
    for (const Case& c : cases) {
        const InvigilationChecks::ClashReport report = InvigilationChecks::timeClashes(planOf(c.exams), basics);
        EXPECT_EQ(report.message, c.message) << c.what;
        EXPECT_EQ(report.clean, c.message == clean) << c.what;
    }
}

TEST(InvigilationChecks, ExamsOfTwoGradesOnOneDateMeet)
{
    InvigilationFixture f;
    const InvigilationBasics basics = f.basics();
    // Blanking the header of column 4 ends the exams there, because exam columns stop at the first
    // column without a subject. Every grade is left with 语文 alone in column 3, all on one date and
    // time.
    InvigilationPlan plan = basics.freshPlan();
    for (GradeTable& t : plan.grades) {
        t.setText(0, 4, QString());   // one exam per grade: 语文
        t.setText(1, 3, u"2015/06/08"_s);
        t.setText(2, 3, u"08:00"_s);
        t.setText(3, 3, u"10:00"_s);
    }
    // 李四 stands in 高一's second room and, beside 赵六, in 高二's first room. Names are split on
    // whitespace, so both cells hold him, and the message names 高二, the later grade.
    plan.grades[0].setText(5, 3, u"李四"_s);
    plan.grades[1].setText(4, 3, u"赵六 李四"_s);
    EXPECT_EQ(InvigilationChecks::timeClashes(plan, basics).message, u"高二语文李四 发现存在 同日监考时间冲突情况。"_s);
}

TEST(InvigilationChecks, OwnClassByCourseAndWholeName)
{
    InvigilationFixture f;
    const InvigilationBasics basics = f.basics();
    InvigilationPlan plan = basics.freshPlan();
    GradeTable& t = plan.grades[0];
    t.setText(4, 3, u"王一"_s);     // 王一 teaches 高一1班 语文: found
    t.setText(4, 4, u"王一"_s);     // and in its 数学 exam too: he teaches the class
    t.setText(5, 4, u"王一凡"_s);   // 王一凡 teaches 高一2班 数学: found, and not for 王一
    t.setText(5, 3, u"王一"_s);     // 王一 teaches nothing to 高一2班
    // Each finding carries the exam column's subject, not the course taught, so 王一 is found for 数学
    // as well. Whole-name matching keeps 王一凡's finding apart from 王一's.
    EXPECT_EQ(InvigilationChecks::ownClassFindings(plan, basics),
              (QStringList{u"发现监考本人任课班级的情况：教师 =王一 班级名 = 高一1班课程 = 语文，继续验查吗？"_s,
                           u"发现监考本人任课班级的情况：教师 =王一 班级名 = 高一1班课程 = 数学，继续验查吗？"_s,
                           u"发现监考本人任课班级的情况：教师 =王一凡 班级名 = 高一2班课程 = 数学，继续验查吗？"_s}));
}

TEST(InvigilationChecks, NoTeachers)
{
    // Default basics hold no teachers, and the plan has no grades, so the no-teacher message comes
    // from the basics alone.
    InvigilationBasics none;
    InvigilationPlan plan;
    EXPECT_EQ(InvigilationChecks::timeClashes(plan, none).message, u"没有可监考的教师！"_s);
}

// Every clash is listed at once, one line each, and two rooms of one exam are a clash too, for
// the teachers of 教师表 and for those added by hand.
TEST(InvigilationChecks, EveryClashAtOnceAndEveryRoomCompared)
{
    InvigilationFixture f;
    const InvigilationBasics basics = f.basics();
    const QString clean = u"已完成全部教师验查，未发现同日监考时间冲突。"_s;
    struct Case {
        const char* what;
        QVector<std::tuple<int, int, int, QString>> cells;   // grade, row, column, text
        QString message;
    };
    // Rows 4 and 5 are a grade's first and second rooms. 外聘甲 is in no teacher table but is still
    // compared. The third case expects both clashes in one message, one per line, with 王一's line
    // first.
    const Case cases[] = {
        {"two rooms of one exam", {{0, 4, 3, u"李四"_s}, {0, 5, 3, u"王一凡 李四"_s}},
         u"高一语文李四 同时监考 第1试室、第2试室，发现存在 同日监考时间冲突情况。"_s},
        {"two rooms of one exam, added by hand", {{1, 4, 4, u"外聘甲"_s}, {1, 5, 4, u"外聘甲"_s}},
         u"高二数学外聘甲 同时监考 第1试室、第2试室，发现存在 同日监考时间冲突情况。"_s},
        {"two teachers, two grades at once",
         {{0, 4, 3, u"李四"_s}, {1, 4, 3, u"李四"_s}, {0, 5, 4, u"王一"_s}, {1, 5, 4, u"王一"_s}},
         u"高二数学王一 发现存在 同日监考时间冲突情况。\n高二语文李四 发现存在 同日监考时间冲突情况。"_s},
        {"one room each, apart in time", {{0, 4, 3, u"李四"_s}, {1, 4, 4, u"李四"_s}}, clean},
    };
    for (const Case& c : cases) {
        InvigilationPlan plan = basics.freshPlan();
        for (GradeTable& t : plan.grades) {
            // Every grade gets 语文 08:00-10:00 in column 3 and 数学 10:30-12:00 in column 4. One
            // column in two grades therefore meets, while columns 3 and 4 are half an hour apart.
            pasteExamTimes(t, 3, u"*2026/12/14*08:00*10:00*"_s);
            pasteExamTimes(t, 4, u"*2026/12/14*10:30*12:00*"_s);
        }
        for (const auto& [grade, row, column, text] : c.cells)
            plan.grades[grade].setText(row, column, text);
        const InvigilationChecks::ClashReport report = InvigilationChecks::timeClashes(plan, basics);
        EXPECT_EQ(report.message, c.message) << c.what;
        EXPECT_EQ(report.clean, c.message == clean) << c.what;
    }
}
