/*
 * Tests the read-only queries over a QuerySnapshot: the teacher and class load views, sameCells,
 * CrossCheck's comparison of teacher rows with class timetables, and SlotLists' per-slot lists,
 * choices and list file. Most tests build the snapshot in memory with the chainable School builder
 * on a 2-day by 3-period week. There a slot's index is (period − 1) × 2 + (day − 1), so day 2 of
 * period 3 is cell 5. The last test reads the snapshot from a BoardFixture database and runs the
 * same views and check on it.
 */
#include "scheduling/crosscheck.h"
#include "scheduling/slotlists.h"
#include "scheduling/timetablequery.h"

#include "boardfixture.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// A school built in memory: a week of 2 days by 3 periods (2 in the morning).
struct School {
    QuerySnapshot s;

    School() { s.week = Week{2, 3, 2}; }
    // Each builder method returns *this, so a case can be written as one chained expression inside
    // a test table.
    School& teacher(const QString& name)
    {
        s.teachers << name;
        return *this;
    }
    School& assign(const QString& teacher, const QString& className, const QString& course, double periods)
    {
        s.assignments << Assignment{teacher, className, course, periods, u"高一"_s};
        return *this;
    }
    // One 教师课表 row: teacher, period and the texts of the two days (null for an empty string).
    School& teacherRow(const QString& teacher, int period, const QString& day1, const QString& day2)
    {
        // A null QString becomes a null QVariant, the way Qt SQL reads a NULL column. An empty but
        // non-null string would stay a string value.
        const auto cell = [](const QString& t) { return t.isNull() ? QVariant() : QVariant(t); };
        s.teacherRows[teacher] << QVariantList{teacher, period, cell(day1), cell(day2)};
        return *this;
    }
    School& division(const QString& name, const QVector<DivisionCourse>& courses)
    {
        s.classes << DivisionClass{name, true, courses};
        return *this;
    }
    School& lesson(const QString& className, Slot slot, const QString& course, const QString& teacher)
    {
        ClassTimetable& t = s.classTimetables[className];
        // The first lesson of a class sizes its cells to the whole week, 6 here, all free. Later
        // lessons overwrite one cell each.
        if (t.cells.isEmpty())
            t.cells.resize(s.week.slotCount());
        t.cells[s.week.index(slot)] = Lesson{course, teacher};
        return *this;
    }
};

// Renders only the non-empty cells as "index=text", so the expected weeks list just the filled
// slots. A lesson at the wrong index then shows up as a different string.
QStringList filled(const QVector<QString>& cells)
{
    QStringList out;
    for (int i = 0; i < cells.size(); ++i)
        if (!cells[i].isEmpty())
            out << QString::number(i) + u'=' + cells[i];
    return out;
}

} // namespace

