/*
 * Tests the draft window in each of its three kinds against the test database, with a FakeQueue
 * standing in for the send platform. The tests cover captions, buttons, guides, refusals,
 * selection, the phone rule, phone matching, hand-over, import, composing and the send-area round
 * trip. open() builds a fresh window of the given kind and hands it ownership of a FakeQueue,
 * keeping a raw pointer so tests can set the port state, waiting items and send-area text, and can
 * read back what was appended. Drafts are inserted straight into the drafts table and read back
 * through column(). Dialogs are scripted: answers are queued before a click, and the texts shown
 * are read after it.
 */
#include "sms/ui/draftwindow.h"

#include "core/sharedstate.h"
#include "platform/settings.h"
#include "sms/draftmodel.h"
#include "support/recordingopener.h"
#include "support/scripteddialogs.h"
#include "support/testdb.h"
#include "support/windowcontext.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The platform as a draft window sees it, recorded.
class FakeQueue : public SendQueue {
public:
    // Counts the calls so a test can check the platform was shown once per hand-over, even when
    // the hand-over is refused.
    void showForQueueing() override { ++shown; }
    bool portOpen() const override { return open; }
    // Reports the appended items, so putting one item in makes the queue look busy.
    int waitingItems() const override { return static_cast<int>(items.size()); }
    void append(const QList<QueueItem>& more) override { items += more; }
    SendArea sendArea() override { return area; }
    void setSendArea(const SendArea& a) override { area = a; }

    // Defaults are an open port and an empty queue, so a hand-over proceeds unless a test changes
    // them.
    bool open = true;
    int shown = 0;
    QList<QueueItem> items;
    SendArea area;
};

class DraftWindowTest : public testing::Test, public WindowContext {
protected:
    // Reassigning window destroys the previous window together with the fake it owned, and queue
    // then points at the new fake.
    DraftWindow& open(DraftWindow::Kind kind)
    {
        auto fake = std::make_unique<FakeQueue>();
        queue = fake.get();
        window = std::make_unique<DraftWindow>(ctx, kind, std::move(fake));
        return *window;
    }
    void addDraft(const QString& kind, const QString& title, const QString& recipient, const QString& phone,
                  const QString& text)
    {
        t.exec(u"INSERT INTO 草稿箱 (类型, 标题, 收信人, 手机号, 内容) VALUES (?, ?, ?, ?, ?)"_s,
               {kind, title, recipient, phone, text});
    }
    QPushButton* button(const QString& name) { return window->findChild<QPushButton*>(name); }
    QStringList column(const QString& field, const QString& kind)
    {
        // Ordering by rowid returns drafts in insertion order, and null values read back as
        // <null>, as the tests below expect.
        return t.column(u"SELECT "_s + field + u" FROM 草稿箱 WHERE 类型 = '"_s + kind + u"' ORDER BY rowid"_s);
    }

    FakeQueue* queue = nullptr;
    std::unique_ptr<DraftWindow> window;
};

