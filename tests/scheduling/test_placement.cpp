#include "core/stateloader.h"
#include "scheduling/placementsession.h"

#include "boardfixture.h"

using namespace Qt::StringLiterals;

namespace {

// The board's placement logic over the fixture plan, class 高一1 shown (labels 语文 4 张三,
// 英语 3 王五, 英语听说 2 孙八).
class PlacementTest : public ::testing::Test {
protected:
    PlacementTest() : board(f.t.db, f.state), session(board, history)
    {
        StateLoader::setBoardColours(f.state);
        board.load();
        show(0);
    }
    void show(int index)
    {
        const Result<ClassView> view = board.selectClass(board.contents().classEntries[index]);
        ASSERT_TRUE(view.ok());
        session.setClass(index, *view);
    }
    PlacementChange click(int slot)
    {
        const Result<PlacementChange> r = session.rightClick(slot);
        EXPECT_TRUE(r.ok()) << r.error().toStdString();
        return r ? *r : PlacementChange::None;
    }
    QString caption(int label) { return session.labels()[label - 1].caption(); }

    BoardFixture f;
    UndoHistory history;
    ClassModeBoard board;
    PlacementSession session;
};

TEST_F(PlacementTest, RightClickPlacesAndRemovesWithTheSavedRows)
{
    session.selectLabel(1);
    EXPECT_EQ(click(5), PlacementChange::Placed);   // day 1, period 2
    EXPECT_EQ(caption(1), u"3/语文/4/张三"_s);
    EXPECT_EQ(session.painting().perSlot[5].state, SlotState::Related);
    EXPECT_EQ(f.rows(u"SELECT 节序, 周一, 师一 FROM 班级课表 WHERE 班级 = '高一1' AND 节序 = 2"_s),
              QStringList{u"2|语文|张三"_s});
    EXPECT_EQ(f.rows(u"SELECT 周一 FROM 教师课表 WHERE 教师 = '张三' AND 节序 = 2"_s), QStringList{u"高一1.语文"_s});

    EXPECT_EQ(click(5), PlacementChange::Removed);
    EXPECT_EQ(caption(1), u"4/语文/4/张三"_s);
    EXPECT_EQ(session.painting().perSlot[5].state, SlotState::Free);
    EXPECT_EQ(f.rows(u"SELECT 周一, 师一 FROM 班级课表 WHERE 班级 = '高一1' AND 节序 = 2"_s), QStringList{u"|"_s});
    EXPECT_EQ(f.rows(u"SELECT 周一 FROM 教师课表 WHERE 教师 = '张三' AND 节序 = 2"_s), QStringList{QString()});
}

TEST_F(PlacementTest, RefusedClicksChangeAndSaveNothingButAreRecorded)
{
    f.t.exec(u"INSERT INTO 条件 (条件名, 类型, 课名, 范围, 条件值1) VALUES ('会', '课程', '语文', '/高一1/', 0)"_s);
    board.load();
    show(0);
    EXPECT_EQ(click(1), PlacementChange::None);            // no label painted since the class was shown
    session.selectLabel(1);
    EXPECT_EQ(click(0), PlacementChange::None);            // closed by the condition
    session.selectLabel(3);
    for (int s : {1, 2})
        EXPECT_EQ(click(s), PlacementChange::Placed);
    EXPECT_EQ(caption(3), u"0/英语听说/2/孙八"_s);
    EXPECT_EQ(click(3), PlacementChange::None);            // nothing remains on the label
    session.selectLabel(1);
    EXPECT_EQ(click(1), PlacementChange::None);            // a cell of another course
    EXPECT_EQ(f.rows(u"SELECT 周一, 周二, 周三, 周四 FROM 班级课表 WHERE 班级 = '高一1' AND 节序 = 1"_s),
              QStringList{u"|英语听说|英语听说|"_s});
    EXPECT_EQ(history.step(), 5);
    EXPECT_EQ(history.at(5).label, 0);
    EXPECT_EQ(history.at(5).cell, 2);
    EXPECT_EQ(history.at(4).label, 0);
    EXPECT_EQ(history.at(3).label, 3);
}

TEST_F(PlacementTest, AFailedSaveLeavesThePlanAndTheLabelAsTheyWere)
{
    session.selectLabel(1);
    f.t.exec(u"DROP TABLE 班级课表"_s);
    const Result<PlacementChange> r = session.rightClick(0);
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(r.error().startsWith(u"保存失败"_s));
    EXPECT_EQ(caption(1), u"4/语文/4/张三"_s);
    EXPECT_TRUE(session.week().cells[0].isFree());
}

TEST_F(PlacementTest, UndoAndRedoReplayTheLastFiveClicks)
{
    session.selectLabel(1);
    for (int s = 0; s < 4; ++s)
        click(s);
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.canRedo());
    click(4);
    EXPECT_TRUE(history.canUndo());
    EXPECT_EQ(caption(1), u"0/语文/4/张三"_s);   // the fifth click was refused: nothing remained
    click(4);                                    // a sixth drops the oldest
    EXPECT_EQ(history.step(), 5);
    EXPECT_EQ(history.at(1).cell, 2);

