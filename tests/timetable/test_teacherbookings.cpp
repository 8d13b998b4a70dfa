#include "timetable/teacherbookings.h"

#include "core/namerules.h"

#include "support/testdb.h"

using namespace Qt::StringLiterals;

namespace {

// What a teacher's cell may hold when a lesson of 高一1 is to go into it.
struct HeldCase {
    QString held;
    bool taken;
};

const HeldCase kHeld[] = {
    {u""_s, false},
    {u"   "_s, false},
    {u"高一1.语文"_s, false},     // the class's own lesson, which the new one replaces
    {u" 高一1.数学 "_s, false},
    {u"高一2.语文"_s, true},
    {u"高一10.语文"_s, true},     // a class whose name only begins alike
    {u"1.高一1.语文"_s, true},
    {u"高一1."_s, true},          // no course: a note, not a lesson
    {u"会议"_s, true},
};

} // namespace

TEST(TeacherBookings, ATeacherTeachesOneClassInOneSlot)
{
    for (const HeldCase& c : kHeld) {
        SCOPED_TRACE(c.held.toStdString());
        EXPECT_EQ(TeacherBookings::teacherTaken(c.held, u"高一1"_s), c.taken);
        // Another plan's lessons belong to no class here: all but a free cell keep him.
        EXPECT_EQ(TeacherBookings::teacherTaken(c.held, QString()), !c.held.trimmed().isEmpty());
        const QString refusal = TeacherBookings::refusal(u"张三"_s, Slot{2, 3}, c.held, u"高一1"_s, u"语文"_s);
        EXPECT_EQ(refusal.isEmpty(), !c.taken);
        if (c.taken) {
            EXPECT_EQ(refusal, u"张三 在周二第3节已有“"_s + c.held.trimmed() + u"”，不能再排 高一1 的语文课。"_s);
        }
    }
}

TEST(TeacherBookings, AClassCellTakesTheLessonOfItsOwnTeacherOnly)
{
    const struct {
        Lesson held;
        bool taken;
        QString refusal;
    } cases[] = {
        {Lesson{}, false, {}},
        {Lesson{u"语文"_s, u"张三"_s}, false, {}},
        {Lesson{u"数学"_s, u"张三"_s}, false, {}},
        {Lesson{u"数学"_s, u"李四"_s}, true, u"高一1 周一第2节已有 数学（李四），不能再排 高一1.语文。"_s},
        {Lesson{u"自习"_s, QString()}, true, u"高一1 周一第2节已有 自习，不能再排 高一1.语文。"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.held.course.toStdString());
        EXPECT_EQ(TeacherBookings::classTaken(c.held, u"张三"_s), c.taken);
        EXPECT_EQ(TeacherBookings::classRefusal(u"高一1"_s, Slot{1, 2}, c.held, u"张三"_s, u"语文"_s), c.refusal);
    }
}

// A lesson added to a teacher's week, not swapped for one of his, finds the class's cell filled
// by any lesson, his own of another course too; the refusal is worded as classRefusal words it.
TEST(TeacherBookings, AnAddedLessonNeedsAnEmptyClassCell)
{
    const struct {
        Lesson held;
        bool filled;
        QString refusal;
    } cases[] = {
        {Lesson{}, false, {}},
        {Lesson{QString(), u"张三"_s}, false, {}},
        {Lesson{u"数学"_s, u"张三"_s}, true, u"高一1 周一第2节已有 数学（张三），不能再排 高一1.语文。"_s},
        {Lesson{u"数学"_s, u"李四"_s}, true, u"高一1 周一第2节已有 数学（李四），不能再排 高一1.语文。"_s},
        {Lesson{u"自习"_s, QString()}, true, u"高一1 周一第2节已有 自习，不能再排 高一1.语文。"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.held.course.toStdString());
        EXPECT_EQ(TeacherBookings::classFilled(c.held), c.filled);
        EXPECT_EQ(TeacherBookings::filledRefusal(u"高一1"_s, Slot{1, 2}, c.held, u"语文"_s), c.refusal);
        // Taken for a teacher is filled by someone else (or no one).
        EXPECT_EQ(TeacherBookings::classTaken(c.held, u"张三"_s), c.filled && c.held.teacher != u"张三"_s);
    }
}

// A board's unsaved lesson that another window's save now keeps out is named with what stands in
// its way; a lesson without a teacher is named by its course alone, and a long note is clipped.
TEST(TeacherBookings, AnUnsavedLessonKeptOutIsNamedWithWhatHoldsTheSlot)
{
    EXPECT_EQ(TeacherBookings::unsavedClassClash(u"张三"_s, Slot{2, 1}, u"高一1.语文"_s, Lesson{u"数学"_s, u"李四"_s}),
              u"张三 周二第1节未保存的“高一1.语文”与其他窗口冲突：该班该节已有 数学（李四）。请撤下此课后再保存。"_s);
    EXPECT_EQ(TeacherBookings::unsavedClassClash(u"张三"_s, Slot{2, 1}, u"高一1.语文"_s, Lesson{u"自习"_s, QString()}),
              u"张三 周二第1节未保存的“高一1.语文”与其他窗口冲突：该班该节已有 自习。请撤下此课后再保存。"_s);
    EXPECT_EQ(TeacherBookings::unsavedTeacherClash(u"高一1"_s, Slot{2, 1}, Lesson{u"语文"_s, u"张三"_s}, u" 高一2.语文 "_s),
              u"高一1 周二第1节未保存的 语文（张三） 与其他窗口冲突：张三 该节已有“高一2.语文”。请撤下此课后再保存。"_s);
    const QString note = u"教研活动\t全体语文教师到三楼会议室集中备课"_s;
    EXPECT_EQ(TeacherBookings::unsavedTeacherClash(u"高一1"_s, Slot{2, 1}, Lesson{u"语文"_s, u"张三"_s}, note),
              u"高一1 周二第1节未保存的 语文（张三） 与其他窗口冲突：张三 该节已有“教研活动□全体语文教师到三楼会议室集中备…”。"
              u"请撤下此课后再保存。"_s);
}