// Shown buttons are compared in child order, left to right. Hidden buttons are sorted first,
// because only which of them are hidden matters.
TEST_F(DraftWindowTest, EachKindHasItsCaptionButtonsAndGuide)
{
    struct Case {
        DraftWindow::Kind kind;
        QString objectName, caption;
        QStringList shown;   // objectName:caption, left to right
        QStringList hidden;
        QString guideWord;
    };
    const QStringList common{u"CmdAdd:添 加"_s, u"CmdDel:删 除"_s, u"CmdDelAll:清 空"_s, u"CmdSel:选 择"_s, u"cmdOK:保 存"_s};
    const Case cases[] = {
        {DraftWindow::Kind::Timetable, u"FrmKBmsg"_s, u"课表短信"_s,
         common + QStringList{u"CmdIN:匹配手机号"_s, u"Command1:课表短信导入"_s, u"CmdAutoSend:转批量发送"_s, u"Command4:关 闭 "_s},
         {u"Command3:监考短信导入"_s, u"Command2:发送区内容保存到草稿"_s}, u"常规课表短信"_s},
        {DraftWindow::Kind::Swap, u"FrmTKMSG"_s, u"调课短信"_s,
         common + QStringList{u"Command4:匹配手机号"_s, u"Command1:从自定义课表导入"_s, u"CmdAutoSend:转批量发送"_s, u"Command5:关 闭"_s},
         {u"Command3:监考短信导入"_s, u"Command2:发送区内容保存到草稿"_s, u"CmdIN:添入到发送区"_s}, u"临时调课短信"_s},
        {DraftWindow::Kind::Invigilation, u"FrmJKMSG"_s, u"监考短信"_s,
         common + QStringList{u"CmdIN:匹配手机号"_s, u"Command3:监考短信导入"_s, u"CmdAutoSend:转批量发送"_s, u"Command4:关 闭"_s},
         {u"Command1:课表短信导入"_s, u"Command2:发送区内容保存到草稿"_s}, u"监考人"_s},
    };
    for (const Case& c : cases) {
        DraftWindow& w = open(c.kind);
        SCOPED_TRACE(c.objectName.toStdString());
        EXPECT_EQ(w.objectName(), c.objectName);
        EXPECT_EQ(w.windowTitle(), c.caption);
        QStringList shown, hidden;
        for (QPushButton* b : w.findChildren<QPushButton*>())
            (b->isHidden() ? hidden : shown) << b->objectName() + u':' + b->text();
        EXPECT_EQ(shown, c.shown);
        std::sort(hidden.begin(), hidden.end());
        QStringList expectedHidden = c.hidden;
        std::sort(expectedHidden.begin(), expectedHidden.end());
        EXPECT_EQ(hidden, expectedHidden);
        const QString guide = w.findChild<QLabel*>(u"Label1"_s)->text();
        EXPECT_TRUE(guide.contains(c.guideWord));
        // Column 0 of the grid stays hidden in every kind.
        EXPECT_TRUE(w.findChild<QTableView*>(u"DataGrid1"_s)->isColumnHidden(0));
    }
    // The timetable window's guide speaks of teachers, not invigilators.
    EXPECT_FALSE(open(DraftWindow::Kind::Timetable).findChild<QLabel*>(u"Label1"_s)->text().contains(u"监考人"_s));
}

// Only the timetable draft appears in this window. Its title is padded, but CmdAdd still refuses,
// so titles are compared after trimming. CmdDel refuses because nothing is selected.
TEST_F(DraftWindowTest, ButtonsRefuseWhatTheyCannotDo)
{
    addDraft(u"课表"_s, u" 新短信 "_s, u"张三"_s, QString(), u"a"_s);
    addDraft(u"调课"_s, u"x"_s, QString(), QString(), u"b"_s);
    addDraft(u"监考"_s, u"x"_s, QString(), QString(), u"c"_s);
    open(DraftWindow::Kind::Timetable);
    struct Case {
        QString button;
        QString message;
    };
    const Case cases[] = {
        {u"CmdAdd"_s, u"请先将表内‘新短信’更名后才能再继续添加！"_s},
        {u"CmdDel"_s, u"先在草稿列表内选中短信，才能删除！"_s},
    };
    for (const Case& c : cases) {
        dialogs.clear();
        button(c.button)->click();
        EXPECT_EQ(dialogs.texts(), QStringList{c.message}) << qPrintable(c.button);
    }
    // Neither refusal changed the rows.
    EXPECT_EQ(window->model().rowCount(), 1);

    // 清 空 answered No keeps everything; Yes takes only this window's kind.
    dialogs.clear();
    // Clearing asks first; answering No leaves the draft in place, and Yes deletes only the drafts
    // of this window's kind.
    dialogs.answerNo();
    button(u"CmdDelAll"_s)->click();
    EXPECT_EQ(dialogs.texts(), QStringList{u"确实要删除所有内容吗？"_s});
    EXPECT_EQ(column(u"内容"_s, u"课表"_s), QStringList{u"a"_s});
    dialogs.answerYes();
    button(u"CmdDelAll"_s)->click();
    EXPECT_TRUE(column(u"内容"_s, u"课表"_s).isEmpty());
    EXPECT_EQ(column(u"内容"_s, u"调课"_s), QStringList{u"b"_s});
    EXPECT_EQ(column(u"内容"_s, u"监考"_s), QStringList{u"c"_s});
    EXPECT_EQ(window->model().rowCount(), 0);

    // Now a new draft can be added, of this window's kind.
    button(u"CmdAdd"_s)->click();
    EXPECT_EQ(column(u"标题"_s, u"课表"_s), QStringList{u"新短信"_s});
}

