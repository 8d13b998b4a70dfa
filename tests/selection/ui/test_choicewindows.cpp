/*
 * Drives the choice statistics and choice notice windows through their named actions and buttons
 * against a SelectionFixture database, with scripted dialog answers queued before each trigger and
 * consumed in order. The statistics tests cover collecting replies from the mailbox, editing and
 * clearing the reply table, importing and refusing results workbooks, and keeping the combination
 * counts and grid in step with every announced write. The notice tests use ListQueue and
 * RecordingPrinter in place of the real send queue and printer, so queued messages and printed
 * pages can be read back afterwards.
 */
#include "selection/choicenotice.h"
#include "selection/recipientlistmodel.h"
#include "selection/replytablemodel.h"
#include "selection/ui/choicenoticewindow.h"
#include "selection/ui/choicestatisticswindow.h"

#include "core/changenotifier.h"
#include "selectionfixture.h"
#include "sheetfile.h"
#include "support/recordingprinter.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Fake send queue that only records what the notice window hands it; the port always reports open,
// so sending never stops for a closed port.
struct ListQueue : SendQueue {
    QList<QueueItem> items;
    void showForQueueing() override {}
    bool portOpen() const override { return true; }
    // Counts the recorded items, so the window's view of the queue grows with each append.
    int waitingItems() const override { return static_cast<int>(items.size()); }
    void append(const QList<QueueItem>& more) override { items += more; }
    // Returns a default SendArea and ignores writes, so no send area persists between calls.
    SendArea sendArea() override { return {}; }
    void setSendArea(const SendArea&) override {}
};

// Fires a named control, trying a QAction first and then a QPushButton; a name matching neither
// fails the test instead of passing silently.
void trigger(QWidget& w, const QString& name)
{
    if (auto* a = w.findChild<QAction*>(name))
        a->trigger();
    else if (auto* b = w.findChild<QPushButton*>(name))
        b->click();
    else
        FAIL() << name.toStdString();
}

TEST(ChoiceStatisticsWindow, CollectsRepliesThatArrivedAfterItOpened)
{
    SelectionFixture f;
    ChoiceStatisticsWindow w(f.ctx);
    auto* mailbox = w.findChild<QLabel*>(u"lblMailbox"_s);
    EXPECT_EQ(mailbox->text(), u"收件箱现有 0 条短信"_s);
    f.receive(u"13800000001"_s, u"XK/物理/化学/生物/张三"_s, 7, u"08:00"_s);
    f.receive(u"13800000002"_s, u"XK/生物/化学/物理/李四"_s, 7, u"08:10"_s);
    // The mailbox label changes only after the 信箱 change is announced, which is why it still reads
    // 0 right after the two receives.
    f.t.notifier.announce(DataChange{{u"信箱"_s}, {}, {}, nullptr});
    EXPECT_EQ(mailbox->text(), u"收件箱现有 2 条短信"_s);

    f.dialogs.answerYes();
    trigger(w, u"mnuHuiZong"_s);
    // The first question asked is whether to collect; answering Yes leads to the congratulation
    // message counting both stored replies.
    EXPECT_EQ(f.dialogs.texts().first(), u"从收件箱中汇总含 XK 的格式一选课短信吗?"_s);
    EXPECT_TRUE(f.dialogs.lastText().startsWith(u"祝贺，已完成信箱内容汇总。"_s));
    EXPECT_TRUE(f.dialogs.lastText().contains(u"共保存 2 名学生的选课回信。"_s));
    EXPECT_EQ(w.model().rowCount(), 2);
    // Both replies name the same three subjects in different orders, yet they land on one
    // combination line with 2 people.
    EXPECT_EQ(w.combinationLines().first(), u"*物理*化学*生物*  2人"_s);
}

