/*
 * Tests how StateLoader::load and StateLoader::refreshBeforeScheduling read a plan's tables
 * through a TableSource into a SharedState, and how SharedState::startUp forms its paths. The
 * StateLoad fixture gives each test a fresh TestDb and a state started on its folder. Its helpers
 * add the course columns to 设课表 and insert class rows, either through the plan's connection or
 * with storeAsEarlier, as an older build stored them. load returns notices that name what the
 * clerk must mend, and the tests check the state's fields together with each notice's wording and
 * how often each item appears.
 */
#include "core/sharedstate.h"
#include "tablesource.h"
#include "core/stateloader.h"

#include "support/testdb.h"

using namespace Qt::StringLiterals;

namespace {

class StateLoad : public ::testing::Test {
protected:
    // Every test loads into a state that has already been started on this database's folder.
    void SetUp() override { state.startUp(t.folder()); }
    // The defaults give each class 张三 for 5 Chinese periods and 李四 for 4 maths periods. With
    // earlier set, the row bypasses today's kind checks, so it can hold values the connection now
    // refuses. Callers run addCourseColumns first, since these four columns are added by name.
    void addClass(const QString& grade, const QString& cls, const QVariant& chineseHours = 5,
                  const QVariant& mathHours = 4, bool earlier = false)
    {
        const QString insert = u"INSERT INTO 设课表 (年级, 班别, 语文, 语文数, 数学, 数学数) VALUES (?, ?, ?, ?, ?, ?)"_s;
        const QVariantList values{grade, cls, u"张三"_s, chineseHours, u"李四"_s, mathHours};
        if (earlier)
            t.storeAsEarlier(insert, values);
        else
            t.exec(insert, values);
    }
    void addCourseColumns()
    {
        // The columns are TEXT, so an hours cell can hold text such as "4节" and the loader's
        // reading of it can be tested.
        t.exec(u"ALTER TABLE 设课表 ADD COLUMN 语文 TEXT"_s);
        t.exec(u"ALTER TABLE 设课表 ADD COLUMN 语文数 TEXT"_s);
        t.exec(u"ALTER TABLE 设课表 ADD COLUMN 数学 TEXT"_s);
        t.exec(u"ALTER TABLE 设课表 ADD COLUMN 数学数 TEXT"_s);
    }
    TestDb t;
    SharedState state;
};

} // namespace

TEST_F(StateLoad, EmptyDatabaseLeavesEverythingUnset)
{
    StateLoader::load(TableSource(t.db), state);
    EXPECT_EQ(state.DaysPerWeek, 0);
    EXPECT_EQ(state.ClassCount, 0);
    EXPECT_EQ(state.TeacherCount, 0);
    EXPECT_EQ(state.CourseCount, 0);
    EXPECT_TRUE(state.ClassList.isEmpty());
    // With no course at all, the list is just the lone delimiter "/".
    EXPECT_EQ(state.CourseList, u"/"_s);
    EXPECT_EQ(state.ColorRelated, 0xFF00u);
    EXPECT_EQ(state.ColorExclusive, 0xC000C0u);
}

TEST_F(StateLoad, WeekListsAndCourses)
{
    t.exec(u"INSERT INTO 参数 VALUES (5, 8, 4, 50)"_s);
    t.exec(u"INSERT INTO 年级表 VALUES ('高一'), ('高二')"_s);
    t.exec(u"INSERT INTO 教师表 (教师名) VALUES ('张三'), ('李四'), ('王五')"_s);
    t.exec(u"INSERT INTO 课程表 VALUES ('语文')"_s);   // disagrees with the columns on purpose
    addCourseColumns();
    addClass(u"高一"_s, u"1"_s, u"4节"_s, u"节4"_s);
    addClass(u"高一"_s, u"2"_s, QVariant(), u"3"_s);
    t.exec(u"INSERT INTO 班级表 (年级名, 班别, 班主任) VALUES ('高一', '1', '张三')"_s);

    StateLoader::load(TableSource(t.db), state);
    EXPECT_EQ(state.DaysPerWeek, 5);
    EXPECT_EQ(state.PeriodsPerDay, 8);
    EXPECT_EQ(state.MorningPeriods, 4);
    EXPECT_EQ(state.ClassCapacity, 50);
    EXPECT_EQ(state.GradeCount, 2);
    EXPECT_EQ(state.GradeList, u"/高一/高二/"_s);
    // Teacher names are indexed from 1, and slot 0 stays empty.
    EXPECT_EQ(state.TeacherNames, (QStringList{QString(), u"张三"_s, u"李四"_s, u"王五"_s}));
    EXPECT_EQ(state.TeacherList, u"/张三/李四/王五/"_s);
    EXPECT_EQ(state.ClassCount, 2);
    // A class's weekly periods are the sum of its hours cells: 4 + 0 = 4 for 高一1 and 3 for 高一2,
    // after an unused slot 0.
    EXPECT_EQ(state.ClassList, u"/高一1/高一2/"_s);
    // "4节" counts 4, "节4" counts 0, a null is skipped.
    EXPECT_EQ(state.ClassWeeklyPeriods, (QVector<int>{0, 4, 3}));
    // The count comes from 课程表, which has one row, but the names come from the course columns of
    // 设课表, which has two; the two sources are not reconciled.
    EXPECT_EQ(state.CourseCount, 1);
    EXPECT_EQ(state.CourseNames, (QStringList{QString(), u"语文"_s, u"数学"_s}));
    EXPECT_EQ(state.CourseList, u"/语文/数学/"_s);
    // 高一2 has no row in 班级表, so its head teacher is empty.
    EXPECT_EQ(state.HeadTeachers, (QStringList{QString(), u"张三"_s, QString()}));
    EXPECT_EQ(state.ClassGrades, (QStringList{QString(), u"高一"_s, u"高一"_s}));
}

