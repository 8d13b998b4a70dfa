/*
 * Checks the basic-data window's actions end to end against a temporary plan: the week and class
 * capacity, grades, teachers, bell times, the other plan's database for cross-plan teaching, and
 * what happens when a table cannot be read or written. Each test scripts the dialog answers first,
 * calls one action, then compares the dialog texts, the stored rows read back by SQL and the
 * shared-state fields other windows read. Failing writes and missing tables are staged with SQLite
 * triggers and table renames. One test drives BasicData alone, answering its question through a
 * callback instead of dialogs.
 */
#include "basicdata/ui/basicdatafixture.h"

#include "basicdata/crossplan.h"
#include "platform/workbook.h"
#include "support/testdata.h"

#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// Closing message of every successful save; tests also check it is absent when a save fails.
const QString kSaved = u"本窗口数据已保存。"_s;

} // namespace

// ---- The week and the class capacity ----
TEST_F(BasicDataTest, SaveRefusesBeforeWritingAnything)
{
    const QString capacity = u"班级容量的最大人数值不合法!"_s;
    const QString empty = u"作息时间的三个参数不能为空。"_s;
    const QString days = u"每周上课天数不合法。"_s;
    const QString periods =
        u"每天上课节数不合法。如果正课加早晚课的节数和超过12节，则建议将早课（读）晚课（自习）课另设单独编排。"_s;
    const QString morning = u"每天上午节数不合法。"_s;
    struct Case { QString days, periods, morning, capacity, message; };
    // Each row types one bad field and names the single message expected; a fraction gets its own
    // whole-number message, while a value out of range or with letters in it gets the field's
    // general one.
    const Case cases[] = {
        {u"5"_s, u"8"_s, u"4"_s, u"-1"_s, capacity},
        {u"5"_s, u"8"_s, u"4"_s, u"120.6"_s, capacity},
        {u"5"_s, u"8"_s, u"4"_s, u"70000"_s, capacity},
        {u""_s, u"8"_s, u"4"_s, u"50"_s, empty},
        {u"5"_s, u"8"_s, u""_s, u"50"_s, empty},
        {u"0"_s, u"8"_s, u"4"_s, u"50"_s, days},
        {u"8"_s, u"8"_s, u"4"_s, u"50"_s, days},
        {u"天"_s, u"8"_s, u"4"_s, u"50"_s, days},
        {u"0"_s, u"13"_s, u"4"_s, u"50"_s, days},   // days are checked before periods
        {u"5"_s, u"13"_s, u"4"_s, u"50"_s, periods},
        {u"5"_s, u"0"_s, u"4"_s, u"50"_s, periods},
        {u"5"_s, u"8"_s, u"8"_s, u"50"_s, morning},
        {u"5"_s, u"8"_s, u"70000"_s, u"50"_s, morning},
        {u"4.5"_s, u"8"_s, u"4"_s, u"50"_s, u"每周上课天数必须是1到7之间的整数。"_s},
        {u"5"_s, u"7.5"_s, u"4"_s, u"50"_s, u"每天上课节数必须是1到12之间的整数。"_s},
        {u"5"_s, u"4"_s, u"7"_s, u"50"_s, u"上午上课节数不能多于每天上课节数。"_s},
        // Letters are refused, not read as the number in front of them.
        {u"5"_s, u"8"_s, u"4"_s, u"5O"_s, capacity},
        {u"5"_s, u"8"_s, u"4"_s, u"ab"_s, capacity},
        {u"5x"_s, u"8"_s, u"4"_s, u"50"_s, days},
        {u"5"_s, u"8节"_s, u"4"_s, u"50"_s, periods},
        {u"5"_s, u"8"_s, u"4a"_s, u"50"_s, morning},
    };
    // Dialogs are cleared per case so each refusal must show exactly one message; no answer is
    // scripted, so a case that reached the confirmation question would show that question too and
    // fail.
    for (const Case& c : cases) {
        dialogs.clear();
        EXPECT_FALSE(data.save(week(c.days, c.periods, c.morning, c.capacity)));
        EXPECT_EQ(dialogs.texts(), QStringList{c.message})
            << qPrintable(c.days + u'|' + c.periods + u'|' + c.morning + u'|' + c.capacity);
    }
    // After all the refusals the parameter table is still empty and the shared week unset, so
    // every refusal comes before any write.
    EXPECT_TRUE(rows(u"SELECT * FROM 参数"_s).isEmpty());
    EXPECT_EQ(state.DaysPerWeek, 0);
    EXPECT_EQ(state.ClassCapacity, 0);
}

TEST_F(BasicDataTest, ConfirmedWeekIsStoredWholeAndANoChangesNothing)
{
    t.exec(u"INSERT INTO 参数 VALUES (5, 8, 4, 40)"_s);
    // The question quotes the three typed week values in order; the capacity is not part of it.
    const QString question = u"每周上课日数,每天上课节数,上午上课节数 分别是：6 9 5 三参数一经确认则不能更改。现在确认保存吗？"_s;

    dialogs.answerNo();
    // Declining leaves the stored row 5 8 4 40 and the shared week as they were.
    EXPECT_FALSE(data.save(week(u"6"_s, u"9"_s, u"5"_s, u"55"_s)));
    EXPECT_EQ(dialogs.texts(), QStringList{question});
    EXPECT_EQ(table(u"SELECT * FROM 参数"_s), (QVector<QStringList>{{u"5"_s, u"8"_s, u"4"_s, u"40"_s}}));
    EXPECT_EQ(state.DaysPerWeek, 0);
    EXPECT_EQ(state.ClassCapacity, 0);

    dialogs.clear();
    dialogs.answerYes();
    // Accepting replaces the row whole and sets the shared week; the typed capacity 120.5 is
    // stored and shared as 120.
    EXPECT_TRUE(data.save(week(u"6"_s, u"9"_s, u"5"_s, u"120.5"_s)));
    EXPECT_EQ(dialogs.texts(), (QStringList{question, kSaved}));
    EXPECT_EQ(table(u"SELECT * FROM 参数"_s), (QVector<QStringList>{{u"6"_s, u"9"_s, u"5"_s, u"120"_s}}));
    EXPECT_EQ(state.DaysPerWeek, 6);
    EXPECT_EQ(state.PeriodsPerDay, 9);
    EXPECT_EQ(state.MorningPeriods, 5);
    EXPECT_EQ(state.ClassCapacity, 120);
}

