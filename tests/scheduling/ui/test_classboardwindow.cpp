/*
 * Drives the class-mode scheduling window against a seeded fixture database and checks what a
 * clerk would see. The fixture class builds one shown window over the fixture's database and
 * state, scripted dialogs, a settings file and a recording opener. Each test calls public slots or
 * sends synthetic key, mouse and focus events, then checks widget text, painted pixels and
 * database rows. The scripted dialogs answer confirmations and record every text shown, so
 * messages are checked through them. The last test builds its own window so it can set class
 * names, counts and head teachers in state first.
 */
#include "basicdata/basicdatastorage.h"
#include "core/stateloader.h"
#include "core/statereloader.h"
#include "division/planclear.h"
#include "division/planstatesource.h"
#include "platform/planfile.h"
#include "platform/settings.h"
#include "scheduling/ui/classboardwindow.h"
#include "widgets/weekgridwidget.h"

#include "boardfixture.h"
#include "support/heldreader.h"
#include "support/recordingopener.h"
#include "support/scripteddialogs.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QListWidget>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

class ClassBoardWindowTest : public ::testing::Test {
protected:
    // Members are initialised in declaration order, and f is declared before settings, so the
    // fixture's folder exists when the settings file path is built.
    ClassBoardWindowTest() : settings(f.t.folder() + u"settings.ini"_s)
    {
        // Colours go into state before the window is built, so the grid paints with the same
        // values the pixel checks later read from f.state.
        StateLoader::setBoardColours(f.state);
        // Seeds period 1 for two classes before the window loads. 高一1 gets Monday and Wednesday
        // lessons; 高一10 gets only a Monday lesson and an empty Wednesday.
        f.t.exec(u"INSERT INTO 班级课表 (班级, 节序, 周一, 周三, 师一, 师三) VALUES "
                 u"('高一1', '1', '英语', '语文', '王五', '张三'), ('高一10', '1', '数学', '', '李四', '')"_s);
        // The window holds references to the other members. It is declared last, so it is
        // destroyed first, before anything it refers to.
        window = std::make_unique<ClassBoardWindow>(AppContext{f.t.db, f.state, dialogs, settings, opener, f.t.notifier});
        window->resize(1400, 800);
        window->show();
    }
    // Setting the row is followed by an explicit showSelectedClass call, so the board loads the
    // class even if no signal does it.
    void select(int row)
    {
        auto* list = window->findChild<QListWidget*>(u"LstBJ"_s);
        list->setCurrentRow(row);
        window->showSelectedClass();
    }
    // These helpers look children up by object name on every call and return null if no child has
    // that name.
    WeekGridWidget* grid() { return window->findChild<WeekGridWidget*>(u"PK"_s); }
    QLabel* label(int n) { return window->findChild<QLabel*>(u"LK"_s + QString::number(n)); }
    QListWidget* classList() { return window->findChild<QListWidget*>(u"LstBJ"_s); }

    BoardFixture f;
    ScriptedDialogs dialogs;
    AppSettings settings;
    RecordingOpener opener;
    std::unique_ptr<ClassBoardWindow> window;
};

