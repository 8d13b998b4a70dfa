/*
 * Drives a BasicDataWindow through its named child widgets and menu actions, then checks the
 * outcome in the test database, in SharedState and in the dialogs the window showed. The fixture
 * builds one TestDb, a SharedState started in the test folder, a StateReloader, scripted dialogs,
 * a settings file and a recording opener, and open() hands them to the window. Each test seeds
 * tables first (t.exec or storeAsEarlier), then opens the window, acts and asserts. Answers such
 * as answerYes, answerFile or answerInput are queued before the action that asks, because the
 * scripted dialogs hand them out as the questions come.
 */
#include "basicdata/basicdata.h"
#include "core/sharedstate.h"
#include "division/planstatesource.h"
#include "core/stateloader.h"
#include "core/statereloader.h"
#include "basicdata/ui/basicdatawindow.h"
#include "app/ui/mainwindow.h"
#include "app/ui/windowcatalog.h"
#include "platform/settings.h"
#include "scheduling/graderename.h"

#include "support/recordingopener.h"
#include "support/scripteddialogs.h"
#include "support/testdb.h"

#include <QAbstractButton>
#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class BasicDataWindowTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so t exists before settings reads t.folder().
    // state.startUp runs in the body, after every member is built; a test that seeds rows later
    // sets state fields itself or loads them.
    BasicDataWindowTest() : settings(t.folder() + u"settings.ini"_s) { state.startUp(t.folder()); }
    // The window gets an AppContext over the fixture's own members, so what it writes to state,
    // dialogs or opener can be checked directly. EXPECT rather than ASSERT on activation means a
    // slow activation is recorded but the window is still returned.
    std::unique_ptr<BasicDataWindow> open()
    {
        // With the rename the program hands it, so its button is laid out as the clerk sees it.
        auto w = std::make_unique<BasicDataWindow>(AppContext{t.db, state, dialogs, settings, opener, t.notifier},
                                                   std::make_unique<GradeRename>(t.db, state, &t.notifier));
        w->show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }
    // findChild searches all descendants by object name. A missing child is recorded with its
    // name, and nullptr is returned to the caller.
    template <typename T> static T* child(QWidget& w, const QString& name)
    {
        T* found = w.findChild<T*>(name);
        EXPECT_NE(found, nullptr) << qPrintable(name);
        return found;
    }

    TestDb t;
    SharedState state;
    // Takes t.db, state and t.notifier, so it must be declared after them. The first test hands it
    // to MainWindow.
    StateReloader reloader{std::make_unique<PlanStateSource>(t.db), state, t.notifier};
    ScriptedDialogs dialogs;
    AppSettings settings;
    RecordingOpener opener;
};

} // namespace

