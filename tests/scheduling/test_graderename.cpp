#include "core/changenotifier.h"
#include "core/sharedstate.h"
#include "scheduling/graderename.h"

#include "support/testdb.h"

#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

// A plan an older build restored: grade 七 (one character) with classes 七1 and 七2, placed and
// named in every table that names a class; grade 初一 with 初一1 beside it, untouched by a rename.
class GradeRenameTest : public ::testing::Test {
protected:
    GradeRenameTest()
    {
        state.DaysPerWeek = 5;
        state.PeriodsPerDay = 2;
        for (const QString& column : {u"语文"_s, u"语文数"_s})
            t.exec(u"ALTER TABLE 设课表 ADD COLUMN "_s + column + u" TEXT"_s);
        // As an older build stored the one-character grade, past the plan's connection.
        t.storeAsEarlier({
                 u"INSERT INTO 年级表 VALUES ('七'), ('初一')"_s,
                 u"INSERT INTO 教师表 (教师名, 年级) VALUES ('张三', '七'), ('李四', '初一')"_s,
                 u"INSERT INTO 设课表 (年级, 班别, 语文, 语文数) VALUES ('七', '1', '张三', '5'), ('七', '2', '张三', '4'), "
                 "('初一', '1', '李四', '5')"_s,
                 u"INSERT INTO 任课表 VALUES ('张三', '七1', '语文', 5, '七'), ('张三', '七2', '语文', 4, '七'), "
                 "('李四', '初一1', '语文', 5, '初一')"_s,
                 u"INSERT INTO 班级表 VALUES ('七', '1', '王老师'), ('初一', '1', '赵老师')"_s,
                 u"INSERT INTO 班级课表 (班级, 节序, 周一, 师一) VALUES ('七1', 1, '语文', '张三'), ('七2', 2, '语文', '张三'), "
                 "('初一1', 1, '语文', '李四')"_s,
                 u"INSERT INTO 教师课表 (教师, 节序, 周一, 周二) VALUES ('张三', 1, '七1.语文', ''), "
                 "('张三', 2, '七2.语文', '会议'), ('李四', 1, '初一1.语文', '')"_s,
                 u"INSERT INTO 条件 (条件名, 类型, 课名, 范围) VALUES ('语文不排第一节', '课程', '语文', '/七1/初一1/'), "
                 "('张三周一', '教师', '', '/张三/')"_s,
                 u"INSERT INTO 搭班 VALUES ('七1', '语文', '七2', '语文')"_s,
                 u"INSERT INTO 联合任教 VALUES ('七2', '语文', '张三', '李四')"_s,
                 u"INSERT INTO 走班互斥 (班级1, 课程1, 班级2, 课程2) VALUES ('七1', '语文', '初一1', '语文')"_s,
             });
    }

    // Every table a rename may write, row by row.
    QStringList plan() const
    {
        QStringList out;
        for (const QString& sql : {
                 u"SELECT 年级名 FROM 年级表 ORDER BY rowid"_s, u"SELECT 教师名 || ':' || 年级 FROM 教师表 ORDER BY rowid"_s,
                 u"SELECT 年级 || '|' || 班别 FROM 设课表 ORDER BY rowid"_s,
                 u"SELECT 班级名 || '|' || 年级 FROM 任课表 ORDER BY rowid"_s,
                 u"SELECT 年级名 || '|' || 班别 || '|' || 班主任 FROM 班级表 ORDER BY rowid"_s,
                 u"SELECT 班级 || '|' || 节序 FROM 班级课表 ORDER BY rowid"_s,
                 u"SELECT 教师 || '|' || 周一 || '|' || 周二 FROM 教师课表 ORDER BY rowid"_s,
                 u"SELECT 范围 FROM 条件 ORDER BY rowid"_s, u"SELECT 班级1 || '|' || 班级2 FROM 搭班"_s,
                 u"SELECT 班级名 FROM 联合任教"_s, u"SELECT 班级1 || '|' || 班级2 FROM 走班互斥"_s})
            out << t.column(sql).join(u", "_s);
        return out;
    }

    // Renames as the basic-data window does, answering the name and the question as scripted.
    Result<QString> rename(const QString& grade, const std::optional<QString>& typed, bool yes = true)
    {
        asked.clear();
        listed.clear();
        return GradeRename(t.db, state, &t.notifier)
            .rename(
                grade,
                [&](const QString& prompt) {
                    asked << prompt;
                    return typed;
                },
                [&](const QString& question, const QStringList& classes) {
                    asked << question;
                    listed = classes;
                    return yes;
                });
    }

    TestDb t;
    SharedState state;
    QStringList asked;
    QStringList listed;
};

} // namespace

