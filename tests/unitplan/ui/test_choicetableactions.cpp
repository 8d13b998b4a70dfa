/*
 * Checks the choice-table tools of UnitPlanWindow: selecting rows by value or by 学号 range,
 * sorting, filling a column, copying names, checking for duplicate names, deleting and adding
 * rows, and hiding columns. Each test builds a ChoiceWindow over stored replies and queues answers
 * in ScriptedDialogs before it clicks a button or triggers an action. It then compares the
 * window's selection, the dialog texts in the order asked, the clipboard and the 选课回信 table read
 * back through SQL.
 */
#include "unitplan/ui/unitplanwindow.h"

#include "core/appcontext.h"
#include "core/sharedstate.h"
#include "platform/settings.h"
#include "selection/replytablemodel.h"
#include "support/recordingopener.h"
#include "support/scripteddialogs.h"
#include "support/testdb.h"
#include "support/windowcontext.h"
#include "unitplan/ui/planwindowcontrols.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The plan window on a choice table of five students (学号 out of stored order).
struct ChoiceWindow : WindowContext {
    std::unique_ptr<UnitPlanWindow> window;

    // Numbers and choices cycle with i % 5, so a sixth name is stored with 105 again and with the
    // first choice.
    explicit ChoiceWindow(const QStringList& names = {u"甲"_s, u"乙"_s, u"丙"_s, u"丁"_s, u"戊"_s})
    {
        // The shared state starts on the test folder before the window is built over ctx.
        state.startUp(t.folder());
        const QStringList numbers{u"105"_s, u"102"_s, u"104"_s, u"101"_s, u"103"_s};
        const QStringList choices{u"/物理/化学/生物/"_s, u"/历史/地理/政治/"_s, u"/物理/地理/政治/"_s,
                                  u"/物理/化学/生物/"_s, u"/化学/生物/历史/"_s};
        // As an older build stored the replies: a name with “/”, and past five names a number
        // listed again, which the plan's connection refuses now.
        for (int i = 0; i < names.size(); ++i)
            t.storeAsEarlier(u"INSERT INTO 选课回信 (学号, 班级, 姓名, 选课回信) VALUES (?, '高一1', ?, ?)"_s,
                             {numbers.value(i % 5), names[i], choices.value(i % 5)});
        window = std::make_unique<UnitPlanWindow>(ctx);
        // Drops any dialog raised while the window was built, so tests count only what their own
        // clicks ask.
        dialogs.clear();
    }
    const PlanWindowControls& c() const { return window->controls(); }
    ReplyTableModel& replies() { return window->replies(); }
    // Names in the order selectedChoiceRows() returns them.
    QStringList selectedNames()
    {
        QStringList out;
        for (const int r : window->selectedChoiceRows())
            out << replies().text(r, u"姓名"_s);
        return out;
    }
    // Sorted so cases can compare selections whatever order the tool selected in.
    QStringList selectedSorted()
    {
        QStringList out = selectedNames();
        out.sort();
        return out;
    }
    // The first row showing that name, or -1 if none does.
    int rowNamed(const QString& name)
    {
        for (int r = 0; r < replies().rowCount(); ++r)
            if (replies().text(r, u"姓名"_s) == name)
                return r;
        return -1;
    }
    // Each name is added on its own, so the selection order follows the list.
    void select(const QStringList& names)
    {
        for (const QString& n : names)
            window->addToChoiceSelection({rowNamed(n)});
    }
    QStringList stored(const QString& field)
    {
        // One "姓名:value" per row in stored order, with a null value shown empty, as in "乙:".
        return t.column(u"SELECT 姓名 || ':' || coalesce("_s + field + u", '') FROM 选课回信 ORDER BY rowid"_s);
    }
};

} // namespace

