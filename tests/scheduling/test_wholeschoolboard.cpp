/*
 * Tests the whole-school board against the database and state of a WholeSchoolFixture. It covers
 * the checks that stop a load, how stored lessons are laid into class rows, column edges and
 * captions, and right-click placement and removal within the selected row. It also covers the
 * placement rules shared with the class-mode board, saving and clearing with their failures, and
 * the paint tones. Most tests use WholeSchoolBoardTest, whose one board must be loaded before a
 * row is selected; a row's placements stay on the board until saveRow writes them. Table-driven
 * tests build a fresh fixture and board for each case, so no case sees another's data.
 */
#include "scheduling/wholeschoolboard.h"

#include "wholeschoolfixture.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The board column of a day and period on the fixture's week (4 periods a day).
int col(int day, int period)
{
    // Days and periods count from 1 and columns from 0, day after day: day 3 period 2 gives 1 + 4
    // * 2 = 9.
    return (period - 1) + 4 * (day - 1);
}

class WholeSchoolBoardTest : public ::testing::Test {
protected:
    // Fails the test but still returns the board when load stops; called again, it reloads from
    // the database as it now stands.
    WholeSchoolBoard& loaded()
    {
        // An empty stop means every load check passed and the rows were built.
        const WholeSchoolBoard::LoadOutcome out = board.load();
        EXPECT_TRUE(out.stop.isEmpty()) << out.stop.toStdString();
        return board;
    }
    int unitOf(const QString& course) const
    {
        // Linear search in unit order that returns the first unit of the course, or -1 when the
        // row has none.
        for (int n = 0; n < board.units().size(); ++n)
            if (board.units()[n].course == course)
                return n;
        return -1;
    }
    // Selects the row and the unit of the course, as a click on the header and the label.
    void choose(int row, const QString& course)
    {
        // A failed ASSERT here returns only from this helper, so the calling test goes on after
        // reporting it.
        ASSERT_TRUE(board.selectRow(row));
        board.chooseUnit(unitOf(course));
    }
    QString remaining(const QString& course) const
    {
        // The caption's text before its first slash, which these tests read as the periods still
        // to place; 高一1's 语文 reads 3 before any placement.
        return board.units()[unitOf(course)].caption().section(u'/', 0, 0);
    }

    // Declared before board, because members are built in declaration order and board's
    // initializer reads f.t.db and f.state.
    WholeSchoolFixture f;
    WholeSchoolBoard board{f.t.db, f.state};
};

TEST(WholeSchoolBoardLoad, EachCheckStopsWithItsMessage)
{
    // Each case breaks one input before the load; an empty message means the load must pass.
    const struct {
        const char* name;
        std::function<void(WholeSchoolFixture&)> spoil;
        QString message;
    } cases[] = {
        {"ok", [](WholeSchoolFixture&) {}, QString()},
        {"no days", [](WholeSchoolFixture& f) { f.t.exec(u"UPDATE 参数 SET 每周天数 = 0"_s); },
         u"每周上课天数 每天上课节数 上午上课节数等不能为空值。请先完成输入。"_s},
        {"no morning", [](WholeSchoolFixture& f) { f.t.exec(u"UPDATE 参数 SET 上午节数 = 0"_s); },
         u"每周上课天数 每天上课节数 上午上课节数等不能为空值。请先完成输入。"_s},
        // Eleven digits are no int: named as stored, not as whatever a cast would make of them.
        {"days past an int", [](WholeSchoolFixture& f) { f.t.exec(u"UPDATE 参数 SET 每周天数 = '12345678901'"_s); },
         u"数据库中保存的作息参数不合理：每周上课天数 12345678901（应为 1 到 7）。"
         u"本系统不能按这样的作息参数安排课表，作息参数按未输入处理；请在【年级 教师 作息】窗口中重新输入。"_s},
        {"no classes", [](WholeSchoolFixture& f) { f.t.exec(u"DELETE FROM 设课表"_s); },
         u"班级数为0，请先完成班级输入并在【开班设课】窗口通过保存操作。"_s},
        {"no courses", [](WholeSchoolFixture& f) { f.t.exec(u"DELETE FROM 课程表"_s); },
         u"提示：课程数为0，请先完成课程输入并在【开班设课】窗口通过保存操作。"_s},
        {"class without label", [](WholeSchoolFixture& f) { f.addClass(u"高二"_s, QVariant(), {u"甲"_s, 1, u""_s, 0, u""_s, 0}); },
         u"任课设置表内仍有待定班级需要编辑。请先不要进行排课操作。"_s},
    };
    // A fresh fixture per case, spoiled before the board exists, so the load reads the spoiled
    // data.
    for (const auto& c : cases) {
        WholeSchoolFixture f;
        c.spoil(f);
        WholeSchoolBoard board(f.t.db, f.state);
        const WholeSchoolBoard::LoadOutcome out = board.load();
        EXPECT_EQ(out.stop, c.message) << c.name;
        // A stopped load leaves no rows; a passing one shows the fixture's three classes.
        EXPECT_EQ(board.rowCount(), c.message.isEmpty() ? 3 : 0) << c.name;
    }
}

