/*
 * Drives the roster window over the 学生 table through its menu actions, found by object name, with
 * every dialog scripted ahead. RosterFixture sets up a test database, a SharedState with two
 * grades and two classes, settings and a RecordingOpener. Each test inserts rows, calls open() to
 * build the window on them, queues dialog answers, triggers an action, then compares roster() with
 * what the table should hold. Import runs through questions, file, title check, mapping and a
 * confirmation; the tests check that it writes only after that confirmation and refuses a whole
 * sheet over any faulty row. Export, grid editing, the data check, deletion, sorting, the main
 * window entry and a replaced plan are covered the same way.
 */
#include "selection/ui/rosterwindow.h"

#include "core/changenotifier.h"
#include "division/planstatesource.h"

#include "app/ui/mainwindow.h"
#include "core/statereloader.h"
#include "app/ui/windowcatalog.h"

#include "core/sharedstate.h"
#include "platform/settings.h"
#include "platform/workbook.h"
#include "support/recordingopener.h"
#include "support/scripteddialogs.h"
#include "sheetfile.h"
#include "support/testdb.h"

#include <QAction>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>
#include <QTableView>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Two grades, the classes 高一1 and 高一3, and the roster window on an empty 学生.
struct RosterFixture : ::testing::Test {
    TestDb t;
    SharedState state;
    ScriptedDialogs dialogs;
    AppSettings settings{t.folder() + u"settings.ini"_s};
    RecordingOpener opener;
    // The window is built only by open(), so rows inserted before that call are loaded; calling
    // open() again replaces the window and its model.
    std::unique_ptr<RosterWindow> window;