// Every tool of the choice table that works on its rows answers its button: it speaks to the clerk,
// and turned down at its first question it leaves 选课回信 as it was. (Hiding columns asks nothing;
// AddAndToggleColumns covers it.)
TEST(ChoiceTableActions, EveryToolSpeaksAndATurnedDownToolChangesNothing)
{
    ChoiceWindow f;
    // A snapshot of the table; no turned-down tool may change it.
    const QStringList before = f.stored(u"选课回信"_s);
    const struct {
        QPushButton* button;
        std::function<void(ScriptedDialogs&)> turnDown;   // the answers that turn the tool down
    } tools[] = {
        {f.c().selectReplies, [](ScriptedDialogs& d) { d.answerNo(); d.answerInputCancel(); }},   // by 学号, none given
        {f.c().sortReplies, [](ScriptedDialogs& d) { d.answerInputCancel(); }},
        {f.c().fillReplyColumn, [](ScriptedDialogs&) {}},   // no rows selected: it says so
        {f.c().copyNames, [](ScriptedDialogs&) {}},
        {f.c().checkSameNames, [](ScriptedDialogs&) {}},
    };
    // For each tool, queue the answers that turn it down, click it, then require at least one more
    // dialog and an unchanged table.
    for (const auto& [b, turnDown] : tools) {
        const qsizetype asked = f.dialogs.asked().size();
        turnDown(f.dialogs);
        b->click();
        EXPECT_GT(f.dialogs.asked().size(), asked) << b->objectName().toStdString();
        EXPECT_EQ(f.stored(u"选课回信"_s), before) << b->objectName().toStdString();
    }
}

TEST(ChoiceTableActions, SelectByValue)
{
    // Mode 2 matches choices that contain the value: 甲, 丙 and 丁 all hold 物理. Mode 1 needs the
    // whole choice, so 物理 alone matches nothing, while /物理/化学/生物/ matches 甲 and 丁. Mode 8 takes
    // all five rows without asking a value. A mode with a leading blank, or 9, selects nothing and
    // asks nothing further.
    const struct {
        QString mode, value;
        QStringList selected;
        QStringList asked;   // after the question and the mode box
    } cases[] = {
        {u"2"_s, u"物理"_s, {u"丁"_s, u"丙"_s, u"甲"_s}, {u"选课回信包含什么？"_s, u"当前选中行数为：3"_s}},
        {u"1"_s, u"物理"_s, {}, {u"选课回信等于什么？"_s, u"当前选中行数为：0"_s}},
        {u"1"_s, u"/物理/化学/生物/"_s, {u"丁"_s, u"甲"_s}, {u"选课回信等于什么？"_s, u"当前选中行数为：2"_s}},
        {u"8"_s, {}, {u"丁"_s, u"丙"_s, u"乙"_s, u"戊"_s, u"甲"_s}, {u"当前选中行数为：5"_s}},
        {u" 1"_s, {}, {}, {}},
        {u"9"_s, {}, {}, {}},
    };
    for (const auto& c : cases) {
        ChoiceWindow f;
        // Answering yes chooses selection by value; answering no chooses selection by a 学号 range.
        f.dialogs.answerYes();
        f.dialogs.answerInput(c.mode);
        if (!c.value.isNull())   // every row (8), or a mode not offered, asks no value
            f.dialogs.answerInput(c.value);
        f.c().selectReplies->click();
        EXPECT_EQ(f.selectedSorted(), c.selected) << c.mode.toStdString();
        // The first two texts are the yes/no question and the mode box.
        EXPECT_EQ(f.dialogs.texts().mid(2), c.asked) << c.mode.toStdString();
    }
}

TEST(ChoiceTableActions, SelectRefusedWhileRowsAreSelected)
{
    ChoiceWindow f;
    f.select({u"乙"_s});
    f.dialogs.answerYes();
    f.dialogs.answerInput(u"8"_s);
    // Selecting by value is refused while any row is highlighted, and the highlight is kept.
    f.c().selectReplies->click();
    EXPECT_EQ(f.dialogs.lastText(), u"已有高亮显示，请先点击表格，取消高亮显示！"_s);
    EXPECT_EQ(f.selectedNames(), QStringList{u"乙"_s});
}

