/*
 * Tests the printing, backup, name-pasting and example-viewer actions of UnitPlanWindow.
 * PrintingWindow seeds 选课回信 and 分层计划 rows with predictable values and opens the window with a
 * RecordingPrinter, whose jobs and documents are then inspected page by page. trigger() fires a
 * menu action or a button by its object name. Dialog answers are queued in the fixture's scripted
 * dialogs before each trigger, and the files the backups write are read back with WorkbookReader.
 */
#include "unitplan/ui/planprinting.h"

#include "core/appcontext.h"
#include "core/sharedstate.h"
#include "platform/settings.h"
#include "platform/workbook.h"
#include "printing/printoptions.h"
#include "printing/ui/classprintwindow.h"
#include "selection/replytablemodel.h"
#include "support/recordingopener.h"
#include "support/recordingprinter.h"
#include "support/scripteddialogs.h"
#include "support/testdb.h"
#include "support/windowcontext.h"
#include "unitplan/plantablemodel.h"
#include "unitplan/ui/exampleviewerwindow.h"
#include "unitplan/ui/unitplanwindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The WindowContext base gives the test database t and the state, dialogs, settings, opener and
// ctx that the window is built from.
struct PrintingWindow : WindowContext {
    RecordingPrinter* printer = nullptr;

    explicit PrintingWindow(int replies = 0, int units = 0)
    {
        state.startUp(t.folder());
        // Reply i gets 学号 1000+i and 姓名 学生(100-i), so sorting by name reverses the number order:
        // reply 39 is 学生61 with 1039, and reply 1 is 学生99 with 1001.
        for (int i = 1; i <= replies; ++i)
            t.exec(u"INSERT INTO 选课回信 (学号, 姓名, 选课回信, 固二) VALUES (?, ?, ?, ?)"_s,
                   {QString::number(1000 + i), QString(u"学生"_s + QString::number(100 - i)), u"/物理/化学/生物/"_s,
                    u"/物理/化学/"_s});
        // Unit i is class 高一 i, named 物走i, with 10*i students; for example, unit 2 is 物走2 with 20.
        for (int i = 1; i <= units; ++i)
            t.exec(u"INSERT INTO 分层计划 (年级, 班别, 走一, 单元名称, 学生数, 学生名单) VALUES (?, ?, ?, ?, ?, ?)"_s,
                   {u"高一"_s, QString::number(i), u"物走"_s, QString(u"物走"_s + QString::number(i)), 10 * i,
                    u"/甲/乙/"_s});
    }

    // The window with its prints going to a recording printer.
    std::unique_ptr<UnitPlanWindow> open()
    {
        // The printer is installed before the window is returned, and printer keeps a plain
        // pointer to the recording after the unique_ptr passes to the window.
        auto w = std::make_unique<UnitPlanWindow>(ctx);
        auto recording = std::make_unique<RecordingPrinter>();
        printer = recording.get();
        w->setPrinter(std::move(recording));
        return w;
    }
};

// Looks for an action with that object name first, then a push button. Either one must be enabled,
// and a name matching neither fails the test.
void trigger(QWidget& w, const QString& name)
{
    if (auto* a = w.findChild<QAction*>(name)) {
        EXPECT_TRUE(a->isEnabled()) << qPrintable(name);
        a->trigger();
    } else if (auto* b = w.findChild<QPushButton*>(name)) {
        EXPECT_TRUE(b->isEnabled()) << qPrintable(name);
        b->click();
    } else {
        FAIL() << qPrintable(name);
    }
}

} // namespace