// A plan stored before the doors folded names may hold one teacher twice, drawn alike: it opens,
// and the clerk is told which names to mend.
TEST_F(StateLoad, NamesDrawnAlikeAreNamedAtOpening)
{
    // U+F9E1 is the compatibility form of 李, so the third name folds to 李明. The load still counts
    // three teachers and reports the pair in a single notice.
    t.storeAsEarlier(u"INSERT INTO 教师表 (教师名) VALUES ('李明'), ('王霞'), (?)"_s, {u"\uF9E1明"_s});
    const QStringList notices = StateLoader::load(TableSource(t.db), state);
    EXPECT_EQ(state.TeacherCount, 3);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains(u"教师：“李明”与“\uF9E1明”（含非常用写法的字符 U+F9E1）"_s)) << notices[0].toStdString();

    // Once the variant is removed, nothing is left to report and the notice list is empty.
    t.exec(u"DELETE FROM 教师表 WHERE 教师名 = ?"_s, {u"\uF9E1明"_s});
    EXPECT_TRUE(StateLoader::load(TableSource(t.db), state).isEmpty());
}

// A plan stored before each field took only its own characters still opens with all its names,
// and each one outside its kind's list is named with the character, for the clerk to rename.
TEST_F(StateLoad, NamesOutsideTheirKindsListOpenAndAreNamed)
{
    addCourseColumns();
    addClass(u"高一"_s, u"1"_s);
    // Stored by an older build: the plan's connection refuses them now.
    addClass(u"高ー"_s, u"①"_s, 5, 4, true);
    // Every class of a grade the rule refuses draws the grade's refusal: it is named once.
    addClass(u"高ー"_s, u"2"_s, 5, 4, true);
    // The grade 高ー appears in three classes, yet the notice must name it only once.
    addClass(u"高ー"_s, u"3"_s, 5, 4, true);
    t.storeAsEarlier(u"INSERT INTO 教师表 (教师名) VALUES ('张三'), ('李四'), (?)"_s, {u"李明²"_s});
    const QStringList notices = StateLoader::load(TableSource(t.db), state);
    EXPECT_EQ(state.TeacherCount, 3);
    // Classes stored outside their kinds are still counted and named; the notice is the only
    // consequence.
    EXPECT_EQ(state.ClassCount, 4);
    // Slot 2 is the first stored-earlier class, and its name is the grade followed by the label as
    // stored.
    EXPECT_EQ(state.ClassNames.value(2), u"高ー①"_s);
    // All three characters are collected into one notice, not one notice each.
    ASSERT_EQ(notices.size(), 1);
    for (const QString& named : {u"年级名“高ー”中的“ー”（U+30FC）"_s, u"教师名“李明²”中的“²”（U+00B2）"_s, u"班别“①”中的“①”（U+2460）"_s})
        EXPECT_EQ(notices[0].count(named), 1) << notices[0].toStdString();
    EXPECT_FALSE(notices[0].contains(u"“张三”"_s)) << notices[0].toStdString();
}