TEST_F(BasicDataTest, ClosedWeekSavesTheCapacityAloneWithoutAsking)
{
    t.exec(u"INSERT INTO 参数 VALUES (5, 8, 4, 40)"_s);
    // With the week closed only the capacity is written: the typed 7, 12 and 2 are ignored, no
    // question is asked, and an empty capacity is stored as 0.
    EXPECT_TRUE(data.save(week(u"7"_s, u"12"_s, u"2"_s, u""_s, false)));
    EXPECT_EQ(dialogs.texts(), QStringList{kSaved});
    EXPECT_EQ(table(u"SELECT * FROM 参数"_s), (QVector<QStringList>{{u"5"_s, u"8"_s, u"4"_s, u"0"_s}}));
    EXPECT_EQ(state.ClassCapacity, 0);
}

TEST_F(BasicDataTest, AFailedWriteIsReportedAndKeepsTheOldRow)
{
    t.exec(u"INSERT INTO 参数 VALUES (5, 8, 4, 40)"_s);
    // The trigger makes every insert into 参数 fail, so the save's write fails after the question is
    // answered yes.
    t.exec(u"CREATE TRIGGER refuse BEFORE INSERT ON 参数 BEGIN SELECT RAISE(ABORT, 'disk full'); END"_s);
    dialogs.answerYes();
    EXPECT_FALSE(data.save(week(u"6"_s, u"9"_s, u"5"_s, u"50"_s)));
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages().first().startsWith(u"本窗口数据没有保存："_s));
    EXPECT_FALSE(dialogs.texts().contains(kSaved));
    // The earlier row survives the failed write, and the shared week is not set.
    EXPECT_EQ(table(u"SELECT * FROM 参数"_s), (QVector<QStringList>{{u"5"_s, u"8"_s, u"4"_s, u"40"_s}}));
    EXPECT_EQ(state.DaysPerWeek, 0);
}

// Opening the window reads the row for its pickers; the shared week changes only when a write
// is announced.
TEST_F(BasicDataTest, LoadGivesTheStoredPositionsAndLeavesTheSharedWeek)
{
    // A NULL period count loads as an empty optional rather than as a text; PeriodsPerDay is set
    // by hand to show that load leaves the shared week alone.
    t.exec(u"INSERT INTO 参数 VALUES (5, NULL, 4, 45)"_s);
    state.PeriodsPerDay = 9;
    // load hands back the stored values as texts for the window's pickers.
    const StoredWeek stored = data.load();
    EXPECT_EQ(stored.days, u"5"_s);
    EXPECT_FALSE(stored.periods.has_value());
    EXPECT_EQ(stored.morning, u"4"_s);
    EXPECT_EQ(stored.capacity, u"45"_s);
    EXPECT_EQ(state.DaysPerWeek, 0);
    EXPECT_EQ(state.PeriodsPerDay, 9);
    EXPECT_EQ(state.ClassCapacity, 0);
}

TEST_F(BasicDataTest, SaveRebuildsListsAndPadsBellTimes)
{
    t.exec(u"INSERT INTO 年级表 VALUES ('高一'), ('高二')"_s);
    t.exec(u"INSERT INTO 教师表 (教师名) VALUES ('张伟'), ('李娜')"_s);
    t.exec(u"INSERT INTO 作息表 (节序, 上课时, 上课分, 下课时, 下课分) VALUES "
           "('1', '8', '0', '8', '45'), ('2', NULL, '5', '9', '40'), ('01', '9', '55', '10', '40'), ('待编', '1', '1', '1', '1')"_s);
    data.load();
    ASSERT_TRUE(data.teachers().setSorted(true).ok());
    dialogs.answerYes();
    ASSERT_TRUE(data.save(week(u"5"_s, u"3"_s, u"2"_s, u"50"_s)));
    EXPECT_EQ(state.GradeList, u"/高一/高二/"_s);
    EXPECT_EQ(state.TeacherCount, 2);
    EXPECT_EQ(state.TeacherList, u"/张伟/李娜/"_s);   // stored order, as at start-up, whatever the grid's sort
    // With 3 periods a day each list has four entries with index 0 empty: period 1 comes from row
    // '1' as 08:00 to 08:45 padded to two digits, period 2 takes "00" for its NULL start hour, and
    // period 3, having no row, is all "00"; rows '01' and '待编' fill no period.
    EXPECT_EQ(state.PeriodStartHour, (QStringList{QString(), u"08"_s, u"00"_s, u"00"_s}));
    EXPECT_EQ(state.PeriodStartMinute, (QStringList{QString(), u"00"_s, u"05"_s, u"00"_s}));
    EXPECT_EQ(state.PeriodEndHour, (QStringList{QString(), u"08"_s, u"09"_s, u"00"_s}));
    EXPECT_EQ(state.PeriodEndMinute, (QStringList{QString(), u"45"_s, u"40"_s, u"00"_s}));
}

TEST_F(BasicDataTest, SaveNamesTheOtherPlanBeforeItsClosingMessage)
{
    // A set cross-plan path makes the save name it in a message before the closing one.
    state.CrossPlanDbPath = u"/plans/other/dbLumo.db"_s;
    dialogs.answerYes();
    ASSERT_TRUE(data.save(week(u"5"_s, u"8"_s, u"4"_s, u"50"_s)));
    EXPECT_EQ(dialogs.messages(),
              (QStringList{u"已将 /plans/other/dbLumo.db保存作为做为跨方案任教的文件依据。"_s, kSaved}));
}

TEST_F(BasicDataTest, HiddenClearResetsTablesAndSharedListsTogether)
{
    t.exec(u"INSERT INTO 参数 VALUES (5, 8, 4, 40)"_s);
    t.exec(u"INSERT INTO 年级表 VALUES ('高一')"_s);
    t.exec(u"INSERT INTO 教师表 (教师名) VALUES ('张伟')"_s);
    t.exec(u"INSERT INTO 作息表 (节序) VALUES ('1')"_s);
    data.load();
    dialogs.answerYes();
    // A save first fills the shared lists, so the clear can be seen emptying them.
    ASSERT_TRUE(data.save(week(u"5"_s, u"8"_s, u"4"_s, u"40"_s)));

    dialogs.clear();
    dialogs.answerNo();
    // Declining the clear changes nothing, the shared counts included.
    EXPECT_FALSE(data.clearAll());
    EXPECT_EQ(state.TeacherCount, 1);

    dialogs.answerYes();
    EXPECT_TRUE(data.clearAll());
    EXPECT_EQ(dialogs.messages(), QStringList{u"已完成清空！"_s});
    EXPECT_TRUE(rows(u"SELECT * FROM 教师表"_s).isEmpty());
    EXPECT_TRUE(rows(u"SELECT * FROM 年级表"_s).isEmpty());
    EXPECT_TRUE(rows(u"SELECT * FROM 参数"_s).isEmpty());
    // The clear keeps the bell-time table; only the teachers, the grades and the week row go.
    EXPECT_EQ(rows(u"SELECT * FROM 作息表"_s).size(), 1);
    EXPECT_EQ(data.teachers().rowCount(), 0);
    EXPECT_EQ(data.grades().rowCount(), 0);
    EXPECT_EQ(state.DaysPerWeek, 0);
    EXPECT_EQ(state.TeacherCount, 0);
    EXPECT_TRUE(state.TeacherList.isEmpty());
    EXPECT_EQ(state.GradeCount, 0);
    EXPECT_TRUE(state.GradeList.isEmpty());
    // The shared class capacity keeps its saved 40 although the 参数 row is gone.
    EXPECT_EQ(state.ClassCapacity, 40);
}

