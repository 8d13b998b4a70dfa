// The lesson-swap window on a real class-mode board: lessons marked on the board are the ones
// checked, stored swaps are drawn over the board's grid, and closing clears the marks.
#include "app/ui/mainwindow.h"
#include "division/planstatesource.h"
#include "core/statereloader.h"
#include "app/ui/windowcatalog.h"
#include "core/stateloader.h"
#include "platform/settings.h"
#include "scheduling/boardfixture.h"
#include "scheduling/ui/classboardwindow.h"
#include "widgets/weekgridwidget.h"
#include "substitution/ui/swaplinesoverlay.h"

#include "support/recordingopener.h"
#include "support/scripteddialogs.h"

#include <QAction>
#include <QCoreApplication>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTableView>

using namespace Qt::StringLiterals;

TEST(ClassBoardSwapLink, MarksOnTheBoardAreCheckedDrawnAndCleared)
{
    BoardFixture f;
    // Board colours go into the shared state before the main window is built from it; the teacher
    // count is set here as well.
    StateLoader::setBoardColours(f.state);
    f.state.TeacherCount = 3;
    f.t.exec(u"INSERT INTO 班级课表 (班级, 节序, 周一, 师一) VALUES ('高一1', '1', '语文', '张三')"_s);
    f.t.exec(u"INSERT INTO 班级课表 (班级, 节序, 周三, 师三) VALUES ('高一1', '2', '数学', '李四')"_s);
    f.teacherRow(u"张三"_s, 1, {u"高一1.语文"_s});
    f.teacherRow(u"李四"_s, 2, {QString(), QString(), u"高一1.数学"_s});
    // The stored swap carries the same date the window is given as today below, and it names
    // exactly the two lessons just inserted, Monday period 1 and Wednesday period 2 of 高一1.
    f.t.exec(u"INSERT INTO 换课信息 (日期, 换课信息) VALUES (?, ?)"_s,
             {u"2024年03月01日"_s,
              u"互换=张三 星期一第1节 高一1 语文<-->李四 星期三第2节 高一1 数学"_s});
    ScriptedDialogs dialogs;
    AppSettings settings(f.t.folder() + u"settings.ini"_s);
    RecordingOpener opener;
    StateReloader reloader{std::make_unique<PlanStateSource>(f.t.db), f.state, f.t.notifier};
    MainWindow main(AppContext{f.t.db, f.state, dialogs, settings, opener, f.t.notifier, [] { return QDate(2024, 3, 1); }},
                    reloader);
    registerWindows(main);
    // This one menu action must open both the class board and the swap window; the assert below
    // checks for both.
    main.findChild<QAction*>(u"mnuHK"_s)->trigger();
    auto* board = main.catalog().classBoard.window();
    // Held as a QPointer so that, once closing deletes the window, the pointer reads null instead
    // of dangling.
    QPointer<QWidget> swap = main.catalog().lessonSwap.window();
    ASSERT_TRUE(board && swap);

    auto* classes = board->findChild<QListWidget*>(u"LstBJ"_s);
    const auto shown = classes->findItems(u"高一1"_s, Qt::MatchExactly);
    ASSERT_EQ(shown.size(), 1);
    classes->setCurrentItem(shown.first());
    const Week week{5, 4, 2};
    // Shift plus a left press marks a cell. Wednesday is marked first, yet Text1 still receives
    // the Monday lesson.
    for (int cell : {week.index(3, 2), week.index(1, 1)})
        board->gridCellPressed(cell, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_TRUE(board->weekGrid()->isItalic(week.index(1, 1)));
    // Command13 asks two questions, one for each lesson that the stored swap already holds; both
    // are answered No ahead of time.
    dialogs.answerNo();
    dialogs.answerNo();
    swap->findChild<QPushButton*>(u"Command13"_s)->click();
    EXPECT_EQ(swap->findChild<QLineEdit*>(u"Text1"_s)->text(), u"张三 星期一第1节 高一1 语文"_s);
    EXPECT_EQ(swap->findChild<QLineEdit*>(u"Text2"_s)->text(), u"李四 星期三第2节 高一1 数学"_s);
    // The stored swap is these very lessons: both are asked about, and No keeps the swap possible.
    EXPECT_EQ(dialogs.asked().size(), 2);
    EXPECT_EQ(swap->findChild<QLabel*>(u"Label8"_s)->text(), u"可否互换： 可以互换。"_s);

    auto* records = swap->findChild<QTableView*>(u"DataGrid5"_s);
    // Row 0 of the records grid is the swap that was stored on the given date.
    records->setCurrentIndex(records->model()->index(0, 0));
    swap->findChild<QPushButton*>(u"CmdShow"_s)->click();
    auto* lines = board->weekGrid()->findChild<SwapLinesOverlay*>();
    ASSERT_NE(lines, nullptr);
    EXPECT_FALSE(lines->isHidden());
    ASSERT_EQ(lines->lines().size(), 1);
    // The line runs from the first side of the stored swap (Monday 1) to its second side
    // (Wednesday 2).
    EXPECT_EQ(lines->lines()[0].from, week.index(1, 1));
    EXPECT_EQ(lines->lines()[0].to, week.index(3, 2));

    swap->findChild<QPushButton*>(u"Command10"_s)->click();
    // Closing only schedules deletion, so deferred deletes are flushed before the QPointer is
    // checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(swap.isNull());
    EXPECT_TRUE(lines->isHidden());
    EXPECT_TRUE(board->placement().swapMarks().isEmpty());
    for (int cell = 0; cell < week.slotCount(); ++cell)
        EXPECT_FALSE(board->weekGrid()->isItalic(cell)) << cell;
}
