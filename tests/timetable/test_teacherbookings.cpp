#include "timetable/teacherbookings.h"

#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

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