// CmdSel asks twice: first for the text to find, then for where to look. "李" with 2 picks the
// second draft, and "三" with 1 then adds the third. The message counts the whole selection, so it
// reads 2 after the second search. "-1" is refused, and the selection stays as it was.
TEST_F(DraftWindowTest, SelectingByTextAddsToTheSelectionAndDeletesAfterAsking)
{
    addDraft(u"调课"_s, u"周一"_s, u"张三"_s, QString(), u"a"_s);
    addDraft(u"调课"_s, u"周二"_s, u"李四"_s, QString(), u"b"_s);
    addDraft(u"调课"_s, u"周三"_s, u"张三丰"_s, QString(), u"c"_s);
    open(DraftWindow::Kind::Swap);
    dialogs.answerInput(u"李"_s);
    dialogs.answerInput(u"2"_s);
    button(u"CmdSel"_s)->click();
    EXPECT_EQ(dialogs.lastText(), u"已在草稿箱选择 1 条短信！"_s);
    dialogs.answerInput(u"三"_s);
    dialogs.answerInput(u"1"_s);
    button(u"CmdSel"_s)->click();
    EXPECT_EQ(dialogs.lastText(), u"已在草稿箱选择 2 条短信！"_s);
    EXPECT_EQ(window->selectedRows(), (QList<int>{1, 2}));
    dialogs.answerInput(u"张"_s);
    dialogs.answerInput(u"-1"_s);
    button(u"CmdSel"_s)->click();
    EXPECT_EQ(dialogs.lastText(), u"输入错误！"_s);
    EXPECT_EQ(window->selectedRows(), (QList<int>{1, 2}));

    // Deleting asks with the count of selected drafts; No keeps all three, and Yes removes the two
    // selected ones.
    dialogs.answerNo();
    button(u"CmdDel"_s)->click();
    EXPECT_EQ(dialogs.lastText(), u"确认要删除所选的 2 条短信吗?"_s);
    EXPECT_EQ(dialogs.asked().last().title, u"Edit records"_s);
    EXPECT_EQ(column(u"内容"_s, u"调课"_s).size(), 3);
    dialogs.answerYes();
    button(u"CmdDel"_s)->click();
    EXPECT_EQ(column(u"内容"_s, u"调课"_s), QStringList{u"a"_s});
}

// Whatever the clerk typed into a cell when he closed the window is stored.
TEST_F(DraftWindowTest, TheCellBeingEditedIsSavedOnClose)
{
    // The editor's text has not reached the database before close, so the null phone is still
    // stored; closing commits the open edit.
    addDraft(u"课表"_s, u"期中"_s, u"张三"_s, QString(), u"a"_s);
    open(DraftWindow::Kind::Timetable);
    auto* grid = window->findChild<QTableView*>(u"DataGrid1"_s);
    window->show();
    const QModelIndex cell = window->model().index(0, static_cast<int>(DraftField::Phone));
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(cell));
    ASSERT_NE(editor, nullptr);
    editor->setText(u"13800000001"_s);
    EXPECT_EQ(column(u"手机号"_s, u"课表"_s), QStringList{u"<null>"_s});
    ASSERT_TRUE(window->close());
    EXPECT_EQ(column(u"手机号"_s, u"课表"_s), QStringList{u"13800000001"_s});
}

// A draft's phone is the number the hand-over sends to: typed into the grid or saved from the
// send area, it is held to the phone rule and refused naming the character.
TEST_F(DraftWindowTest, APhoneTypedOrSavedFromTheSendAreaFollowsThePhoneRule)
{
    // A zero-width space is refused with a message about invisible format characters, and inner
    // spaces are refused with a message naming the space and its code point. Surrounding spaces
    // are trimmed, and a leading +86 is accepted. A refused save from the send area by Command2
    // adds no row.
    addDraft(u"课表"_s, u"t"_s, u"张三"_s, u"13800000001"_s, u"a"_s);
    open(DraftWindow::Kind::Timetable);
    const QModelIndex phone = window->model().index(0, static_cast<int>(DraftField::Phone));
    for (const auto& [typed, says] : {std::pair{u"1380000\u200B0002"_s, u"看不见的格式字符"_s},
                                      std::pair{u"138 0000 0002"_s, u"“ ”（U+0020）"_s}}) {
        dialogs.clear();
        EXPECT_FALSE(window->model().setData(phone, typed));
        ASSERT_EQ(dialogs.texts().size(), 1);
        EXPECT_TRUE(dialogs.texts().first().contains(says)) << dialogs.texts().first().toStdString();
    }
    EXPECT_TRUE(window->model().setData(phone, u" +8613800000002 "_s));
    EXPECT_EQ(column(u"手机号"_s, u"课表"_s), QStringList{u"+8613800000002"_s});

    dialogs.clear();
    queue->area = {u"1380000\u200B0003"_s, u"周三第2节改上数学"_s};
    button(u"Command2"_s)->click();
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts().first().contains(u"看不见的格式字符"_s)) << dialogs.texts().first().toStdString();
    EXPECT_EQ(window->model().rowCount(), 1);
}

