#include "platform/planfile.h"
#include "platform/settings.h"
#include "platform/workbook.h"
#include "scheduling/ui/slotbatchdialog.h"
#include "scheduling/ui/wholeschoolboardwindow.h"
#include "scheduling/wholeschoolbatch.h"
#include "scheduling/ui/wholeschoolgridwidget.h"

#include "support/heldreader.h"
#include "support/recordingopener.h"
#include "support/scripteddialogs.h"
#include "wholeschoolfixture.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

class WholeSchoolBoardWindowTest : public ::testing::Test {
protected:
    WholeSchoolBoardWindowTest() : settings(f.t.folder() + u"settings.ini"_s)
    {
        f.lesson(u"高一2"_s, 1, 1, u"语文"_s, u"张三"_s);
        open();
    }
    void open()
    {
        window = std::make_unique<WholeSchoolBoardWindow>(AppContext{f.t.db, f.state, dialogs, settings, opener, f.t.notifier});
        window->show();
    }
    WholeSchoolGridWidget* grid() { return window->findChild<WholeSchoolGridWidget*>(u"PK"_s); }
    QLabel* unit(int n) { return window->findChild<QLabel*>(u"LK"_s + QString::number(n)); }
    void trigger(const QString& name) { window->findChild<QAction*>(name)->trigger(); }
    void click(const QPoint& at, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(grid()->viewport(), button, {}, at);
    }
    // Places one 语文 lesson of 高一1 on Tuesday's first period by mouse, unsaved.
    void placeByMouse()
    {
        click(grid()->rowHeaderCentre(0));
        ASSERT_NE(unit(1), nullptr);
        QTest::mouseClick(unit(1), Qt::LeftButton);
        click(grid()->cellCentre(0, 4), Qt::RightButton);
    }

    WholeSchoolFixture f;
    ScriptedDialogs dialogs;
    AppSettings settings;
    RecordingOpener opener;
    std::unique_ptr<WholeSchoolBoardWindow> window;
};

TEST_F(WholeSchoolBoardWindowTest, MouseSelectsARowItsUnitsAndPlaces)
{
    EXPECT_TRUE(window->windowTitle().startsWith(u"全校模式排课"_s));
    EXPECT_TRUE(dialogs.asked().isEmpty());
    placeByMouse();
    EXPECT_EQ(unit(1)->text(), u"2/语文/3/张三"_s);
    EXPECT_EQ(unit(2)->text(), u"2/数学/2/李四"_s);
    EXPECT_EQ(unit(3), nullptr) << "a course without weekly periods has no unit";
    EXPECT_EQ(window->board().cell(0, 4).course, u"语文"_s);
    // The headers stay locked: another row is not taken until the row is saved.
    click(grid()->rowHeaderCentre(2));
    EXPECT_EQ(window->board().currentRow(), 0);
    QTest::keyClick(window.get(), Qt::Key_F);
    EXPECT_EQ(window->board().currentRow(), 0);
    QTest::keyClick(window.get(), Qt::Key_S);
    EXPECT_EQ(f.classCell(u"高一1"_s, 2, 1), u"语文"_s);
    QTest::keyClick(window.get(), Qt::Key_F);
    EXPECT_EQ(window->board().currentRow(), 1);
}

// The units above the grid keep the room of the row with the most of them: choosing a row, or
// another with more units, never moves the grid under the clerk's next click.
TEST_F(WholeSchoolBoardWindowTest, ChoosingARowNeverMovesTheGrid)
{
    f.addClass(u"高一"_s, u"4"_s, {u"张三"_s, 1, u"李四"_s, 1, u"钱七"_s, 1});
    open();
    const auto gridTop = [this] {
        window->layout()->activate();
        return grid()->mapTo(window.get(), QPoint(0, 0)).y();
    };
    const int top = gridTop();
    for (const int row : {0, 3, 1}) {
        click(grid()->rowHeaderCentre(row));
        ASSERT_EQ(window->board().currentRow(), row);
        EXPECT_EQ(gridTop(), top) << "row " << row;
    }
    EXPECT_TRUE(unit(3)->isVisible() == false);
    click(grid()->rowHeaderCentre(3));
    EXPECT_TRUE(unit(3)->isVisible());
    EXPECT_EQ(gridTop(), top);
}