TEST(ChoiceStatisticsWindow, PutsAStrangersReplyToTheClerkWithItsTextOnTheClipboard)
{
    SelectionFixture f;
    ChoiceStatisticsWindow w(f.ctx);
    f.receive(u"13999999999"_s, u"XK/物理/化学/生物/张三"_s, 7, u"08:00"_s);
    f.dialogs.answerYes();            // collect
    f.dialogs.answerNo();             // do not accept the stranger's reply
    trigger(w, u"mnuHuiZong"_s);
    // The second question is yes/no/cancel, and answering No leaves the reply out of the table
    // while its phone number and text, joined, go to the clipboard.
    EXPECT_EQ(f.dialogs.asked()[1].kind, u"yesnocancel"_s);
    EXPECT_EQ(QApplication::clipboard()->text(), u"13999999999XK/物理/化学/生物/张三"_s);
    EXPECT_EQ(w.model().rowCount(), 0);
    EXPECT_TRUE(f.dialogs.asked().last().detail.contains(u"未接受："_s));
}

TEST(ChoiceStatisticsWindow, EditsAndClearsOnlyAfterAnOrdinaryConfirmation)
{
    SelectionFixture f;
    f.t.exec(u"INSERT INTO 选课回信 (姓名, 选课回信) VALUES ('张三', '/物理/化学/生物/')"_s);
    ChoiceStatisticsWindow w(f.ctx);
    ASSERT_EQ(w.model().rowCount(), 1);

    // With mnuEdit, answering Yes to the first question adds a placeholder row; answering No moves
    // on to deleting the selected row.
    f.dialogs.answerYes();  // add a row
    trigger(w, u"mnuEdit"_s);
    EXPECT_EQ(f.dialogs.messages().last(), u"已添加！"_s);
    ASSERT_EQ(w.model().rowCount(), 2);
    EXPECT_EQ(w.model().text(1, u"选课回信"_s), u"待输入"_s);

    auto* grid = w.findChild<QTableView*>(u"DataGrid1"_s);
    grid->selectRow(0);
    // The first No picks deletion and the second declines it, so the row count stays at 2; the
    // No/Yes pair below then deletes row 0.
    f.dialogs.answerNo();   // delete …
    f.dialogs.answerNo();   // … but not this row
    trigger(w, u"mnuEdit"_s);
    EXPECT_EQ(f.dialogs.lastText(), u"确认要删除张三/物理/化学/生物/ 吗？"_s);
    EXPECT_EQ(w.model().rowCount(), 2);
    f.dialogs.answerNo();
    f.dialogs.answerYes();
    trigger(w, u"mnuEdit"_s);
    EXPECT_EQ(w.model().rowCount(), 1);

    f.dialogs.answerNo();
    trigger(w, u"CmdQK"_s);
    EXPECT_EQ(w.model().rowCount(), 1);
    f.dialogs.answerYes();
    trigger(w, u"CmdQK"_s);
    EXPECT_EQ(f.t.column(u"SELECT COUNT(*) FROM 选课回信"_s), QStringList{u"0"_s});
    // The clear with CmdQK must ask only an ordinary yes/no; no prompt along the way may mention a
    // password.
    EXPECT_FALSE(f.dialogs.texts().join(u""_s).contains(u"密码"_s));
}

