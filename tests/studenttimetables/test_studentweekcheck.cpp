#include "studenttimetables/studentweekcheck.h"

#include "export/storedtimetables.h"
#include "rollcallfixture.h"
#include "studentfixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using RollCallFixture::StudentPeriod;

namespace {

// Two days of two periods; 高一2 (甲, 乙) and 高一10 (丙) stay in their classes.
QVector<TimetableUnit> units()
{
    return timetableUnits(StudentFixture::plan(
        {{{u"年级"_s, u"高一"_s}, {u"班别"_s, u"2"_s}, {u"走一"_s, u"无"_s}, {u"上课地点"_s, u"高一2"_s}, {u"学生名单"_s, u"/甲/ 乙/"_s}},
         {{u"年级"_s, u"高一"_s}, {u"班别"_s, u"10"_s}, {u"走一"_s, u"无"_s}, {u"上课地点"_s, u"高一10"_s}, {u"学生名单"_s, u"/丙/"_s}},
         {{u"年级"_s, u"高一"_s}, {u"班别"_s, u"3"_s}, {u"走一"_s, u"无"_s}, {u"上课地点"_s, u"高一3"_s},
          {u"学生名单"_s, u"/戊/"_s}, {u"自习配置"_s, u"不是三段"_s}}}));
}

// 选课回信 of every student the units list.
QVector<ReplyRecord> repliesOf(const QVector<TimetableUnit>& units)
{
    QVector<std::pair<QString, QString>> students;
    for (const TimetableUnit& u : units)
        for (const QString& name : u.names())
            students.append({name, u.homeClass});
    return RollCallFixture::replies(students);
}

Result<StudentWeekCheck::Outcome> compare(const RowSet& stored, const QVector<TimetableUnit>& units,
                                          const QVector<ReplyRecord>& replies, const StoredClassTimetables& timetables,
                                          int days, int periods)
{
    return StudentWeekCheck::compare(stored, UnitStudents::of(units, replies, timetables, days, periods), timetables,
                                     days, periods);
}

StoredClassTimetables timetables()
{
    return StudentFixture::timetables({{u"高一2"_s, 1, {u"语文"_s, u"数学"_s}},
                                       {u"高一2"_s, 2, {u"英语"_s, QString()}},
                                       {u"高一10"_s, 1, {u"物理"_s, u"化学"_s}},
                                       {u"高一10"_s, 2, {}}});
}

} // namespace

