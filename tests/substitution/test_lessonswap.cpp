/*
 * Tests for LessonSwap. plan() builds a small week for 高一1, and canSwap is checked against it in
 * both orders. Further tests cover how lesson texts are written and parsed, with the early-reading
 * row shifting shown periods by one. Against the 换课信息 table of SubstitutionFixture, they check the
 * search for earlier swaps, the drawing of stored lines for one date and class, and save(): its
 * refusals, its duplicate check and how each mode fills 换课人 and 被换人.
 */
#include "substitution/lessonswap.h"

#include "scheduling/schoolplan.h"
#include "substitutionfixture.h"

#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const Week kWeek{5, 4, 2};

// 高一1: 语文 (张三) on Monday period 1, 数学 (李四) on Wednesday period 2, 语文 again on Friday
// period 4; 张三 also teaches 高一2 on Wednesday period 2 in the swap cases that say so.
SchoolPlan plan(const std::function<void(SchoolPlan&)>& seed = {})
{
    SchoolPlan p;
    p.week = kWeek;
    ClassTimetable& c = p.classTimetables[u"高一1"_s];
    c = p.emptyClassTimetable();
    // Writes both sides of a lesson: the class cell holds course and teacher, and the teacher's
    // cell holds "高一1." plus the course. A teacher's timetable is created empty on first use, so
    // later lessons of the same teacher keep the earlier ones.
    const auto teach = [&](Slot s, const QString& course, const QString& teacher) {
        c.cells[kWeek.index(s)] = Lesson{course, teacher};
        TeacherTimetable& t = p.teacherTimetables[teacher];
        if (t.cells.isEmpty())
            t = p.emptyTeacherTimetable();
        t.cells[kWeek.index(s)] = u"高一1."_s + course;
    };
    teach({1, 1}, u"语文"_s, u"张三"_s);
    teach({3, 2}, u"数学"_s, u"李四"_s);
    teach({5, 4}, u"语文"_s, u"张三"_s);
    teach({2, 1}, u"英语"_s, u"张三"_s);   // a second course of the same teacher
    if (seed)
        seed(p);
    return p;
}

// Turns a slot of 高一1 into the lesson form canSwap takes, with the course and teacher the cell
// holds.
LessonSwap::Lesson at(const SchoolPlan& p, Slot s)
{
    const Lesson l = p.classTimetables[u"高一1"_s].cells[kWeek.index(s)];
    return {s, l.course, l.teacher};
}

// seed edits the plan before judging, and swappable is the verdict expected in both orders.
struct VerdictCase {
    const char* name;
    Slot first, second;
    std::function<void(SchoolPlan&)> seed;
    bool swappable;
};

class Verdict : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(Verdict, EachLessonIsJudgedForTheOtherSlot)
{
    const VerdictCase& c = GetParam();
    const SchoolPlan p = plan(c.seed);
    // Both orders are asked with one expectation, so canSwap must give the same verdict whichever
    // lesson is named first.
    EXPECT_EQ(LessonSwap::canSwap(p, u"高一1"_s, at(p, c.first), at(p, c.second)), c.swappable);
    EXPECT_EQ(LessonSwap::canSwap(p, u"高一1"_s, at(p, c.second), at(p, c.first)), c.swappable);
}

