#include "core/changenotifier.h"
#include "tablesource.h"
#include "core/sharedstate.h"
#include "core/statereloader.h"

#include "support/testdb.h"

using namespace Qt::StringLiterals;

namespace {

// A plan whose basic tables were written behind the state's back, as another window's save does.
class StateReload : public ::testing::Test {
protected:
    StateReload() : reloader(std::make_unique<TableSource>(t.db), state, t.notifier)
    {
        state.startUp(t.folder());
        t.exec(u"INSERT INTO 参数 VALUES (5, 8, 4, 50)"_s);
        t.exec(u"INSERT INTO 作息表 (节序, 上课时, 上课分, 下课时, 下课分) VALUES ('1', '8', '0', '8', '45')"_s);
        t.exec(u"INSERT INTO 年级表 (年级名) VALUES ('高一')"_s);
        t.exec(u"INSERT INTO 教师表 (教师名) VALUES ('张伟')"_s);
        t.exec(u"INSERT INTO 设课表 (年级, 班别) VALUES ('高一', '1')"_s);
    }
    void announce(const QStringList& tables)
    {
        t.notifier.announce(DataChange{QSet<QString>(tables.cbegin(), tables.cend()), {}, {}, nullptr});
    }

    TestDb t;
    SharedState state;
    StateReloader reloader;
};

} // namespace

TEST_F(StateReload, ReadsBackOnlyTheTablesTheNoticeNames)
{
    struct Case { QStringList tables; int days; QString firstBell; QString grades; QString teachers; };
    const Case cases[] = {
        {{u"班级课表"_s, u"教师课表"_s}, 0, QString(), QString(), QString()},
        {{u"年级表"_s}, 0, QString(), u"/高一/"_s, QString()},
        {{u"教师表"_s}, 0, QString(), QString(), u"/张伟/"_s},
        // The week lays the bell times out anew, so they follow it.
        {{u"参数"_s}, 5, u"08"_s, QString(), QString()},
        {{u"作息表"_s, u"年级表"_s, u"教师表"_s}, 0, QString(), u"/高一/"_s, u"/张伟/"_s},
    };
    for (const Case& c : cases) {
        state = SharedState{};
        announce(c.tables);
        const QString which = c.tables.join(u',');
        EXPECT_EQ(state.DaysPerWeek, c.days) << qPrintable(which);
        EXPECT_EQ(state.PeriodStartHour.value(1), c.firstBell) << qPrintable(which);
        EXPECT_EQ(state.GradeList, c.grades) << qPrintable(which);
        EXPECT_EQ(state.TeacherList, c.teachers) << qPrintable(which);
    }
}

// A plain write of the division leaves the class lists as last checked and saved: only the
// announced reshaping takes them again.
TEST_F(StateReload, LeavesTheClassListsToTheDivisionsReshaping)
{
    t.notifier.announce(DataChange{{Tables::Division, Tables::Assignments, Tables::Teachers, Tables::Grades,
                                    Tables::Courses, Tables::ClassTimetable, Tables::TeacherTimetable},
                                   {}, {}, nullptr});
    EXPECT_EQ(state.ClassCount, 0);
    EXPECT_TRUE(state.ClassGrades.isEmpty());
    EXPECT_EQ(state.GradeList, u"/高一/"_s);
    EXPECT_EQ(state.TeacherList, u"/张伟/"_s);
}

// The values of this run reach the state only through their own announcements: a later one
// replaces an earlier one, an empty one clears it, and no write of a table touches them.
TEST_F(StateReload, RunValuesFollowTheirOwnAnnouncements)
{
    EXPECT_TRUE(state.UnopenedMovingCourses.isEmpty());
    t.notifier.announceUnopenedMovingCourses(u"物理/化学"_s);
    t.notifier.announceCrossPlan(u"/tmp/other/dbLumo.db"_s);
    EXPECT_EQ(state.UnopenedMovingCourses, u"物理/化学"_s);
    EXPECT_EQ(state.CrossPlanDbPath, u"/tmp/other/dbLumo.db"_s);

    announce({u"参数"_s, u"设课表"_s, u"分层计划"_s});
    EXPECT_EQ(state.UnopenedMovingCourses, u"物理/化学"_s);

    t.notifier.announceUnopenedMovingCourses(u"生物"_s);
    EXPECT_EQ(state.UnopenedMovingCourses, u"生物"_s);
    t.notifier.announceUnopenedMovingCourses(QString());
    EXPECT_TRUE(state.UnopenedMovingCourses.isEmpty());
    EXPECT_EQ(state.CrossPlanDbPath, u"/tmp/other/dbLumo.db"_s);
}
