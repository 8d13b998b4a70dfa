#include "divisioneditor_fixture.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QItemSelectionModel>
#include <QLayout>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

TEST_F(DivisionEditorWindowTest, OpensLockedOnTheTableWithItsMenusAndCursors)
{
    EXPECT_EQ(grid()->model()->columnCount(), 7);
    EXPECT_EQ(grid()->model()->rowCount(), 4);
    EXPECT_EQ(child<QSlider>(u"SldKC"_s)->maximum(), 8);
    EXPECT_EQ(child<QSlider>(u"SldBJ"_s)->maximum(), 6);
    EXPECT_TRUE(window->isLocked());
    EXPECT_FALSE(grid()->isEnabled());
    EXPECT_TRUE(child<QSlider>(u"SldKC"_s)->isVisible());
    EXPECT_TRUE(child<QWidget>(u"CmdUpDate"_s)->isVisible());
    EXPECT_EQ(child<QAction>(u"mnuUnlock"_s)->text(), u" 解锁"_s);
    EXPECT_EQ(child<QAction>(u"mnuDelLie"_s)->text(), u" 删除两列:任课名及其节数"_s);
    for (const QString& own : {u"mnuAdd"_s, u"mnudel"_s, u"mnuUP"_s, u"mnuAddLie"_s, u"mnuADDB"_s, u"mnuDELB"_s,
                               u"mnuHeji"_s, u"mnuUDcell"_s, u"mnuKONG"_s, u"mnuWKONG"_s, u"mnuRJBiao"_s,
                               u"mnuShowX"_s, u"mnuBji"_s, u"mnuTjG"_s, u"mnuZJS"_s, u"mnuTip"_s, u"mnuLYCang"_s,
                               u"mnuAddL"_s, u"mnuZKK"_s, u"mnuALL0"_s, u"mnuEin"_s, u"mnuBAdd"_s, u"mnuEout"_s,
                               u"mnuTin"_s, u"mnuTout"_s})
        EXPECT_TRUE(child<QAction>(own)->isEnabled()) << own.toStdString();
}

TEST_F(DivisionEditorWindowTest, PickersOfferTheColumnsValuesAndWriteOnLeaving)
{
    unlock();
    QComboBox* grade = pick(0, 1);
    ASSERT_NE(grade, nullptr);
    EXPECT_EQ(grade->objectName(), u"Combo1"_s);
    EXPECT_EQ(grade->count(), 2);
    EXPECT_EQ(grade->itemText(1), u"高二"_s);
    leave(grade);

    QComboBox* hours = pick(0, 2);
    ASSERT_NE(hours, nullptr);
    EXPECT_EQ(hours->objectName(), u"Combo2"_s);
    EXPECT_EQ(hours->count(), 15);
    EXPECT_EQ(hours->currentText(), u"1"_s);
    leave(hours);

    // 高二1: teachers of 高二, of "跨级" and of no grade, sorted by name (pinyin), whatever order
    // 教师表 holds them in.
    QComboBox* teacher = pick(3, 3);
    ASSERT_NE(teacher, nullptr);
    EXPECT_EQ(teacher->objectName(), u"Combo3"_s);
    QStringList offered;
    for (int i = 0; i < teacher->count(); ++i)
        offered << teacher->itemText(i);
    EXPECT_EQ(offered, (QStringList{u"钱七"_s, u"孙八"_s, u"王五"_s, u"赵六"_s, u"周九"_s}));
    EXPECT_EQ(teacher->currentText(), u"钱七"_s);
    teacher->setEditText(u"周九"_s);
    leave(teacher);
    EXPECT_FALSE(teacher->isVisible());
    EXPECT_EQ(cell(u"高二1"_s, u"语文"_s), u"周九"_s);
    EXPECT_EQ(value(u"SELECT 教师 FROM 任课表 WHERE 班级名 = '高二1' AND 课程 = '语文'"_s), u"周九"_s);
    EXPECT_EQ(grid()->model()->index(3, 3).data().toString(), u"周九"_s);
}