TEST(TimetableQuery, TeacherListsAndWeek)
{
    // In case one, 高一3.语文 at cell 4 has no assignment, so it shows in the week but neither list
    // counts it. 高一1.语文 at cells 0 and 5 counts 2 and 高一2.语文 counts 1, giving 3 placed against 5
    // set. The last case shows the padded text trimmed in the week and still counted.
    const struct {
        const char* what;
        School school;
        QStringList set;
        QStringList placed;
        QStringList cells;
    } cases[] = {
        {"lessons counted by their exact text, a lesson without an assignment shown but not counted",
         School()
             .assign(u"张三"_s, u"高一1"_s, u"语文"_s, 3)
             .assign(u"张三"_s, u"高一2"_s, u"语文"_s, 2)
             .teacherRow(u"张三"_s, 1, u"高一1.语文"_s, u"高一2.语文"_s)
             .teacherRow(u"张三"_s, 3, u"高一3.语文"_s, u"高一1.语文"_s),
         {u"教师已设："_s, u"高一1.语文:3"_s, u"高一2.语文:2"_s, u"----共计节数 5"_s},
         {u"教师已排："_s, u"高一1.语文:2"_s, u"高一2.语文:1"_s, u"----共计节数 3"_s},
         {u"0=高一1.语文"_s, u"1=高一2.语文"_s, u"4=高一3.语文"_s, u"5=高一1.语文"_s}},
        {"a teacher without assignments still shows his week",
         School().teacherRow(u"张三"_s, 2, QString(), u"高一1.数学"_s),
         {u"教师已设："_s, u"----共计节数 0"_s},
         {u"教师已排："_s, u"----共计节数 0"_s},
         {u"3=高一1.数学"_s}},
        {"the same class and course assigned twice is one lesson",
         School()
             .assign(u"张三"_s, u"高一1"_s, u"语文"_s, 3)
             .assign(u"张三"_s, u"高一1"_s, u"语文"_s, 3)
             .teacherRow(u"张三"_s, 1, u"高一1.语文"_s, u"高一1.语文"_s),
         {u"教师已设："_s, u"高一1.语文:3"_s, u"----共计节数 3"_s},
         {u"教师已排："_s, u"高一1.语文:2"_s, u"----共计节数 2"_s},
         {u"0=高一1.语文"_s, u"1=高一1.语文"_s}},
        {"of two rows of a period the filled cell shows, both are counted",
         School()
             .assign(u"张三"_s, u"高一1"_s, u"语文"_s, 2)
             .teacherRow(u"张三"_s, 1, u"高一1.语文"_s, QString())
             .teacherRow(u"张三"_s, 1, QString(), u" 高一1.语文 "_s),
         {u"教师已设："_s, u"高一1.语文:2"_s, u"----共计节数 2"_s},
         {u"教师已排："_s, u"高一1.语文:2"_s, u"----共计节数 2"_s},
         {u"0=高一1.语文"_s, u"1=高一1.语文"_s}},
    };
    for (const auto& c : cases) {
        const TeacherLoad load = TimetableQuery::teacherView(c.school.s, u"张三"_s);
        EXPECT_EQ(load.setLines, c.set) << c.what;
        EXPECT_EQ(load.placedLines, c.placed) << c.what;
        EXPECT_EQ(filled(load.cells), c.cells) << c.what;
    }
}

TEST(TimetableQuery, ClassListsCountExactCourseNames)
{
    School school;
    school.division(u"高一1"_s, {{u"英语"_s, u"王五"_s, 3}, {u"英语听说"_s, u"赵六"_s, 1.5},
                                 {u"数学"_s, QString(), 4}, {u"物理"_s, u"钱七"_s, QVariant()}})
        .lesson(u"高一1"_s, {1, 1}, u"英语"_s, u"王五"_s)
        .lesson(u"高一1"_s, {2, 1}, u"英语听说"_s, u"赵六"_s)
        .lesson(u"高一1"_s, {1, 3}, u"英语"_s, u"王五"_s)
        .lesson(u"高一2"_s, {1, 1}, u"语文"_s, u"张三"_s);

    // 英语 at cells 0 and 4 counts 2, and 英语听说 at cell 1 counts only for itself. 数学 has no teacher
    // and is dropped, while 物理 has no hours and adds 0. That gives 3 + 1.5 = 4.5 set and 3 placed.
    const ClassLoad load = TimetableQuery::classView(school.s, u"高一1"_s);
    // A course without a teacher is not taught; one without hours counts 0.
    EXPECT_EQ(load.setLines, (QStringList{u"班级已设："_s, u"英语.王五:3 节"_s, u"英语听说.赵六:1.5 节"_s,
                                          u"物理.钱七:0 节"_s, u"---共计节数 4.5"_s}));
    EXPECT_EQ(load.placedLines, (QStringList{u"班级已排："_s, u"英语.王五:2节"_s, u"英语听说.赵六:1节"_s,
                                             u"物理.钱七:0节"_s, u"----共计节数 3"_s}));
    EXPECT_EQ(filled(load.cells), (QStringList{u"0=英语"_s, u"1=英语听说"_s, u"4=英语"_s}));

    // A class without a division row: headers and totals, and its week all the same.
    const ClassLoad other = TimetableQuery::classView(school.s, u"高一2"_s);
    EXPECT_EQ(other.setLines, (QStringList{u"班级已设："_s, u"---共计节数 0"_s}));
    EXPECT_EQ(other.placedLines, (QStringList{u"班级已排："_s, u"----共计节数 0"_s}));
    EXPECT_EQ(filled(other.cells), QStringList{u"0=语文"_s});
}