// A phone an older build stored with a dash or a name in it stays in the plan, but the teacher
// list exported from it no longer imports and a restore leaves it out: it is named at opening,
// with its teacher, each once, and a phone of digits is not.
TEST_F(StateLoad, PhonesThatAreNoPhoneAreNamedAtOpening)
{
    // 王五's leading "+" and 赵六's NULL are not reported, but 钱七's phone is, and it is quoted with
    // its blanks trimmed.
    t.storeAsEarlier(u"INSERT INTO 教师表 (教师名, 手机号) VALUES ('张三', '13800000000'), ('李四', '0571-8888'),"
                     u" ('王五', '+8613900000000'), ('赵六', NULL), ('钱七', ' 周晓燕 ')"_s);
    const QStringList notices = StateLoader::load(TableSource(t.db), state);
    EXPECT_EQ(state.TeacherCount, 5);
    ASSERT_EQ(notices.size(), 1);
    for (const QString& named : {u"教师“李四”的手机号“0571-8888”中的“-”（U+002D）"_s,
                                 u"教师“钱七”的手机号“周晓燕”中的“周”（U+5468）"_s})
        EXPECT_EQ(notices[0].count(named), 1) << notices[0].toStdString();
    for (const QString& unnamed : {u"张三"_s, u"王五"_s, u"赵六"_s})
        EXPECT_FALSE(notices[0].contains(unnamed)) << notices[0].toStdString();

    // Clearing the two faulty phones leaves no notice.
    t.exec(u"UPDATE 教师表 SET 手机号 = NULL WHERE 教师名 IN ('李四', '钱七')"_s);
    EXPECT_TRUE(StateLoader::load(TableSource(t.db), state).isEmpty());
}

TEST_F(StateLoad, MoreThan150ClassesKeepTheCountButNameOnly150)
{
    {
        // All 151 inserts run inside one transaction, which must commit before loading.
        Transaction tx(t.sql());
        for (int i = 1; i <= 151; ++i)
            t.exec(u"INSERT INTO 设课表 (年级, 班别) VALUES (?, ?)"_s, {u"高一"_s, QString::number(i)});
        ASSERT_TRUE(tx.commit());
    }
    const QStringList notices = StateLoader::load(TableSource(t.db), state);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices.first().startsWith(u"分工表中有 151 个班级，超过了本系统可以管理的 150 个"_s))
        << qPrintable(notices.first());
    EXPECT_EQ(state.ClassCount, 151);
    // ClassNames holds slot 0 plus the first 150 classes, 151 entries in all, while ClassCount
    // keeps the full 151. The weekly-period vector follows the count, so its size is 151 + 1 =
    // 152.
    EXPECT_EQ(state.ClassNames.size(), 151);
    EXPECT_EQ(state.ClassNames[150], u"高一150"_s);
    EXPECT_TRUE(state.ClassList.endsWith(u"/高一150/"_s));
    EXPECT_FALSE(state.ClassList.contains(u"高一151"_s));
    EXPECT_EQ(state.CourseList, u"/"_s);
    EXPECT_EQ(state.ClassWeeklyPeriods, QVector<int>(152, 0));
}

TEST_F(StateLoad, AFullListOf150ClassesIsNoNotice)
{
    for (int i = 1; i <= 150; ++i)
        t.exec(u"INSERT INTO 设课表 (年级, 班别) VALUES (?, ?)"_s, {u"高一"_s, QString::number(i)});
    // Exactly 150 classes is within the limit, so there is no notice.
    EXPECT_TRUE(StateLoader::load(TableSource(t.db), state).isEmpty());
    EXPECT_EQ(state.ClassCount, 150);
}

