/*
 * Runs ExclusionGeneration::run end to end against a TestDb holding a stored unit plan, the 选课回信
 * roster, course columns of 设课表 and earlier 走班互斥 rows. run reads the plan and roster and asks
 * questions through scripted Answers. On success it replaces 走班互斥, updates 走班 and 固二 in the roster
 * and sends one change notice. On refusal, on a No, or on a failed write it leaves both tables as
 * they were and sends no notice. The success case is also read back through SyncGroups and
 * PlanStorage, the readers the scheduling boards use.
 */
#include "exclusionfixture.h"

#include "core/changenotifier.h"
#include "platform/tables.h"
#include "scheduling/planstorage.h"
#include "scheduling/syncgroups.h"
#include "unitplan/exclusiongeneration.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace ExclusionFixture;

namespace {

// A stored plan and roster, the earlier conditions standing in 走班互斥, and the notices heard.
class ExclusionWrite : public ::testing::Test {
protected:
    // Every notice is recorded so tests can count them. The one earlier condition and four '旧'
    // roster rows are the state a refused run must leave behind.
    void SetUp() override
    {
        QObject::connect(&t.notifier, &ChangeNotifier::changed, [this](const DataChange& c) { heard << c; });
        t.exec(u"INSERT INTO 走班互斥 (班级1, 课程1, 班级2, 课程2) VALUES ('高二1', '物走', '高二2', '化走')"_s);
        for (const QString& name : {u"甲"_s, u"乙"_s, u"丙"_s, u"丁"_s})
            t.exec(u"INSERT INTO 选课回信 (姓名, 走班, 固二) VALUES (?, '旧', '旧')"_s, {name});
        // The courses the worked example's conditions name, so they take effect.
        for (const QString& course : {u"生走"_s, u"地理"_s, u"业生"_s, u"业地"_s, u"物走"_s, u"化走"_s})
            addCourse(course);
    }
    // A course is a pair of 设课表 columns, the name as TEXT and name+数 as REAL. Identifiers are
    // quoted since course names go straight into the SQL text.
    void addCourse(const QString& course)
    {
        t.exec(u"ALTER TABLE 设课表 ADD COLUMN "_s + SqlIdentifier::quote(course) + u" TEXT"_s);
        t.exec(u"ALTER TABLE 设课表 ADD COLUMN "_s + SqlIdentifier::quote(course + u"数"_s) + u" REAL"_s);
    }
    // The fixture is passed as origin, which the notice checks compare against.
    Result<QString> run(Answers& answers) { return ExclusionGeneration::run(t.db, &t.notifier, answers, this); }
    // Ordered by rowid, so the texts follow the order the run inserted them.
    QStringList stored() const
    {
        return t.column(u"SELECT 班级1 || '|' || 课程1 || '|' || 班级2 || '|' || 课程2 FROM 走班互斥 ORDER BY rowid"_s);
    }
    QStringList roster() const
    {
        return t.column(u"SELECT 姓名 || '|' || 走班 || '|' || 固二 FROM 选课回信 ORDER BY rowid"_s);
    }