// Clicking the current row's name again repaints it; the lessons not saved yet stay on it.
TEST_F(WholeSchoolBoardWindowTest, ClickingTheCurrentRowAgainKeepsItsUnsavedLessons)
{
    placeByMouse();
    click(grid()->rowHeaderCentre(0));
    EXPECT_EQ(window->board().cell(0, 4), (Lesson{u"语文"_s, u"张三"_s}));
    EXPECT_EQ(unit(1)->text(), u"2/语文/3/张三"_s);
    EXPECT_TRUE(window->board().hasUnsaved());
    QTest::keyClick(window.get(), Qt::Key_S);
    EXPECT_EQ(f.classCell(u"高一1"_s, 2, 1), u"语文"_s);
    EXPECT_EQ(f.teacherCell(u"张三"_s, 2, 1), u"高一1.语文"_s);
}

TEST_F(WholeSchoolBoardWindowTest, ClosingWithAnUnsavedRowAsks)
{
    const struct {
        const char* name;
        void (ScriptedDialogs::*answer)();
        bool closed;
        QString stored;
    } cases[] = {
        {"cancel stays", &ScriptedDialogs::answerCancel, false, u"~"_s},
        {"no discards", &ScriptedDialogs::answerNo, true, u"~"_s},
        {"yes saves", &ScriptedDialogs::answerYes, true, u"语文"_s},
    };
    for (const auto& c : cases) {
        f.t.exec(u"DELETE FROM 班级课表 WHERE 班级 = '高一1'"_s);
        open();
        dialogs.clear();
        placeByMouse();
        (dialogs.*c.answer)();
        EXPECT_EQ(window->close(), c.closed) << c.name;
        EXPECT_EQ(dialogs.lastText(), u"当前班级 高一1 的排课尚未保存，关闭前要保存吗？"_s) << c.name;
        EXPECT_EQ(f.classCell(u"高一1"_s, 2, 1), c.stored) << c.name;
    }
}

// 自动排课 › 一个班级 whose save another program refuses: the message's first sentence says the
// row is kept unsaved; the driver's text is only its detail.
TEST_F(WholeSchoolBoardWindowTest, ARefusedOneClassFillSaysFirstThatTheRowStaysUnsaved)
{
    click(grid()->rowHeaderCentre(0));
    for (const QString& event : {u"INSERT"_s, u"UPDATE"_s, u"DELETE"_s})
        f.t.exec(u"CREATE TRIGGER refuse_"_s + event + u" BEFORE "_s + event
                 + u" ON 班级课表 BEGIN SELECT RAISE(ABORT, 'database is locked'); END"_s);
    trigger(u"mnu1B"_s);
    ASSERT_FALSE(dialogs.asked().isEmpty());
    const ScriptedDialogs::Asked& shown = dialogs.asked().last();
    // The cause a clerk can act on leads, read from the driver's text.
    EXPECT_EQ(shown.text.section(u'\n', 0, 0), u"文件正被另一个程序占用。高一1 的排课尚未保存，仍留在当前行：可调整后再保存，或关闭窗口时放弃。"_s);
    EXPECT_TRUE(shown.detail.contains(u"database is locked"_s)) << shown.detail.toStdString();
    EXPECT_FALSE(shown.text.contains(u"database"_s));
    EXPECT_TRUE(window->board().hasUnsaved());
    EXPECT_EQ(f.classCell(u"高一1"_s, 1, 1), u"~"_s);
}