// The closing question comes only while a check and save would still write something, and names
// 解锁 while the table is locked: an update stored through the toolbox leaves nothing to ask.
TEST_F(DivisionEditorWindowTest, ClosingAsksOnlyWhileSomethingWaitsForTheSave)
{
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
    window->show();

    auto* classes = child<QComboBox>(u"CmbxB"_s);
    auto* courses = child<QComboBox>(u"CmbxK"_s);
    emit courses->activated(0);
    emit classes->activated(0);
    ASSERT_EQ(child<QLineEdit>(u"Text1"_s)->text(), u"高一1"_s);
    child<QLineEdit>(u"Text3"_s)->setText(u"周九"_s);
    child<QLineEdit>(u"Text4"_s)->setText(u"3"_s);
    dialogs.answerYes();
    child<QPushButton>(u"CmdUpDate"_s)->click();
    ASSERT_EQ(cell(u"高一1"_s, u"语文"_s), u"周九"_s);
    dialogs.clear();
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
    window->show();

    // Periods typed into the grid wait for the save: the question, and No keeps the window.
    unlock();
    ASSERT_TRUE(grid()->model()->setData(grid()->model()->index(0, 4), u"6"_s));
    dialogs.clear();
    dialogs.answerNo();
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(dialogs.texts(), QStringList{u"关闭前请先进行保存操作，以便保存新近所做的修改内容，现在关闭吗？"_s});
    action(u"mnuUnlock"_s)->trigger();
    ASSERT_TRUE(window->isLocked());
    dialogs.clear();
    dialogs.answerNo();
    EXPECT_FALSE(window->close());
    EXPECT_EQ(dialogs.texts(),
              QStringList{u"分工表有尚未核计保存的修改。表格现被锁，要保存须先点菜单“解锁”，再点“核计保存”。现在关闭吗？"_s});
    dialogs.answerYes();
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(dialogs.allAnswersUsed());
}

// A plan an older build restored with a grade of one character, its lessons placed: opening the
// editor and closing it without an edit asks nothing, though a save would refuse the grade (it is
// mended by renaming it with its classes in 年级 教师 作息).
TEST(DivisionEditorOneCharacterGrade, OpenedAndClosedWithoutAnEditAsksNothing)
{
    TestDb t;
    for (const QString& column : {u"语文"_s, u"语文数"_s})
        t.exec(u"ALTER TABLE 设课表 ADD COLUMN "_s + column + u" TEXT"_s);
    t.storeAsEarlier({u"INSERT INTO 参数 VALUES (5, 2, 1, 50)"_s, u"INSERT INTO 年级表 VALUES ('七')"_s,
                         u"INSERT INTO 教师表 (教师名, 年级) VALUES ('张三', '七')"_s,
                         u"INSERT INTO 设课表 (年级, 班别, 语文, 语文数) VALUES ('七', '1', '张三', '5')"_s,
                         u"INSERT INTO 任课表 VALUES ('张三', '七1', '语文', 5, '七')"_s,
                         u"INSERT INTO 课程表 VALUES ('语文')"_s,
                         u"INSERT INTO 班级课表 (班级, 节序, 周一, 师一) VALUES ('七1', 1, '语文', '张三')"_s});
    SharedState state;
    state.startUp(t.folder());
    StateLoader::load(PlanStateSource(t.db), state);
    ScriptedDialogs dialogs;
    AppSettings settings(t.folder() + u"settings.ini"_s);
    RecordingOpener opener;
    CopiedColumn copied;
    auto* window = new DivisionEditorWindow(AppContext{t.db, state, dialogs, settings, opener, t.notifier}, copied);
    window->show();
    EXPECT_TRUE(window->isLocked());
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
    delete window;
}

// Return in a picker writes its value, as leaving the cell does, and leaves the keys with the grid
// on the same cell; the grade picker lies within its own cell.
TEST_F(DivisionEditorWindowTest, ReturnInAPickerWritesItsValue)
{
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    unlock();
    struct Case {
        int row;
        int column;
        QString typed;
        QString className;   // the class of the row afterwards
        QString field;
    };
    const QVector<Case> cases{
        {3, 3, u"周九"_s, u"高二1"_s, u"语文"_s},
        {1, 4, u"7"_s, u"高一2"_s, u"语文数"_s},
        {1, 1, u"高二"_s, u"高二2"_s, u"年级"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field.toStdString());
        const QModelIndex index = grid()->model()->index(c.row, c.column);
        QComboBox* picker = pick(c.row, c.column);
        ASSERT_NE(picker, nullptr);
        picker->setEditText(c.typed);
        QTest::keyClick(picker, Qt::Key_Return);
        EXPECT_FALSE(picker->isVisible());
        EXPECT_EQ(cell(c.className, c.field).trimmed(), c.typed);
        EXPECT_EQ(grid()->currentIndex(), index);
        EXPECT_EQ(QApplication::focusWidget(), grid());
    }
    QComboBox* grade = pick(0, 1);
    ASSERT_NE(grade, nullptr);
    const QRect own = grid()->visualRect(grid()->model()->index(0, 1));
    EXPECT_LE(grade->geometry().right(), own.right());
    EXPECT_GE(grade->width(), grade->sizeHint().width());
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
}