// The first teacher has a number and the second has an empty one. The draft whose recipient has a
// trailing space still matches after trimming. The second draft keeps its own number, because an
// empty teacher number does not overwrite it. Nothing is shown to the clerk.
TEST_F(DraftWindowTest, PhoneMatchingFillsNumbersByTrimmedName)
{
    t.exec(u"INSERT INTO 教师表 (教师名, 手机号) VALUES ('张三', '13800000001'), ('李四', '')"_s);
    addDraft(u"课表"_s, u"t"_s, u"张三 "_s, QString(), u"a"_s);
    addDraft(u"课表"_s, u"t"_s, u"李四"_s, u"13900000002"_s, u"b"_s);
    open(DraftWindow::Kind::Timetable);
    button(u"CmdIN"_s)->click();
    EXPECT_EQ(column(u"手机号"_s, u"课表"_s), (QStringList{u"13800000001"_s, u"13900000002"_s}));
    EXPECT_EQ(window->model().rows().at(0).phone, u"13800000001"_s);
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

// A closed port is refused first, even with a busy queue. With the port open, a busy queue stops
// the swap kind before the selection check, but not the timetable kind. In every case the platform
// is shown once, nothing is appended, and no draft is marked as handed over.
TEST_F(DraftWindowTest, HandOverRefusesInTheWindowsOrderAndShowsThePlatform)
{
    addDraft(u"课表"_s, u"t"_s, u"张三"_s, u"13800000001"_s, u"a"_s);
    addDraft(u"调课"_s, u"t"_s, u"张三"_s, u"13800000001"_s, u"a"_s);
    struct Case {
        DraftWindow::Kind kind;
        bool portOpen;
        bool queueBusy;
        QString message;
    };
    const Case cases[] = {
        {DraftWindow::Kind::Timetable, false, true, u"短信平台未设置连接成功！"_s},
        {DraftWindow::Kind::Timetable, true, true, u"没有在表内选择要发送的短信及收信人！"_s},
        {DraftWindow::Kind::Swap, true, true, u"发送区还有未发短信！"_s},
        {DraftWindow::Kind::Swap, true, false, u"没有在表内选择要发送的短信及收信人！"_s},
    };
    for (const Case& c : cases) {
        open(c.kind);
        queue->open = c.portOpen;
        if (c.queueBusy)
            queue->items.append(*QueueItem::parse(u"13800000009+old+x"_s));
        dialogs.clear();
        button(u"CmdAutoSend"_s)->click();
        EXPECT_EQ(dialogs.texts(), QStringList{c.message});
        EXPECT_EQ(queue->shown, 1);
        EXPECT_EQ(queue->items.size(), c.queueBusy ? 1 : 0);
    }
    EXPECT_EQ(t.column(u"SELECT COUNT(*) FROM 草稿箱 WHERE 已转发送 IS NOT NULL"_s), QStringList{u"0"_s});
}

// Drafts handed over are marked with the moment; handing them over again asks first, and No
// queues nothing.
TEST_F(DraftWindowTest, ADraftQueuedBeforeIsQueuedAgainOnlyAfterAsking)
{
    // The padded number goes out trimmed, and the ten-digit one is refused by name. The clock is
    // fixed so that the hand-over mark is predictable. Only the draft actually queued is marked,
    // and the selection survives the hand-over.
    addDraft(u"监考"_s, u"期中"_s, u"张三"_s, u" 13800000001 "_s, u"请于周一监考"_s);
    addDraft(u"监考"_s, u"期中"_s, u"李四"_s, u"1380000000"_s, u"请于周二监考"_s);
    ctx.today = [] { return QDate(2026, 3, 9); };
    ctx.timeOfDay = [] { return QTime(8, 5); };
    open(DraftWindow::Kind::Invigilation);
    window->selectRows({0, 1});
    button(u"CmdAutoSend"_s)->click();
    EXPECT_EQ(dialogs.texts(), QStringList{u"当前选中 2 条。 1 条记录已转收发平台窗口，以待发送。\n1 条未转，手机号不是11位数字（李四）。"_s});
    ASSERT_EQ(queue->items.size(), 1);
    EXPECT_EQ(queue->items[0].text(), u"13800000001+请于周一监考+张三"_s);
    const QStringList marks = column(u"已转发送"_s, u"监考"_s);
    EXPECT_EQ(marks[0], u"2026/3/9 08:05"_s);
    EXPECT_EQ(marks[1], u"<null>"_s);
    EXPECT_EQ(window->selectedRows(), (QList<int>{0, 1}));

    queue->items.clear();
    dialogs.clear();
    // One selected draft already carries a mark, so the next hand-over asks first. No queues
    // nothing; Yes queues again, and still only the valid draft.
    dialogs.answerNo();
    button(u"CmdAutoSend"_s)->click();
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].startsWith(u"所选短信中有 1 条已经转批量发送过"_s));
    EXPECT_TRUE(queue->items.isEmpty());
    dialogs.answerYes();
    button(u"CmdAutoSend"_s)->click();
    EXPECT_EQ(queue->items.size(), 1);
}

