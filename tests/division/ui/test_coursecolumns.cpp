/*
 * Tests that CourseColumns adds and drops a course with its hours column in 设课表. After each call
 * the tests check the columns of 设课表, 课程表 and the shared state's course lists, and after a drop
 * also the timetables and 任课表. Every test starts from DivisionFixture's plan, which holds the
 * courses 语文 and 数学. A refused, declined or failed call must leave all of these as they were. A
 * drop is given the grid indexes of the two picked columns and the lock flag, and asks a yes/no
 * question before it writes.
 */
#include "division/coursecolumns.h"

#include "divisiontablefixture.h"

using namespace Qt::StringLiterals;

namespace {

// Adds only shortcuts for reading the tables back, plus a CourseColumns built on the fixture's
// database, state, questions and notifier.
class CourseColumnsTest : public DivisionFixture {
protected:
    QStringList divisionColumns() { return t.db.columns(u"设课表"_s); }
    QStringList courseTable() { return column(u"SELECT 课程名 FROM 课程表 ORDER BY rowid"_s); }
    // Derived members are built after the base, so t, state and questions already exist when
    // CourseColumns takes them.
    CourseColumns courses{t.db, state, questions, &t.notifier};
};

TEST_F(CourseColumnsTest, AddAppendsThePairAndRebuildsCourses)
{
    const Status r = courses.addCourse(u"英语"_s);
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    EXPECT_EQ(divisionColumns(),
              (QStringList{u"编号"_s, u"年级"_s, u"班别"_s, u"语文"_s, u"语文数"_s, u"数学"_s, u"数学数"_s, u"英语"_s,
                           u"英语数"_s}));
    EXPECT_EQ(courseTable(), (QStringList{u"语文"_s, u"数学"_s, u"英语"_s}));
    EXPECT_EQ(state.CourseNames, (QStringList{u""_s, u"语文"_s, u"数学"_s, u"英语"_s}));
    EXPECT_EQ(state.CourseList, u"/语文/数学/英语/"_s);
    EXPECT_EQ(state.CourseCount, 3);
    // Existing rows keep their cells; the new course has none yet.
    EXPECT_EQ(cell(u"高一1"_s, u"语文"_s), u"张三"_s);
    EXPECT_EQ(value(u"SELECT count(*) FROM 设课表 WHERE 英语 IS NOT NULL OR 英语数 IS NOT NULL"_s), u"0"_s);
}

TEST_F(CourseColumnsTest, HostileOrCollidingNamesAreRefusedAndChangeNothing)
{
    // ab is stored first so that the AB case meets an existing column that differs only in case.
    ASSERT_TRUE(courses.addCourse(u"ab"_s).ok());
    const QStringList before = divisionColumns();
    struct Case { QString name; QString message; };
    const QString twoChars = u"要求先在框内输入合法课程名（2个字，不能为空），才能添加到课程名列中。"_s;
    const QString badChars = u"含有引号、空格、分隔符或控制字符，不能作为列名。"_s;
    // Refusals are matched with endsWith, so text before the reason is left unchecked.
    const Case cases[] = {
        {u""_s, twoChars},
        {u"英"_s, twoChars},
        {u"英语课"_s, twoChars},
        // Two UTF-16 units or two code points that the clerk sees as one character.
        {u"😀"_s, twoChars},
        {u"e\u0301"_s, twoChars},
        {u"语文"_s, u"已有该课程！不能再添加: 语文"_s},
        {u"a\""_s, badChars},
        {u"a'"_s, badChars},
        {u"a;"_s, badChars},
        {u"a "_s, badChars},
        {u"a\n"_s, badChars},
        {u"编号"_s, u"课程名不能与编号、年级、班别同名。"_s},
        {u"年级"_s, u"课程名不能与编号、年级、班别同名。"_s},
        {u"AB"_s, u"分工表中已有同名的列，不能添加课程：AB"_s},
    };
    for (const Case& c : cases) {
        const Status s = courses.addCourse(c.name);
        ASSERT_FALSE(s.ok()) << c.name.toStdString();
        EXPECT_TRUE(s.error().endsWith(c.message)) << c.name.toStdString() << " -> " << s.error().toStdString();
    }
    // The column list taken before the loop must survive every refused name unchanged.
    EXPECT_EQ(divisionColumns(), before);
    EXPECT_EQ(courseTable(), (QStringList{u"语文"_s, u"数学"_s, u"ab"_s}));
}

TEST_F(CourseColumnsTest, DropTakesLessonsAndAssignmentsOfThatCourseOnly)
{
    dialogs.answerYes();
    // With 编号 at index 0, indexes 5 and 6 are 数学 and 数学数.
    const Result<QString> r = courses.dropCourse(5, 6, false);
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    EXPECT_EQ(r.value(), u"已完成删除。"_s);
    // The question joins the two column names with nothing between them.
    EXPECT_EQ(dialogs.texts().first(), u"确实要删除 数学数学数 两列吗？"_s);
    EXPECT_EQ(divisionColumns(), (QStringList{u"编号"_s, u"年级"_s, u"班别"_s, u"语文"_s, u"语文数"_s}));
    EXPECT_EQ(value(u"SELECT 周一 || '|' || 周二 || '|' || 师二 || '|' || 周六 FROM 班级课表 WHERE 班级 = '高一1'"_s),
              u"语文|||数学"_s);
    EXPECT_EQ(value(u"SELECT 周二 || '|' || 周三 || '|' || 周六 FROM 教师课表 WHERE 教师 = '李四'"_s),
              u"||高一1.数学"_s);
    EXPECT_EQ(value(u"SELECT 周一 FROM 教师课表 WHERE 教师 = '张三'"_s), u"高一1.语文"_s);
    EXPECT_EQ(column(u"SELECT DISTINCT 课程 FROM 任课表"_s), QStringList{u"语文"_s});
    EXPECT_EQ(courseTable(), QStringList{u"语文"_s});
    EXPECT_EQ(state.CourseList, u"/语文/"_s);
    EXPECT_EQ(state.CourseCount, 1);
}

TEST_F(CourseColumnsTest, DropRefusesWrongSelectionsLockAndNo)
{
    const QString wrongPick =
        u"选择的列不能接受或未选列。请用鼠标在设课表标题行中拖选两个相邻列（课程列在前,节数列在后；年级列、 班别列不能选）"_s;
    struct Case { int first; int last; bool locked; QString message; };
    // The locked case comes first, so the lock is checked before the picked range. Each of {1,2},
    // {2,3} and {0,2} takes in 年级 or 班别, and each gets the first-columns refusal rather than a
    // width or pick error. {3,5} spans three columns. {4,5} starts on an hours column.
    const Case cases[] = {
        {3, 4, true, u"表格被锁不能进行操作。"_s},
        {1, 2, false, u"表格首列和次首列不能进行删除。"_s},
        {2, 3, false, u"表格首列和次首列不能进行删除。"_s},
        {0, 2, false, u"表格首列和次首列不能进行删除。"_s},
        {3, 5, false, u"一次不能删除2列以上。"_s},
        {4, 5, false, wrongPick},
        {3, 3, false, wrongPick},
        {0, 1, false, wrongPick},
        {-1, -1, false, wrongPick},
    };
    for (const Case& c : cases) {
        const Result<QString> r = courses.dropCourse(c.first, c.last, c.locked);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), c.message) << c.first << ".." << c.last;
    }
    // A declined question gives an error with empty text. The 7 columns and the 7 rows of 任课表 are
    // still there.
    dialogs.answerNo();
    const Result<QString> declined = courses.dropCourse(3, 4, false);
    EXPECT_FALSE(declined.ok());
    EXPECT_TRUE(declined.error().isEmpty());
    EXPECT_EQ(divisionColumns().size(), 7);
    EXPECT_EQ(column(u"SELECT count(*) FROM 任课表"_s), QStringList{u"7"_s});
}

TEST_F(CourseColumnsTest, FailedDropIsReportedAndRolledBack)
{
    // An index on the column makes SQLite refuse to drop it.
    t.exec(u"CREATE INDEX 数学索引 ON 设课表 (数学)"_s);
    dialogs.answerYes();
    const Result<QString> r = courses.dropCourse(5, 6, false);
    ASSERT_FALSE(r.ok());
    // The whole drop is undone: the columns, the 数学 lesson in 班级课表, the 3 rows of 任课表 and the
    // state's course list all stay.
    EXPECT_TRUE(r.error().startsWith(u"删除课程“数学”失败，分工表未作改动："_s)) << r.error().toStdString();
    EXPECT_EQ(divisionColumns().size(), 7);
    EXPECT_EQ(value(u"SELECT 周二 FROM 班级课表 WHERE 班级 = '高一1'"_s), u"数学"_s);
    EXPECT_EQ(column(u"SELECT count(*) FROM 任课表 WHERE 课程 = '数学'"_s), QStringList{u"3"_s});
    EXPECT_EQ(state.CourseList, u"/语文/数学/"_s);
}

} // namespace