TEST(ChoiceTableActions, SelectRangeByNumbers)
{
    const struct {
        QString sort, start, end;
        QStringList selected;
    } cases[] = {
        {{}, u"103"_s, u"102"_s, {u"乙"_s}},                          // the end comes first
        {u"9"_s, u"103"_s, u"105"_s, {u"丙"_s, u"戊"_s, u"甲"_s}},     // 103 104 105 after the sort
        {{}, u"104"_s, u"999"_s, {u"丁"_s, u"丙"_s, u"戊"_s}},         // to the last row
        {{}, u"104"_s, u"  "_s, {}},
    };
    for (const auto& c : cases) {
        ChoiceWindow f;
        if (!c.sort.isEmpty()) {
            f.dialogs.answerInput(c.sort);
            f.c().sortReplies->click();
        }
        // Forgets the sort's dialogs, so only the range questions are answered below.
        f.dialogs.clear();
        f.dialogs.answerNo();
        f.dialogs.answerInput(c.start);
        f.dialogs.answerInput(c.end);
        f.c().selectReplies->click();
        EXPECT_EQ(f.selectedSorted(), c.selected) << c.start.toStdString() << "-" << c.end.toStdString();
    }
}

TEST(ChoiceTableActions, RangeAddsToTheHighlightedRows)
{
    ChoiceWindow f;
    f.select({u"甲"_s});
    // A range, unlike selection by value, goes ahead with rows already highlighted. It adds 104
    // and 101, 丙 and 丁, to 甲.
    f.dialogs.answerNo();
    f.dialogs.answerInput(u"104"_s);
    f.dialogs.answerInput(u"101"_s);
    f.c().selectReplies->click();
    EXPECT_EQ(f.selectedSorted(), (QStringList{u"丁"_s, u"丙"_s, u"甲"_s}));
    EXPECT_EQ(f.dialogs.lastText(), u"当前选中行数为：3"_s);
}

TEST(ChoiceTableActions, SortEchoesTheAnswer)
{
    ChoiceWindow f;
    f.dialogs.answerInput(u" 1"_s);
    f.c().sortReplies->click();
    // Mode " 1", with its blank, is echoed back as a message and leaves the order unchanged; 9
    // sorts by 学号 ascending.
    EXPECT_EQ(f.dialogs.messages(), QStringList{u" 1"_s});
    EXPECT_EQ(f.replies().text(0, u"姓名"_s), u"甲"_s);
    f.dialogs.answerInput(u"9"_s);
    f.c().sortReplies->click();
    QStringList numbers;
    for (int r = 0; r < f.replies().rowCount(); ++r)
        numbers << f.replies().text(r, u"学号"_s);
    EXPECT_EQ(numbers, (QStringList{u"101"_s, u"102"_s, u"103"_s, u"104"_s, u"105"_s}));
}

