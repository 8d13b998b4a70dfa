/*
 * Checks what the class board builds from the database and shared state. That covers course labels
 * from the plan and saved lessons, grade-separated teacher lists, sync groups from paired-class
 * rows and the full BoardLoader::load result. It also covers how load reports a failing step, how
 * another plan's teacher timetables are read, and how head teachers are written back to 班级表. Each
 * test builds its own BoardFixture, so cases share no database rows.
 */
#include "basicdata/basicdatastorage.h"
#include "core/stateloader.h"
#include "division/planstatesource.h"
#include "scheduling/boardloader.h"
#include "scheduling/classboard.h"
#include "scheduling/planstorage.h"

#include "boardfixture.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// A trailing asterisk marks a marked label, so marks are compared together with the caption text.
QStringList captions(const QVector<CourseLabel>& labels)
{
    QStringList out;
    for (const CourseLabel& l : labels)
        out << l.caption() + (l.marked ? u"*"_s : QString());
    return out;
}

TEST(ClassBoardLabels, MatchByClassNameAndLowerOnlyTheExactCourse)
{
    BoardFixture f;
    // Saved lessons: two of 英语, one of 英语听说, one of 美术 (no label), one of 语文.
    const QString row = u"INSERT INTO 班级课表 (班级, 节序, 周一, 周二, 周三, 师一, 师二, 师三) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s;
    // The 周二 value is padded with spaces yet still counts as a lesson of 英语, lowering that label
    // by two in all; 英语听说 is a different course and lowers only its own label.
    f.t.exec(row, {u"高一1"_s, u"1"_s, u"英语"_s, u" 英语 "_s, u"英语听说"_s, u"王五"_s, QVariant(), QVariant()});
    f.t.exec(row, {u"高一1"_s, u"2"_s, u"美术"_s, QVariant(), u"语文"_s, u"钱八"_s, QVariant(), u"张三"_s});
    f.t.exec(row, {u"高一1"_s, u"9"_s, u"语文"_s, QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    // Only the plan is kept; the labels below are computed from it for each class entry.
    const SchoolPlan plan = BoardLoader::load(f.t.db, f.state).plan;

    struct Case {
        QString entry;
        QString headTeachers;
        QStringList expected;
    };
    // The head-teacher text marks with an asterisk the label taught by the class's head teacher;
    // an entry with a suffix after a slash matches by its class name, and a class without division
    // rows yields no labels.
    const QVector<Case> cases{
        {u"高一1"_s, QString(), {u"3/语文/4/张三"_s, u"1/英语/3/王五"_s, u"1/英语听说/2/孙八"_s}},
        {u"高一1"_s, u"/高一1:王五/高一10:/"_s, {u"3/语文/4/张三"_s, u"1/英语/3/王五*"_s, u"1/英语听说/2/孙八"_s}},
        {u"高一10"_s, u"/高一1:王五/高一10:/"_s, {u"5/语文/5/张三"_s, u"4/数学/4/李四"_s}},
        {u"高一10/走班"_s, QString(), {u"5/语文/5/张三"_s, u"4/数学/4/李四"_s}},
        {u"高二1"_s, QString(), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(captions(ClassBoard::labels(plan, c.entry, c.headTeachers)), c.expected) << c.entry.toStdString();

    const ClassTimetable week = plan.classTimetable(u"高一1"_s);
    // The padded cell reads back trimmed, and its teacher is empty because 师二 is null in that row.
    EXPECT_EQ(week.cells[plan.week.index(2, 1)], (Lesson{u"英语"_s, QString()}));
    // A lesson of a course without a label is still kept in the class week, together with its
    // teacher.
    EXPECT_EQ(week.cells[plan.week.index(1, 2)], (Lesson{u"美术"_s, u"钱八"_s}));
}

TEST(ClassBoardLists, TeacherSeparatorsFollowGradeChanges)
{
    const QVector<QPair<QVariant, QVariant>> rows{
        {u"甲"_s, u"高一"_s}, {u"乙"_s, u"高二"_s}, {u"丙"_s, u"高一"_s}, {u"丁"_s, QVariant()}, {u"戊"_s, u"高一"_s}};
    // A separator comes only where the grade differs from the last one seen. A null grade adds
    // none and leaves the last grade standing, so the teacher after it, in 高一 again, gets no
    // separator.
    EXPECT_EQ(ClassBoard::teacherItems(rows), (QStringList{u"----高一"_s, u"甲"_s, u"----高二"_s, u"乙"_s,
                                                           u"----高一"_s, u"丙"_s, u"丁"_s, u"戊"_s}));
}

TEST(ClassBoardLists, SyncGroupsNeedTwoPartnersOnEitherSide)
{
    auto pair = [](const QString& a, const QString& b) { return ClassCoursePair{a, u"物理"_s, b, u"物理"_s}; };
    struct Case {
        QVector<ClassCoursePair> rows;
        QString text;
    };
    // A class paired with two others forms one group whichever side of the row it stands on; a
    // single pair is too few and leaves only the bare marker.
    const QVector<Case> cases{
        {{pair(u"A"_s, u"B"_s), pair(u"A"_s, u"C"_s)}, u"@/A.物理/B.物理/C.物理/@"_s},
        {{pair(u"A"_s, u"B"_s)}, u"@"_s},
        {{pair(u"B"_s, u"A"_s), pair(u"C"_s, u"A"_s)}, u"@/A.物理/B.物理/C.物理/@"_s},
        // Rows marked apart are no sync partners.
        {{pair(u"A"_s, u"B"_s), {u"A"_s, u"物理"_s, u"C"_s, u"物理"_s, true}}, u"@"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassBoard::syncGroupText(ClassBoard::syncGroups(c.rows)), c.text);

    // Sixty classes, each paired with both X and Y, would give sixty groups.
    QVector<ClassCoursePair> sixty;
    for (int i = 0; i < 60; ++i)
        sixty << pair(u"A"_s + QString::number(i), u"X"_s) << pair(u"A"_s + QString::number(i), u"Y"_s);
    const QStringList groups = ClassBoard::syncGroups(sixty);
    // Groups stop at 50 and keep their order, so the last one kept belongs to A49.
    ASSERT_EQ(groups.size(), 50);
    EXPECT_EQ(groups.last(), u"/A49.物理/X.物理/Y.物理/"_s);
}

TEST(BoardLoad, ListsEachEntryOnceAndReadsTheWeek)
{
    BoardFixture f;
    f.t.exec(u"INSERT INTO 走班互斥 (班级1, 课程1, 班级2, 课程2) VALUES ('高一1', '物理', '高一2', '物理'), "
             u"('高一1', '物理', '高一3', '物理')"_s);
    // Loading twice and checking both results shows that one load leaves nothing behind that
    // changes the next.
    const BoardContents first = BoardLoader::load(f.t.db, f.state);
    const BoardContents second = BoardLoader::load(f.t.db, f.state);
    for (const BoardContents* c : std::initializer_list<const BoardContents*>{&first, &second}) {
        EXPECT_EQ(c->classEntries, (QStringList{u"高一1"_s, u"高一10"_s}));
        EXPECT_EQ(c->teacherItems, (QStringList{u"----高一"_s, u"李四"_s, u"----高二"_s, u"王五"_s, u"----高一"_s,
                                                u"张三"_s}));
        EXPECT_EQ(c->classPickers, (QStringList{u"高一"_s, u"高一1"_s, u"高一10"_s}));
        EXPECT_EQ(c->coursePickers.size(), 4);
        EXPECT_EQ(c->syncGroupText, u"@/高一1.物理/高一2.物理/高一3.物理/@"_s);
        EXPECT_TRUE(c->failures.isEmpty()) << c->failures.join(u'\n').toStdString();
        // classCount counts every class row, while classEntries lists only two of them.
        EXPECT_EQ(c->classCount, 3) << "the unlisted row still counts";
        EXPECT_EQ(c->plan.week, (Week{5, 4, 2}));
    }
    // The board keeps what it read to itself: the shared state is only read.
    EXPECT_EQ(f.state.DaysPerWeek, 0);
    EXPECT_EQ(first.plan.classes.size(), 3) << "the board keeps its own copy of every row";
}

// The paired-class pickers count the classes as the clerk does, not in the division's order.
TEST(BoardLoad, PairedClassPickersAreInCountingOrder)
{
    BoardFixture f;
    // Index 0 is left empty, as in the other name lists.
    f.state.ClassNames = {QString(), u"高一10"_s, u"一年15"_s, u"高一2"_s};
    const BoardContents c = BoardLoader::load(f.t.db, f.state);
    EXPECT_EQ(c.classPickers, (QStringList{u"一年15"_s, u"高一2"_s, u"高一10"_s}));
}

TEST(BoardLoad, AFailingStepIsReportedOnceAndTheRestLoads)
{
    BoardFixture f;
    // Dropping a table makes exactly one load step fail; the class entries still load.
    f.t.exec(u"DROP TABLE 走班互斥"_s);
    const BoardContents c = BoardLoader::load(f.t.db, f.state);
    ASSERT_EQ(c.failures.size(), 1);
    EXPECT_TRUE(c.failures.first().contains(u"走班互斥"_s));
    EXPECT_EQ(c.classEntries.size(), 2);
    EXPECT_TRUE(BoardLoader::failureMessage(c.failures).contains(u"走班互斥"_s));
    // An empty failure list gives an empty message.
    EXPECT_TRUE(BoardLoader::failureMessage({}).isEmpty());
}

TEST(BoardLoad, OtherPlanIsReadOnlyFromTheProgramsOwnFileName)
{
    BoardFixture f;
    f.teacherRow(u"张三"_s, 1, {u"高二3.语文"_s});
    const Week week{5, 4, 2};
    const QString own = f.t.folder() + QLatin1StringView(Database::FileName);
    const QString other = f.t.folder() + u"DBLUMO.DB"_s;
    ASSERT_TRUE(QFile::copy(own, other));

    // A file not bearing the program's own file name is not read at all, and neither is a missing
    // path; both give no value rather than an error.
    EXPECT_FALSE(BoardLoader::crossPlanTeachers(other, week).has_value());
    EXPECT_FALSE(BoardLoader::crossPlanTeachers(f.t.folder() + u"missing/dbLumo.db"_s, week).has_value());
    const auto read = BoardLoader::crossPlanTeachers(own, week);
    ASSERT_TRUE(read.has_value());
    ASSERT_TRUE(read->ok()) << read->error().toStdString();
    // The teacher row's lesson, written through the fixture helper, is read back from slot 0 of
    // the copied plan.
    EXPECT_EQ(read->value().value(u"张三"_s).cells.value(0), u"高二3.语文"_s);
}

TEST(ClassTableRewrite, HeadTeachersTravelWithTheClassName)
{
    BoardFixture f;
    f.t.exec(u"INSERT INTO 班级表 (年级名, 班别, 班主任) VALUES ('高一', '10', '乙'), ('高一', '1', '甲')"_s);
    // 班级表 lists 高一10 before 高一1: each head teacher still goes to the class of its name.
    f.state.HeadTeachers = {QString(), u"丙"_s, u"乙"_s, u"甲"_s};
    // Head teachers are matched to ClassNames by class name, not by the row order of 班级表, so the
    // two stored ones land at indexes 2 and 3 and index 1 is cleared.
    StateLoader::loadHeadTeachers(PlanStateSource(f.t.db), f.state);
    EXPECT_EQ(f.state.HeadTeachers, (QStringList{QString(), QString(), u"甲"_s, u"乙"_s}));

    // Only the entry at index 1 changes before the rewrite.
    f.state.HeadTeachers[1] = u"丁"_s;
    ASSERT_TRUE(BasicDataStorage(f.t.db).rewriteHeadTeachers(f.state.ClassNames, f.state.HeadTeachers, f.state.ClassCount).ok());
    // Rows are written in ClassNames order, up to ClassCount, with each name split into grade and
    // class number; the first class has an empty number.
    const QStringList expected{u"高一||丁"_s, u"高一|1|甲"_s, u"高一|10|乙"_s};
    EXPECT_EQ(f.rows(u"SELECT 年级名, 班别, 班主任 FROM 班级表 ORDER BY rowid"_s), expected);
    // A second rewrite with the same lists leaves the same rows, so rewriting does not pile up
    // duplicates.
    ASSERT_TRUE(BasicDataStorage(f.t.db).rewriteHeadTeachers(f.state.ClassNames, f.state.HeadTeachers, f.state.ClassCount).ok());
    EXPECT_EQ(f.rows(u"SELECT 年级名, 班别, 班主任 FROM 班级表 ORDER BY rowid"_s), expected);
}

TEST(ClassTableRewrite, FailureKeepsTheOldRows)
{
    BoardFixture f;
    f.t.exec(u"INSERT INTO 班级表 (年级名, 班别, 班主任) VALUES ('高一', '1', '甲')"_s);
    // The trigger aborts the insert for class 10 partway through the rewrite.
    f.t.exec(u"CREATE TRIGGER refuse BEFORE INSERT ON 班级表 WHEN NEW.班别 = '10' BEGIN SELECT RAISE(ABORT, 'no'); END"_s);
    EXPECT_FALSE(BasicDataStorage(f.t.db).rewriteHeadTeachers(f.state.ClassNames, {}, f.state.ClassCount).ok());
    // The original row survives, so a rewrite that fails partway leaves no part of itself behind.
    EXPECT_EQ(f.rows(u"SELECT 年级名, 班别, 班主任 FROM 班级表"_s), QStringList{u"高一|1|甲"_s});
}

TEST(BoardLoad, TeacherListSortsNamesAndGradesInPinyinOrder)
{
    BoardFixture f;
    f.t.exec(u"INSERT INTO 教师表 (教师名, 年级) VALUES ('阿明', NULL)"_s);
    // Passing false orders by name; passing true at the second call groups by grade first.
    const Result<QStringList> byName = BoardLoader::teacherItems(f.t.db, false);
    ASSERT_TRUE(byName) << byName.error().toStdString();
    // 阿 (a) < 李 (li) < 王 (wang) < 张 (zhang); a teacher without grade adds no separator.
    EXPECT_EQ(*byName, (QStringList{u"阿明"_s, u"----高一"_s, u"李四"_s, u"----高二"_s, u"王五"_s, u"----高一"_s,
                                    u"张三"_s}));
    const Result<QStringList> byGrade = BoardLoader::teacherItems(f.t.db, true);
    ASSERT_TRUE(byGrade) << byGrade.error().toStdString();
    // 高二 (gao er) comes before 高一 (gao yi); each grade heads one run.
    EXPECT_EQ(*byGrade, (QStringList{u"阿明"_s, u"----高二"_s, u"王五"_s, u"----高一"_s, u"李四"_s, u"张三"_s}));
}

} // namespace

namespace {

TEST(ClassTableRewrite, ClassesPastTheNamedOnesKeepTheirHeadTeachers)
{
    BoardFixture f;
    // A plan made elsewhere with 160 classes: the lists name the first 150 only.
    QStringList names{QString()};
    QStringList heads{QString()};
    {
        // The 160 inserts run in one transaction that must commit before the rewrite.
        Transaction tx(f.t.sql());
        for (int i = 1; i <= 160; ++i) {
            f.t.exec(u"INSERT INTO 班级表 (年级名, 班别, 班主任) VALUES ('高二', ?, ?)"_s,
                     {QString::number(i), QString(u"师"_s + QString::number(i))});
            // Only classes up to MaxNamedClasses enter the name and head lists, while the table
            // gets all 160 rows.
            if (i <= SharedState::MaxNamedClasses) {
                names << u"高二"_s + QString::number(i);
                heads << u"师"_s + QString::number(i);
            }
        }
        ASSERT_TRUE(tx.commit());
    }
    heads[3] = u"新师"_s;   // changed on the board
    // The class count of 160 exceeds the named list, so rows past it are rewritten with the head
    // teachers they already had.
    ASSERT_TRUE(BasicDataStorage(f.t.db).rewriteHeadTeachers(names, heads, 160).ok());
    const QStringList rows = f.rows(u"SELECT 年级名, 班别, 班主任 FROM 班级表 ORDER BY rowid"_s);
    ASSERT_EQ(rows.size(), 160);
    EXPECT_EQ(rows[2], u"高二|3|新师"_s);
    EXPECT_EQ(rows[149], u"高二|150|师150"_s);
    // The first unnamed row keeps its stored head teacher.
    EXPECT_EQ(rows[150], u"高二|151|师151"_s);
    EXPECT_EQ(rows[159], u"高二|160|师160"_s);
}

TEST(BoardLoad, AStoredWeekOutOfItsLimitsStopsTheLoadBeforeAnythingIsSized)
{
    // Each case pushes one stored week dimension far out of range, with a fresh fixture each time.
    for (const char* week : {"30000, 4, 2", "5, 30000, 2", "5, 4, 30000"}) {
        BoardFixture f;
        // Emptying the parameter table first leaves the inserted row as the only stored week.
        f.t.exec(u"DELETE FROM 参数"_s);
        f.t.exec(u"INSERT INTO 参数 (每周天数, 每天节数, 上午节数) VALUES ("_s + QString::fromUtf8(week) + u')');
        // Zeroing DaysPerWeek lets the last check show that a stopped load writes nothing into the
        // shared state.
        f.state.DaysPerWeek = 0;
        const BoardContents c = BoardLoader::load(f.t.db, f.state);
        ASSERT_EQ(c.failures.size(), 1) << week;
        EXPECT_TRUE(c.failures.first().contains(u"30000"_s)) << week << ": " << qPrintable(c.failures.first());
        // No slots and no class timetables mean the load stopped before anything was sized from
        // the bad week.
        EXPECT_EQ(c.plan.week.slotCount(), 0) << week;
        EXPECT_TRUE(c.plan.classTimetables.isEmpty()) << week;
        EXPECT_EQ(f.state.DaysPerWeek, 0) << week;
    }
}

} // namespace