// Opens the window from the main window's menu, enters a week, a capacity and a teacher, saves,
// closes, and then rebuilds state from the database as a restart would.
TEST_F(BasicDataWindowTest, OpenedFromTheMenuSavedAndFoundAgainAfterARestart)
{
    MainWindow main(AppContext{t.db, state, dialogs, settings, opener, t.notifier}, reloader);
    registerWindows(main);
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    // mnuNJ creates the window through the catalog; catalog().basicData.window() is how the test
    // reaches it.
    main.findChild<QAction*>(u"mnuNJ"_s)->trigger();
    BasicDataWindow* w = main.catalog().basicData.window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u"输入Ⅰ--- 年级名 教师名 作息参数 "_s);
    // mnuQK exists but is hidden from the clerk; HiddenClearEmptiesTheWeekAndTheGradePicker still
    // triggers it.
    EXPECT_FALSE(child<QAction>(*w, u"mnuQK"_s)->isVisible());
    // Each name is only looked up; child() records a failure for any frame or grid that is
    // missing.
    for (const QString& name : {u"Frame1"_s, u"Frame2"_s, u"Frame4"_s, u"Frame5"_s, u"DGridNJ"_s, u"DataGrid3"_s})
        child<QWidget>(*w, name);
    child<QComboBox>(*w, u"Combo2"_s)->setCurrentText(u"5"_s);
    child<QComboBox>(*w, u"Combo3"_s)->setCurrentText(u"8"_s);
    child<QComboBox>(*w, u"Combo4"_s)->setCurrentText(u"4"_s);
    child<QLineEdit>(*w, u"TxtMax"_s)->setText(u"48"_s);
    child<QPushButton>(*w, u"Command1"_s)->click();
    child<QLineEdit>(*w, u"Text2"_s)->setText(u"张伟"_s);
    child<QPushButton>(*w, u"CmdJS"_s)->click();
    // A cell still being edited is written by the save.
    auto* teachers = child<QTableView>(*w, u"DataGrid1"_s);
    // Column 2 of DataGrid1 is read back below as 手机号. edit() opens the editor and gives it focus,
    // so focusWidget() is that editor.
    teachers->edit(teachers->model()->index(0, 2));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->setText(u"13800000001"_s);
    // Queued before the save so any question it asks is answered Yes.
    dialogs.answerYes();
    child<QAction>(*w, u"mnuSave"_s)->trigger();
    EXPECT_EQ(dialogs.messages(), QStringList{u"本窗口数据已保存。"_s});
    // TeacherList wraps each name in slashes: one teacher 张伟 gives "/张伟/".
    EXPECT_EQ(state.TeacherList, u"/张伟/"_s);
    const Result<RowSet> phones = selectRows(t.sql(), u"SELECT 手机号 FROM 教师表"_s);
    ASSERT_TRUE(phones.ok());
    EXPECT_EQ(phones->rows.value(0).value(0).toString(), u"13800000001"_s);

    // "返回" asks first; No keeps the window.
    dialogs.answerNo();
    child<QAction>(*w, u"mnuexit"_s)->trigger();
    // No leaves the one MDI subwindow open.
    EXPECT_EQ(main.mdiArea()->subWindowList().size(), 1);
    dialogs.answerYes();
    child<QAction>(*w, u"mnuexit"_s)->trigger();
    // The closed window is deleted later; flushing DeferredDelete lets the catalog pointer and the
    // subwindow list show it as gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main.catalog().basicData.window(), nullptr);
    EXPECT_TRUE(main.mdiArea()->subWindowList().isEmpty());

    // A restart: the state comes from the database again, and a class now exists.
    t.exec(u"INSERT INTO 设课表 (年级, 班别) VALUES ('高一', '1')"_s);
    // A fresh SharedState and StateReloader over the same database stand for the restart;
    // again.loadState() fills them from what the save stored.
    SharedState restarted;
    restarted.startUp(t.folder());
    StateReloader restartedReloader{std::make_unique<PlanStateSource>(t.db), restarted, t.notifier};
    MainWindow again(AppContext{t.db, restarted, dialogs, settings, opener, t.notifier}, restartedReloader);
    registerWindows(again);
    again.loadState();
    EXPECT_EQ(restarted.DaysPerWeek, 5);
    EXPECT_EQ(restarted.ClassCapacity, 48);
    EXPECT_EQ(restarted.GradeCount, 12);
    EXPECT_EQ(restarted.TeacherList, u"/张伟/"_s);
    again.findChild<QAction*>(u"mnuNJ"_s)->trigger();
    QWidget* reopened = again.catalog().basicData.window();
    ASSERT_NE(reopened, nullptr);
    auto* days = child<QComboBox>(*reopened, u"Combo2"_s);
    EXPECT_EQ(days->currentText(), u"5"_s);
    // The class inserted above is what keeps the stored day count locked, as
    // StoredWeekLocksOnlyItsOwnPickersWhileClassesExist also shows.
    EXPECT_FALSE(days->isEnabled());
    EXPECT_EQ(child<QLineEdit>(*reopened, u"TxtMax"_s)->text(), u"48"_s);
    EXPECT_EQ(child<QTableView>(*reopened, u"DataGrid1"_s)->model()->rowCount(), 1);
}