TEST_F(StateLoad, AWeekOutOfItsLimitsIsRefusedAndLeftUnset)
{
    const struct {
        const char* row;
        const char* says;
    } cases[] = {
        {"30000, 8, 4, 50", "每周上课天数 30000（应为 1 到 7）"},
        {"5, 30000, 4, 50", "每天上课节数 30000（应为 1 到 12）"},
        {"5, 8, 9, 50", "上午上课节数 9（应为 1 到 7）"},
        {"5, 8, 4, 500", "班级容量 500（应为 0 到 120）"},
        {"-1, 8, 4, 50", "每周上课天数 -1"},
        {"'1e9', 8, 4, 50", "每周上课天数 1000000000"},
        {"5, 4, 6, 50", "上午上课节数 6 多于每天上课节数 4"},
    };
    for (const auto& c : cases) {
        // 参数 holds one row, so each case replaces the previous one. A fresh state per case keeps
        // an earlier result from masking a refusal.
        t.exec(u"DELETE FROM 参数"_s);
        t.exec(u"INSERT INTO 参数 VALUES ("_s + QString::fromUtf8(c.row) + u')');
        SharedState fresh;
        const QStringList notices = StateLoader::load(TableSource(t.db), fresh);
        ASSERT_EQ(notices.size(), 1) << c.row;
        EXPECT_TRUE(notices.first().contains(QString::fromUtf8(c.says))) << c.row << ": " << qPrintable(notices.first());
        // Any bound that is broken refuses the whole week, leaving all three values at zero.
        EXPECT_EQ(fresh.DaysPerWeek, 0) << c.row;
        EXPECT_EQ(fresh.PeriodsPerDay, 0) << c.row;
        EXPECT_EQ(fresh.MorningPeriods, 0) << c.row;
        // Only slot 0 remains, so no bell-time slots are laid out from the refused week.
        EXPECT_EQ(fresh.PeriodStartHour.size(), 1) << c.row;   // no bell times sized by it
    }
    t.exec(u"DELETE FROM 参数"_s);
    // Each upper bound is accepted as is, so the limits are inclusive.
    t.exec(u"INSERT INTO 参数 VALUES (7, 12, 7, 120)"_s);
    EXPECT_TRUE(StateLoader::load(TableSource(t.db), state).isEmpty());
    EXPECT_EQ(state.DaysPerWeek, 7);
}

TEST(StateLoadLayout, ADivisionTableOfAnotherLayoutGivesTheRightClassesAndCourses)
{
    QTemporaryDir dir;
    // The raw database has no 参数 or other tables, only this 设课表.
    const QString path = dir.filePath(u"dbLumo.db"_s);
    // Made by another program: no key, the grade after the courses.
    writeRawDatabase(path, {u"CREATE TABLE 设课表 (班别 TEXT, 语文 TEXT, 语文数 REAL, 年级 TEXT, 数学 TEXT, 数学数 REAL)"_s,
                            u"INSERT INTO 设课表 VALUES ('1', '张三', 5, '高一', '李四', 4), ('2', '王五', 6, '高二', '赵六', 3)"_s});
    Database db;
    ASSERT_TRUE(db.open(path).ok());
    SharedState state;
    StateLoader::load(TableSource(db), state);
    // Columns are found by name rather than position, so the trailing 年级 still prefixes each class
    // name.
    EXPECT_EQ(state.ClassNames, (QStringList{QString(), u"高一1"_s, u"高二2"_s}));
    EXPECT_EQ(state.CourseNames, (QStringList{QString(), u"语文"_s, u"数学"_s}));
    // REAL hours add up per class: 5 + 4 = 9 for 高一1 and 6 + 3 = 9 for 高二2.
    EXPECT_EQ(state.ClassWeeklyPeriods, (QVector<int>{0, 9, 9}));
}

TEST_F(StateLoad, BellTimesArePaddedAsStored)
{
    // Six periods a day give the bell vectors seven slots, with slot 0 unused.
    t.exec(u"INSERT INTO 参数 VALUES (5, 6, 4, 0)"_s);
    // period: stored 节序, 上课时, 上课分, 下课时, 下课分
    t.exec(u"INSERT INTO 作息表 VALUES ('1', '7', '30', '8', '5')"_s);
    t.exec(u"INSERT INTO 作息表 VALUES ('1', '9', '9', '9', '9')"_s);      // second row of period 1 is ignored
    t.exec(u"INSERT INTO 作息表 VALUES ('2', '123', NULL, '', '45')"_s);
    // 节序 is read as every timetable reads it: "03", " 4" and "5.0" name their periods, a
    // fraction or a text names none.
    t.exec(u"INSERT INTO 作息表 VALUES ('03', '10', '10', '10', '10')"_s);
    t.exec(u"INSERT INTO 作息表 VALUES (' 4', '11', '11', '11', '11')"_s);
    t.exec(u"INSERT INTO 作息表 VALUES ('5.0', '12', '12', '12', '12')"_s);
    t.exec(u"INSERT INTO 作息表 VALUES ('5.5', '13', '13', '13', '13')"_s);
    t.exec(u"INSERT INTO 作息表 VALUES ('6abc', '14', '14', '14', '14')"_s);
    StateLoader::load(TableSource(t.db), state);
    struct Case { int period; const char* startHour; const char* startMinute; const char* endHour; const char* endMinute; };
    // Traced from the rows: "7" is padded to "07", "123" is kept whole, NULL gives "00", and an
    // empty string gives "0". Period 6 matches neither "5.5" nor "6abc", so it stays at "00".
    const Case cases[] = {
        {1, "07", "30", "08", "05"},
        {2, "123", "00", "0", "45"},
        {3, "10", "10", "10", "10"},
        {4, "11", "11", "11", "11"},
        {5, "12", "12", "12", "12"},
        {6, "00", "00", "00", "00"},
    };
    ASSERT_EQ(state.PeriodStartHour.size(), 7);
    for (const Case& c : cases) {
        EXPECT_EQ(state.PeriodStartHour[c.period], QString::fromUtf8(c.startHour)) << c.period;
        EXPECT_EQ(state.PeriodStartMinute[c.period], QString::fromUtf8(c.startMinute)) << c.period;
        EXPECT_EQ(state.PeriodEndHour[c.period], QString::fromUtf8(c.endHour)) << c.period;
        EXPECT_EQ(state.PeriodEndMinute[c.period], QString::fromUtf8(c.endMinute)) << c.period;
    }
}

