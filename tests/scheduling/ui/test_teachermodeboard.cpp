#include "core/changenotifier.h"
#include "core/stateloader.h"
#include "platform/settings.h"
#include "scheduling/teachermodeboard.h"
#include "scheduling/ui/teacherboardwindow.h"
#include "widgets/weekgridwidget.h"

#include "boardfixture.h"
#include "support/recordingopener.h"
#include "support/scripteddialogs.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QListWidget>

using namespace Qt::StringLiterals;

namespace {

const QString kNote = u"教研活动：全体语文组教师在三楼会议室集中备课研讨"_s;   // more than 20 characters

// 张三 teaches 语文 in 高一1 (4 periods) and 高一10 (5). Stored: 高一1 has 英语 (王五) on Monday
// period 1, 张三's 语文 on Wednesday period 1 and 李四's 语文 on Thursday period 2; 高一10 has no
// rows. 张三's week holds the Wednesday lesson and a long note on Friday period 1.
// The board's window on the fixture's plan, shown, with its doors scripted.
struct BoardWindow {
    explicit BoardWindow(BoardFixture& f) : settings(f.t.folder() + u"settings.ini"_s)
    {
        StateLoader::setBoardColours(f.state);
        window = std::make_unique<TeacherBoardWindow>(AppContext{f.t.db, f.state, dialogs, settings, opener, f.t.notifier});
        window->show();
    }
    ScriptedDialogs dialogs;
    AppSettings settings;
    RecordingOpener opener;
    std::unique_ptr<TeacherBoardWindow> window;
};

class TeacherModeBoardTest : public ::testing::Test {
protected:
    TeacherModeBoardTest() : board(f.t.db, f.state, &f.t.notifier)
    {
        f.t.exec(u"INSERT INTO 任课表 (教师, 班级名, 课程, 节数) VALUES ('张三', '高一1', '语文', 4), "
                 u"('张三', '高一10', '语文', 5), ('王五', '高一1', '英语', 3)"_s);
        f.t.exec(u"INSERT INTO 班级课表 (班级, 节序, 周一, 周二, 周三, 周四, 周五, 师一, 师二, 师三, 师四, 师五) VALUES "
                 u"('高一1', '1', '英语', '', '语文', '', '', '王五', '', '张三', '', ''), "
                 u"('高一1', '2', '', '', '', '语文', '', '', '', '', '李四', '')"_s);
        f.teacherRow(u"张三"_s, 1, {u""_s, u""_s, u"高一1.语文"_s, u""_s, kNote});
        f.teacherRow(u"王五"_s, 1, {u"高一1.英语"_s});
        EXPECT_TRUE(board.load().ok());
        EXPECT_EQ(board.selectTeacher(u"张三"_s).value(), true);
    }
    int slot(int day, int period) const { return board.week().index(day, period); }
    QStringList classRows(const QString& cls)
    {
        return f.rows(u"SELECT 节序, 周一, 周二, 周三, 周四, 师一, 师二, 师三, 师四 FROM 班级课表 WHERE 班级 = ? "
                      u"ORDER BY 节序, rowid"_s, {cls});
    }
    QStringList teacherRows(const QString& teacher)
    {
        return f.rows(u"SELECT 节序, 周一, 周二, 周三, 周四, 周五, 周六 FROM 教师课表 WHERE 教师 = ? ORDER BY rowid"_s,
                      {teacher});
    }

