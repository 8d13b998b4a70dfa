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
    void SetUp() override
    {
        QObject::connect(&t.notifier, &ChangeNotifier::changed, [this](const DataChange& c) { heard << c; });
        t.exec(u"INSERT INTO 走班互斥 (班级1, 课程1, 班级2, 课程2) VALUES ('高二1', '物走', '高二2', '化走')"_s);
        for (const QString& name : {u"甲"_s, u"乙"_s, u"丙"_s, u"丁"_s})
            t.exec(u"INSERT INTO 选课回信 (姓名, 走班, 固二) VALUES (?, '旧', '旧')"_s, {name});
    }
    Result<QString> run(Answers& answers) { return ExclusionGeneration::run(t.db, &t.notifier, answers, this); }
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
    const QStringList earlier{u"高二1|物走|高二2|化走"_s};
    const QStringList untouchedRoster{u"甲|旧|旧"_s, u"乙|旧|旧"_s, u"丙|旧|旧"_s, u"丁|旧|旧"_s};
};

TEST_F(ExclusionWrite, WorkedExampleReadsBackAsSyncAndExclusionRows)
{
    store(t.sql(), workedExample());
    Answers answers{true};
    const Result<QString> done = run(answers);
    ASSERT_TRUE(done.ok()) << done.error().toStdString();
    EXPECT_TRUE(done->contains(u"条件数为 3 "_s));
    EXPECT_EQ(stored(), (QStringList{u"高一2|业生|高一5|业地"_s, u"高一2|生走|高一7|地理"_s,
                                     u"高一7|地理|高一2|非走课互斥"_s}));
    EXPECT_EQ(roster(), (QStringList{u"甲|高一2|/物理/化学/"_s, u"乙|高一2|/物理/化学/"_s,
                                     u"丙|高一7|/物理/化学/"_s, u"丁|高一7|"_s}));
    ASSERT_EQ(heard.size(), 1);
    EXPECT_EQ(heard[0].tables, (QSet<QString>{Tables::Exclusions, Tables::Replies}));
    EXPECT_EQ(heard[0].origin, this);

    // The boards' readers: two sync groups, and the exclusion row kept apart from them.
    const Result<QVector<ClassCoursePair>> read = SyncGroups::rows(t.db);
    ASSERT_TRUE(read.ok());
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

struct Refused {
    const char* name;
    QVector<Unit> plan;
    std::initializer_list<bool> answers;
    QString shown;   // the message the run hands back, or told by the checks
};

void PrintTo(const Refused& c, std::ostream* os)
{
    *os << c.name;
}

class ExclusionRefused : public ExclusionWrite, public ::testing::WithParamInterface<Refused> {};

TEST_P(ExclusionRefused, LeavesTheConditionsAndRosterAsTheyWere)
{
    store(t.sql(), GetParam().plan);
    Answers answers(GetParam().answers);
    const Result<QString> done = run(answers);
    ASSERT_FALSE(done.ok());
    EXPECT_EQ(done.error().isEmpty() ? answers.told.value(0) : done.error(), GetParam().shown);
    EXPECT_EQ(stored(), earlier);
    EXPECT_EQ(roster(), untouchedRoster);
    EXPECT_TRUE(heard.isEmpty());
}

QVector<Unit> withAcademic(Subject s)
{
    QVector<Unit> plan = workedExample();
    plan << Unit(u"高一"_s, u"3"_s, u"物走"_s, u"物走3"_s, u"高一3"_s).academic(s, 5, {}).students(u"/甲/"_s);
    return plan;
}

INSTANTIATE_TEST_SUITE_P(Cases, ExclusionRefused, ::testing::Values(
    Refused{"EmptyPlan", {}, {true}, u"走班的单元计划表为空！"_s},
    Refused{"ChemistryWithoutPlace", withAcademic(Hua), {true}, u"业化地点 列的 高一3 行 不能为空！"_s},
    Refused{"BiologyWithoutPlace", withAcademic(Sheng), {true}, u"业生地点 列的 高一3 行 不能为空！"_s},
    Refused{"NoAtAPlaceQuestion",
            {Unit(u"高一"_s, u"3"_s, u"物走"_s, u"物走3"_s, u"实验楼"_s).students(u"/甲/"_s)}, {true, false}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExclusionWrite, StudentsOfOneNameAreNeitherWrittenAndNamed)
{
    t.exec(u"INSERT INTO 选课回信 (姓名, 走班, 固二) VALUES ('甲', '旧', '旧')"_s);
    store(t.sql(), workedExample());
    Answers answers{true};
    const Result<QString> done = run(answers);
    ASSERT_TRUE(done.ok()) << done.error().toStdString();
    EXPECT_TRUE(done->endsWith(u"：甲"_s)) << done->toStdString();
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
    EXPECT_EQ(stored(), earlier);
    EXPECT_EQ(roster(), untouchedRoster);
    EXPECT_TRUE(heard.isEmpty());
}

} // namespace

namespace {

TEST_F(ExclusionWrite, QuotesInNamesAreOnlyText)
{
    // A class, a unit and a student whose names hold a quote: matched as text, never as SQL.
    t.exec(u"INSERT INTO 选课回信 (姓名) VALUES (?)"_s, {u"戊' OR '1'='1"_s});
    store(t.sql(), {
        Unit(u"高一"_s, u"9'"_s, u"物走"_s, u"物走9'"_s, u"高一9'"_s).students(u"/戊' OR '1'='1/"_s),
        Unit(u"高一"_s, u"9'"_s, u"化走"_s, u"化走9'"_s, u"高一1"_s).students(u"/甲/"_s),
        Unit(u"高一"_s, u"1"_s, u"无"_s, u"无1'"_s, u"高一1"_s),
    });
    Answers answers{true};
    const Result<QString> done = run(answers);
    ASSERT_TRUE(done.ok()) << done.error().toStdString();
    EXPECT_EQ(stored(), (QStringList{u"高一9'|物走|高一1|化走"_s, u"高一1|化走|高一9'|非走课互斥"_s}));
    EXPECT_EQ(t.column(u"SELECT 姓名 || '|' || COALESCE(走班, '<null>') FROM 选课回信 WHERE 走班 <> '旧' OR 走班 IS NULL ORDER BY rowid"_s),
              (QStringList{u"甲|高一1"_s, u"戊' OR '1'='1|高一9'"_s}));
}

} // namespace