// The planning table asks with its page count and prints the choice table's rows in its current
// order; No prints nothing and says nothing more.
TEST(PlanPrinting, PlanningTableAsksThenPrintsInTheChoiceTablesOrder)
{
    PrintingWindow f(39);
    auto w = f.open();
    // Sorting the choice table first shows that printing follows its current order, not the
    // insertion order.
    ASSERT_TRUE(w->replies().sortBy(u"姓名"_s).ok());

    // Answering No stops before any job, so the printer stays empty.
    f.dialogs.answerNo();
    trigger(*w, u"Command26"_s);
    EXPECT_EQ(f.dialogs.texts(),
              QStringList{u"将要进行 共 2 页的走班规划表打印（打印前可以先排序，请备好纸张），现在继续吗？"_s});
    EXPECT_TRUE(f.printer->jobs.isEmpty());

    f.dialogs.clear();
    f.dialogs.answerYes();
    trigger(*w, u"Command26"_s);
    ASSERT_EQ(f.printer->documents.size(), 1);
    const RecordedDocument& doc = f.printer->documents[0];
    ASSERT_EQ(doc.pages.size(), 2);
    EXPECT_EQ(f.dialogs.messages(), QStringList{u"已完成走班规划表的打印！"_s});
    // By 姓名, the reverse of 学号: 1039 (学生61) first, 1001 (学生99) alone on page 2.
    const auto at = [](const RecordedPage& page, double y) {
        for (const RecordedText& t : page.texts)
            if (std::abs(t.at.y() - y) < 1e-6 && std::abs(t.at.x() - 2.8) < 1e-6)
                return t.text;
        return QString();
    };
    EXPECT_EQ(at(doc.pages[0], 19.516), u"1039"_s);
    EXPECT_EQ(at(doc.pages[1], 19.516), u"1001"_s);
    // The chosen subjects /物理/化学/生物/ must appear on the page in the short form.
    bool shortened = false;
    for (const RecordedText& t : doc.pages[0].texts)
        shortened = shortened || t.text == u"物/化/生"_s;
    EXPECT_TRUE(shortened);
}

// The unit plan prints the selected units in the order selected, in the class timetables' face;
// with none selected it asks for every unit.
TEST(PlanPrinting, UnitPlanPrintsTheSelectionInTheClassPrintFace)
{
    PrintingWindow f(0, 3);
    // Both windows read their print face from one settings section, so options saved there reach
    // the unit plan print.
    EXPECT_STREQ(PlanPrinting::ClassPrintSection, ClassPrintWindow::SettingsSection);
    PrintOptions options;
    options.fontName = u"黑体"_s;
    options.save(f.settings, QString::fromLatin1(PlanPrinting::ClassPrintSection));
    auto w = f.open();

    f.dialogs.answerNo();
    // Nothing is selected, so the question counts all three units as pages.
    trigger(*w, u"CmdPrint"_s);
    EXPECT_EQ(f.dialogs.texts(), QStringList{u"即将打印共 3 页教学单元计划表，（请准备好纸张）现在继续吗？"_s});
    EXPECT_TRUE(f.printer->jobs.isEmpty());

    f.dialogs.clear();
    // Selecting row 2 and then row 0 keeps that order, and the pages follow it: 物走3 first, 物走1
    // second.
    w->addToPlanSelection({2});
    w->addToPlanSelection({0});
    ASSERT_EQ(w->selectedPlanRows(), (QList<int>{2, 0}));
    f.dialogs.answerYes();
    trigger(*w, u"CmdPrint"_s);
    EXPECT_EQ(f.dialogs.texts().first(), u"即将打印共 2 页教学单元计划表，（请准备好纸张）现在继续吗？"_s);
    EXPECT_EQ(f.dialogs.messages(), QStringList{u"教学单元计划表打印已完成！"_s});
    ASSERT_EQ(f.printer->documents.size(), 1);
    const RecordedDocument& doc = f.printer->documents[0];
    ASSERT_EQ(doc.pages.size(), 2);
    const auto has = [](const RecordedPage& page, const QString& text) {
        for (const RecordedText& t : page.texts)
            if (t.text == text)
                return true;
        return false;
    };
    EXPECT_TRUE(has(doc.pages[0], u"物走3"_s));
    EXPECT_TRUE(has(doc.pages[1], u"物走1"_s));
    // The font saved under the shared section is the one used for the text on the page.
    EXPECT_EQ(doc.pages[0].texts.first().font, u"黑体"_s);
}