    BoardFixture f;
    TeacherModeBoard board;
};

TEST_F(TeacherModeBoardTest, ShowsTheTeachersUnitsAndWeekAsStored)
{
    ASSERT_EQ(board.units().size(), 2);
    EXPECT_EQ(board.units()[0].caption(), u"3/高一1.语文/4"_s);
    EXPECT_EQ(board.units()[1].caption(), u"5/高一10.语文/5"_s);
    EXPECT_EQ(board.teacherWeek().cells[slot(5, 1)], kNote);
    EXPECT_EQ(board.teacherItems(), (QStringList{u"----高二"_s, u"王五"_s, u"----高一"_s, u"李四"_s, u"张三"_s}));
    EXPECT_EQ(board.selectTeacher(u"----高一"_s).value(), false);
    EXPECT_EQ(board.teacher(), u"张三"_s);
}

TEST_F(TeacherModeBoardTest, PlacesAndRemovesOnlyWhereTheClassModeRulesAllow)
{
    ASSERT_TRUE(board.pressUnit(0, true).ok());
    EXPECT_EQ(board.painting()[slot(1, 1)], SlotState::TimeConflict);
    EXPECT_EQ(board.painting()[slot(3, 1)], SlotState::Related);
    EXPECT_EQ(board.classView().setLines,
              (QStringList{u"已设："_s, u"张三  语文  4"_s, u"王五  英语  3"_s, u"---合计 7"_s}));
    EXPECT_EQ(board.classView().placedLines,
              (QStringList{u"已排："_s, u"张三  语文  2"_s, u"王五  英语  1"_s, u"---合计 3"_s}));

    const Result<PlacementChange> refused = board.placeOrRemove(slot(1, 1));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), u"高一1 周一第1节已有 英语（王五），不能再排 高一1.语文。"_s);
    EXPECT_EQ(board.placeOrRemove(slot(4, 2)).error(), u"高一1 周四第2节已有 语文（李四），不能再排 高一1.语文。"_s);
    EXPECT_FALSE(board.dirty());

    EXPECT_EQ(board.placeOrRemove(slot(2, 1)).value(), PlacementChange::Placed);
    EXPECT_EQ(board.units()[0].caption(), u"2/高一1.语文/4"_s);
    EXPECT_TRUE(board.dirty());
    // A left press on a lesson selects its unit; the right press then takes it out.
    ASSERT_TRUE(board.pressUnit(1, true).ok());
    EXPECT_EQ(board.placeOrRemove(slot(3, 1)).value(), PlacementChange::None);
    ASSERT_TRUE(board.selectFromSlot(slot(3, 1)).ok());
    EXPECT_EQ(board.selectedUnit(), 0);
    EXPECT_EQ(board.placeOrRemove(slot(3, 1)).value(), PlacementChange::Removed);
    EXPECT_EQ(board.units()[0].caption(), u"3/高一1.语文/4"_s);
    // Nothing is written before the save; another teacher cannot be chosen meanwhile.
    EXPECT_EQ(board.selectTeacher(u"王五"_s).value(), false);
    EXPECT_EQ(teacherRows(u"张三"_s), (QStringList{u"1|||高一1.语文||"_s + kNote + u"|~"_s}));
}

TEST_F(TeacherModeBoardTest, SaveWritesTheTeacherAndHisClassesTogether)
{
    ASSERT_TRUE(board.pressUnit(0, true).ok());
    ASSERT_EQ(board.placeOrRemove(slot(2, 1)).value(), PlacementChange::Placed);
    ASSERT_TRUE(board.selectFromSlot(slot(3, 1)).ok());
    ASSERT_EQ(board.placeOrRemove(slot(3, 1)).value(), PlacementChange::Removed);
    ASSERT_TRUE(board.pressUnit(1, true).ok());
    ASSERT_EQ(board.placeOrRemove(slot(1, 2)).value(), PlacementChange::Placed);

    ASSERT_TRUE(board.save().ok());
    EXPECT_FALSE(board.dirty());
    EXPECT_EQ(teacherRows(u"张三"_s), (QStringList{u"1||高一1.语文|||"_s + kNote + u"|~"_s, u"2|高一10.语文|||||~"_s,
                                                    u"3||||||~"_s, u"4||||||~"_s}));
    // 王五's English and 李四's Chinese stay; only 张三's own lesson left Wednesday.
    EXPECT_EQ(classRows(u"高一1"_s), (QStringList{u"1|英语|语文|||王五|张三||"_s, u"2||||语文||||李四"_s}));
    EXPECT_EQ(classRows(u"高一10"_s), (QStringList{u"1||||||||"_s, u"2|语文||||张三|||"_s, u"3||||||||"_s,
                                                    u"4||||||||"_s}));
    EXPECT_EQ(teacherRows(u"王五"_s), (QStringList{u"1|高一1.英语|~|~|~|~|~"_s}));
}

