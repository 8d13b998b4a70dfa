/*
 * Tests the text forms of timetable cells and the week's slot numbering. It reads a teacher's cell
 * as class and course and writes it back, checks the flat slot index of a Week, and checks the
 * one-character and full names of each day.
 */
#include "timetable/lessontext.h"
#include "timetable/week.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct EntryCase {
    QString cell;
    QString className;   // the class the cell belongs to; empty for none
    QString course;
};

class LessonTextCases : public ::testing::TestWithParam<EntryCase> {};

// Every cell that parses must write back to the same text and belong to its own class only. Cells
// that parse to nothing belong to none of the probe classes.
TEST_P(LessonTextCases, ParsesAndMatchesExactly)
{
    const EntryCase& c = GetParam();
    const auto entry = LessonText::parseTeacherEntry(c.cell);
    EXPECT_EQ(entry.has_value(), !c.className.isEmpty()) << c.cell.toStdString();
    if (entry) {
        EXPECT_EQ(entry->className, c.className);
        EXPECT_EQ(entry->course, c.course);
        EXPECT_EQ(LessonText::teacherEntry(entry->className, entry->course), c.cell);
        EXPECT_TRUE(LessonText::isEntryOf(c.cell, c.className));
    }
    // The probes include 高一10 against 高一1 and 1 against 1.1, which are names sharing a prefix, so
    // a match must be on the whole class name.
    for (const QString& other : {u"高一1"_s, u"高一10"_s, u"1"_s, u"1.1"_s}) {
        if (other != c.className) {
            EXPECT_FALSE(LessonText::isEntryOf(c.cell, other)) << c.cell.toStdString() << " / " << other.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cells, LessonTextCases,
    ::testing::Values(EntryCase{u"高一1.语文"_s, u"高一1"_s, u"语文"_s},
                      EntryCase{u"高一10.语文"_s, u"高一10"_s, u"语文"_s},
                      EntryCase{u"1.语文"_s, u"1"_s, u"语文"_s},
                      // A class named with a dot claims nothing, and neither does class "1".
                      EntryCase{u"1.1.语文"_s, {}, {}},
                      EntryCase{u"会议"_s, {}, {}},
                      EntryCase{u"高一1."_s, {}, {}},
                      EntryCase{u".语文"_s, {}, {}},
                      EntryCase{u""_s, {}, {}}));

TEST(Week, OneNumberingFromZeroDayFirst)
{
    // With 5 days, slots are numbered day first, and the expected numbers fit (period-1)*5 +
    // (day-1): (5,1) is 4, (1,2) is 5, and (5,8) is 39, the last of 5*8 = 40.
    const Week w{5, 8, 4};
    EXPECT_EQ(w.slotCount(), 40);
    EXPECT_EQ(w.index(1, 1), 0);
    EXPECT_EQ(w.index(5, 1), 4);
    EXPECT_EQ(w.index(Slot{1, 2}), 5);
    for (int i = 0; i < w.slotCount(); ++i)
        EXPECT_EQ(w.index(w.slotAt(i)), i);
    EXPECT_EQ(w.slotAt(39), (Slot{5, 8}));
    EXPECT_FALSE(w.contains(Slot{6, 1}));
    EXPECT_FALSE(w.contains(Slot{1, 0}));
    // With the third field at 4, period 5 counts as afternoon and period 4 does not.
    EXPECT_TRUE(w.isAfternoon(5));
    EXPECT_FALSE(w.isAfternoon(4));
}

// Every text names a day by one character, and headings by the day in full; a day outside the
// week's seven has neither, and only a day's own character reads back as a day.
TEST(LessonText, EachDayHasOneNameAndTheNameReadsBackAsTheDay)
{
    const QStringList names{u"一"_s, u"二"_s, u"三"_s, u"四"_s, u"五"_s, u"六"_s, u"日"_s};
    const QStringList inFull{u"星期一"_s, u"星期二"_s, u"星期三"_s, u"星期四"_s, u"星期五"_s, u"星期六"_s, u"星期日"_s};
    for (int day = 1; day <= 7; ++day) {
        EXPECT_EQ(LessonText::dayName(day), names[day - 1]) << day;
        EXPECT_EQ(LessonText::weekdayName(day), inFull[day - 1]) << day;
        EXPECT_EQ(LessonText::dayOf(names[day - 1]), day) << day;
    }
    for (const int day : {0, 8, -1}) {
        EXPECT_TRUE(LessonText::dayName(day).isEmpty()) << day;
        EXPECT_TRUE(LessonText::weekdayName(day).isEmpty()) << day;
    }
    // An empty text, a non-day character, two day characters and 七 all read as 0, the value for no
    // day.
    for (const QString& text : {QString(), u"周"_s, u"一二"_s, u"七"_s})
        EXPECT_EQ(LessonText::dayOf(text), 0) << qPrintable(text);
}

} // namespace