// Opened at its own size or at the room a 1366 × 768 screen leaves inside the main window (less the
// task bar, the captions and the menu bars), every control and every grid column shows whole.
TEST_F(BasicDataWindowTest, FitsASmallScreenWithNothingClipped)
{
    // A four-character teacher and a bell row give the grids real values whose widths are measured
    // below.
    t.exec(u"INSERT INTO 教师表 (教师名, 年级, 手机号, 监考限数) VALUES ('欧阳小明', '高一', '13900000001', 2)"_s);
    t.exec(u"INSERT INTO 作息表 (节序, 上课时, 上课分, 下课时, 下课分) VALUES ('1', '8', '0', '8', '45')"_s);
    auto w = open();
    // The room the comment above describes: at most 1350 × 630 for the window.
    const QSize room(1350, 630);
    EXPECT_LE(w->minimumSizeHint().width(), room.width());
    EXPECT_LE(w->minimumSizeHint().height(), room.height());
    const auto placeOf = [&w](QWidget* c) { return QRect(c->mapTo(w.get(), QPoint(0, 0)), c->size()); };
    // The window is checked at its natural size first, then squeezed into the room.
    for (const QSize size : {w->size(), room}) {
        SCOPED_TRACE(size.width());
        w->resize(size);
        // Lets the layout apply the new size before anything is measured; the ASSERT stops this
        // size when a minimum size refuses it.
        QApplication::processEvents();
        ASSERT_EQ(w->size(), size);
        for (QWidget* c : w->findChildren<QWidget*>()) {
            // Only buttons, labels, line edits and combo boxes are measured; every other widget is
            // skipped.
            if (!c->isVisibleTo(w.get()) || !(qobject_cast<QAbstractButton*>(c) || qobject_cast<QLabel*>(c)
                                               || qobject_cast<QLineEdit*>(c) || qobject_cast<QComboBox*>(c)))
                continue;
            // An editable combo's own line edit is sized by the combo, so only the combo itself is
            // measured.
            if (qobject_cast<QLineEdit*>(c) && qobject_cast<QComboBox*>(c->parentWidget()))
                continue;
            const QString what = c->objectName() + u' ' + c->property("text").toString();
            EXPECT_TRUE(w->rect().contains(placeOf(c))) << what.toStdString();
            EXPECT_GE(c->width(), c->minimumSizeHint().width()) << what.toStdString();
            const auto* label = qobject_cast<QLabel*>(c);
            // A word-wrapped label needs the height for its current width, not its minimum size
            // hint.
            const int needed =
                label && label->wordWrap() ? label->heightForWidth(c->width()) : c->minimumSizeHint().height();
            EXPECT_GE(c->height(), needed) << what.toStdString();
        }
        // Every column of the three grids, heading and values, lies whole inside its grid.
        for (const QString& name : {u"DGridNJ"_s, u"DataGrid1"_s, u"DataGrid3"_s}) {
            auto* grid = child<QTableView>(*w, name);
            for (int c = 0; c < grid->model()->columnCount(); ++c) {
                const QString heading = name + u' ' + grid->model()->headerData(c, Qt::Horizontal).toString();
                // The column must be at least as wide as its heading wants, and strictly wider
                // than each value's text advance.
                EXPECT_GE(grid->columnWidth(c), grid->horizontalHeader()->sectionSizeHint(c)) << qPrintable(heading);
                for (int r = 0; r < grid->model()->rowCount(); ++r)
                    EXPECT_GT(grid->columnWidth(c),
                              grid->fontMetrics().horizontalAdvance(grid->model()->index(r, c).data().toString()))
                        << qPrintable(heading);
                // Column 0 at viewport x 0 with width 80 in a 400-wide viewport gives 80 ≤ 400; no
                // part of a column may lie past the viewport's right edge.
                EXPECT_LE(grid->columnViewportPosition(c) + grid->columnWidth(c), grid->viewport()->width())
                    << qPrintable(heading);
            }
        }
    }
}

TEST_F(BasicDataWindowTest, GradePickerWritesTheTeachersGrade)
{
    t.exec(u"INSERT INTO 年级表 VALUES ('高一'), ('高二')"_s);
    t.exec(u"INSERT INTO 教师表 (教师名) VALUES ('张伟'), ('李娜')"_s);
    auto w = open();
    auto* grid = child<QTableView>(*w, u"DataGrid1"_s);
    auto* picker = child<QComboBox>(*w, u"Combo1"_s);
    // The picker stays hidden until a cell of the grade column is double-clicked.
    EXPECT_FALSE(picker->isVisible());
    QStringList items;
    for (int i = 0; i < picker->count(); ++i)
        items << picker->itemText(i);
    // "跨级" comes first, then the grades in table order.
    EXPECT_EQ(items, (QStringList{u"跨级"_s, u"高一"_s, u"高二"_s}));

    // Row 1, column 1 is the grade cell of 李娜, the second teacher inserted.
    const QModelIndex cell = grid->model()->index(1, 1);
    const QPoint at = grid->visualRect(cell).center();
    // The click selects the cell; the double-click event is built by hand and sent straight to the
    // viewport.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton,
                            Qt::LeftButton, {});
    QApplication::sendEvent(grid->viewport(), &doubleClick);
    ASSERT_TRUE(picker->isVisible());
    picker->setCurrentText(u"高二"_s);
    // Leaving the picker writes its text into the cell it covers.
    child<QLineEdit>(*w, u"Text2"_s)->setFocus();
    // Focus moving to Text2 is what makes the picker write its text and hide; it may hide a little
    // later, so the test waits up to 3000 ms.
    EXPECT_TRUE(QTest::qWaitFor([&] { return picker->isHidden(); }, 3000));
    const Result<RowSet> read = selectRows(t.sql(), u"SELECT 年级 FROM 教师表 ORDER BY rowid"_s);
    ASSERT_TRUE(read.ok());
    ASSERT_EQ(read->rows.size(), 2);
    // Only the picked row changes; 张伟's grade stays NULL.
    EXPECT_TRUE(read->rows[0][0].isNull());
    EXPECT_EQ(read->rows[1][0].toString(), u"高二"_s);

    // Command12 toggles: the first click sorts and relabels the button 原 序, putting 李娜 in row 0;
    // the second relabels it 排 序.
    auto* sort = child<QPushButton>(*w, u"Command12"_s);
    sort->click();
    EXPECT_EQ(sort->text(), u"原 序"_s);
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(), u"李娜"_s);
    sort->click();
    EXPECT_EQ(sort->text(), u"排 序"_s);
}

