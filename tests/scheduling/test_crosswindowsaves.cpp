#include "core/changenotifier.h"
#include "platform/tables.h"
#include "scheduling/teachermodeboard.h"
#include "scheduling/wholeschoolboard.h"
#include "timetable/timetablestorage.h"

#include "wholeschoolfixture.h"

using namespace Qt::StringLiterals;

namespace {

// The whole-school board holds an unsaved row while other windows save into the same classes
// and teachers. Its own row save must neither double-book a teacher nor erase what they saved.
class CrossWindowSavesTest : public ::testing::Test {
protected:
    CrossWindowSavesTest()
    {
        f.t.exec(u"INSERT INTO 任课表 (教师, 班级名, 课程, 节数) VALUES ('张三', '高一1', '语文', 3), "
                 u"('张三', '高一2', '语文', 2), ('李四', '高一3', '数学', 1), ('赵六', '高一3', '语文', 2)"_s);
        // The board hears every notice, as its window passes them on.
        QObject::connect(&f.t.notifier, &ChangeNotifier::changed, &f.t.notifier,
                         [this](const DataChange& change) { board.applyChange(change); });
        const WholeSchoolBoard::LoadOutcome out = board.load();
        EXPECT_TRUE(out.stop.isEmpty()) << out.stop.toStdString();
    }
    static int col(int day, int period) { return (period - 1) + 4 * (day - 1); }
    int slot(int day, int period) const { return week.index(day, period); }
    // An unsaved lesson of the course in the row, placed as the clerk's right click does.
    void placeUnsaved(int row, const QString& course, int day, int period)
    {
        ASSERT_TRUE(board.selectRow(row));
        for (int n = 0; n < board.units().size(); ++n)
            if (board.units()[n].course == course)
                board.chooseUnit(n);
        ASSERT_EQ(board.rightClickCell(row, col(day, period)), PlacementChange::Placed);
    }
    // A placement saved by the class-mode board (one lesson through the storage, announced).
    void savedElsewhere(const QString& cls, int day, int period, const Lesson& lesson)
    {
        ASSERT_TRUE(TimetableStorage(f.t.db, &f.t.notifier).writeLesson(week, cls, slot(day, period), {}, lesson).ok());
    }

    WholeSchoolFixture f;
    const Week week{5, 4, 2};
    WholeSchoolBoard board{f.t.db, f.state, &f.t.notifier};
};

TEST_F(CrossWindowSavesTest, RowSaveRefusesATeacherTheClassModeBoardBookedMeanwhile)
{
    placeUnsaved(0, u"语文"_s, 2, 1);
    // The class-mode board sees no stored lesson of 张三 then and accepts.
    savedElsewhere(u"高一2"_s, 2, 1, Lesson{u"语文"_s, u"张三"_s});

    // The board shows the other window's lesson and marks its own unsaved one as a clash.
    EXPECT_EQ(board.cell(1, col(2, 1)), (Lesson{u"语文"_s, u"张三"_s}));
    EXPECT_EQ(board.clashSlots(), QSet<int>{slot(2, 1)});
    EXPECT_EQ(board.paint(0, col(2, 1)).tone, CellTone::TimeConflict);
    EXPECT_EQ(board.takeConflictNotes(),
              QStringList{u"高一1 周二第1节未保存的 语文（张三） 与其他窗口冲突：张三 该节已有“高一2.语文”。请撤下此课后再保存。"_s});

    const Status s = board.saveRow();
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error(), u"保存失败：张三 在周二第1节已有“高一2.语文”，不能再排 高一1 的语文课。"_s);
    EXPECT_EQ(f.teacherCell(u"张三"_s, 2, 1), u"高一2.语文"_s);
    EXPECT_EQ(f.classCell(u"高一1"_s, 2, 1), u"~"_s);
    EXPECT_TRUE(board.hasUnsaved());

    // Once the clerk takes the lesson off, the mark goes and the row saves.
    board.leftClickCell(0, col(2, 1));
    ASSERT_EQ(board.rightClickCell(0, col(2, 1)), PlacementChange::Removed);
    EXPECT_TRUE(board.clashSlots().isEmpty());
    ASSERT_TRUE(board.saveRow().ok());
    EXPECT_EQ(f.teacherCell(u"张三"_s, 2, 1), u"高一2.语文"_s);
}

TEST_F(CrossWindowSavesTest, RowSaveRefusesATeacherTheTeacherModeBoardBookedMeanwhile)
{
    placeUnsaved(0, u"语文"_s, 2, 1);
    TeacherModeBoard teacherBoard(f.t.db, f.state, &f.t.notifier);
    ASSERT_TRUE(teacherBoard.load().ok());
    ASSERT_EQ(teacherBoard.selectTeacher(u"张三"_s).value(), true);
    const int unit = TeacherUnits::unitOf(teacherBoard.units(), u"高一2.语文"_s);
    ASSERT_GE(unit, 0);
    ASSERT_TRUE(teacherBoard.pressUnit(unit, true).ok());
    ASSERT_EQ(teacherBoard.placeOrRemove(slot(2, 1)).value(), PlacementChange::Placed);
    ASSERT_TRUE(teacherBoard.save().ok());

    EXPECT_EQ(board.clashSlots(), QSet<int>{slot(2, 1)});
    const Status s = board.saveRow();
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error(), u"保存失败：张三 在周二第1节已有“高一2.语文”，不能再排 高一1 的语文课。"_s);
    EXPECT_EQ(f.teacherCell(u"张三"_s, 2, 1), u"高一2.语文"_s);
    EXPECT_EQ(f.classCell(u"高一2"_s, 2, 1), u"语文"_s);
    EXPECT_EQ(f.classCell(u"高一1"_s, 2, 1), u"~"_s);
}