// ---- Grades ----

TEST_F(BasicDataTest, DefaultGradesInTheirOrderAndNeverTwice)
{
    data.addDefaultGrades();
    const QStringList twelve = GradeModel::defaultNames();
    // The twelve default names are added in their own order, and a second call adds none.
    EXPECT_EQ(column(u"SELECT 年级名 FROM 年级表 ORDER BY rowid"_s), twelve);
    data.addDefaultGrades();
    EXPECT_EQ(column(u"SELECT 年级名 FROM 年级表"_s).size(), 12);
    // The grade picker lists 跨级 first, then the grades.
    EXPECT_EQ(data.grades().pickerItems(), QStringList{u"跨级"_s} + twelve);

    t.exec(u"DELETE FROM 年级表"_s);
    t.exec(u"INSERT INTO 年级表 VALUES ('高一'), ('预科')"_s);
    // The grade model is reloaded after the direct SQL so addDefaultGrades sees 高一 and 预科; it then
    // adds the eleven missing defaults, giving 13 rows, and asks nothing.
    ASSERT_TRUE(data.grades().reload().ok());
    data.addDefaultGrades();
    const QStringList names = column(u"SELECT 年级名 FROM 年级表 ORDER BY rowid"_s);
    EXPECT_EQ(names.size(), 13);
    EXPECT_EQ(names.count(u"高一"_s), 1);
    EXPECT_TRUE(names.contains(u"预科"_s));
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST_F(BasicDataTest, GradeAddChecksTheTypedText)
{
    const QString refusal = u"要求先在框内输入合法年级名（两个字，不能为空），才能添加到年级名列表。"_s;
    // Blanks around the name are trimmed as at every door; a grade of one character is refused,
    // blanks or not, since a class name splits after two.
    for (const QString& typed : {u""_s, u"  "_s, u"高一班"_s, u" 一"_s, u"　一"_s}) {
        dialogs.clear();
        EXPECT_EQ(data.addGrade(typed), -1);
        EXPECT_EQ(dialogs.texts(), QStringList{refusal});
    }
    dialogs.clear();
    // The return is the added or found 0-based row: the trimmed 高二 becomes row 0 and 高一 row 1.
    EXPECT_EQ(data.addGrade(u" 高二　"_s), 0);
    EXPECT_EQ(data.addGrade(u"高一"_s), 1);
    EXPECT_EQ(data.addGrade(u"高一 "_s), 1);   // present: nothing added, its row is current
    EXPECT_TRUE(dialogs.texts().isEmpty());
    EXPECT_EQ(column(u"SELECT 年级名 FROM 年级表 ORDER BY rowid"_s), (QStringList{u"高二"_s, u"高一"_s}));
}

TEST_F(BasicDataTest, DeletingSelectedRowsAsksWithTheCount)
{
    data.addDefaultGrades();
    // An empty selection returns false without asking.
    EXPECT_FALSE(data.deleteRows(data.grades(), {}, u"列表编辑"_s));
    EXPECT_TRUE(dialogs.asked().isEmpty());

    dialogs.answerNo();
    EXPECT_FALSE(data.deleteRows(data.grades(), {0, 2}, u"列表编辑"_s));
    ASSERT_EQ(dialogs.asked().size(), 1);
    // The question carries the row count, and the title passed in becomes the dialog's title.
    EXPECT_EQ(dialogs.asked().first().text, u"确认要删除所选的  2 行吗?"_s);
    EXPECT_EQ(dialogs.asked().first().title, u"列表编辑"_s);
    EXPECT_EQ(data.grades().rowCount(), 12);

    dialogs.answerYes();
    EXPECT_TRUE(data.deleteRows(data.grades(), {0, 2}, u"列表编辑"_s));
    // Rows 0 and 2 are gone, leaving ten of the twelve defaults in stored order.
    EXPECT_EQ(column(u"SELECT 年级名 FROM 年级表 ORDER BY rowid"_s).mid(0, 2), (QStringList{u"高二"_s, u"初三"_s}));
    EXPECT_EQ(data.grades().rowCount(), 10);
}

// ---- Teachers ----

TEST_F(BasicDataTest, TeacherAddRefusesBadNamesAndNeverAddsTwice)
{
    const QString invalid = u"要求先在框内输入合法教师名（4个字以内，不能为空），才能添加到教师名列表。"_s;
    const QString blank = u"不接受包含空格的姓名。"_s;
    struct Case { QString typed, message; };
    for (const Case& c : {Case{u""_s, invalid}, Case{u"   "_s, invalid}, Case{u"  欧阳修远志"_s, invalid},
                          Case{u"欧阳修远志"_s, invalid}, Case{u"张 三"_s, blank}}) {
        dialogs.clear();
        EXPECT_EQ(data.addTeacher(c.typed, QString()), -1);
        EXPECT_EQ(dialogs.texts(), QStringList{c.message}) << qPrintable(c.typed);
    }
    // A phone typed with the name is held to the phone's rule: a name in the phone box adds nothing.
    dialogs.clear();
    EXPECT_EQ(data.addTeacher(u"王芳"_s, u"周晓燕"_s), -1);
    ASSERT_EQ(dialogs.texts().size(), 1);
    // The phone refusal names the offending character and its code point.
    EXPECT_TRUE(dialogs.texts().first().startsWith(u"手机号“周晓燕”中的“周”（U+5468）不是手机号能用的字符"_s))
        << qPrintable(dialogs.texts().first());
    dialogs.clear();
    EXPECT_EQ(data.addTeacher(u"张伟"_s, u"13800000001"_s), 0);
    EXPECT_EQ(data.addTeacher(u" 李娜"_s, QString()), 1);
    EXPECT_EQ(data.addTeacher(u"张伟"_s, QString()), 0);
    EXPECT_EQ(data.addTeacher(u"张伟　"_s, QString()), 0);   // trimmed as every door trims: the same teacher
    EXPECT_TRUE(dialogs.texts().isEmpty());
    // Columns not typed are stored as NULL; an empty phone is not stored as an empty text.
    EXPECT_EQ(table(u"SELECT 教师名, 年级, 手机号, 监考限数 FROM 教师表 ORDER BY rowid"_s),
              (QVector<QStringList>{{u"张伟"_s, u"NULL"_s, u"13800000001"_s, u"NULL"_s},
                                    {u"李娜"_s, u"NULL"_s, u"NULL"_s, u"NULL"_s}}));
}

// A teacher already listed is not added again; a phone typed with the name is not dropped
// unasked: the clerk is told the teacher exists and may store the number on his row.
TEST_F(BasicDataTest, AddingAListedTeacherOffersToStoreTheTypedPhone)
{
    // Messages give the 1-based row 2, while addTeacher returns the 0-based row 1.
    const QString change = u"教师 张伟 已在名单中（第 2 行），没有添加新行；该行手机号为 13800000001。要改为刚输入的手机号 139 吗？"_s;
    const QString store = u"教师 张伟 已在名单中（第 2 行），没有添加新行；该行尚无手机号。要存入刚输入的手机号 139 吗？"_s;
    enum class Answer { None, Yes, No };
    struct Case {
        const char* name;
        QVariant listed;
        QString typed;
        Answer answer;
        QString asked;
        QString stored;
    };
    // A question is asked only when the typed phone differs from the listed one or fills an empty
    // one, and its answer decides the stored phone.
    const QVector<Case> cases{
        {"no phone typed", u"13800000001"_s, QString(), Answer::None, QString(), u"13800000001"_s},
        {"the same phone", u"13800000001"_s, u"13800000001"_s, Answer::None, QString(), u"13800000001"_s},
        {"another phone, kept", u"13800000001"_s, u"139"_s, Answer::No, change, u"13800000001"_s},
        {"another phone, stored", u"13800000001"_s, u"139"_s, Answer::Yes, change, u"139"_s},
        {"a first phone, stored", QVariant(), u"139"_s, Answer::Yes, store, u"139"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.exec(u"DELETE FROM 教师表"_s);
        // The listed phone is bound as a parameter so the NULL case stores a real NULL.
        t.exec(u"INSERT INTO 教师表 (教师名, 手机号) VALUES ('李娜', NULL), ('张伟', ?)"_s, {c.listed});
        dialogs.clear();
        if (c.answer == Answer::Yes)
            dialogs.answerYes();
        if (c.answer == Answer::No)
            dialogs.answerNo();
        EXPECT_EQ(data.addTeacher(u"张伟"_s, c.typed), 1);
        EXPECT_EQ(dialogs.texts(), c.asked.isEmpty() ? QStringList() : QStringList{c.asked});
        // Every scripted answer must be consumed, so a case whose expected question was skipped
        // fails.
        EXPECT_TRUE(dialogs.allAnswersUsed());
        EXPECT_EQ(table(u"SELECT 教师名, 手机号 FROM 教师表 ORDER BY rowid"_s),
                  (QVector<QStringList>{{u"李娜"_s, u"NULL"_s}, {u"张伟"_s, c.stored}}));
    }
}

TEST_F(BasicDataTest, TeacherSearchSortDuplicatesAndDeletion)
{
    // Teachers listed twice, as a plan written before the plan's connection refused it holds them.
    t.storeAsEarlier(u"INSERT INTO 教师表 (教师名, 手机号) VALUES ('张伟', '138'), ('李娜', '139'), ('张伟', NULL), "
                     "('王芳', '138'), ('李娜', NULL)"_s);
    TeacherModel& teachers = data.teachers();
    ASSERT_TRUE(teachers.reload().ok());

    // search matches the name or the phone: phone 138 finds rows 0 and 3; 芳 or 139 finds 李娜 with
    // 139 at row 1 and 王芳 at row 3; both empty finds nothing.
    EXPECT_EQ(teachers.search(QString(), u"138"_s), (QList<int>{0, 3}));
    EXPECT_EQ(teachers.search(u"张"_s, QString()), (QList<int>{0, 2}));
    EXPECT_EQ(teachers.search(u"芳"_s, u"139"_s), (QList<int>{1, 3}));
    EXPECT_TRUE(teachers.search(QString(), QString()).isEmpty());

    // The first surplus duplicate is the second 张伟 at row 2; once it is deleted, the second 李娜 at
    // row 3 is next.
    EXPECT_EQ(teachers.firstSurplusDuplicate(), 2);
    dialogs.answerYes();
    ASSERT_TRUE(data.deleteRows(teachers, {2}, u"输入编辑"_s));
    EXPECT_EQ(teachers.firstSurplusDuplicate(), 3);

    ASSERT_TRUE(teachers.setSorted(true).ok());
    // Sorting is not by code point: 张 has the lowest code point of the three surnames yet sorts
    // last. Unsorting restores stored order.
    EXPECT_EQ(teachers.names(), (QStringList{u"李娜"_s, u"李娜"_s, u"王芳"_s, u"张伟"_s}));
    ASSERT_TRUE(teachers.setSorted(false).ok());
    EXPECT_EQ(teachers.names(), (QStringList{u"张伟"_s, u"李娜"_s, u"王芳"_s, u"李娜"_s}));

    t.exec(u"UPDATE 教师表 SET 教师名 = NULL WHERE 教师名 = '王芳'"_s);
    ASSERT_TRUE(teachers.reload().ok());
    EXPECT_EQ(teachers.firstSurplusDuplicate(), 2);   // a row without a name is surplus at once

    dialogs.clear();
    dialogs.answerNo();
    // Deleting all teachers asks first; no keeps all four rows.
    EXPECT_FALSE(data.deleteAllTeachers());
    EXPECT_EQ(dialogs.texts(), QStringList{u"本操作将删除当前所有教师的名单，确认继续吗？"_s});
    EXPECT_EQ(teachers.rowCount(), 4);
    dialogs.answerYes();
    EXPECT_TRUE(data.deleteAllTeachers());
    EXPECT_EQ(teachers.rowCount(), 0);
    EXPECT_TRUE(rows(u"SELECT * FROM 教师表"_s).isEmpty());
}

TEST_F(BasicDataTest, GridEditsAreWrittenAtOnce)
{
    data.addTeacher(u"张伟"_s, QString());
    TeacherModel& teachers = data.teachers();
    // Each accepted setData writes the stored row at once with no save; an empty phone in column 2
    // is stored as NULL.
    ASSERT_TRUE(teachers.setData(teachers.index(0, TeacherModel::GradeColumn), u"高一"_s));
    ASSERT_TRUE(teachers.setData(teachers.index(0, 2), QString()));
    EXPECT_EQ(table(u"SELECT 教师名, 年级, 手机号 FROM 教师表"_s),
              (QVector<QStringList>{{u"张伟"_s, u"高一"_s, u"NULL"_s}}));
}

// Every other window reads the shared lists: they follow each edit of the grids, not only the
// window's save.
TEST_F(BasicDataTest, TheSharedListsFollowEveryGridEdit)
{
    data.addTeacher(u"张伟"_s, QString());
    data.addTeacher(u"李娜"_s, QString());
    EXPECT_EQ(state.TeacherList, u"/张伟/李娜/"_s);
    TeacherModel& teachers = data.teachers();
    ASSERT_TRUE(teachers.setData(teachers.index(1, 0), u"李敏"_s));
    EXPECT_EQ(state.TeacherList, u"/张伟/李敏/"_s);
    ASSERT_TRUE(teachers.removeGridRows({0}).ok());
    // After row 0 is removed the shared names are 1-based: index 0 is empty and 李敏 is teacher 1.
    EXPECT_EQ(state.TeacherNames, (QStringList{QString(), u"李敏"_s}));

    ASSERT_TRUE(data.grades().add(u"高一"_s).ok());
    EXPECT_EQ(state.GradeList, u"/高一/"_s);
    ASSERT_TRUE(data.grades().removeAll().ok());
    EXPECT_EQ(state.GradeCount, 0);

    t.exec(u"INSERT INTO 参数 VALUES (5, 2, 1, 50)"_s);
    // Bell times reach the shared lists only with a week row and PeriodsPerDay, set here by hand
    // since no save runs.
    state.PeriodsPerDay = 2;
    ASSERT_TRUE(data.bellTimes().addPlaceholder().ok());
    BellTimeModel& bells = data.bellTimes();
    ASSERT_TRUE(bells.setData(bells.index(0, bells.fields().indexOf(u"节序"_s)), u"1"_s));
    ASSERT_TRUE(bells.setData(bells.index(0, bells.fields().indexOf(u"上课时"_s)), u"8"_s));
    // The shared start hour follows the cell at once, padded from 8 to 08.
    EXPECT_EQ(state.PeriodStartHour.value(1), u"08"_s);
}

// ---- Bell times ----

TEST_F(BasicDataTest, AFailedWriteSpeaksChineseWithTheDriversTextApart)
{
    t.exec(u"CREATE TRIGGER refuse BEFORE INSERT ON 教师表 BEGIN SELECT RAISE(ABORT, 'disk says no'); END"_s);
    // The insert fails through the trigger: addTeacher returns -1 and one dialog shows a fixed
    // text with the driver's message kept in its detail.
    EXPECT_EQ(data.addTeacher(u"张伟"_s, QString()), -1);
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_EQ(dialogs.asked()[0].text, u"写入数据失败。"_s);
    EXPECT_TRUE(dialogs.asked()[0].detail.contains(u"disk says no"_s));
}

// ---- Bell times ----

TEST_F(BasicDataTest, OnePlaceholderBellTimeRowAtATime)
{
    t.exec(u"INSERT INTO 作息表 (节序, 上课时) VALUES ('1', '8')"_s);
    BellTimeModel& bells = data.bellTimes();
    ASSERT_TRUE(bells.reload().ok());
    // The first add appends a placeholder row whose 节序 is 待编, without a message.
    data.addBellTime();
    EXPECT_TRUE(dialogs.texts().isEmpty());
    EXPECT_EQ(bells.rowCount(), 2);
    EXPECT_EQ(bells.text(1, u"节序"_s), u"待编"_s);

    data.addBellTime();
    // While that row is unfinished a second add is refused, and the grid then shows only that row.
    EXPECT_EQ(dialogs.texts(), QStringList{u"先完成待编行的修改后才能添加。"_s});
    EXPECT_EQ(bells.rowCount(), 1);   // the unfinished row alone until the next read
    // Giving the placeholder a number finishes it, so the next add appends a new placeholder after
    // rows 1 and 2.
    EXPECT_TRUE(bells.setData(bells.index(0, bells.fields().indexOf(u"节序"_s)), u"2"_s));

    dialogs.clear();
    data.addBellTime();
    EXPECT_TRUE(dialogs.texts().isEmpty());
    EXPECT_EQ(column(u"SELECT 节序 FROM 作息表 ORDER BY rowid"_s), (QStringList{u"1"_s, u"2"_s, u"待编"_s}));
    EXPECT_EQ(bells.rowCount(), 3);
}

// ---- The other plan's database ----

TEST_F(BasicDataTest, BellTimesTakeNumbersOnly)
{
    t.exec(u"INSERT INTO 作息表 (节序, 上课时, 上课分) VALUES ('1', '8', '0')"_s);
    BellTimeModel& bells = data.bellTimes();
    ASSERT_TRUE(bells.reload().ok());
    const auto at = [&](const QString& field) { return bells.index(0, bells.fields().indexOf(field)); };
    // The whole stored row is kept as one text so the check after the loop shows no refusal wrote
    // anything.
    const QString stored = table(u"SELECT 节序, 上课时, 上课分, 下课时, 下课分 FROM 作息表"_s).value(0).join(u'|');
    struct Case { QString field, typed, message; };
    // 节序 must be a whole number; hours and minutes must be one or two digits and then lie within 0
    // to 23 and 0 to 59, checked in that order, so 123 fails on digits and 24 on range.
    const Case refused[] = {
        {u"节序"_s, u"x1"_s, u"更新数据不合法！节序必须为数字。"_s},
        {u"节序"_s, u"1.5"_s, u"更新数据不合法！节序必须为数字。"_s},
        {u"上课时"_s, u"ab"_s, u"更新数据不合法！上课时须为一到两位数字。"_s},
        {u"上课分"_s, u"4O"_s, u"更新数据不合法！上课分须为一到两位数字。"_s},
        {u"下课时"_s, u"123"_s, u"更新数据不合法！下课时须为一到两位数字。"_s},
        {u"下课分"_s, u"-5"_s, u"更新数据不合法！下课分须为一到两位数字。"_s},
        {u"上课时"_s, u"24"_s, u"更新数据不合法！上课时须在0到23之间。"_s},
        {u"下课分"_s, u"60"_s, u"更新数据不合法！下课分须在0到59之间。"_s},
    };
    for (const Case& c : refused) {
        dialogs.clear();
        EXPECT_FALSE(bells.setData(at(c.field), c.typed)) << qPrintable(c.typed);
        // The message is prefixed with the 1-based row and the field's name.
        EXPECT_EQ(dialogs.texts(), QStringList{u"第 1 行“"_s + c.field + u"”："_s + c.message});
        // The refused cell still shows the stored value.
        EXPECT_EQ(bells.text(0, c.field), column(u"SELECT "_s + c.field + u" FROM 作息表"_s).value(0));
    }
    EXPECT_EQ(table(u"SELECT 节序, 上课时, 上课分, 下课时, 下课分 FROM 作息表"_s).value(0).join(u'|'), stored);

    dialogs.clear();
    EXPECT_TRUE(bells.setData(at(u"节序"_s), u"12"_s));
    // Blanks around a time are trimmed, and an empty minute is stored as NULL.
    EXPECT_TRUE(bells.setData(at(u"上课时"_s), u" 08 "_s));
    EXPECT_TRUE(bells.setData(at(u"上课分"_s), QString()));
    EXPECT_TRUE(dialogs.texts().isEmpty());
    EXPECT_EQ(table(u"SELECT 节序, 上课时, 上课分 FROM 作息表"_s),
              (QVector<QStringList>{{u"12"_s, u"08"_s, u"NULL"_s}}));
}

// ---- The other plan's database ----

TEST_F(BasicDataTest, CrossPlanTakesAnotherPlanOnly)
{
    QTemporaryDir other;
    {
        // Opening a Database on a new file makes another plan's data file, which the test expects
        // to pass every check below.
        Database plan;
        ASSERT_TRUE(plan.open(other.filePath(u"dbLumo.db"_s)).ok());
    }
    QTemporaryDir empty;
    QTemporaryDir text;
    {
        QFile f(text.filePath(u"dbLumo.db"_s));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A text file under the plan file's name, to be refused as not a database.
        f.write("这不是数据库，只是一段文字。这不是数据库，只是一段文字。这不是数据库，只是一段文字。");
    }
    QTemporaryDir bare;
    {
        // A bare SQLite file holding only a 教师表, to be refused for lacking teacher timetables.
        QSqlDatabase raw = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"bare"_s);
        raw.setDatabaseName(bare.filePath(u"dbLumo.db"_s));
        ASSERT_TRUE(raw.open());
        ASSERT_TRUE(execute(raw, u"CREATE TABLE 教师表 (教师名 TEXT)"_s).ok());
        raw.close();
    }
    // The connection is removed only after raw has left its scope; Qt warns while a handle to a
    // named connection still exists.
    QSqlDatabase::removeDatabase(u"bare"_s);

    // Cancelled: nothing happens. The dialog proposes the plan file's name.
    dialogs.answerFile(QString());
    // An empty file answer is a cancel: false, and the only dialog proposes the plan file's name.
    EXPECT_FALSE(data.chooseCrossPlan());
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_EQ(dialogs.asked()[0].proposed, u"dbLumo.db"_s);

    const QString otherPath = other.filePath(u"dbLumo.db"_s);
    dialogs.clear();
    // Choosing any file in a folder takes that folder's plan file as the path.
    dialogs.answerFile(other.filePath(u"课表.xlsx"_s));   // any file of that folder
    EXPECT_TRUE(data.chooseCrossPlan());
    EXPECT_EQ(state.CrossPlanDbPath, otherPath);
    EXPECT_EQ(dialogs.messages(), QStringList{u"已将 "_s + otherPath + u"做为跨方案任教的文件依据。"_s});

    struct Refused { QString folder; QString tail; };
    const Refused refused[] = {
        {t.folder(), u" 是当前排课方案自身的数据文件，不能作为跨方案任教的依据，请指定其他方案的目录。"_s},
        {empty.path(), u" 目录没有排课数据dbLumo,可重新指定。"_s},
        {text.path(), u" 不是排课数据文件，无法读取，可重新指定。"_s},
        {bare.path(), u" 内没有教师课表，不能作为跨方案任教的依据，可重新指定。"_s},
    };
    // Each refused folder gets one message with the full path and its reason, and the earlier path
    // stays.
    for (const Refused& r : refused) {
        dialogs.clear();
        dialogs.answerFile(QDir(r.folder).filePath(u"dbLumo.db"_s));
        EXPECT_FALSE(data.chooseCrossPlan());
        const QString path = QDir(r.folder).filePath(u"dbLumo.db"_s);
        EXPECT_EQ(dialogs.messages(), QStringList{u"您所指定的："_s + path + r.tail});
        EXPECT_EQ(state.CrossPlanDbPath, otherPath);
    }

    dialogs.clear();
    dialogs.answerNo();
    // Releasing asks first; no keeps the path and yes empties it.
    EXPECT_FALSE(data.releaseCrossPlan());
    EXPECT_EQ(dialogs.texts(), QStringList{u"解除路径将取消当前系统的跨方案任教限制条件。解除吗？"_s});
    EXPECT_EQ(state.CrossPlanDbPath, otherPath);
    dialogs.answerYes();
    EXPECT_TRUE(data.releaseCrossPlan());
    EXPECT_TRUE(state.CrossPlanDbPath.isEmpty());
}

// ---- The teacher workbook ----

// The work itself, with no window and no dialogs: the answer comes in as a callback and the
// messages come back in order.
TEST(BasicDataWithoutWindow, SaveTakesItsAnswerAndHandsBackItsMessages)
{
    TestDb t;
    SharedState state;
    StateReloader reloader(std::make_unique<PlanStateSource>(t.db), state, t.notifier);
    state.startUp(t.folder());
    BasicData data(t.db, state, &t.notifier);
    // BasicData reports through Outcome values instead of dialogs; a clean load has no messages.
    ASSERT_TRUE(data.load().messages.isEmpty());

    QStringList asked;
    // answer(yes) builds a question callback that records each question and returns yes, so the
    // test can count how often it is asked.
    const auto answer = [&asked](bool yes) {
        return [&asked, yes](const QString& question) {
            asked << question;
            return yes;
        };
    };
    const WeekInput week{u"5"_s, u"8"_s, u"4"_s, u"40"_s, true};
    // Declined: not done, no messages, one question asked and no row written.
    const BasicData::Outcome declined = data.save(week, answer(false));
    EXPECT_FALSE(declined.done);
    EXPECT_TRUE(declined.messages.isEmpty());
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(t.column(u"SELECT count(*) FROM 参数"_s), QStringList{u"0"_s});

    const BasicData::Outcome saved = data.save(week, answer(true));
    EXPECT_TRUE(saved.done);
    EXPECT_EQ(saved.messages, QStringList{kSaved});
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(state.DaysPerWeek, 5);

    // A refusal never reaches the question.
    const BasicData::Outcome refused = data.save(WeekInput{u"5"_s, u"8"_s, u"9"_s, u"40"_s, true}, answer(true));
    EXPECT_FALSE(refused.done);
    EXPECT_EQ(refused.messages, QStringList{u"每天上午节数不合法。"_s});
    EXPECT_EQ(asked.size(), 2);
}

TEST_F(BasicDataTest, ATableThatCannotBeReadIsSaidAndTheSaveRefused)
{
    t.exec(u"INSERT INTO 参数 VALUES (5, 8, 4, 40)"_s);
    t.exec(u"INSERT INTO 教师表 (教师名) VALUES ('张伟')"_s);
    // A table gone from under the window reads as an error, never as an empty list.
    t.exec(u"ALTER TABLE 教师表 RENAME TO 教师表旧"_s);
    dialogs.clear();
    // load reports one message naming the unreadable table.
    data.load();
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages().first().contains(u"没能全部读出"_s)) << qPrintable(dialogs.messages().first());
    EXPECT_TRUE(dialogs.messages().first().contains(u"教师表"_s));

    dialogs.clear();   // refused before the week's question is asked
    // The failed load is remembered: the save ends with the not-saved message.
    EXPECT_FALSE(data.save(week(u"5"_s, u"8"_s, u"4"_s, u"40"_s)));
    EXPECT_FALSE(dialogs.texts().contains(kSaved));
    EXPECT_TRUE(dialogs.lastText().startsWith(u"本窗口数据没有保存："_s)) << qPrintable(dialogs.lastText());

    // Once everything reads again, the window saves as before.
    t.exec(u"ALTER TABLE 教师表旧 RENAME TO 教师表"_s);
    dialogs.clear();
    // A clean load clears the earlier failure, and the following save rebuilds the teacher list.
    data.load();
    EXPECT_TRUE(dialogs.messages().isEmpty());
    dialogs.answerYes();
    EXPECT_TRUE(data.save(week(u"5"_s, u"8"_s, u"4"_s, u"40"_s)));
    EXPECT_EQ(dialogs.lastText(), kSaved);
    EXPECT_EQ(state.TeacherList, u"/张伟/"_s);
}