// Each stored cell against the week the student's unit gives him now, both ways: a lesson the
// week no longer holds, one it now holds where the table has none, one lesson for another. The
// lines go by slot, the classes of a slot in counting order; a student no unit lists is named,
// and so is a student a unit lists whom the rows lack.
TEST(StudentWeekCheck, ListsEverySlotThatDiffersEitherWay)
{
    const RowSet stored = RollCallFixture::studentRows({
        {u"甲"_s, u"高一2"_s, 1, {u"语文"_s, u"数学"_s}},
        {u"甲"_s, u"高一2"_s, 2, {u"英语"_s, u"体育"_s}},           // 体育 is gone from 周二2
        {u"乙"_s, u"高一2"_s, 1, {u" 语文 "_s, u"化学"_s}},         // 化学 where 数学 stands now
        {u"乙"_s, u"高一2"_s, 2, {QVariant(), QVariant()}},          // 英语 placed on 周一2 since
        {u"乙"_s, u"高一2"_s, 3, {u"旧课"_s, u"旧课"_s}},            // no period of the week
        {u"丙"_s, u"高一10"_s, 1, {u"物理"_s, QString()}},           // 化学 placed on 周二1 since
        {u"丙"_s, u"高一10"_s, 2, {QString(), QString()}},
        {u"丁"_s, u"高一2"_s, 1, {u"语文"_s, u"数学"_s}},            // left the plan and 选课回信
    });
    const Result<StudentWeekCheck::Outcome> out = compare(stored, units(), repliesOf(units()), timetables(), 2, 2);
    ASSERT_TRUE(out.ok()) << out.error().toStdString();
    EXPECT_FALSE(out->current());
    EXPECT_EQ(out->slotNames(), (QStringList{u"周一第2节"_s, u"周二第1节"_s, u"周二第2节"_s}));
    EXPECT_EQ(out->lines(),
              (QStringList{u"周一第2节 高一2 1人：学生课表为“无课”，按目前的班级课表应为“英语”"_s,
                           u"周二第1节 高一2 1人：学生课表为“化学”，按目前的班级课表应为“数学”"_s,
                           u"周二第1节 高一10 1人：学生课表为“无课”，按目前的班级课表应为“化学”"_s,
                           u"周二第2节 高一2 1人：学生课表为“体育”，按目前的班级课表应为“无课”"_s,
                           u"丁（高一2，学号 204）：选课回信中已没有该学生"_s,
                           u"戊（高一3，学号 305）：走班单元计划内有该学生，学生课表却没有其课表"_s}));
    EXPECT_EQ(out->refusal(u"考勤表未导出"_s),
              u"学生课表导出后，选课回信、走班单元计划、班级课表又有改动：学生课表中有 3 节课与目前的班级课表不符，又有 1 名学生已不在"
              u"选课回信内，又缺少 1 名走班单元计划内的学生（见下表），考勤表未导出。请调整好班级课表后重新导出固二走一课表："_s);

    // The same students with the week as it stands now, 戊's unit gone: nothing to say.
    const RowSet current = RollCallFixture::studentRows({
        {u"甲"_s, u"高一2"_s, 1, {u"语文"_s, u"数学"_s}}, {u"甲"_s, u"高一2"_s, 2, {u"英语"_s, QVariant()}},
        {u"乙"_s, u"高一2"_s, 1, {u"语文"_s, u"数学"_s}}, {u"乙"_s, u"高一2"_s, 2, {u"英语"_s, u""_s}},
        {u"丙"_s, u"高一10"_s, 1, {u"物理"_s, u"化学"_s}},
    });
    QVector<TimetableUnit> withoutFifth = units();
    withoutFifth.removeIf([](const TimetableUnit& u) { return u.homeClass == u"高一3"_s; });
    const Result<StudentWeekCheck::Outcome> fresh =
        compare(current, withoutFifth, repliesOf(withoutFifth), timetables(), 2, 2);
    ASSERT_TRUE(fresh.ok()) << fresh.error().toStdString();
    EXPECT_TRUE(fresh->current()) << fresh->lines().join(u'\n').toStdString();
}

// A unit whose week cannot be built refuses the check once the table names one of its students,
// and only then.
TEST(StudentWeekCheck, AUnitWhoseWeekCannotBeBuiltRefusesOnlyForItsStudents)
{
    const RowSet others = RollCallFixture::studentRows({{u"甲"_s, u"高一2"_s, 1, {u"语文"_s, u"数学"_s}}});
    EXPECT_TRUE(compare(others, units(), repliesOf(units()), timetables(), 2, 1).ok());
    const RowSet named = RollCallFixture::studentRows({{u"戊"_s, u"高一3"_s, 1, {u"语文"_s, u"数学"_s}}});
    const Result<StudentWeekCheck::Outcome> refused = compare(named, units(), repliesOf(units()), timetables(), 2, 1);
    ASSERT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error().contains(u"自习配置“不是三段”"_s)) << refused.error().toStdString();
}

namespace {

// 高一2's units: 甲 and 乙 stay for 化走, 丙 goes to 高一5 for 物走 (周二1). Two days of two periods.
struct ChangedWeek {
    QString units[2] = {u"/甲/乙/"_s, u"/丙/"_s};
    QVector<ReplyRecord> replies =
        RollCallFixture::replies({{u"甲"_s, u"高一2"_s}, {u"乙"_s, u"高一2"_s}, {u"丙"_s, u"高一2"_s}});
    QString awayPlace = u"高一5"_s;
    QVector<StudentFixture::ClassPeriod> classes{{u"高一2"_s, 1, {u"语文"_s, u"化走"_s}},
                                                 {u"高一2"_s, 2, {u"数学"_s, QString()}},
                                                 {u"高一5"_s, 1, {u"英语"_s, u"物走"_s}},
                                                 {u"高一6"_s, 1, {u"英语"_s, u"物走"_s}}};

