/*
 * Drives the class-mode scheduling window FrmPK through its named child widgets and public slots,
 * against a board fixture holding two stored classes. The fixture stores period-1 rows for 高一1 and
 * 高一10, builds the window with scripted dialogs and a settings file in the test folder, and shows
 * it so that geometry and grabs are real. Most actions need a current class, so tests call
 * select() first, and the checks read labels, grid cells, pixels, menus and the rows that save,
 * clear and close leave in the database.
 */
#include "core/stateloader.h"
#include "platform/settings.h"
#include "scheduling/ui/frmpk.h"
#include "scheduling/ui/weekgridwidget.h"

#include "boardfixture.h"
#include "support/recordingopener.h"
#include "support/scripteddialogs.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QListWidget>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

class FrmPKTest : public ::testing::Test {
protected:
    // settings is built from f's folder; this works only because f is declared before settings, so
    // f is constructed first.
    FrmPKTest() : settings(f.t.folder() + u"settings.ini"_s)
    {
        StateLoader::setBoardColours(f.state);
        // Columns left out stay unset: 高一1 has 英语 by 王五 on Monday and 语文 by 张三 on Wednesday, and
        // 高一10 has 数学 by 李四 on Monday, all in period 1.
        f.t.exec(u"INSERT INTO 班级课表 (班级, 节序, 周一, 周三, 师一, 师三) VALUES "
                 u"('高一1', '1', '英语', '语文', '王五', '张三'), ('高一10', '1', '数学', '', '李四', '')"_s);
        window = std::make_unique<FrmPK>(AppContext{f.t.db, f.state, dialogs, settings, opener, f.t.notifier});
        // A fixed size and a shown window give the grid a real layout, which cellRect() and grab()
        // read.
        window->resize(1400, 800);
        window->show();
    }
    void select(int row)
    {
        auto* list = window->findChild<QListWidget*>(u"LstBJ"_s);
        list->setCurrentRow(row);
        // Calling the handler after setting the row keeps the test from depending on the list
        // emitting a click.
        window->LstBJ_Click();
    }
    WeekGridWidget* grid() { return window->findChild<WeekGridWidget*>(u"PK"_s); }
    QLabel* label(int n) { return window->findChild<QLabel*>(u"LK"_s + QString::number(n)); }

    BoardFixture f;
    ScriptedDialogs dialogs;
    AppSettings settings;
    RecordingOpener opener;
    std::unique_ptr<FrmPK> window;
};

TEST_F(FrmPKTest, SelectingAClassShowsItsLabelsAndSavedWeek)
{
    EXPECT_EQ(window->windowTitle(), u"班级模式排课"_s);
    EXPECT_TRUE(dialogs.asked().isEmpty());
    auto* teachers = window->findChild<QListWidget*>(u"List1"_s);
    ASSERT_EQ(teachers->count(), 6);
    EXPECT_EQ(teachers->item(0)->text(), u"----高一"_s);
    EXPECT_EQ(teachers->item(1)->text(), u"李四"_s);
    EXPECT_EQ(teachers->item(4)->text(), u"----高一"_s);

    select(0);
    EXPECT_EQ(label(1)->text(), u"3/语文/4/张三"_s);
    EXPECT_EQ(label(2)->text(), u"2/英语/3/王五"_s);
    EXPECT_EQ(label(3)->text(), u"2/英语听说/2/"_s);
    EXPECT_TRUE(label(4)->isHidden());
    const Week week = grid()->week();
    EXPECT_EQ(grid()->cellText(week.index(1, 1)), u"英语"_s);
    EXPECT_EQ(grid()->cellText(week.index(3, 1)), u"语文"_s);
    // Tuesday period 1 was never stored for 高一1, so its cell is empty.
    EXPECT_EQ(grid()->cellText(week.index(2, 1)), QString());
    EXPECT_EQ(f.state.CurrentClassName, u"高一1"_s);
    EXPECT_EQ(window->findChild<QTableView*>(u"DataGrid1"_s)->model()->rowCount(), 2);

    select(1);
    EXPECT_EQ(label(1)->text(), u"5/语文/5/张三"_s);
    EXPECT_EQ(label(2)->text(), u"3/数学/4/李四"_s);
    EXPECT_TRUE(label(3)->isHidden());
    // After switching to 高一10, Wednesday period 1 is empty, so the grid is redrawn for that class
    // and keeps nothing from 高一1.
    EXPECT_EQ(grid()->cellText(week.index(3, 1)), QString());
}