TEST(TimetableQuery, SameCellsMarkExactlyEqualTexts)
{
    const QVector<QString> cells{u"高一1.语文"_s, QString(), u"高一1.语文"_s, u"高一1.语文课"_s, QString()};
    // sameCells returns, in order, every index whose text equals that of the chosen cell. Empty
    // cells match each other, so 1 gives 1 and 4. A longer name matches only itself, and an index
    // past the end gives nothing.
    EXPECT_EQ(TimetableQuery::sameCells(cells, 0), (QVector<int>{0, 2}));
    EXPECT_EQ(TimetableQuery::sameCells(cells, 1), (QVector<int>{1, 4}));
    EXPECT_EQ(TimetableQuery::sameCells(cells, 3), QVector<int>{3});
    EXPECT_TRUE(TimetableQuery::sameCells(cells, 5).isEmpty());
}

namespace {

// A consistent school: 张三 teaches 语文 in 高一1 twice, 李四 数学 once.
School consistentSchool()
{
    // Teacher rows and class cells agree: 张三 at cells 0 and 3 and 李四 at cell 1. Each teacher's
    // placed count also equals his assignment.
    School school;
    school.teacher(u"张三"_s).teacher(u"李四"_s);
    school.division(u"高一1"_s, {{u"语文"_s, u"张三"_s, 2}, {u"数学"_s, u"李四"_s, 1}});
    school.assign(u"张三"_s, u"高一1"_s, u"语文"_s, 2).assign(u"李四"_s, u"高一1"_s, u"数学"_s, 1);
    school.teacherRow(u"张三"_s, 1, u"高一1.语文"_s, QString()).teacherRow(u"张三"_s, 2, QString(), u"高一1.语文"_s);
    school.teacherRow(u"李四"_s, 1, QString(), u"高一1.数学"_s);
    school.lesson(u"高一1"_s, {1, 1}, u"语文"_s, u"张三"_s)
        .lesson(u"高一1"_s, {2, 2}, u"语文"_s, u"张三"_s)
        .lesson(u"高一1"_s, {2, 1}, u"数学"_s, u"李四"_s);
    return school;
}

// Each finding becomes "prompt @cell", with -1 for a teacher's totals. The callback returns false
// once the list reaches stopAfter, which stops the run. The default -1 never equals a size, so the
// run goes on to the end.
QStringList findingsOf(const QuerySnapshot& school, int stopAfter = -1, bool* completed = nullptr)
{
    QStringList found;
    const bool done = CrossCheck::run(school, [&](const CrossCheckFinding& f) {
        found << f.prompt() + u" @"_s + QString::number(f.cell);
        return found.size() != stopAfter;
    });
    if (completed)
        *completed = done;
    return found;
}

} // namespace

