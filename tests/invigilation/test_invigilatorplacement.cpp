/*
 * Checks InvigilatorPlacement::place, which puts one teacher's name into one cell of a grade table
 * in an InvigilationPlan. It returns an empty string when it places the name and the refusal text
 * when it does not, and a refused cell keeps its text. Each case starts from basics.freshPlan()
 * over the shared InvigilationFixture data, seeds the cells it needs with setText, then calls
 * place and compares both the returned text and the cell. Further tests cover withdraw, and how
 * InvigilationBasics reads grades, classes, teachers and their limits, including a teacher removed
 * from 教师表 after it was read.
 */
#include "invigilation/invigilatorplacement.h"
#include "invigilationfixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(InvigilatorPlacement, RulesAsTicked)
{
    InvigilationFixture f;
    const InvigilationBasics basics = f.basics();
    const InvigilationOptions none;
    // The flags are passed as given. In the cases, {true, false, true} refuses a teacher in a room
    // of his own class. The third flag alone, as in the cross-grade case, refuses a teacher of
    // another grade, and none refuses neither.
    const InvigilationOptions both{true, false, true};
    struct Case {
        const char* what;
        int row;
        int column;
        QString before;
        QString teacher;
        InvigilationOptions options;
        QString refusal;   // empty: placed
        QString after;
    };
    // Rows 4 and 5 are the two room rows of a fresh table and columns 3 and 4 its exam columns.
    // Names are matched whole, split on blanks: 王一 beside 王一凡 is a second name and is appended
    // after one blank, while 王一 after a leading blank or second in the cell is the same name.
    const Case cases[] = {
        {"empty cell", 4, 3, {}, u"王一"_s, none, {}, u"王一"_s},
        {"appended after a longer name", 4, 3, u"王一凡"_s, u"王一"_s, none, {}, u"王一凡 王一"_s},
        {"same name", 4, 3, u"王一"_s, u"王一"_s, none, u"已有同名监考人"_s, u"王一"_s},
        {"same name after a blank", 4, 3, u" 王一"_s, u"王一"_s, none, u"已有同名监考人"_s, u" 王一"_s},
        {"same name second in the cell", 4, 3, u"李四 王一"_s, u"王一"_s, none, u"已有同名监考人"_s, u"李四 王一"_s},
        {"own class, any course", 4, 4, {}, u"王一"_s, both, u"该教师名 王一 不能监考于当前班级: 高一1班"_s, {}},
        {"another class", 5, 4, {}, u"王一"_s, both, {}, u"王一"_s},
        {"other grade", 4, 3, {}, u"李四"_s, both, u"该教师名 李四 不属于当前年级: 高一"_s, {}},
        {"other grade allowed", 4, 3, {}, u"李四"_s, none, {}, u"李四"_s},
        {"cross-grade teacher", 5, 3, {}, u"钱七"_s, {false, false, true}, u"该教师名 钱七 不属于当前年级: 高一"_s, {}},
        {"limit 0", 4, 3, {}, u"张三"_s, none, u"张三 不能参加监考，已受限！"_s, {}},
        {"added by hand", 4, 3, {}, u"外聘甲"_s, both, {}, u"外聘甲"_s},
        {"address column", 4, 1, {}, u"王一"_s, none, u"只能在考试科目列的试室单元格内放置监考人。"_s, {}},
        {"class column", 4, 2, u"高一1班"_s, u"王一"_s, none, u"只能在考试科目列的试室单元格内放置监考人。"_s, u"高一1班"_s},
        {"date row", 1, 3, {}, u"王一"_s, none, u"只能在考试科目列的试室单元格内放置监考人。"_s, {}},
        {"blank last row", 6, 3, {}, u"王一"_s, none, u"只能在考试科目列的试室单元格内放置监考人。"_s, {}},
        {"column without a subject", 4, 6, {}, u"王一"_s, none, u"只能在考试科目列的试室单元格内放置监考人。"_s, {}},
    };
    for (const Case& c : cases) {
        // A fresh plan per case, so a name placed by one case is never seen by the next.
        InvigilationPlan plan = basics.freshPlan();
        GradeTable& table = plan.grades[0];
        table.setText(c.row, c.column, c.before);
        EXPECT_EQ(InvigilatorPlacement::place(plan, 0, c.row, c.column, c.teacher, basics, c.options), c.refusal) << c.what;
        // On refusal the cell must hold exactly `before`; on success, `before` with the name
        // appended.
        EXPECT_EQ(table.text(c.row, c.column), c.after) << c.what;
    }
}