TEST(ChoiceStatisticsWindow, TheCountsFollowEveryWriteOfTheTableAndTheListKeepsItsSubjects)
{
    SelectionFixture f;
    ChoiceStatisticsWindow w(f.ctx);
    const auto counts = [&w]() -> QString {
        const QStringList lines = w.combinationLines();
        return lines.value(0) + u" "_s + lines.value(10);   // 物理化学生物 and 历史地理政治
    };
    ASSERT_EQ(counts(), u"*物理*化学*生物*  0人 *历史*地理*政治*  0人"_s);

    const QString results = f.t.folder() + u"结果.xlsx"_s;
    writeSheetFile(results, {{u"班级"_s, u"姓名"_s, u"选课"_s},
                             {u"高一1"_s, u"张三"_s, u"/物理/化学/生物/"_s},
                             {u"高一1"_s, u"李四"_s, u"/生物/化学/物理/"_s},
                             {u"高一2"_s, u"赵六"_s, u"/历史/地理/政治/"_s}});
    f.dialogs.answerYes();
    f.dialogs.answerFile(results);
    f.dialogs.answerYes();
    // 学号 left out, 班级, 姓名, 选课回信, and every other field of 选课回信 left out.
    QStringList columns{u""_s, u"1"_s, u"2"_s, u"3"_s};
    // Pads the answers with blanks so every remaining field of 选课回信 is left out; the importer asks
    // once per field of the table.
    while (columns.size() < f.t.db.columns(u"选课回信"_s).size())
        columns << QString();
    for (const QString& column : columns)
        f.dialogs.answerInput(column);
    trigger(w, u"CmdDrExample"_s);
    ASSERT_EQ(f.dialogs.lastText(), u"已导入 3 行。"_s);
    EXPECT_EQ(counts(), u"*物理*化学*生物*  2人 *历史*地理*政治*  1人"_s);

    // A box unticked counts from the next click on 7选3 or 6选3, not from the next write.
    w.findChild<QCheckBox*>(u"Check1_0"_s)->setChecked(false);
    const QString change = f.t.folder() + u"改选.xlsx"_s;
    writeSheetFile(change, {{u"赵六"_s, u"/物理/生物/化学/"_s}});
    f.dialogs.answerInput(u"选课回信"_s);
    f.dialogs.answerYes();
    f.dialogs.answerFile(change);
    f.dialogs.answerYes();
    // Answers the three questions CmdLie asks after the file: the sheet's value column, its name
    // column and the first data row.
    for (const QString& answer : {u"2"_s, u"1"_s, u"1"_s})   // value column, name column, first row
        f.dialogs.answerInput(answer);
    f.dialogs.answerYes();
    trigger(w, u"CmdLie"_s);
    ASSERT_TRUE(f.dialogs.lastText().contains(u"已按姓名填写 1 行。"_s)) << f.dialogs.lastText().toStdString();
    // 赵六 moved from history to physics, giving 3 and 0, so the counts follow this write even with
    // Check1_0 unticked.
    EXPECT_EQ(counts(), u"*物理*化学*生物*  3人 *历史*地理*政治*  0人"_s);

    ReplyTableModel& model = w.model();
    // The row order after import is not assumed, so 张三's row is found by name before his reply is
    // edited.
    const int zhang = model.text(0, u"姓名"_s) == u"张三"_s ? 0 : 1;
    ASSERT_EQ(model.text(zhang, u"姓名"_s), u"张三"_s);
    ASSERT_TRUE(model.setData(model.index(zhang, int(model.fields().indexOf(u"选课回信"_s))), u"/政治/历史/地理/"_s));
    // Editing one cell through the model is also a write the counts follow: 张三 moves across,
    // giving 2 and 1.
    EXPECT_EQ(counts(), u"*物理*化学*生物*  2人 *历史*地理*政治*  1人"_s);

    f.dialogs.answerYes();
    trigger(w, u"CmdQK"_s);
    EXPECT_EQ(counts(), u"*物理*化学*生物*  0人 *历史*地理*政治*  0人"_s);
}