TEST_F(WholeSchoolBoardWindowTest, RowClearAsksBothQuestionsBeforeEmptying)
{
    f.lesson(u"高一1"_s, 3, 3, u"数学"_s, u"李四"_s);
    open();
    click(grid()->rowHeaderCentre(0));
    dialogs.answerYes();
    dialogs.answerNo();
    trigger(u"mnuDelBj"_s);
    // The second question says what Yes will do: the row is still full when it is asked.
    EXPECT_EQ(dialogs.texts(), (QStringList{u"确定要清除 高一1 的全部排课吗？"_s,
                                            u"将清除当前班的排课并删除数据库记录，确定吗？"_s}));
    EXPECT_EQ(window->board().cell(0, 10).course, u"数学"_s);
    // A later save writes the row as it still stands.
    trigger(u"mnuSave"_s);
    EXPECT_EQ(f.classCell(u"高一1"_s, 3, 3), u"数学"_s);
}

// While another program holds an older view of the file, a row saved or cleared lives only in
// the file with its journal: the save's notice says so, and so does a message of its own after a
// clear, which otherwise shows nothing. Each is told after a fold completed in between.
TEST_F(WholeSchoolBoardWindowTest, ARowSavedOrClearedWhileTheFileIsHeldSaysTheJournalMustStay)
{
    dialogs.tellOf(f.t.db.fileState());
    trigger(u"mnuTip"_s);
    const struct {
        const char* name;
        std::function<void()> action;
        QString said;   // what the action says when done, before the note
    } cases[] = {
        {"保存", [&] { placeByMouse(); trigger(u"mnuSave"_s); }, u"已保存 高一1 班。"_s},
        {"清除当前班",
         [&] {
             click(grid()->rowHeaderCentre(1));
             dialogs.answerYes();
             dialogs.answerYes();
             trigger(u"mnuDelBj"_s);
         },
         QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.clear();
        HeldReader reader(f.t.db.path());
        c.action();
        QCoreApplication::processEvents();
        const QString note = f.t.db.fileState().note();
        EXPECT_TRUE(note.contains(u"文件正被另一个程序占用"_s) && note.contains(u"dbLumo.db-wal"_s)) << note.toStdString();
        EXPECT_EQ(dialogs.messages(), QStringList{c.said.isEmpty() ? note : c.said + u'\n' + note});
        // Another window's write, once the reader let go, folds whole.
        reader.release();
        f.t.exec(u"UPDATE 参数 SET 每周天数 = 每周天数"_s);
    }
    EXPECT_EQ(f.classCell(u"高一1"_s, 2, 1), u"语文"_s);
    EXPECT_EQ(f.classCell(u"高一2"_s, 1, 1), u""_s);
}

TEST_F(WholeSchoolBoardWindowTest, SaveNoticeAndSlotClearingFollowTheMenus)
{
    trigger(u"mnuJie"_s);
    EXPECT_EQ(dialogs.lastText(), u"没有指定节次！指定方法：鼠标右击节首标签。"_s);
    click(grid()->columnHeaderCentre(0), Qt::RightButton);
    EXPECT_EQ(window->board().markedColumn(), 0);
    trigger(u"mnuTip"_s);
    dialogs.answerYes();
    trigger(u"mnuJie"_s);
    EXPECT_EQ(dialogs.texts().mid(1), (QStringList{u"确任要清除一1 节 的各班已排课吗？"_s, u"已保存 高一1 班。"_s,
                                                   u"已保存 高一2 班。"_s, u"已保存 高一3 班。"_s}));
    EXPECT_EQ(f.classCell(u"高一2"_s, 1, 1), u""_s);
    EXPECT_EQ(f.teacherCell(u"张三"_s, 1, 1), u""_s);
}

TEST_F(WholeSchoolBoardWindowTest, LoadCheckMessageIsShown)
{
    f.t.exec(u"DELETE FROM 课程表"_s);
    dialogs.clear();
    open();
    EXPECT_EQ(dialogs.messages(), QStringList{u"提示：课程数为0，请先完成课程输入并在【开班设课】窗口通过保存操作。"_s});
    EXPECT_EQ(window->board().rowCount(), 0);
}

// 全校各班: when the entry returns, every class is filled, saved and on the grid (how long the fill
// takes is the window-fill benchmark's business, not a test's).
TEST_F(WholeSchoolBoardWindowTest, FillingEveryRowFillsSavesAndShowsEveryClass)
{
    trigger(u"mnuAllB"_s);
    EXPECT_EQ(dialogs.messages(), QStringList{u"各班待排课时均已排入。"_s});
    const QStringList expected{u"高一1语文3"_s, u"高一1数学2"_s, u"高一2语文2"_s, u"高一2数学2"_s, u"高一3语文2"_s, u"高一3数学1"_s};
    QStringList onGrid;
    for (int row = 0; row < 3; ++row) {
        QHash<QString, int> count;
        for (int c = 0; c < window->board().columnCount(); ++c)
            if (const QString course = window->board().cell(row, c).course; !course.isEmpty())
                ++count[course];
        for (const QString& course : {u"语文"_s, u"数学"_s})
            onGrid << window->board().rowName(row) + course + QString::number(count.value(course));
    }
    EXPECT_EQ(onGrid, expected);
    int stored = 0;
    for (const QString& cls : {u"高一1"_s, u"高一2"_s, u"高一3"_s})
        for (int d = 1; d <= 5; ++d)
            for (int p = 1; p <= 4; ++p)
                stored += !f.classCell(cls, d, p).isEmpty() && f.classCell(cls, d, p) != u"~"_s;
    EXPECT_EQ(stored, 12);
}

TEST_F(WholeSchoolBoardWindowTest, ReverseImportWithoutWorkbookChangesNothing)
{
    dialogs.answerFile(QString());
    trigger(u"mnuNIDAO"_s);
    EXPECT_EQ(dialogs.messages(),
              (QStringList{u"提示：课表来源只支持与Lumo兼容的横向格式的总课表（excel表内回答起止行列号来指定有效区域）。"_s,
                           u"没有读取到总课表，导入已取消。"_s}));
    EXPECT_EQ(f.classCell(u"高一2"_s, 1, 1), u"语文"_s);
}

TEST_F(WholeSchoolBoardWindowTest, ReverseImportRefusesAnswersOutsideASheetBeforeUsingThem)
{
    // A sheet in the horizontal form naming every class, 高一2 with its Monday 语文 kept.
    const QString path = f.t.folder() + u"总课表.xlsx"_s;
    {
        WorkbookWriter book;
        book.addSheet(u"总任课表"_s);
        const QStringList classes{u"高一1"_s, u"高一2"_s, u"高一3"_s};
        for (int r = 0; r < classes.size(); ++r)
            book.writeText(r + 2, 0, classes[r]);
        book.writeText(3, 1, u"语文  张三"_s);
        ASSERT_TRUE(book.save(path).ok());
    }
    const struct {
        QStringList answers;
        QString refusal;
    } cases[] = {
        {{u"3"_s, u"5"_s, u"99999999999"_s},
         u"你输入的“99999999999”不是有效的列号：列号须是1到16384之间的整数。导入已取消，课表没有改动。"_s},
        {{u"3"_s, u"5"_s, u"2"_s, u"-2147483609"_s},
         u"你输入的“-2147483609”不是有效的列号：列号须是1到16384之间的整数。导入已取消，课表没有改动。"_s},
        {{u"3"_s, u"１２３４５６７８９"_s}, u"你输入的“１２３４５６７８９”不是有效的行号：行号须是1到1048576之间的整数。导入已取消，课表没有改动。"_s},
        {{u"第三行"_s}, u"你输入的“第三行”不是有效的行号：行号须是1到1048576之间的整数。导入已取消，课表没有改动。"_s},
    };
    for (const auto& c : cases) {
        dialogs.clear();
        dialogs.answerFile(path);
        for (const QString& a : c.answers)
            dialogs.answerInput(a);
        trigger(u"mnuNIDAO"_s);
        EXPECT_EQ(dialogs.lastText(), c.refusal);
        EXPECT_EQ(f.classCell(u"高一2"_s, 1, 1), u"语文"_s) << qPrintable(c.refusal);
        EXPECT_EQ(f.teacherCell(u"张三"_s, 1, 1), u"高一2.语文"_s) << qPrintable(c.refusal);
    }
}

// A row naming no class of the plan is named in one list before anything is said of saving, and
// no class is saved.
TEST_F(WholeSchoolBoardWindowTest, ReverseImportRefusesASheetWithAFaultyRowBeforeSaving)
{
    const QString path = f.t.folder() + u"总课表.xlsx"_s;
    {
        WorkbookWriter book;
        book.addSheet(u"总任课表"_s);
        const QStringList classes{u"高一1"_s, u"高二9"_s, u"高一3"_s};
        for (int r = 0; r < classes.size(); ++r) {
            book.writeText(r + 2, 0, classes[r]);
            book.writeText(r + 2, 1, u"数学  李四"_s);
        }
        ASSERT_TRUE(book.save(path).ok());
    }
    const QString rows = u"SELECT 班级 || 节序 || coalesce(周一, '') FROM 班级课表 ORDER BY rowid"_s;
    const QStringList before = f.t.column(rows);
    dialogs.answerFile(path);
    for (const QString& a : {u"3"_s, u"5"_s, u"2"_s, u"21"_s})
        dialogs.answerInput(a);
    trigger(u"mnuNIDAO"_s);
    ASSERT_FALSE(dialogs.asked().isEmpty());
    EXPECT_EQ(dialogs.asked().last().kind, u"list"_s);
    EXPECT_EQ(dialogs.asked().last().text, WholeSchoolBatch::rowFaultHeading(1));
    EXPECT_EQ(dialogs.asked().last().detail, u"第4行 高二9：当前系统中没有这个班级"_s);
    EXPECT_EQ(dialogs.messages(),
              QStringList{u"提示：课表来源只支持与Lumo兼容的横向格式的总课表（excel表内回答起止行列号来指定有效区域）。"_s});
    EXPECT_EQ(f.t.column(rows), before);
    EXPECT_EQ(f.classCell(u"高一2"_s, 1, 1), u"语文"_s);
    EXPECT_EQ(f.teacherCell(u"张三"_s, 1, 1), u"高一2.语文"_s);
}

TEST_F(WholeSchoolBoardWindowTest, SamePeriodDialogPlacesThroughTheBoard)
{
    trigger(u"mnuTYK"_s);
    SlotBatchDialog* dialog = window->slotDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), u"统一课"_s);
    auto* classes = dialog->findChild<QListWidget*>(u"LstBJ"_s);
    auto* courses = dialog->findChild<QListWidget*>(u"Lstkc"_s);
    ASSERT_EQ(classes->count(), 3);
    classes->item(1)->setSelected(true);
    classes->item(2)->setSelected(true);
    courses->setCurrentRow(1);   // 数学
    dialog->toggleMark(3, 2);
    dialog->toggleMark(4, 1);
    dialog->toggleMark(4, 1);    // a second press takes the mark off
    dialog->findChild<QPushButton*>(u"Command2"_s)->click();
    EXPECT_EQ(dialogs.lastText(), u"已按要求完成以下所列的统一课排课操作：高一2/高一3/。"_s);
    EXPECT_EQ(f.classCell(u"高一2"_s, 3, 2), u"数学"_s);
    EXPECT_EQ(f.teacherCell(u"李四"_s, 3, 2), u"高一3.数学"_s);
    EXPECT_EQ(f.classCell(u"高一1"_s, 3, 2), u"~"_s);
}

} // namespace