// A lesson another window saved into the unsaved row's own class survives the row save; where
// the clerk had changed the same cell, the saved lesson wins and the clerk is told.
TEST_F(CrossWindowSavesTest, RowSaveKeepsWhatAnotherWindowSavedIntoItsClass)
{
    const struct {
        const char* name;
        int day, period;       // where the clerk's unsaved 语文 of 赵六 goes
        QStringList notes;
    } cases[] = {
        {"another cell", 1, 1, {}},
        {"the same cell", 3, 2,
         {u"高一3 周三第2节已由其他窗口排入 数学（李四），本窗口在该节未保存的 语文（赵六）已放弃。"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        f.t.exec(u"DELETE FROM 班级课表"_s);
        f.t.exec(u"DELETE FROM 教师课表"_s);
        ASSERT_TRUE(board.reloadTimetables().ok());
        placeUnsaved(2, u"语文"_s, c.day, c.period);
        savedElsewhere(u"高一3"_s, 3, 2, Lesson{u"数学"_s, u"李四"_s});

        EXPECT_EQ(board.cell(2, col(3, 2)), (Lesson{u"数学"_s, u"李四"_s}));
        EXPECT_EQ(board.takeConflictNotes(), c.notes);
        EXPECT_TRUE(board.hasUnsaved());
        ASSERT_TRUE(board.saveRow().ok());
        EXPECT_EQ(f.classCell(u"高一3"_s, 3, 2), u"数学"_s);
        EXPECT_EQ(f.teacherCell(u"李四"_s, 3, 2), u"高一3.数学"_s);
        const bool kept = c.notes.isEmpty();
        EXPECT_EQ(f.classCell(u"高一3"_s, c.day, c.period), kept ? u"语文"_s : u"数学"_s);
        EXPECT_EQ(f.teacherCell(u"赵六"_s, c.day, c.period), kept ? u"高一3.语文"_s : u""_s);
    }
}

// Both windows placed the same course in different cells: the merge holds it over its weekly
// periods, and each lesson past them is named once, with the saves' other conflicts.
TEST_F(CrossWindowSavesTest, AMergeOverTheWeeklyPeriodsIsNamed)
{
    placeUnsaved(1, u"语文"_s, 1, 1);
    placeUnsaved(1, u"语文"_s, 1, 2);
    savedElsewhere(u"高一2"_s, 2, 1, Lesson{u"语文"_s, u"张三"_s});
    EXPECT_EQ(board.takeConflictNotes(),
              QStringList{u"高一2 周一第2节 语文（张三）：超出分工表所设的每周 2 节（其他窗口保存的内容与本窗口未保存的排课合并所致），保存前须撤下该节。"_s});
    savedElsewhere(u"高一2"_s, 2, 2, Lesson{u"语文"_s, u"张三"_s});
    EXPECT_EQ(board.takeConflictNotes(),
              QStringList{u"高一2 周一第1节 语文（张三）：超出分工表所设的每周 2 节（其他窗口保存的内容与本窗口未保存的排课合并所致），保存前须撤下该节。"_s});
    // A further save elsewhere that leaves the row as it is names nothing again.
    savedElsewhere(u"高一3"_s, 4, 1, Lesson{u"数学"_s, u"李四"_s});
    EXPECT_TRUE(board.takeConflictNotes().isEmpty());
    EXPECT_FALSE(board.saveRow().ok());
    EXPECT_EQ(f.classCell(u"高一2"_s, 1, 1), u""_s);
}

// What another window saved but cannot be read could leave a busy teacher looking free: the
// whole-school board asks to be loaded afresh, the teacher-mode board says what it could not read.
TEST_F(CrossWindowSavesTest, ANoticeThatCannotBeReadIsNeverTakenForNoChange)
{
    TeacherModeBoard teacherBoard(f.t.db, f.state, &f.t.notifier);
    ASSERT_TRUE(teacherBoard.load().ok());
    const DataChange conditions{{Tables::Conditions}, {}, {}, nullptr};
    EXPECT_FALSE(board.applyChange(conditions));
    teacherBoard.applyChange(conditions);
    EXPECT_TRUE(teacherBoard.takeConflictNotes().isEmpty());

    f.t.exec(u"ALTER TABLE 条件 RENAME TO 条件旧"_s);
    EXPECT_TRUE(board.applyChange(conditions));
    teacherBoard.applyChange(conditions);
    const QStringList notes = teacherBoard.takeConflictNotes();
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes.first().startsWith(u"排课板未能读出其他窗口保存的内容：\n"_s)) << notes.first().toStdString();
}

} // namespace