    TestDb t;
    QVector<DataChange> heard;
    // The SetUp rows as texts: what stored() and roster() must still show after any refusal.
    const QStringList earlier{u"高二1|物走|高二2|化走"_s};
    const QStringList untouchedRoster{u"甲|旧|旧"_s, u"乙|旧|旧"_s, u"丙|旧|旧"_s, u"丁|旧|旧"_s};
};

TEST_F(ExclusionWrite, WorkedExampleReadsBackAsSyncAndExclusionRows)
{
    store(t.sql(), workedExample());
    Answers answers{true};
    const Result<QString> done = run(answers);
    ASSERT_TRUE(done.ok()) << done.error().toStdString();
    // The returned message is the final message with its count, 3, for the worked example.
    EXPECT_TRUE(done->contains(u"条件数为 3 "_s));
    EXPECT_EQ(stored(), (QStringList{u"高一2|业生|高一5|业地"_s, u"高一2|生走|高一7|地理"_s,
                                     u"高一7|地理|高一2|非走课互斥"_s}));
    // 甲 and 乙 take 高一2 and 丙 and 丁 take 高一7, each with its unit's fixed two; 丁's unit has none, so
    // 固二 is written empty.
    EXPECT_EQ(roster(), (QStringList{u"甲|高一2|/物理/化学/"_s, u"乙|高一2|/物理/化学/"_s,
                                     u"丙|高一7|/物理/化学/"_s, u"丁|高一7|"_s}));
    // One notice covers both tables written, not one per table.
    ASSERT_EQ(heard.size(), 1);
    EXPECT_EQ(heard[0].tables, (QSet<QString>{Tables::Exclusions, Tables::Replies}));
    EXPECT_EQ(heard[0].origin, this);

    // The boards' readers: two sync groups, and the exclusion row kept apart from them.
    const Result<QVector<ClassCoursePair>> read = SyncGroups::rows(t.db);
    ASSERT_TRUE(read.ok());
    // The two pair rows become one sync group each. The non-moving row at index 2 is read as an
    // exclusion, not a checked row, so it joins no group.
    const QVector<SyncGroups::Group> groups = SyncGroups::build(*read);
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(SyncGroups::groupText(groups[0]), u"-高一2业生-高一5业地-"_s);
    EXPECT_EQ(SyncGroups::groupText(groups[1]), u"-高一2生走-高一7地理-"_s);
    SchoolPlan plan;
    ASSERT_TRUE(PlanStorage::readPairs(t.db, plan).ok());
    ASSERT_EQ(plan.exclusions.size(), 3);
    EXPECT_FALSE(SyncGroups::isCheckedRow(plan.exclusions[2]));
    EXPECT_EQ(plan.exclusions[2].class1, u"高一7"_s);
    EXPECT_TRUE(SyncGroups::isCheckedRow(plan.exclusions[1]));
}

// One refused run: the plan stored, the scripted answers, and the text expected back.
struct Refused {
    const char* name;
    QVector<Unit> plan;
    std::vector<bool> answers;   // a copy: an initializer list kept here would point at values already gone
    QString shown;   // the message the run hands back, or told by the checks
};

// Lets gtest print the case name instead of the raw bytes of the struct.
void PrintTo(const Refused& c, std::ostream* os)
{
    *os << c.name;
}

// Gives each parameter the stored tables, listener and helpers of the ExclusionWrite fixture.
class ExclusionRefused : public ExclusionWrite, public ::testing::WithParamInterface<Refused> {};

TEST_P(ExclusionRefused, LeavesTheConditionsAndRosterAsTheyWere)
{
    // Places a grid of an older build took, which the plan's connection refuses now.
    storeAsEarlier(t, GetParam().plan);
    Answers answers(GetParam().answers);
    const Result<QString> done = run(answers);
    ASSERT_FALSE(done.ok());
    // The message is the run's error or, when that is empty, the first line told.
    // NoAtAPlaceQuestion answers No and expects empty text here.
    EXPECT_EQ(done.error().isEmpty() ? answers.told.value(0) : done.error(), GetParam().shown);
    EXPECT_EQ(stored(), earlier);
    EXPECT_EQ(roster(), untouchedRoster);
    EXPECT_TRUE(heard.isEmpty());
}

QVector<Unit> placed(const QString& place)
{
    QVector<Unit> plan = workedExample();
    plan << Unit(u"高一"_s, u"3"_s, u"物走"_s, u"物走3"_s, place).students(u"/甲/"_s);
    return plan;
}

QString notAClass(const QString& why)
{
    return u"走班单元 高一3（物走3） 的上课地点不是班级名称："_s + why
        + u"须按准确的年级班别名填写（两个字的年级名加班别），该年级班别名决定学生走班课表的打印正确与否。未作任何改动。"_s;
}

// 业历地点 of a unit that takes 历史's test elsewhere.
QVector<Unit> academicPlaced(const QString& place)
{
    // As placed(), but the unit stays home and sends 5 students to the 历 test at the given place.
    QVector<Unit> plan = workedExample();
    plan << Unit(u"高一"_s, u"3"_s, u"物走"_s, u"物走3"_s, u"高一3"_s).academic(Li, 5, place).students(u"/甲/"_s);
    return plan;
}

QString academicNotAClass(const QString& why)
{
    return u"走班单元 高一3（物走3） 的业历地点不是班级名称："_s + why
        + u"须按准确的年级班别名填写（两个字的年级名加班别），该年级班别名决定学生走班课表的打印正确与否。未作任何改动。"_s;
}

QVector<Unit> withAcademic(Subject s)
{
    QVector<Unit> plan = workedExample();
    plan << Unit(u"高一"_s, u"3"_s, u"物走"_s, u"物走3"_s, u"高一3"_s).academic(s, 5, {}).students(u"/甲/"_s);
    return plan;
}

// A control character shows as □, and a section over 3 characters is cut to ten characters plus ….
// Place cases still answer yes twice, though they never get asked; academic place cases give no
// answers at all.
INSTANTIATE_TEST_SUITE_P(Cases, ExclusionRefused, ::testing::Values(
    Refused{"EmptyPlan", {}, {true}, u"走班的单元计划表为空！"_s},
    Refused{"ChemistryWithoutPlace", withAcademic(Hua), {true}, u"业化地点 列的 高一3（物走3） 行 不能为空！"_s},
    Refused{"BiologyWithoutPlace", withAcademic(Sheng), {true}, u"业生地点 列的 高一3（物走3） 行 不能为空！"_s},
    Refused{"NoAtAPlaceQuestion",
            {Unit(u"高一"_s, u"3"_s, u"物走"_s, u"物走3"_s, u"实验楼"_s).students(u"/甲/"_s)}, {true, false}, {}},
    // A place that is no class name is refused before any question, by the names' rule.
    Refused{"PlaceOfTwoClasses", placed(u"高一1/2"_s), {true, true},
            notAClass(u"班别“1/2”中含有“/”。年级、班别、教师和课程的名称中不能有“.”“/”“+”和控制字符，请修改。"_s)},
    Refused{"PlacePlus", placed(u"+"_s), {true, true},
            notAClass(u"年级名“+”中含有“+”。年级、班别、教师和课程的名称中不能有“.”“/”“+”和控制字符，请修改。"_s)},
    Refused{"PlaceDot", placed(u"."_s), {true, true},
            notAClass(u"年级名“.”中含有“.”。年级、班别、教师和课程的名称中不能有“.”“/”“+”和控制字符，请修改。"_s)},
    Refused{"PlaceWithBell", placed(u"高一\a1"_s), {true, true},
            notAClass(u"班别“□1”中含有控制字符（如换行、制表符）。年级、班别、教师和课程的名称中不能有“.”“/”“+”和控制字符，请修改。"_s)},
    Refused{"PlaceOfFourteen", placed(u"高一很很很很很很很很很很很很"_s), {true, true},
            notAClass(u"班别“很很很很很很很很很很…”超过3个字，请修改。"_s)},
    Refused{"GradePlaceholder", placed(u"高二"_s), {true, true}, notAClass(u"“高二”只有年级，没有班别。"_s)},
    // The academic-test places become classes of the conditions: the same rule holds them.
    Refused{"AcademicPlaceOfTwoClasses", academicPlaced(u"高一1/2"_s), {},
            academicNotAClass(u"班别“1/2”中含有“/”。年级、班别、教师和课程的名称中不能有“.”“/”“+”和控制字符，请修改。"_s)},
    Refused{"AcademicPlacePlus", academicPlaced(u"+"_s), {},
            academicNotAClass(u"年级名“+”中含有“+”。年级、班别、教师和课程的名称中不能有“.”“/”“+”和控制字符，请修改。"_s)},
    Refused{"AcademicPlaceDot", academicPlaced(u"."_s), {},
            academicNotAClass(u"年级名“.”中含有“.”。年级、班别、教师和课程的名称中不能有“.”“/”“+”和控制字符，请修改。"_s)},
    Refused{"AcademicPlaceWithBell", academicPlaced(u"高一\a1"_s), {},
            academicNotAClass(u"班别“□1”中含有控制字符（如换行、制表符）。年级、班别、教师和课程的名称中不能有“.”“/”“+”和控制字符，请修改。"_s)},
    Refused{"AcademicPlaceWithTab", academicPlaced(u"高一1\t2"_s), {},
            academicNotAClass(u"班别“1□2”中含有控制字符（如换行、制表符）。年级、班别、教师和课程的名称中不能有“.”“/”“+”和控制字符，请修改。"_s)},
    Refused{"AcademicPlaceOfFourteen", academicPlaced(u"高一很很很很很很很很很很很很"_s), {},
            academicNotAClass(u"班别“很很很很很很很很很很…”超过3个字，请修改。"_s)},
    Refused{"AcademicGradeAlone", academicPlaced(u"高一"_s), {},
            academicNotAClass(u"“高一”只有年级，没有班别。"_s)}),
    [](const auto& info) { return std::string(info.param.name); });

// What would be written to no effect is named in one question before any write; No writes nothing.
TEST_F(ExclusionWrite, NamesThatMatchNothingAreAskedAboutBeforeWriting)
{
    // One question case: the plan, the courses dropped from 设课表 for it, and the line the question
    // must contain.
    struct Case {
        const char* what;
        QVector<Unit> plan;
        QStringList dropped;   // courses 设课表 lacks in this school
        QString named;         // a line of the question
    };
    // Variants of the worked example: an extra name no record has, a third 高一2 unit testing 生 at
    // home, 甲 in both units of his class, and two 高一8 units both taught in 高一8.
    QVector<Unit> unknownStudent = workedExample();
    unknownStudent[0].students(u"/甲/乙/戊/"_s);
    QVector<Unit> threeUnits = workedExample();
    threeUnits << Unit(u"高一"_s, u"2"_s, u"化走"_s, u"化走2"_s, u"高一2"_s).academic(Sheng, 4, u"高一2"_s);
    QVector<Unit> listedTwice = workedExample();
    listedTwice[1].students(u"/丙/甲/"_s);
    QVector<Unit> sharedRoom = workedExample();
    sharedRoom << Unit(u"高一"_s, u"8"_s, u"化走"_s, u"化走8"_s, u"高一8"_s)
               << Unit(u"高一"_s, u"8"_s, u"物走"_s, u"物走8"_s, u"高一8"_s);
    const QVector<Case> cases{
        {"the full subject name is another course here", workedExample(), {u"地理"_s},
         u"以下课程名在设课表内没有，用到它们的 2 行走班条件（如 高一2生走-高一7地理、高一7地理-高一2非走课互斥）写入后不起作用："
         u"地理。设课表现有课程：生走、业生、业地、物走、化走。"
         u"走班条件用到的课程名须是设课表（开班设课分工表）中的课程名：请先【更新到分工表】，"
         u"在开班设课分工表内添加这些课程并输入任课教师和节数，再生成走班条件。"_s},
        {"a moving label the division lacks", workedExample(), {u"生走"_s},
         u"以下课程名在设课表内没有，用到它们的 1 行走班条件（如 高一2生走-高一7地理）写入后不起作用："
         u"生走。设课表现有课程：业生、业地、物走、化走、地理。"
         u"走班条件用到的课程名须是设课表（开班设课分工表）中的课程名：请先【更新到分工表】，"
         u"在开班设课分工表内添加这些课程并输入任课教师和节数，再生成走班条件。"_s},
        {"a listed name no student has", unknownStudent, {},
         u"以下学生名单中的姓名与选课回信对不上，其走班和固二不会写入（请在走班单元计划或选课回信中改正）："
         u"戊（高一2 生走2）：选课回信中没有这名学生。"_s},
        {"a student two units of his class list", listedTwice, {},
         u"以下学生名单中的姓名与选课回信对不上，其走班和固二不会写入（请在走班单元计划或选课回信中改正）："
         u"甲（高一2）：生走2、地走2（这些走班单元的学生名单都列有该学生，一名学生只能在其中一个单元）。"_s},
        {"three units of a class taking an academic test apart", threeUnits, {},
         u"以下班级有三个以上单元且学业课上课地点不同，其学业课走班同步条件无法自动生成，须手工添加：高一2。"_s},
        {"two units of a class in its own room", sharedRoom, {},
         u"以下班级的两个走班单元都在本班上课或都不在本班上课，无法写成走班同步条件，须另行安排上课地点：高一8。"_s},
    };
    // Each case starts from an empty plan table, drops its courses' columns and re-adds them at
    // the end. Re-added columns go to the table's end, which is why the second case lists 地理 last
    // among the courses.
    for (const Case& c : cases) {
        t.exec(u"DELETE FROM 分层计划"_s);
        for (const QString& course : c.dropped)
            for (const QString& column : QStringList{course, course + u"数"_s})
                t.exec(u"ALTER TABLE 设课表 DROP COLUMN "_s + SqlIdentifier::quote(column));
        store(t.sql(), c.plan);
        Answers answers{true};   // 6 subjects; then No
        const Result<QString> done = run(answers);
        ASSERT_FALSE(done.ok()) << c.what;
        ASSERT_FALSE(answers.asked.isEmpty()) << c.what;
        // The question is a heading line, the named line, and a last line asking whether to write;
        // the test checks all three.
        const QStringList lines = answers.asked.last().split(u'\n');
        EXPECT_EQ(lines.value(0), u"生成走班条件前的检查："_s) << c.what;
        EXPECT_EQ(lines.value(1), c.named) << c.what;
        EXPECT_EQ(lines.last(), u"仍要写入走班条件吗？"_s) << c.what;
        EXPECT_EQ(stored(), earlier) << c.what;
        EXPECT_EQ(roster(), untouchedRoster) << c.what;
        EXPECT_TRUE(heard.isEmpty()) << c.what;
        for (const QString& course : c.dropped)
            addCourse(course);
    }
}

// Two students of one name the list cannot tell apart are named in the question before the
// write, with the plan's own wording for namesakes, and neither is written.
TEST_F(ExclusionWrite, StudentsOfOneNameAreNeitherWrittenAndNamed)
{
    // A second 甲 row, the fifth by rowid, whom the worked example's list cannot tell from the
    // first.
    t.exec(u"INSERT INTO 选课回信 (姓名, 走班, 固二) VALUES ('甲', '旧', '旧')"_s);
    store(t.sql(), workedExample());
    Answers answers{true, true};   // 6 subjects; then write all the same
    const Result<QString> done = run(answers);
    ASSERT_TRUE(done.ok()) << done.error().toStdString();
    ASSERT_FALSE(answers.asked.isEmpty());
    EXPECT_EQ(answers.asked.last().split(u'\n').value(1),
              u"以下学生名单中的姓名与选课回信对不上，其走班和固二不会写入（请在走班单元计划或选课回信中改正）："
              u"甲（高一2 生走2）：选课回信中本班有 2 名学生同名，无法确定是哪一名。请在选课回信和学生名单中改名区分，"
              u"系统不接受同名须请进行处理：方法按年龄在姓名前后加一字“大”或“小”！。"_s);
    // Both 甲 rows keep '旧' while the others are written as in the worked example, so the yes
    // writes everything except the names in the question.
    EXPECT_EQ(roster(), (QStringList{u"甲|旧|旧"_s, u"乙|高一2|/物理/化学/"_s, u"丙|高一7|/物理/化学/"_s,
                                     u"丁|高一7|"_s, u"甲|旧|旧"_s}));
}

TEST_F(ExclusionWrite, AFailedWriteChangesNothingAndSaysSo)
{
    // The roster refuses every update: the conditions written before it in the run are undone.
    t.exec(u"CREATE TRIGGER refuse BEFORE UPDATE ON 选课回信 BEGIN SELECT RAISE(ABORT, 'locked'); END"_s);
    store(t.sql(), workedExample());
    Answers answers{true};
    const Result<QString> done = run(answers);
    ASSERT_FALSE(done.ok());
    EXPECT_TRUE(done.error().startsWith(u"写入选课回信失败"_s)) << done.error().toStdString();
    // 走班互斥 still holds only the earlier row, so the conditions written earlier in the run were
    // undone with the failed roster write.
    EXPECT_EQ(stored(), earlier);
    EXPECT_EQ(roster(), untouchedRoster);
    EXPECT_TRUE(heard.isEmpty());
}

} // namespace