    QVector<TimetableUnit> plan() const
    {
        return timetableUnits(StudentFixture::plan(
            {{{u"年级"_s, u"高一"_s}, {u"班别"_s, u"2"_s}, {u"单元名称"_s, u"化走1"_s}, {u"走一"_s, u"化走"_s},
              {u"上课地点"_s, u"高一2"_s}, {u"学生名单"_s, units[0]}},
             {{u"年级"_s, u"高一"_s}, {u"班别"_s, u"2"_s}, {u"单元名称"_s, u"物走1"_s}, {u"走一"_s, u"物走"_s},
              {u"上课地点"_s, awayPlace}, {u"学生名单"_s, units[1]}}}));
    }
    Result<StudentWeekCheck::Outcome> check(const RowSet& stored) const
    {
        return compare(stored, plan(), replies, StudentFixture::timetables(classes), 2, 2);
    }
};

// The week of the export, worked out by hand: each student's two periods.
RowSet exportedWeek()
{
    return RollCallFixture::studentRows({
        {u"甲"_s, u"高一2"_s, 1, {u"语文"_s, u"化走"_s}}, {u"甲"_s, u"高一2"_s, 2, {u"数学"_s, QVariant()}},
        {u"乙"_s, u"高一2"_s, 1, {u"语文"_s, u"化走"_s}}, {u"乙"_s, u"高一2"_s, 2, {u"数学"_s, QVariant()}},
        {u"丙"_s, u"高一2"_s, 1, {u"语文"_s, u"物走.高一5"_s}}, {u"丙"_s, u"高一2"_s, 2, {u"数学"_s, QVariant()}},
    });
}

} // namespace