TEST_F(WholeSchoolBoardTest, LoadLaysSavedLessonsIntoTheirRowsAndItsClassList)
{
    // Day 3 period 2 of 高一2, which is row 1, because rows follow the class list 高一1, 高一2, 高一3.
    f.lesson(u"高一2"_s, 3, 2, u"数学"_s, u"王五"_s);
    loaded();
    EXPECT_EQ(board.cell(1, col(3, 2)), (Lesson{u"数学"_s, u"王五"_s}));
    EXPECT_TRUE(board.cell(0, col(3, 2)).isFree());
    // The class list opens and closes with a slash, one name between each pair.
    EXPECT_EQ(board.classList(), u"/高一1/高一2/高一3/"_s);
    EXPECT_EQ(board.rowTip(0), u"高一1总节数：5  排课后须保存，才能切换班级。"_s);
    EXPECT_TRUE(f.state.ClassList.isEmpty()) << "the board only reads the shared state";

    // A second load (刷新) shows the weekly totals as they now stand, not the first load's.
    f.t.exec(u"UPDATE 设课表 SET 语文数 = 7 WHERE 班别 = '1'"_s);
    // 高一1 had 语文 3 and 数学 2, so 5 periods; with 语文 set to 7 the reload must show 7 + 2 = 9.
    loaded();
    EXPECT_TRUE(board.rowTip(0).startsWith(u"高一1总节数：9 "_s)) << board.rowTip(0).toStdString();
}

TEST_F(WholeSchoolBoardTest, ClassNamesWithBlanksAreTrimmedEverywhere)
{
    // Stores the grade and label with blanks, so '高一 ' and ' 3' must come out as 高一3 in the row
    // name, in the class list and when matching the stored lesson.
    f.t.storeAsEarlier(u"UPDATE 设课表 SET 年级 = '高一 ', 班别 = ' 3' WHERE 班别 = '3'"_s);
    f.lesson(u"高一3"_s, 1, 1, u"语文"_s, u"赵六"_s);
    loaded();
    EXPECT_EQ(board.rowName(2), u"高一3"_s);
    EXPECT_EQ(board.classList(), u"/高一1/高一2/高一3/"_s);
    EXPECT_EQ(board.cell(2, col(1, 1)).course, u"语文"_s);
}

TEST_F(WholeSchoolBoardTest, StoredPeriodOutsideTheWeekIsSkippedAndNamed)
{
    // 节序 9 lies past the fixture's four periods a day, so the lesson has no cell.
    f.t.exec(u"INSERT INTO 班级课表 (班级, 节序, 周一, 师一) VALUES ('高一1', '9', '语文', '张三')"_s);
    const WholeSchoolBoard::LoadOutcome out = board.load();
    // Exactly one note, naming the class and the stored period, while every cell stays free.
    ASSERT_EQ(out.notes.size(), 1);
    EXPECT_TRUE(out.notes.first().contains(u"高一1(节序 9)"_s)) << out.notes.first().toStdString();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < board.columnCount(); ++c)
            EXPECT_TRUE(board.cell(r, c).isFree()) << r << ' ' << c;
}