// Grades and teachers typed one after another each go in whole: the boxes empty after an add,
// and keep a refused text for the clerk to correct.
TEST_F(BasicDataWindowTest, TheGradeAndTeacherBoxesEmptyAfterAnAdd)
{
    // One case per box: the box and its add button, names added one by one, a refused text and its
    // message, the SQL that reads the stored column back, and a phone typed with each name.
    struct Case {
        QString box;
        QString button;
        QStringList added;
        QString refused;
        QString refusal;
        QString stored;
        QString phone;   // typed with each teacher
    };
    const Case cases[] = {
        {u"Text1"_s, u"cmdAddNJ"_s, {u"高一"_s, u"高二"_s}, u"高三年"_s,
         u"要求先在框内输入合法年级名（两个字，不能为空），才能添加到年级名列表。"_s,
         u"SELECT 年级名 FROM 年级表 ORDER BY rowid"_s, QString()},
        {u"Text2"_s, u"CmdJS"_s, {u"张伟"_s, u"李娜"_s}, u"张/李"_s,
         u"教师名“张/李”中含有“/”。年级、班别、教师和课程的名称中不能有“.”“/”“+”和控制字符，请修改。"_s,
         u"SELECT 教师名 FROM 教师表 ORDER BY rowid"_s, u"13800000001"_s},
    };
    auto w = open();
    auto* phone = child<QLineEdit>(*w, u"Text3"_s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box.toStdString());
        auto* box = child<QLineEdit>(*w, c.box);
        auto* add = child<QPushButton>(*w, c.button);
        // Cleared per case so texts() holds only this case's refusal.
        dialogs.clear();
        for (const QString& name : c.added) {
            // insert() adds at the cursor, so a box not emptied by the previous add would turn 高二
            // into 高一高二 and the stored column would not match.
            box->insert(name);
            // Grades get an empty phone; Text3 is still checked to be empty after each add.
            phone->setText(c.phone);
            add->click();
            EXPECT_TRUE(box->text().isEmpty()) << name.toStdString();
            EXPECT_TRUE(phone->text().isEmpty()) << name.toStdString();
        }
        EXPECT_EQ(t.column(c.stored), c.added);
        box->setText(c.refused);
        add->click();
        EXPECT_EQ(dialogs.texts(), QStringList{c.refusal});
        // The refused text is left in the box for correcting.
        EXPECT_EQ(box->text(), c.refused);
    }
}

TEST_F(BasicDataWindowTest, StoredWeekLocksOnlyItsOwnPickersWhileClassesExist)
{
    // One 参数 row: 5 days, no periods per day, 4 morning periods, capacity 45.
    t.exec(u"INSERT INTO 参数 VALUES (5, NULL, 4, 45)"_s);
    t.exec(u"INSERT INTO 设课表 (年级, 班别) VALUES ('高一', '1')"_s);
    // startUp ran before these rows existed, so the class count the window reads is set by hand.
    state.ClassCount = 1;
    auto w = open();
    auto* days = child<QComboBox>(*w, u"Combo2"_s);
    auto* periods = child<QComboBox>(*w, u"Combo3"_s);
    auto* morning = child<QComboBox>(*w, u"Combo4"_s);
    // Days and morning periods are locked, having stored values while a class exists; periods per
    // day has no stored value and stays open.
    EXPECT_FALSE(days->isEnabled());
    EXPECT_TRUE(periods->isEnabled());
    EXPECT_FALSE(morning->isEnabled());
    EXPECT_EQ(days->currentText(), u"5"_s);
    EXPECT_TRUE(periods->currentText().isEmpty());
    EXPECT_EQ(child<QLineEdit>(*w, u"TxtMax"_s)->text(), u"45"_s);

    // Not every picker is open, so the week stays as stored and only the capacity is saved.
    periods->setCurrentText(u"8"_s);
    child<QLineEdit>(*w, u"TxtMax"_s)->setText(u"50"_s);
    child<QAction>(*w, u"mnuSave"_s)->trigger();
    EXPECT_EQ(dialogs.texts(), QStringList{u"本窗口数据已保存。"_s});
    const Result<RowSet> stored = selectRows(t.sql(), u"SELECT 每周天数, 每天节数, 上午节数, 班容量 FROM 参数"_s);
    ASSERT_TRUE(stored.ok());
    ASSERT_EQ(stored->rows.size(), 1);
    EXPECT_EQ(stored->rows[0][0].toInt(), 5);
    // The 8 chosen for periods per day is not stored; the column stays NULL.
    EXPECT_TRUE(stored->rows[0][1].isNull());
    EXPECT_EQ(stored->rows[0][3].toInt(), 50);
    EXPECT_EQ(state.ClassCapacity, 50);
}