// A lesson that another window put in the way after the placement refuses the whole save: the
// class written first and the teacher's rows stay as they were.
TEST_F(TeacherModeBoardTest, ARefusedSaveKeepsEveryStoredRow)
{
    ASSERT_TRUE(board.pressUnit(0, true).ok());
    ASSERT_EQ(board.placeOrRemove(slot(2, 1)).value(), PlacementChange::Placed);
    ASSERT_TRUE(board.pressUnit(1, true).ok());
    ASSERT_EQ(board.placeOrRemove(slot(1, 2)).value(), PlacementChange::Placed);
    f.t.exec(u"INSERT INTO 班级课表 (班级, 节序, 周一, 师一) VALUES ('高一10', '2', '数学', '李四')"_s);
    const QStringList classesBefore = classRows(u"高一1"_s);
    const QStringList teacherBefore = teacherRows(u"张三"_s);

    const Status s = board.save();
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error(), u"保存失败：高一10 周一第2节已有 数学（李四），不能再排 高一10.语文。"_s);
    EXPECT_EQ(classRows(u"高一1"_s), classesBefore);
    EXPECT_EQ(teacherRows(u"张三"_s), teacherBefore);
    EXPECT_EQ(classRows(u"高一10"_s), (QStringList{u"2|数学|~|~|~|李四|~|~|~"_s}));
    EXPECT_TRUE(board.dirty());
}

TEST_F(TeacherModeBoardTest, ClearEmptiesOnlyTheTeachersOwnLessons)
{
    ASSERT_TRUE(board.clear().ok());
    EXPECT_EQ(teacherRows(u"张三"_s),
              (QStringList{u"1||||||~"_s, u"2||||||~"_s, u"3||||||~"_s, u"4||||||~"_s}));
    EXPECT_EQ(classRows(u"高一1"_s), (QStringList{u"1|英语||||王五|||"_s, u"2||||语文||||李四"_s}));
    EXPECT_EQ(board.units()[0].caption(), u"3/高一1.语文/4"_s);   // counts stay until chosen again
}

// Other windows save into 张三's week while the board holds placements not saved: the week takes
// the saved lessons in and keeps the clerk's others, so its save drops nothing. Where both
// changed one slot, the saved lesson stays and the clerk is told.
TEST_F(TeacherModeBoardTest, AnUnsavedWeekTakesInWhatAnotherWindowSaved)
{
    QObject::connect(&f.t.notifier, &ChangeNotifier::changed, &f.t.notifier,
                     [this](const DataChange& change) { board.applyChange(change); });
    const TimetableStorage elsewhere(f.t.db, &f.t.notifier);
    const Week& week = board.week();

    ASSERT_TRUE(board.pressUnit(0, true).ok());
    ASSERT_EQ(board.placeOrRemove(slot(2, 1)).value(), PlacementChange::Placed);
    ASSERT_TRUE(elsewhere.writeLesson(week, u"高一10"_s, slot(4, 1), {}, Lesson{u"语文"_s, u"张三"_s}).ok());
    EXPECT_EQ(board.teacherWeek().cells[slot(4, 1)], u"高一10.语文"_s);
    EXPECT_EQ(board.teacherWeek().cells[slot(2, 1)], u"高一1.语文"_s);
    EXPECT_EQ(board.units()[1].caption(), u"4/高一10.语文/5"_s);
    EXPECT_TRUE(board.takeConflictNotes().isEmpty());
    ASSERT_TRUE(board.save().ok());
    EXPECT_EQ(teacherRows(u"张三"_s).first(), u"1||高一1.语文|高一1.语文|高一10.语文|"_s + kNote + u"|~"_s);
    EXPECT_EQ(classRows(u"高一10"_s).first(), u"1||||语文||||张三"_s);

    ASSERT_TRUE(board.pressUnit(0, true).ok());
    ASSERT_EQ(board.placeOrRemove(slot(2, 2)).value(), PlacementChange::Placed);
    ASSERT_TRUE(elsewhere.writeLesson(week, u"高一10"_s, slot(2, 2), {}, Lesson{u"语文"_s, u"张三"_s}).ok());
    EXPECT_EQ(board.teacherWeek().cells[slot(2, 2)], u"高一10.语文"_s);
    EXPECT_EQ(board.takeConflictNotes(),
              QStringList{u"张三 周二第2节已由其他窗口排入“高一10.语文”，本窗口在该节未保存的“高一1.语文”已放弃。"_s});
    EXPECT_EQ(board.units()[0].caption(), u"2/高一1.语文/4"_s);
    ASSERT_TRUE(board.save().ok());
    EXPECT_EQ(teacherRows(u"张三"_s)[1], u"2||高一10.语文||||~"_s);
    EXPECT_EQ(classRows(u"高一10"_s)[1], u"2||语文||||张三||"_s);
    EXPECT_EQ(classRows(u"高一1"_s)[1], u"2||||语文||||李四"_s);
}

