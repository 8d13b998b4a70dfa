// 语数英分层 on a choose-three year: the planning stores each student's 班号 in 导师班, and the
// layering's 统计 reads it as the class that row of 选课分班 names.

#include "choicetables/homeclasses.h"
#include "choicetables/replystorage.h"
#include "choosethree/planningrun.h"
#include "layering/levelstatistics.h"

#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(PlannedYearLevels, StatisticsTakeEachPlannedStudentInTheClassOfHisNumber)
{
    TestDb t;
    // Rows 15 and 16 name classes through 年级 and 班别. Row 17, a 加强班 with only an offered course and
    // a surplus, has neither.
    t.exec(u"INSERT INTO 选课分班 (选课组成, 人数, 开设课程, 学位多出, 备注, 班号, 年级, 班别) VALUES "
           u"('/物理/化学/生物/', '2', '/物理/化学/生物/', NULL, 'OK', '15', '高一', '1'), "
           u"('/历史/地理/政治/', '2', '/历史/地理/政治/', NULL, 'OK', '16', '高一', '2'), "
           u"(NULL, NULL, '/历史/', '/历史1/', '加强班', '17', NULL, NULL)"_s);
    // 甲, 丙 and 丁 are at 语文 A, and 乙 is at B.
    t.exec(u"INSERT INTO 选课回信 (学号, 姓名, 选课回信, 标记, 语文层, 数学层, 英语层) VALUES "
           u"('S1', '甲', '/物理/化学/生物/', 'N', 'A', 'A', 'A'), ('S2', '乙', '/物理/化学/生物/', 'N', 'B', 'A', 'A'), "
           u"('S3', '丙', '/历史/地理/政治/', 'N', 'A', 'B', 'C'), ('S4', '丁', '/历史/地理/政治/', 'N', 'A', 'C', 'B')"_s);
    const PlanTalk talk{[](const QString&) {}, [](const QString&) { return true; }};
    // The planning writes each student's row number, 15 or 16, into 导师班.
    const Result<PlanOutcome> planned = PlanningRun(t.db, &t.notifier, nullptr).run(talk);
    ASSERT_TRUE(planned.ok()) << planned.error().toStdString();
    EXPECT_EQ(t.column(u"SELECT 导师班 FROM 选课回信 ORDER BY rowid"_s),
              (QStringList{u"15"_s, u"15"_s, u"16"_s, u"16"_s}));

    // Classes are named as grade plus 班别, so 高一1 is the class of row 15 and 高一2 that of row 16.
    const QStringList classes{u"高一1"_s, u"高一2"_s};
    const auto statistics = [&] {
        const Result<QVector<LevelStudent>> students = ReplyLevels::students(t.db);
        const Result<HomeClasses> homes = HomeClasses::read(t.db);
        EXPECT_TRUE(students.ok() && homes.ok());
        // Takes the students no row maps to a home class, and the first statistics row: the 语文 A
        // students counted per home class.
        return students && homes ? std::pair{LevelStatistics::foreignHomeClasses(*students, classes, *homes),
                                             LevelStatistics::build(*students, classes, 0).rows.value(0).homeClasses}
                                 : std::pair<QStringList, QString>{};
    };
    const auto [foreign, chineseA] = statistics();
    EXPECT_EQ(foreign, QStringList());
    EXPECT_EQ(chineseA, u"/高一1班/1人-甲/高一2班/2人-丙-丁/"_s);

    // Placed by hand in the 加强班, a student has no home class, and the question says why.
    t.exec(u"UPDATE 选课回信 SET 导师班 = '17' WHERE 姓名 = '丁'"_s);
    const auto [foreignAfter, chineseAAfter] = statistics();
    // 丁's 导师班 17 names a 加强班, so he is listed as foreign with the reason and drops out of 高一2班's
    // count.
    EXPECT_EQ(foreignAfter, QStringList{u"丁（17：选课分班班号 17 是加强班，不是导师班）"_s});
    EXPECT_EQ(chineseAAfter, u"/高一1班/1人-甲/高一2班/1人-丙/"_s);
}