namespace {

TEST_F(ExclusionWrite, QuotesInNamesAreOnlyText)
{
    // A unit and a student whose names hold a quote: matched as text, never as SQL. (A class
    // label holds no quote: the place check would refuse it as no class.)
    t.storeAsEarlier(u"INSERT INTO 选课回信 (姓名) VALUES (?)"_s, {u"戊' OR '1'='1"_s});
    // The quoted student row gets no 走班, so it reads as null until the run writes it.
    store(t.sql(), {
        Unit(u"高一"_s, u"9"_s, u"物走"_s, u"物走9'"_s, u"高一9"_s).students(u"/戊' OR '1'='1/"_s),
        Unit(u"高一"_s, u"9"_s, u"化走"_s, u"化走9'"_s, u"高一1"_s).students(u"/甲/"_s),
        Unit(u"高一"_s, u"1"_s, u"无"_s, u"无1'"_s, u"高一1"_s),
    });
    Answers answers{true};
    const Result<QString> done = run(answers);
    ASSERT_TRUE(done.ok()) << done.error().toStdString();
    // 物走9' stays home and 化走9' is taught in 高一1, giving one moving pair and one non-moving row;
    // the quote in the unit names does not reach the conditions.
    EXPECT_EQ(stored(), (QStringList{u"高一9|物走|高一1|化走"_s, u"高一1|化走|高一9|非走课互斥"_s}));
    // Only rows whose 走班 left '旧' or is null are listed. 甲 takes 高一1 and the quoted name takes
    // 高一9, matched to its own row alone.
    EXPECT_EQ(t.column(u"SELECT 姓名 || '|' || COALESCE(走班, '<null>') FROM 选课回信 WHERE 走班 <> '旧' OR 走班 IS NULL ORDER BY rowid"_s),
              (QStringList{u"甲|高一1"_s, u"戊' OR '1'='1|高一9"_s}));
}

} // namespace