// Cells highlighted across rows (not the rows' headers) hand over the drafts of those rows.
TEST_F(DraftWindowTest, HighlightedCellsHandOverTheirRows)
{
    addDraft(u"课表"_s, u"t"_s, u"张三"_s, u"13800000001"_s, u"一1A A=初一3.数学"_s);
    addDraft(u"课表"_s, u"t"_s, u"李四"_s, u"13800000002"_s, u"一2A A=初一4.数学"_s);
    addDraft(u"课表"_s, u"t"_s, u"王五"_s, u"13800000003"_s, u"一3A A=初一5.数学"_s);
    open(DraftWindow::Kind::Timetable);
    auto* grid = window->findChild<QTableView*>(u"DataGrid1"_s);
    QAbstractItemModel* model = grid->model();
    // A drag over the text cells of the first two rows, and one more cell of the third.
    grid->selectionModel()->select(QItemSelection(model->index(0, 4), model->index(1, 5)), QItemSelectionModel::Select);
    grid->selectionModel()->select(model->index(2, 3), QItemSelectionModel::Select);
    EXPECT_TRUE(grid->selectionModel()->selectedRows().isEmpty());
    EXPECT_EQ(window->selectedRows(), (QList<int>{0, 1, 2}));
    button(u"CmdAutoSend"_s)->click();
    EXPECT_EQ(dialogs.texts(), QStringList{u"当前选中 3 条。 3 条记录已转收发平台窗口，以待发送。"_s});
    ASSERT_EQ(queue->items.size(), 3);
    EXPECT_EQ(queue->items[1].text(), u"13800000002+一2A A=初一4.数学+李四"_s);
}

TEST_F(DraftWindowTest, InvigilationImportPointsToTheInvigilationWindow)
{
    open(DraftWindow::Kind::Invigilation);
    // Command3 in this window imports nothing: it only points the clerk to the invigilation
    // window, opening with a different line depending on whether drafts exist, and giving their
    // count. The second click also shows the draft that was inserted after the window opened.
    button(u"Command3"_s)->click();
    addDraft(u"监考"_s, u"期中"_s, u"张三"_s, QString(), u"请于周一监考"_s);
    button(u"Command3"_s)->click();
    ASSERT_EQ(dialogs.messages().size(), 2);
    for (const QString& text : dialogs.messages())
        EXPECT_TRUE(text.contains(u"【监考表】窗口点击【导出监考短信】"_s)) << qPrintable(text);
    EXPECT_TRUE(dialogs.messages()[0].startsWith(u"草稿箱中还没有监考短信"_s));
    EXPECT_TRUE(dialogs.messages()[1].startsWith(u"草稿箱中已有 1 条监考短信"_s));
    EXPECT_EQ(window->model().rowCount(), 1);
}