    // The entry at the top changed nothing, so undo does nothing however often it is chosen.
    for (int n = 0; n < 2; ++n)
        ASSERT_TRUE(session.undo().ok());
    EXPECT_EQ(history.step(), 5);

    UndoHistory fresh;
    PlacementSession other(board, fresh);
    other.setClass(0, *board.selectClass(u"高一1"_s));
    other.selectLabel(1);
    for (int s = 0; s < 4; ++s)
        ASSERT_TRUE(other.rightClick(s).ok());   // takes the lessons out again, one by one
    other.selectLabel(2);
    ASSERT_TRUE(other.rightClick(4).ok());
    EXPECT_EQ(fresh.step(), 5);
    for (int n = 0; n < 4; ++n)
        ASSERT_TRUE(other.undo().ok());
    EXPECT_EQ(fresh.step(), 1);
    EXPECT_FALSE(fresh.canUndo());
    EXPECT_TRUE(fresh.canRedo());
    // Entries 5 to 2 were replayed: 英语 out of slot 4, 语文 back into slots 3, 2 and 1.
    const ClassTimetable undone = other.week();
    EXPECT_TRUE(undone.cells[4].isFree());
    EXPECT_TRUE(undone.cells[0].isFree());
    for (int s : {1, 2, 3})
        EXPECT_EQ(undone.cells[s].course, u"语文"_s);
    for (int n = 0; n < 4; ++n)
        ASSERT_TRUE(other.redo().ok());
    EXPECT_EQ(fresh.step(), 5);
    EXPECT_FALSE(fresh.canRedo());
    EXPECT_FALSE(fresh.canUndo());
    const ClassTimetable redone = other.week();
    EXPECT_EQ(redone.cells[4].course, u"英语"_s);
    for (int s : {0, 1, 2, 3})
        EXPECT_TRUE(redone.cells[s].isFree());
}

TEST_F(PlacementTest, UndoSwitchesToTheClassOfItsEntryAndANewClickKeepsTheEntriesAbove)
{
    session.selectLabel(1);
    click(0);
    click(1);
    show(1);   // 高一10
    session.selectLabel(2);
    click(0);
    click(1);
    click(2);
    for (int n = 0; n < 3; ++n)
        ASSERT_TRUE(session.undo().ok());
    EXPECT_EQ(session.classIndex(), 1);
    ASSERT_TRUE(session.undo().ok());   // the entry of 高一1 switches the board back to it
    EXPECT_EQ(session.classIndex(), 0);
    EXPECT_EQ(session.className(), u"高一1"_s);
    EXPECT_TRUE(session.week().cells[1].isFree());
    EXPECT_EQ(session.week().cells[0].course, u"语文"_s);
    EXPECT_EQ(history.step(), 1);
    session.selectLabel(2);
    click(7);
    EXPECT_EQ(history.step(), 2);
    EXPECT_TRUE(history.canRedo());
    EXPECT_EQ(history.at(3).cell, 1);    // recorded before the undos, still there
    EXPECT_EQ(history.at(3).classIndex, 1);
}