TEST(ChoiceTableActions, FillAColumnOfTheSelectedRows)
{
    const struct {
        QStringList answers;   // column, (title,) value
        std::optional<bool> yes;   // the answer to the last question, where it comes to it
        QString field;
        QStringList stored;
        QString last;          // the last text asked
    } cases[] = {
        {{u"2"_s, u"物化"_s}, true, u"固二"_s,
         {u"甲:物化"_s, u"乙:"_s, u"丙:物化"_s, u"丁:物化"_s, u"戊:"_s}, u"确定要给所选行的 固二列都赋值为： 物化 吗？"_s},
        {{u"2"_s, u"物化"_s}, false, u"固二"_s, {u"甲:"_s, u"乙:"_s, u"丙:"_s, u"丁:"_s, u"戊:"_s}, {}},
        {{u"4"_s, u"走 班"_s}, std::nullopt, u"走班"_s, {u"甲:"_s, u"乙:"_s, u"丙:"_s, u"丁:"_s, u"戊:"_s},
         u"选课回信表没有标题为“走 班”的列，请按表头输入列标题。"_s},
        {{u"4"_s, u"走班"_s, u"301"_s}, true, u"走班"_s,
         {u"甲:301"_s, u"乙:"_s, u"丙:301"_s, u"丁:301"_s, u"戊:"_s}, u"确定要给所选行的 走班列都赋值为： 301 吗？"_s},
        {{u"4"_s, u"选课回信"_s, u"/化学/物理/生物/"_s}, true, u"选课回信"_s,
         {u"甲:/物理/化学/生物/"_s, u"乙:/历史/地理/政治/"_s, u"丙:/物理/化学/生物/"_s, u"丁:/物理/化学/生物/"_s,
          u"戊:/化学/生物/历史/"_s},
         u"确定要给所选行的 选课回信列都赋值为： /化学/物理/生物/ 吗？"_s},
        {{u"5"_s}, std::nullopt, u"固二"_s, {u"甲:"_s, u"乙:"_s, u"丙:"_s, u"丁:"_s, u"戊:"_s},
         u"赋值给所选行的哪一列？（请回答对应数字）\r\n1 班级\r\n2 固二\r\n3 走一\r\n4 不是这几个，让我输入列标题"_s},
    };
    for (const auto& c : cases) {
        ChoiceWindow f;
        // These three rows are the ones each case writes to.
        f.select({u"丙"_s, u"甲"_s, u"丁"_s});
        for (const QString& a : c.answers)
            f.dialogs.answerInput(a);
        if (c.yes)
            *c.yes ? f.dialogs.answerYes() : f.dialogs.answerNo();
        f.c().fillReplyColumn->click();
        EXPECT_EQ(f.stored(c.field), c.stored) << c.answers.join(u',').toStdString();
        if (!c.last.isEmpty()) {
            EXPECT_EQ(f.dialogs.lastText(), c.last) << c.answers.join(u',').toStdString();
        }
    }
}

TEST(ChoiceTableActions, FillNeedsSelectedRows)
{
    ChoiceWindow f;
    f.c().fillReplyColumn->click();
    // With no row selected the tool asks nothing and only says so.
    EXPECT_EQ(f.dialogs.texts(), QStringList{u"须先选中要赋值的行。"_s});
}

TEST(ChoiceTableActions, CopyNamesInSelectionOrder)
{
    ChoiceWindow f;
    QApplication::clipboard()->setText(u"旧"_s);
    f.c().copyNames->click();
    EXPECT_EQ(f.dialogs.lastText(), u"须先选中要复制其姓名的行。"_s);
    f.select({u"甲"_s, u"乙"_s, u"丙"_s});
    f.c().copyNames->click();
    // Names are joined between slashes in selection order.
    EXPECT_EQ(QApplication::clipboard()->text(), u"/甲/乙/丙/"_s);
    // The current cell moves to the last selected row, and the three rows stay selected.
    EXPECT_EQ(f.c().choiceGrid->currentIndex().row(), f.rowNamed(u"丙"_s));
    EXPECT_EQ(f.window->selectedChoiceRows().size(), 3);
    EXPECT_TRUE(f.dialogs.lastText().startsWith(u"已复制学生名单为：/甲/乙/丙/ 已放置在系统剪切板"_s));

    // A name of blanks alone, as an older build stored it.
    ChoiceWindow g({u"甲"_s, u"  "_s, u"丙"_s, u"丁"_s, u"戊"_s});
    QApplication::clipboard()->setText(u"旧"_s);
    g.select({u"甲"_s, u"  "_s});
    g.c().copyNames->click();
    // A name of blanks refuses the copy, and the clipboard keeps what it held.
    EXPECT_EQ(g.dialogs.lastText(), u"所选行姓名不能为空！"_s);
    EXPECT_EQ(QApplication::clipboard()->text(), u"旧"_s);
}