TEST(WholeSchoolBoardLayout, ColumnsLeaveDayAndHalfDayGaps)
{
    // Five days of eight periods with four in the morning give 40 columns; the first is at 660 and
    // later ones step 450 within a half-day, 500 across the half-day gap (2010 to 2510) and 650
    // across the day gap (3860 to 4510).
    const QVector<int> edges = WholeSchoolBoard::columnEdges(Week{5, 8, 4});
    ASSERT_EQ(edges.size(), 40);
    EXPECT_EQ(edges.mid(0, 10), (QVector<int>{660, 1110, 1560, 2010, 2510, 2960, 3410, 3860, 4510, 4960}));
    // Each day spans 6 * 450 + 500 = 3200 and is followed by 650, so day 5 starts at 660 + 4 *
    // 3850 = 16060 and ends at 19260.
    EXPECT_EQ(edges[39], 19260);
    // The lone afternoon period follows the morning without a gap; one period a day has none.
    EXPECT_EQ(WholeSchoolBoard::columnEdges(Week{1, 3, 2}), (QVector<int>{660, 1110, 1560}));
    // With one period a day the first edge is 460 and the two days sit 450 apart.
    EXPECT_EQ(WholeSchoolBoard::columnEdges(Week{2, 1, 1}), (QVector<int>{460, 910}));
}

TEST_F(WholeSchoolBoardTest, HeadersNumberPeriodsFromOneOrLeaveTheFirstBlank)
{
    loaded();
    // The plain caption is the day's character and the period number.
    EXPECT_EQ(board.columnCaption(col(1, 1), false), u"一1"_s);
    EXPECT_EQ(board.columnCaption(col(2, 4), false), u"二4"_s);
    // With true, the first period shows the day alone and later periods count one lower, so
    // Tuesday period 4 reads 二3.
    EXPECT_EQ(board.columnCaption(col(2, 1), true), u"二"_s);
    EXPECT_EQ(board.columnCaption(col(2, 4), true), u"二3"_s);
    // columnSlot maps a column back to the slot index of the fixture's week of 5 days, 4 periods
    // and 2 in the morning.
    EXPECT_EQ(board.columnSlot(col(2, 3)), Week({5, 4, 2}).index(2, 3));
}

TEST_F(WholeSchoolBoardTest, RightClicksPlaceAndRemoveWithinTheRowAndLockTheHeaders)
{
    loaded();
    choose(0, u"语文"_s);
    // 高一1's 语文 has 3 weekly periods; two placements leave 1.
    EXPECT_EQ(remaining(u"语文"_s), u"3"_s);
    EXPECT_EQ(board.rightClickCell(0, col(1, 1)), PlacementChange::Placed);
    EXPECT_EQ(board.rightClickCell(0, col(2, 1)), PlacementChange::Placed);
    EXPECT_EQ(remaining(u"语文"_s), u"1"_s);
    EXPECT_EQ(board.cell(0, col(1, 1)), (Lesson{u"语文"_s, u"张三"_s}));
    // The placed cell takes the Related tone while its course is chosen.
    EXPECT_EQ(board.paint(0, col(1, 1)).tone, CellTone::Related);
    // A placement locks the headers, and selectRow refuses to leave the row until it is saved.
    EXPECT_TRUE(board.headersLocked());
    EXPECT_FALSE(board.selectRow(1)) << "a row with unsaved lessons keeps the user";
    // Another row's cell is never touched, and a removal gives the lesson back.
    EXPECT_EQ(board.rightClickCell(1, col(3, 1)), PlacementChange::None);
    EXPECT_EQ(board.rightClickCell(0, col(2, 1)), PlacementChange::Removed);
    EXPECT_EQ(remaining(u"语文"_s), u"2"_s);
    // Nothing is written before the save.
    EXPECT_EQ(f.classCell(u"高一1"_s, 1, 1), u"~"_s);
}