// A lesson another window saved into the class slot of an unsaved lesson is named and marked at
// once; the save then refuses and leaves it standing.
TEST_F(TeacherModeBoardTest, AnUnsavedLessonMetByAnotherWindowsLessonIsMarked)
{
    QObject::connect(&f.t.notifier, &ChangeNotifier::changed, &f.t.notifier,
                     [this](const DataChange& change) { board.applyChange(change); });
    ASSERT_TRUE(board.pressUnit(0, true).ok());
    ASSERT_EQ(board.placeOrRemove(slot(2, 1)).value(), PlacementChange::Placed);
    ASSERT_TRUE(TimetableStorage(f.t.db, &f.t.notifier)
                    .writeLesson(board.week(), u"高一1"_s, slot(2, 1), {}, Lesson{u"数学"_s, u"李四"_s})
                    .ok());
    EXPECT_EQ(board.takeConflictNotes(),
              QStringList{u"张三 周二第1节未保存的“高一1.语文”与其他窗口冲突：该班该节已有 数学（李四）。请撤下此课后再保存。"_s});
    EXPECT_EQ(board.clashSlots(), QSet<int>{slot(2, 1)});
    EXPECT_EQ(board.painting()[slot(2, 1)], SlotState::TimeConflict);
    const Status s = board.save();
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error(), u"保存失败：\n高一1 周二第1节已有 数学（李四），不能再排 高一1.语文。"_s);
    EXPECT_EQ(classRows(u"高一1"_s).first(), u"1|英语|数学|语文||王五|李四|张三|"_s);
}

TEST(TeacherModeBoardLoad, RefusesAWeekOrCoursesNotEntered)
{
    BoardFixture f;
    f.t.exec(u"UPDATE 参数 SET 上午节数 = 0"_s);
    TeacherModeBoard board(f.t.db, f.state);
    EXPECT_EQ(board.load().error(), u"每周上课天数 每天上课节数 上午上课节数等不能为空值。请先完成输入。"_s);
    EXPECT_FALSE(board.loaded());
    f.t.exec(u"UPDATE 参数 SET 上午节数 = 2"_s);
    f.state.CourseCount = 0;
    EXPECT_EQ(board.load().error(), u"课程数为0，请先完成课程输入并在【开班设课】窗口通过保存操作。"_s);
}

// A unit's class lists only lessons someone teaches: a 分工表 row that gives the class a course
// without its teacher is named, in the boards' words, when the unit is pressed.
TEST_F(TeacherModeBoardTest, AUnitsClassNamesTheLessonLeftOutForWantOfATeacher)
{
    f.t.exec(u"UPDATE 设课表 SET 数学 = NULL, 数学数 = 2 WHERE 班别 = '1'"_s);
    f.t.exec(u"INSERT INTO 任课表 (教师, 班级名, 课程, 节数) VALUES ('', '高一1', '数学', 2)"_s);
    BoardWindow shown(f);
    TeacherBoardWindow& window = *shown.window;
    auto* teachers = window.findChild<QListWidget*>(u"LstJS"_s);
    teachers->setCurrentRow(4);
    window.selectTeacher();
    window.unitPressed(1, Qt::LeftButton);
    const QString missing = u"分工表第 2 行 高一1 的数学课 2 节没有任课教师，不能排课。请在开班设课窗口补上任课教师并【核计保存】。"_s;
    EXPECT_EQ(shown.dialogs.messages(), QStringList{missing});
    EXPECT_EQ(window.board().classView().setLines,
              (QStringList{u"已设："_s, u"张三  语文  4"_s, u"王五  英语  3"_s, u"---合计 7"_s}));
}

