/*
 * Tests for the FrmInput1 window, which edits grades, teachers and timetable parameters. The
 * fixture builds one context: test database, shared state, scripted dialogs, settings and a
 * recording opener. Every window in a test gets that context, so what the window saves shows up in
 * the state and the database. The first test opens the window from the main menu, saves, closes
 * it, then rebuilds state and a second main window from the same database to check the values
 * persist. The second test opens the window directly and exercises the grade picker and the sort
 * button against the teacher table.
 */
#include "app/shared/sharedstate.h"
#include "app/shared/stateloader.h"
#include "app/ui/frminput1.h"
#include "app/ui/mfrmmain.h"
#include "app/ui/windowcatalog.h"
#include "platform/settings.h"

#include "support/recordingopener.h"
#include "support/scripteddialogs.h"
#include "support/testdb.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class FrmInput1Test : public ::testing::Test {
protected:
    // Members are built in declaration order, so t exists before settings reads t.folder();
    // startUp runs only after every member is built.
    FrmInput1Test() : settings(t.folder() + u"settings.ini"_s) { state.startUp(t.folder()); }
    // Waits until the window is active because later steps open cell editors and move focus, which
    // needs focus inside this window; it uses EXPECT because ASSERT cannot be used in a function
    // that returns a value.
    std::unique_ptr<FrmInput1> open()
    {
        auto w = std::make_unique<FrmInput1>(AppContext{t.db, state, dialogs, settings, opener});
        w->show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }
    // Finds a child by object name; when it is missing, the failure message carries that name.
    template <typename T> static T* child(QWidget& w, const QString& name)
    {
        T* found = w.findChild<T*>(name);
        EXPECT_NE(found, nullptr) << qPrintable(name);
        return found;
    }

    TestDb t;
    SharedState state;
    ScriptedDialogs dialogs;
    AppSettings settings;
    RecordingOpener opener;
};

} // namespace

TEST_F(FrmInput1Test, OpenedFromTheMenuSavedAndFoundAgainAfterARestart)
{
    MFrmMain main(AppContext{t.db, state, dialogs, settings, opener});
    // The windows must be registered before mnuNJ is triggered, or the entry has nothing to open.
    registerWindows(main);
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    main.findChild<QAction*>(u"mnuNJ"_s)->trigger();
    auto* w = qobject_cast<FrmInput1*>(main.findWindow(u"FrmInput1"_s));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u"输入Ⅰ--- 年级名 教师名 作息参数 "_s);
    EXPECT_FALSE(child<QAction>(*w, u"mnuQK"_s)->isVisible());
    for (const QString& name : {u"Frame1"_s, u"Frame2"_s, u"Frame4"_s, u"Frame5"_s, u"DGridNJ"_s, u"DataGrid3"_s})
        child<QWidget>(*w, name);
    child<QComboBox>(*w, u"Combo2"_s)->setCurrentText(u"5"_s);
    child<QComboBox>(*w, u"Combo3"_s)->setCurrentText(u"8"_s);
    child<QComboBox>(*w, u"Combo4"_s)->setCurrentText(u"4"_s);
    child<QLineEdit>(*w, u"TxtMax"_s)->setText(u"48"_s);
    // After the restart these inputs are checked back as DaysPerWeek 5 and ClassCapacity 48.
    child<QPushButton>(*w, u"Command1"_s)->click();
    child<QLineEdit>(*w, u"Text2"_s)->setText(u"张伟"_s);
    child<QPushButton>(*w, u"CmdJS"_s)->click();
    // A cell still being edited is written by the save.
    auto* teachers = child<QTableView>(*w, u"DataGrid1"_s);
    // Opens an editor on row 0, column 2; the line edit that then has focus is that editor.
    teachers->edit(teachers->model()->index(0, 2));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->setText(u"13800000001"_s);
    // Queues the answer to the question the save asks; the only message recorded afterwards is the
    // saved notice.
    dialogs.answerYes();
    child<QAction>(*w, u"mnuSave"_s)->trigger();
    EXPECT_EQ(dialogs.messages(), QStringList{u"本窗口数据已保存。"_s});
    EXPECT_EQ(state.TeacherList, u"/张伟/"_s);
    const Result<RowSet> phones = selectRows(t.sql(), u"SELECT 手机号 FROM 教师表"_s);
    ASSERT_TRUE(phones.ok());
    EXPECT_EQ(phones->rows.value(0).value(0).toString(), u"13800000001"_s);

    // "返回" asks first; No keeps the window.
    dialogs.answerNo();
    child<QAction>(*w, u"mnuexit"_s)->trigger();
    // Answering No leaves the single sub-window in place.
    EXPECT_EQ(main.mdiArea()->subWindowList().size(), 1);
    dialogs.answerYes();
    child<QAction>(*w, u"mnuexit"_s)->trigger();
    // The window is deleted late, so posted deletions are flushed before findWindow is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main.findWindow(u"FrmInput1"_s), nullptr);
    EXPECT_TRUE(main.mdiArea()->subWindowList().isEmpty());

    // A restart: the state comes from the database again, and a class now exists.
    t.exec(u"INSERT INTO 设课表 (年级, 班别) VALUES ('高一', '1')"_s);
    // A fresh SharedState, so every value below comes only from the database through loadState.
    SharedState restarted;
    restarted.startUp(t.folder());
    MFrmMain again(AppContext{t.db, restarted, dialogs, settings, opener});
    registerWindows(again);
    again.loadState();
    EXPECT_EQ(restarted.DaysPerWeek, 5);
    EXPECT_EQ(restarted.ClassCapacity, 48);
    EXPECT_EQ(restarted.GradeCount, 12);
    EXPECT_EQ(restarted.TeacherList, u"/张伟/"_s);
    again.findChild<QAction*>(u"mnuNJ"_s)->trigger();
    QWidget* reopened = again.findWindow(u"FrmInput1"_s);
    ASSERT_NE(reopened, nullptr);
    auto* days = child<QComboBox>(*reopened, u"Combo2"_s);
    EXPECT_EQ(days->currentText(), u"5"_s);
    // With a row now in 设课表, the days box comes back disabled.
    EXPECT_FALSE(days->isEnabled());
    EXPECT_EQ(child<QLineEdit>(*reopened, u"TxtMax"_s)->text(), u"48"_s);
    EXPECT_EQ(child<QTableView>(*reopened, u"DataGrid1"_s)->model()->rowCount(), 1);
}

