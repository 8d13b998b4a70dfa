/*
 * Tests RollCallWorkbooks on fixture data. complete() compares a row count with the number of
 * named students times periods. wholeWeek() gathers the roll calls of the chosen classes across
 * the days and periods, selfStudy() keeps its 自习 rows, and statistics() sums each student's
 * moving-kind places and periods. writeCurrentPeriod() and writeWholeWeek() save workbooks, which
 * WorkbookReader then reads back. The statistics test runs the whole path: plan rows become
 * timetable units, UnitStudents::of matches them with 选课回信 replies and class timetables, and
 * statistics() reads the student rows held in RollCall::Data.
 */
#include "rollcallfixture.h"

#include "choicetables/planlayout.h"
#include "choicetables/replystorage.h"
#include "platform/workbook.h"
#include "studenttimetables/rollcallworkbooks.h"
#include "studenttimetables/unitlessons.h"
#include "support/testdb.h"

#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using RollCall::Row;
using namespace RollCallWorkbooks;

namespace RollCallWorkbooks {
// Readable failure output for a statistics row.
inline void PrintTo(const StatisticsRow& r, std::ostream* os)
{
    *os << '(' << QStringList{r.number, r.name, r.homeClass, r.kind, r.planned, r.places, QString::number(r.count),
                              r.periods}.join(u'|').toStdString() << ')';
}
} // namespace RollCallWorkbooks

namespace {

// Each unit map becomes one row laid out by PlanLayout::fields(); fields the map does not name
// stay as null QVariants.
RowSet plan(const QVector<QVariantMap>& units)
{
    RowSet out;
    out.fields = PlanLayout::fields();
    for (const QVariantMap& unit : units) {
        QVariantList row(out.fields.size());
        for (auto it = unit.constBegin(); it != unit.constEnd(); ++it)
            row[out.fields.indexOf(it.key())] = it.value();
        out.rows << row;
    }
    return out;
}

WeekRow weekRow(const QString& day, const QString& period, const QString& room, const QString& lesson,
                const QString& names)
{
    // Only the day, period, room, lesson and names vary; the home class is 高一1 and the teacher
    // 李老师.
    return {day, period, Row{u"高一1"_s, room, lesson, u"李老师"_s, names}};
}

ReplyRecord student(const QString& number, const QString& name)
{
    // The id is left as constructed, and tests that need ids set them afterwards.
    return ReplyRecord{number, name, u"高一1"_s, {}};
}

} // namespace

TEST(WholeWeekCheck, OneRowPerPeriodForEveryNamedStudent)
{
    const QVector<ReplyRecord> replies{student(u"1"_s, u"甲"_s), student(u"2"_s, u" "_s), student(u"3"_s, u"乙"_s)};
    // Two of the three students carry names, so 8 periods need 2 × 8 = 16 rows; 15 is one short,
    // and 24 would count the blank name as well.
    EXPECT_TRUE(complete(16, replies, 8));
    EXPECT_FALSE(complete(15, replies, 8));
    EXPECT_FALSE(complete(24, replies, 8));   // the blank name is no student
    EXPECT_TRUE(complete(0, replies, 8));     // nothing to check
}