// 编号 shows whole from 1 to the largest key the table has come to, three digits at least.
TEST_F(DivisionEditorWindowTest, TheKeyColumnShowsItsNumbersWhole)
{
    const QFontMetrics metrics = grid()->fontMetrics();
    EXPECT_GE(grid()->columnWidth(0), metrics.horizontalAdvance(u"100"_s) + 6);
    t.exec(u"UPDATE 设课表 SET 编号 = 编号 + 12340"_s);
    DivisionEditorWindow reopened(AppContext{t.db, state, dialogs, settings, opener, t.notifier}, copied);
    reopened.show();
    auto* keys = reopened.findChild<QTableView*>(u"DataGrid1"_s);
    ASSERT_EQ(keys->model()->index(3, 0).data().toString(), u"12344"_s);
    EXPECT_GE(keys->columnWidth(0), metrics.horizontalAdvance(u"12344"_s) + 6);
}

// The window opens locked, its grid grey: the line above the grid says so and how to unlock, and
// follows the lock.
TEST_F(DivisionEditorWindowTest, ALineAboveTheGridSaysWhetherTheTableIsLocked)
{
    auto* notice = child<QLabel>(u"lockNotice"_s);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_LE(notice->geometry().bottom(), grid()->geometry().top());
    EXPECT_TRUE(notice->text().startsWith(u"表格已锁定"_s));
    EXPECT_TRUE(notice->text().contains(u"“解锁”"_s));
    unlock();
    EXPECT_TRUE(notice->text().startsWith(u"表格已解锁"_s));
    EXPECT_TRUE(notice->text().contains(u"“加锁”"_s));
    action(u"mnuUnlock"_s)->trigger();
    EXPECT_TRUE(notice->text().startsWith(u"表格已锁定"_s));
}

// 解锁 and 加锁 leave the grid where the clerk aimed at it: the same cell current, scrolled as it
// was, drawn at the same place in the window, also where the line above the grid wraps one of its
// two texts and not the other (520 wide).
TEST_F(DivisionEditorWindowTest, UnlockingKeepsTheGridWhereItIs)
{
    t.exec(u"DELETE FROM 班级课表"_s);
    QTableView* table = grid();
    const auto settle = [&] {
        QCoreApplication::sendPostedEvents();
        window->layout()->activate();
    };
    for (const QSize size : {QSize(1200, 260), QSize(520, 260), QSize(520, 700)}) {
        SCOPED_TRACE(std::to_string(size.width()) + 'x' + std::to_string(size.height()));
        window->resize(size);
        settle();
        const QModelIndex aimed = table->model()->index(3, 4);
        table->selectionModel()->setCurrentIndex(aimed, QItemSelectionModel::NoUpdate);
        table->scrollTo(aimed);
        table->horizontalScrollBar()->setValue(table->horizontalScrollBar()->maximum());
        table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum());
        settle();
        const auto place = [&] {
            const QRect cell = table->visualRect(table->currentIndex());
            return QRect(table->viewport()->mapTo(window, cell.topLeft()), cell.size());
        };
        const QRect before = place();
        const int across = table->horizontalScrollBar()->value();
        const int down = table->verticalScrollBar()->value();
        for (const bool locked : {false, true}) {
            action(u"mnuUnlock"_s)->trigger();
            ASSERT_EQ(window->isLocked(), locked);
            settle();
            EXPECT_EQ(table->currentIndex(), aimed);
            EXPECT_EQ(table->horizontalScrollBar()->value(), across);
            EXPECT_EQ(table->verticalScrollBar()->value(), down);
            EXPECT_EQ(place(), before) << "locked: " << locked;
        }
    }
}

TEST_F(DivisionEditorWindowTest, CursorsPickACellOnlyWhileLocked)
{
    auto* rows = child<QSlider>(u"SldBJ"_s);
    auto* columns = child<QSlider>(u"SldKC"_s);
    rows->setValue(2);
    rows->setValue(3);
    columns->setValue(5);
    EXPECT_EQ(child<QLineEdit>(u"Text1"_s)->text(), u"高一11"_s);
    EXPECT_EQ(child<QLineEdit>(u"Text2"_s)->text(), u"数学"_s);
    EXPECT_EQ(child<QLineEdit>(u"Text3"_s)->text(), u"李四"_s);
    EXPECT_EQ(child<QLineEdit>(u"Text4"_s)->text(), u"6"_s);
    EXPECT_EQ(grid()->currentIndex().row(), 2);

    // The opening caption " 解锁" offers the unlock, refused while lessons stand in 班级课表.
    child<QAction>(u"mnuUnlock"_s)->trigger();
    EXPECT_TRUE(window->isLocked());
    EXPECT_TRUE(dialogs.lastText().startsWith(u"重要提示："_s));
    EXPECT_EQ(child<QAction>(u"mnuUnlock"_s)->text(), u" 解锁"_s);
    // The timetable is read at the click, not at the opening.
    t.exec(u"DELETE FROM 班级课表"_s);
    child<QAction>(u"mnuUnlock"_s)->trigger();
    EXPECT_FALSE(window->isLocked());
    EXPECT_EQ(child<QAction>(u"mnuUnlock"_s)->text(), u"加锁"_s);
    EXPECT_FALSE(columns->isVisible());
    rows->setValue(1);
    EXPECT_EQ(child<QLineEdit>(u"Text1"_s)->text(), u"高一11"_s);

    child<QAction>(u"mnuUnlock"_s)->trigger();
    EXPECT_TRUE(window->isLocked());
    EXPECT_EQ(child<QAction>(u"mnuUnlock"_s)->text(), u"解锁"_s);
    EXPECT_TRUE(columns->isVisible());
}