TEST_F(FrmInput1Test, GradePickerWritesTheTeachersGrade)
{
    t.exec(u"INSERT INTO 年级表 VALUES ('高一'), ('高二')"_s);
    t.exec(u"INSERT INTO 教师表 (教师名) VALUES ('张伟'), ('李娜')"_s);
    auto w = open();
    auto* grid = child<QTableView>(*w, u"DataGrid1"_s);
    auto* picker = child<QComboBox>(*w, u"Combo1"_s);
    EXPECT_FALSE(picker->isVisible());
    QStringList items;
    for (int i = 0; i < picker->count(); ++i)
        items << picker->itemText(i);
    // 跨级 comes first, followed by the grades from 年级表 in insertion order.
    EXPECT_EQ(items, (QStringList{u"跨级"_s, u"高一"_s, u"高二"_s}));

    // Row 1, column 1 is the grade cell of the second teacher, 李娜.
    const QModelIndex cell = grid->model()->index(1, 1);
    const QPoint at = grid->visualRect(cell).center();
    // A click selects the cell, then a double-click event is sent straight to the viewport to
    // bring up the picker over it.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton,
                            Qt::LeftButton, {});
    QApplication::sendEvent(grid->viewport(), &doubleClick);
    ASSERT_TRUE(picker->isVisible());
    picker->setCurrentText(u"高二"_s);
    // Leaving the picker writes its text into the cell it covers.
    child<QLineEdit>(*w, u"Text2"_s)->setFocus();
    // Waits up to 50 × 10 ms = 500 ms for the picker to hide after focus moves to Text2.
    for (int i = 0; i < 50 && picker->isVisible(); ++i)
        QTest::qWait(10);
    EXPECT_TRUE(picker->isHidden());
    const Result<RowSet> read = selectRows(t.sql(), u"SELECT 年级 FROM 教师表 ORDER BY rowid"_s);
    ASSERT_TRUE(read.ok());
    ASSERT_EQ(read->rows.size(), 2);
    // Only the cell the picker covered was written; the first teacher's grade stays NULL.
    EXPECT_TRUE(read->rows[0][0].isNull());
    EXPECT_EQ(read->rows[1][0].toString(), u"高二"_s);

    auto* sort = child<QPushButton>(*w, u"Command12"_s);
    // Sorting puts 李娜 first and changes the caption to 原 序; a second click changes it back to 排 序.
    sort->click();
    EXPECT_EQ(sort->text(), u"原 序"_s);
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(), u"李娜"_s);
    sort->click();
    EXPECT_EQ(sort->text(), u"排 序"_s);
}