// A right click that changes nothing (on another row, on a filled cell of a course not chosen)
// leaves the rows live.
TEST_F(WholeSchoolBoardTest, ARightClickWithoutAChangeLeavesTheRowsLive)
{
    // A stored 数学 lesson fills the cell that the chosen 语文 is later right-clicked on.
    f.lesson(u"高一1"_s, 1, 1, u"数学"_s, u"李四"_s);
    loaded();
    choose(0, u"语文"_s);
    EXPECT_EQ(board.rightClickCell(1, col(3, 1)), PlacementChange::None);
    // A filled cell of another course is neither replaced nor removed while 语文 is chosen.
    EXPECT_EQ(board.rightClickCell(0, col(1, 1)), PlacementChange::None);
    // With no change the headers stay free, nothing is unsaved, and another row can be selected.
    EXPECT_FALSE(board.headersLocked());
    EXPECT_FALSE(board.hasUnsaved());
    EXPECT_TRUE(board.selectRow(1));
    EXPECT_EQ(board.currentRow(), 1);
}

TEST_F(WholeSchoolBoardTest, UnitCountStopsPlacingAtZero)
{
    loaded();
    // 高一1's 数学 has 2 weekly periods, so a third placement is refused and the count stops at 0.
    choose(0, u"数学"_s);
    EXPECT_EQ(board.rightClickCell(0, col(1, 1)), PlacementChange::Placed);
    EXPECT_EQ(board.rightClickCell(0, col(2, 1)), PlacementChange::Placed);
    EXPECT_EQ(board.rightClickCell(0, col(3, 1)), PlacementChange::None);
    EXPECT_EQ(remaining(u"数学"_s), u"0"_s);
}

TEST_F(WholeSchoolBoardTest, LessonOfACourseWithoutUnitCanBeRemoved)
{
    // 英语 has no unit in this row, so its lesson can be removed without choosing it.
    f.lesson(u"高一1"_s, 4, 3, u"英语"_s, u"钱七"_s);
    loaded();
    choose(0, u"语文"_s);
    // A left click on a lesson whose course has no unit leaves the choice alone, and the right
    // click still removes it.
    board.leftClickCell(0, col(4, 3));
    EXPECT_EQ(board.rightClickCell(0, col(4, 3)), PlacementChange::Removed);
    EXPECT_TRUE(board.cell(0, col(4, 3)).isFree());
    // A lesson of a course that has a unit still needs to be chosen first.
    f.lesson(u"高一1"_s, 5, 1, u"数学"_s, u"李四"_s);
    // The unsaved removal is dropped before the timetables are read again to pick up the new
    // stored 数学 lesson.
    board.discardRow();
    ASSERT_TRUE(board.reloadTimetables());
    choose(0, u"语文"_s);
    // 数学 has a unit, so while 语文 is chosen its lesson is left in place.
    EXPECT_EQ(board.rightClickCell(0, col(5, 1)), PlacementChange::None);
    // The left click makes the cell's own unit the chosen one, which the removal then needs.
    board.leftClickCell(0, col(5, 1));
    EXPECT_EQ(board.units()[board.selectedUnit()].course, u"数学"_s);
    EXPECT_EQ(board.rightClickCell(0, col(5, 1)), PlacementChange::Removed);
}