// Every kind of change made after the export, to the class timetables, the units or 选课回信, is
// named by the check of the exported week, exactly where it differs, and the refusal says which
// of them changed; the unchanged week passes. What the clerk is asked to do follows what changed: lessons the class timetables no longer give send
// him to them first, a student listed twice to the unit plan; students the lists alone moved,
// whose old weeks the timetables still give, want only the export again.
TEST(StudentWeekCheck, EveryChangeAfterTheExportIsNamed)
{
    {
        const ChangedWeek now;
        const auto unchanged = now.check(exportedWeek());
        ASSERT_TRUE(unchanged.ok()) << unchanged.error().toStdString();
        EXPECT_TRUE(unchanged->current()) << unchanged->lines().join(u'\n').toStdString();
    }
    const QString mendTimetables = u"。请调整好班级课表后重新导出固二走一课表："_s;
    const QString exportAgain = u"考勤表未导出。请重新导出固二走一课表："_s;
    const QString mendPlan = u"考勤表未导出。请改正走班单元计划或选课回信后重新导出固二走一课表："_s;
    const QString twice = u"（这些走班单元的学生名单都列有该学生，一名学生只能在其中一个单元）"_s;
    const struct {
        const char* change;
        std::function<void(ChangedWeek&)> make;
        QStringList lines;
        QString ending;
        QString changed;   // what the refusal says changed since the export
    } cases[] = {
        {"lesson removed", [](ChangedWeek& w) { w.classes[1].courses[0].clear(); },
         {u"周一第2节 高一2 3人：学生课表为“数学”，按目前的班级课表应为“无课”"_s}, mendTimetables, u"班级课表"_s},
        {"lesson added", [](ChangedWeek& w) { w.classes[1].courses[1] = u"体育"_s; },
         {u"周二第2节 高一2 3人：学生课表为“无课”，按目前的班级课表应为“体育”"_s}, mendTimetables, u"班级课表"_s},
        {"lesson renamed", [](ChangedWeek& w) { w.classes[0].courses[0] = u"语课"_s; },
         {u"周一第1节 高一2 3人：学生课表为“语文”，按目前的班级课表应为“语课”"_s}, mendTimetables, u"班级课表"_s},
        {"lessons swapped", [](ChangedWeek& w) { std::swap(w.classes[0].courses[0], w.classes[1].courses[0]); },
         {u"周一第1节 高一2 3人：学生课表为“语文”，按目前的班级课表应为“数学”"_s,
          u"周一第2节 高一2 3人：学生课表为“数学”，按目前的班级课表应为“语文”"_s},
         mendTimetables, u"班级课表"_s},
        {"lesson moved into a free slot", [](ChangedWeek& w) { std::swap(w.classes[1].courses[0], w.classes[1].courses[1]); },
         {u"周一第2节 高一2 3人：学生课表为“数学”，按目前的班级课表应为“无课”"_s,
          u"周二第2节 高一2 3人：学生课表为“无课”，按目前的班级课表应为“数学”"_s},
         mendTimetables, u"班级课表"_s},
        {"unit's place changed", [](ChangedWeek& w) { w.awayPlace = u"高一6"_s; },
         {u"周二第1节 高一2 1人：学生课表为“物走.高一5”，按目前的班级课表应为“物走.高一6”"_s}, exportAgain, u"走班单元计划"_s},
        {"student added to a unit",
         [](ChangedWeek& w) {
             w.units[0] = u"/甲/乙/丁/"_s;
             w.replies << RollCallFixture::replies({{u"丁"_s, u"高一2"_s}});
         },
         {u"丁（高一2，学号 204）：走班单元计划内有该学生，学生课表却没有其课表"_s}, exportAgain, u"走班单元计划"_s},
        {"student removed from the units and 选课回信",
         [](ChangedWeek& w) {
             w.units[0] = u"/甲/"_s;
             w.replies.removeAt(1);
         },
         {u"乙（高一2，学号 202）：选课回信中已没有该学生"_s}, exportAgain, u"选课回信"_s},
        {"student deleted from 选课回信 alone", [](ChangedWeek& w) { w.replies.removeAt(1); },
         {u"乙（高一2 化走1）：选课回信中没有这名学生"_s}, mendPlan, u"选课回信"_s},
        {"student removed from the units alone", [](ChangedWeek& w) { w.units[0] = u"/甲/"_s; },
         {u"乙（高一2）：本班走班单元的学生名单都没有列出该生"_s}, mendPlan, u"走班单元计划"_s},
        {"student's 学号 corrected in 选课回信", [](ChangedWeek& w) { w.replies[1].number = u"2099"_s; },
         {u"乙（高一2，学号 202）：选课回信中该生的学号已改为 2099"_s},
         exportAgain, u"选课回信"_s},
        {"student renamed in 选课回信 and his list",
         [](ChangedWeek& w) {
             w.replies[1].name = u"乙乙"_s;
             w.units[0] = u"/甲/乙乙/"_s;
         },
         {u"学号 202：学生课表中为 乙（高一2），选课回信中现为 乙乙（高一2）"_s}, exportAgain, u"选课回信"_s},
        {"student moved between units", [](ChangedWeek& w) { w.units[0] = u"/甲/"_s, w.units[1] = u"/丙/乙/"_s; },
         {u"周二第1节 高一2 1人：学生课表为“化走”，按目前的班级课表应为“物走.高一5”"_s}, exportAgain, u"走班单元计划"_s},
        {"students swapped between units", [](ChangedWeek& w) { w.units[0] = u"/丙/乙/"_s, w.units[1] = u"/甲/"_s; },
         {u"周二第1节 高一2 1人：学生课表为“化走”，按目前的班级课表应为“物走.高一5”"_s,
          u"周二第1节 高一2 1人：学生课表为“物走.高一5”，按目前的班级课表应为“化走”"_s},
         exportAgain, u"走班单元计划"_s},
        {"student moved and a lesson added",
         [](ChangedWeek& w) {
             w.units[0] = u"/甲/"_s, w.units[1] = u"/丙/乙/"_s;
             w.classes[1].courses[1] = u"体育"_s;
         },
         {u"周二第1节 高一2 1人：学生课表为“化走”，按目前的班级课表应为“物走.高一5”"_s,
          u"周二第2节 高一2 3人：学生课表为“无课”，按目前的班级课表应为“体育”"_s},
         mendTimetables, u"走班单元计划、班级课表"_s},
        {"two students' 学号 swapped in 选课回信",
         [](ChangedWeek& w) { std::swap(w.replies[0].number, w.replies[2].number); },
         {u"周二第1节 高一2 1人：学生课表为“化走”，按目前的班级课表应为“物走.高一5”"_s,
          u"周二第1节 高一2 1人：学生课表为“物走.高一5”，按目前的班级课表应为“化走”"_s,
          u"学号 201：学生课表中为 甲（高一2），选课回信中现为 丙（高一2）"_s,
          u"学号 203：学生课表中为 丙（高一2），选课回信中现为 甲（高一2）"_s},
         exportAgain, u"选课回信"_s},
        {"学号 swapped and a student moved between units",
         [](ChangedWeek& w) {
             std::swap(w.replies[0].number, w.replies[2].number);
             w.units[0] = u"/甲/"_s, w.units[1] = u"/丙/乙/"_s;
         },
         {u"周二第1节 高一2 2人：学生课表为“化走”，按目前的班级课表应为“物走.高一5”"_s,
          u"周二第1节 高一2 1人：学生课表为“物走.高一5”，按目前的班级课表应为“化走”"_s,
          u"学号 201：学生课表中为 甲（高一2），选课回信中现为 丙（高一2）"_s,
          u"学号 203：学生课表中为 丙（高一2），选课回信中现为 甲（高一2）"_s},
         exportAgain, u"选课回信、走班单元计划"_s},
        {"student listed by both units", [](ChangedWeek& w) { w.units[1] = u"/丙/乙/"_s; },
         {u"乙（高一2）：化走1、物走1"_s + twice}, mendPlan, u"走班单元计划"_s},
        {"student listed twice by one unit", [](ChangedWeek& w) { w.units[1] = u"/丙/丙/"_s; },
         {u"丙（高一2）：物走1、物走1"_s + twice}, mendPlan, u"走班单元计划"_s},
        {"a name 选课回信 lacks listed", [](ChangedWeek& w) { w.units[1] = u"/丙/王小明/"_s; },
         {u"王小明（高一2 物走1）：选课回信中没有这名学生"_s}, mendPlan, u"走班单元计划"_s},
    };
    for (const auto& c : cases) {
        ChangedWeek now;
        c.make(now);
        const auto out = now.check(exportedWeek());
        ASSERT_TRUE(out.ok()) << c.change << ' ' << out.error().toStdString();
        EXPECT_FALSE(out->current()) << c.change;
        EXPECT_EQ(out->lines().join(u'\n').toStdString(), c.lines.join(u'\n').toStdString()) << c.change;
        EXPECT_TRUE(out->refusal(u"考勤表未导出"_s).endsWith(c.ending))
            << c.change << ' ' << out->refusal(u"考勤表未导出"_s).toStdString();
        EXPECT_TRUE(out->refusal(u"考勤表未导出"_s).startsWith(u"学生课表导出后，"_s + c.changed + u"又有改动：学生课表中"_s))
            << c.change << ' ' << out->refusal(u"考勤表未导出"_s).toStdString();
    }
}