    RosterFixture()
    {
        // Name lists keep index 0 empty, so entries 1 to GradeCount and 1 to ClassCount hold the
        // names; GradeList joins the grades between slashes.
        state.GradeCount = 2;
        state.GradeNames = {QString(), u"高一"_s, u"高二"_s};
        state.GradeList = u"/高一/高二/"_s;
        state.ClassCount = 2;
        // Class names carry their grade (高一1, 高一3), while the 学生 table stores only the number, as
        // ClassPickerWritesTheClassWithoutItsGrade checks.
        state.ClassNames = {QString(), u"高一1"_s, u"高一3"_s};
        state.AppFolder = t.folder();
    }
    // The window gets the shared database, state, dialogs, settings, opener and notifier, so its
    // writes land in t.db and its questions go to dialogs.
    void open() { window = std::make_unique<RosterWindow>(AppContext{t.db, state, dialogs, settings, opener, t.notifier}); }
    void student(const QString& grade, const QString& cls, const QString& name, const QString& phone)
    {
        t.exec(u"INSERT INTO 学生 (年级, 行政班号, 姓名, 手机号) VALUES (?, ?, ?, ?)"_s, {grade, cls, name, phone});
    }
    // Actions are reached by their object names, e.g. mnuIN for import.
    void trigger(const QString& action) { window->findChild<QAction*>(action)->trigger(); }
    QTableView* grid() { return window->findChild<QTableView*>(u"DataGrid1"_s); }
    // Returns the selected rows as sorted model row numbers, whatever order they were selected in.
    QVector<int> selected()
    {
        QVector<int> rows;
        for (const QModelIndex& i : grid()->selectionModel()->selectedRows())
            rows << i.row();
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    // One line per student in 编号 order, fields joined by | and a NULL phone shown as empty, e.g.
    // 高一|3|张伟|.
    QStringList roster() { return t.column(u"SELECT 年级 || '|' || 行政班号 || '|' || 姓名 || '|' || IFNULL(手机号, '') FROM 学生 ORDER BY 编号"_s); }
    QString writeSheet(const QVector<QStringList>& rows)
    {
        // Every call writes the same path, so a later sheet overwrites the earlier one.
        const QString path = t.folder() + u"名单.xlsx"_s;
        writeSheetFile(path, rows);
        return path;
    }
    // Yes to both questions, the workbook, and 年级 1, 班级 2, 姓名 3, 性别 left out, 手机号 4, 备注 left out.
    void scriptImportUpToMapping(const QString& path)
    {
        dialogs.answerYes();
        dialogs.answerFile(path);
        dialogs.answerYes();
        for (const QString& a : {u"1"_s, u"2"_s, u"3"_s, QString(), u"4"_s, QString()})
            dialogs.answerInput(a);
    }
};

TEST_F(RosterFixture, ImportAddsEveryRowOfAGoodSheetOnceTheClerkConfirms)
{
    // Row 5 is blank in columns 1 and 2 and ends the data, so rows 2 to 4 are imported; 高一3 is
    // stored as 3 and " 王芳 " is trimmed.
    const QString path = writeSheet({{u"年级"_s, u"班级"_s, u"姓名"_s, u"手机号"_s},
                                     {u"高一"_s, u"高一3"_s, u"张伟"_s, u"13800000001"_s},
                                     {u"高一"_s, u"1"_s, u" 王芳 "_s, QString()},
                                     {u"高二"_s, u"2"_s, u"张伟"_s, u"13800000003"_s},
                                     {u" "_s, QString(), u"  "_s, QString()}});
    open();
    scriptImportUpToMapping(path);
    // This last yes confirms the write; without it nothing is stored, as
    // ImportWritesNothingUntilTheClerkConfirms shows.
    dialogs.answerYes();
    trigger(u"mnuIN"_s);

    EXPECT_EQ(roster(), (QStringList{u"高一|3|张伟|13800000001"_s, u"高一|1|王芳|"_s, u"高二|2|张伟|13800000003"_s}));
    EXPECT_EQ(window->model().rowCount(), 3);
    EXPECT_TRUE(dialogs.allAnswersUsed());
    const QStringList asked = dialogs.texts();
    // The notice of which rows are taken names the end row 5 and the range 2 to 4.
    EXPECT_TRUE(asked.contains(u"检测到EXCEL表第 5 行的第1列或第2列为空值，第2行至第 4 行的数据将导入到学生表中，此行及以后各行的数据被忽略。"_s));
    const QString confirm = dialogs.lastText();
    EXPECT_TRUE(confirm.startsWith(u"接下来将把 3 名学生添加到学生表中。"_s)) << confirm.toStdString();
    // Two students named 张伟 are accepted but reported as /张伟/ in the confirmation.
    EXPECT_TRUE(confirm.contains(u"表内有同名学生：/张伟/"_s)) << confirm.toStdString();
}

// One faulty cell refuses the whole sheet, every fault of it named; the roster stays empty.
TEST_F(RosterFixture, ImportRefusesASheetWithAFaultyRowNamingEveryFault)
{
    // The ending shared by the refusals of names holding forbidden characters.
    const QString rule = u"。年级、班别、教师和课程的名称中不能有“.”“/”“+”和控制字符，请修改。"_s;
    struct Case {
        QStringList row;   // 年级, 班级, 姓名, 手机号, 备注
        QString refused;
    };
    // Each case fills row 3 beneath a good row 2, and row 2 is not written either, because one
    // faulty row refuses the whole sheet. The last case has two faults in one row, joined by ；. In
    // the 备注 case the cell holds an escaped control character, which the refusal marks as □.
    const Case cases[]{
        {{u"高一"_s, u"3"_s, u"李娜"_s, u"1380000000"_s, QString()}, u"手机号“1380000000”不是11位数字。"_s},
        {{u"高一"_s, u"1/2"_s, u"李娜"_s, QString(), QString()}, u"行政班号 班别“1/2”中含有“/”"_s + rule},
        {{u"高/一"_s, u"3"_s, u"李娜"_s, QString(), QString()}, u"年级名“高/一”中含有“/”"_s + rule},
        {{u"高一年级很长"_s, u"3"_s, u"李娜"_s, QString(), QString()}, u"年级名“高一年级很长”超过2个字，请修改。"_s},
        {{u"高一"_s, u"3"_s, u"李娜"_s, QString(), u"转_x0000_学"_s},
         u"备注“转□学”中不能有控制字符（如换行、制表符）或乱码（如“\uFFFD”）。"_s},
        {{u"高一"_s, u"1/2"_s, u"李/娜"_s, QString(), QString()},
         u"行政班号 班别“1/2”中含有“/”"_s + rule + u"；姓名“李/娜”中不能有“/”。"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused.toStdString());
        const QString path = writeSheet({{u"年级"_s, u"班级"_s, u"姓名"_s, u"手机号"_s, u"备注"_s},
                                         {u"高一"_s, u"高一3"_s, u"张伟"_s, u"13800000001"_s, QString()},
                                         c.row});
        // Each round gets a fresh window and an empty dialog script; the roster is still empty, so
        // the import is not refused for existing rows.
        open();
        dialogs.clear();
        dialogs.answerYes();
        dialogs.answerFile(path);
        dialogs.answerYes();
        // Unlike scriptImportUpToMapping, 备注 is mapped to column 5, so its cell is checked.
        for (const QString& a : {u"1"_s, u"2"_s, u"3"_s, QString(), u"4"_s, u"5"_s})
            dialogs.answerInput(a);
        trigger(u"mnuIN"_s);
        // One faulty row, placed at row 3. No answer is queued for a confirmation, and
        // allAnswersUsed shows none was left over.
        EXPECT_EQ(dialogs.lastText(), u"EXCEL表内有 1 行不合规定，整表未导入，请修改后重新导入：\n第 3 行："_s + c.refused
                                          + u"\n学生表未改动。"_s);
        EXPECT_TRUE(dialogs.allAnswersUsed());
        EXPECT_TRUE(roster().isEmpty());
    }
}

// The data end at the first row missing column 1 or 2; text on that row or below it would be
// dropped without a word, so the sheet is refused naming that row, with the faulty rows above it,
// and the roster stays empty. No message says which rows are about to be taken.
TEST_F(RosterFixture, ImportRefusesASheetWithTextOnOrBelowTheRowThatEndsIt)
{
    const QString below = u"第1列或第2列为空，但它下面还有 %1 行写有内容：这一行以下的行不会被读入，表格可能已损坏"
                          "（空行、合并的单元格或没有保存值的公式）。请删去空行或补上第1列和第2列后再导入。"_s;
    // zhang and wang fill columns 1 to 4, and a case row {} stands for a blank row.
    const QStringList zhang{u"高一"_s, u"3"_s, u"张伟"_s, u"13800000001"_s};
    const QStringList wang{u"高一"_s, u"1"_s, u"王芳"_s, QString()};
    const struct Case {
        const char* name;
        QVector<QStringList> rows;   // below the titles, from row 2
        QString refused;             // the lines between the heading and the closing
        // The number of rows the heading reports: 2 when a faulty phone on row 2 lies above the
        // gap on row 3, 1 otherwise.
        int count;
    } cases[] = {
        {"a blank row between students", {zhang, {}, wang, wang}, u"第 3 行："_s + below.arg(2), 1},
        {"a merged grade cell read empty", {zhang, {QString(), u"1"_s, u"李娜"_s}, wang}, u"第 3 行："_s + below.arg(1), 1},
        {"a student without a class on the last row", {zhang, {u"高二"_s, QString(), u"赵六"_s, u"13800000004"_s}},
         u"第 3 行：第1列或第2列为空，但这一行写有内容：这一行不会被读入。请补上第1列和第2列或删去这一行后再导入。"_s, 1},
        {"a faulty phone above the gap", {{u"高一"_s, u"3"_s, u"李娜"_s, u"1380000000"_s}, {}, wang},
         u"第 2 行：手机号“1380000000”不是11位数字。\n第 3 行："_s + below.arg(1), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The title row comes before the case rows, so case rows begin at row 2.
        const QString path = writeSheet(QVector<QStringList>{{u"年级"_s, u"班级"_s, u"姓名"_s, u"手机号"_s}} + c.rows);
        open();
        dialogs.clear();
        scriptImportUpToMapping(path);
        trigger(u"mnuIN"_s);
        EXPECT_EQ(dialogs.lastText(), u"EXCEL表内有 "_s + QString::number(c.count) + u" 行不合规定，整表未导入，请修改后重新导入：\n"_s
                                          + c.refused + u"\n学生表未改动。"_s);
        // The notice naming the rows to be taken never appears once the sheet is refused.
        EXPECT_FALSE(dialogs.texts().join(QString()).contains(u"检测到EXCEL表"_s));
        EXPECT_TRUE(dialogs.allAnswersUsed());
        EXPECT_TRUE(roster().isEmpty());
    }
}

// What 导出 > 当前表内容 writes comes back whole through the import (编号 in column 1, 年级 in
// column 2), a name with a middle dot included.
TEST_F(RosterFixture, TheOwnExportImportsBack)
{
    // A name with a middle dot has to survive both the export and the import.
    student(u"高一"_s, u"3"_s, u"阿依古丽·买买提"_s, u"13800000001"_s);
    student(u"高一"_s, u"1"_s, u"王芳"_s, QString());
    student(u"高二"_s, u"2"_s, u"张伟"_s, u"13800000003"_s);
    open();
    const QString path = t.folder() + u"当前表内容.xlsx"_s;
    dialogs.answerFile(path);
    // Export asks for a file, writes it and hands it to the opener, which here only records the
    // path.
    trigger(u"mnuCurBiao"_s);
    ASSERT_EQ(opener.opened, QStringList{path});
    const QStringList before = roster();
    // The table is emptied because import is refused while the roster has rows, and open() reloads
    // the empty table.
    t.exec(u"DELETE FROM 学生"_s);
    open();
    dialogs.clear();
    dialogs.answerYes();
    dialogs.answerFile(path);
    dialogs.answerYes();
    // The export puts 编号 in column 1, so the six fields read columns 2 to 7.
    for (const QString& a : {u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s})
        dialogs.answerInput(a);
    dialogs.answerYes();
    trigger(u"mnuIN"_s);
    EXPECT_TRUE(dialogs.allAnswersUsed());
    // Three students fill rows 2 to 4 under the titles, and the empty row 5 ends the data.
    EXPECT_TRUE(dialogs.texts().contains(u"检测到EXCEL表第 5 行的第1列或第2列为空值，第2行至第 4 行的数据将导入到学生表中，此行及以后各行的数据被忽略。"_s));
    // The same rows come back in the same order as before the export.
    EXPECT_EQ(roster(), before);
}

TEST_F(RosterFixture, ImportWritesNothingUntilTheClerkConfirms)
{
    const QString path = writeSheet({{u"年级"_s, u"班级"_s, u"姓名"_s, u"手机号"_s}, {u"高一"_s, u"3"_s, u"张伟"_s, QString()}});
    open();
    scriptImportUpToMapping(path);
    // No at the confirmation: the mapping was done, yet the table stays empty.
    dialogs.answerNo();
    trigger(u"mnuIN"_s);
    EXPECT_TRUE(roster().isEmpty());
    EXPECT_TRUE(dialogs.allAnswersUsed());
}

TEST_F(RosterFixture, ImportIsRefusedWhileTheRosterHasRows)
{
    student(u"高一"_s, u"3"_s, u"张伟"_s, QString());
    open();
    trigger(u"mnuIN"_s);
    // The refusal is the only dialog: no question, file or mapping is asked for.
    EXPECT_EQ(dialogs.texts(), QStringList{u"表内已有数据则不能进行导入！请先清空。"_s});
    EXPECT_EQ(roster().size(), 1);
}

TEST_F(RosterFixture, ClassPickerWritesTheClassWithoutItsGrade)
{
    student(u"高一"_s, u"1"_s, u"张伟"_s, QString());
    open();
    // Model column 2 holds the class.
    const QModelIndex cell = window->model().index(0, 2);
    auto* delegate = qobject_cast<QStyledItemDelegate*>(grid()->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    // The grid's delegate builds a combo box named CmbBJ for this column.
    std::unique_ptr<QWidget> editor(delegate->createEditor(grid()->viewport(), QStyleOptionViewItem(), cell));
    auto* box = qobject_cast<QComboBox*>(editor.get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->objectName(), u"CmbBJ"_s);
    // The box lists classes with their grade, and choosing 高一3 stores only 3.
    box->setCurrentIndex(box->findText(u"高一3"_s));
    delegate->setModelData(box, &window->model(), cell);
    EXPECT_EQ(roster(), QStringList{u"高一|3|张伟|"_s});
    // Typed in whole, the class is kept the same way.
    window->model().setData(cell, u"高一1"_s, Qt::EditRole);
    EXPECT_EQ(roster(), QStringList{u"高一|1|张伟|"_s});
}

// A cell typed into the grid is held to the rule of the import: refused with its cause, and
// nothing stored.
TEST_F(RosterFixture, TypedCellsFollowTheRuleOfTheImport)
{
    student(u"高一"_s, u"1"_s, u"张伟"_s, QString());
    open();
    // The ending of the refusal for invisible format characters, which appear as □ inside the
    // quotes.
    const QString hidden = u"中不能有看不见的格式字符（如零宽空格、文字方向控制符，引号中以“□”标出），请删去。"_s;
    struct Case {
        int column;
        QString typed;
        QString refusal;   // empty: stored
    };
    // Columns: 1 年级, 2 class, 3 姓名, 5 手机号, 6 备注. A zero-width space, a direction control, a space
    // inside the class and a seven-digit phone are refused; the middle-dot name and "高二 ",
    // trimmed, are stored.
    const Case cases[] = {
        {3, u"张\u200B伟"_s, u"姓名“张□伟”"_s + hidden},
        {6, u"转\u202E学"_s, u"备注“转□学”"_s + hidden},
        {2, u"1 1"_s, u"行政班号 班别“1 1”中含有空格。名称中间不能有空格（两端的空格会自动去掉），请修改。"_s},
        {5, u"1380000"_s, u"手机号“1380000”不是11位数字。"_s},
        {3, u"阿依古丽·买买提"_s, {}},
        {1, u"高二 "_s, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        dialogs.clear();
        const QStringList before = roster();
        // setData reports whether the cell was stored.
        const bool stored = window->model().setData(window->model().index(0, c.column), c.typed, Qt::EditRole);
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(stored);
            EXPECT_TRUE(dialogs.messages().isEmpty());
            continue;
        }
        EXPECT_FALSE(stored);
        // Placed at its row and column, the column as the grid heads it.
        const QString column = window->model().headerData(c.column, Qt::Horizontal, Qt::DisplayRole).toString();
        // Model row 0 is called row 1 in the message.
        EXPECT_EQ(dialogs.messages(), QStringList{u"第 1 行“"_s + column + u"”："_s + c.refusal});
        EXPECT_EQ(roster(), before);
    }
    // Only the two accepted edits remain: 高二, trimmed, and the middle-dot name.
    EXPECT_EQ(roster(), QStringList{u"高二|1|阿依古丽·买买提|"_s});
}

TEST_F(RosterFixture, DataCheckStopsAtNoAndOtherwiseListsDuplicates)
{
    // Two rows share 王芳, two share the phone 13800000001, and 高三 is not among the grades in state.
    student(u"高一"_s, u"3"_s, u"王芳"_s, u"13800000001"_s);
    student(u"高三"_s, u"3"_s, u"张伟"_s, u"13800000001"_s);
    student(u"高一"_s, u"4"_s, u"王芳"_s, QString());
    open();
    auto* names = window->findChild<QPlainTextEdit*>(u"Text1"_s);
    auto* phones = window->findChild<QPlainTextEdit*>(u"Text2"_s);
    // A text the check would overwrite, so that answering No can be seen to leave it as it was.
    names->setPlainText(u"上次"_s);

    dialogs.answerNo();
    trigger(u"mnuCHECK"_s);
    // The unknown grade 高三 comes up as a yes-or-no question before any duplicate is listed.
    EXPECT_EQ(dialogs.texts(), QStringList{u"高三  不属于系统内合法年级名。继续检查吗？"_s});
    EXPECT_EQ(names->toPlainText(), u"上次"_s);

    dialogs.clear();
    dialogs.answerYes();
    trigger(u"mnuCHECK"_s);
    // Duplicates are listed between slashes: the shared name in Text1, the shared phone in Text2.
    EXPECT_EQ(names->toPlainText(), u"/王芳/"_s);
    EXPECT_EQ(phones->toPlainText(), u"/13800000001/"_s);
    EXPECT_EQ(selected(), QVector<int>{0});
    // Three messages, the first on duplicate names and the last closing the check.
    ASSERT_EQ(dialogs.messages().size(), 3);
    EXPECT_TRUE(dialogs.messages()[0].startsWith(u"表内存在 1 组姓名相同的情况：/王芳/"_s));
    EXPECT_EQ(dialogs.messages()[2], u"已完成检查，除提示外，数据合呼规范。"_s);
}

TEST_F(RosterFixture, DeleteAsksWithTheCountAndRemovesOnlyTheSelectedRows)
{
    student(u"高一"_s, u"3"_s, u"甲"_s, QString());
    student(u"高一"_s, u"3"_s, u"乙"_s, QString());
    student(u"高一"_s, u"3"_s, u"丙"_s, QString());
    open();
    // The two find answers lead to the row holding 乙, which the find leaves selected; row 2 (丙) is
    // then added by hand.
    dialogs.answerInput(u"2"_s);
    dialogs.answerInput(u"乙"_s);
    trigger(u"mnuFind"_s);
    grid()->selectionModel()->select(window->model().index(2, 1), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    dialogs.answerYes();
    trigger(u"mnuDel"_s);
    // The confirmation counts both selected rows.
    EXPECT_EQ(dialogs.asked().last().text, u"确认要删除所选的 2 行吗?"_s);
    EXPECT_EQ(dialogs.asked().last().title, u"列表编辑"_s);
    EXPECT_EQ(roster(), QStringList{u"高一|3|甲|"_s});
}

TEST_F(RosterFixture, SortOrderIsWhatTheExportWrites)
{
    // 乙 is inserted before 甲.
    student(u"高一"_s, u"3"_s, u"乙"_s, u"13800000002"_s);
    student(u"高一"_s, u"3"_s, u"甲"_s, u"13800000001"_s);
    open();
    // The answer 2 chooses how to sort, after which 甲 comes before 乙.
    dialogs.answerInput(u"2"_s);
    trigger(u"mnuSort"_s);
    const QString path = t.folder() + u"导出.xlsx"_s;
    dialogs.answerFile(path);
    trigger(u"mnuCurBiao"_s);
    ASSERT_EQ(opener.opened, QStringList{path});
    const Result<WorkbookData> book = WorkbookReader::read(path);
    ASSERT_TRUE(book.ok());
    // The export writes the rows in the grid's sorted order, 甲 first.
    EXPECT_EQ(book->sheets.first().cell(1, 3), u"甲"_s);
    EXPECT_EQ(book->sheets.first().cell(2, 3), u"乙"_s);
}

TEST_F(RosterFixture, MainWindowEntryOpensTheRoster)
{
    student(u"高一"_s, u"3"_s, u"张伟"_s, QString());
    // The main window needs a StateReloader that reads plan state from the same database.
    StateReloader reloader{std::make_unique<PlanStateSource>(t.db), state, t.notifier};
    MainWindow main(AppContext{t.db, state, dialogs, settings, opener, t.notifier}, reloader);
    // registerWindows adds the window entries, mnuStudent among them.
    registerWindows(main);
    QAction* entry = main.findChild<QAction*>(u"mnuStudent"_s);
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->isEnabled());
    entry->trigger();
    // The opened window is kept in the catalog, which returns it here.
    RosterWindow* roster = main.catalog().students.window();
    ASSERT_NE(roster, nullptr);
    EXPECT_EQ(roster->objectName(), u"FRMSTU"_s);
    EXPECT_EQ(roster->windowTitle(), u"学生"_s);
    // The window loaded the one student inserted before it opened.
    EXPECT_EQ(roster->model().rowCount(), 1);
}

} // namespace

// A plan replaced whole (一键清空, 一键恢复) is a connection of its own: the roster reads the plan
// now open, not the one closed under it.
TEST_F(RosterFixture, TheRosterFollowsAPlanReplacedWhole)
{
    // One student is shown before the plan is replaced.
    student(u"高一"_s, u"1"_s, u"张三"_s, u"13800000001"_s);
    open();
    ASSERT_EQ(grid()->model()->rowCount(), 1);
    // The file that replaces it holds no student.
    t.exec(u"DELETE FROM 学生"_s);
    // Closing and opening the file again gives the database a new connection, as a plan replaced
    // whole does.
    const QString path = t.db.path();
    t.db.close();
    ASSERT_TRUE(t.db.open(path).ok());
    // Only this announcement tells the window. It must then read the new connection, find no
    // student and show no message.
    t.notifier.announcePlanReplaced();
    EXPECT_EQ(grid()->model()->rowCount(), 0) << dialogs.messages().join(u'\n').toStdString();
    EXPECT_EQ(dialogs.messages(), QStringList{});
}