TEST(CrossCheck, FindsEachDisagreementOnce)
{
    const QString totals = u"发现： 教师 张三  的 已设课程节数和已排课程节数不符！继续校验吗？ @-1"_s;
    const auto lesson = [](const QString& teacher, int cell) -> QString {
        return u"发现： 教师 "_s + teacher + u"   的 高一1 班 课程不符！继续校验吗？ @"_s + QString::number(cell);
    };
    // Case four gives 张三 a third 高一1.语文 against 2 set, so the totals finding comes first and cell
    // 4 follows. In case five 王五's 高一1.英语 has no assignment, so his totals stay 0 against 0 and
    // only the cell is reported.
    const struct {
        const char* what;
        School school;
        QStringList found;
    } cases[] = {
        {"a consistent school passes", consistentSchool(), {}},
        {"a class cell showing another course, the teacher's totals agreeing",
         consistentSchool().lesson(u"高一1"_s, {2, 2}, u"英语"_s, u"王五"_s),
         {lesson(u"张三"_s, 3)}},
        {"two teacher cells of the same lesson disagreeing: each slot once",
         consistentSchool()
             .lesson(u"高一1"_s, {1, 1}, QString(), QString())
             .lesson(u"高一1"_s, {2, 2}, QString(), QString()),
         {lesson(u"张三"_s, 0), lesson(u"张三"_s, 3)}},
        {"a lesson placed without its assignment: totals, then the cells",
         consistentSchool().teacherRow(u"张三"_s, 3, u"高一1.语文"_s, QString()),
         {totals, lesson(u"张三"_s, 4)}},
        {"a teacher without assignments is compared too",
         consistentSchool().teacher(u"王五"_s).teacherRow(u"王五"_s, 3, QString(), u"高一1.英语"_s),
         {lesson(u"王五"_s, 5)}},
        {"a class outside the class list and a note are not compared",
         consistentSchool().teacherRow(u"李四"_s, 3, u"高三9.数学"_s, u"教研会"_s),
         {}},
    };
    for (const auto& c : cases) {
        bool completed = false;
        EXPECT_EQ(findingsOf(c.school.s, -1, &completed), c.found) << c.what;
        EXPECT_TRUE(completed) << c.what;
    }
}

TEST(CrossCheck, NoStopsAtOnceAndProgressCountsTeachers)
{
    School school = consistentSchool();
    // This makes two disagreements, at cells 0 and 1. Stopping after the first makes run return
    // false.
    school.lesson(u"高一1"_s, {1, 1}, QString(), QString()).lesson(u"高一1"_s, {2, 1}, QString(), QString());
    bool completed = true;
    EXPECT_EQ(findingsOf(school.s, 1, &completed).size(), 1);
    EXPECT_FALSE(completed);

    // Progress is reported once for each teacher checked: 1, then 2, for 张三 and 李四.
    QVector<int> progress;
    EXPECT_TRUE(CrossCheck::run(consistentSchool().s, [](const CrossCheckFinding&) { return true; },
                                [&](int done) { progress << done; }));
    EXPECT_EQ(progress, (QVector<int>{1, 2}));
}

TEST(SlotLists, ClassesInLessonAndFreeTeachers)
{
    School school = consistentSchool();
    school.teacher(u"王五"_s).teacher(u"赵六"_s);
    school.teacherRow(u"王五"_s, 1, QString(), QString());   // a row of the period, empty that day
    school.division(u"高一2"_s, {});
    school.lesson(u"高一2"_s, {1, 1}, u"体育"_s, QString());   // no teacher: not listed
    school.lesson(u"高一2"_s, {2, 1}, u"物理"_s, u"赵六"_s);
    // 赵六 has no row of 教师课表 at all: free wherever the class timetable may say otherwise.
    const struct {
        Slot slot;
        QStringList inClass;
        QStringList free;
    } cases[] = {
        {{1, 1}, {u"高一1  语文 张三"_s}, {u"李四"_s, u"王五"_s, u"赵六"_s}},
        {{2, 1}, {u"高一1  数学 李四"_s, u"高一2  物理 赵六"_s}, {u"张三"_s, u"王五"_s, u"赵六"_s}},
        {{2, 2}, {u"高一1  语文 张三"_s}, {u"李四"_s, u"王五"_s, u"赵六"_s}},
        {{1, 3}, {}, {u"张三"_s, u"李四"_s, u"王五"_s, u"赵六"_s}},
        {{1, 4}, {}, {}},   // outside the week
    };
    // A teacher is busy only where his own 教师课表 cell is filled: 张三 at {1,1} and {2,2}, 李四 at
    // {2,1}. An entry reads "class  course teacher" with two spaces after the class. {1,4} lies
    // past the 3 periods, so both of its lists are empty.
    for (const auto& c : cases) {
        EXPECT_EQ(SlotLists::inClass(school.s, c.slot), c.inClass) << c.slot.day << "/" << c.slot.period;
        EXPECT_EQ(SlotLists::freeTeachers(school.s, c.slot), c.free) << c.slot.day << "/" << c.slot.period;
    }
}

