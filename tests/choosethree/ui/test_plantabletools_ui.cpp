/*
 * Checks the sort, find and export tools of the plan page against its reply grid in both window
 * forms. The fixture stores four replies, two named 王芳 and one O'Neil, through storeAsEarlier.
 * Helpers read the grid's 学号 order and current row, and look tools up inside Frame1_3. Each step
 * scripts the next dialog answer, then clicks a tool and reads the grid, the database or the saved
 * workbook.
 */
#include "choosethree/ui/choosethreewindow.h"
#include "core/appcontext.h"
#include "core/sharedstate.h"
#include "platform/settings.h"
#include "platform/workbook.h"
#include "selection/replytablemodel.h"
#include "support/recordingopener.h"
#include "support/scripteddialogs.h"
#include "support/testdb.h"
#include "support/windowcontext.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The tools' buttons, which the two forms name differently.
struct ToolNames {
    ChooseThreeForm form;
    QString find;
    QString exporter;
};
// Sort is Command14 in both forms. Find and export differ, and Command25 is find in one form and
// export in the other.
const QVector<ToolNames> kForms{{ChooseThreeForm::Six, u"Command25"_s, u"Command23"_s},
                                {ChooseThreeForm::Seven, u"Command26"_s, u"Command25"_s}};

class PlanTableToolsUiTest : public ::testing::Test, public WindowContext {
protected:
    PlanTableToolsUiTest()
    {
        state.startUp(t.folder());
        // O'Neil, held by a plan an older build wrote, which the name rule refuses now.
        t.storeAsEarlier(u"INSERT INTO 选课回信 (学号, 姓名, 选课回信, 导师班) VALUES "
               u"('1', '王芳', '/物理/化学/生物/', '3'), ('2', '李明', '/历史/地理/政治/', '1'), "
               u"('3', '王芳', '/物理/化学/生物/', '2'), ('4', 'O''Neil', '/物理/化学/地理/', '1')"_s);
    }
    QStringList numbers(const ChooseThreeWindow& w) const
    {
        QStringList out;
        // replies() is reached through a non-const window, hence the cast.
        ReplyTableModel& replies = const_cast<ChooseThreeWindow&>(w).replies();
        for (int r = 0; r < replies.rowCount(); ++r)
            out << replies.text(r, u"学号"_s);
        return out;
    }
    QString currentNumber(ChooseThreeWindow& w, QTableView* grid) const
    {
        const QModelIndex at = grid->currentIndex();
        // Returns "none" when the grid has no current cell, as after a failed search.
        return at.isValid() ? w.replies().text(at.row(), u"学号"_s) : u"none"_s;
    }
    QPushButton* tool(ChooseThreeWindow& w, const QString& name) const
    {
        return w.findChild<QWidget*>(u"Frame1_3"_s)->findChild<QPushButton*>(name);
    }
};

TEST_F(PlanTableToolsUiTest, SortAndFindWorkOnTheGridInBothWindows)
{
    for (const ToolNames& names : kForms) {
        ChooseThreeWindow w(ctx, names.form);
        auto* grid = w.findChild<QWidget*>(u"Frame1_3"_s)->findChild<QTableView*>(u"DGdstu"_s);
        ASSERT_NE(grid, nullptr);
        QPushButton* sort = tool(w, u"Command14"_s);
        QPushButton* find = tool(w, names.find);
        ASSERT_TRUE(sort && find);
        ASSERT_TRUE(sort->isEnabled() && find->isEnabled());
        dialogs.clear();

        dialogs.answerInputCancel();
        sort->click();
        // A cancelled prompt leaves the grid at 2, 4, 3, 1; the prompt lists the fields by index
        // from 0.
        EXPECT_EQ(numbers(w), (QStringList{u"2"_s, u"4"_s, u"3"_s, u"1"_s}));
        EXPECT_TRUE(dialogs.texts().first().startsWith(u"请选取排序的字段(序号)：\r\n0:学号\r\n1:班级\r\n2:姓名\r\n"_s));

        dialogs.answerInput(u"王芳"_s);
        find->click();
        // In that order 3 comes before 1, so the first 王芳 found is 3.
        EXPECT_EQ(currentNumber(w, grid), u"3"_s);
        dialogs.answerInput(u"0"_s);
        // Field 0 is 学号, giving 1 to 4.
        sort->click();
        EXPECT_EQ(numbers(w), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s}));
        EXPECT_EQ(currentNumber(w, grid), u"3"_s);   // the current student stays current
        dialogs.answerInput(u"王芳"_s);
        find->click();
        // Once sorted, 1 precedes 3 and is the 王芳 found.
        EXPECT_EQ(currentNumber(w, grid), u"1"_s);
        // A quote in the typed name still finds the O'Neil row.
        dialogs.answerInput(u"O'Neil"_s);
        find->click();
        EXPECT_EQ(currentNumber(w, grid), u"4"_s);

        // An index of -1 leaves the order as it is; a name nobody has clears the current cell and
        // shows no message.
        dialogs.answerInput(u"-1"_s);
        sort->click();
        EXPECT_EQ(numbers(w), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s}));
        dialogs.answerInput(u"张三"_s);
        find->click();
        EXPECT_EQ(currentNumber(w, grid), u"none"_s);
        EXPECT_EQ(dialogs.texts().last(), u"要找的姓名："_s);
        EXPECT_TRUE(dialogs.messages().isEmpty());
        EXPECT_TRUE(dialogs.allAnswersUsed());
    }
}