// The same stored week with no class in 设课表 leaves all three pickers open and filled.
TEST_F(BasicDataWindowTest, WithoutClassesTheStoredWeekLoadsOpen)
{
    t.exec(u"INSERT INTO 参数 VALUES (5, 8, 4, 45)"_s);
    auto w = open();
    for (const QString& name : {u"Combo2"_s, u"Combo3"_s, u"Combo4"_s})
        EXPECT_TRUE(child<QComboBox>(*w, name)->isEnabled()) << qPrintable(name);
    EXPECT_EQ(child<QComboBox>(*w, u"Combo3"_s)->currentText(), u"8"_s);
}

TEST_F(BasicDataWindowTest, HiddenClearEmptiesTheWeekAndTheGradePicker)
{
    t.exec(u"INSERT INTO 参数 VALUES (5, 8, 4, 45)"_s);
    t.exec(u"INSERT INTO 年级表 VALUES ('高一')"_s);
    t.exec(u"INSERT INTO 设课表 (年级, 班别) VALUES ('高一', '1')"_s);
    state.ClassCount = 1;
    auto w = open();
    ASSERT_FALSE(child<QComboBox>(*w, u"Combo2"_s)->isEnabled());
    dialogs.answerYes();
    // The hidden clear action is triggered directly; the queued Yes answers its question.
    child<QAction>(*w, u"mnuQK"_s)->trigger();
    for (const QString& name : {u"Combo2"_s, u"Combo3"_s, u"Combo4"_s}) {
        auto* combo = child<QComboBox>(*w, name);
        EXPECT_TRUE(combo->isEnabled()) << qPrintable(name);
        EXPECT_TRUE(combo->currentText().isEmpty()) << qPrintable(name);
    }
    EXPECT_EQ(child<QLineEdit>(*w, u"TxtMax"_s)->text(), u"45"_s);
    // After clearing, the grade picker holds one item, the "跨级" that heads it in
    // GradePickerWritesTheTeachersGrade.
    EXPECT_EQ(child<QComboBox>(*w, u"Combo1"_s)->count(), 1);
}

