#include "studenttimetables/studentweekcheck.h"
#include "studenttimetables/unitstudents.h"
#include "studenttimetables/unittimetableexport.h"

#include "rollcallfixture.h"
#include "studentfixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kDays = 2;
constexpr int kPeriods = 2;

// 高一1 has one unit (甲, 乙 stay for 化走); 高一2 (丙, 丁) and 高一3 (戊) have none: 高一2's week
// holds only its own lessons, 高一3's a moving lesson.
struct School {
    QVector<QVariantMap> plan{{{u"年级"_s, u"高一"_s}, {u"班别"_s, u"1"_s}, {u"单元名称"_s, u"化走1"_s},
                               {u"走一"_s, u"化走"_s}, {u"上课地点"_s, u"高一1"_s}, {u"学生名单"_s, u"/甲/乙/"_s}}};
    QVector<ReplyRecord> replies = RollCallFixture::replies(
        {{u"甲"_s, u"高一1"_s}, {u"乙"_s, u"高一1"_s}, {u"丙"_s, u"高一2"_s}, {u"丁"_s, u"高一2"_s}});
    QVector<StudentFixture::ClassPeriod> classes{{u"高一1"_s, 1, {u"语文"_s, u"化走"_s}},
                                                 {u"高一1"_s, 2, {u"数学"_s, QString()}},
                                                 {u"高一2"_s, 1, {u"英语"_s, u"数学"_s}},
                                                 {u"高一2"_s, 2, {QString(), u"体育"_s}},
                                                 {u"高一3"_s, 1, {u"物走"_s, u"语文"_s}},
                                                 {u"高一3"_s, 2, {u"语文"_s, u"语文"_s}}};

    UnitStudents students() const
    {
        return UnitStudents::of(timetableUnits(StudentFixture::plan(plan)), replies,
                                StudentFixture::timetables(classes), kDays, kPeriods);
    }
};

// The blocks of the sheet as "学号 姓名 导师班: 周一1 周二1 周一2 周二2".
QStringList blocksOf(const UnitTimetableExport::BuiltSheet& built)
{
    QStringList out;
    const SheetGrid& g = built.sheet->grid();
    for (int k = 1; k <= built.blocks; ++k) {
        const int r = (kPeriods + 5) * k;
        out << g.text(r + 1, 3) + u' ' + g.text(r, 3) + u' ' + g.text(r, 5) + u": "_s + g.text(r + 3, 3) + u' '
                + g.text(r + 3, 4) + u' ' + g.text(r + 4, 3) + u' ' + g.text(r + 4, 4);
    }
    return out;
}

} // namespace