// A grid that cannot be read back after a save or a clear would show rows no longer stored: the
// clerk is told which, and the window saves nothing more until it reads everything again.
TEST_F(BasicDataTest, AGridThatCannotBeReadBackAfterAWriteIsSaidAndTheNextSaveRefused)
{
    // Runs once for a save and once for a clear, each with the bell-time table renamed after the
    // load.
    for (const bool clearing : {false, true}) {
        SCOPED_TRACE(clearing ? "clear" : "save");
        // The week row is rewritten so each pass starts from the same single row.
        t.exec(u"DELETE FROM 参数"_s);
        t.exec(u"INSERT INTO 参数 VALUES (5, 8, 4, 40)"_s);
        data.load();
        t.exec(u"ALTER TABLE 作息表 RENAME TO 作息表旧"_s);
        dialogs.clear();
        dialogs.answerYes();
        // The action itself succeeds; the failure comes after, when the bell-time grid cannot be
        // read back.
        EXPECT_TRUE(clearing ? data.clearAll() : data.save(week(u"5"_s, u"8"_s, u"4"_s, u"40"_s)));
        ASSERT_FALSE(dialogs.messages().isEmpty());
        EXPECT_TRUE(dialogs.messages().first().startsWith(u"本窗口的数据没能重新读出：\n作息表："_s))
            << qPrintable(dialogs.messages().first());

        dialogs.clear();
        // The failed read-back blocks the next save, as a failed load does.
        EXPECT_FALSE(data.save(week(u"5"_s, u"8"_s, u"4"_s, u"40"_s)));
        EXPECT_TRUE(dialogs.lastText().startsWith(u"本窗口数据没有保存："_s)) << qPrintable(dialogs.lastText());
        // Renamed back so the next pass starts from intact tables.
        t.exec(u"ALTER TABLE 作息表旧 RENAME TO 作息表"_s);
    }
}