TEST_F(BasicDataWindowTest, SearchAndDuplicateCheckSelectRows)
{
    // Teachers listed twice, as a plan written before the plan's connection refused it holds them.
    t.storeAsEarlier(u"INSERT INTO 教师表 (教师名, 手机号) VALUES ('张伟', '138'), ('李娜', '139'), ('张伟', NULL), "
                     "('王芳', NULL)"_s);
    auto w = open();
    auto* grid = child<QTableView>(*w, u"DataGrid1"_s);
    // selectedRows() gives no fixed order, so rows are sorted before comparing.
    auto selected = [grid] {
        QList<int> rows;
        for (const QModelIndex& i : grid->selectionModel()->selectedRows())
            rows << i.row();
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    child<QLineEdit>(*w, u"Text2"_s)->setText(u"芳"_s);
    child<QLineEdit>(*w, u"Text3"_s)->setText(u"139"_s);
    child<QPushButton>(*w, u"CmdFind"_s)->click();
    // "芳" matches 王芳 in row 3 by name and "139" matches 李娜's phone in row 1, so both rows are
    // selected.
    EXPECT_EQ(selected(), (QList<int>{1, 3}));

    // The duplicate check adds the first surplus row to what is selected.
    child<QPushButton>(*w, u"Command9"_s)->click();
    // The second 张伟, row 2, is the first surplus row: it joins the selection and becomes current.
    EXPECT_EQ(selected(), (QList<int>{1, 2, 3}));
    EXPECT_EQ(grid->currentIndex().row(), 2);

    // Both boxes empty: the selection is cleared and nothing is selected.
    child<QLineEdit>(*w, u"Text2"_s)->clear();
    child<QLineEdit>(*w, u"Text3"_s)->clear();
    child<QPushButton>(*w, u"CmdFind"_s)->click();
    EXPECT_TRUE(selected().isEmpty());
    // An empty search clears the selection and shows no dialog.
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST_F(BasicDataWindowTest, OtherPlanPathBoxFollowsTheChoiceAndTheRelease)
{
    auto w = open();
    auto* box = child<QPlainTextEdit>(*w, u"TxttjToPath"_s);
    QTemporaryDir empty;
    box->setPlainText(u"typed"_s);
    // A file in an empty temporary folder: the window looks for dbLumo.db beside it and, finding
    // none, reports that full path.
    dialogs.answerFile(QDir(empty.path()).filePath(u"a.txt"_s));
    child<QPushButton>(*w, u"Command13"_s)->click();
    EXPECT_EQ(dialogs.messages(), QStringList{u"您所指定的："_s + QDir(empty.path()).filePath(u"dbLumo.db"_s)
                                              + u" 目录没有排课数据dbLumo,可重新指定。"_s});
    // The refused choice leaves the typed text and CrossPlanDbPath as they were.
    EXPECT_EQ(box->toPlainText(), u"typed"_s);
    EXPECT_TRUE(state.CrossPlanDbPath.isEmpty());

    state.CrossPlanDbPath = u"/plans/other/dbLumo.db"_s;
    dialogs.clear();
    dialogs.answerYes();
    // With a path set and Yes answered, Command14 empties both the box and CrossPlanDbPath.
    child<QPushButton>(*w, u"Command14"_s)->click();
    EXPECT_TRUE(box->toPlainText().isEmpty());
    EXPECT_TRUE(state.CrossPlanDbPath.isEmpty());
}

TEST_F(BasicDataWindowTest, RefusedBellTimeAddShowsTheUnfinishedRowUntilTheSave)
{
    // One numbered row and one 待编 row, the row the refusal below names.
    t.exec(u"INSERT INTO 作息表 (节序) VALUES ('1'), ('待编')"_s);
    auto w = open();
    auto* grid = child<QTableView>(*w, u"DataGrid3"_s);
    EXPECT_EQ(grid->model()->rowCount(), 2);
    child<QPushButton>(*w, u"Command10"_s)->click();
    EXPECT_EQ(dialogs.texts(), QStringList{u"先完成待编行的修改后才能添加。"_s});
    // After the refusal the grid shows one row; setting all three pickers and saving brings it
    // back to two.
    EXPECT_EQ(grid->model()->rowCount(), 1);
    child<QComboBox>(*w, u"Combo2"_s)->setCurrentText(u"5"_s);
    child<QComboBox>(*w, u"Combo3"_s)->setCurrentText(u"8"_s);
    child<QComboBox>(*w, u"Combo4"_s)->setCurrentText(u"4"_s);
    dialogs.answerYes();
    child<QAction>(*w, u"mnuSave"_s)->trigger();
    EXPECT_EQ(grid->model()->rowCount(), 2);
}

TEST_F(BasicDataWindowTest, GradePickerWithoutGradesWritesItsOwnText)
{
    t.exec(u"INSERT INTO 年级表 VALUES ('高一')"_s);
    t.exec(u"INSERT INTO 教师表 (教师名, 年级) VALUES ('张伟', '高一'), ('李娜', '跨级')"_s);
    auto w = open();
    auto* grid = child<QTableView>(*w, u"DataGrid1"_s);
    auto* picker = child<QComboBox>(*w, u"Combo1"_s);
    // A single click, then a hand-built double-click on the grade cell of the given row, opens the
    // picker over it.
    auto pick = [&](int row) {
        const QPoint at = grid->visualRect(grid->model()->index(row, 1)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QMouseEvent doubleClick(QEvent::MouseButtonDblClick, at, grid->viewport()->mapToGlobal(at),
                                Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(grid->viewport(), &doubleClick);
    };
    // Moving focus away writes the picker's text and hides it, possibly a little later.
    auto leave = [&] {
        child<QLineEdit>(*w, u"Text2"_s)->setFocus();
        EXPECT_TRUE(QTest::qWaitFor([&] { return picker->isHidden(); }, 3000));
    };
    pick(1);
    ASSERT_TRUE(picker->isVisible());
    EXPECT_EQ(picker->currentText(), u"跨级"_s);   // taken from the cell while grades exist
    leave();

    // Every grade deleted and saved: the refilled picker offers "跨级" alone with an empty text,
    // and no longer takes the cell's text, so leaving it writes that empty text.
    t.exec(u"DELETE FROM 年级表"_s);
    // All three pickers are set so the save goes through and refills the picker from the emptied
    // 年级表.
    child<QComboBox>(*w, u"Combo2"_s)->setCurrentText(u"5"_s);
    child<QComboBox>(*w, u"Combo3"_s)->setCurrentText(u"8"_s);
    child<QComboBox>(*w, u"Combo4"_s)->setCurrentText(u"4"_s);
    dialogs.answerYes();
    child<QAction>(*w, u"mnuSave"_s)->trigger();
    // With no grades left only one item remains.
    EXPECT_EQ(picker->count(), 1);
    pick(0);
    ASSERT_TRUE(picker->isVisible());
    EXPECT_TRUE(picker->currentText().isEmpty());
    leave();
    EXPECT_TRUE(picker->isHidden());
    const Result<RowSet> read = selectRows(t.sql(), u"SELECT 年级 FROM 教师表 ORDER BY rowid"_s);
    ASSERT_TRUE(read.ok());
    // Leaving the picker with empty text clears 张伟's 高一, read back as NULL; 李娜's 跨级 row was not
    // picked and keeps its text.
    EXPECT_TRUE(read->rows[0][0].isNull());
    EXPECT_EQ(read->rows[1][0].toString(), u"跨级"_s);
}

// Each grid follows what another window stores in its table, and a write from a grid names its
// row by the first field the clerk sees: a row renamed underneath is refused, not overwritten.
TEST_F(BasicDataWindowTest, GridsFollowOtherWritersAndRefuseARowChangedUnderneath)
{
    t.exec(u"INSERT INTO 教师表 (教师名, 年级, 手机号) VALUES ('张三', '高一', '13900000001')"_s);
    t.exec(u"INSERT INTO 年级表 (年级名) VALUES ('高一'), ('高二')"_s);
    t.exec(u"INSERT INTO 作息表 (节序, 上课时, 上课分, 下课时, 下课分) VALUES ('1', '8', '0', '8', '45')"_s);
    const auto w = open();
    // A second BasicData over the same database and notifier stands for another window writing to
    // the same tables.
    BasicData elsewhere(t.db, state, &t.notifier);
    elsewhere.load();
    struct Case {
        QString grid;
        QString table;
        std::function<void()> write;
        QString added;
        QString renameSql;   // renames the first row without telling anyone
        int editedColumn;
        QString typed;
    };
    // Reads a whole table in rowid order; a failed read yields an empty vector.
    const auto stored = [&](const QString& table) {
        const Result<RowSet> rows = selectRows(t.db.connection(), u"SELECT * FROM "_s + table + u" ORDER BY rowid"_s);
        return rows ? rows->rows : QVector<QVariantList>{};
    };
    // Teachers, grades and bell times each get: a write from elsewhere, the first-column text it
    // adds, an SQL that renames the first row, and a column and text to write into that row.
    const Case cases[] = {
        {u"DataGrid1"_s, u"教师表"_s, [&] { ASSERT_TRUE(elsewhere.teachers().add(u"赵新"_s, u"13900000093"_s).ok()); },
         u"赵新"_s, u"UPDATE 教师表 SET 教师名 = '李明' WHERE 教师名 = '张三'"_s, 2, u"13900000002"_s},
        {u"DGridNJ"_s, u"年级表"_s, [&] { ASSERT_TRUE(elsewhere.grades().add(u"高三"_s).ok()); },
         u"高三"_s, u"UPDATE 年级表 SET 年级名 = '初一' WHERE 年级名 = '高一'"_s, 0, u"初三"_s},
        {u"DataGrid3"_s, u"作息表"_s, [&] { ASSERT_TRUE(elsewhere.bellTimes().addPlaceholder().ok()); },
         u"待编"_s, u"UPDATE 作息表 SET 节序 = '9' WHERE 节序 = '1'"_s, 1, u"9"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        QAbstractItemModel* shown = child<QTableView>(*w, c.grid)->model();
        // After the other writer's add, the shown model must list the new first-column text and
        // have as many rows as the table.
        c.write();
        QStringList firsts;
        for (int r = 0; r < shown->rowCount(); ++r)
            firsts << shown->index(r, 0).data().toString();
        EXPECT_TRUE(firsts.contains(c.added)) << firsts.join(u',').toStdString();
        EXPECT_EQ(shown->rowCount(), t.column(u"SELECT count(*) FROM "_s + c.table).value(0).toInt());

        // The rename bypasses both windows, so the grid still holds the old first-column text for
        // row 0.
        t.exec(c.renameSql);
        const QVector<QVariantList> before = stored(c.table);
        dialogs.clear();
        // setData fails, a message names the table, and the stored rows stay exactly as they were
        // before.
        EXPECT_FALSE(shown->setData(shown->index(0, c.editedColumn), c.typed));
        EXPECT_EQ(dialogs.messages(),
                  QStringList{u"该行已被其他操作改动或删除（"_s + c.table + u"），没有写入任何内容，请核对后重新操作。"_s});
        EXPECT_EQ(stored(c.table), before);
    }
    // The clerk types the teacher another window added: the add finds him, no second row, and
    // says so before the phone typed with him could be lost.
    child<QLineEdit>(*w, u"Text2"_s)->setText(u"赵新"_s);
    child<QLineEdit>(*w, u"Text3"_s)->setText(u"13900000094"_s);
    dialogs.clear();
    // The Yes answers the question the add asks on finding 赵新.
    dialogs.answerYes();
    child<QPushButton>(*w, u"CmdJS"_s)->click();
    EXPECT_TRUE(dialogs.lastText().startsWith(u"教师 赵新 已在名单中"_s)) << dialogs.lastText().toStdString();
    EXPECT_EQ(t.column(u"SELECT count(*) FROM 教师表 WHERE 教师名 = '赵新'"_s), QStringList{u"1"_s});
    // Still one 赵新 row; its phone is now the 13900000094 typed here, no longer the other writer's
    // 13900000093.
    EXPECT_EQ(t.column(u"SELECT 手机号 FROM 教师表 WHERE 教师名 = '赵新'"_s), QStringList{u"13900000094"_s});
}

// A grade of one character an older build stored, its classes placed: its cell does not take a
// new name alone, and "改 名" renames it with its classes, the timetables following, the grid and
// the class lists showing the new names at once.
TEST_F(BasicDataWindowTest, AOneCharacterGradeIsRenamedWithItsClassesWhileTimetablesStand)
{
    // A week with classes, the grades 高一 and 七, two classes of 七 and timetable rows naming 七1 and
    // 七2.
    t.storeAsEarlier({u"INSERT INTO 参数 VALUES (5, 2, 1, 50)"_s, u"INSERT INTO 年级表 (年级名) VALUES ('高一'), ('七')"_s,
                         u"INSERT INTO 设课表 (年级, 班别) VALUES ('七', '1'), ('七', '2')"_s,
                         u"INSERT INTO 班级课表 (班级, 节序, 周一, 师一) VALUES ('七1', 1, '语文', '张三'), ('七2', 1, '', '')"_s,
                         u"INSERT INTO 教师课表 (教师, 节序, 周一) VALUES ('张三', 1, '七1.语文')"_s});
    // The rows were stored after startUp, so state is loaded from the plan here, before the window
    // opens.
    StateLoader::load(PlanStateSource(t.db), state);
    const auto w = open();
    auto* grades = child<QTableView>(*w, u"DGridNJ"_s);
    const QModelIndex seven = grades->model()->index(1, 0);
    ASSERT_EQ(seven.data().toString(), u"七"_s);

    dialogs.clear();
    // Typing over the one-character grade is refused with a message naming row 2, and 年级表 is
    // unchanged.
    EXPECT_FALSE(grades->model()->setData(seven, u"初一"_s));
    EXPECT_EQ(dialogs.messages(),
              QStringList{u"第 2 行“年级名”：年级名“七”不合规定，改名时该年级的班级要一起改名：请选定该行后点“改 名”。"_s});
    EXPECT_EQ(t.column(u"SELECT 年级名 FROM 年级表 ORDER BY rowid"_s), (QStringList{u"高一"_s, u"七"_s}));

    // The renamed row is the current one; the queued input gives the new name and the Yes accepts
    // the listed class renames.
    grades->setCurrentIndex(seven);
    dialogs.clear();
    dialogs.answerInput(u"初一"_s);
    dialogs.answerYes();
    child<QPushButton>(*w, u"cmdRenameNJ"_s)->click();
    // Three dialogs: the name input, a yes/no list mapping each old class to its new one, and the
    // final report.
    ASSERT_EQ(dialogs.asked().size(), 3);
    EXPECT_EQ(dialogs.asked()[1].kind, u"yesnolist"_s);
    EXPECT_EQ(dialogs.asked()[1].detail, u"七1 → 初一1\n七2 → 初一2"_s);
    EXPECT_EQ(dialogs.lastText(), u"已将年级“七”改名为“初一”，该年级的 2 个班级随之改名。"_s);
    EXPECT_EQ(grades->model()->index(1, 0).data().toString(), u"初一"_s);
    // The renamed classes sit at positions 1 and 2 of ClassNames.
    EXPECT_EQ(state.ClassNames.mid(1, 2), (QStringList{u"初一1"_s, u"初一2"_s}));
    EXPECT_EQ(t.column(u"SELECT 班级 FROM 班级课表 ORDER BY rowid"_s), (QStringList{u"初一1"_s, u"初一2"_s}));
    // The teacher timetable cell naming class 七1 now names 初一1.
    EXPECT_EQ(t.column(u"SELECT 周一 FROM 教师课表"_s), QStringList{u"初一1.语文"_s});
}