TEST_F(ClassBoardWindowTest, SelectingAClassShowsItsLabelsAndSavedWeek)
{
    EXPECT_EQ(window->windowTitle(), u"班级模式排课"_s);
    EXPECT_TRUE(dialogs.asked().isEmpty());
    auto* teachers = window->findChild<QListWidget*>(u"List1"_s);
    // The teacher list mixes grade header rows with teacher rows: rows 0 and 4 are headers and row
    // 1 is a teacher.
    ASSERT_EQ(teachers->count(), 6);
    EXPECT_EQ(teachers->item(0)->text(), u"----高一"_s);
    EXPECT_EQ(teachers->item(1)->text(), u"李四"_s);
    EXPECT_EQ(teachers->item(4)->text(), u"----高一"_s);

    select(0);
    EXPECT_EQ(label(1)->text(), u"3/语文/4/张三"_s);
    EXPECT_EQ(label(2)->text(), u"2/英语/3/王五"_s);
    EXPECT_EQ(label(3)->text(), u"2/英语听说/2/孙八"_s);
    // 高一1 shows three course labels, so the fourth is hidden rather than left with old text.
    EXPECT_TRUE(label(4)->isHidden());
    // week.index(day, period) maps a day and period to a grid slot. The seeded Monday and
    // Wednesday lessons land in (1,1) and (3,1), and Tuesday (2,1) stays empty.
    const Week week = grid()->week();
    EXPECT_EQ(grid()->cellText(week.index(1, 1)), u"英语"_s);
    EXPECT_EQ(grid()->cellText(week.index(3, 1)), u"语文"_s);
    EXPECT_EQ(grid()->cellText(week.index(2, 1)), QString());
    EXPECT_EQ(window->board().currentClassName(), u"高一1"_s);
    EXPECT_EQ(window->findChild<QTableView*>(u"DataGrid1"_s)->model()->rowCount(), 2);

    select(1);
    EXPECT_EQ(label(1)->text(), u"5/语文/5/张三"_s);
    EXPECT_EQ(label(2)->text(), u"3/数学/4/李四"_s);
    EXPECT_TRUE(label(3)->isHidden());
    // After switching to 高一10, its empty Wednesday cell must show nothing, so the board does not
    // keep lessons from the previous class.
    EXPECT_EQ(grid()->cellText(week.index(3, 1)), QString());
}

TEST_F(ClassBoardWindowTest, CellsArePaintedInTheFreeColourAndTheAfternoonSitsLower)
{
    select(0);
    const Week week = grid()->week();
    const QImage image = grid()->grab().toImage();
    // Tuesday period 1 has no lesson. The pixel is read 3 px inside the cell's corner to stay
    // clear of the border.
    const QRect free = grid()->cellRect(week.index(2, 1));
    EXPECT_EQ(image.pixelColor(free.left() + 3, free.top() + 3), WeekGridWidget::colourOf(f.state.ColorFree));
    // Worked example: in 0xC0C0FF the low byte 0xFF becomes red, and the two 0xC0 bytes become
    // green and blue.
    EXPECT_EQ(WeekGridWidget::colourOf(0xC0C0FF), QColor(0xFF, 0xC0, 0xC0)) << "red sits in the low byte";

    // A larger gap above period 3 than between periods 1 and 2 is how the test expects the midday
    // break to show.
    const int morningStep = grid()->cellRect(week.index(1, 2)).top() - grid()->cellRect(week.index(1, 1)).top();
    const int noonStep = grid()->cellRect(week.index(1, 3)).top() - grid()->cellRect(week.index(1, 2)).top();
    EXPECT_GT(noonStep, morningStep);
}