// SameCourse pairs 语文 with 语文, and SameTeacher pairs 张三's 语文 with his 英语; both are refused.
// TeacherBusyElsewhere fills 张三's Wednesday period 2 in 高一2, so his 语文 cannot move there. A move
// into an empty cell is judged by the moving teacher alone, but two empty cells are never a swap.
INSTANTIATE_TEST_SUITE_P(
    Swaps, Verdict,
    ::testing::Values(
        VerdictCase{"FreeBothWays", {1, 1}, {3, 2}, {}, true},
        VerdictCase{"SameCourse", {1, 1}, {5, 4}, {}, false},
        VerdictCase{"SameTeacher", {1, 1}, {2, 1}, {}, false},
        VerdictCase{"TeacherBusyElsewhere", {1, 1}, {3, 2},
                    [](SchoolPlan& p) { p.teacherTimetables[u"张三"_s].cells[kWeek.index(3, 2)] = u"高一2.语文"_s; },
                    false},
        VerdictCase{"IntoAFreeCell", {1, 1}, {4, 3}, {}, true},
        VerdictCase{"IntoAFreeCellWhereTheTeacherIsBusy", {1, 1}, {4, 3},
                    [](SchoolPlan& p) { p.teacherTimetables[u"张三"_s].cells[kWeek.index(4, 3)] = u"高一2.语文"_s; },
                    false},
        VerdictCase{"TwoFreeCells", {4, 3}, {4, 4}, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LessonSwap, LessonTextsNameTheShownPeriod)
{
    const LessonSwap::Lesson l{{3, 2}, u"语文"_s, u"张三"_s};
    // The class name is trimmed, and with the flag set the shown period is one less than the
    // slot's: slot period 2 is written as 第2节 without the flag and as 第1节 with it.
    EXPECT_EQ(LessonSwap::lessonText(l, u" 高一5 "_s, false), u"张三 星期三第2节 高一5 语文"_s);
    EXPECT_EQ(LessonSwap::lessonText(l, u"高一5"_s, true), u"张三 星期三第1节 高一5 语文"_s);
    // teacherOf takes the first word, trimmed, so a bare name also works.
    EXPECT_EQ(LessonSwap::teacherOf(u"张三 星期三第2节 高一5 语文"_s), u"张三"_s);
    EXPECT_EQ(LessonSwap::teacherOf(u" 李四 "_s), u"李四"_s);
}

struct CellCase {
    QString text;
    bool second;
    bool earlyReading;
    std::optional<Slot> slot;
};

class SwapCells : public ::testing::TestWithParam<CellCase> {};

TEST_P(SwapCells, ParseStoredTexts)
{
    const CellCase& c = GetParam();
    EXPECT_EQ(LessonSwap::swapSlot(c.text, c.second, kWeek, c.earlyReading), c.slot) << c.text.toStdString();
}

const QString kStored = u"互换=张三 星期三第2节 高一5 语文<-->李四 星期五第4节 高一5 数学"_s;

// Without early reading, 第2节 on 星期三 is slot {3, 2}. With it, the shown period is raised by one, so
// 第2节 becomes period 3, 第4节 runs past the 4-period week, and 第0节 has no slot. A bad weekday,
// digits out of order, an empty number, a missing "互换=" prefix or an empty text each give no slot.
INSTANTIATE_TEST_SUITE_P(
    Texts, SwapCells,
    ::testing::Values(
        CellCase{kStored, false, false, Slot{3, 2}},
        CellCase{kStored, true, false, Slot{5, 4}},
        CellCase{kStored, false, true, Slot{3, 3}},
        CellCase{kStored, true, true, std::nullopt},   // period 4 shown is grid row 5, past the week
        CellCase{u"互换=张三 星期三第0节 高一5 语文<-->李四 星期五第1节 高一5 数学"_s, false, true, std::nullopt},
        CellCase{u"互换=张三 星期三第0节 高一5 语文<-->李四 星期五第1节 高一5 数学"_s, true, true, Slot{5, 2}},
        CellCase{u"互换=张三 星期八第2节 x<-->李四 星期五第1节 y"_s, false, false, std::nullopt},
        CellCase{u"互换=张三 星期一节2第 x<-->李四 星期五第1节 y"_s, false, false, std::nullopt},
        CellCase{u"互换=张三 星期一第节 x<-->李四 星期五第1节 y"_s, false, false, std::nullopt},
        CellCase{u"张三 星期一第1节 x"_s, false, false, std::nullopt},
        CellCase{u"互换=张三 星期日第1节 x<-->y"_s, false, false, std::nullopt},   // Sunday is not in a 5-day week
        CellCase{QString(), false, false, std::nullopt}));

TEST(LessonSwap, EarlierSwapsAreFoundInEitherOrder)
{
    SubstitutionFixture f;
    const QString a = u"张三 星期一第1节 高一1 语文"_s;
    const QString b = u"李四 星期三第2节 高一1 数学"_s;
    // The stored row names the two lessons in reverse order, next to a NULL row and one without
    // "<-->". The search must still succeed and give exactly two questions.
    f.t.exec(u"INSERT INTO 换课信息 (换课信息) VALUES (?), (NULL), ('no join here')"_s, {QString(u"互换="_s + b + u"<-->"_s + a)});
    const auto questions = LessonSwap::earlierSwapQuestions(f.t.db, a, b);
    ASSERT_TRUE(questions.ok());
    EXPECT_EQ(questions.value(),
              (QStringList{u"原始课表内本来可以互换;但在当前换课记录数据库内存在 互换="_s + b
                               + u"已属于被换课节了！（标识为不能互换）放弃互换吗？"_s,
                           u"原生课表内本来可以互换;但在当前换课记录数据库内存在 "_s + a
                               + u"已属于被换课节了！（标识为不能互换）放弃互换吗？"_s}));
    // A lesson found in no stored swap gives no question.
    EXPECT_TRUE(LessonSwap::earlierSwapQuestions(f.t.db, u"王五 星期二第1节 高一1 英语"_s, u"x"_s)->isEmpty());
}

TEST(LessonSwap, StoredLinesJoinTheSwapsOfOneDateAndClass)
{
    SubstitutionFixture f;
    const QString day = u"2024年03月04日"_s;
    const QString days = u"一二三四五"_s;
    const auto swap = [](const QString& cls, QChar d, int p1, int p2) {
        return u"互换=张三 星期%1第%2节 %3 语文<-->李四 星期%1第%4节 %3 数学"_s.arg(d).arg(p1).arg(cls).arg(p2);
    };
    const QString insert = u"INSERT INTO 换课信息 (日期, 换课信息) VALUES (?, ?)"_s;
    f.t.exec(insert, {day, swap(u"高一1"_s, u'一', 0, 1)});   // the early-reading row: no cell to draw
    f.t.exec(insert, {u"2024年03月05日"_s, swap(u"高一1"_s, u'二', 1, 2)});
    f.t.exec(insert, {day, swap(u"高_1"_s, u'三', 1, 2)});
    for (int i = 0; i < 8; ++i)
        f.t.exec(insert, {day, swap(u"高一1"_s, days.at(i % 5), i < 5 ? 1 : 2, i < 5 ? 2 : 3)});

    const Week week{5, 4, 2};
    // The date arrives with a leading space and still matches. Rows of another date, of 高_1, and
    // the early-reading row with no cell contribute no lines; the expected list holds the from and
    // to cell indexes in the order the lines are drawn.
    const auto lines = LessonSwap::storedLines(f.t.db, swap(u"高一1"_s, u'一', 1, 2), QVariant(u" "_s + day), u"高一1"_s,
                                               week, true);
    ASSERT_TRUE(lines.ok()) << lines.error().toStdString();
    QVector<std::pair<int, int>> drawn;
    for (const LessonSwap::Line& l : lines.value())
        drawn.append({l.from, l.to});
    const QVector<std::pair<int, int>> expected{{5, 10}, {6, 11}, {7, 12}, {8, 13}, {9, 14}, {10, 15}, {11, 16}};
    EXPECT_EQ(drawn, expected);

    // "_" in a class name is no wildcard: 高_1 meets only its own row.
    const auto own = LessonSwap::storedLines(f.t.db, swap(u"高_1"_s, u'三', 1, 2), day, u"高_1"_s, week, false);
    ASSERT_TRUE(own.ok());
    ASSERT_EQ(own->size(), 1);
    EXPECT_EQ(own->first().from, week.index(3, 1));
    EXPECT_EQ(own->first().to, week.index(3, 2));

    // A NULL date finds no stored line and is no error.
    EXPECT_TRUE(LessonSwap::storedLines(f.t.db, swap(u"高一1"_s, u'一', 1, 2), QVariant(), u"高一1"_s, week, false)->isEmpty());
    // A selected swap of another class than the current one is refused with the clerk's message.
    EXPECT_EQ(LessonSwap::storedLines(f.t.db, swap(u"高二3"_s, u'一', 1, 2), day, u"高一1"_s, week, false).error(),
              u"须点选换课记录表内的指定行（高亮度显示）并且是当前班级的课程。"_s);
}

TEST(LessonSwap, SaveRefusesInTheClerksOrder)
{
    SubstitutionFixture f;
    const LessonSwap::Record good{u" 张三 星期一第1节 高一1 语文 "_s, u"李四 星期三第2节 高一1 数学"_s,
                                  u"2024-3-5"_s, u"2024年03月12日"_s, u"可否互换： 可以互换。"_s,
                                  LessonSwap::Mode::FirstSwaps};
    struct Refusal {
        std::function<void(LessonSwap::Record&)> change;
        QString message;
    };
    // Each change clears or spoils two fields at once, so the expected message shows which check
    // runs first. The order is second text, start date, end date, then verdict. An impossible date
    // such as 2024-02-30 fails like a non-date, and any verdict other than one saying 可以互换 is
    // refused.
    const QVector<Refusal> refusals{
        {[](auto& r) { r.text2.clear(); r.start.clear(); }, u"未选定两节拟换课程。"_s},
        {[](auto& r) { r.start.clear(); r.end.clear(); }, u"未指定换课开始日期。"_s},
        {[](auto& r) { r.end.clear(); r.verdict.clear(); }, u"未指定换课结束日期。"_s},
        {[](auto& r) { r.start = u"下周一"_s; }, u"换课开始日期不是有效的日期，请按“2024-03-05”的样式输入。"_s},
        {[](auto& r) { r.end = u"2024-02-30"_s; }, u"换课结束日期不是有效的日期，请按“2024-03-05”的样式输入。"_s},
        {[](auto& r) { r.verdict = u"可否互换："_s; }, u"所选课程不能互换 所以无需保存！"_s},
        {[](auto& r) { r.verdict = u"可否互换： 不能互换。"_s; }, u"所选课程不能互换 所以无需保存！"_s},
    };
    for (const Refusal& r : refusals) {
        LessonSwap::Record record = good;
        r.change(record);
        const Status s = LessonSwap::save(f.t.db, record, u"2024年03月04日"_s);
        EXPECT_EQ(s.error(), r.message);
    }
    // No refused record leaves a row behind.
    EXPECT_EQ(f.t.column(u"SELECT count(*) FROM 换课信息"_s), QStringList{u"0"_s});

    ASSERT_TRUE(LessonSwap::save(f.t.db, good, u"2024年03月04日"_s).ok());
    // A second save of the same lessons is refused even under another date. The stored row has
    // trimmed texts, the teachers from teacherOf, and 注 built as 执行时间： plus start, "--" and end.
    EXPECT_EQ(LessonSwap::save(f.t.db, good, u"2024年03月05日"_s).error(), u"该项换课信息已保存。"_s);
    EXPECT_EQ(f.t.column(u"SELECT 日期 || '|' || 换课人 || '|' || 被换人 || '|' || 换课信息 || '|' || 注 FROM 换课信息"_s),
              QStringList{u"2024年03月04日|张三|李四|互换=张三 星期一第1节 高一1 语文<-->李四 星期三第2节 高一1 数学|"
                          u"执行时间：2024-3-5--2024年03月12日"_s});

    // The same lessons in the other order are another swap.
    const std::pair<LessonSwap::Mode, QString> modes[] = {{LessonSwap::Mode::FirstSwaps, u"李四|张三"_s},
                                                          {LessonSwap::Mode::SecondSwaps, u"张三|李四"_s},
                                                          {LessonSwap::Mode::BothSwap, u"李四/张三|~"_s},
                                                          {LessonSwap::Mode::BothSwapped, u"~|李四/张三"_s}};
    for (const auto& [mode, names] : modes) {
        LessonSwap::Record reversed = good;
        std::swap(reversed.text1, reversed.text2);
        reversed.mode = mode;
        // Rows after the first are cleared, so each mode's reversed record is checked alone. The
        // first row is kept, and the reversed order still saves as a swap of its own.
        f.t.exec(u"DELETE FROM 换课信息 WHERE rowid > 1"_s);
        ASSERT_TRUE(LessonSwap::save(f.t.db, reversed, u"d"_s).ok());
        // After reversing, text1 belongs to 李四. FirstSwaps makes its teacher 换课人, SecondSwaps the
        // other way round. BothSwap puts both names in 换课人 with 被换人 left NULL, and BothSwapped
        // does the opposite.
        EXPECT_EQ(f.t.column(u"SELECT coalesce(换课人, '~') || '|' || coalesce(被换人, '~') FROM 换课信息 WHERE rowid > 1"_s),
                  QStringList{names});
    }
}

} // namespace