// The division read again between a click and its undo moves the classes in the list: the undo acts
// on the class and course it recorded, and refuses when they are gone, never on what now stands in
// their positions.
TEST_F(PlacementTest, UndoAfterTheDivisionChangedActsOnTheClassItRecordedOrRefuses)
{
    show(1);   // 高一10
    session.selectLabel(1);
    for (int day = 0; day < 5; ++day)   // 语文 in period 1 of every day: five clicks open the undo
        ASSERT_EQ(click(day), PlacementChange::Placed);
    // A new 高一2 comes between: 高一10 is now the third entry, 高一2 stands where it stood.
    f.t.exec(u"INSERT INTO 设课表 (年级, 班别, 数学, 数学数) VALUES ('高一', '2', '李四', 4)"_s);
    board.load();
    ASSERT_EQ(board.contents().classEntries, (QStringList{u"高一1"_s, u"高一2"_s, u"高一10"_s}));
    ASSERT_TRUE(session.undo().ok());
    EXPECT_EQ(session.className(), u"高一10"_s);
    EXPECT_EQ(f.rows(u"SELECT 周五 FROM 班级课表 WHERE 班级 = '高一10' AND 节序 = 1"_s), QStringList{QString()});
    EXPECT_EQ(f.rows(u"SELECT 周五 FROM 教师课表 WHERE 教师 = '张三' AND 节序 = 1"_s), QStringList{QString()});
    EXPECT_TRUE(f.rows(u"SELECT * FROM 班级课表 WHERE 班级 <> '高一10'"_s).isEmpty());

    ASSERT_TRUE(session.redo().ok());
    EXPECT_EQ(f.rows(u"SELECT 周五 FROM 教师课表 WHERE 教师 = '张三' AND 节序 = 1"_s), QStringList{u"高一10.语文"_s});
    f.t.exec(u"DELETE FROM 设课表 WHERE 班别 = '10'"_s);
    board.load();
    const QStringList before = f.rows(u"SELECT * FROM 班级课表 ORDER BY 班级, 节序"_s);
    const Status refused = session.undo();
    EXPECT_EQ(refused.error(), u"该步排课（高一10 语文）的班级或课程已不在分工表中，没有撤销或重做。"_s);
    EXPECT_EQ(f.rows(u"SELECT * FROM 班级课表 ORDER BY 班级, 节序"_s), before);
}

// Clearing acts on the class shown and counts its lessons as open again, so a pass run after it
// finds every lesson still to place.
TEST_F(PlacementTest, ClearingTheClassShownReopensItsLabels)
{
    session.selectLabel(1);
    click(0);
    click(1);
    session.selectLabel(2);
    click(2);
    ASSERT_EQ(caption(1), u"2/语文/4/张三"_s);
    const Result<QString> done = session.clear();
    ASSERT_TRUE(done.ok()) << done.error().toStdString();
    EXPECT_EQ(*done, u"高一1 排课已清除。"_s);
    EXPECT_EQ(caption(1), u"4/语文/4/张三"_s);
    EXPECT_EQ(caption(2), u"3/英语/3/王五"_s);
    EXPECT_EQ(session.className(), u"高一1"_s);
    for (const Lesson& l : session.week().cells)
        EXPECT_TRUE(l.isFree());
    EXPECT_TRUE(f.rows(u"SELECT * FROM 班级课表 WHERE 班级 = '高一1'"_s).isEmpty());

    session.clearSelection();
    EXPECT_EQ(session.save().error(), u"未选中班级！"_s);
}

TEST_F(PlacementTest, LeftClickSelectsTheLastLabelHoldingTheCourseAndShiftMarksTheCell)
{
    session.selectLabel(3);
    click(0);
    session.selectLabel(2);
    click(1);
    session.selectLabel(1);
    session.leftClick(1, false);   // 英语 is in the captions of labels 2 and 3
    EXPECT_EQ(session.selectedLabel(), 3);
    EXPECT_EQ(session.selectedCourse(), u"英语听说"_s);
    session.leftClick(5, true);    // an empty cell keeps the label
    EXPECT_EQ(session.selectedLabel(), 3);
    EXPECT_TRUE(session.swapMarks().contains(5));
    session.leftClick(5, true);
    EXPECT_FALSE(session.swapMarks().contains(5));
}

} // namespace

// The chosen label, its course and teacher belong to one board's session: a second session over
// the same plan starts with none and choosing there leaves the first as it was.
TEST_F(PlacementTest, EachSessionKeepsItsOwnSelection)
{
    session.selectLabel(2);
    UndoHistory fresh;
    PlacementSession other(board, fresh);
    other.setClass(1, *board.selectClass(board.contents().classEntries[1]));
    EXPECT_EQ(other.selectedLabel(), 0);
    EXPECT_TRUE(other.selectedCourse().isEmpty());
    other.selectLabel(1);
    EXPECT_EQ(other.selectedCourse(), u"语文"_s);
    EXPECT_EQ(session.selectedLabel(), 2);
    EXPECT_EQ(session.selectedCourse(), u"英语"_s);
    EXPECT_EQ(session.selectedTeacher(), u"王五"_s);
    // Showing another class keeps the label chosen, as the clerk left it.
    show(1);
    EXPECT_EQ(session.selectedLabel(), 2);
}