// The results workbook is the clerk's own data: refused whole, naming every faulty cell by the
// rules the statistics grid keeps, and nothing stored. Cells XML cannot carry are written as
// _xHHHH_, as a workbook holds them.
TEST(ChoiceStatisticsWindow, AResultsSheetWithAFaultyCellIsRefusedWholeAndNothingIsStored)
{
    const QString fault = u"中不能有控制字符（如换行、制表符）或乱码（如“\uFFFD”）。"_s;
    struct Case {
        const char* what;
        QStringList row;   // 学号, 班级, 姓名, 选课回信, 导师班, 物理班
        QString refused;   // the line naming the fault
    };
    const QString choice = u"/物理/化学/生物/"_s;
    const Case cases[]{
        {"a BEL in a name", {u"3"_s, u"高一1"_s, u"王_x0007_五"_s, choice, u"高二1"_s, u"高二1"_s},
         u"第 4 行：姓名“王□五”中不能有控制字符（如换行、制表符）。"_s},
        {"a slash in a name", {u"3"_s, u"高一1"_s, u"王/五"_s, choice, u"高二1"_s, u"高二1"_s},
         u"第 4 行：姓名“王/五”中不能有“/”。"_s},
        {"a line separator in a name", {u"3"_s, u"高一1"_s, u"王\u2028五"_s, choice, u"高二1"_s, u"高二1"_s},
         u"第 4 行：姓名“王□五”中不能有控制字符（如换行、制表符）。"_s},
        {"a carriage return in 导师班", {u"3"_s, u"高一1"_s, u"王五"_s, choice, u"1_x000D_6"_s, u"高二1"_s},
         u"第 4 行：导师班“1□6”"_s + fault},
        {"two classes in 导师班", {u"3"_s, u"高一1"_s, u"王五"_s, choice, u"1/2"_s, u"高二1"_s},
         u"第 4 行：导师班“1/2”中不能有“.”“/”“+”。"_s},
        {"a sum in 物理班", {u"3"_s, u"高一1"_s, u"王五"_s, choice, u"高二1"_s, u"2+8"_s},
         u"第 4 行：物理班“2+8”中不能有“.”“/”“+”。"_s},
        {"a NUL in 学号 and a slash in 导师班", {u"3_x0000_"_s, u"高一1"_s, u"王五"_s, choice, u"1/2"_s, u"高二1"_s},
         u"第 4 行：学号“3□”"_s + fault + u"；导师班“1/2”中不能有“.”“/”“+”。"_s},
        {"a 学号 given twice", {u"1"_s, u"高一1"_s, u"王五"_s, choice, u"高二1"_s, u"高二1"_s},
         u"第 2 行：学号“1”与第 4 行相同，每个学号只能有一行\n第 4 行：学号“1”与第 2 行相同，每个学号只能有一行"_s},
        {"a name and a 学号 given twice", {u"1"_s, u"高一1"_s, u"张三"_s, choice, u"高二1"_s, u"高二1"_s},
         u"第 2 行：姓名“张三”与第 4 行同名，请先进行更名处理；学号“1”与第 4 行相同，每个学号只能有一行\n"
         u"第 4 行：姓名“张三”与第 2 行同名，请先进行更名处理；学号“1”与第 2 行相同，每个学号只能有一行"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SelectionFixture f;
        ChoiceStatisticsWindow w(f.ctx);
        const QString path = f.t.folder() + u"结果.xlsx"_s;
        writeSheetFile(path, {{u"学号"_s, u"班级"_s, u"姓名"_s, u"选课"_s, u"导师班"_s, u"物理班"_s},
                              {u"1"_s, u"高一1"_s, u"张三"_s, choice, u"高二1"_s, u"高二1"_s},
                              {u"2"_s, u"高一1"_s, u"李四"_s, choice, u"1"_s, u"1"_s},
                              c.row});
        f.dialogs.answerYes();
        f.dialogs.answerFile(path);
        f.dialogs.answerYes();
        const QStringList fields = w.model().fields();
        // Maps the first six fields to sheet columns 1 to 6 and leaves every later field blank.
        for (int i = 0; i < fields.size(); ++i)   // the six columns in order, every other field left out
            f.dialogs.answerInput(i < 6 ? QString::number(i + 1) : QString());
        trigger(w, u"CmdDrExample"_s);
        // The count is the refused lines; with the duplicate 学号 case, one newline gives 1 + 1 = 2,
        // so the text reads "有 2 行".
        EXPECT_EQ(f.dialogs.lastText(), u"EXCEL表内有 "_s + QString::number(c.refused.count(u'\n') + 1)
                                            + u" 行不合规定，整表未导入，请修改后重新导入：\n"_s + c.refused
                                            + u"\n选课回信表未改动。"_s);
        EXPECT_TRUE(f.dialogs.allAnswersUsed());
        // Whatever the fault, the refusal leaves 选课回信 with no rows.
        EXPECT_EQ(f.t.column(u"SELECT COUNT(*) FROM 选课回信"_s), QStringList{u"0"_s});
    }

    // The same sheet without the faulty row: what passed before still passes.
    SelectionFixture f;
    ChoiceStatisticsWindow w(f.ctx);
    const QString path = f.t.folder() + u"结果.xlsx"_s;
    // A class written with full-width brackets and a six-character name pass the same rules, so
    // the refusals above come only from the faulty cells.
    writeSheetFile(path, {{u"学号"_s, u"班级"_s, u"姓名"_s, u"选课"_s, u"导师班"_s, u"物理班"_s},
                          {u"1"_s, u"高一（1）班"_s, u"张三"_s, choice, u"高二1"_s, u"高二1"_s},
                          {u"2"_s, u"高一1"_s, u"欧阳诸葛司马"_s, choice, u"1"_s, u"1"_s}});
    f.dialogs.answerYes();
    f.dialogs.answerFile(path);
    f.dialogs.answerYes();
    for (int i = 0; i < w.model().fields().size(); ++i)
        f.dialogs.answerInput(i < 6 ? QString::number(i + 1) : QString());
    trigger(w, u"CmdDrExample"_s);
    EXPECT_EQ(f.dialogs.lastText(), u"已导入 2 行。"_s);
    EXPECT_EQ(f.t.column(u"SELECT 学号 || 班级 || 姓名 || 导师班 || 物理班 FROM 选课回信 ORDER BY rowid"_s),
              (QStringList{u"1高一（1）班张三高二1高二1"_s, u"2高一1欧阳诸葛司马11"_s}));
}

// The raw pointers are kept after their ownership passes to the window through unique_ptr, so
// tests can read what was queued and printed; they are declared before w so they exist when w is
// built.
struct NoticeWindowFixture : SelectionFixture {
    ListQueue* queue = new ListQueue;
    RecordingPrinter* printer = new RecordingPrinter;
    ChoiceNoticeWindow w{ctx, std::unique_ptr<SendQueue>(queue), std::unique_ptr<Printer>(printer)};
};

// Another window's write that the grid cannot read again leaves the rows shown and says why,
// instead of showing them as if nothing had changed.
TEST(ChoiceStatisticsWindow, AGridThatCannotBeReadAgainSaysSoAndKeepsItsRows)
{
    SelectionFixture f;
    f.t.exec(u"INSERT INTO 选课回信 (班级, 姓名, 选课回信) VALUES ('高一1', '张三', '/物理/化学/生物/')"_s);
    ChoiceStatisticsWindow w(f.ctx);
    const QAbstractItemModel* grid = w.findChild<QTableView*>(u"DataGrid1"_s)->model();
    ASSERT_EQ(grid->rowCount(), 1);
    // Renaming the table makes the next reload fail, standing for a write the grid cannot read
    // again.
    f.t.exec(u"ALTER TABLE 选课回信 RENAME TO 选课回信旧"_s);
    f.dialogs.clear();
    f.t.notifier.announce(DataChange{{u"选课回信"_s}, {}, {}, nullptr});
    // Exactly one message is expected, with the table name in its detail, and the grid keeps its
    // single row instead of emptying.
    ASSERT_EQ(f.dialogs.messages().size(), 1);
    EXPECT_EQ(f.dialogs.messages().first(), u"读取数据失败。"_s);
    EXPECT_TRUE(f.dialogs.asked().last().detail.contains(u"选课回信"_s)) << qPrintable(f.dialogs.asked().last().detail);
    EXPECT_EQ(grid->rowCount(), 1);
}

TEST(ChoiceNoticeWindow, ExportsTheShownSampleAndPrintsIt)
{
    NoticeWindowFixture f;
    // Tab 1 holds the written notice; CmdDao writes it to 书面通知.txt, opens that file and copies the
    // text to the clipboard.
    f.w.findChild<QTabBar*>(u"TabStrip1"_s)->setCurrentIndex(1);
    trigger(f.w, u"CmdDao"_s);
    const QString path = f.t.folder() + u"书面通知.txt"_s;
    EXPECT_EQ(f.opener.opened, QStringList{path});
    EXPECT_TRUE(QApplication::clipboard()->text().contains(u"6门待选课程为："_s));
    EXPECT_TRUE(QFile::exists(path));

    trigger(f.w, u"CmdPrint"_s);
    ASSERT_EQ(f.printer->documents.size(), 1);
    // The fourth text on the first printed page matches the fourth line of the sample, trimmed on
    // both sides.
    EXPECT_EQ(f.printer->documents[0].pages[0].texts[3].text.trimmed(), ChoiceNotice::sample(false)[3].trimmed());

    // The teaching-unit page has no notice to write.
    f.w.findChild<QTabBar*>(u"TabStrip1"_s)->setCurrentIndex(2);
    const int asked = int(f.dialogs.asked().size());
    trigger(f.w, u"CmdDao"_s);
    EXPECT_EQ(f.opener.opened.size(), 1);
    // On tab 2 nothing is opened and no question is asked, so both counts stay as they were.
    EXPECT_EQ(f.dialogs.asked().size(), asked);
}

TEST(ChoiceNoticeWindow, QueuesTheStudentsOfTheChosenGrade)
{
    NoticeWindowFixture f;
    f.state.GradeCount = 2;
    // Index 0 is left empty so grade numbers start at 1, which the menu text below shows as 1-高一
    // and 2-高二.
    f.state.GradeNames = {QString(), u"高一"_s, u"高二"_s};
    f.dialogs.answerInput(u"2"_s);
    f.dialogs.answerInput(u"2"_s);
    trigger(f.w, u"CmdSel"_s);
    // texts()[1] is the grade menu, the second question, answered by the second "2".
    EXPECT_EQ(f.dialogs.texts()[1], u"请选择：\r\n1-高一\r\n2-高二\r\n\r\n"_s);
    f.dialogs.answerYes();  // 赵六's phone is short: go on
    f.dialogs.answerYes();  // queue
    trigger(f.w, u"CmdSend"_s);
    ASSERT_EQ(f.queue->items.size(), 1);
    // Of the two students selected only one is queued, identified here by phone number and name
    // together.
    EXPECT_EQ(f.queue->items[0].phone + f.queue->items[0].name, u"13800000004王五"_s);
    EXPECT_EQ(f.dialogs.lastText(), u"当前选中 2 条。 1 条记录已转到收发平台窗口左下方列表，等待发送。"_s);
}

TEST(ChoiceNoticeWindow, TheUnitGridSumsUpThePlanWithoutItsBookkeeping)
{
    SelectionFixture f;
    f.t.exec(u"INSERT INTO 分层计划 (年级, 班别, 单元名称, 单元描述, 固二, 走一, 上课地点, 学生数, 学生名单, 授课教师) "
             "VALUES ('高一', '1', '甲', '/物/化/生走', '物化', '生', '101', '2', '/张三/李四/', '王老师')"_s);
    ChoiceNoticeWindow w{f.ctx, std::make_unique<ListQueue>(), std::make_unique<RecordingPrinter>()};
    const auto* grid = w.findChild<QTableView*>(u"DataGrid1"_s);
    ASSERT_NE(grid, nullptr);
    const QAbstractItemModel* model = grid->model();
    ASSERT_EQ(model->rowCount(), 1);
    QStringList shown;
    // Collects only the visible columns as title=value, so 年级, 固二, 走一, 上课地点 and 学生数, though
    // stored, must be hidden, and 自习配置 shows empty.
    for (int c = 0; c < model->columnCount(); ++c)
        if (!grid->isColumnHidden(c))
            shown << model->headerData(c, Qt::Horizontal).toString() + u'=' + model->index(0, c).data().toString();
    EXPECT_EQ(shown, (QStringList{u"班别=1"_s, u"单元名称=甲"_s, u"单元描述=/物/化/生走"_s, u"学生名单=/张三/李四/"_s,
                                  u"授课教师=王老师"_s, u"自习配置="_s}));
}

} // namespace