// The weeks read back from a file are checked alike, and said to be a copy of an earlier week.
TEST(StudentWeekCheck, AFileCopyIsCalledTheCopyOfAnEarlierWeek)
{
    ChangedWeek now;
    now.units[0] = u"/甲/乙/丁/"_s;
    now.replies << RollCallFixture::replies({{u"丁"_s, u"高一2"_s}});
    now.classes[0].courses[0] = u"语课"_s;
    const auto out = now.check(exportedWeek());
    ASSERT_TRUE(out.ok()) << out.error().toStdString();
    EXPECT_EQ(out->lines(StudentWeekCheck::Source::MicroFile),
              (QStringList{u"周一第1节 高一2 3人：文件中为“语文”，按目前的班级课表应为“语课”"_s,
                           u"丁（高一2，学号 204）：走班单元计划内有该学生，文件中却没有其课表"_s}));
    EXPECT_EQ(out->refusal(u"没有打印"_s, StudentWeekCheck::Source::MicroFile),
              u"微型课表文件是较早一周的副本：文件保存后，学生课表、走班单元计划、班级课表又有改动，文件中的学生课表有 1 节课"
              u"与目前的班级课表不符，又缺少 1 名走班单元计划内的学生（见下表），没有打印。请重新导出固二走一课表后再保存微型课表文件："_s);
}