TEST(WholeWeek, EveryRollCallOfTheWeekInListOrderEachRowOnce)
{
    // 高一1 has four lessons in 周二 period 2: with one class they fill the grid to its last row.
    QVector<RollCallFixture::StudentPeriod> rows;
    const QStringList lessons{u"语文"_s, u"数学"_s, u"物走.高一3"_s, u"自习"_s};
    // Student 生i has 语文 in both periods on day 1; on day 2, period 1 is 语文 and period 2 is
    // lessons[i].
    for (int i = 0; i < lessons.size(); ++i)
        for (int p = 1; p <= 2; ++p)
            rows.append({u"生"_s + QString::number(i), u"高一1"_s, p,
                         {u"语文"_s, p == 2 ? lessons[i] : u"语文"_s}});
    const RollCall::Data data(RollCallFixture::studentRows(rows), RollCallFixture::timetables({}));
    // The class list is {高一1}, with 2 days of 2 periods each.
    const Week week = wholeWeek(data, {u"高一1"_s}, 2, 2);
    EXPECT_TRUE(week.refusal.isEmpty());
    QStringList seen;
    for (const WeekRow& w : week.rows)
        seen << w.day + w.period + w.row.lesson;
    // Students sharing a slot and a lesson make one row, so day 1 gives a single 语文 row per
    // period. 周二 period 2 gives one row for each of its four lessons, in this order rather than
    // the order of the lessons list.
    EXPECT_EQ(seen, (QStringList{u"周一1语文"_s, u"周一2语文"_s, u"周二1语文"_s, u"周二2数学"_s,
                                  u"周二2物走.高一3"_s, u"周二2语文"_s, u"周二2自习"_s}));
    // Of the seven rows, only the 自习 one counts as self-study.
    EXPECT_EQ(selfStudy(week.rows).size(), 1);
    EXPECT_EQ(selfStudy(week.rows).first().row.lesson, u"自习"_s);

    // With no student rows, the week is refused with a message and holds no rows.
    const Week empty = wholeWeek(RollCall::Data(RollCallFixture::studentRows({}), RollCallFixture::timetables({})),
                                 {u"高一1"_s}, 2, 2);
    EXPECT_TRUE(empty.rows.isEmpty());
    EXPECT_EQ(empty.refusal, u"还没有学生课表数据！"_s);
}

