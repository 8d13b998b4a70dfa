/*
 * Drives LessonSwapWindow through its named child widgets: buttons are clicked, line edits typed
 * into, and the dialog texts, records grid, board and printer inspected. SwapFixture builds one
 * class with two lessons, both marked on a FakeBoard. It also sets up matching teacher timetables
 * in the plan and the database, scripted dialog answers, a recording printer and a fixed clock.
 * The tests follow the window's order of use: check the two marked lessons, which fills the lesson
 * texts and the verdict, then save, print, copy or delete stored swaps, show a stored swap on the
 * board, and close. A replaced plan drops the checked swap.
 */
#include "substitution/ui/lessonswapwindow.h"

#include "platform/settings.h"
#include "scheduling/schoolplan.h"
#include "substitutionfixture.h"
#include "support/recordingopener.h"
#include "support/recordingprinter.h"
#include "support/scripteddialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The board as the tests set it up, and what the window asked of it.
struct BoardState {
    // Empty means the board offers the window nothing; marks holds the week indices of the marked
    // cells.
    std::optional<SwapBoardView> view;
    // Clearing the board shows up here as an empty entry.
    QVector<QVector<LessonSwap::Line>> drawn;   // every showLines call
    int marksCleared = 0;
};

class FakeBoard : public SwapBoard {
public:
    explicit FakeBoard(BoardState& s) : m_s(s) {}
    // Returns a copy on each call, so a test can change the view between presses and the window
    // sees the new one.
    std::optional<SwapBoardView> view() const override { return m_s.view; }
    void showLines(const QVector<LessonSwap::Line>& lines) override { m_s.drawn << lines; }
    void clearMarks() override { ++m_s.marksCleared; }

private:
    // The state is held by reference; the fixture declares board before window, so the window and
    // this board are destroyed before it.
    BoardState& m_s;
};

// The class 高一1 with 语文 (张三) on Monday period 1 and 数学 (李四) on Wednesday period 2, both
// marked for the swap.
struct SwapFixture : SubstitutionFixture {
    ScriptedDialogs dialogs;
    AppSettings settings{t.folder() + u"settings.ini"_s};
    RecordingOpener opener;
    SchoolPlan plan;
    BoardState board;
    RecordingPrinter* printer = nullptr;
    std::unique_ptr<LessonSwapWindow> window;

