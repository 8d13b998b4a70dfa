/*
 * Drives SubstitutionWindow through its child widgets, found by object name, while ScriptedDialogs
 * answers the window's questions and keeps each message it shows. WindowFixture seeds two
 * teachers' timetable rows before it builds the window, and it fixes today's date so every saved
 * record carries a known date. The tests follow the window's main path: choose an absent teacher,
 * choose a substitute, hand the lessons over, save and reset. They also cover how the window
 * reacts when another writer changes the timetable, with and without a change notice. The last
 * tests cover record rows added and deleted by hand, and the workbook export.
 */
#include "substitution/ui/substitutionwindow.h"

#include "core/changenotifier.h"
#include "platform/settings.h"
#include "platform/tables.h"
#include "platform/workbook.h"
#include "substitutionfixture.h"
#include "support/recordingopener.h"
#include "support/scripteddialogs.h"

#include <QDate>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Each test makes its own fixture, so no window, settings file or dialog script is shared between
// tests.
struct WindowFixture : SubstitutionFixture {
    ScriptedDialogs dialogs;
    // The settings file lives under the fixture's own folder, so a test never reads or writes
    // settings outside it.
    AppSettings settings{t.folder() + u"settings.ini"_s};
    RecordingOpener opener;
    std::unique_ptr<SubstitutionWindow> window;