// Each student the units give a week, by his 学号: his own rows give each moving kind's places and
// periods, a clash counting for each of its lessons; namesakes of two classes stay two students,
// and a name inside another (明, 李明) takes nothing of it.
TEST(WholeWeekStatistics, EachMovingKindWithItsPlacesAndPeriods)
{
    // Class 1 has a 物走 unit at 高一3 listing 丙, 明, 李明 and 张伟, together with its 业-counts and places.
    // Class 2 has a 化走 unit at 高一5 for 戊 and 张伟. The place for 业化 keeps its surrounding spaces.
    const RowSet units = plan({
        {{u"年级"_s, u"高一"_s}, {u"班别"_s, u"1"_s}, {u"走一"_s, u"物走"_s}, {u"上课地点"_s, u"高一3"_s},
         {u"学生名单"_s, u"/丙/明/李明/张伟/"_s}, {u"业化人数"_s, 2}, {u"业化地点"_s, u" 高一2 "_s},
         {u"业物人数"_s, 1}, {u"业物地点"_s, u" 高一1 "_s}, {u"业生人数"_s, 3}, {u"业生地点"_s, u"高一1 "_s},
         {u"业地人数"_s, 0}, {u"业地地点"_s, u"高一4"_s}},
        {{u"年级"_s, u"高一"_s}, {u"班别"_s, u"2"_s}, {u"走一"_s, u"化走"_s}, {u"上课地点"_s, u"高一5"_s},
         {u"学生名单"_s, u"/戊/张伟/"_s}},
    });
    // 丙's name is padded, and 张伟 appears in both classes, with numbers 10 and 12.
    QVector<ReplyRecord> replies{student(u"7"_s, u" 丙 "_s), student(u"8"_s, u"明"_s), student(u"9"_s, u"李明"_s),
                                 student(u"10"_s, u"张伟"_s), ReplyRecord{u"11"_s, u"戊"_s, u"高一2"_s, {}},
                                 ReplyRecord{u"12"_s, u"张伟"_s, u"高一2"_s, {}}};
    // Ids 1 to 6 follow the list order.
    for (int i = 0; i < replies.size(); ++i)
        replies[i].id = i + 1;
    using P = RollCallFixture::StudentPeriod;
    // Each StudentPeriod gives a name, a class, a period, that period's courses by day and the 学号.
    // 丙's period 2 on day 4 is a clash of 物走.高一3 and 业化.高一2, so it counts for both kinds.
    const RollCall::Data data(RollCallFixture::studentRows({
                                  P{u"丙"_s, u"高一1"_s, 1, {QString(), u"业化.高一2"_s}, u"7"_s},
                                  P{u"丙"_s, u"高一1"_s, 2, {QString(), QString(), QString(), u"冲突:物走.高一3+业化.高一2"_s}, u"7"_s},
                                  P{u"丙"_s, u"高一1"_s, 3, {u"物走.高一3"_s}, u"7"_s},
                                  P{u"丙"_s, u"高一1"_s, 5, {QString(), QString(), u"物走.高一3"_s}, u"7"_s},
                                  P{u"明"_s, u"高一1"_s, 1, {QString(), u"业化.高一2"_s}, u"8"_s},
                                  P{u"李明"_s, u"高一1"_s, 5, {QString(), QString(), u"物走.高一3"_s}, u"9"_s},
                                  P{u"张伟"_s, u"高一1"_s, 1, {u"物走.高一3"_s}, u"10"_s},
                                  P{u"张伟"_s, u"高一2"_s, 1, {u"化走.高一5"_s}, u"12"_s},
                                  P{u"张伟"_s, u"高一2"_s, 2, {QString(), u"化走.高一5"_s}, u"12"_s},
                              }),
                              RollCallFixture::timetables({}));
    // The week has four days of five periods.
    const UnitStudents students = UnitStudents::of(timetableUnits(units), replies, data.timetables(), 4, 5);
    // On failure the membership's own lines are printed to show which students did not resolve.
    ASSERT_TRUE(students.membership.resolved()) << students.membership.lines().join(u'\n').toStdString();
    // Traced for 学号7: 物走 comes from period 3 of day 1, period 5 of day 3 and the clash in period 2
    // of day 4, giving /周一3/周三5/周四2/ and a count of 3. 业化 comes from period 1 of day 2 and the
    // same clash, giving /周二1/周四2/ and 2. The planned place keeps " 高一2 ", while the places list
    // is trimmed. 明 gets only his own 周二1 and none of 李明's rows. Each 张伟 keeps the rows of his own
    // class. A kind with no lessons still gets a row with "/" and 0.
    const QVector<StatisticsRow> expected{
        {u"学号7"_s, u"丙"_s, u"高一1"_s, u"物走"_s, u"高一3"_s, u"/高一3/高一3/高一3/"_s, 3, u"/周一3/周三5/周四2/"_s},
        {u"学号7"_s, u"丙"_s, u"高一1"_s, u"业化"_s, u" 高一2 "_s, u"/高一2/高一2/"_s, 2, u"/周二1/周四2/"_s},
        {u"学号8"_s, u"明"_s, u"高一1"_s, u"物走"_s, u"高一3"_s, u"/"_s, 0, u"/"_s},
        {u"学号8"_s, u"明"_s, u"高一1"_s, u"业化"_s, u" 高一2 "_s, u"/高一2/"_s, 1, u"/周二1/"_s},
        {u"学号9"_s, u"李明"_s, u"高一1"_s, u"物走"_s, u"高一3"_s, u"/高一3/"_s, 1, u"/周三5/"_s},
        {u"学号9"_s, u"李明"_s, u"高一1"_s, u"业化"_s, u" 高一2 "_s, u"/"_s, 0, u"/"_s},
        {u"学号10"_s, u"张伟"_s, u"高一1"_s, u"物走"_s, u"高一3"_s, u"/高一3/"_s, 1, u"/周一1/"_s},
        {u"学号10"_s, u"张伟"_s, u"高一1"_s, u"业化"_s, u" 高一2 "_s, u"/"_s, 0, u"/"_s},
        {u"学号11"_s, u"戊"_s, u"高一2"_s, u"化走"_s, u"高一5"_s, u"/"_s, 0, u"/"_s},
        {u"学号12"_s, u"张伟"_s, u"高一2"_s, u"化走"_s, u"高一5"_s, u"/高一5/高一5/"_s, 2, u"/周一1/周二2/"_s},
    };
    EXPECT_EQ(statistics(students, data, 4, 5), expected);
}