// The rules of the class-mode board hold here: a lesson this board accepts is one the
// class-mode board would accept.
TEST_F(WholeSchoolBoardTest, SharedRulesDecideWhereAUnitMayGo)
{
    // Each case sets up the database, then checks one slot of one row for one course; free is both
    // the free-slot answer and whether a right click places.
    const struct {
        const char* name;
        std::function<void(WholeSchoolFixture&)> setup;
        int row;
        QString course;
        int day;
        int period;
        bool free;
    } cases[] = {
        {"free cell", [](WholeSchoolFixture&) {}, 0, u"语文"_s, 1, 1, true},
        {"teacher busy in another row", [](WholeSchoolFixture& f) { f.lesson(u"高一2"_s, 1, 1, u"语文"_s, u"张三"_s); },
         0, u"语文"_s, 1, 1, false},
        {"range condition counts its own classes",
         [](WholeSchoolFixture& f) {
             // A course condition over 高一1 and 高一2 with limit 1; a lesson in 高一3 falls outside its
             // range, so 高一1 stays free.
             f.t.exec(u"INSERT INTO 条件 (条件名, 类型, 课名, 范围, 条件值1) VALUES ('c', '课程', '语文', '/高一1/高一2/', 1)"_s);
             f.lesson(u"高一3"_s, 1, 1, u"语文"_s, u"赵六"_s);
         },
         0, u"语文"_s, 1, 1, true},
        {"range condition reached",
         [](WholeSchoolFixture& f) {
             // The same condition reached by 高一2's own lesson in that slot closes it to 高一1.
             f.t.exec(u"INSERT INTO 条件 (条件名, 类型, 课名, 范围, 条件值1) VALUES ('c', '课程', '语文', '/高一1/高一2/', 1)"_s);
             f.lesson(u"高一2"_s, 1, 1, u"语文"_s, u"孙八"_s);
         },
         0, u"语文"_s, 1, 1, false},
        {"condition closes slot",
         [](WholeSchoolFixture& f) {
             // A teacher condition on 李四 with value 0 closes Monday period 1 to 高一3's 数学, which 李四
             // teaches.
             f.t.exec(u"INSERT INTO 条件 (条件名, 类型, 课名, 范围, 条件值1) VALUES ('c', '教师', '', '/李四/', 0)"_s);
         },
         2, u"数学"_s, 1, 1, false},
        {"joint teacher busy",
         [](WholeSchoolFixture& f) {
             // 王五 joins 张三 on 高一1's 语文, so 王五's lesson in 高一2 on Tuesday period 1 closes that
             // slot.
             f.t.exec(u"INSERT INTO 联合任教 (班级名, 课程名, 已任, 联合任教) VALUES ('高一1', '语文', '张三', '王五')"_s);
             f.lesson(u"高一2"_s, 2, 1, u"数学"_s, u"王五"_s);
         },
         0, u"语文"_s, 2, 1, false},
        {"sync exclusion of the non-moving kind",
         [](WholeSchoolFixture& f) {
             // With 课程2 set to 非走课互斥, 高一2's 数学 on Wednesday period 1 closes that slot to 高一1's 语文.
             f.t.exec(u"INSERT INTO 走班互斥 (班级1, 课程1, 班级2, 课程2) VALUES ('高一2', '数学', '高一1', '非走课互斥')"_s);
             f.lesson(u"高一2"_s, 3, 1, u"数学"_s, u"王五"_s);
         },
         0, u"语文"_s, 3, 1, false},
        {"partner kept apart",
         [](WholeSchoolFixture& f) {
             // The pair typed 互斥 keeps 语文 away from the slot where 高一2's 数学 stands.
             f.t.exec(u"INSERT INTO 走班互斥 (班级1, 课程1, 班级2, 课程2, 类型) VALUES ('高一2', '数学', '高一1', '语文', '互斥')"_s);
             f.lesson(u"高一2"_s, 3, 1, u"数学"_s, u"王五"_s);
         },
         0, u"语文"_s, 3, 1, false},
        {"the same pair unmarked only marks the partner",
         [](WholeSchoolFixture& f) {
             // The same pair with no type leaves the slot open.
             f.t.exec(u"INSERT INTO 走班互斥 (班级1, 课程1, 班级2, 课程2) VALUES ('高一2', '数学', '高一1', '语文')"_s);
             f.lesson(u"高一2"_s, 3, 1, u"数学"_s, u"王五"_s);
         },
         0, u"语文"_s, 3, 1, true},
    };
    for (const auto& c : cases) {
        WholeSchoolFixture fx;
        c.setup(fx);
        WholeSchoolBoard b(fx.t.db, fx.state);
        // A fresh fixture and board for every case, so no condition or lesson carries into the
        // next.
        ASSERT_TRUE(b.load().stop.isEmpty()) << c.name;
        ASSERT_TRUE(b.selectRow(c.row));
        // Stays -1 when the row has no such course; unlike unitOf this loop keeps the last match.
        int unit = -1;
        for (int n = 0; n < b.units().size(); ++n)
            if (b.units()[n].course == c.course)
                unit = n;
        b.chooseUnit(unit);
        const int slot = Week{5, 4, 2}.index(c.day, c.period);
        EXPECT_EQ(b.freeSlots().contains(slot), c.free) << c.name;
        // The free-slot set and an actual right click must agree, so the board and the rules
        // cannot drift apart.
        EXPECT_EQ(b.rightClickCell(c.row, col(c.day, c.period)) == PlacementChange::Placed, c.free) << c.name;
    }
}