    WindowFixture()
    {
        // The second argument is the period and the list runs from Monday. This row gives the
        // absent teacher lessons on Monday and Wednesday in period 1, and the next row gives the
        // other teacher a Wednesday period-1 lesson, which is the clash the hand-over reports.
        teacherRow(u"张三"_s, 1, {u"高一1.语文"_s, QString(), u"高一2.语文"_s});
        teacherRow(u"李四"_s, 1, {QString(), QString(), u"高一3.数学"_s});
        // The rows are seeded first so the new window lists them straight away. The clock lambda
        // fixes today to 2 Sep 2024, which becomes the "2024年09月02日" on saved records.
        window = std::make_unique<SubstitutionWindow>(
            AppContext{t.db, state, dialogs, settings, opener, t.notifier, [] { return QDate(2024, 9, 2); }});
    }
    // findChild returns nullptr when no child has that object name; press asserts on this, so a
    // renamed button fails the test with its name instead of crashing.
    template <typename T> T* find(const QString& name) { return window->findChild<T*>(name); }
    void press(const QString& name)
    {
        auto* b = find<QPushButton>(name);
        ASSERT_NE(b, nullptr) << name.toStdString();
        b->click();
    }
    QListWidgetItem* line(const QString& list, const QString& text)
    {
        // Only an exact text match counts; a missing line gives nullptr, and with duplicates the
        // first one wins.
        const auto found = find<QListWidget>(list)->findItems(text, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    }
    // The substitute must be the current item of the second list before the add button is pressed,
    // because the window reads the choice from that list.
    void chooseSubstitute(const QString& name)
    {
        auto* list = find<QListWidget>(u"LstJs2"_s);
        list->setCurrentItem(line(u"LstJs2"_s, name));
        press(u"CMdADDDK"_s);
    }
};

TEST(SubstitutionWindow, HandsOverAndKeepsTheRecordsOnce)
{
    WindowFixture f;
    auto* absent = f.find<QListWidget>(u"LstJs1"_s);
    // The count of 5 is the one that opens the test window's list, checked before any choice is
    // made.
    ASSERT_EQ(absent->count(), 5);   // two grade lines and three teachers

    // A grade line cannot be chosen.
    QListWidgetItem* grade = f.line(u"LstJs1"_s, u"---高一"_s);
    ASSERT_NE(grade, nullptr);
    EXPECT_FALSE(grade->flags() & Qt::ItemIsSelectable);
    // chooseAbsent is called directly, which skips the flag check a click would meet; the window
    // still ignores the grade line and keeps no absent teacher.
    f.window->chooseAbsent(grade);
    EXPECT_EQ(f.window->frame().absentTeacher(), QString());

    f.window->chooseAbsent(f.line(u"LstJs1"_s, u"张三"_s));
    // The grid's rows are periods and its columns are weekdays from Monday, so cell (0, 2) is the
    // absent teacher's Wednesday period-1 lesson.
    EXPECT_EQ(f.find<QTableWidget>(u"MSFlexGrid1"_s)->item(0, 2)->text(), u"高一2.语文"_s);
    f.chooseSubstitute(u"李四"_s);
    f.press(u"Cmd2"_s);
    // The substitute already teaches Wednesday period 1, so that lesson is named and left out, and
    // only the Monday lesson is handed over.
    EXPECT_EQ(f.dialogs.lastText(), u"除了代课人的 星期 3 第 1节； 有课外，其余代课操作完成。"_s);
    auto* grid = f.find<QTableWidget>(u"GridDK"_s);
    EXPECT_FALSE(grid->isHidden());
    // The substitute's grid shows each handed-over lesson as "lesson/absent teacher".
    EXPECT_EQ(grid->item(0, 0)->text(), u"高一1.语文/张三"_s);

    f.press(u"CmdSave"_s);
    // A record is date|substitute|absent teacher|weekday, period and lesson, and there is one
    // record for the single lesson handed over.
    EXPECT_EQ(f.records(), QStringList{u"2024年09月02日|李四|张三|周一第1节 高一1.语文"_s});
    EXPECT_EQ(f.dialogs.lastText(), u"已保存 1 条代课记录。"_s);
    // A second save writes nothing: the records already stored are not stored again.
    f.press(u"CmdSave"_s);
    EXPECT_EQ(f.records().size(), 1);
    EXPECT_EQ(f.find<QTableView>(u"DataGrid4"_s)->model()->rowCount(), 1);

    // The reset leaves no substitute; the buttons say so instead of writing anywhere.
    f.press(u"Command1"_s);
    // After the reset the substitute's grid is hidden again.
    EXPECT_TRUE(grid->isHidden());
    f.press(u"Cmd2"_s);
    EXPECT_EQ(f.dialogs.lastText(), u"没有指定代课人。"_s);
}

// Two windows on one plan: after 张三's lessons were handed to 王五, another window moves 张三's
// 周三1 lesson to 周三2 and books 王五 in 周一1. Heard, the window shows the weeks as stored and
// takes back the two hand-overs, naming them; unheard (the notice never came), the save refuses
// naming them. Either way only the hand-over that still stands is stored.
TEST(SubstitutionWindow, HandOversFollowLessonsMovedElsewhereAndTheSaveChecksTheStoredWeeks)
{
    // Each pass builds a fresh fixture, so the heard and unheard cases start from the same plan.
    for (const bool heard : {true, false}) {
        SCOPED_TRACE(heard ? "heard" : "not heard");
        WindowFixture f;
        // A Tuesday period-2 lesson is added, so with no clash for this substitute three lessons
        // are handed over: Monday 1, Wednesday 1 and Tuesday 2.
        f.teacherRow(u"张三"_s, 2, {QString(), u"高一1.语文"_s});
        f.window->chooseAbsent(f.line(u"LstJs1"_s, u"张三"_s));
        f.chooseSubstitute(u"王五"_s);
        f.press(u"Cmd2"_s);
        ASSERT_EQ(f.window->frame().records(QString()).size(), 3);

        // These updates bypass the window: the Wednesday lesson moves from period 1 to period 2,
        // and the substitute then gets his own Monday period-1 lesson, so two of the three
        // hand-overs no longer stand.
        f.t.exec(u"UPDATE 教师课表 SET 周三 = NULL WHERE 教师 = '张三' AND 节序 = 1"_s);
        f.t.exec(u"UPDATE 教师课表 SET 周三 = '高一2.语文' WHERE 教师 = '张三' AND 节序 = 2"_s);
        f.teacherRow(u"王五"_s, 1, {u"高二1.物理"_s});
        const QStringList stale{u"王五 代 张三 周一第1节 高一1.语文"_s, u"王五 代 张三 周三第1节 高一2.语文"_s};
        // The dialog log is cleared so asked() holds only what the notice or the save brings.
        f.dialogs.clear();
        if (heard) {
            // The notice names both timetable tables; the window answers with one list dialog
            // whose detail names both stale hand-overs.
            f.t.notifier.announce(DataChange{{Tables::TeacherTimetable, Tables::ClassTimetable}, {}, {}, nullptr});
            ASSERT_EQ(f.dialogs.asked().size(), 1);
            EXPECT_EQ(f.dialogs.asked().first().kind, u"list"_s);
            EXPECT_EQ(f.dialogs.asked().first().detail, stale.join(u'\n'));
            EXPECT_EQ(f.find<QTableWidget>(u"MSFlexGrid1"_s)->item(0, 2)->text(), QString());
            EXPECT_EQ(f.find<QTableWidget>(u"MSFlexGrid1"_s)->item(1, 2)->text(), u"高一2.语文"_s);
            auto* grid = f.find<QTableWidget>(u"GridDK"_s);
            // The substitute's own Monday lesson now fills cell (0, 0), the Wednesday cell is
            // empty, and only the Tuesday period-2 hand-over remains.
            EXPECT_EQ(grid->item(0, 0)->text(), u"高二1.物理"_s);
            EXPECT_EQ(grid->item(0, 2)->text(), QString());
            EXPECT_EQ(grid->item(1, 1)->text(), u"高一1.语文/张三"_s);
            f.press(u"CmdSave"_s);
            EXPECT_EQ(f.dialogs.lastText(), u"已保存 1 条代课记录。"_s);
            EXPECT_EQ(f.records(), QStringList{u"2024年09月02日|王五|张三|周二第2节 高一1.语文"_s});
        } else {
            // With no notice the window still holds the stale hand-overs, so the save checks them
            // against the stored weeks, refuses, and stores nothing.
            f.press(u"CmdSave"_s);
            ASSERT_EQ(f.dialogs.asked().size(), 1);
            EXPECT_EQ(f.dialogs.asked().first().kind, u"list"_s);
            EXPECT_TRUE(f.dialogs.asked().first().text.contains(u"代课记录没有保存"_s));
            EXPECT_EQ(f.dialogs.asked().first().detail, stale.join(u'\n'));
            EXPECT_TRUE(f.records().isEmpty());
        }
    }
}

TEST(SubstitutionWindow, RecordRowsAddedAndDeletedByHand)
{
    WindowFixture f;
    // The first press adds an empty row to fill in; the second press refuses while that row is
    // still empty.
    f.press(u"Command14"_s);
    f.press(u"Command14"_s);
    EXPECT_EQ(f.dialogs.lastText(), u"请先完成待编 行内容的输入 后，再行添加。"_s);
    for (const QString& who : {u"甲"_s, u"乙"_s, u"丙"_s})
        f.t.exec(u"INSERT INTO 代课信息 (代课人) VALUES (?)"_s, {who});
    f.press(u"Command14"_s);   // the window re-reads the table before it refuses again
    auto* view = f.find<QTableView>(u"DataGrid4"_s);
    // Four rows: the empty row added first, then the three inserted ones, in rowid order.
    ASSERT_EQ(view->model()->rowCount(), 4);

    f.press(u"Command6"_s);   // nothing selected: nothing asked
    const auto asked = f.dialogs.asked().size();
    f.press(u"Command6"_s);
    EXPECT_EQ(f.dialogs.asked().size(), asked);

    // Rows 0, 2 and 3 are the empty row and the last two names, so the row kept after deletion is
    // the first inserted name.
    for (int row : {0, 2, 3})
        view->selectionModel()->select(view->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Answering no leaves all four rows in the table.
    f.dialogs.answerNo();
    f.press(u"Command6"_s);
    // The question gives the number of selected rows, not the number of rows in the table.
    EXPECT_EQ(f.dialogs.asked().last().text, u"确认要删除所选的  3 行吗?"_s);
    EXPECT_EQ(f.dialogs.asked().last().title, u"代课记录"_s);
    EXPECT_EQ(f.t.column(u"SELECT 代课人 FROM 代课信息 ORDER BY rowid"_s).size(), 4);
    f.dialogs.answerYes();
    f.press(u"Command6"_s);
    EXPECT_EQ(f.t.column(u"SELECT 代课人 FROM 代课信息 ORDER BY rowid"_s), QStringList{u"甲"_s});
    EXPECT_EQ(view->model()->rowCount(), 1);

    // Edited in place, the cell is stored at once.
    ASSERT_TRUE(view->model()->setData(view->model()->index(0, 1), u"李四"_s));
    EXPECT_EQ(f.t.column(u"SELECT 代课人 FROM 代课信息"_s), QStringList{u"李四"_s});
}

TEST(SubstitutionWindow, WorkbookWrittenWhereTheClerkSaysAndOpened)
{
    WindowFixture f;
    f.chooseSubstitute(u"李四"_s);
    // The answer has no extension, and the window writes and opens the path with ".xlsx" added.
    f.dialogs.answerFile(f.t.folder() + u"本周代课"_s);
    f.press(u"Command4"_s);
    const QString path = f.t.folder() + u"本周代课.xlsx"_s;
    EXPECT_EQ(f.opener.opened, QStringList{path});
    const auto book = WorkbookReader::read(path);
    ASSERT_TRUE(book.ok());
    // The sheet is named after the substitute and holds that teacher's own Wednesday lesson.
    EXPECT_EQ(book->sheets.at(0).name, u"李四"_s);
    EXPECT_EQ(book->sheets.at(0).cell(1, 4), u"高一3.数学"_s);

    // A folder that does not exist makes the export fail with a message, and the opener is not
    // called a second time.
    f.dialogs.answerFile(f.t.folder() + u"no/such/folder/x.xlsx"_s);
    f.press(u"Command4"_s);
    EXPECT_TRUE(f.dialogs.lastText().startsWith(u"代课表没有导出"_s)) << f.dialogs.lastText().toStdString();
    EXPECT_EQ(f.opener.opened.size(), 1);
}

} // namespace