TEST(PlanPrinting, EmptyTablesPrintNothing)
{
    PrintingWindow f;
    {
        // Until its opener gives a printer the window offers no print.
        UnitPlanWindow bare(f.ctx);
        // A window built without setPrinter leaves both print controls disabled.
        EXPECT_FALSE(bare.controls().printPlan->isEnabled());
        EXPECT_FALSE(bare.controls().printPlanningTable->isEnabled());
    }
    auto w = f.open();
    // On empty tables each action gives its own notice, in call order, with no print job and no
    // file opened.
    trigger(*w, u"CmdPrint"_s);
    trigger(*w, u"Command26"_s);
    trigger(*w, u"mnuCopy"_s);
    EXPECT_EQ(f.dialogs.texts(), (QStringList{u"表内无单元计划可打印！"_s, u"表内无规划内容可打印！"_s, u"表为空！"_s}));
    EXPECT_TRUE(f.printer->jobs.isEmpty());
    EXPECT_TRUE(f.opener.opened.isEmpty());
}

// The backups go where the clerk says and are opened; rows come in the grid's order; a write that
// fails is told and nothing is opened.
TEST(PlanPrinting, BackupsFollowTheGridsAndReportAFailedWrite)
{
    PrintingWindow f(3, 0);
    auto w = f.open();
    ASSERT_TRUE(w->replies().sortBy(u"姓名"_s).ok());

    const QString replies = f.t.folder() + u"回信备份.xlsx"_s;
    f.dialogs.answerFile(replies);
    trigger(*w, u"mnuCopy"_s);
    EXPECT_EQ(f.opener.opened, QStringList{replies});
    EXPECT_EQ(f.dialogs.asked().first().title, u"Excel备份[左表-选课回信统计]"_s);
    const Result<WorkbookData> book = WorkbookReader::read(replies);
    ASSERT_TRUE(book.ok()) << qPrintable(book.error());
    // A header row plus three replies; sorted by name they run 1003, 1002, 1001, so the last row
    // holds 1001.
    ASSERT_EQ(book->active().rows.size(), 4);
    EXPECT_EQ(book->active().cell(3, 0), u"1001"_s);

    const QString plan = f.t.folder() + u"计划备份.xlsx"_s;
    f.dialogs.answerFile(plan);
    trigger(*w, u"mnuFB"_s);
    EXPECT_EQ(f.opener.opened.last(), plan);
    const Result<WorkbookData> header = WorkbookReader::read(plan);
    ASSERT_TRUE(header.ok());
    EXPECT_EQ(header->active().name, u"走班单元计划表"_s);
    // With no units the plan backup holds only its header row, on a sheet of that name.
    EXPECT_EQ(header->active().rows.size(), 1);

    // A file where the folder should be: no workbook can be written there.
    QFile blocker(f.t.folder() + u"占位"_s);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    f.dialogs.clear();
    // The path goes through the plain file 占位, so the write fails; the failure is reported once
    // and the opener's list stays at the two earlier backups.
    f.dialogs.answerFile(f.t.folder() + u"占位/计划.xlsx"_s);
    trigger(*w, u"mnuFB"_s);
    ASSERT_EQ(f.dialogs.messages().size(), 1);
    EXPECT_TRUE(f.dialogs.messages().first().startsWith(u"无法写入工作簿文件"_s));
    EXPECT_EQ(f.opener.opened.size(), 2);
}