TEST(ChoiceTableActions, SameNamesSelectedSortedAndCopied)
{
    // Six names, so 乙 is stored twice more and 甲 once more, rowids 1 to 6.
    ChoiceWindow f({u"乙"_s, u"甲"_s, u"丙"_s, u"乙"_s, u"甲"_s, u"乙"_s});
    f.select({u"丙"_s});
    f.c().checkSameNames->click();
    ASSERT_EQ(f.dialogs.messages().size(), 2);
    // The duplicated names are listed in order of first appearance, 乙 then 甲, and copied.
    EXPECT_EQ(f.dialogs.messages()[0], u"表内存在  2 组姓名相同的情况：/乙/甲/  系统不接受同名须请进行处理："
                                       u"方法按年龄在姓名前后加一字“大”或“小”！"_s);
    EXPECT_EQ(f.dialogs.messages()[1], u"/乙/甲/名单 已复制到剪切板，可直接黏贴显示或使用。"_s);
    EXPECT_EQ(QApplication::clipboard()->text(), u"/乙/甲/"_s);
    // one row of each, the first of its name in stored order (rowid 1 and 2)
    QList<qint64> ids;
    for (const int r : f.window->selectedChoiceRows())
        ids << f.replies().rowId(r);
    std::sort(ids.begin(), ids.end());
    // The earlier selection of 丙 is replaced by one row of each duplicated name, the first stored:
    // rowid 1 for 乙 and 2 for 甲.
    EXPECT_EQ(ids, (QList<qint64>{1, 2}));
    QStringList shown;
    for (int r = 0; r < f.replies().rowCount(); ++r)
        shown << f.replies().text(r, u"姓名"_s);
    // The grid is left sorted by 姓名, bringing each group of equal names together.
    EXPECT_EQ(shown, (QStringList{u"丙"_s, u"甲"_s, u"甲"_s, u"乙"_s, u"乙"_s, u"乙"_s}));
}