TEST_F(StateLoad, EmptyDivisionTableZeroesTheCountButKeepsTheNames)
{
    addCourseColumns();
    // Leftovers from an earlier load show which fields an empty division resets and which it
    // keeps.
    state.ClassNames = {QString(), u"旧班"_s};
    state.ClassList = u"/旧班/"_s;
    state.ClassCount = 1;
    StateLoader::load(TableSource(t.db), state);
    // The count drops to zero, but the old class list is kept. The course list is still read from
    // the course columns, even with no rows.
    EXPECT_EQ(state.ClassCount, 0);
    EXPECT_EQ(state.ClassList, u"/旧班/"_s);
    EXPECT_EQ(state.CourseList, u"/语文/数学/"_s);
}

TEST_F(StateLoad, UnopenedDatabaseLoadsNothing)
{
    // With the database closed, load reads nothing and leaves every default in place.
    t.db.close();
    StateLoader::load(TableSource(t.db), state);
    EXPECT_EQ(state.ClassCount, 0);
    EXPECT_EQ(state.DaysPerWeek, 0);
    // The blocked colour keeps its default even though nothing is read.
    EXPECT_EQ(state.ColorBlocked, 0xFFu);
}

TEST_F(StateLoad, SchedulingRefresh)
{
    const QString weekMissing = u"每周上课天数 每天上课节数 上午上课节数等不能为空值。请先完成输入。"_s;
    const QString countsMissing = u"班级数和课程数不能为0，请先完成课程输入并在【开班设课】窗口通过保存操作。"_s;
    // The week is checked before the counts, so a state with nothing set reports only the week
    // message.
    EXPECT_EQ(StateLoader::refreshBeforeScheduling(TableSource(t.db), state), weekMissing);

    // The week is set on the state alone while 参数 stays empty, and the check moves on to the
    // counts.
    state.DaysPerWeek = 5;
    state.PeriodsPerDay = 8;
    state.MorningPeriods = 4;
    EXPECT_EQ(StateLoader::refreshBeforeScheduling(TableSource(t.db), state), countsMissing);

    addCourseColumns();
    addClass(u"高一"_s, u"1"_s);
    t.exec(u"INSERT INTO 课程表 VALUES ('语文'), ('数学')"_s);
    // An empty result means ready, and the refresh has by then re-read the class count and course
    // count.
    EXPECT_EQ(StateLoader::refreshBeforeScheduling(TableSource(t.db), state), QString());
    EXPECT_EQ(state.ClassCount, 1);
    EXPECT_EQ(state.CourseCount, 2);

    // Deleting every class does not zero the count here.
    t.exec(u"DELETE FROM 设课表"_s);
    // An empty division still counts as ready here, and the last count is kept.
    EXPECT_EQ(StateLoader::refreshBeforeScheduling(TableSource(t.db), state), QString());
    EXPECT_EQ(state.ClassCount, 1);
}

TEST(StartUp, DataFolderAlwaysEndsWithOneSlash)
{
    SharedState a;
    // The blanks around the folder are trimmed, and exactly one slash is appended.
    a.startUp(u" /tmp/plan "_s);
    EXPECT_EQ(a.AppFolder, u"/tmp/plan/"_s);
    EXPECT_EQ(a.DatabasePath, u"/tmp/plan/dbLumo.db"_s);
    SharedState root;
    root.startUp(u"/"_s);
    // A folder that is already just "/" gets no second slash.
    EXPECT_EQ(root.AppFolder, u"/"_s);
}