// A slot closed by a partner kept apart has its own tone, and the cell's tooltip names the partner.
TEST_F(WholeSchoolBoardTest, PartnerKeptApartHasItsOwnToneAndTooltip)
{
    f.t.exec(u"INSERT INTO 走班互斥 (班级1, 课程1, 班级2, 课程2, 类型) VALUES ('高一2', '数学', '高一1', '语文', '互斥')"_s);
    f.lesson(u"高一2"_s, 3, 1, u"数学"_s, u"王五"_s);
    loaded();
    choose(0, u"语文"_s);
    // Only the slot held by the partner takes the Apart tone; the next period stays Free.
    EXPECT_EQ(board.paint(0, col(3, 1)).tone, CellTone::Apart);
    EXPECT_EQ(board.paint(0, col(3, 2)).tone, CellTone::Free);
    // The tooltip ends with a line naming the partner's class and course.
    EXPECT_TRUE(board.cellTip(0, col(3, 1)).endsWith(u"\n走班互斥：高一2数学已在此节"_s)) << board.cellTip(0, col(3, 1)).toStdString();
    EXPECT_FALSE(board.cellTip(0, col(3, 2)).contains(u"走班互斥"_s));
}

TEST_F(WholeSchoolBoardTest, TeacherClashShowsInBothRowsAndCountsUnsavedLessons)
{
    // 张三 teaches 高一1's 语文 and already has 高一2 on Monday period 1.
    f.lesson(u"高一2"_s, 1, 1, u"语文"_s, u"张三"_s);
    loaded();
    choose(0, u"语文"_s);
    // The clash is painted in both rows, 高一1's chosen cell and 高一2's lesson, while 高一3's stays
    // Free.
    EXPECT_EQ(board.paint(0, col(1, 1)).tone, CellTone::TimeConflict);
    EXPECT_EQ(board.paint(1, col(1, 1)).tone, CellTone::TimeConflict);
    EXPECT_EQ(board.paint(2, col(1, 1)).tone, CellTone::Free);
    // A lesson moved within the row, unsaved, frees its old slot for the same teacher at once.
    f.lesson(u"高一1"_s, 2, 2, u"语文"_s, u"张三"_s);
    ASSERT_TRUE(board.reloadTimetables());
    choose(0, u"语文"_s);
    EXPECT_FALSE(board.freeSlots().contains(Week{5, 4, 2}.index(2, 2)));
    // Removing it, still unsaved, frees the slot for 张三 at once, with no save between.
    EXPECT_EQ(board.rightClickCell(0, col(2, 2)), PlacementChange::Removed);
    EXPECT_TRUE(board.freeSlots().contains(Week{5, 4, 2}.index(2, 2)));
}

TEST_F(WholeSchoolBoardTest, SaveWritesTheRowAndItsTeachers)
{
    f.lesson(u"高一1"_s, 5, 4, u"数学"_s, u"李四"_s);
    loaded();
    choose(0, u"语文"_s);
    // Places 语文 on Tuesday period 3, then picks 数学 by its stored lesson and removes it.
    board.rightClickCell(0, col(2, 3));
    board.leftClickCell(0, col(5, 4));
    board.rightClickCell(0, col(5, 4));
    ASSERT_TRUE(board.saveRow());
    EXPECT_FALSE(board.headersLocked());
    EXPECT_FALSE(board.hasUnsaved());
    // The saved row is four stored rows, one per period of the fixture's day.
    EXPECT_EQ(f.t.column(u"SELECT COUNT(*) FROM 班级课表 WHERE 班级 = '高一1'"_s), QStringList{u"4"_s});
    EXPECT_EQ(f.classCell(u"高一1"_s, 2, 3), u"语文"_s);
    // The teacher's cell holds the class and course joined by a dot.
    EXPECT_EQ(f.teacherCell(u"张三"_s, 2, 3), u"高一1.语文"_s);
    EXPECT_EQ(f.classCell(u"高一1"_s, 5, 4), u""_s);
    // The removed lesson is emptied in both the class table and 李四's table.
    EXPECT_EQ(f.teacherCell(u"李四"_s, 5, 4), u""_s);
    EXPECT_TRUE(board.selectRow(1));
}