TEST_F(BasicDataTest, AStoredWeekOutOfItsLimitsIsNotTaken)
{
    const struct {
        const char* row;
        const char* says;
    } cases[] = {
        {"30000, 8, 4, 40", "每周上课天数 30000"},
        {"5, 500, 4, 40", "每天上课节数 500"},
        {"5, 8, -4, 40", "上午上课节数 -4"},
        {"5, 8, 4, 100000", "班级容量 100000"},
        {"5, 3, 4, 40", "上午上课节数 4 多于每天上课节数 3"},
    };
    for (const auto& c : cases) {
        t.exec(u"DELETE FROM 参数"_s);
        t.exec(u"INSERT INTO 参数 VALUES ("_s + QString::fromUtf8(c.row) + u')');
        // The shared week is zeroed each pass so a value taken from a bad row would show.
        state.DaysPerWeek = 0;
        state.PeriodsPerDay = 0;
        state.MorningPeriods = 0;
        state.ClassCapacity = 0;
        dialogs.clear();
        // Each stored row out of its limits gives one load message quoting the field and value,
        // and leaves the shared week unset.
        data.load();
        ASSERT_EQ(dialogs.messages().size(), 1) << c.row;
        EXPECT_TRUE(dialogs.messages().first().contains(QString::fromUtf8(c.says)))
            << c.row << ": " << qPrintable(dialogs.messages().first());
        EXPECT_EQ(state.DaysPerWeek, 0) << c.row;
        EXPECT_EQ(state.PeriodsPerDay, 0) << c.row;
        EXPECT_EQ(state.ClassCapacity, 0) << c.row;
    }
}