TEST_F(TeacherModeBoardTest, TheWindowLocksTheTeacherListUntilTheSave)
{
    BoardWindow shown(f);
    ScriptedDialogs& dialogs = shown.dialogs;
    TeacherBoardWindow& window = *shown.window;
    EXPECT_EQ(window.windowTitle(), u"教师模式"_s);
    auto* teachers = window.findChild<QListWidget*>(u"LstJS"_s);
    auto* lock = window.findChild<QGroupBox*>(u"Frame1"_s);
    teachers->setCurrentRow(4);
    window.selectTeacher();
    ASSERT_EQ(window.findChild<QLabel*>(u"LK1"_s)->text(), u"3/高一1.语文/4"_s);
    window.unitPressed(1, Qt::LeftButton);
    auto* week = window.findChild<WeekGridWidget*>(u"jsK"_s);
    EXPECT_EQ(week->cellColour(slot(1, 1)), f.state.ColorTimeConflict);
    window.weekCellPressed(slot(2, 1), Qt::RightButton);
    EXPECT_EQ(week->cellText(slot(2, 1)), u"高一1.语文"_s);
    EXPECT_EQ(window.findChild<QLabel*>(u"LK1"_s)->text(), u"2/高一1.语文/4"_s);
    EXPECT_TRUE(lock->isVisible());
    EXPECT_FALSE(teachers->isVisible());
    window.findChild<QAction*>(u"mnuSave"_s)->trigger();
    EXPECT_TRUE(dialogs.asked().isEmpty());
    EXPECT_TRUE(teachers->isVisible());
    EXPECT_EQ(f.rows(u"SELECT 周二, 师二 FROM 班级课表 WHERE 班级 = '高一1' AND 节序 = '1'"_s),
              QStringList{u"语文|张三"_s});
    window.findChild<QAction*>(u"mnuHelp"_s)->trigger();
    EXPECT_TRUE(dialogs.lastText().startsWith(u"提示：\r\n     在左侧教师列表选中教师"_s));
    dialogs.answerNo();
    window.findChild<QAction*>(u"mnuDel"_s)->trigger();
    EXPECT_EQ(dialogs.lastText(), u"确实要删除当前教师的排课吗？"_s);
    EXPECT_EQ(week->cellText(slot(2, 1)), u"高一1.语文"_s);   // answered No
}

// The unit labels keep the room of the teacher with the most units: choosing a teacher never
// moves the list under the clerk's next click.
TEST_F(TeacherModeBoardTest, ChoosingATeacherNeverMovesTheList)
{
    BoardWindow shown(f);
    TeacherBoardWindow& window = *shown.window;
    auto* teachers = window.findChild<QListWidget*>(u"LstJS"_s);
    const auto listTop = [&] {
        window.layout()->activate();
        return teachers->mapTo(&window, QPoint(0, 0)).y();
    };
    const int top = listTop();
    const QList<QListWidgetItem*> wang = teachers->findItems(u"王五"_s, Qt::MatchContains);
    ASSERT_FALSE(wang.isEmpty());
    for (const int row : {4, int(teachers->row(wang.first()))}) {
        teachers->setCurrentRow(row);
        window.selectTeacher();
        ASSERT_NE(window.findChild<QLabel*>(u"LK1"_s), nullptr);
        EXPECT_EQ(listTop(), top) << "line " << row;
    }
}