// The hidden "串入名单" stays out of reach; run, it fills the current 学生名单 cell with names of
// the row's class in 选课回信, whatever ends the copied lines, with 学生数 their count, or refuses
// naming the others.
TEST(PlanPrinting, PastedNamesFillTheCurrentListCell)
{
    PrintingWindow f(0, 1);
    // Five names share class 高一1 with the one unit, while 赵六 is in 高一2 and must be refused.
    const QStringList own{u"A"_s, u"B"_s, u"张三"_s, u"李四"_s, u"王五"_s};
    for (int i = 0; i < own.size(); ++i)
        f.t.exec(u"INSERT INTO 选课回信 (学号, 姓名, 导师班) VALUES (?, ?, '高一1')"_s, {QString::number(2001 + i), own[i]});
    f.t.exec(u"INSERT INTO 选课回信 (学号, 姓名, 导师班) VALUES ('3001', '赵六', '高一2')"_s);
    auto w = f.open();
    auto* paste = w->findChild<QAction*>(u"mnuRuMD"_s);
    ASSERT_NE(paste, nullptr);
    // The action exists but is hidden, so the test runs it through trigger().
    EXPECT_FALSE(paste->isVisible());

    QTableView* grid = w->controls().planGrid;
    const int list = int(w->plan().fields().indexOf(u"学生名单"_s));
    // Each case sets the clipboard and the current cell, runs the paste, then checks the notice
    // and the stored list and count.
    struct Case {
        QString clipboard;
        int column;
        QString message;   // empty: stored
        QString stored;    // 学生名单|学生数
    };
    // Cases run in order and build on each other. An empty clipboard and a cell outside 学生名单 are
    // refused and keep the seeded /甲/乙/ with 10. A and B split by CRLF are stored with count 2. A
    // list holding 赵六 is refused whole and keeps /A/B/. A list with a trailing newline stores
    // three names with count 3.
    const Case cases[] = {
        {QString(), list, u"必须先将所需学生们的姓名复制到系统剪辑板"_s, u"/甲/乙/|10"_s},
        {u"A\r\nB"_s, 4, u"须先在表格内指定拟输入班级行内对应“学生名单”列的单元格。(鼠标点中即可)"_s, u"/甲/乙/|10"_s},
        {u"A\r\nB"_s, list, QString(), u"/A/B/|2"_s},
        {u"张三\n赵六\n"_s, list,
         u"名单中有 1 处不能存入（与选课回信中 高一1 的学生和本班其他单元的名单核对），名单没有串入：\n"
         u"赵六（高一1 物走1）：选课回信中该姓名的学生在 高一2，不是本班的学生"_s,
         u"/A/B/|2"_s},
        {u"张三\n李四\n王五\n"_s, list, QString(), u"/张三/李四/王五/|3"_s},
    };
    for (const Case& c : cases) {
        f.dialogs.clear();
        QGuiApplication::clipboard()->setText(c.clipboard);
        // NoUpdate moves the current cell without changing the selection; the paste works on the
        // current cell.
        grid->selectionModel()->setCurrentIndex(w->plan().index(0, c.column), QItemSelectionModel::NoUpdate);
        paste->trigger();
        if (c.message.isEmpty())
            EXPECT_TRUE(f.dialogs.texts().isEmpty()) << qPrintable(c.clipboard);
        else
            EXPECT_TRUE(f.dialogs.lastText().startsWith(c.message)) << qPrintable(f.dialogs.lastText());
        EXPECT_EQ(w->plan().text(0, u"学生名单"_s) + u'|' + w->plan().text(0, u"学生数"_s), c.stored) << qPrintable(c.clipboard);
    }
    // The last stored list also reached the database.
    EXPECT_EQ(f.t.column(u"SELECT 学生名单 || '|' || 学生数 FROM 分层计划"_s), QStringList{u"/张三/李四/王五/|3"_s});
}

TEST(PlanPrinting, ExampleOpensOnceAsAWindowOfItsOwn)
{
    PrintingWindow f;
    auto w = f.open();
    trigger(*w, u"mnuLi"_s);
    auto* viewer = w->findChild<ExampleViewerWindow*>(u"FrmLI"_s);
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_TRUE(viewer->isWindow());
    // A second trigger reuses the open viewer instead of adding another child window.
    trigger(*w, u"mnuLi"_s);
    EXPECT_EQ(w->findChildren<ExampleViewerWindow*>().size(), 1);
}