TEST_F(PlanTableToolsUiTest, AToolStoresWhatTheClerkLeftTypedInACell)
{
    ChooseThreeWindow w(ctx, ChooseThreeForm::Seven);
    auto* grid = w.findChild<QWidget*>(u"Frame1_3"_s)->findChild<QTableView*>(u"DGdstu"_s);
    w.show();
    w.controls().tabs->setCurrentIndex(2);
    // Row 1's 姓名, which the check below reads back as 学号 2's, is left open in its editor with 李明明
    // typed.
    const QModelIndex cell = w.replies().index(1, int(w.replies().fields().indexOf(u"姓名"_s)));
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(cell));
    ASSERT_NE(editor, nullptr);
    editor->setText(u"李明明"_s);
    dialogs.answerInput(u"李明明"_s);
    // Clicking find with the editor still open stores 李明明 first, so the search for it finds 学号 2.
    tool(w, u"Command26"_s)->click();
    EXPECT_EQ(t.column(u"SELECT 姓名 FROM 选课回信 WHERE 学号 = '2'"_s), QStringList{u"李明明"_s});
    EXPECT_EQ(currentNumber(w, grid), u"2"_s);
}

TEST_F(PlanTableToolsUiTest, TheExportSavesTheSortedTableAndOpensIt)
{
    for (const ToolNames& names : kForms) {
        ChooseThreeWindow w(ctx, names.form);
        opener.opened.clear();
        dialogs.clear();
        // Sorting by field 2, 姓名, sets the order that the workbook must repeat.
        dialogs.answerInput(u"2"_s);
        tool(w, u"Command14"_s)->click();
        const QString path = t.folder() + u"规划"_s + QString::number(int(names.form)) + u".xlsx"_s;
        dialogs.answerFile(path);
        tool(w, names.exporter)->click();
        EXPECT_EQ(opener.opened, QStringList{path});
        const Result<WorkbookData> book = WorkbookReader::read(path);
        ASSERT_TRUE(book.ok()) << book.error().toStdString();
        const SheetData& sheet = book->sheets[0];
        // The sheet holds a header row and four students; column 0 follows the grid's 学号 order.
        ASSERT_EQ(sheet.rows.size(), 5);
        EXPECT_EQ(sheet.cell(0, 2), u"姓名"_s);
        EXPECT_EQ((QStringList{sheet.cell(1, 0), sheet.cell(2, 0), sheet.cell(3, 0), sheet.cell(4, 0)}),
                  numbers(w));

        // Nowhere to write: said, and nothing opened.
        dialogs.answerFile(t.folder() + u"没有/规划.xlsx"_s);
        tool(w, names.exporter)->click();
        // Only the first export was opened.
        EXPECT_EQ(opener.opened.size(), 1);
        EXPECT_TRUE(dialogs.lastText().startsWith(u"无法写入工作簿文件："_s)) << dialogs.lastText().toStdString();
    }
}

} // namespace