// The week follows the highlighted line of the teacher list however it moves (arrow keys, a name
// typed), and the board names whose week it shows; a grade line keeps the teacher shown. While
// the week has unsaved placements another line is refused and the highlight goes back.
TEST_F(TeacherModeBoardTest, TheWeekFollowsTheHighlightMovedByKeys)
{
    BoardWindow shown(f);
    TeacherBoardWindow& window = *shown.window;
    auto* teachers = window.findChild<QListWidget*>(u"LstJS"_s);
    auto* week = window.findChild<WeekGridWidget*>(u"jsK"_s);
    auto* name = window.findChild<QLabel*>(u"LblTeacher"_s);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), u"未选中教师"_s);
    const auto typed = [teachers](const QString& text) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, text);
        QApplication::sendEvent(teachers, &key);
    };
    const struct {
        const char* keys;
        std::function<void()> press;
        QString line;
        QString caption;
        QString monday1;      // the week's Monday period 1
        QString wednesday1;
    } cases[] = {
        {"Down from nothing: a grade line", [&] { QTest::keyClick(teachers, Qt::Key_Down); }, u"----高二"_s,
         u"未选中教师"_s, u""_s, u""_s},
        {"Down to 王五", [&] { QTest::keyClick(teachers, Qt::Key_Down); }, u"王五"_s, u"教师：王五"_s,
         u"高一1.英语"_s, u""_s},
        {"Down to a grade line", [&] { QTest::keyClick(teachers, Qt::Key_Down); }, u"----高一"_s, u"教师：王五"_s,
         u"高一1.英语"_s, u""_s},
        {"张 typed", [&] { typed(u"张"_s); }, u"张三"_s, u"教师：张三"_s, u""_s, u"高一1.语文"_s},
        {"Up to 李四", [&] { QTest::keyClick(teachers, Qt::Key_Up); }, u"李四"_s, u"教师：李四"_s, u""_s, u""_s},
        {"Up to a grade line", [&] { QTest::keyClick(teachers, Qt::Key_Up); }, u"----高一"_s, u"教师：李四"_s,
         u""_s, u""_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        c.press();
        ASSERT_NE(teachers->currentItem(), nullptr);
        EXPECT_EQ(teachers->currentItem()->text(), c.line);
        EXPECT_EQ(name->text(), c.caption);
        EXPECT_EQ(week->cellText(slot(1, 1)), c.monday1);
        EXPECT_EQ(week->cellText(slot(3, 1)), c.wednesday1);
    }
    // 张三's week gets a placement not saved: another line is refused and the highlight goes back.
    QTest::keyClick(teachers, Qt::Key_End);
    ASSERT_EQ(name->text(), u"教师：张三"_s);
    window.unitPressed(1, Qt::LeftButton);
    window.weekCellPressed(slot(2, 1), Qt::RightButton);
    ASSERT_TRUE(window.board().dirty());
    teachers->setCurrentRow(1);
    EXPECT_EQ(teachers->currentItem()->text(), u"张三"_s);
    EXPECT_EQ(name->text(), u"教师：张三"_s);
    EXPECT_EQ(week->cellText(slot(2, 1)), u"高一1.语文"_s);
    EXPECT_TRUE(shown.dialogs.asked().isEmpty());
}

// A list of choices shows no chosen row until the clerk chooses one: focus arriving from the
// keyboard frames nothing, and the first arrow key then chooses the first row.
TEST_F(TeacherModeBoardTest, FocusAloneChoosesNoTeacher)
{
    BoardWindow shown(f);
    auto* teachers = shown.window->findChild<QListWidget*>(u"LstJS"_s);
    QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(teachers, &focus);
    EXPECT_EQ(teachers->currentItem(), nullptr);
    QTest::keyClick(teachers, Qt::Key_Down);
    ASSERT_NE(teachers->currentItem(), nullptr);
    EXPECT_EQ(teachers->currentItem()->text(), u"----高二"_s);
    EXPECT_TRUE(teachers->currentItem()->isSelected());
}

