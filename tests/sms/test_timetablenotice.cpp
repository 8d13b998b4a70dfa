/*
 * Checks how timetable notices are composed: each day that has lessons is written as its day
 * character followed by period numbers, each paired with a letter for a distinct lesson text, and
 * after a space comes a legend of letter=text pairs. week() builds a TimetableRecord from day,
 * period and text cells, and rows() builds a RowSet shaped like the teacher timetable table. These
 * feed TimetableNotice::compose, load and teacherDrafts, and SwapNotice::customDrafts. The
 * expected strings are spelled out in full, so any change in spacing, order or lettering fails
 * them.
 */
#include "sms/swapnotice.h"
#include "sms/timetablenotice.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct Cell {
    int day;
    int period;
    QString text;
};

// cells is indexed by period first and then by day, both counted from 1.
TimetableRecord week(const QList<Cell>& cells)
{
    TimetableRecord r;
    for (const Cell& c : cells)
        r.cells[c.period][c.day] = c.text;
    return r;
}

// The worked examples of both notices and the cases that break a careless composer.
TEST(TimetableNotice, ComposesTheCompactNotice)
{
    struct Case {
        const char* what;
        int days, periods;
        QList<Cell> cells;
        QString expected;
    };
    // In the first case, letters go to texts in order of first appearance, day by day and period
    // by period: day 1 period 1 is A, period 2 is B, a repeat text reuses its letter, and a new
    // text on day 3 period 4 gets C. Day 4 has no lesson and is left out entirely. A text that
    // begins with another text still gets its own letter, so texts are matched whole. Cells with
    // no full stop, blank cells, and cells past the given days or periods are no lessons, and an
    // empty notice is a single space.
    const Case cases[] = {
        {"teacher of five days and four periods", 5, 4,
         {{1, 1, u"初一3.数学"_s}, {1, 2, u"初一4.数学"_s}, {2, 3, u"初一3.数学"_s}, {3, 1, u"初一4.数学"_s},
          {3, 4, u"初一3.活动"_s}, {5, 2, u"初一4.数学"_s}},
         u"一1A2B二3A三1B4C五2B A=初一3.数学B=初一4.数学C=初一3.活动"_s},
        {"swap of one day", 5, 8, {{3, 2, u"初一3.数学"_s}, {3, 5, u"初一5.数学"_s}}, u"三2A5B A=初一3.数学B=初一5.数学"_s},
        {"period ten and later", 5, 12, {{1, 10, u"初一3.数学"_s}, {1, 12, u"初一3.数学"_s}}, u"一10A12A A=初一3.数学"_s},
        {"a lesson that begins with another's text", 5, 4, {{1, 1, u"初一3.物理实验"_s}, {1, 2, u"初一3.物理"_s}},
         u"一1A2B A=初一3.物理实验B=初一3.物理"_s},
        {"a joined cell is one lesson", 5, 4, {{2, 1, u"初一3.数学/初一5.数学"_s}, {4, 1, u"初一3.数学"_s}},
         u"二1A四1B A=初一3.数学/初一5.数学B=初一3.数学"_s},
        {"courses without a full stop are no lessons", 5, 4, {{1, 1, u"数学"_s}, {2, 2, u"  "_s}}, u" "_s},
        {"no lessons", 5, 4, {}, u" "_s},
        {"days and periods beyond the week are not read", 3, 2, {{4, 1, u"初一3.数学"_s}, {1, 3, u"初一3.数学"_s}}, u" "_s},
        {"sunday is 日", 7, 1, {{7, 1, u"高二1.自习"_s}}, u"日1A A=高二1.自习"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimetableNotice::compose(week(c.cells), c.days, c.periods), c.expected) << c.what;
}

// Past the twentieth lesson the letters go on, and a full week of different lessons never
// runs out of them nor reuses one.
TEST(TimetableNotice, EveryLessonOfAFullWeekGetsItsOwnLetter)
{
    // letter() counts from 0, so 19 gives T and 20 gives U.
    EXPECT_EQ(TimetableNotice::letter(19), u"T"_s);
    EXPECT_EQ(TimetableNotice::letter(20), u"U"_s);
    TimetableRecord r;
    // 7 days of 12 periods, each with a different text, gives 84 distinct lessons to letter.
    for (int d = 1; d <= 7; ++d)
        for (int p = 1; p <= 12; ++p)
            r.cells[p][d] = u"高一"_s + QString::number(d) + u".课"_s + QString::number(p);
    const QString notice = TimetableNotice::compose(r, 7, 12);
    QSet<QString> letters;
    // A letter starting with a digit, or equal to a day character, a space or an equals sign,
    // could not be told apart from period numbers, day names or the legend's separators. Each
    // letter must also appear in the legend in front of its lesson.
    for (int i = 0; i < 84; ++i) {
        const QString letter = TimetableNotice::letter(i);
        EXPECT_FALSE(letter.at(0).isDigit());
        EXPECT_FALSE(u"一二三四五六日 ="_s.contains(letter));
        letters.insert(letter);
        EXPECT_TRUE(notice.contains(letter + u"=高一"_s)) << i;
    }
    // 84 inserts yielding 84 set entries proves no letter was reused.
    EXPECT_EQ(letters.size(), 84);
    EXPECT_TRUE(notice.startsWith(u"一1A2B3C"_s));
}

// Field order is teacher, period, then Monday through Sunday, so each row's values follow that
// order.
RowSet rows(const QList<QVariantList>& values)
{
    RowSet set;
    set.fields = {u"教师"_s, u"节序"_s, u"周一"_s, u"周二"_s, u"周三"_s, u"周四"_s, u"周五"_s, u"周六"_s, u"周日"_s};
    for (const QVariantList& v : values)
        set.rows << v;
    return set;
}

TEST(TimetableNotice, LoadsOneOwnersRowsWithTheLaterRowOfAPeriodDeciding)
{
    // The first teacher has two rows for period 1, the second of them giving its period as the
    // string "1". The later row replaces the whole period: Monday takes its trimmed text, and
    // Tuesday's text from the earlier row is cleared by the later row's null. The other teacher's
    // row is ignored, and the long course text comes back 20 characters long with its tail cut.
    const RowSet set = rows({
        {u"张三"_s, 1, u"初一3.数学"_s, u"初一3.数学"_s, QVariant(), u""_s, u""_s, u""_s, u""_s},
        {u"李四"_s, 2, u"初一4.语文"_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s},
        {u"张三"_s, u"1"_s, u" 初一4.数学 "_s, QVariant(), u""_s, u""_s, u""_s, u""_s, u""_s},
        {u"张三"_s, 3, u"高一10.信息技术与通用技术综合实践活动课程"_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s},
    });
    const TimetableRecord r = TimetableNotice::load(u"张三"_s, set, 5, 4);
    EXPECT_EQ(r.name, u"张三"_s);
    EXPECT_EQ(r.cells[1][1], u"初一4.数学"_s);
    EXPECT_EQ(r.cells[1][2], u""_s);
    EXPECT_EQ(r.cells[2][1], u""_s);
    EXPECT_EQ(r.cells[3][1], u"高一10.信息技术与通用技术综合实践活动"_s);
    EXPECT_EQ(TimetableNotice::compose(r, 5, 4), u"一1A3B A=初一4.数学B=高一10.信息技术与通用技术综合实践活动"_s);
}

// Only the teacher who has a lesson gets a draft. Its kind is the timetable kind, its title is the
// batch title passed in, and its phone is null. The teacher with no rows and the teacher whose
// only cell is a blank space both land in withoutLessons, in the order they were given.
// customDrafts makes one draft for every name, titled with the name, with a null recipient, and
// with a single-space text when there are no lessons.
TEST(TimetableNotice, EveryTeacherWithALessonGetsADraftAndEveryCustomTimetableOne)
{
    const RowSet set = rows({{u"张三"_s, 1, u"初一3.数学"_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s},
                             {u"王五"_s, 1, u""_s, u" "_s, u""_s, u""_s, u""_s, u""_s, u""_s}});
    const TimetableNotice::TeacherDrafts made =
        TimetableNotice::teacherDrafts({u"张三"_s, u"李四"_s, u"王五"_s}, set, 5, 4, u"第一周"_s);
    const QList<Draft>& lessons = made.drafts;
    ASSERT_EQ(lessons.size(), 1);
    EXPECT_EQ(lessons[0].text, u"一1A A=初一3.数学"_s);
    EXPECT_EQ(lessons[0].recipient, u"张三"_s);
    EXPECT_EQ(lessons[0].kind, u"课表"_s);
    EXPECT_EQ(lessons[0].title, u"第一周"_s);
    EXPECT_TRUE(lessons[0].phone.isNull());
    EXPECT_EQ(made.withoutLessons, (QStringList{u"李四"_s, u"王五"_s}));   // no rows, and rows without a lesson

    const QList<Draft> swaps = SwapNotice::customDrafts({u"张三"_s, u"空表"_s}, set, 5, 4);
    ASSERT_EQ(swaps.size(), 2);
    EXPECT_EQ(swaps[0].title, u"张三"_s);
    EXPECT_EQ(swaps[0].kind, u"调课"_s);
    EXPECT_TRUE(swaps[0].recipient.isNull());
    EXPECT_EQ(swaps[1].text, u" "_s);
}

} // namespace
