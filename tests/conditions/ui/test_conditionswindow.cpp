#include "conditionfixture.h"

#include "conditions/ui/conditionswindow.h"
#include "conditions/ui/slotgridwidget.h"
#include "core/changenotifier.h"
#include "platform/database.h"
#include "platform/settings.h"
#include "platform/textfile.h"

#include "support/recordingopener.h"
#include "support/scripteddialogs.h"

#include "core/helpers.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Scripted dialogs that run `onQuestion` as each yes/no question is put, to see the window then.
class WatchingDialogs : public ScriptedDialogs {
public:
    bool askYesNo(const QString& text, const QString& title) override
    {
        if (onQuestion)
            onQuestion();
        return ScriptedDialogs::askYesNo(text, title);
    }
    std::function<void()> onQuestion;
};

class ConditionsWindowTest : public ConditionPlan {
protected:
    ConditionsWindowTest() : settings(t.folder() + u"settings.ini"_s) { state.ColorBlocked = 0xFF; }
    ConditionsWindow& open()
    {
        window = std::make_unique<ConditionsWindow>(AppContext{t.db, state, dialogs, settings, opener, t.notifier});
        return *window;
    }
    template <typename W> W* find(const QString& name) { return window->findChild<W*>(name); }
    void click(const QString& name, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = {})
    {
        QWidget* w = find<QWidget>(name);
        ASSERT_NE(w, nullptr) << name.toStdString();
        QTest::mouseClick(w, button, mods);
    }
    // The week of limits, found by its name; cells counted from 1 as the clerk counts them.
    WeekGridWidget* limits() { return find<WeekGridWidget>(u"PK"_s); }
    QString caption(int n) { return limits()->cellText(n - 1); }
    void press(const QRect& where, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = {})
    {
        ASSERT_FALSE(where.isEmpty());
        QTest::mouseClick(limits(), button, mods, where.center());
    }

    AppSettings settings;
    WatchingDialogs dialogs;
    RecordingOpener opener;
    std::unique_ptr<ConditionsWindow> window;
};

} // namespace

TEST_F(ConditionsWindowTest, ClicksSetLimitsAndNewAddsTheCondition)
{
    open();
    EXPECT_EQ(window->windowTitle(), u"排课条件"_s);
    EXPECT_EQ(find<QListWidget>(u"LstBJ"_s)->count(), 3);
    press(limits()->periodHeaderRect(2));                             // period 2 row: all "-1"
    press(limits()->cellRect(6), Qt::RightButton);                    // Tuesday period 2: "0"
    press(limits()->dayHeaderRect(2), Qt::LeftButton, Qt::ShiftModifier);   // Tuesday column + 1 each
    EXPECT_EQ(caption(6), u"-1"_s);
    EXPECT_EQ(caption(2), u"1"_s);
    EXPECT_EQ(caption(7), u"1"_s);
    EXPECT_EQ(caption(12), u"1"_s);
    EXPECT_EQ(caption(11), u"0"_s);

    find<QPlainTextEdit>(u"Text1"_s)->setPlainText(u"英语限"_s);
    find<QListWidget>(u"Lstkc"_s)->setCurrentRow(2);
    find<QListWidget>(u"LstBJ"_s)->item(1)->setSelected(true);
    dialogs.answerNo();
    find<QPushButton>(u"Command1"_s)->click();
    const RowSet rows = selectRows(t.sql(), u"SELECT 条件名, 课名, 范围, 条件值1, 条件值6, 条件值7, 条件值11 FROM 条件"_s).value();
    ASSERT_EQ(rows.rows.size(), 1);
    EXPECT_EQ(rows.rows[0], (QVariantList{u"英语限"_s, u"英语"_s, u"/高一2/"_s, 0.0, -1.0, 1.0, 0.0}));
    EXPECT_EQ(find<QTableView>(u"DataGrid1"_s)->model()->rowCount(), 1);
}

