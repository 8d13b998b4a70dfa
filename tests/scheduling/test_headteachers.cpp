#include "scheduling/headteachers.h"
#include "division/planstatesource.h"

#include "boardfixture.h"
#include "core/changenotifier.h"
#include "core/helpers.h"
#include "core/statereloader.h"
#include "scheduling/classmodeboard.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(HeadTeachers, RowsFollowTheShorterListAndTheSlashListTakesEveryRow)
{
    const QStringList names{QString(), u"高一1"_s, u"高一2"_s, u"高二10"_s};
    const QStringList heads{QString(), u"T1"_s, QString()};   // sized before 高二10 was added
    EXPECT_EQ(HeadTeachers::rows(names, 3, heads), (QStringList{u"高一1:T1"_s, u"高一2:"_s}));
    EXPECT_EQ(HeadTeachers::rows(names, 1, heads), QStringList{u"高一1:T1"_s});
    EXPECT_EQ(Helpers::slashList({u"高一1:"_s, u"高一2:乙"_s}), u"/高一1:/高一2:乙/"_s);
    EXPECT_EQ(Helpers::slashList({}), u"/"_s);
}

// The rows count the classes as the clerk does, whatever their order in the division, and a
// name entered on a row goes to the class that row shows.
TEST(HeadTeachers, RowsAreInCountingOrderAndARowNamesItsOwnClass)
{
    const QStringList names{QString(), u"高一10"_s, u"一年15"_s, u"高一2"_s, u"高一16"_s};
    const struct {
        QStringList heads;
        QStringList rows;
    } cases[] = {
        {{QString(), u"甲"_s, u"乙"_s, u"丙"_s, u"丁"_s}, {u"一年15:乙"_s, u"高一2:丙"_s, u"高一10:甲"_s, u"高一16:丁"_s}},
        {{QString(), u"甲"_s, u"乙"_s}, {u"一年15:乙"_s, u"高一10:甲"_s}},
    };
    for (const auto& c : cases) {
        const QStringList rows = HeadTeachers::rows(names, 4, c.heads);
        EXPECT_EQ(rows, c.rows);
        for (int r = 0; r < rows.size(); ++r) {
            const Result<QString> cls = HeadTeachers::classOfRow(names, 4, c.heads, r);
            ASSERT_TRUE(cls.ok()) << cls.error().toStdString();
            EXPECT_EQ(rows[r].section(u':', 0, 0), *cls);
        }
        EXPECT_EQ(HeadTeachers::classOfRow(names, 4, c.heads, int(rows.size())).error(), u"该行没有对应的班级。"_s);
    }
}

// A name entered on the board is stored at once, under the class's name, and the shared list
// (which the class timetables print) follows it through the notifier.
TEST(HeadTeachers, AnEnteredNameIsStoredAtOnceAndTheSharedListFollows)
{
    BoardFixture f;
    StateReloader reloader{std::make_unique<PlanStateSource>(f.t.db), f.state, f.t.notifier};
    // The class 高一 has no 班别: its stored row holds a null there.
    f.t.exec(u"INSERT INTO 班级表 (年级名, 班别, 班主任) VALUES ('高一', NULL, '丙'), ('高一', '1', '甲')"_s);
    reloader.loadAll();
    ClassModeBoard board(f.t.db, f.state, &f.t.notifier);
    ASSERT_TRUE(board.load().isEmpty());
    EXPECT_EQ(board.headTeacherRows(), (QStringList{u"高一:丙"_s, u"高一1:甲"_s, u"高一10:"_s}));

    EXPECT_EQ(board.enterHeadTeacher(-1, u"乙"_s).error(),
              u"在上部班主任列表内指定一行，才可以通过回车键更新其班主任名!"_s);
    EXPECT_EQ(board.enterHeadTeacher(3, u"乙"_s).error(), u"该行没有对应的班级。"_s);
    const Result<QString> added = board.enterHeadTeacher(2, u"  乙 "_s);
    ASSERT_TRUE(added.ok()) << added.error().toStdString();
    EXPECT_EQ(*added, u"高一10:乙"_s);
    const Result<QString> cleared = board.enterHeadTeacher(1, QString());
    ASSERT_TRUE(cleared.ok()) << cleared.error().toStdString();
    EXPECT_EQ(*cleared, u"高一1:"_s);
    ASSERT_TRUE(board.enterHeadTeacher(0, u"丁"_s).ok());

    EXPECT_EQ(f.rows(u"SELECT 年级名, 班别, 班主任 FROM 班级表 ORDER BY rowid"_s),
              (QStringList{u"高一|~|丁"_s, u"高一|1|"_s, u"高一|10|乙"_s}));
    EXPECT_EQ(f.state.HeadTeachers, (QStringList{QString(), u"丁"_s, QString(), u"乙"_s}));
    EXPECT_TRUE(board.headTeacherList().isEmpty());   // built only when the list closes
    EXPECT_EQ(board.closeHeadTeacherList(board.headTeacherRows()), u"/高一:丁/高一1:/高一10:乙/"_s);
    EXPECT_EQ(board.headTeacherList(), u"/高一:丁/高一1:/高一10:乙/"_s);
}

} // namespace