TEST_F(ClassBoardWindowTest, SaveClearAndCloseGoThroughTheBoard)
{
    // With no class chosen, saving only tells the clerk and writes nothing.
    window->saveTimetables();
    EXPECT_EQ(dialogs.lastText(), u"未选中班级！"_s);

    select(0);
    window->saveTimetables();
    // This counts rows stored for the class, not lessons.
    EXPECT_EQ(f.rows(u"SELECT COUNT(*) FROM 班级课表 WHERE 班级 = '高一1'"_s), QStringList{u"4"_s});
    // Saving also writes the teacher's side, as class.course in the same day column and period.
    EXPECT_EQ(f.rows(u"SELECT 周三 FROM 教师课表 WHERE 教师 = '张三' AND 节序 = 1"_s), QStringList{u"高一1.语文"_s});

    // The yes answer is queued before the call, because clearing asks for confirmation first.
    dialogs.answerYes();
    window->clearCurrentClass();
    // The last two texts must be the confirmation, then the result.
    EXPECT_EQ(dialogs.texts().mid(dialogs.texts().size() - 2),
              (QStringList{u"确实要删除当前班级的排课吗？"_s, u"高一1 排课已清除。"_s}));
    EXPECT_EQ(grid()->cellText(grid()->week().index(1, 1)), QString());
    EXPECT_EQ(f.rows(u"SELECT DISTINCT 班级 FROM 班级课表"_s), QStringList{u"高一10"_s});
    // Clearing a class also blanks the matching teacher cell, not just the class rows.
    EXPECT_EQ(f.rows(u"SELECT 周三 FROM 教师课表 WHERE 教师 = '张三' AND 节序 = 1"_s), QStringList{u""_s});

    // HeadTeachers is indexed like the class rows, with index 0 blank. Index 2 holds 甲, which
    // closing writes to the second row, 高一 class 1.
    f.state.HeadTeachers = {QString(), QString(), u"甲"_s, QString()};
    window->close();
    EXPECT_EQ(f.rows(u"SELECT 年级名, 班别, 班主任 FROM 班级表 ORDER BY rowid"_s),
              (QStringList{u"高一||"_s, u"高一|1|甲"_s, u"高一|10|"_s}));
}

TEST_F(ClassBoardWindowTest, TooltipAndSubstitutionEntriesExist)
{
    // invokeMethod by name returns true only if the window exposes a slot or invokable with that
    // name.
    EXPECT_TRUE(QMetaObject::invokeMethod(window.get(), "openSubstitution"));
    EXPECT_TRUE(QMetaObject::invokeMethod(window.get(), "openLessonSwap"));
    select(0);
    auto* list = window->findChild<QListWidget*>(u"LstBJ"_s);
    // A mouse move over the list's viewport is what makes the tooltip text appear.
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list->viewport(), &move);
    EXPECT_EQ(list->toolTip(), u"@ 可用【显示】菜单进行走班同步条件查验！"_s);
}

TEST_F(ClassBoardWindowTest, MenuBarReadsLeftToRightAndRedoPrecedesUndo)
{
    auto* bar = window->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QStringList captions;
    for (const QAction* a : bar->actions())
        captions << a->text();
    EXPECT_EQ(captions, (QStringList{u"保存"_s, u"进退"_s, u"清除"_s, u"显示"_s, u"代课"_s, u"换课"_s, u"自动排"_s,
                                     u"排课条件"_s, u"操作指引"_s, u"单科操作"_s, u"返回"_s}));
    // The second menu is 进退. Its entries are compared by object name, mnuGo before mnuBack.
    const QAction* steps = bar->actions().value(1);
    ASSERT_TRUE(steps && steps->menu());
    QStringList entries;
    for (const QAction* a : steps->menu()->actions())
        entries << a->objectName();
    EXPECT_EQ(entries, (QStringList{u"mnuGo"_s, u"mnuBack"_s}));
}

// One current class: the keyboard moves the board as the mouse does, and clearing, saving and
// placing act on the class the board shows.
TEST_F(ClassBoardWindowTest, TheKeyboardMovesTheBoardAndClearingActsOnTheClassShown)
{
    select(0);
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    // The Right key on the class list moves to the next class, as a click would. The board, labels
    // and grid all follow.
    QCoreApplication::sendEvent(classList(), &right);
    ASSERT_EQ(classList()->currentRow(), 1);
    EXPECT_EQ(window->board().currentClassName(), u"高一10"_s);
    EXPECT_EQ(label(2)->text(), u"3/数学/4/李四"_s);
    EXPECT_TRUE(label(3)->isHidden());
    // Slot 0 is Monday period 1, where 高一10 has its seeded lesson.
    EXPECT_EQ(grid()->cellText(0), u"数学"_s);

    dialogs.answerYes();
    window->clearCurrentClass();
    EXPECT_EQ(dialogs.lastText(), u"高一10 排课已清除。"_s);
    EXPECT_EQ(f.rows(u"SELECT DISTINCT 班级 FROM 班级课表"_s), QStringList{u"高一1"_s});
    // The label text changes after clearing, so labels are rebuilt from the cleared data rather
    // than kept.
    EXPECT_EQ(label(2)->text(), u"4/数学/4/李四"_s);
}