TEST_F(WholeSchoolBoardTest, SaveWithoutRowIsRefused)
{
    loaded();
    // With no row selected, both row writes refuse with their messages and write nothing.
    EXPECT_EQ(board.saveRow().error(), u"没有选中班级行。"_s);
    EXPECT_EQ(board.clearRow().error(), u"请先点击班级名，选定要清除排课的班级。"_s);
}

TEST_F(WholeSchoolBoardTest, ClearingScopesEmptyTheStoredRows)
{
    // Three lessons: 高一1 Monday period 1 (英语, 张三), 高一2 Monday period 1 (数学, 王五) and 高一1 Tuesday
    // period 2 (语文, 张三); each case reads back the same cells.
    const struct {
        const char* name;
        std::function<Status(WholeSchoolBoard&)> clear;
        QStringList classCells;   // 高一1 一1, 高一2 一1, 高一1 二2
        QStringList teacherCells; // 张三 一1 and 二2, 王五 一1
    } cases[] = {
        {"whole school", [](WholeSchoolBoard& b) { return b.clearAll(); }, {u"~"_s, u"~"_s, u"~"_s},
         {u"~"_s, u"~"_s, u"~"_s}},
        {"current row",
         [](WholeSchoolBoard& b) {
             b.selectRow(0);
             return b.clearRow();
         },
         {u""_s, u"数学"_s, u""_s}, {u""_s, u""_s, u"高一2.数学"_s}},
        {"marked slot",
         [](WholeSchoolBoard& b) {
             const auto saved = b.clearColumn(0);
             // clearColumn's result is turned into a Status so that every case has one signature.
             return saved ? Status() : Status::failure(saved.error());
         },
         {u""_s, u""_s, u"语文"_s}, {u""_s, u"高一1.语文"_s, u""_s}},
    };
    for (const auto& c : cases) {
        WholeSchoolFixture fx;
        fx.lesson(u"高一1"_s, 1, 1, u"英语"_s, u"张三"_s);   // no unit: 英语 has 0 periods
        fx.lesson(u"高一2"_s, 1, 1, u"数学"_s, u"王五"_s);
        fx.lesson(u"高一1"_s, 2, 2, u"语文"_s, u"张三"_s);
        WholeSchoolBoard b(fx.t.db, fx.state);
        ASSERT_TRUE(b.load().stop.isEmpty());
        ASSERT_TRUE(c.clear(b)) << c.name;
        EXPECT_EQ((QStringList{fx.classCell(u"高一1"_s, 1, 1), fx.classCell(u"高一2"_s, 1, 1), fx.classCell(u"高一1"_s, 2, 2)}),
                  c.classCells)
            << c.name;
        EXPECT_EQ((QStringList{fx.teacherCell(u"张三"_s, 1, 1), fx.teacherCell(u"张三"_s, 2, 2),
                               fx.teacherCell(u"王五"_s, 1, 1)}),
                  c.teacherCells)
            << c.name;
        // In every scope the board's own cell is free too, not just the stored one.
        EXPECT_EQ(b.cell(0, col(1, 1)).isFree(), true) << c.name;
    }
}