TEST_F(BasicDataTest, GradeAndTeacherNamesFollowTheNameRuleAtTheAdd)
{
    struct Case {
        bool grade;
        QString typed;
        QString says;   // empty: added
    };
    const Case cases[] = {
        {true, u"𠮷"_s, u"要求先在框内输入合法年级名（两个字，不能为空）"_s},   // one character in two units
        {true, u"高."_s, u"年级名“高.”中含有“.”"_s},
        {true, u"高/"_s, u"年级名“高/”中含有“/”"_s},
        {true, u"高\a"_s, u"控制字符"_s},
        {true, u"高𠮷"_s, {}},
        {false, u"张/李"_s, u"教师名“张/李”中含有“/”"_s},
        {false, u"张.三"_s, u"教师名“张.三”中含有“.”"_s},
        {false, u"张+三"_s, u"教师名“张+三”中含有“+”"_s},
        {false, u"张\n三"_s, u"控制字符"_s},
        {false, u"王\u200B霞"_s, u"教师名“王□霞”中含有看不见的格式字符"_s},
        {true, u"高\u202E"_s, u"年级名“高□”中含有看不见的格式字符"_s},
        {false, u"𠮷𠮷𠮷𠮷𠮷"_s, u"4个字以内"_s},
        {false, u"𠮷𠮷𠮷𠮷"_s, {}},   // four characters in eight units
    };
    for (const Case& c : cases) {
        dialogs.clear();
        const int row = c.grade ? data.addGrade(c.typed) : data.addTeacher(c.typed, QString());
        if (c.says.isEmpty()) {
            EXPECT_GE(row, 0) << qPrintable(c.typed) << ": " << qPrintable(dialogs.texts().join(u'\n'));
            continue;
        }
        EXPECT_EQ(row, -1) << qPrintable(c.typed);
        ASSERT_EQ(dialogs.texts().size(), 1) << qPrintable(c.typed);
        EXPECT_TRUE(dialogs.texts().first().contains(c.says)) << qPrintable(dialogs.texts().first());
    }
    // Only the two accepted names are stored: characters are counted as code points, so 高𠮷 is two
    // and 𠮷𠮷𠮷𠮷 four.
    EXPECT_EQ(column(u"SELECT 年级名 FROM 年级表"_s), QStringList{u"高𠮷"_s});
    EXPECT_EQ(column(u"SELECT 教师名 FROM 教师表"_s), QStringList{u"𠮷𠮷𠮷𠮷"_s});
}

