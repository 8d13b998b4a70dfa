#include "scheduling/syncgroups.h"

#include "boardfixture.h"

using namespace Qt::StringLiterals;

namespace {

ClassCoursePair row(const QString& a, const QString& b)
{
    // "高一1物理" style units split as class (3 characters) and course.
    return {a.left(3), a.mid(3), b.left(3), b.mid(3)};
}

// A week of one day: the course of each period in turn, a null or empty value no lesson.
ClassTimetable oneDay(const QVariantList& periods)
{
    ClassTimetable week;
    for (const QVariant& course : periods)
        week.cells << Lesson{course.toString(), {}};
    return week;
}

QStringList texts(const QVector<ClassCoursePair>& rows)
{
    QStringList out;
    for (const SyncGroups::Group& g : SyncGroups::build(rows))
        out << SyncGroups::groupText(g);
    return out;
}

TEST(SyncGroups, ConnectedUnitsFormOneGroupWhateverTheRowOrder)
{
    struct Case {
        QVector<ClassCoursePair> rows;
        QStringList groups;
    };
    const QVector<Case> cases{
        {{row(u"高一1物理"_s, u"高一2物理"_s), row(u"高一2物理"_s, u"高一3化学"_s)}, {u"-高一1物理-高一2物理-高一3化学-"_s}},
        // a-b, c-d, b-c: one group, not the two overlapping ones a forward scan gives.
        {{row(u"高一1物理"_s, u"高一2物理"_s), row(u"高一3化学"_s, u"高一4化学"_s), row(u"高一2物理"_s, u"高一3化学"_s)},
         {u"-高一1物理-高一2物理-高一3化学-高一4化学-"_s}},
        {{row(u"高一1物理"_s, u"高一2物理"_s), row(u"高一1物理"_s, u"高一2物理"_s)}, {u"-高一1物理-高一2物理-"_s}},
        {{row(u"高一1物理"_s, u"高一2非走课互斥"_s), {u"高一1"_s, QString(), u"高一2"_s, u"化学"_s}}, {}},
        {{row(u"高一1物理"_s, u"高一2物理"_s), row(u"高一5生物"_s, u"高一6生物"_s)},
         {u"-高一1物理-高一2物理-"_s, u"-高一5生物-高一6生物-"_s}},
        // A row marked apart links nothing: its lessons never share a slot.
        {{row(u"高一1物理"_s, u"高一2物理"_s), {u"高一2"_s, u"物理"_s, u"高一3"_s, u"化学"_s, true}},
         {u"-高一1物理-高一2物理-"_s}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(texts(c.rows), c.groups);
}

TEST(SyncGroups, MoreThanTwentyGroupsAreAllListed)
{
    QVector<ClassCoursePair> rows;
    for (int i = 0; i < 25; ++i)
        rows << ClassCoursePair{u"A"_s + QString::number(i), u"物理"_s, u"B"_s + QString::number(i), u"物理"_s};
    EXPECT_EQ(SyncGroups::build(rows).size(), 25);
}

TEST(SyncGroups, DetailLinesAndClipboardText)
{
    const QVector<SyncGroups::Group> groups =
        SyncGroups::build({{u"高一1"_s, u"物理"_s, u"高一2"_s, u"物理拓展"_s}});
    ASSERT_EQ(groups.size(), 1);
    const QVector<Assignment> assignments{{u"甲"_s, u"高一1"_s, u"物理"_s, 4, {}},
                                          {u"乙"_s, u"高一2"_s, u"物理拓展"_s, 2, {}}};
    // A course longer than two characters is found too.
    EXPECT_EQ(SyncGroups::detailLine(groups[0], assignments), u"/高一1物理:甲:4/高一2物理拓展:乙:2/"_s);
    EXPECT_EQ(SyncGroups::detailLine(groups[0], {}), u"/"_s);
    EXPECT_EQ(SyncGroups::clipboardText({u"-a-b-"_s, u"-c-d-"_s}), u"-a-b-\r\n-c-d-\r\n"_s);
    EXPECT_EQ(SyncGroups::clipboardText({}), QString());
}

TEST(SyncGroups, CheckReportsBreachesInBothDirections)
{
    BoardFixture f;
    const QString insert = u"INSERT INTO 班级课表 (班级, 节序, 周一, 周二, 周三) VALUES (?, ?, ?, ?, ?)"_s;
    for (int p = 1; p <= 4; ++p) {
        f.t.exec(insert, {u"高一1"_s, p, p == 1 ? u"物理"_s : u"语文"_s, p == 3 ? u"物理"_s : u"数学"_s,
                          p == 2 ? u"物理"_s : QVariant()});
        f.t.exec(insert, {u"高一2"_s, p, p == 1 ? u"物理"_s : u"英语"_s, p == 4 ? u"物理"_s : u"数学"_s,
                          u"物理"_s});
    }
    f.t.exec(u"INSERT INTO 走班互斥 (班级1, 课程1, 班级2, 课程2) VALUES ('高一1', '物理', '高一2', '物理'), "
             u"('高一1', '物理', '高一3', '非走课互斥')"_s);
    const Result<SyncGroups::Report> q = SyncGroups::check(f.t.db, Week{5, 4, 2});
    ASSERT_TRUE(q.ok()) << q.error().toStdString();
    // 周一 1 and 周三 2 agree; 周二 3 breaks it one way and 周二 4 the other way; so do the
    // null cells of 高一1 on 周三 beside 高一2's 物理: no lesson is no lesson, whatever it holds.
    EXPECT_EQ(q->breaches, (QStringList{u"高一1物理-高一2物理  周二第3节"_s, u"高一1物理-高一2物理  周二第4节"_s,
                                        u"高一1物理-高一2物理  周三第1节"_s, u"高一1物理-高一2物理  周三第3节"_s,
                                        u"高一1物理-高一2物理  周三第4节"_s}));
    EXPECT_EQ(q->counts.sync, 1);
    EXPECT_EQ(q->counts.nonMoving, 1);
}

// A sync row is met only where both units have their lessons; a slot where one has it and the
// other does not is a breach whatever the other cell holds: no value (the class-mode passes leave
// it so), an empty text (the whole-school passes write it), another course, or no row at all.
TEST(SyncGroups, ASlotWithOneLessonOfASyncRowIsABreachWhateverTheOtherCellHolds)
{
    const QVariant null, empty{QString()}, physics{u"物理"_s}, chinese{u"语文"_s};
    const struct {
        const char* what;
        QVariant first, second;
        bool breach;
    } cases[] = {
        {"partner null", physics, null, true},
        {"partner empty text", physics, empty, true},
        {"partner another course", physics, chinese, true},
        {"null beside the partner's lesson", null, physics, true},
        {"empty text beside the partner's lesson", empty, physics, true},
        {"both lessons", physics, physics, false},
        {"both null", null, null, false},
        {"null beside empty text", null, empty, false},
        {"other courses", chinese, chinese, false},
    };
    const QVector<ClassCoursePair> sync{{u"高一1"_s, u"物理"_s, u"高一2"_s, u"物理"_s}};
    const QVector<ClassCoursePair> apart{{u"高一1"_s, u"物理"_s, u"高一2"_s, u"物理"_s, true}};
    const Week week{1, 1, 1};
    for (const auto& c : cases) {
        const QHash<QString, ClassTimetable> rows{{u"高一1"_s, oneDay({c.first})}, {u"高一2"_s, oneDay({c.second})}};
        EXPECT_EQ(SyncGroups::breaches(sync, rows, week).size(), c.breach ? 1 : 0) << c.what;
        // A row kept apart is broken only where both lessons meet, never by an empty cell.
        EXPECT_EQ(SyncGroups::breaches(apart, rows, week).size(), c.first == physics && c.second == physics ? 1 : 0)
            << c.what;
    }
    // A partner class without the period's row, or without any row, has no lesson there either.
    const QHash<QString, ClassTimetable> shortWeek{{u"高一1"_s, oneDay({physics, physics})}, {u"高一2"_s, oneDay({physics})}};
    EXPECT_EQ(SyncGroups::breaches(sync, shortWeek, Week{1, 2, 1}), QStringList{u"高一1物理-高一2物理  周一第2节"_s});
    const QHash<QString, ClassTimetable> alone{{u"高一1"_s, oneDay({physics})}};
    EXPECT_EQ(SyncGroups::breaches(sync, alone, week), QStringList{u"高一1物理-高一2物理  周一第1节"_s});
}

// 查验走班同步 reads each class's week by 节序, whatever order its rows are stored in: a row
// stored away from its place, a period without a row, and cells holding Null or the empty text.
// The expected lines are the slots where, period by period, one unit has its lesson and the
// other has not.
TEST(SyncGroups, CheckReadsEveryRowAtThePeriodItsNumberNames)
{
    struct StoredRow {
        int period;
        QVariant monday, tuesday;
    };
    const QVariant null, empty{u""_s}, moving{u"化走"_s};
    // 高二12, stored in order: 历走 on Monday 1 and Tuesday 3.
    const QVector<StoredRow> twelfth{{1, u"历走"_s, u"数学"_s}, {2, u"英语"_s, empty}, {3, null, u"历走"_s}, {4, empty, empty}};
    const struct {
        const char* what;
        QVector<StoredRow> eleventh;   // 高二11's rows in stored order
        QStringList breaches;
    } cases[] = {
        {"period 1 stored last, every slot met",
         {{2, u"物理"_s, null}, {3, empty, moving}, {4, null, empty}, {1, moving, u"语文"_s}},
         {}},
        {"period 1 stored last, its lesson missing",
         {{2, u"物理"_s, null}, {3, empty, moving}, {4, null, empty}, {1, empty, u"语文"_s}},
         {u"高二12历走-高二11化走  周一第1节"_s}},
        {"no row of period 3, period 4's row after it",
         {{1, moving, u"语文"_s}, {2, u"物理"_s, null}, {4, empty, moving}},
         {u"高二12历走-高二11化走  周二第3节"_s, u"高二12历走-高二11化走  周二第4节"_s}},
        {"stored backwards, Null and empty text beside the partner's lessons",
         {{4, null, empty}, {3, empty, empty}, {2, null, null}, {1, null, u"语文"_s}},
         {u"高二12历走-高二11化走  周一第1节"_s, u"高二12历走-高二11化走  周二第3节"_s}},
    };
    BoardFixture f;
    f.t.exec(u"INSERT INTO 走班互斥 (班级1, 课程1, 班级2, 课程2) VALUES ('高二12', '历走', '高二11', '化走')"_s);
    const QString insert = u"INSERT INTO 班级课表 (班级, 节序, 周一, 周二) VALUES (?, ?, ?, ?)"_s;
    for (const auto& c : cases) {
        f.t.exec(u"DELETE FROM 班级课表"_s);
        for (const StoredRow& r : twelfth)
            f.t.exec(insert, {u"高二12"_s, r.period, r.monday, r.tuesday});
        for (const StoredRow& r : c.eleventh)
            f.t.exec(insert, {u"高二11"_s, r.period, r.monday, r.tuesday});
        const Result<SyncGroups::Report> q = SyncGroups::check(f.t.db, Week{2, 4, 2});
        ASSERT_TRUE(q.ok()) << q.error().toStdString();
        EXPECT_EQ(q->breaches, c.breaches) << c.what;
    }
}

// What the clerk reads about the table: the grid's caption names the kinds of rows it holds, and
// the check's closing message what it checked, with the counts.
TEST(SyncGroups, TheTextsNameTheKindsOfRowsWithTheirCounts)
{
    const ClassCoursePair sync{u"高一1"_s, u"物走"_s, u"高一2"_s, u"化走"_s};
    const ClassCoursePair apart{u"高一1"_s, u"物理"_s, u"高一3"_s, u"化学"_s, true};
    const ClassCoursePair nonMoving{u"高一1"_s, u"物走"_s, u"高一4"_s, u"非走课互斥"_s};
    // A total's word an older plan holds as a class: no condition of any kind, counted nowhere.
    const ClassCoursePair total{u"合计"_s, u"业化"_s, u"高二11"_s, u"业历"_s};
    const struct {
        QVector<ClassCoursePair> rows;
        QString caption;
        QString done;
    } cases[] = {
        {{}, u"选考课与学业考课走班同步条件："_s, u"走班条件表内没有走班同步条件，也没有走班互斥条件，没有可查验的内容。"_s},
        {{sync, sync}, u"选考课与学业考课走班同步条件："_s,
         u"经查，按目前的班级课表，走班条件表内的 2 行走班同步条件（两节课同时上课）均已满足。"_s},
        {{apart, sync, apart, apart}, u"选考课与学业考课走班条件（同步 1 行，互斥 3 行）："_s,
         u"经查，按目前的班级课表，走班条件表内的 1 行走班同步条件（两节课同时上课）和 3 行走班互斥条件（两节课不同时上课）均已满足。"_s},
        {{total, sync, total}, u"选考课与学业考课走班同步条件："_s,
         u"经查，按目前的班级课表，走班条件表内的 1 行走班同步条件（两节课同时上课）均已满足。"_s},
        {{apart, nonMoving}, u"选考课与学业考课走班条件（互斥 1 行，非走课互斥 1 行）："_s,
         u"经查，按目前的班级课表，走班条件表内的 1 行走班互斥条件（两节课不同时上课）均已满足。另有 1 行非走课互斥条件，不在查验之列。"_s},
    };
    for (const auto& c : cases) {
        const SyncGroups::RowCounts counts = SyncGroups::RowCounts::of(c.rows);
        EXPECT_EQ(SyncGroups::tableCaption(counts), c.caption);
        EXPECT_EQ((SyncGroups::Report{{}, counts}.doneMessage()), c.done);
        EXPECT_EQ(SyncGroups::syncRowCount(c.rows), counts.sync);
    }
}

// A row marked apart is broken where both lessons meet, and only there.
TEST(SyncGroups, CheckReportsARowMarkedApartWhereItsLessonsMeet)
{
    BoardFixture f;
    f.t.exec(u"INSERT INTO 班级课表 (班级, 节序, 周一, 周二) VALUES ('高一8', 1, '物理', '物理'), ('高一9', 1, '生物', '化学'), "
             u"('高一8', 2, '语文', '物理'), ('高一9', 2, '生物', NULL)"_s);
    f.t.exec(u"INSERT INTO 走班互斥 (班级1, 课程1, 班级2, 课程2, 类型) VALUES ('高一8', '物理', '高一9', '生物', '互斥')"_s);
    const Result<SyncGroups::Report> q = SyncGroups::check(f.t.db, Week{5, 4, 2});
    ASSERT_TRUE(q.ok()) << q.error().toStdString();
    EXPECT_EQ(q->breaches, QStringList{u"高一8物理-高一9生物  周一第1节  互斥的两节同时上课"_s});
}

TEST(SyncGroups, EachRowIsNamedByItsKind)
{
    const struct {
        ClassCoursePair row;
        QString kind;
    } cases[] = {
        {{u"高一8"_s, u"物理"_s, u"高一9"_s, u"生物"_s, true}, u"互斥"_s},
        {{u"高一8"_s, u"物理"_s, u"高一9"_s, u"物理"_s}, u"同步"_s},
        {{u"走班A"_s, u"走物理"_s, u"高一1"_s, u"非走课互斥"_s}, u"非走课互斥"_s},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SyncGroups::kindText(c.row), c.kind);
        EXPECT_EQ(SyncGroups::isCheckedRow(c.row), c.kind == u"同步"_s) << c.kind.toStdString();
    }
}

TEST(SyncGroups, OnlyNonMovingRowsGiveNoBreach)
{
    BoardFixture f;
    f.t.exec(u"INSERT INTO 班级课表 (班级, 节序, 周一) VALUES ('高一1', 1, '物理'), ('高一3', 1, '语文')"_s);
    f.t.exec(u"INSERT INTO 走班互斥 (班级1, 课程1, 班级2, 课程2) VALUES ('高一1', '物理', '高一3', '非走课互斥')"_s);
    const Result<SyncGroups::Report> q = SyncGroups::check(f.t.db, Week{5, 4, 2});
    ASSERT_TRUE(q.ok());
    EXPECT_TRUE(q->breaches.isEmpty());
}

// A row naming a total's word, as an older plan may hold one, is checked nowhere and joins no
// group; the real row beside it is still checked.
TEST(SyncGroups, ARowNamingATotalIsNoCondition)
{
    BoardFixture f;
    f.t.exec(u"INSERT INTO 班级课表 (班级, 节序, 周六) VALUES ('高二11', 1, '业历'), ('高二12', 1, '业化')"_s);
    f.t.storeAsEarlier(u"INSERT INTO 走班互斥 (班级1, 课程1, 班级2, 课程2) VALUES ('合计', '业化', '高二11', '业历'), "
                       u"('高二12', '业化', '高二11', '语文')"_s);
    const Result<SyncGroups::Report> q = SyncGroups::check(f.t.db, Week{6, 4, 2});
    ASSERT_TRUE(q.ok()) << q.error().toStdString();
    ASSERT_EQ(q->breaches.size(), 1);
    EXPECT_TRUE(q->breaches.first().startsWith(u"高二12业化-高二11语文"_s)) << q->breaches.first().toStdString();
    EXPECT_EQ(texts({{u"合计"_s, u"业化"_s, u"高二11"_s, u"业历"_s}}), QStringList{});
}

} // namespace