// What the automatic run keeps, kept by hand too: one room per exam, no two exams whose times
// meet (of any grade), the teacher's limit; and a teacher without 年级 belongs to the grades he
// teaches. Both grades hold 语文 at 08:00-10:00 and 数学 at 10:30-12:00 on one date.
TEST(InvigilatorPlacement, OneRoomOneTimeAndTheLimitByHand)
{
    InvigilationFixture f;
    // With 年级 blank, 王一's grade comes from the classes he teaches, which the last two cases rely
    // on.
    f.t.exec(u"UPDATE 教师表 SET 年级 = '' WHERE 教师名 = '王一'"_s);
    const InvigilationBasics basics = f.basics();
    struct Cell {
        int grade, row, column;
        QString text;
    };
    struct Case {
        const char* what;
        QVector<Cell> before;
        Cell placed;   // the teacher in `text`
        InvigilationOptions options;
        QString refusal;
    };
    const InvigilationOptions ownGrade{false, false, true};
    const Case cases[] = {
        {"second room of one exam", {{0, 4, 3, u"李四"_s}}, {0, 5, 3, u"李四"_s}, {},
         u"李四 已在本场考试的第1试室监考，一名教师不能同时监考两个试室。"_s},
        {"beside another name in the other room", {{0, 4, 3, u"王一凡 李四"_s}}, {0, 5, 3, u"李四"_s}, {},
         u"李四 已在本场考试的第1试室监考，一名教师不能同时监考两个试室。"_s},
        {"the same time in another grade", {{1, 5, 3, u"李四"_s}}, {0, 4, 3, u"李四"_s}, {},
         u"李四 已监考 高二语文（2026/12/14 08:00-10:00），与本场考试的时间冲突。"_s},
        {"a later exam of the same date", {{1, 5, 3, u"李四"_s}}, {0, 4, 4, u"李四"_s}, {}, {}},
        {"a longer name elsewhere is another teacher", {{0, 4, 3, u"王一凡"_s}}, {0, 5, 3, u"王一"_s}, {}, {}},
        {"limit 1 reached by hand", {{1, 4, 3, u"赵六"_s}}, {1, 5, 4, u"赵六"_s}, {},
         u"赵六 的监考限数为 1，已安排监考 1 场，不能再安排。"_s},
        {"limit 1 not yet reached", {}, {1, 5, 4, u"赵六"_s}, {}, {}},
        {"a teacher added by hand has no limit", {{1, 4, 3, u"外聘甲"_s}}, {1, 5, 4, u"外聘甲"_s}, {}, {}},
        {"no 年级: a grade he teaches", {}, {0, 5, 4, u"王一"_s}, ownGrade, {}},
        {"no 年级: a grade he does not teach", {}, {1, 4, 4, u"王一"_s}, ownGrade,
         u"该教师名 王一 不属于当前年级: 高二"_s},
    };
    for (const Case& c : cases) {
        InvigilationPlan plan = basics.freshPlan();
        for (GradeTable& t : plan.grades) {
            // Both grades get the same two times, so 李四 in 高二's 语文 clashes with 高一's 语文, while 数学
            // at 10:30 does not.
            pasteExamTimes(t, 3, u"*2026/12/14*08:00*10:00*"_s);
            pasteExamTimes(t, 4, u"*2026/12/14*10:30*12:00*"_s);
        }
        for (const Cell& b : c.before)
            plan.grades[b.grade].setText(b.row, b.column, b.text);
        const Cell& p = c.placed;
        const QString before = plan.grades[p.grade].text(p.row, p.column);
        EXPECT_EQ(InvigilatorPlacement::place(plan, p.grade, p.row, p.column, p.text, basics, c.options), c.refusal)
            << c.what;
        // Every placed cell starts empty, so success leaves just the one name and refusal leaves
        // the text read before.
        EXPECT_EQ(plan.grades[p.grade].text(p.row, p.column), c.refusal.isEmpty() ? cellOf({p.text}) : before)
            << c.what;
    }
}