// A teacher's week rewritten whole, over a lesson of 高一2 that its class still holds with him: what
// the week puts there instead, and the refusal that quotes the lesson clipped as outside text.
TEST(TeacherBookings, ARewrittenWeekNeitherReplacesNorDropsAnotherWindowsLesson)
{
    const QString dropped = u"，该课由其他窗口保存，本窗口不能撤下。"_s;
    const QString longLesson = u"高一2."_s + QString(30, u'史');
    const struct {
        const char* name;
        QString held;
        QString next;
        QString refusal;
    } cases[] = {
        {"another class's lesson", u"高一2.地理"_s, u"高一1.地理"_s,
         u"张三 在周二第1节已有“高一2.地理”，不能再排 高一1 的地理课。"_s},
        {"a free cell", u"高一2.地理"_s, u""_s, u"张三 在周二第1节已有“高一2.地理”"_s + dropped},
        {"blanks", u"高一2.地理"_s, u"  "_s, u"张三 在周二第1节已有“高一2.地理”"_s + dropped},
        {"a note", u"高一2.地理"_s, u"会议"_s, u"张三 在周二第1节已有“高一2.地理”"_s + dropped},
        {"the same class's other lesson", u"高一2.地理"_s, u" 高一2.历史"_s, QString()},
        {"a long lesson dropped", longLesson, u""_s,
         u"张三 在周二第1节已有“"_s + NameRules::shown(longLesson, 20) + u"”"_s + dropped},
        {"a long lesson replaced", longLesson, u"高一1.地理"_s,
         u"张三 在周二第1节已有“"_s + NameRules::shown(longLesson, 20) + u"”，不能再排 高一1 的地理课。"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TeacherBookings::rewriteRefusal(u"张三"_s, Slot{2, 1}, c.held, c.next), c.refusal) << c.name;
    EXPECT_TRUE(NameRules::shown(longLesson, 20).endsWith(u"…"_s));
}

// A whole plan judged lesson by lesson: the second class's lesson in a taken slot is refused and
// leaves the first booking; a lesson of the same class takes the cell over.
TEST(TeacherBookings, BookingAPlanRefusesTheSecondClassInASlot)
{
    const Week week{5, 4, 2};
    TeacherBookings bookings(week);
    EXPECT_TRUE(bookings.book(u"高一1"_s, 0, Lesson{u"语文"_s, u"张三"_s}).isEmpty());
    EXPECT_EQ(bookings.book(u"高一2"_s, 0, Lesson{u"数学"_s, u"张三"_s}),
              u"张三 在周一第1节已有“高一1.语文”，不能再排 高一2 的数学课。"_s);
    EXPECT_EQ(bookings.held(u"张三"_s, 0), u"高一1.语文"_s);
    EXPECT_TRUE(bookings.book(u"高一1"_s, 0, Lesson{u"写字"_s, u"张三"_s}).isEmpty());
    EXPECT_EQ(bookings.held(u"张三"_s, 0), u"高一1.写字"_s);
    // A lesson without a teacher books nothing.
    EXPECT_TRUE(bookings.book(u"高一2"_s, 1, Lesson{u"自习"_s, QString()}).isEmpty());
    EXPECT_TRUE(bookings.held(QString(), 1).isEmpty());
}

// The refusal names the lesson as a clerk says it: a course named without 课 gets it, one that
// already ends in it (the short names 语课, 音课 of many plans) does not get a second.
TEST(TeacherBookings, TheRefusalNamesTheLessonWithOneKe)
{
    const struct {
        QString course;
        QString lesson;
    } cases[] = {
        {u"语文"_s, u"语文课"_s},
        {u"语课"_s, u"语课"_s},
        {u"音课"_s, u"音课"_s},
        {u"信息技术"_s, u"信息技术课"_s},
        {u"课"_s, u"课"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TeacherBookings::refusal(u"张三"_s, Slot{2, 1}, u"高一2.数学"_s, u"高一1"_s, c.course),
                  u"张三 在周二第1节已有“高一2.数学”，不能再排 高一1 的"_s + c.lesson + u"。"_s)
            << c.course.toStdString();

    TeacherBookings bookings(Week{5, 4, 2});
    EXPECT_TRUE(bookings.book(u"高一2"_s, 0, Lesson{u"语课"_s, u"张三"_s}).isEmpty());
    EXPECT_EQ(bookings.book(u"高一1"_s, 0, Lesson{u"语课"_s, u"张三"_s}),
              u"张三 在周一第1节已有“高一2.语课”，不能再排 高一1 的语课。"_s);
}