// The class grid below the week shows the class as stored: lessons another window moved there
// or away show where they now are, and a save of the board's own leaves no lesson behind.
TEST_F(TeacherModeBoardTest, TheClassGridBelowFollowsWhatIsSaved)
{
    BoardWindow shown(f);
    ScriptedDialogs& dialogs = shown.dialogs;
    TeacherBoardWindow& window = *shown.window;
    window.findChild<QListWidget*>(u"LstJS"_s)->setCurrentRow(4);
    window.selectTeacher();
    window.unitPressed(1, Qt::LeftButton);
    auto* classWeek = window.findChild<WeekGridWidget*>(u"PK"_s);
    ASSERT_EQ(classWeek->cellText(slot(1, 1)), u"英语"_s);
    const Week& week = board.week();
    struct Case {
        const char* writer;
        std::function<void()> write;
        QList<QPair<int, QString>> cells;
    };
    const Case cases[] = {
        {"another window moves 王五's 英语 from 周一1 to 周五2", [&] {
             const TimetableStorage elsewhere(f.t.db, &f.t.notifier);
             ASSERT_TRUE(elsewhere.writeLesson(week, u"高一1"_s, slot(1, 1), Lesson{u"英语"_s, u"王五"_s}, {}).ok());
             ASSERT_TRUE(elsewhere.writeLesson(week, u"高一1"_s, slot(5, 2), {}, Lesson{u"英语"_s, u"王五"_s}).ok());
         }, {{slot(1, 1), u""_s}, {slot(5, 2), u"英语"_s}, {slot(3, 1), u"语文"_s}}},
        {"the board moves 张三's 语文 from 周三1 to 周二1 and saves", [&] {
             window.unitPressed(1, Qt::LeftButton);
             window.weekCellPressed(slot(2, 1), Qt::RightButton);
             window.weekCellPressed(slot(3, 1), Qt::LeftButton);
             window.weekCellPressed(slot(3, 1), Qt::RightButton);
             window.findChild<QAction*>(u"mnuSave"_s)->trigger();
             ASSERT_TRUE(dialogs.asked().isEmpty()) << dialogs.lastText().toStdString();
         }, {{slot(3, 1), u""_s}, {slot(2, 1), u"语文"_s}, {slot(5, 2), u"英语"_s}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.writer);
        c.write();
        for (const auto& [cell, course] : c.cells) {
            EXPECT_EQ(classWeek->cellText(cell), course) << cell;
            const QString day = QStringList{u"周一"_s, u"周二"_s, u"周三"_s, u"周四"_s, u"周五"_s}.value(week.dayOf(cell) - 1);
            const QString stored = f.rows(u"SELECT ifnull("_s + day + u", '') FROM 班级课表 WHERE 班级 = '高一1' AND 节序 = ?"_s,
                                          {QString::number(week.periodOf(cell))}).value(0);
            EXPECT_EQ(stored, course) << cell;
        }
    }
}

} // namespace

// The units are read again when the division changes; the unit the clerk chose stays chosen
// wherever it now stands in the list, and one that is gone leaves nothing chosen.
TEST_F(TeacherModeBoardTest, TheChosenUnitFollowsItsClassAndCourseWhenTheUnitsAreReadAgain)
{
    ASSERT_TRUE(board.pressUnit(1, true).ok());   // 高一10.语文
    ASSERT_TRUE(board.unitPainted());
    // 高一1's row goes to the end of 任课表: 高一10.语文 is now the first unit.
    f.t.exec(u"DELETE FROM 任课表 WHERE 教师 = '张三' AND 班级名 = '高一1'"_s);
    f.t.exec(u"INSERT INTO 任课表 (教师, 班级名, 课程, 节数) VALUES ('张三', '高一1', '语文', 4)"_s);
    board.applyChange(DataChange{{u"任课表"_s}, {}, {}, nullptr});
    ASSERT_EQ(board.units().size(), 2);
    ASSERT_EQ(board.selectedUnit(), 0);
    EXPECT_EQ(board.units()[board.selectedUnit()].text(), u"高一10.语文"_s);

    f.t.exec(u"DELETE FROM 任课表 WHERE 教师 = '张三' AND 班级名 = '高一10'"_s);
    board.applyChange(DataChange{{u"任课表"_s}, {}, {}, nullptr});
    EXPECT_EQ(board.selectedUnit(), -1);
    EXPECT_FALSE(board.unitPainted());
}