TEST_F(WholeSchoolBoardTest, FailedWritesChangeNothing)
{
    const struct {
        const char* name;
        std::function<Status(WholeSchoolBoard&)> write;
    } cases[] = {
        {"save", [](WholeSchoolBoard& b) {
             b.selectRow(0);
             b.chooseUnit(0);
             // Column 5 is Tuesday period 2 in the fixture's week, and unit 0 is 高一1's first unit.
             b.rightClickCell(0, 5);
             return b.saveRow();
         }},
        {"row clear", [](WholeSchoolBoard& b) {
             b.selectRow(0);
             return b.clearRow();
         }},
        {"whole school", [](WholeSchoolBoard& b) { return b.clearAll(); }},
    };
    for (const auto& c : cases) {
        WholeSchoolFixture fx;
        fx.lesson(u"高一1"_s, 1, 1, u"语文"_s, u"张三"_s);
        WholeSchoolBoard b(fx.t.db, fx.state);
        ASSERT_TRUE(b.load().stop.isEmpty());
        // A trigger refuses every change of the teachers' table, after the class table was written.
        fx.t.exec(u"CREATE TRIGGER refuse BEFORE DELETE ON 教师课表 BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);
        fx.t.exec(u"CREATE TRIGGER refuse2 BEFORE UPDATE ON 教师课表 BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);
        fx.t.exec(u"CREATE TRIGGER refuse3 BEFORE INSERT ON 教师课表 BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);
        const Status s = c.write(b);
        // Each write fails with a message, after the class table was written.
        EXPECT_FALSE(s) << c.name;
        EXPECT_FALSE(s.error().isEmpty()) << c.name;
        // The class table keeps its lesson, so the refused teacher write undid the class write as
        // well.
        EXPECT_EQ(fx.classCell(u"高一1"_s, 1, 1), u"语文"_s) << c.name;
        EXPECT_EQ(fx.teacherCell(u"张三"_s, 1, 1), u"高一1.语文"_s) << c.name;
        // The board still shows the stored lesson after the failure.
        EXPECT_EQ(b.cell(0, col(1, 1)).course, u"语文"_s) << c.name;
    }
}

TEST_F(WholeSchoolBoardTest, HighlightAndColouringPaintEveryRow)
{
    // 李四 teaches 数学 in 高一1 on Monday period 1 and in 高一3 on Tuesday period 1.
    f.lesson(u"高一1"_s, 1, 1, u"数学"_s, u"李四"_s);
    f.lesson(u"高一3"_s, 2, 1, u"数学"_s, u"李四"_s);
    loaded();
    choose(1, u"数学"_s);
    // With 数学 chosen in row 1, the highlight hints 数学 lessons in the other rows too.
    board.highlightFocus();
    EXPECT_EQ(board.paint(0, col(1, 1)).tone, CellTone::Hint);
    EXPECT_EQ(board.paint(2, col(2, 1)).tone, CellTone::Hint);
    board.toggleColouring();
    // Colouring paints by the course's palette entry; 数学 is second in the list, so entry 2.
    EXPECT_EQ(board.paint(0, col(1, 1)), (CellPaint{CellTone::Palette, 2}));
    board.toggleColouring();
    // Toggling again turns colouring off and the cell is Free once more.
    EXPECT_EQ(board.paint(0, col(1, 1)).tone, CellTone::Free);
}

TEST(WholeSchoolBoardPalette, EntriesFollowTheCourseListAndWrap)
{
    const QString list = u"语文/数学/英语/"_s;
    // Entries follow the course's place in the slash list, counted from 1.
    EXPECT_EQ(WholeSchoolBoard::paletteEntry(list, u"语文"_s), 1);
    EXPECT_EQ(WholeSchoolBoard::paletteEntry(list, u"数学"_s), 2);
    EXPECT_EQ(WholeSchoolBoard::paletteEntry(list, u"英语"_s), 3);
    // A course not in the list takes entry 1.
    EXPECT_EQ(WholeSchoolBoard::paletteEntry(list, u"物理"_s), 1);
    QString many;
    for (int i = 0; i < 40; ++i)
        many += u"课"_s + QChar(u'A' + i) + u'/';
    for (int i = 0; i < 40; ++i) {
        const int entry = WholeSchoolBoard::paletteEntry(many, u"课"_s + QChar(u'A' + i));
        EXPECT_GE(entry, 1);
        EXPECT_LE(entry, 30);
    }
    // Entries wrap after 30: the 31st course, index 30, takes entry 1 again.
    EXPECT_EQ(WholeSchoolBoard::paletteEntry(many, u"课"_s + QChar(u'A' + 30)), 1);
    EXPECT_EQ(WholeSchoolBoard::palette()[11], 0xFF00u);
}

} // namespace
