#include "scheduling/headteachers.h"

#include "core/sharedstate.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(HeadTeachers, EditsBuildTheListAndRowsFollowTheStoredSize)
{
    SharedState s;
    s.ClassCount = 3;
    s.ClassNames = {QString(), u"高一1"_s, u"高一2"_s, u"高二10"_s};
    s.HeadTeachers = {QString(), u"T1"_s, QString()};   // sized before 高二10 was added
    QStringList rows = HeadTeachers::rows(s);
    EXPECT_EQ(rows, (QStringList{u"高一1:T1"_s, u"高一2:"_s}));

    EXPECT_EQ(HeadTeachers::enter(s, -1, u"甲"_s).error(),
              u"在上部班主任列表内指定一行，才可以通过回车键更新其班主任名!"_s);
    const Result<QString> second = HeadTeachers::enter(s, 1, u"  乙 "_s);
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(*second, u"高一2:乙"_s);
    rows[1] = *second;
    const Result<QString> cleared = HeadTeachers::enter(s, 0, QString());
    ASSERT_TRUE(cleared.ok());
    rows[0] = *cleared;
    EXPECT_EQ(s.HeadTeachers, (QStringList{QString(), QString(), u"乙"_s}));
    EXPECT_TRUE(s.HeadTeacherList.isEmpty());   // built only when the list closes
    EXPECT_EQ(HeadTeachers::closeList(s, rows), u"/高一1:/高一2:乙/"_s);
    EXPECT_EQ(s.HeadTeacherList, u"/高一1:/高一2:乙/"_s);
}

} // namespace