// A cell left alone is stored as 0 (closed): it shows 0 from the start, after 清空条件值设置区
// and after 回显 of a row whose limit is null, so what the clerk sees is what 新 增 and 保 存 store.
TEST_F(ConditionsWindowTest, EveryCellShowsTheLimitItsSaveStores)
{
    const int cells = week().cells();
    const auto shown = [&] {
        QStringList out;
        for (int n = 1; n <= cells; ++n)
            out << caption(n);
        return out;
    };
    const auto stored = [&](const QString& name) {
        QStringList fields;
        for (int n = 1; n <= cells; ++n)
            fields << u"条件值"_s + QString::number(n);
        const RowSet rows = selectRows(t.sql(), u"SELECT "_s + fields.join(u", "_s) + u" FROM 条件 WHERE 条件名 = ?"_s,
                                       {name}).value();
        QStringList out;
        for (const QVariant& v : rows.rows.value(0))
            out << Helpers::valueText(v);
        return out;
    };
    t.exec(u"INSERT INTO 条件 (条件名, 类型, 课名, 范围, 条件值1, 条件值2) VALUES ('会', '教师', '', '/张三/', NULL, -1)"_s);
    open();
    EXPECT_EQ(shown(), QStringList(cells, u"0"_s)) << "a new condition starts closed everywhere";

    // The five period-1 cells set by a right click, one Tuesday cell opened, one raised to 1.
    for (int d = 1; d <= week().days; ++d)
        press(limits()->cellRect(week().cellNumber(d, 1) - 1), Qt::RightButton);
    press(limits()->cellRect(week().cellNumber(2, 3) - 1));
    press(limits()->cellRect(week().cellNumber(4, 4) - 1), Qt::LeftButton, Qt::ControlModifier);
    const QStringList before = shown();
    EXPECT_EQ(before.count(u"0"_s), cells - 2);
    find<QPlainTextEdit>(u"Text1"_s)->setPlainText(u"体育早"_s);
    find<QListWidget>(u"Lstkc"_s)->setCurrentRow(0);
    find<QListWidget>(u"LstBJ"_s)->item(2)->setSelected(true);
    dialogs.answerNo();                                  // stay open after adding
    find<QPushButton>(u"Command1"_s)->click();
    EXPECT_TRUE(dialogs.asked().last().text.startsWith(u"体育早 条件已添加"_s));
    EXPECT_EQ(stored(u"体育早"_s), before);

    window->findChild<QAction*>(u"mnuClear"_s)->trigger();
    EXPECT_EQ(shown(), QStringList(cells, u"0"_s));

    auto* grid = find<QTableView>(u"DataGrid1"_s);
    grid->selectionModel()->setCurrentIndex(grid->model()->index(0, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    find<QPushButton>(u"CmdRShow"_s)->click();
    EXPECT_EQ(find<QPlainTextEdit>(u"Text1"_s)->toPlainText(), u"会"_s);
    EXPECT_EQ(caption(1), u"0"_s);                       // stored null
    EXPECT_EQ(caption(2), u"-1"_s);
    dialogs.answerYes();
    find<QPushButton>(u"CmdSave"_s)->click();
    EXPECT_EQ(stored(u"会"_s), shown());
}

// 新 增 of a condition the timetables already break: the cells its question points at are red
// while it is put. No leaves them red; Yes adds the condition and paints them normal again.
TEST_F(ConditionsWindowTest, NewMarksTheCellsBeforeAskingWhetherToAddDespiteThem)
{
    open();
    find<QPlainTextEdit>(u"Text1"_s)->setPlainText(u"数学限"_s);
    find<QListWidget>(u"Lstkc"_s)->setCurrentRow(1);   // 数学
    for (int i = 0; i < 3; ++i)
        find<QListWidget>(u"LstBJ"_s)->item(i)->setSelected(true);
    // Every cell closed (0): Monday's first period, where all three classes have 数学, breaks it.
    const int friday4 = week().cellNumber(5, 4) - 1;
    struct Seen { quint32 monday1 = 0, friday4 = 0; QString tip; };
    QVector<Seen> seen;   // as each question was put
    dialogs.onQuestion = [&] {
        seen.append({limits()->cellColour(0), limits()->cellColour(friday4), limits()->cellTip(0)});
    };
    for (const bool add : {false, true}) {
        SCOPED_TRACE(add ? "Yes" : "No");
        seen.clear();
        dialogs.clear();
        add ? dialogs.answerYes() : dialogs.answerNo();
        if (add)
            dialogs.answerNo();   // stays open after adding
        find<QPushButton>(u"Command1"_s)->click();
        EXPECT_TRUE(dialogs.texts().value(0).contains(u"参考红色背景的条件值框"_s));
        ASSERT_EQ(seen.size(), add ? 2 : 1);
        EXPECT_EQ(seen[0].monday1, state.ColorBlocked);
        EXPECT_EQ(seen[0].friday4, state.ColorFree);
        EXPECT_EQ(seen[0].tip, u"已排：/高一1/高一2/高一3/"_s);
        EXPECT_EQ(limits()->cellColour(0), add ? state.ColorFree : state.ColorBlocked);
        EXPECT_EQ(find<QTableView>(u"DataGrid1"_s)->model()->rowCount(), add ? 1 : 0);
        EXPECT_TRUE(dialogs.allAnswersUsed());
    }
}

// In teacher mode the teacher list stands beside the kind buttons, not over their captions.
TEST_F(ConditionsWindowTest, TeacherModeLeavesTheKindCaptionsWhole)
{
    open();
    window->resize(1366, 768 - 30 - 33);
    static_cast<QWidget*>(window.get())->show();
    find<QRadioButton>(u"Option2"_s)->click();
    const QWidget* teachers = find<QListWidget>(u"LstJS"_s);
    ASSERT_TRUE(teachers->isVisible());
    const auto inWindow = [this](const QWidget* w) { return QRect(w->mapTo(window.get(), QPoint(0, 0)), w->size()); };
    for (const QString& name : {u"Option1"_s, u"Option2"_s}) {
        const auto* kind = find<QRadioButton>(name);
        EXPECT_GE(kind->width(), kind->sizeHint().width()) << kind->text().toStdString();
        EXPECT_FALSE(inWindow(kind).intersects(inWindow(teachers))) << kind->text().toStdString();
    }
}

// The note under the grid says what each value a cell can show does.
TEST_F(ConditionsWindowTest, TheNoteExplainsZeroOneAndMinusOne)
{
    open();
    EXPECT_EQ(find<QLabel>(u"Label7"_s)->text(),
              u"注：格内的值就是保存的值，新条件各格先为0。0表示范围内教师或班级在该节都不能排课；1表示范围内教师或班级在该节合计最多排1节（正整数N则最多N节）；-1表示不限制。"_s);
}

TEST_F(ConditionsWindowTest, ShowThenCheckPaintsRedCellsWithTheirTooltips)
{
    t.exec(u"INSERT INTO 条件 (条件名, 类型, 课名, 范围, 条件值1, 条件值2) VALUES ('会', '教师', '', '/张三/李四/', 0, -1)"_s);
    open();
    auto* grid = find<QTableView>(u"DataGrid1"_s);
    // Highlight the row by its selector.
    grid->selectionModel()->select(grid->model()->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    find<QPushButton>(u"CmdRShow"_s)->click();
    EXPECT_TRUE(find<QRadioButton>(u"Option2"_s)->isChecked());
    EXPECT_EQ(caption(1), u"0"_s);
    find<QPushButton>(u"Command2"_s)->click();
    EXPECT_EQ(dialogs.lastText(),
              u"会: 一些节次上的条件值，对于当前已排方案来说，存在超限情况，参考红色背景的条件值框（鼠标放至其上并移动可见已排班级）"_s);
    EXPECT_EQ(limits()->cellColour(0), state.ColorBlocked);
    EXPECT_EQ(limits()->tipAt(limits()->cellRect(0).center()), u"已排：/张三/"_s);
    EXPECT_EQ(limits()->cellColour(1), state.ColorFree);   // "-1" is never tested
    EXPECT_TRUE(limits()->cellTip(1).isEmpty());

    // 全部条件检查: the show message and the check message for the one row.
    dialogs.clear();
    find<QPushButton>(u"Command4"_s)->click();
    ASSERT_EQ(dialogs.messages().size(), 2);
    EXPECT_TRUE(dialogs.messages()[0].startsWith(u"已将选取的名为 会  的条件"_s));
}

TEST_F(ConditionsWindowTest, NamePanelAddsKnownNamesAndShortNewOnes)
{
    open();
    window->findChild<QAction*>(u"mnuLi1"_s)->trigger();
    EXPECT_EQ(dialogs.lastText(), u"设置类型为教师条件时才有效。"_s);
    find<QRadioButton>(u"Option2"_s)->click();
    window->findChild<QAction*>(u"mnuLi1"_s)->trigger();
    EXPECT_FALSE(find<QWidget>(u"Frame2"_s)->isHidden());
    find<QPlainTextEdit>(u"Text3"_s)->setPlainText(u"/王五//赵六六六/欧阳小明明/"_s);
    dialogs.answerYes();
    find<QPushButton>(u"Command9"_s)->click();
    auto* teachers = find<QListWidget>(u"LstJS"_s);
    ASSERT_EQ(teachers->count(), 4);                          // the four-character name is taken
    EXPECT_EQ(teachers->item(3)->text(), u"赵六六六"_s);
    EXPECT_FALSE(teachers->item(3)->isSelected());
    EXPECT_EQ(teachers->selectedItems().size(), 1);
    EXPECT_EQ(dialogs.lastText(), u"警示：发现有超过长度的姓名 欧阳小明明该姓名 没有被容许加入。"_s);
}

TEST_F(ConditionsWindowTest, MenuBarKeepsItsBlankGapsInOrder)
{
    open();
    QStringList names;
    QStringList gaps;
    for (QAction* a : find<QMenuBar>(u"MenuBar"_s)->actions()) {
        names << (a->menu() ? a->menu()->objectName() : a->objectName());
        if (a->text().isEmpty())
            gaps << names.last();
    }
    EXPECT_EQ(names, (QStringList{u"mnuCY"_s, u"mnuCt"_s, u"mnuHelpKM"_s, u"mnuN"_s, u"mnuLi1"_s, u"mnukf"_s,
                                  u"mnuClear"_s, u"mnuBY"_s, u"mnuHelp"_s, u"mnuExit"_s}));
    EXPECT_EQ(gaps, (QStringList{u"mnuCt"_s, u"mnuN"_s, u"mnukf"_s}));
}

TEST_F(ConditionsWindowTest, CheckingAllEndsPastTheLastRowSoPreviousComesBackToIt)
{
    t.exec(u"INSERT INTO 条件 (条件名, 类型, 课名, 范围) VALUES ('甲', '教师', '', '/张三/')"_s);
    t.exec(u"INSERT INTO 条件 (条件名, 类型, 课名, 范围) VALUES ('乙', '教师', '', '/李四/')"_s);
    open();
    find<QPushButton>(u"Command4"_s)->click();
    EXPECT_EQ(dialogs.messages().size(), 4);
    auto* grid = find<QTableView>(u"DataGrid1"_s);
    EXPECT_FALSE(grid->currentIndex().isValid());
    window->findChild<QAction*>(u"mnuLast"_s)->trigger();
    EXPECT_EQ(grid->currentIndex().row(), 1);
}

// The window asks before it saves or deletes; a no, or no row highlighted, leaves 条件 alone.
TEST_F(ConditionsWindowTest, SaveAndDeleteAskFirst)
{
    t.exec(u"INSERT INTO 条件 (条件名, 类型, 课名, 范围, 条件值1) VALUES ('会', '教师', '', '/张三/', 0)"_s);
    t.exec(u"INSERT INTO 条件 (条件名, 类型, 课名, 范围, 条件值1) VALUES ('场地', '教师', '', '/李四/', 0)"_s);
    open();
    auto* grid = find<QTableView>(u"DataGrid1"_s);
    const auto names = [this] {
        return selectRows(t.sql(), u"SELECT 条件名 FROM 条件 ORDER BY rowid"_s).value().rows.size();
    };
    find<QPushButton>(u"CmdDEL"_s)->click();
    EXPECT_TRUE(dialogs.asked().isEmpty()) << "no row highlighted: nothing to ask";

    grid->selectionModel()->select(grid->model()->index(1, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    find<QPlainTextEdit>(u"Text1"_s)->setPlainText(u"改名"_s);
    dialogs.answerNo();
    find<QPushButton>(u"CmdSave"_s)->click();
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_EQ(dialogs.asked().last().text,
              u"将某一条件选定并回显后若对其条件设置值进行了修改，如果需要保存修改则可进行本操作(新增条件无需此操作)。继续吗？"_s);
    EXPECT_EQ(selectRows(t.sql(), u"SELECT 条件名 FROM 条件 ORDER BY rowid"_s).value().rows[1][0], QVariant(u"场地"_s));

    dialogs.answerNo();
    find<QPushButton>(u"CmdDEL"_s)->click();
    EXPECT_EQ(dialogs.asked().last().text, u"确认要删除所选的  1 行吗?"_s);
    EXPECT_EQ(dialogs.asked().last().title, u"列表编辑"_s);
    EXPECT_EQ(names(), 2);
    dialogs.answerYes();
    find<QPushButton>(u"CmdDEL"_s)->click();
    EXPECT_EQ(names(), 1);

    // 文本条件导入 asks for the file; picking none says so and imports nothing.
    dialogs.clear();
    dialogs.answerFile(QString());
    find<QPushButton>(u"Command6"_s)->click();
    ASSERT_FALSE(dialogs.asked().isEmpty());
    EXPECT_EQ(dialogs.asked().first().kind, u"open"_s);
    EXPECT_EQ(dialogs.asked().first().text, u"文本文件 (*.txt);;所有文件 (*.*);;批处理文件 (*.bat)"_s);
    EXPECT_EQ(dialogs.lastText(), u"未指定文件名！"_s);
    EXPECT_EQ(names(), 1);

    // A file with faulty lines is refused whole, its faulty lines in one list.
    const QString faulty = t.folder() + u"坏条件.txt"_s;
    ASSERT_TRUE(TextFile::writeLines(faulty, {u"*甲*学生**/张三/*1*"_s, u"*乙*教师**/李四/*x*"_s}).ok());
    dialogs.clear();
    dialogs.answerFile(faulty);
    find<QPushButton>(u"Command6"_s)->click();
    ASSERT_EQ(dialogs.asked().size(), 2);
    EXPECT_EQ(dialogs.asked().last().kind, u"list"_s);
    EXPECT_EQ(dialogs.lastText(), u"文本条件文件中有 2 行不是有效的条件，整个文件没有导入，原有条件未改动："_s);
    EXPECT_EQ(dialogs.asked().last().detail,
              u"第 1 行类型不是“课程”或“教师”。\n第 2 行第 1 个条件值“x”不是数字。"_s);
    EXPECT_EQ(names(), 1);
}

// Two windows on one plan: while 排课条件 is open, 分工表 deletes a class and 年级 教师 作息
// deletes one teacher and renames another. The lists follow at once, keeping what the clerk
// chose where it still is, and the names he added by hand; nothing removed is offered.
TEST_F(ConditionsWindowTest, TheListsFollowWhatAnotherWindowSaved)
{
    open();
    auto* classes = find<QListWidget>(u"LstBJ"_s);
    auto* teachers = find<QListWidget>(u"LstJS"_s);
    classes->item(0)->setSelected(true);   // 高一1
    classes->item(2)->setSelected(true);   // 高一3
    teachers->addItem(u"外聘甲"_s);        // as the name panel adds a name the list lacks
    for (int i = 0; i < teachers->count(); ++i)
        teachers->item(i)->setSelected(teachers->item(i)->text() != u"李四"_s);

    // As the division's save and its reshape leave the shared state, then announce.
    state.ClassNames = {QString(), u"高一1"_s, u"高一2"_s};
    state.ClassCount = 2;
    t.notifier.announce(DataChange{{Tables::Division, Tables::Assignments}, {}, {}, nullptr});
    t.exec(u"DELETE FROM 教师表 WHERE 教师名 = '李四'"_s);
    t.exec(u"UPDATE 教师表 SET 教师名 = '王五X' WHERE 教师名 = '王五'"_s);
    t.notifier.announce(DataChange{{Tables::Teachers}, {}, {}, nullptr});

    const auto shown = [](const QListWidget* list, bool selectedOnly) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            if (!selectedOnly || list->item(i)->isSelected())
                out << list->item(i)->text();
        return out;
    };
    EXPECT_EQ(shown(classes, false), (QStringList{u"高一1"_s, u"高一2"_s}));
    EXPECT_EQ(shown(classes, true), QStringList{u"高一1"_s});
    EXPECT_EQ(shown(teachers, false), (QStringList{u"张三"_s, u"王五X"_s, u"外聘甲"_s}));
    EXPECT_EQ(shown(teachers, true), (QStringList{u"张三"_s, u"外聘甲"_s}));
    EXPECT_NE(window, nullptr);
    EXPECT_TRUE(dialogs.asked().isEmpty());
}

// The week takes another shape while the window is open: the grid follows it, keeping each limit
// on its day and period, and a condition added then carries the new week.
TEST_F(ConditionsWindowTest, TheWeekFollowsTheStoredWeek)
{
    open();
    press(limits()->cellRect(0), Qt::LeftButton);   // Monday period 1: "-1"
    state.DaysPerWeek = 7;
    t.notifier.announce(DataChange{{Tables::Parameters}, {}, {}, nullptr});
    EXPECT_EQ(limits()->model().cellCount(), 7 * 4);
    EXPECT_EQ(caption(1), u"-1"_s);
    EXPECT_EQ(caption(7), u"0"_s) << "周日 period 1, new";
    EXPECT_EQ(caption(8), u"0"_s) << "Monday period 2";
}
