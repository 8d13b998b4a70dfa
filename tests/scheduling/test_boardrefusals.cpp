#include "scheduling/availability.h"
#include "scheduling/classmodeboard.h"
#include "scheduling/teachermodeboard.h"
#include "scheduling/teacherunits.h"
#include "scheduling/wholeschoolboard.h"

#include "wholeschoolfixture.h"

using namespace Qt::StringLiterals;

namespace {

// The school of WholeSchoolFixture with two faults no board may save past: 李四's lesson of
// 高一1 at 周二第1节 stands in 高一1's week but not in his own (教师课表 left empty, as a restore
// that did not take the teacher timetables, or a file edited by hand, leaves it), and 高一4's
// 语文 has 4 periods and no teacher (the 分工表 grid wrote it while its check refused it).
class BoardRefusals : public ::testing::Test {
protected:
    BoardRefusals()
    {
        f.addClass(u"高一"_s, u"4"_s, {QVariant(), 4, u"王五"_s, 1, QVariant(), QVariant()});
        f.t.exec(u"INSERT INTO 任课表 (教师, 班级名, 课程, 节数) VALUES ('李四', '高一1', '数学', 2), "
                 u"('李四', '高一3', '数学', 1), ('王五', '高一4', '数学', 1)"_s);
        f.lesson(u"高一1"_s, 2, 1, u"数学"_s, u"李四"_s);
        f.t.exec(u"DELETE FROM 教师课表"_s);
    }
    static int col(int day, int period) { return (period - 1) + 4 * (day - 1); }
    ClassTimetable weekWith(int at, const Lesson& lesson) const
    {
        ClassTimetable t{QVector<Lesson>(week.slotCount())};
        t.cells[at] = lesson;
        return t;
    }

    WholeSchoolFixture f;
    const Week week{5, 4, 2};
    const int slot = week.index(2, 1);
    const Lesson math{u"数学"_s, u"李四"_s};
    const QString booked = u"保存失败：李四 在周二第1节已有“高一1.数学”，不能再排 高一3 的数学课。"_s;
    const QString missing = u"分工表第 4 行 高一4 的语文课 4 节没有任课教师，不能排课。请在开班设课窗口补上任课教师并【核计保存】。"_s;
};

TEST_F(BoardRefusals, TheClassBoardShowsHimBusyAndRefusesToSaveHim)
{
    ClassModeBoard board(f.t.db, f.state);
    ASSERT_EQ(board.load(), QString());
    EXPECT_EQ(availability(board.plan(), {u"高一3"_s, u"数学"_s, u"李四"_s}).perSlot[slot].state, SlotState::TimeConflict);
    EXPECT_EQ(board.saveLesson(u"高一3"_s, slot, math).error(), booked);
    board.editablePlan().classTimetables.insert(u"高一3"_s, weekWith(slot, math));
    EXPECT_EQ(board.save(u"高一3"_s).error(), booked);
    EXPECT_EQ(f.classCell(u"高一3"_s, 2, 1), u"~"_s);
}

TEST_F(BoardRefusals, TheWholeSchoolBoardShowsHimBusyAndRefusesToSaveHim)
{
    WholeSchoolBoard board(f.t.db, f.state);
    ASSERT_TRUE(board.load().stop.isEmpty());
    const int row = board.rowOf(u"高一3"_s);
    ASSERT_TRUE(board.selectRow(row));
    for (int n = 0; n < board.units().size(); ++n)
        if (board.units()[n].course == u"数学"_s)
            board.chooseUnit(n);
    EXPECT_NE(board.rightClickCell(row, col(2, 1)), PlacementChange::Placed);
    board.setRowCourses(weekWith(slot, math).cells);
    const Status saved = board.saveRow();
    ASSERT_FALSE(saved.ok());
    EXPECT_TRUE(saved.error().contains(u"李四 在周二第1节已有“高一1.数学”"_s)) << saved.error().toStdString();
    EXPECT_EQ(f.classCell(u"高一3"_s, 2, 1), u"~"_s);
}

TEST_F(BoardRefusals, TheTeacherBoardShowsHimBusyAndRefusesToSaveHim)
{
    TeacherModeBoard board(f.t.db, f.state);
    ASSERT_TRUE(board.load().ok());
    ASSERT_EQ(board.selectTeacher(u"李四"_s).value(), true);
    EXPECT_EQ(board.teacherWeek().cells[slot], u"高一1.数学"_s);
    const int unit = TeacherUnits::unitOf(board.units(), u"高一3.数学"_s);
    ASSERT_GE(unit, 0);
    ASSERT_TRUE(board.pressUnit(unit, true).ok());
    const Result<PlacementChange> placed = board.placeOrRemove(slot);
    EXPECT_FALSE(placed.ok() && *placed == PlacementChange::Placed);

    TeacherTimetable week{QVector<QString>(this->week.slotCount())};
    week.cells[slot] = u"高一3.数学"_s;
    EXPECT_EQ(TimetableStorage(f.t.db).writeTeacher(this->week, u"李四"_s, week, {{u"高一3"_s, slot, math}}).error(),
              booked);
    EXPECT_EQ(f.classCell(u"高一3"_s, 2, 1), u"~"_s);
}

// A course with periods but no teacher is offered by no board, named with its 分工表 row, and
// no save writes a lesson of it.
TEST_F(BoardRefusals, ACourseWithoutATeacherIsNotOfferedNorSaved)
{
    const Lesson teacherless{u"语文"_s, QString()};
    ClassModeBoard classBoard(f.t.db, f.state);
    ASSERT_EQ(classBoard.load(), QString());
    const Result<ClassView> view = classBoard.selectClass(u"高一4"_s);
    ASSERT_TRUE(view.ok());
    ASSERT_EQ(view->labels.size(), 1);
    EXPECT_EQ(view->labels.first().course, u"数学"_s);
    EXPECT_EQ(view->teacherMissing, missing);
    EXPECT_EQ(classBoard.saveLesson(u"高一4"_s, 0, teacherless).error(), u"保存失败："_s + missing);
    classBoard.editablePlan().classTimetables.insert(u"高一4"_s, weekWith(0, teacherless));
    EXPECT_EQ(classBoard.save(u"高一4"_s).error(), u"保存失败："_s + missing);

    WholeSchoolBoard wholeSchool(f.t.db, f.state);
    ASSERT_TRUE(wholeSchool.load().stop.isEmpty());
    ASSERT_TRUE(wholeSchool.selectRow(wholeSchool.rowOf(u"高一4"_s)));
    ASSERT_EQ(wholeSchool.units().size(), 1);
    EXPECT_EQ(wholeSchool.units().first().course, u"数学"_s);
    EXPECT_EQ(wholeSchool.teacherMissing(), missing);
    wholeSchool.setRowCourses(weekWith(0, teacherless).cells);
    EXPECT_EQ(wholeSchool.saveRow().error(), u"保存失败："_s + missing);

    EXPECT_EQ(f.classCell(u"高一4"_s, 1, 1), u"~"_s);
    // A class whose courses all have their teachers is named nowhere.
    EXPECT_EQ(classBoard.selectClass(u"高一3"_s)->teacherMissing, QString());
}

} // namespace