TEST(SlotLists, ChoicesFollowTheWeek)
{
    // Day names follow the week's day count, up to 星期日 for a 7-day week. Period names run from 第1节
    // to the period count.
    EXPECT_EQ(SlotLists::dayChoices(Week{5, 3, 2}),
              (QStringList{u"星期一"_s, u"星期二"_s, u"星期三"_s, u"星期四"_s, u"星期五"_s}));
    EXPECT_EQ(SlotLists::dayChoices(Week{7, 1, 1}).last(), u"星期日"_s);
    EXPECT_EQ(SlotLists::periodChoices(Week{5, 3, 2}), (QStringList{u"第1节"_s, u"第2节"_s, u"第3节"_s}));
}

TEST(SlotLists, ListFileIsGb18030WithCrLfAndAClosingEmptyLine)
{
    QTemporaryDir dir;
    const struct {
        QStringList entries;
        QByteArray bytes;
    } cases[] = {
        {{u"高一1  语文 张三"_s, u"李四"_s}, QByteArray("\xB8\xDF\xD2\xBB" "1  \xD3\xEF\xCE\xC4 \xD5\xC5\xC8\xFD\r\n"
                                                     "\xC0\xEE\xCB\xC4\r\n\r\n")},
        {{}, QByteArray("\r\n")},
    };
    // Each entry is written with a CR LF after it, and one more CR LF ends the file, so an empty
    // list still writes a single CR LF. In both cases the file is 名单.txt inside the given folder.
    for (const auto& c : cases) {
        const Result<QString> path = SlotLists::writeListFile(dir.path(), c.entries);
        ASSERT_TRUE(path.ok()) << path.error().toStdString();
        EXPECT_EQ(*path, QDir(dir.path()).filePath(u"名单.txt"_s));
        QFile file(*path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), c.bytes);
    }
    // The write fails when the target folder does not exist.
    EXPECT_FALSE(SlotLists::writeListFile(dir.path() + u"/无此文件夹"_s, {u"李四"_s}).ok());
}

TEST(TimetableQuery, ReadsTheSchoolFromTheDatabase)
{
    BoardFixture f;
    f.t.exec(u"INSERT INTO 任课表 (教师, 班级名, 课程, 节数, 年级) VALUES ('张三', '高一1', '语文', 4, '高一')"_s);
    f.teacherRow(u"张三"_s, 1, {u"高一1.语文"_s});
    // The class as an older build stored it, with blanks around it.
    f.t.storeAsEarlier(u"INSERT INTO 班级课表 (班级, 节序, 周一, 师一) VALUES (' 高一1 ', 1, '语文', '张三')"_s);
    // The class name stored with blanks around it is matched to 高一1 once read, which is why its
    // one 语文 lesson counts for 高一1 below.
    const Result<QuerySnapshot> school = TimetableQuery::read(f.t.db, Week{5, 4, 2});
    ASSERT_TRUE(school.ok()) << school.error().toStdString();
    // The teachers come back in this order, though rows are written here only for 张三, so the other
    // two come from the fixture's database.
    EXPECT_EQ(school->teachers, (QStringList{u"张三"_s, u"李四"_s, u"王五"_s}));
    EXPECT_EQ(school->classList(), (QStringList{u"高一1"_s, u"高一10"_s}));
    EXPECT_EQ(TimetableQuery::teacherView(*school, u"张三"_s).placedLines.value(1), u"高一1.语文:1"_s);
    EXPECT_EQ(TimetableQuery::classView(*school, u"高一1"_s).placedLines.value(1), u"语文.张三:1节"_s);
    // 4 periods set against 1 placed gives 张三's totals finding at -1.
    EXPECT_TRUE(findingsOf(*school).contains(
        u"发现： 教师 张三  的 已设课程节数和已排课程节数不符！继续校验吗？ @-1"_s));
}