TEST_F(DivisionEditorWindowTest, AddingACourseWidensTheGrid)
{
    dialogs.answerInput(u"英语"_s);
    child<QAction>(u"mnuAddLie"_s)->trigger();
    EXPECT_EQ(dialogs.lastText(), u"请输入两个汉字的课程名："_s);
    EXPECT_EQ(grid()->model()->columnCount(), 9);
    EXPECT_EQ(grid()->model()->headerData(8, Qt::Horizontal).toString(), u"英语数"_s);
    EXPECT_EQ(child<QSlider>(u"SldKC"_s)->maximum(), 10);
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(DivisionEditorWindowTest, RowsHaveANumberedHeaderAndDeleteTakesTheCurrentRow)
{
    unlock();
    QHeaderView* rows = grid()->verticalHeader();
    EXPECT_TRUE(rows->isVisible());
    EXPECT_EQ(grid()->model()->headerData(1, Qt::Vertical).toString(), u"2"_s);
    // A selector a clerk can hit: at least as wide as its number and a line high.
    EXPECT_GE(rows->width(), rows->fontMetrics().horizontalAdvance(u"4"_s) + 4);
    EXPECT_GE(rows->width(), rows->fontMetrics().height());

    // No whole row selected: the current cell's row is the one deleted, after the question.
    grid()->setCurrentIndex(grid()->model()->index(1, 3));
    ASSERT_TRUE(grid()->selectionModel()->selectedRows().isEmpty());
    dialogs.answerYes();
    action(u"mnudel"_s)->trigger();
    EXPECT_TRUE(dialogs.texts().value(dialogs.texts().size() - 2).startsWith(u"确认要删除所选的 1 行吗?"_s));
    EXPECT_EQ(column(u"SELECT 年级 || 班别 FROM 设课表 ORDER BY rowid"_s),
              (QStringList{u"高一1"_s, u"高一11"_s, u"高二1 "_s}));
}

TEST_F(DivisionEditorWindowTest, ColumnsAreAtLeastAsWideAsTheirHeadings)
{
    QHeaderView* header = grid()->horizontalHeader();
    for (int c = 1; c < grid()->model()->columnCount(); ++c)
        EXPECT_GE(grid()->columnWidth(c), header->sectionSizeHint(c))
            << grid()->model()->headerData(c, Qt::Horizontal).toString().toStdString();
    // A teacher's column shows a name of four characters whole.
    const int name = grid()->fontMetrics().horizontalAdvance(u"司马相如"_s);
    for (int c = 3; c < grid()->model()->columnCount(); c += 2)
        EXPECT_GE(grid()->columnWidth(c), name + 6) << grid()->model()->headerData(c, Qt::Horizontal).toString().toStdString();
}

// The toolbox takes its home under the grid when the window first shows; a window not much wider
// than the toolbox must still keep "走班相关提示" clear of it and of the line below.
TEST_F(DivisionEditorWindowTest, HintLabelStaysClearOfTheToolboxAndTheLineBelowIt)
{
    const int toolbox = child<QWidget>(u"FramUpDate"_s)->sizeHint().width();
    for (const int width : {toolbox + 40, toolbox + 300, 1415}) {
        SCOPED_TRACE(width);
        DivisionEditorWindow editor(AppContext{t.db, state, dialogs, settings, opener, t.notifier}, copied);
        editor.resize(width, 640);
        editor.show();
        QApplication::processEvents();
        const auto placeOf = [&editor](QWidget* w) { return QRect(w->mapTo(&editor, QPoint(0, 0)), w->size()); };
        auto* hint = editor.findChild<QLabel*>(u"Label10"_s);
        ASSERT_NE(hint, nullptr);
        EXPECT_TRUE(hint->isVisible());
        EXPECT_TRUE(editor.rect().contains(placeOf(hint)));
        for (const QString& other : {u"Label19"_s, u"CmdUpDate"_s, u"Label22"_s, u"Label23"_s, u"Label24"_s,
                                     u"Label25"_s}) {
            QWidget* w = editor.findChild<QWidget*>(other);
            ASSERT_NE(w, nullptr);
            EXPECT_FALSE(placeOf(hint).intersects(placeOf(w))) << other.toStdString();
        }
    }
}

} // namespace