// The board opens on no class, and the class list shows none as chosen: the focus reaching it
// frames no class; the first arrow key chooses the first class and the board shows it.
TEST_F(ClassBoardWindowTest, FocusOnTheClassListChoosesNoClass)
{
    // A focus event alone must not pick a row. Only the first arrow key chooses row 0.
    QFocusEvent focus(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(classList(), &focus);
    EXPECT_EQ(classList()->currentItem(), nullptr);
    EXPECT_TRUE(classList()->selectedItems().isEmpty());
    EXPECT_TRUE(window->board().currentClassName().isEmpty());
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QCoreApplication::sendEvent(classList(), &right);
    EXPECT_EQ(classList()->currentRow(), 0);
    EXPECT_EQ(window->board().currentClassName(), u"高一1"_s);
    EXPECT_EQ(label(1)->text(), u"3/语文/4/张三"_s);
}

TEST_F(ClassBoardWindowTest, AfterARefreshPlacementsGoIntoTheClassShown)
{
    select(0);
    dialogs.answerYes();
    // After the refresh the list sits on row 1. The placement below must go to 高一10, the class now
    // shown, not to 高一1, chosen before.
    window->refreshAndResave();
    EXPECT_EQ(classList()->currentRow(), 1);
    EXPECT_EQ(label(2)->text(), u"3/数学/4/李四"_s);
    // A left press on label 1 chooses its course, and a right press on a cell places it there.
    window->courseLabelPressed(1, Qt::LeftButton);
    window->gridCellPressed(7, Qt::RightButton, Qt::NoModifier);   // 周三, period 2
    EXPECT_EQ(f.rows(u"SELECT 周三 FROM 班级课表 WHERE 班级 = '高一10' AND 节序 = '2'"_s), QStringList{u"语文"_s});
    EXPECT_EQ(f.rows(u"SELECT 周三 FROM 班级课表 WHERE 班级 = '高一1' AND 节序 = '2'"_s), QStringList{u""_s});
}

// While another program holds the plan's file, a lesson placed or taken out by right click is
// told on its own once, not at every click. A fold completed since, by the board's own 保存 or by
// another window's write, and the program holding the file again: the next click is told again.
TEST_F(ClassBoardWindowTest, AClickWhileTheFileIsHeldIsToldAgainAfterAnyCompletedFold)
{
    // Ties the scripted dialogs to the database's file state. The test then expects that state's
    // note as the only message.
    dialogs.tellOf(f.t.db.fileState());
    select(0);
    window->courseLabelPressed(1, Qt::LeftButton);
    // 语文 placed into a free slot and taken out again: two actions, each its own commit.
    const auto placeAndTakeOut = [&](int slot) {
        for (int click = 0; click < 2; ++click) {
            window->gridCellPressed(slot, Qt::RightButton, Qt::NoModifier);
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(grid()->cellText(slot), QString());
    };
    // While this reader exists, it holds the database file open.
    auto reader = std::make_unique<HeldReader>(f.t.db.path());
    placeAndTakeOut(5);
    const QString note = f.t.db.fileState().note();
    // The note must name the file with the -wal suffix. The stream message prints the note if it
    // does not.
    ASSERT_TRUE(note.contains(u"dbLumo.db-wal"_s)) << note.toStdString();
    // Two clicks, yet exactly one message: the held file is told once, not per click.
    EXPECT_EQ(dialogs.messages(), QStringList{note});
    // These are two ways to complete a fold: the board's own save, or a write from another storage
    // object on the same database.
    const struct {
        const char* name;
        std::function<void()> foldWhole;
    } elsewhere[] = {
        {"保存", [&] { window->saveTimetables(); }},
        {"another window's save", [&] { ASSERT_TRUE(BasicDataStorage(f.t.db).setHeadTeacher(u"高一10"_s, u"甲"_s).ok()); }},
    };
    for (const auto& e : elsewhere) {
        SCOPED_TRACE(e.name);
        // The reader is released first so the fold can complete. The note must then be empty.
        reader.reset();
        e.foldWhole();
        ASSERT_EQ(f.t.db.fileState().note(), QString());
        // Messages are cleared, so the check below counts only what the next clicks produce.
        dialogs.clear();
        reader = std::make_unique<HeldReader>(f.t.db.path());
        placeAndTakeOut(6);
        // With the file held again, the next clicks give the same note once more.
        EXPECT_EQ(dialogs.messages(), QStringList{note});
    }
}

TEST_F(ClassBoardWindowTest, UndoIntoAnotherClassShowsThatClassAndItsLabels)
{
    select(0);
    window->courseLabelPressed(1, Qt::LeftButton);
    for (int slot : {5, 6})
        window->gridCellPressed(slot, Qt::RightButton, Qt::NoModifier);
    select(1);
    window->courseLabelPressed(1, Qt::LeftButton);
    for (int slot : {10, 11, 12})
        window->gridCellPressed(slot, Qt::RightButton, Qt::NoModifier);
    ASSERT_TRUE(window->findChild<QAction*>(u"mnuBack"_s)->isEnabled());
    // Four undos take back class 1's three placements and the later one of class 0. Only slot 5
    // stays placed, and the board returns to class 0.
    for (int n = 0; n < 4; ++n)
        window->undoStep();
    EXPECT_EQ(classList()->currentRow(), 0);
    EXPECT_EQ(label(1)->text(), u"2/语文/4/张三"_s);
    // Class 0 has a third course, so its label is shown again after the undo switches class.
    ASSERT_TRUE(label(3)->isVisible());
    EXPECT_EQ(label(3)->text(), u"2/英语听说/2/孙八"_s);
    EXPECT_EQ(grid()->cellText(5), u"语文"_s);
    EXPECT_EQ(grid()->cellText(6), QString());
}

TEST_F(ClassBoardWindowTest, PairedClassHintsFollowTheMenuAndChoosingACoursePutsTheFrameAway)
{
    f.t.exec(u"INSERT INTO 搭班 (班级1, 课程1, 班级2, 课程2) VALUES ('高一1', '语文', '高一10', '数学')"_s);
    // The pairing row is inserted after the window was built, so the board is reloaded to read it.
    window->loadBoard();
    select(0);
    const auto hinted = [this](int slot) {
        const QRect r = grid()->cellRect(slot);
        // The hint is a cyan mark sampled 3 px below the cell's bottom edge, at its centre.
        return grid()->grab().toImage().pixelColor(r.center().x(), r.bottom() + 3) == QColor(Qt::cyan);
    };
    window->courseLabelPressed(1, Qt::LeftButton);
    // No hint is shown until the pairs menu entry is triggered.
    EXPECT_FALSE(hinted(0));

    window->findChild<QAction*>(u"mnuDBK"_s)->trigger();
    window->togglePairsPanel();
    auto* frame = window->findChild<QWidget*>(u"FrmDB"_s);
    ASSERT_TRUE(frame->isVisible());
    window->courseLabelPressed(1, Qt::LeftButton);
    // Choosing a course while the pairs panel is open also hides that panel.
    EXPECT_TRUE(hinted(0));    // 高一10 has 数学 on Monday, period 1
    EXPECT_FALSE(hinted(1));
    EXPECT_FALSE(frame->isVisible());
}

// The work area of a maximised main window on a 1366 by 768 screen holds the board of a week
// of eight periods without scrolling, and the class timetable keeps its width once labels show.
TEST_F(ClassBoardWindowTest, FitsTheWorkAreaOfA1366By768ScreenWithEveryControlInView)
{
    // Eight periods a day, four in the morning, read by the reload below.
    f.t.exec(u"UPDATE 参数 SET 每天节数 = 8, 上午节数 = 4"_s);
    window->loadBoard();
    window->resize(1340, 600);
    QApplication::processEvents();
    ASSERT_EQ(window->size(), QSize(1340, 600));
    auto* table = window->findChild<QTableView*>(u"DataGrid1"_s);
    // The width is taken before any class is chosen. Showing labels must not change it.
    const int tableWidth = table->width();
    select(0);
    QApplication::processEvents();
    EXPECT_EQ(table->width(), tableWidth);
    // The table must also be at least 350 px wide.
    EXPECT_GE(table->width(), 7 * 50);

    const QWidget* area = window->findChild<QScrollArea*>()->viewport();
    // This is the visible part of the scroll area's viewport, in window coordinates and clipped to
    // the window.
    const QRect shown = QRect(area->mapTo(window.get(), QPoint()), area->size()).intersected(window->rect());
    for (const QString& name : {u"LK1"_s, u"LK3"_s, u"PK"_s, u"jsK"_s, u"lstShe"_s, u"CmdLock"_s, u"lstPai"_s,
                                u"DataGrid1"_s, u"List1"_s}) {
        const auto* w = window->findChild<QWidget*>(name);
        ASSERT_TRUE(w && w->isVisible()) << name.toStdString();
        const QRect r(w->mapTo(window.get(), QPoint()), w->size());
        EXPECT_TRUE(shown.contains(r)) << name.toStdString();
    }
    const QRect list(classList()->mapTo(window.get(), QPoint()), classList()->size());
    // The class list is checked against the whole window, not the scroll area.
    EXPECT_TRUE(window->rect().contains(list));
    window->togglePairsPanel();
    const auto* settings = window->findChild<QWidget*>(u"FrmDB"_s);
    ASSERT_TRUE(settings->isVisible());
    EXPECT_TRUE(window->rect().contains(settings->geometry()));
    const Week week = grid()->week();
    // Period 8 lies below period 1, so all eight rows are laid out.
    EXPECT_GT(grid()->cellRect(week.index(1, 8)).bottom(), grid()->cellRect(week.index(1, 1)).bottom());
}

// The teacher's week below the board is read, not clicked: its captions stay dark on the free
// colour and shrink or elide to stay inside their cells.
TEST_F(ClassBoardWindowTest, TheTeacherWeekIsReadableAndItsCaptionsFit)
{
    // The teacher's period 2 holds a short caption on day 1 and a long one on day 2, to test
    // eliding.
    f.teacherRow(u"张三"_s, 2, {u"高一1.语文"_s, u"高一10.语文拓展课"_s});
    window->loadBoard();
    select(0);
    window->courseLabelPressed(1, Qt::LeftButton);
    auto* teacher = window->findChild<WeekGridWidget*>(u"jsK"_s);
    const Week week = teacher->week();
    ASSERT_EQ(teacher->cellText(week.index(1, 2)), u"高一1.语文"_s);
    const QImage image = teacher->grab().toImage();
    const QColor background = WeekGridWidget::colourOf(f.state.ColorFree);
    // Relative luminance from sRGB channels. The ratio at 359 is the usual contrast ratio with its
    // 4.5 threshold.
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    for (int day : {1, 2}) {
        // The cell is shrunk by 2 px on each side, so borders do not count as ink.
        const QRect cell = teacher->cellRect(week.index(day, 2)).adjusted(2, 2, -2, -2);
        double darkest = 1;
        // The bounds start crossed, so if no pixel is dark enough, the assert below fails. Ink
        // means luminance below half the background's.
        int inkLeft = cell.right(), inkRight = cell.left();
        for (int x = cell.left(); x <= cell.right(); ++x)
            for (int y = cell.top(); y <= cell.bottom(); ++y) {
                const QColor c = image.pixelColor(x, y);
                darkest = std::min(darkest, luminance(c));
                if (luminance(c) < luminance(background) / 2) {
                    inkLeft = std::min(inkLeft, x);
                    inkRight = std::max(inkRight, x);
                }
            }
        EXPECT_GE((luminance(background) + 0.05) / (darkest + 0.05), 4.5) << "day " << day;
        // Ink clear of both sides: the caption is not cut at the cell's edges.
        ASSERT_LT(inkLeft, inkRight) << "day " << day;
        EXPECT_GT(inkLeft, cell.left()) << "day " << day;
        EXPECT_LT(inkRight, cell.right()) << "day " << day;
    }
    // Worked example: the long caption in a 78×16 box must end in an ellipsis and fit in 74 px,
    // leaving 2 px clear on each side.
    const auto [text, font] = WeekGridWidget::fitted(u"高一10.语文拓展课"_s, QFont(u"宋体"_s, 9), QSize(78, 16), 7);
    EXPECT_TRUE(text.endsWith(u"…"_s));
    EXPECT_LE(QFontMetrics(font).horizontalAdvance(text), 74);
    // A caption that already fits comes back unchanged.
    EXPECT_EQ(WeekGridWidget::fitted(u"高一1.语文"_s, QFont(u"宋体"_s, 9), QSize(78, 16), 7).first, u"高一1.语文"_s);
}

// 一键清空 replaces the plan whole: the board shows none of the old one, neither its classes nor
// the lessons a teacher had set and placed in it, whether the teacher shown was locked or not.
TEST_F(ClassBoardWindowTest, AClearedPlanLeavesNoCountOfTheOldOne)
{
    // The reloader lives for the whole test, so the clear below runs with it attached to the same
    // state and notifier.
    StateReloader reloader(std::make_unique<PlanStateSource>(f.t.db), f.state, f.t.notifier);
    f.teacherRow(u"张三"_s, 2, {u"高一1.语文"_s, u"高一10.语文"_s});
    window->loadBoard();
    select(0);
    window->courseLabelPressed(1, Qt::LeftButton);
    auto* set = window->findChild<QListWidget*>(u"lstShe"_s);
    auto* placed = window->findChild<QListWidget*>(u"lstPai"_s);
    ASSERT_GT(set->count(), 0);
    ASSERT_GT(placed->count(), 0);
    // The last row of each list is a total line.
    ASSERT_TRUE(set->item(set->count() - 1)->text().contains(u"共计节数"_s));
    ASSERT_TRUE(placed->item(placed->count() - 1)->text().contains(u"共计节数"_s));
    // The teacher shown locked, as a clerk keeps him while looking at other classes.
    auto* lock = window->findChild<QPushButton*>(u"CmdLock"_s);
    // Locking turns the button's caption to 开锁. After the clear it must read 锁定 again.
    lock->click();
    ASSERT_EQ(lock->text(), u"开锁"_s);

    ASSERT_TRUE(PlanClear(f.t.db, f.state, &f.t.notifier).startAfresh().ok());
    EXPECT_EQ(classList()->count(), 0);
    EXPECT_EQ(set->count(), 0);
    EXPECT_EQ(placed->count(), 0);
    EXPECT_TRUE(set->toolTip().isEmpty());
    EXPECT_TRUE(placed->toolTip().isEmpty());
    EXPECT_EQ(lock->text(), u"锁定"_s) << "nothing is kept of a teacher of the old plan";
    // The clear must leave no message behind.
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'\n').toStdString();
}

// The side lists count the classes as the clerk does, whatever their order in the division, and
// the totals list keeps to the class shown on the board.
TEST(ClassBoardSideLists, CountTheClassesAndFollowTheClassShown)
{
    BoardFixture f;
    StateLoader::setBoardColours(f.state);
    // Adds class 2, so the list must order 1, 2, 10 by number. Text order would put 10 before 2.
    f.t.exec(u"INSERT INTO 设课表 (年级, 班别) VALUES ('高一', '2')"_s);
    f.state.ClassCount = 4;
    // The state arrays share an index: 0 is blank, 1 is the grade row and the rest are classes.
    // For example, 高一2 at index 4 pairs with 7 periods and 丁.
    f.state.ClassNames = {QString(), u"高一"_s, u"高一1"_s, u"高一10"_s, u"高一2"_s};
    f.state.ClassWeeklyPeriods = {0, 5, 11, 9, 7};
    f.state.HeadTeachers = {QString(), u"丙"_s, u"甲"_s, u"乙"_s, u"丁"_s};
    ScriptedDialogs dialogs;
    AppSettings settings(f.t.folder() + u"settings.ini"_s);
    RecordingOpener opener;
    ClassBoardWindow window(AppContext{f.t.db, f.state, dialogs, settings, opener, f.t.notifier});
    window.show();
    const auto texts = [&window](const QString& list) {
        QStringList out;
        const auto* widget = window.findChild<QListWidget*>(list);
        for (int i = 0; widget && i < widget->count(); ++i)
            out << widget->item(i)->text();
        return out;
    };
    EXPECT_EQ(texts(u"LstBJ"_s), (QStringList{u"高一1"_s, u"高一2"_s, u"高一10"_s}));
    window.findChild<QAction*>(u"mnuJShu"_s)->trigger();
    // The totals list keeps the grade row and uses the same numeric order as the class list.
    EXPECT_EQ(texts(u"LstZJS"_s), (QStringList{u"高一:5"_s, u"高一1:11"_s, u"高一2:7"_s, u"高一10:9"_s}));
    window.findChild<QAction*>(u"mnuBZR"_s)->trigger();
    EXPECT_EQ(texts(u"LstBZR"_s), (QStringList{u"高一:丙"_s, u"高一1:甲"_s, u"高一2:丁"_s, u"高一10:乙"_s}));

    // The name box: a name typed after an entry replaces the last one, on a row chosen by key
    // or by mouse; Enter alone writes the same name on the next row.
    auto* heads = window.findChild<QListWidget*>(u"LstBZR"_s);
    auto* box = window.findChild<QLineEdit*>(u"txtIN"_s);
    heads->setCurrentRow(1);
    // 王芳 replaces 甲 on row 1. The next insert gives 张伟, not both names joined, so the box is
    // emptied or selected after an entry.
    box->insert(u"王芳"_s);   // typed: replaces a selection, else goes in at the cursor
    QTest::keyClick(box, Qt::Key_Return);
    heads->setCurrentRow(2);
    box->insert(u"张伟"_s);
    QTest::keyClick(box, Qt::Key_Return);
    // Row 3 is chosen by mouse this time and gets 李娜.
    QTest::mouseClick(heads->viewport(), Qt::LeftButton, {}, heads->visualItemRect(heads->item(3)).center());
    box->insert(u"李娜"_s);
    QTest::keyClick(box, Qt::Key_Return);
    heads->setCurrentRow(0);
    // With the box still holding 李娜, Enter alone on row 0 writes that name to the grade row.
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(texts(u"LstBZR"_s), (QStringList{u"高一:李娜"_s, u"高一1:王芳"_s, u"高一2:张伟"_s, u"高一10:李娜"_s}));

    auto* classes = window.findChild<QListWidget*>(u"LstBJ"_s);
    // For each class shown, the totals list's current item must be the row for that class.
    for (int row = 0; row < classes->count(); ++row) {
        classes->setCurrentRow(row);
        window.showSelectedClass();
        const QListWidgetItem* total = window.findChild<QListWidget*>(u"LstZJS"_s)->currentItem();
        ASSERT_TRUE(total) << row;
        EXPECT_EQ(total->text().section(u':', 0, 0), classes->item(row)->text());
    }
    // Nothing in this test asks the clerk a question.
    EXPECT_TRUE(dialogs.asked().isEmpty());
}

} // namespace