    SwapFixture()
    {
        state.ClassCount = 1;
        // Five days and four periods: index(day, period) comes out as (period − 1) × 5 + (day −
        // 1), so Monday period 1 is 0 and Wednesday period 2 is 7.
        plan.week = Week{5, 4, 2};
        ClassTimetable& c = plan.classTimetables[u"高一1"_s];
        c = plan.emptyClassTimetable();
        c.cells[plan.week.index(1, 1)] = Lesson{u"语文"_s, u"张三"_s};
        c.cells[plan.week.index(3, 2)] = Lesson{u"数学"_s, u"李四"_s};
        for (const auto& [who, slot, text] : {std::tuple{u"张三"_s, Slot{1, 1}, u"高一1.语文"_s},
                                              std::tuple{u"李四"_s, Slot{3, 2}, u"高一1.数学"_s}}) {
            plan.teacherTimetables[who] = plan.emptyTeacherTimetable();
            plan.teacherTimetables[who].cells[plan.week.index(slot)] = text;
            // Each database row is one period across five days, with the lesson text at position
            // day − 1.
            QStringList days(5);
            days[slot.day - 1] = text;
            teacherRow(who, slot.period, days);
        }
        board.view = SwapBoardView{u"高一1"_s, c, {plan.week.index(1, 1), plan.week.index(3, 2)}, &plan};
        // The raw pointer is taken before ownership moves into the window, so the tests can still
        // read the printer's jobs.
        auto owned = std::make_unique<RecordingPrinter>();
        printer = owned.get();
        // The clock returns a fixed day, and the saved row's date is built from it.
        window = std::make_unique<LessonSwapWindow>(AppContext{t.db, state, dialogs, settings, opener, t.notifier,
                                                                               [] { return QDate(2024, 3, 1); }},
                                                    std::make_unique<FakeBoard>(board), std::move(owned));
    }
    template <typename T> T* find(const QString& name) { return window->findChild<T*>(name); }
    void press(const QString& name) { find<QPushButton>(name)->click(); }
    void type(const QString& name, const QString& text) { find<QLineEdit>(name)->setText(text); }
    QString text(const QString& name) { return find<QLineEdit>(name)->text(); }
    QString verdict() { return find<QLabel>(u"Label8"_s)->text(); }
    QTableView* records() { return find<QTableView>(u"DataGrid5"_s); }
    // Rows are selected in the order given, which the copy test relies on.
    void select(std::initializer_list<int> rows)
    {
        records()->selectionModel()->clearSelection();
        for (int row : rows)
            records()->selectionModel()->select(records()->model()->index(row, 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    void storeSwap(const QString& date, const QString& text, const QVariant& note = QVariant())
    {
        t.exec(u"INSERT INTO 换课信息 (日期, 换课信息, 注) VALUES (?, ?, ?)"_s, {date, text, note});
        // The announcement, with no origin, makes the window reload its records grid.
        t.notifier.announce(DataChange{{u"换课信息"_s}, {}, {}, nullptr});
    }
};

const QString kMarkTwo =
    u"班级课表内所选的拟换课程必须是两节课（以斜体字标识），请重新标选。标选方法：按住Shift键后用鼠标点击课程单元。"_s;

TEST(LessonSwapWindow, ChecksTheMarkedLessonsAndSavesOnlyAfterAYes)
{
    SwapFixture f;
    // Before any check the verdict still reads its caption, so hand-typed lessons are refused.
    f.type(u"Text1"_s, u"x"_s);
    f.type(u"Text2"_s, u"y"_s);
    f.type(u"Text3"_s, u"2024-03-05"_s);
    f.type(u"Text4"_s, u"2024-03-12"_s);
    f.press(u"Command9"_s);
    EXPECT_EQ(f.dialogs.lastText(), u"所选课程不能互换 所以无需保存！"_s);

    // One mark and three marks are both refused, and the texts and the verdict stay as they were.
    for (const QVector<int>& marks : {QVector<int>{0}, QVector<int>{0, 7, 12}}) {
        f.board.view->marks = marks;
        f.press(u"Command13"_s);
        EXPECT_EQ(f.dialogs.lastText(), kMarkTwo);
        EXPECT_EQ(f.text(u"Text1"_s), u"x"_s);
        EXPECT_EQ(f.verdict(), u"可否互换："_s);
    }

    // 0 and 7 are Monday period 1 and Wednesday period 2.
    f.board.view->marks = {0, 7};
    f.press(u"Command13"_s);
    EXPECT_EQ(f.text(u"Text1"_s), u"张三 星期一第1节 高一1 语文"_s);
    EXPECT_EQ(f.text(u"Text2"_s), u"李四 星期三第2节 高一1 数学"_s);
    EXPECT_EQ(f.verdict(), u"可否互换： 可以互换。"_s);
    f.find<QWidget>(u"Option3"_s)->setProperty("checked", true);
    // With Option3 checked the save goes through. The row holds the clock's date, both teachers
    // joined by a slash, no second party (shown as ~), and the execution span taken from Text3 and
    // Text4.
    f.press(u"Command9"_s);
    EXPECT_EQ(f.t.column(u"SELECT 日期 || '|' || 换课人 || '|' || coalesce(被换人, '~') || '|' || 注 FROM 换课信息"_s),
              QStringList{u"2024年03月01日|张三/李四|~|执行时间：2024-03-05--2024-03-12"_s});
    EXPECT_EQ(f.records()->model()->rowCount(), 1);
    // Saving the same swap again is refused with a message.
    f.press(u"Command9"_s);
    EXPECT_EQ(f.dialogs.lastText(), u"该项换课信息已保存。"_s);

    // The same two lessons stored the other way round: each question asked, the last answer decides.
    f.t.exec(u"UPDATE 换课信息 SET 换课信息 = ?"_s, {u"互换=李四 星期三第2节 高一1 数学<-->张三 星期一第1节 高一1 语文"_s});
    // The stored swap names the same two lessons in reverse order, so the check asks two
    // questions. The second answer decides: yes gives the cannot-swap verdict and no the can-swap
    // one, whatever the first answer.
    for (const auto& [first, second, expected] : {std::tuple{false, true, u"可否互换： 不能互换。"_s},
                                                  std::tuple{true, false, u"可否互换： 可以互换。"_s}}) {
        const qsizetype before = f.dialogs.asked().size();
        first ? f.dialogs.answerYes() : f.dialogs.answerNo();
        second ? f.dialogs.answerYes() : f.dialogs.answerNo();
        f.press(u"Command13"_s);
        ASSERT_EQ(f.dialogs.asked().size(), before + 2);
        EXPECT_TRUE(f.dialogs.asked().at(before).text.startsWith(u"原始课表内本来可以互换"_s));
        EXPECT_TRUE(f.dialogs.asked().at(before + 1).text.startsWith(u"原生课表内本来可以互换"_s));
        EXPECT_EQ(f.verdict(), expected);
    }

    // Two lessons of one teacher cannot be swapped, and no stored swap is asked about.
    f.board.view->week.cells[f.plan.week.index(3, 2)] = Lesson{u"数学"_s, u"张三"_s};
    // Both marked lessons now belong to one teacher, so the verdict is cannot-swap at once and
    // nothing is asked.
    f.plan.teacherTimetables[u"张三"_s].cells[f.plan.week.index(3, 2)] = u"高一1.数学"_s;
    const qsizetype before = f.dialogs.asked().size();
    f.press(u"Command13"_s);
    EXPECT_EQ(f.verdict(), u"可否互换： 不能互换。"_s);
    EXPECT_EQ(f.dialogs.asked().size(), before);
}

TEST(LessonSwapWindow, GuideTextKeepsItsParagraphs)
{
    SwapFixture f;
    // The guide keeps its CR LF paragraph breaks and its leading indents.
    f.press(u"Command12"_s);
    const QString guide = f.dialogs.lastText();
    EXPECT_TRUE(guide.startsWith(u"提示：\r\n     换课操作是在本班级课表内"_s));
    EXPECT_TRUE(guide.contains(u"保存历史记录）\r\n\r\n     方法："_s));
    EXPECT_TRUE(guide.contains(u"无用的换课记录信息 \r\n\r\n     如果涉及"_s));
    EXPECT_TRUE(guide.endsWith(u"不对等的课程调换安排。\r\n"_s));
}

TEST(LessonSwapWindow, RecordsCopiedInSelectionOrderAndDeletedAfterAYes)
{
    SwapFixture f;
    f.storeSwap(u"d"_s, u"互换=a<-->b"_s, u"执行时间：1--2"_s);
    // A swap with no note; it is copied as its text followed by two spaces.
    f.storeSwap(u"d"_s, u"互换=c<-->d"_s);
    f.storeSwap(u"d"_s, u"互换=e<-->f"_s, u"执行时间：3--4"_s);
    ASSERT_EQ(f.records()->model()->rowCount(), 3);

    f.press(u"Command7"_s);   // nothing selected: nothing copied, nothing said
    EXPECT_TRUE(f.dialogs.asked().isEmpty());
    QApplication::clipboard()->clear();
    f.select({2, 1});
    // Rows selected as 2 then 1 are copied in that order, each as text, two spaces, note and CR
    // LF.
    f.press(u"Command7"_s);
    EXPECT_EQ(f.dialogs.lastText(), u"已复制到系统剪切板!可以提供粘贴到其他文本中使用."_s);
    EXPECT_EQ(QApplication::clipboard()->text(), u"互换=e<-->f  执行时间：3--4\r\n互换=c<-->d  \r\n"_s);

    // A no leaves all three rows; the question gives the count of selected rows.
    f.dialogs.answerNo();
    f.press(u"Command8"_s);
    EXPECT_EQ(f.dialogs.asked().last().text, u"确认要删除所选的  2 行吗?"_s);
    EXPECT_EQ(f.dialogs.asked().last().title, u"Edit records"_s);
    EXPECT_EQ(f.t.column(u"SELECT count(*) FROM 换课信息"_s), QStringList{u"3"_s});
    f.dialogs.answerYes();
    // A yes deletes the two selected rows, and the grid reloads to one.
    f.press(u"Command8"_s);
    EXPECT_EQ(f.t.column(u"SELECT 换课信息 FROM 换课信息"_s), QStringList{u"互换=a<-->b"_s});
    EXPECT_EQ(f.records()->model()->rowCount(), 1);
}

TEST(LessonSwapWindow, ShowsTheSwapsOfTheSelectedDateAndClosesClearingTheMarks)
{
    SwapFixture f;
    const QString day = u"2024年03月04日"_s;
    f.storeSwap(day, u"互换=张三 星期一第1节 高一1 语文<-->李四 星期三第2节 高一1 数学"_s);
    f.storeSwap(u"2024年03月05日"_s, u"互换=张三 星期二第1节 高一1 语文<-->李四 星期二第2节 高一1 数学"_s);
    f.storeSwap(day, u"互换=张三 星期一第1节 高一10 语文<-->李四 星期三第2节 高一10 数学"_s);
    f.storeSwap(day, u"互换=王五 星期五第4节 高一1 英语<-->李四 星期四第3节 高一1 数学"_s);
    f.storeSwap(day, u"互换=张三 星期二第1节 高二3 语文<-->李四 星期二第2节 高二3 数学"_s);

    f.press(u"CmdShow"_s);   // no row chosen: the old lines go, nothing is drawn
    ASSERT_EQ(f.board.drawn.size(), 1);
    EXPECT_TRUE(f.board.drawn.last().isEmpty());

    // The last row belongs to another class, so showing it is refused and the board is cleared.
    f.records()->setCurrentIndex(f.records()->model()->index(4, 0));
    f.press(u"CmdShow"_s);
    EXPECT_EQ(f.dialogs.lastText(), u"须点选换课记录表内的指定行（高亮度显示）并且是当前班级的课程。"_s);
    EXPECT_TRUE(f.board.drawn.last().isEmpty());

    // The 高一10 row of that date is not drawn: only texts holding "高一1 " are.
    f.records()->setCurrentIndex(f.records()->model()->index(0, 0));
    // Row 0's date also holds the swap at Friday period 4 and Thursday period 3, which is drawn
    // too; the row of the other date is not.
    f.press(u"CmdShow"_s);
    // Each line runs from the first lesson's index to the second's: Friday period 4 is 3 × 5 + 4 =
    // 19 and Thursday period 3 is 2 × 5 + 3 = 13.
    const QVector<std::pair<int, int>> expected{{0, 7}, {19, 13}};
    QVector<std::pair<int, int>> drawn;
    for (const LessonSwap::Line& l : f.board.drawn.last())
        drawn.append({l.from, l.to});
    EXPECT_EQ(drawn, expected);
    // The list keeps every row, so the next check still meets the other dates' swaps.
    EXPECT_EQ(f.records()->model()->rowCount(), 5);

    // With no class, close clears the lines but keeps the marks and leaves the window open; with a
    // class, it clears the marks and hides the window.
    f.state.ClassCount = 0;
    f.window->show();
    f.press(u"Command10"_s);
    EXPECT_TRUE(f.board.drawn.last().isEmpty());
    EXPECT_EQ(f.board.marksCleared, 0);
    EXPECT_TRUE(f.window->isVisible());
    f.state.ClassCount = 1;
    f.press(u"Command10"_s);
    EXPECT_EQ(f.board.marksCleared, 1);
    EXPECT_FALSE(f.window->isVisible());
}

// The board's 早读节号为空 choice: its first row is the early reading, so period numbers shift by one
// in the texts the window writes and reads.
TEST(LessonSwapWindow, PeriodsFollowTheBoardsEarlyReadingChoice)
{
    SwapFixture f;
    f.board.view->earlyReading = true;
    f.press(u"Command13"_s);
    // The board's first row is early reading, so Monday's first row is written as period 0 and
    // Wednesday's second as period 1.
    EXPECT_EQ(f.text(u"Text1"_s), u"张三 星期一第0节 高一1 语文"_s);
    EXPECT_EQ(f.text(u"Text2"_s), u"李四 星期三第1节 高一1 数学"_s);

    // A stored swap is read the same way: its "第1节" is the board's second row.
    f.storeSwap(u"2024年03月04日"_s, u"互换=张三 星期一第1节 高一1 语文<-->李四 星期三第2节 高一1 数学"_s);
    f.records()->setCurrentIndex(f.records()->model()->index(0, 0));
    f.press(u"CmdShow"_s);
    ASSERT_FALSE(f.board.drawn.last().isEmpty());
    // Stored period 1 maps to board row 2, giving index(1, 2), and stored period 2 gives index(3,
    // 3).
    EXPECT_EQ(f.board.drawn.last().first().from, f.plan.week.index(1, 2));
    EXPECT_EQ(f.board.drawn.last().first().to, f.plan.week.index(3, 3));

    // Both lessons are now those of the stored swap: asked about each, the clerk does not give up.
    f.board.view->earlyReading = false;
    // Two queued answers, one for each question asked about the stored swap that matches the
    // marked lessons.
    f.dialogs.answerNo();
    f.dialogs.answerNo();
    f.press(u"Command13"_s);
    EXPECT_EQ(f.text(u"Text1"_s), u"张三 星期一第1节 高一1 语文"_s);
}

// A one-key clear or restore replaced the plan the checked lessons came from: the window
// forgets them and the board's lines and marks, so nothing of the old swap is saved or printed.
TEST(LessonSwapWindow, AReplacedPlanLeavesNoSwapToSaveOrPrint)
{
    SwapFixture f;
    f.press(u"Command13"_s);
    ASSERT_EQ(f.text(u"Text1"_s), u"张三 星期一第1节 高一1 语文"_s);
    ASSERT_EQ(f.verdict(), u"可否互换： 可以互换。"_s);
    f.type(u"Text3"_s, u"2024-03-05"_s);
    f.type(u"Text4"_s, u"2024-03-12"_s);
    const qsizetype drawnBefore = f.board.drawn.size();

    // Clears both lesson texts, resets the verdict, and sends one empty showLines and one
    // clearMarks.
    f.t.notifier.announcePlanReplaced();

    EXPECT_EQ(f.text(u"Text1"_s), u""_s);
    EXPECT_EQ(f.text(u"Text2"_s), u""_s);
    EXPECT_EQ(f.verdict(), u"可否互换："_s);
    ASSERT_EQ(f.board.drawn.size(), drawnBefore + 1);
    EXPECT_TRUE(f.board.drawn.last().isEmpty());
    EXPECT_EQ(f.board.marksCleared, 1);
    // Printing and saving are both refused afterwards: no print job and no stored row.
    f.press(u"Command11"_s);
    EXPECT_EQ(f.dialogs.lastText(), u"请先标选两节课并点击【换 课】。"_s);
    EXPECT_TRUE(f.printer->jobs.isEmpty());
    f.press(u"Command9"_s);
    EXPECT_EQ(f.dialogs.lastText(), u"未选定两节拟换课程。"_s);
    EXPECT_EQ(f.t.column(u"SELECT COUNT(*) FROM 换课信息"_s), QStringList{u"0"_s});
}

TEST(LessonSwapWindow, PrintsTheNoticeOfTheLastCheckOnOnePortraitPage)
{
    SwapFixture f;
    // Printing before any check is refused, and nothing is sent to the printer.
    f.press(u"Command11"_s);
    EXPECT_TRUE(f.printer->jobs.isEmpty());
    EXPECT_EQ(f.dialogs.lastText(), u"请先标选两节课并点击【换 课】。"_s);

    f.press(u"Command13"_s);
    f.type(u"Text3"_s, u"2024-03-05"_s);
    f.type(u"Text4"_s, u"2024-03-12"_s);
    // After a check with both execution dates filled in, printing gives one finished portrait
    // document of one page.
    f.press(u"Command11"_s);
    ASSERT_EQ(f.printer->documents.size(), 1);
    EXPECT_EQ(f.printer->finished, 1);
    const RecordedDocument& doc = f.printer->documents[0];
    EXPECT_EQ(doc.orientation, PageOrientation::Portrait);
    ASSERT_EQ(doc.pages.size(), 1);
    QStringList texts;
    for (const RecordedText& t : doc.pages[0].texts)
        texts << t.text;
    EXPECT_TRUE(texts.contains(u"张三老师："_s));
    EXPECT_TRUE(texts.contains(u"   现将 高一1 班 星期一第1节 您的  语文 课"_s));
    EXPECT_TRUE(texts.contains(u"请于 2024-03-05 至 2024-03-12 时段内执行。（参考下表）"_s));
    // Both teachers have stored weeks here, so each gets titled tables, and the second lesson
    // appears in two of them.
    EXPECT_EQ(texts.count(u"李四老师"_s), 2);
    EXPECT_EQ(texts.count(u"高一1.数学"_s), 2);

    // With failBeginAt set to 0 the print fails: the window shows the printer's failure text and
    // no new document is recorded.
    f.printer->failBeginAt = 0;
    f.press(u"Command11"_s);
    EXPECT_EQ(f.dialogs.lastText(), f.printer->failure);
    EXPECT_EQ(f.printer->documents.size(), 1);
}

} // namespace