TEST_F(FrmPKTest, CellsArePaintedInTheFreeColourAndTheAfternoonSitsLower)
{
    select(0);
    const Week week = grid()->week();
    const QImage image = grid()->grab().toImage();
    const QRect free = grid()->cellRect(week.index(2, 1));
    EXPECT_EQ(image.pixelColor(free.left() + 3, free.top() + 3), WeekGridWidget::colourOf(f.state.ColorFree));
    // colourOf reads the low byte as red: 0xC0C0FF gives red 0xFF, green 0xC0 and blue 0xC0.
    EXPECT_EQ(WeekGridWidget::colourOf(0xC0C0FF), QColor(0xFF, 0xC0, 0xC0)) << "red sits in the low byte";

    const int morningStep = grid()->cellRect(week.index(1, 2)).top() - grid()->cellRect(week.index(1, 1)).top();
    const int noonStep = grid()->cellRect(week.index(1, 3)).top() - grid()->cellRect(week.index(1, 2)).top();
    // The gap between periods 2 and 3 must exceed the gap between periods 1 and 2.
    EXPECT_GT(noonStep, morningStep);
}

TEST_F(FrmPKTest, SaveClearAndCloseGoThroughTheBoard)
{
    window->mnuSave_Click();
    // Saving with no class chosen is refused with a message and writes nothing.
    EXPECT_EQ(dialogs.lastText(), u"未选中班级！"_s);

    select(0);
    window->mnuSave_Click();
    // Saving writes one 班级课表 row for each period of 高一1's week, and the teacher week gets 高一1.语文
    // in 张三's Wednesday cell.
    EXPECT_EQ(f.rows(u"SELECT COUNT(*) FROM 班级课表 WHERE 班级 = '高一1'"_s), QStringList{u"4"_s});
    EXPECT_EQ(f.rows(u"SELECT 周三 FROM 教师课表 WHERE 教师 = '张三' AND 节序 = 1"_s), QStringList{u"高一1.语文"_s});

    // The yes answer must be scripted before the clear, because the clear first asks to confirm.
    dialogs.answerYes();
    window->mnuThis_Click();
    EXPECT_EQ(dialogs.texts().mid(dialogs.texts().size() - 2),
              (QStringList{u"确实要删除当前班级的排课吗？"_s, u"高一1 排课已清除。"_s}));
    EXPECT_EQ(grid()->cellText(grid()->week().index(1, 1)), QString());
    EXPECT_EQ(f.rows(u"SELECT DISTINCT 班级 FROM 班级课表"_s), QStringList{u"高一10"_s});
    EXPECT_EQ(f.rows(u"SELECT 周三 FROM 教师课表 WHERE 教师 = '张三' AND 节序 = 1"_s), QStringList{u""_s});

    // Closing stores head teachers in 班级表: 甲, the third entry, lands on 高一1, and the row for 高一
    // with no 班别 is kept.
    f.state.HeadTeachers = {QString(), QString(), u"甲"_s, QString()};
    window->close();
    EXPECT_EQ(f.rows(u"SELECT 年级名, 班别, 班主任 FROM 班级表 ORDER BY rowid"_s),
              (QStringList{u"高一||"_s, u"高一|1|甲"_s, u"高一|10|"_s}));
}

TEST_F(FrmPKTest, TooltipAndSubstitutionEntriesExist)
{
    // invokeMethod returns true only when the window has an invokable slot with that name.
    EXPECT_TRUE(QMetaObject::invokeMethod(window.get(), "mnuhke_Click"));
    EXPECT_TRUE(QMetaObject::invokeMethod(window.get(), "mnuHK_Click"));
    select(0);
    auto* list = window->findChild<QListWidget*>(u"LstBJ"_s);
    // A mouse move over the list's viewport is what sets the tooltip checked below.
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list->viewport(), &move);
    EXPECT_EQ(list->toolTip(), u"@ 可用【显示】菜单进行走班同步条件查验！"_s);
}

TEST_F(FrmPKTest, MenuBarReadsLeftToRightAndRedoPrecedesUndo)
{
    auto* bar = window->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QStringList captions;
    for (const QAction* a : bar->actions())
        captions << a->text();
    EXPECT_EQ(captions, (QStringList{u"保存"_s, u"进退"_s, u"清除"_s, u"显示"_s, u"自动排"_s, u"排课条件"_s,
                                     u"操作指引"_s, u"单科操作"_s, u"返回"_s}));
    const QAction* steps = bar->actions().value(1);
    ASSERT_TRUE(steps && steps->menu());
    QStringList entries;
    for (const QAction* a : steps->menu()->actions())
        entries << a->objectName();
    // The 进退 menu lists redo (mnuGo) before undo (mnuBack).
    EXPECT_EQ(entries, (QStringList{u"mnuGo"_s, u"mnuBack"_s}));
}

} // namespace