TEST(RollCallWorkbooks, CurrentPeriodAndWholeWeekSheets)
{
    QTemporaryDir dir;
    const QString current = dir.filePath(u"当前.xlsx"_s);
    const QVector<Row> rows{{u"高一1"_s, u"高一1"_s, u"语文"_s, u"王老师"_s, u" 1人:甲/"_s},
                            {u"高一2"_s, u"高一3"_s, u"物走.高一3"_s, u"李老师"_s, u" 1人:乙/"_s},
                            {u"高一3"_s, u"高一3"_s, u"无课"_s, QString(), u" 1人:丙/"_s}};
    // The three rows for 周三 period 5 are saved to a new file.
    ASSERT_TRUE(writeCurrentPeriod(rows, u"周三"_s, u"5"_s, current));
    Result<WorkbookData> read = WorkbookReader::read(current);
    ASSERT_TRUE(read) << read.error().toStdString();
    ASSERT_EQ(read->sheets.size(), 1);
    const SheetData& sheet = read->sheets.first();
    EXPECT_EQ(sheet.name, u"周三第5节"_s);
    // The sheet holds a header row followed by the three rows.
    ASSERT_EQ(sheet.rows.size(), 4);
    // Only the first five columns are compared.
    EXPECT_EQ(sheet.rows[0].mid(0, 5), RollCall::headers());
    EXPECT_EQ(sheet.rows[2].mid(0, 5),
              (QStringList{u"高一2"_s, u"高一3"_s, u"物走.高一3"_s, u"李老师"_s, u" 1人:乙/"_s}));

    const QString whole = dir.filePath(u"全周.xlsx"_s);
    const QVector<WeekRow> week{weekRow(u"周一"_s, u"1"_s, u"高一1"_s, u"自习"_s, u" 1人:甲/"_s),
                                weekRow(u"周一"_s, u"2"_s, u"高一3"_s, u"物走.高一3"_s, u" 1人:甲/"_s)};
    const StatisticsRow stat{u"学号1"_s, u"甲"_s, u"高一1"_s, u"物走"_s, u"高一3"_s, u"/高一3/"_s, 1, u"/周一2/"_s};
    ASSERT_TRUE(writeWholeWeek(week, {stat}, whole));
    read = WorkbookReader::read(whole);
    ASSERT_TRUE(read) << read.error().toStdString();
    // The sheets come in this order, with the first one active.
    ASSERT_EQ(read->sheets.size(), 3);
    EXPECT_EQ(read->sheets[0].name, u"自习统计表"_s);
    EXPECT_EQ(read->sheets[1].name, u"学生走班统计表"_s);
    EXPECT_EQ(read->sheets[2].name, u"全周总考勤表"_s);
    EXPECT_EQ(read->activeSheet, 0);
    // Only the first week row is 自习, so the self-study sheet holds its header and one row; its
    // rows begin with the day and period, followed by the Row fields.
    EXPECT_EQ(read->sheets[0].rows.size(), 2);
    EXPECT_EQ(read->sheets[0].rows[1],
              (QStringList{u"周一"_s, u"1"_s, u"高一1"_s, u"高一1"_s, u"自习"_s, u"李老师"_s, u" 1人:甲/"_s}));
    // The 走班规划 heading is followed by an empty column, so the planned place sits in column 4 with
    // column 5 left empty. The count comes back as text.
    EXPECT_EQ(read->sheets[1].rows[0], (QStringList{u"学号"_s, u"姓名"_s, u"导师班"_s, u"课程"_s, u"走班规划"_s,
                                                    QString(), u"排课班级"_s, u"节数"_s, u"节次"_s}));
    EXPECT_EQ(read->sheets[1].rows[1], (QStringList{u"学号1"_s, u"甲"_s, u"高一1"_s, u"物走"_s, u"高一3"_s, QString(),
                                                    u"/高一3/"_s, u"1"_s, u"/周一2/"_s}));
    // The sheet holds the header plus both week rows.
    EXPECT_EQ(read->sheets[2].rows.size(), 3);
    EXPECT_EQ(read->sheets[2].rows[0],
              (QStringList{u"周次"_s, u"节次"_s, u"导师班"_s, u"教室"_s, u"课程"_s, u"教师"_s, u"学生名单"_s}));

    // A file that cannot be written says so.
    EXPECT_FALSE(writeCurrentPeriod(rows, u"周三"_s, u"5"_s, dir.filePath(u"无此目录/当前.xlsx"_s)));
}