// A teacher 教师表 held when the window read it and has lost since is named, not placed; a name
// it never held (one added under "其他") still is.
TEST(InvigilatorPlacement, ATeacherDeletedSinceIsNamedNotPlaced)
{
    InvigilationFixture f;
    InvigilationBasics basics = f.basics();
    // The delete comes after basics was read; readTeachers then re-reads 教师表, so basics can tell a
    // name it once held from one it never held.
    f.t.exec(u"DELETE FROM 教师表 WHERE 教师名 = '王一'"_s);
    ASSERT_TRUE(basics.readTeachers(f.t.db).ok());
    InvigilationPlan plan = basics.freshPlan();
    EXPECT_EQ(InvigilatorPlacement::place(plan, 0, 5, 3, u"王一"_s, basics, {}),
              u"教师 王一 已不在教师表中（已在【年级 教师 作息】等窗口删除或改名），不能安排监考。"_s);
    EXPECT_EQ(plan.grades[0].text(5, 3), QString());
    EXPECT_EQ(InvigilatorPlacement::place(plan, 0, 5, 3, u"外聘甲"_s, basics, {}), QString());
    // removedRefusal trims the blanks around each name, passes over 王一凡, who is still in 教师表, and
    // ends the text with the given phrase and a full stop.
    EXPECT_EQ(basics.removedRefusal({u"王一凡"_s, u" 王一 "_s}, u"没有写入监考表"_s),
              u"教师 王一 已不在教师表中（已在【年级 教师 作息】等窗口删除或改名），没有写入监考表。"_s);
}

// withdraw drops the last name of the cell together with the blank before it, and changes nothing
// on an empty cell.
TEST(InvigilatorPlacement, WithdrawKeepsTheFirstNameWithoutBlanks)
{
    InvigilationFixture f;
    const InvigilationBasics basics = f.basics();
    InvigilationPlan plan = basics.freshPlan();
    GradeTable& t = plan.grades[0];
    t.setText(4, 3, u"王一 李四"_s);
    InvigilatorPlacement::withdraw(t, 4, 3);
    EXPECT_EQ(t.text(4, 3), u"王一"_s);
    EXPECT_EQ(InvigilatorPlacement::place(plan, 0, 4, 3, u"王一"_s, basics, {}), u"已有同名监考人"_s)
        << "the first name stays a whole name, so it cannot come twice";
    InvigilatorPlacement::withdraw(t, 4, 3);
    EXPECT_TRUE(t.text(4, 3).isEmpty());
    InvigilatorPlacement::withdraw(t, 4, 3);
    EXPECT_TRUE(t.text(4, 3).isEmpty());
}

TEST(InvigilationBasics, RoomsOfExactlyTheGrade)
{
    InvigilationFixture f;
    const InvigilationBasics basics = f.basics();
    ASSERT_EQ(basics.grades, (QStringList{u"高一"_s, u"高二"_s}));
    EXPECT_EQ(basics.gradeClasses[0], (QStringList{u"高一1班"_s, u"高一2班"_s}));
    // 高二高一实验 contains 高一 but is listed only under 高二, so a class belongs to one grade exactly, not
    // by a shared substring.
    EXPECT_EQ(basics.gradeClasses[1], (QStringList{u"高二1班"_s, u"高二高一实验"_s}));
    EXPECT_EQ(basics.teachersOf(u"高二"_s, u"数学"_s), (QStringList{u"赵六"_s, u"钱七"_s}));
    ASSERT_NE(basics.teacher(u"王一"_s), nullptr);
    EXPECT_EQ(basics.teacher(u"王一"_s)->cap(), 100) << "an empty limit is no limit";
    // 张三's limit is 0, so he may not invigilate at all.
    EXPECT_FALSE(basics.teacher(u"张三"_s)->mayInvigilate());
}