// The grade and its classes take the new name in every table together, while the timetables stand;
// notes a teacher typed, another grade's classes and a teacher condition's range stay.
TEST_F(GradeRenameTest, TheGradeAndItsClassesAreRenamedTogetherEverywhere)
{
    QSignalSpy changed(&t.notifier, &ChangeNotifier::changed);
    QSignalSpy reshaped(&t.notifier, &ChangeNotifier::classesReshaped);
    const Result<QString> done = rename(u"七"_s, u" 初二 "_s);
    ASSERT_TRUE(done.ok()) << done.error().toStdString();
    EXPECT_EQ(*done, u"已将年级“七”改名为“初二”，该年级的 2 个班级随之改名。"_s);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_TRUE(asked[1].startsWith(u"将把年级“七”改名为“初二”，该年级的 2 个班级随之改名"_s)) << asked[1].toStdString();
    EXPECT_EQ(listed, (QStringList{u"七1 → 初二1"_s, u"七2 → 初二2"_s}));

    EXPECT_EQ(plan(), (QStringList{
                          u"初二, 初一"_s,
                          u"张三:初二, 李四:初一"_s,
                          u"初二|1, 初二|2, 初一|1"_s,
                          u"初二1|初二, 初二2|初二, 初一1|初一"_s,
                          u"初二|1|王老师, 初一|1|赵老师"_s,
                          u"初二1|1, 初二2|2, 初一1|1"_s,
                          u"张三|初二1.语文|, 张三|初二2.语文|会议, 李四|初一1.语文|"_s,
                          u"/初二1/初一1/, /张三/"_s,
                          u"初二1|初二2"_s,
                          u"初二2"_s,
                          u"初二1|初一1"_s,
                      }));
    // One notice for the one commit, the class lists read again before it.
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(reshaped.size(), 1);
    const DataChange change = changed.first().first().value<DataChange>();
    for (const QString& table : {Tables::Grades, Tables::ClassTable, Tables::Division, Tables::Assignments,
                                 Tables::ClassTimetable, Tables::TeacherTimetable, Tables::Conditions,
                                 Tables::PairedClasses, Tables::JointTeaching, Tables::Exclusions})
        EXPECT_TRUE(change.touches(table)) << table.toStdString();
}

// Whatever is refused, cancelled or declined leaves every table as it was.
TEST_F(GradeRenameTest, ARefusedOrDeclinedRenameChangesNothing)
{
    struct Case {
        const char* name;
        QString grade;
        std::optional<QString> typed;
        bool yes;
        QString said;   // the start of the refusal; empty for a rename left without a word
        int asked;      // the questions put before it stopped
    };
    const QVector<Case> cases{
        {"a grade the rule accepts", u"初一"_s, u"初二"_s, true, u"年级名“初一”合乎规定，不需要改名。"_s, 0},
        {"a new name of one character", u"七"_s, u"八"_s, true, u"新年级名不能用：年级名“八”只有一个字。"_s, 1},
        {"a new class named as one there", u"七"_s, u"初一"_s, true, u"改名后的班级“初一1”与已有的班级同名，改名未进行"_s, 1},
        {"no grade chosen", QString(), u"初二"_s, true, u"请先在年级名列表中选定要改名的年级。"_s, 0},
        {"a grade another window removed", u"八"_s, u"初二"_s, true, u"年级“八”已不在年级名列表中"_s, 1},
        {"the name box cancelled", u"七"_s, std::nullopt, true, QString(), 1},
        {"the question answered No", u"七"_s, u"初二"_s, false, QString(), 2},
    };
    const QStringList before = plan();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QSignalSpy changed(&t.notifier, &ChangeNotifier::changed);
        const Result<QString> r = rename(c.grade, c.typed, c.yes);
        if (c.said.isEmpty()) {
            ASSERT_TRUE(r.ok()) << r.error().toStdString();
            EXPECT_TRUE(r->isEmpty()) << r->toStdString();
        } else {
            ASSERT_FALSE(r.ok());
            EXPECT_TRUE(r.error().startsWith(c.said)) << r.error().toStdString();
        }
        EXPECT_EQ(asked.size(), c.asked);
        EXPECT_EQ(plan(), before);
        EXPECT_TRUE(changed.isEmpty());
    }
}

// A new name 年级表 already lists (typed in by hand, still without classes) is not listed twice.
TEST_F(GradeRenameTest, ANewNameAlreadyListedIsNotListedTwice)
{
    t.exec(u"INSERT INTO 年级表 VALUES ('初二')"_s);
    ASSERT_TRUE(rename(u"七"_s, u"初二"_s).ok());
    EXPECT_EQ(t.column(u"SELECT 年级名 FROM 年级表 ORDER BY rowid"_s), (QStringList{u"初一"_s, u"初二"_s}));
    EXPECT_EQ(t.column(u"SELECT 班级 FROM 班级课表 ORDER BY rowid"_s), (QStringList{u"初二1"_s, u"初二2"_s, u"初一1"_s}));
}

// A write failing at the last table (走班互斥) takes back what the tables before it took: every
// table is as it was, the clerk is told nothing was changed, and no window hears of a change.
TEST_F(GradeRenameTest, AWriteFailingPartWayLeavesEveryTableAsItWas)
{
    t.exec(u"CREATE TRIGGER 拒写 BEFORE UPDATE ON 走班互斥 BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END"_s);
    const QStringList before = plan();
    QSignalSpy changed(&t.notifier, &ChangeNotifier::changed);
    const Result<QString> r = rename(u"七"_s, u"初二"_s);
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(r.error().startsWith(u"改名过程出现错误，改名未进行，数据未作任何改动。"_s)) << r.error().toStdString();
    EXPECT_EQ(plan(), before);
    EXPECT_TRUE(changed.isEmpty());
}