TEST(ChoiceTableActions, SameNameCheckOtherOutcomes)
{
    const struct {
        QStringList names;
        QStringList messages;
    } cases[] = {
        {{u"甲"_s, u"乙/丙"_s, u"甲"_s}, {u"姓名中不能包含 / 符号。请检查并改正 乙/丙"_s}},
        {{u"甲"_s, u"乙"_s}, {u"经检查没有发现姓名相同!"_s}},
        {{u"甲'"_s, u"甲"_s, u"甲'"_s}, {u"表内存在  1 组姓名相同的情况：/甲'/  系统不接受同名须请进行处理："
                                          u"方法按年龄在姓名前后加一字“大”或“小”！"_s,
                                          u"/甲'/名单 已复制到剪切板，可直接黏贴显示或使用。"_s}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        ChoiceWindow f(c.names);
        f.c().checkSameNames->click();
        EXPECT_EQ(f.dialogs.messages(), c.messages) << c.names.join(u',').toStdString();
    }
}

TEST(ChoiceTableActions, DeleteTheSelectedRows)
{
    for (const bool yes : {true, false}) {
        ChoiceWindow f;
        f.select({u"乙"_s, u"丁"_s, u"戊"_s});
        // Either answer comes after exactly one question, which gives the count and the edit
        // title.
        yes ? f.dialogs.answerYes() : f.dialogs.answerNo();
        f.c().deleteReplyRows->trigger();
        ASSERT_EQ(f.dialogs.asked().size(), 1);
        EXPECT_EQ(f.dialogs.asked()[0].text, u"确认要删除所选的  3 行吗?"_s);
        EXPECT_EQ(f.dialogs.asked()[0].title, u"选课回信表编辑"_s);
        const QStringList left = yes ? QStringList{u"甲"_s, u"丙"_s}
                                     : QStringList{u"甲"_s, u"乙"_s, u"丙"_s, u"丁"_s, u"戊"_s};
        EXPECT_EQ(f.t.column(u"SELECT 姓名 FROM 选课回信 ORDER BY rowid"_s), left);
        EXPECT_EQ(f.replies().rowCount(), left.size());
        // A yes removes the three rows and clears the selection, while a no keeps both.
        EXPECT_EQ(f.window->selectedChoiceRows().size(), yes ? 0 : 3);
    }
}

// With no row selected whole, 删除行 takes the row of the clicked cell after a question naming it,
// and says how to pick rows when no cell was clicked.
TEST(ChoiceTableActions, DeleteTheClickedRowOrSayHowToPickRows)
{
    ChoiceWindow f;
    // Shown at a set size so the grid has laid out cells for the mouse click.
    f.window->resize(1340, 720);
    f.window->show();
    // Nothing is selected and no cell has been clicked, so the action only explains how to pick
    // rows.
    f.c().deleteReplyRows->trigger();
    EXPECT_EQ(f.dialogs.messages(),
              QStringList{u"请先在选课回信表内点击要删除的一行的任一格；要一次删除多行，点击行首的行号选定（按住 Ctrl 或 Shift "
                          u"可选定多行），或用“分班工具”中的“选 行”按条件选定。"_s});
    EXPECT_EQ(f.dialogs.texts().size(), 1) << "nothing asked";
    f.dialogs.clear();

    QTableView* grid = f.c().choiceGrid;
    const QModelIndex cell = f.replies().index(f.rowNamed(u"丙"_s), 3);
    grid->scrollTo(cell);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    ASSERT_TRUE(f.window->selectedChoiceRows().isEmpty()) << "a clicked cell selects no row whole";
    for (const bool yes : {false, true}) {
        f.dialogs.clear();
        yes ? f.dialogs.answerYes() : f.dialogs.answerNo();
        f.c().deleteReplyRows->trigger();
        ASSERT_EQ(f.dialogs.asked().size(), 1);
        // 丙 is the third stored row, with 学号 104. The question names it both times, and only the
        // second, answered yes, deletes it.
        EXPECT_EQ(f.dialogs.asked()[0].text, u"确认要删除选课回信表的第 3 行（学号 104，姓名 丙）吗?"_s);
        EXPECT_EQ(f.dialogs.asked()[0].title, u"选课回信表编辑"_s);
    }
    EXPECT_EQ(f.t.column(u"SELECT 姓名 FROM 选课回信 ORDER BY rowid"_s),
              (QStringList{u"甲"_s, u"乙"_s, u"丁"_s, u"戊"_s}));
}

TEST(ChoiceTableActions, AddAndToggleColumns)
{
    ChoiceWindow f;
    // The new row has a null 学号 and 待定 for 班级 and 姓名, and the current cell moves to it, rowid 6.
    f.c().addReplyRow->trigger();
    EXPECT_EQ(f.replies().rowCount(), 6);
    EXPECT_EQ(f.t.column(u"SELECT quote(学号) || quote(班级) || quote(姓名) FROM 选课回信 ORDER BY rowid DESC LIMIT 1"_s),
              QStringList{u"NULL'待定''待定'"_s});
    const QModelIndex current = f.c().choiceGrid->currentIndex();
    ASSERT_TRUE(current.isValid());
    EXPECT_EQ(f.replies().rowId(current.row()), 6);

    QTableView* grid = f.c().choiceGrid;
    const int columns = f.replies().columnCount();
    // Columns 0 to 13 stay visible and the rest are hidden. The button then reads 列全显, and the
    // next click shows every column again.
    f.c().hideReplyColumns->click();
    EXPECT_EQ(f.c().hideReplyColumns->text(), u"列全显"_s);
    EXPECT_FALSE(grid->isColumnHidden(0));
    EXPECT_FALSE(grid->isColumnHidden(13));
    ASSERT_TRUE(f.replies().sortBy(u"姓名"_s).ok());   // a re-read keeps them hidden
    for (int col = 14; col < columns; ++col)
        EXPECT_TRUE(grid->isColumnHidden(col)) << col;
    f.c().hideReplyColumns->click();
    EXPECT_EQ(f.c().hideReplyColumns->text(), u"隐藏列"_s);
    for (int col = 14; col < columns; ++col)
        EXPECT_FALSE(grid->isColumnHidden(col)) << col;
}