// A class of 选课回信 without units gets the class's week when that week is one for all its
// students; one whose week holds a moving lesson is named, and the export writes nothing.
TEST(UnitStudents, AClassWithoutUnitsGetsItsWeekOnlyWhenItHoldsNoMovingLesson)
{
    School school;
    const UnitStudents given = school.students();
    ASSERT_TRUE(given.membership.resolved()) << given.membership.lines().join(u'\n').toStdString();
    const Result<UnitTimetableExport::BuiltSheet> built = UnitTimetableExport::buildSheet(
        given, StudentFixture::timetables(school.classes), kDays, kPeriods, 1);
    ASSERT_TRUE(built.ok()) << built.error().toStdString();
    EXPECT_EQ(blocksOf(*built), (QStringList{u"学号:101 姓名：甲 导师班：高一1: 语文 化走 数学 "_s,
                                             u"学号:102 姓名：乙 导师班：高一1: 语文 化走 数学 "_s,
                                             u"学号:203 姓名：丙 导师班：高一2: 英语 数学  体育"_s,
                                             u"学号:204 姓名：丁 导师班：高一2: 英语 数学  体育"_s}));

    // The week as exported passes the check; 高一3's student then makes the units unresolved.
    const RowSet exported = RollCallFixture::studentRows({
        {u"甲"_s, u"高一1"_s, 1, {u"语文"_s, u"化走"_s}}, {u"甲"_s, u"高一1"_s, 2, {u"数学"_s, QString()}},
        {u"乙"_s, u"高一1"_s, 1, {u"语文"_s, u"化走"_s}}, {u"乙"_s, u"高一1"_s, 2, {u"数学"_s, QString()}},
        {u"丙"_s, u"高一2"_s, 1, {u"英语"_s, u"数学"_s}}, {u"丙"_s, u"高一2"_s, 2, {QString(), u"体育"_s}},
        {u"丁"_s, u"高一2"_s, 1, {u"英语"_s, u"数学"_s}}, {u"丁"_s, u"高一2"_s, 2, {QString(), u"体育"_s}},
    });
    const Result<StudentWeekCheck::Outcome> fresh =
        StudentWeekCheck::compare(exported, given, StudentFixture::timetables(school.classes), kDays, kPeriods);
    ASSERT_TRUE(fresh.ok()) << fresh.error().toStdString();
    EXPECT_TRUE(fresh->current()) << fresh->lines().join(u'\n').toStdString();

    school.replies << RollCallFixture::replies({{u"戊"_s, u"高一3"_s}});
    const UnitStudents named = school.students();
    EXPECT_EQ(named.membership.lines(), QStringList{u"高一3：选课回信中有本班学生 1 名，走班单元计划内却没有本班的单元"_s});
    const Result<UnitTimetableExport::BuiltSheet> refused = UnitTimetableExport::buildSheet(
        named, StudentFixture::timetables(school.classes), kDays, kPeriods, 1);
    ASSERT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error().startsWith(UnitTimetableExport::unresolvedRefusal(named)));
    const Result<StudentWeekCheck::Outcome> stale =
        StudentWeekCheck::compare(exported, named, StudentFixture::timetables(school.classes), kDays, kPeriods);
    ASSERT_TRUE(stale.ok()) << stale.error().toStdString();
    EXPECT_EQ(stale->unresolved, named.membership.lines());
    EXPECT_TRUE(stale->refusal(u"考勤表未导出"_s).contains(u"走班单元的学生名单与选课回信有 1 处对不上"_s));

    // A class without any row of 班级课表 has no week to give.
    school.replies.removeLast();
    school.replies << RollCallFixture::replies({{u"己"_s, u"高一4"_s}});
    EXPECT_EQ(school.students().membership.lines(),
              QStringList{u"高一4：选课回信中有本班学生 1 名，走班单元计划内却没有本班的单元，班级课表中也没有本班"_s});
}

// Rows of 学生课表 that stand for no one student as 选课回信 holds him are named: a row without a
// 学号, a period two rows give one 学号.
TEST(UnitStudents, RowsStandingForNoOneStudentAreNamedByTheCheck)
{
    School school;
    school.plan.first()[u"学生名单"_s] = u"/甲/"_s;
    school.replies = RollCallFixture::replies({{u"甲"_s, u"高一1"_s}});
    const RowSet stored = RollCallFixture::studentRows({
        {u"甲"_s, u"高一1"_s, 1, {u"语文"_s, u"化走"_s}},
        {u"甲"_s, u"高一1"_s, 2, {u"数学"_s, QString()}},
        {u"乙"_s, u"高一1"_s, 2, {u"数学"_s, QString()}, u"101"_s},   // 甲's 学号 under another name
        {u"丙"_s, u"高一1"_s, 1, {u"语文"_s, u"化走"_s}, u""_s},
    });
    const Result<StudentWeekCheck::Outcome> out =
        StudentWeekCheck::compare(stored, school.students(), StudentFixture::timetables(school.classes), kDays, kPeriods);
    ASSERT_TRUE(out.ok()) << out.error().toStdString();
    EXPECT_EQ(out->misfiled, (QStringList{u"乙（高一1，学号 101）：学生课表中第 2 节有不止一行"_s,
                                          u"丙（高一1）：学生课表中该生的行没有学号"_s}));
    EXPECT_TRUE(out->refusal(u"考勤表未导出"_s).contains(u"有 2 名学生的学号、姓名或导师班与选课回信不符"_s));
}