TEST_F(BasicDataTest, NamesTypedIntoTheGridsFollowTheNameRule)
{
    t.exec(u"INSERT INTO 年级表 VALUES ('高一')"_s);
    t.exec(u"INSERT INTO 教师表 (教师名, 年级) VALUES ('张伟', '高一')"_s);
    data.load();
    struct Case {
        RowTableModel* model;
        int column;
        QString typed;
        QString says;   // empty: written
    };
    // Each case edits row 0 of a grid; the teacher grid's grade column follows the grade-name
    // rule, and a bad phone character is named with its code point.
    const Case cases[] = {
        {&data.grades(), 0, u"高."_s, u"年级名“高.”中含有“.”"_s},
        {&data.grades(), 0, u"高一年"_s, u"合法年级名"_s},
        {&data.teachers(), 0, u"张/李"_s, u"教师名“张/李”中含有“/”"_s},
        {&data.teachers(), 0, QString(5000, u'张'), u"4个字以内"_s},
        {&data.teachers(), 0, u"张\r"_s, u"控制字符"_s},
        {&data.teachers(), 0, u"李\u2060娜"_s, u"教师名“李□娜”中含有看不见的格式字符"_s},
        {&data.teachers(), TeacherModel::GradeColumn, u"高+"_s, u"年级名“高+”中含有“+”"_s},
        {&data.teachers(), 0, u"李明²"_s, u"教师名“李明²”中的“²”（U+00B2）"_s},
        {&data.teachers(), 0, u"8"_s, u"教师名“8”只有数字"_s},
        {&data.grades(), 0, u"高ー"_s, u"年级名“高ー”中的“ー”（U+30FC）"_s},
        {&data.teachers(), TeacherModel::PhoneColumn, u"8人"_s, u"手机号“8人”中的“人”（U+4EBA）"_s},
        {&data.teachers(), TeacherModel::PhoneColumn, u" 13800000001 "_s, {}},
        {&data.teachers(), 0, u"李娜"_s, {}},
    };
    for (const Case& c : cases) {
        dialogs.clear();
        const QString before = c.model->index(0, c.column).data().toString();
        const bool written = c.model->setData(c.model->index(0, c.column), c.typed);
        if (c.says.isEmpty()) {
            EXPECT_TRUE(written) << qPrintable(c.typed);
            continue;
        }
        EXPECT_FALSE(written) << qPrintable(c.typed);
        ASSERT_EQ(dialogs.messages().size(), 1) << qPrintable(c.typed);
        EXPECT_TRUE(dialogs.messages().first().contains(c.says)) << qPrintable(dialogs.messages().first());
        // A refused edit leaves the grid showing its earlier value.
        EXPECT_EQ(c.model->index(0, c.column).data().toString(), before);
    }
    EXPECT_EQ(column(u"SELECT 年级名 FROM 年级表"_s), QStringList{u"高一"_s});
    // Only the last two cases are written: the trimmed phone and the rename to 李娜.
    EXPECT_EQ(table(u"SELECT 教师名, 年级, 手机号 FROM 教师表"_s), (QVector<QStringList>{{u"李娜"_s, u"高一"_s, u"13800000001"_s}}));
}