TEST_F(DraftWindowTest, ComposerAsksForTheTitleAndListsTheNewDrafts)
{
    // TeacherNames is indexed from 1, and slot 0 stays empty; days and periods bound the notice
    // that is composed.
    state.DaysPerWeek = 5;
    state.PeriodsPerDay = 4;
    state.TeacherCount = 2;
    state.TeacherNames = {QString(), u"张三"_s, u"李四"_s};
    t.exec(u"INSERT INTO 教师课表 (教师, 节序, 周一) VALUES ('张三', 1, '初一3.数学')"_s);
    open(DraftWindow::Kind::Timetable);
    // Cancelling the title input still composes the drafts, but their title is left null.
    dialogs.answerInputCancel();
    button(u"Command1"_s)->click();
    // 李四 has no lesson yet: no blank draft, and the clerk is told how many were made and skipped.
    EXPECT_EQ(dialogs.texts(), (QStringList{u"请为添入到草稿箱内的该批课表短信输入一个标题："_s,
                                            u"已添加 1 条课表短信。以下 1 名教师在教师课表中还没有课，没有为其生成课表短信（排课后可再次导入）："_s}));
    // The skipped teacher is listed in the detail of a list dialog, not in the message text.
    EXPECT_EQ(dialogs.asked().last().kind, u"list"_s);
    EXPECT_EQ(dialogs.asked().last().detail, u"李四"_s);
    ASSERT_EQ(window->model().rowCount(), 1);
    EXPECT_EQ(window->model().rows().at(0).text, u"一1A A=初一3.数学"_s);
    EXPECT_EQ(window->model().rows().at(0).title, QString());
}

// Editing the recipient cell in the swap window opens Combo1, filled with the two teacher names.
// Choosing index 1 and closing the window stores the second name.
TEST_F(DraftWindowTest, SwapRecipientsArePickedFromTheTeachers)
{
    state.TeacherCount = 2;
    state.TeacherNames = {QString(), u"张三"_s, u"李四"_s};
    addDraft(u"调课"_s, u"周三调课"_s, QString(), QString(), u"三2A A=初一3.数学"_s);
    open(DraftWindow::Kind::Swap);
    window->show();
    auto* grid = window->findChild<QTableView*>(u"DataGrid1"_s);
    const QModelIndex cell = window->model().index(0, static_cast<int>(DraftField::Recipient));
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    auto* combo = window->findChild<QComboBox*>(u"Combo1"_s);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 2);
    combo->setCurrentIndex(1);
    window->close();
    EXPECT_EQ(column(u"收信人"_s, u"调课"_s), QStringList{u"李四"_s});
}

} // namespace

namespace {

// The hidden pair of buttons between the drafts and the platform's single send. A draft saved
// from the send area takes the window's kind, so it stands in this window rather than in none.
TEST_F(DraftWindowTest, SendAreaToDraftAndBack)
{
    // Command2 refuses an empty send area. A filled send area is saved trimmed, as a draft of this
    // window's kind.
    open(DraftWindow::Kind::Swap);
    button(u"Command2"_s)->click();
    EXPECT_EQ(dialogs.lastText(), u"主窗口内发送内容为空！无需保存。"_s);
    queue->area = {QString(), u" 周三第2节改上数学 "_s};
    button(u"Command2"_s)->click();
    EXPECT_EQ(dialogs.lastText(), u"发送区内容已存到草稿箱中，请添写该草稿的标题、类型、收信人、手机号码等内容到该行！"_s);
    ASSERT_EQ(window->model().rowCount(), 1);
    EXPECT_EQ(window->model().rows().at(0).text, u"周三第2节改上数学"_s);

    // CmdIN needs a selected draft first. It then appends the draft's text after the send-area
    // text already there, keeps the send area's phone, and asks whether to close the window; No
    // keeps it open.
    queue->area = {u"139"_s, u"前文"_s};
    button(u"CmdIN"_s)->click();
    EXPECT_EQ(dialogs.lastText(), u"须先选一行草稿内容！"_s);
    window->selectRows({0});
    dialogs.answerNo();
    button(u"CmdIN"_s)->click();
    EXPECT_EQ(dialogs.lastText(), u"已将选定的草稿内容加入到发送区，现在关闭草稿箱窗口吗？"_s);
    EXPECT_EQ(queue->area.text, u"前文周三第2节改上数学"_s);
    EXPECT_EQ(queue->area.phone, u"139"_s);
}

} // namespace