// The teacher grid takes no second teacher of one name, however the name is typed (a
// compatibility ideograph folds to its ordinary one), no total's word and no phone holding what
// shows nothing; each refusal names its cause and rows, and the list stays as it was.
TEST_F(BasicDataTest, TheTeacherGridRefusesWhatTheTeacherWorkbookRefuses)
{
    t.exec(u"INSERT INTO 教师表 (教师名, 手机号) VALUES ('王芳', '13800000001'), ('李东', NULL), ('赵六', NULL)"_s);
    data.load();
    TeacherModel& teachers = data.teachers();
    struct Case {
        int row;
        int column;
        QString typed;
        QString says;   // empty: written
    };
    // Rows in the messages are 1-based, and the folded name, not the typed one, is quoted.
    const Case cases[] = {
        {0, 0, u"李东"_s, u"教师名“李东”已在第 2 行，第 1 行不能也改为这个名字"_s},
        {0, 0, u"\uF9E1东"_s, u"教师名“李东”已在第 2 行，第 1 行不能也改为这个名字"_s},
        {2, 0, u" 王芳 "_s, u"教师名“王芳”已在第 1 行，第 3 行"_s},
        {0, 0, u"合计"_s, u"教师名“合计”是合计的字样"_s},
        {0, 0, u"總計"_s, u"教师名“總計”是合计的字样"_s},
        {0, TeacherModel::PhoneColumn, u"1390000\u200B1111"_s, u"手机号“1390000□1111”中不能有看不见的格式字符"_s},
        {0, TeacherModel::PhoneColumn, u"１３９００００１１１１"_s, u"（U+FF11）"_s},
        {1, 0, u"李东"_s, {}},    // its own name again
        {1, 0, u"李东2"_s, {}},   // a namesake told apart
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        dialogs.clear();
        // Each refusal gives one message and leaves the row as it was.
        const bool written = teachers.setData(teachers.index(c.row, c.column), c.typed);
        if (c.says.isEmpty()) {
            EXPECT_TRUE(written) << qPrintable(dialogs.messages().join(u'\n'));
            continue;
        }
        EXPECT_FALSE(written);
        ASSERT_EQ(dialogs.messages().size(), 1);
        EXPECT_TRUE(dialogs.messages().first().contains(c.says)) << qPrintable(dialogs.messages().first());
    }
    // The add takes a name and a phone by the same rules.
    dialogs.clear();
    EXPECT_EQ(data.addTeacher(u"合计"_s, QString()), -1);
    EXPECT_EQ(data.addTeacher(u"周敏"_s, u"1390000\u200B1111"_s), -1);
    ASSERT_EQ(dialogs.texts().size(), 2);
    EXPECT_TRUE(dialogs.texts().at(0).contains(u"是合计的字样"_s)) << qPrintable(dialogs.texts().at(0));
    EXPECT_TRUE(dialogs.texts().at(1).contains(u"看不见的格式字符"_s)) << qPrintable(dialogs.texts().at(1));
    // After all the edits only the second row changed, to 李东2; 王芳, her phone and 赵六 are untouched.
    EXPECT_EQ(table(u"SELECT 教师名, 手机号 FROM 教师表 ORDER BY rowid"_s),
              (QVector<QStringList>{{u"王芳"_s, u"13800000001"_s}, {u"李东2"_s, u"NULL"_s}, {u"赵六"_s, u"NULL"_s}}));
}
