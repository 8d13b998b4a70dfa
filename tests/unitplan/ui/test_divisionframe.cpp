/*
 * Drives the unit plan window's division frame through its buttons and checks both what the grid
 * shows and what the 走班过程, 分层计划 and 选课回信 tables hold afterwards. FrameFixture gathers the student
 * data, a SharedState with capacity 50, scripted dialogs, settings in the test folder and a
 * recording opener, and open() builds the window from them. Each dialog answer must be queued
 * before the press that asks for it, because the scripted dialogs hand the answers out in the
 * order they were queued. shown, select and stored are the three views a test uses: the grid as
 * displayed, the grid's selection, and the stored rows in insertion order.
 */
#include "unitplan/ui/unitplanwindow.h"

#include "classdivisionfixture.h"
#include "core/sharedstate.h"
#include "platform/settings.h"
#include "support/recordingopener.h"
#include "support/scripteddialogs.h"

#include <QApplication>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct FrameFixture {
    ClassDivisionFixture f;
    SharedState state;
    ScriptedDialogs dialogs;
    // Members are built in declaration order, so f already exists here and its folder can name the
    // settings file.
    AppSettings settings{f.t.folder() + u"settings.ini"_s};
    RecordingOpener opener;
    std::unique_ptr<UnitPlanWindow> window;

    FrameFixture()
    {
        // The division reads its capacity from this state, so Text1 shows 50 and a split of 123
        // students gives rows of 50, 50 and 23.
        state.ClassCapacity = 50;
        state.AppFolder = f.t.folder();
    }
    void open()
    {
        // The window is built here and not in the constructor, so each test can add its rows
        // before the window first opens.
        window = std::make_unique<UnitPlanWindow>(AppContext{f.t.db, state, dialogs, settings, opener, f.t.notifier});
        window->resize(1366, 768);
    }
    // findChild returns null when no child has this name and type, which the callers check or
    // assert on.
    template <typename T> T* find(const QString& name) { return window->findChild<T*>(name); }
    void press(const QString& name)
    {
        auto* b = find<QPushButton>(name);
        // A missing or disabled button fails the test and skips the click; ASSERT_* leaves only
        // this helper, so the calling test keeps running past it.
        ASSERT_NE(b, nullptr) << name.toStdString();
        ASSERT_TRUE(b->isEnabled()) << name.toStdString();
        b->click();
    }
    QGroupBox* frame() { return find<QGroupBox>(u"frame2"_s); }
    // The division grid's column of a field, top to bottom as shown.
    QStringList shown(const QString& field)
    {
        QTableView* grid = find<QTableView>(u"DataGrid3"_s);
        const QAbstractItemModel* m = grid->model();
        // If no header matches, column stays -1, index(r, -1) is invalid, and every entry comes
        // back as an empty string. If several headers match, the last one wins.
        int column = -1;
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == field)
                column = c;
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, column).data().toString();
        return out;
    }
    // Selects whole grid rows one after the other, as the clerk clicks their row selectors.
    void select(const QList<int>& rows)
    {
        QTableView* grid = find<QTableView>(u"DataGrid3"_s);
        const QAbstractItemModel* m = grid->model();
        // Each call adds to the selection without clearing it, and the merge test relies on the
        // order of these calls.
        for (const int r : rows)
            grid->selectionModel()->select(QItemSelection(m->index(r, 0), m->index(r, m->columnCount() - 1)),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // "选课回信 人数 班号 固二 走一 班人数" of every stored row, "-" for no value.
    QStringList stored() const
    {
        // NULL shows as "-", but an empty string shows as nothing, so a row whose marks were
        // blanked and whose 班人数 was set to 0 reads "/物理/化学/生物/ 50    0".
        return f.t.column(u"SELECT 选课回信 || ' ' || 人数 || ' ' || COALESCE(班号, '-') || ' ' || COALESCE(固二, '-') || ' ' "
                          u"|| COALESCE(走一, '-') || ' ' || COALESCE(班人数, '-') FROM 走班过程 ORDER BY rowid"_s);
    }
};

void mouse(QWidget* target, QEvent::Type type, Qt::MouseButton button, QPoint at)
{
    // A move carries no pressed button, while a press carries its own button. The global point is
    // mapped from the frame-local one, so the frame can compare either.
    QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), button,
                      type == QEvent::MouseMove ? Qt::NoButton : button, Qt::NoModifier);
    // sendEvent delivers the event before it returns, so the frame's position and title can be
    // checked on the next line.
    QApplication::sendEvent(target, &event);
}

} // namespace

// The clerk's road: start, propose, name the classes, accept.
TEST(DivisionFrame, StartRecommendAndAccept)
{
    FrameFixture w;
    // There are 49 + 30 + 15 = 94 students, the count that Label11 shows after the accept.
    w.f.addStudents(u"甲"_s, 49, u"/物理/生物/化学/"_s);
    w.f.addStudents(u"乙"_s, 30, u"/物理/化学/地理/"_s);
    w.f.addStudents(u"丙"_s, 15, u"/物理/化学/政治/"_s);
    w.open();
    EXPECT_FALSE(w.frame()->isVisible());
    w.window->show();

    w.press(u"Command5"_s);
    EXPECT_TRUE(w.frame()->isVisible());
    EXPECT_TRUE(w.dialogs.texts().isEmpty());
    // The capacity the division reads, shown, not taken from the box.
    const auto* capacity = w.find<QLineEdit>(u"Text1"_s);
    ASSERT_NE(capacity, nullptr);
    EXPECT_EQ(capacity->text().trimmed(), u"50"_s);
    EXPECT_TRUE(capacity->isReadOnly());
    // Stored largest first, shown by choice string (地理, 生物, 政治 in Chinese collation).
    EXPECT_EQ(w.f.process(), (QStringList{u"/物理/化学/生物/ 49"_s, u"/物理/化学/地理/ 30"_s, u"/物理/化学/政治/ 15"_s}));
    EXPECT_EQ(w.shown(u"人数"_s), (QStringList{u"30"_s, u"49"_s, u"15"_s}));

    // This "2/8" answers the prompt that CmdFAN raises. The 49 stay alone as class 1 because 49 ≤
    // 50, and 30 + 15 = 45 are combined as 二合2, with 地走 and 政走 as their moving subjects.
    w.dialogs.answerInput(u"2/8"_s);
    w.press(u"CmdFAN"_s);
    EXPECT_EQ(w.dialogs.texts().value(0).left(10), u"系统推荐分班方案时可"_s);
    EXPECT_EQ(w.f.t.column(u"SELECT 选课回信 || ' ' || 班号 || ' ' || 走一 FROM 走班过程 ORDER BY rowid"_s),
              (QStringList{u"/物理/化学/生物/ 1 无"_s, u"/物理/化学/地理/ 二合2 地走"_s, u"/物理/化学/政治/ 二合2 政走"_s}));
    EXPECT_EQ(w.shown(u"班号"_s), (QStringList{u"二合2"_s, u"1"_s, u"二合2"_s}));

    // 年级 and 班别 are filled in directly here: class 1 goes to 班别 1, and the combined class goes to
    // 2.
    w.f.t.exec(u"UPDATE 走班过程 SET 年级 = '高二', 班别 = CASE 班号 WHEN '1' THEN '1' ELSE '2' END"_s);
    w.dialogs.clear();
    w.dialogs.answerYes();
    w.press(u"Command8"_s);
    EXPECT_EQ(w.dialogs.texts(), (QStringList{u"本系统选课制式是6选3 还是7选3，是6选3吗？"_s,
                                              u"已完成单元计划表内容的自动填写操作！（其余内容须手工填写操作）"_s}));
    // Unit name and count are concatenated: 无1 with 49 gives 无149, 地走2 with 30 gives 地走230, and
    // 政走2 with 15 gives 政走215.
    EXPECT_EQ(w.f.t.column(u"SELECT 单元名称 || 学生数 FROM 分层计划 ORDER BY rowid"_s),
              (QStringList{u"无149"_s, u"地走230"_s, u"政走215"_s}));
    EXPECT_EQ(w.find<QLabel>(u"Label11"_s)->text(), u"学生数： 94"_s);
    // After the accept, the grid is shown again in a different order than before.
    EXPECT_EQ(w.shown(u"班号"_s), (QStringList{u"1"_s, u"二合2"_s, u"二合2"_s}));
    EXPECT_TRUE(w.dialogs.allAnswersUsed());
}

// A year a choose-three window already planned is named before the division overwrites its home
// classes: No leaves the plan and the replies as they were.
TEST(DivisionFrame, AcceptingOverAChooseThreeYearAsksFirst)
{
    FrameFixture w;
    w.f.addStudents(u"甲"_s, 49, u"/物理/生物/化学/"_s);
    w.open();
    w.window->show();
    w.press(u"Command5"_s);
    w.dialogs.answerInput(u"2/8"_s);
    w.press(u"CmdFAN"_s);
    w.f.t.exec(u"UPDATE 走班过程 SET 年级 = '高二', 班别 = '1'"_s);
    w.f.t.exec(u"UPDATE 选课回信 SET 导师班 = '高二9', 物理班 = '高二7' WHERE rowid = 2"_s);
    const QString name = w.f.t.column(u"SELECT 姓名 FROM 选课回信 WHERE rowid = 2"_s).value(0);
    w.dialogs.clear();
    // This No answers the mixed-way warning, which is the only text shown, so nothing else is
    // asked.
    w.dialogs.answerNo();
    w.press(u"Command8"_s);
    EXPECT_EQ(w.dialogs.texts(),
              QStringList{u"选课回信中已有 1 名学生按“选三”走班规划排定了物理班…信息班，如 "_s + name
                          + u"（导师班 高二9，物理班 高二7）。接受本次固二走一分班将改写导师班和固二，但这些学科班仍会留着，"
                            u"两种走班方式混在一起，课表将与学生对不上。仍要接受分班吗？"_s});
    EXPECT_EQ(w.f.t.column(u"SELECT COUNT(*) FROM 分层计划"_s), QStringList{u"0"_s});
    EXPECT_EQ(w.f.t.column(u"SELECT 导师班 FROM 选课回信 WHERE rowid = 2"_s), QStringList{u"高二9"_s});

    w.dialogs.clear();
    // With two yeses queued, the accept goes through and writes the single unit for the 49
    // students.
    w.dialogs.answerYes();
    w.dialogs.answerYes();
    w.press(u"Command8"_s);
    EXPECT_EQ(w.f.t.column(u"SELECT COUNT(*) FROM 分层计划"_s), QStringList{u"1"_s});
}

// 选课回信 holds the one grade that is choosing: a 班号 whose students' 班级 are of two grades is
// named before anything is written, and No leaves the plan and the replies as they were.
TEST(DivisionFrame, AcceptingAClassOfTwoGradesAsksFirst)
{
    FrameFixture w;
    w.f.addStudents(u"甲"_s, 49, u"/物理/生物/化学/"_s);
    // Rows 2, 3 and 4 become 高一3 and the rest become 高二1, which gives the 3 and 46 named in the
    // warning.
    w.f.t.exec(u"UPDATE 选课回信 SET 班级 = CASE WHEN rowid IN (2, 3, 4) THEN '高一3' ELSE '高二1' END"_s);
    w.open();
    w.window->show();
    w.press(u"Command5"_s);
    w.dialogs.answerInput(u"2/8"_s);
    w.press(u"CmdFAN"_s);
    w.f.t.exec(u"UPDATE 走班过程 SET 年级 = '高二', 班别 = '1'"_s);
    w.dialogs.clear();
    w.dialogs.answerYes();
    // The Yes answers the 6选3 question, which comes before the grade check. The No then refuses at
    // the check, before any 导师班 is written.
    w.dialogs.answerNo();
    w.press(u"Command8"_s);
    EXPECT_EQ(w.dialogs.texts(),
              (QStringList{u"本系统选课制式是6选3 还是7选3，是6选3吗？"_s,
                           u"以下班号录取的学生按选课回信中的班级属于不同的年级：\n"
                           u"班号 1（高二1）：高二 46 名（如 甲1，班级 高二1）、高一 3 名（如 甲2，班级 高一3）\n"
                           u"选课回信应只含正在选课的一个年级的学生：不同年级的学生分进同一个班，其中一个年级的学生将得到另一年级的课表。"
                           u"仍要接受分班吗？（选“否”则不作任何改动，可先在选课回信中删去另一年级的学生再分班）"_s}));
    EXPECT_EQ(w.f.t.column(u"SELECT COUNT(*) FROM 分层计划"_s), QStringList{u"0"_s});
    EXPECT_EQ(w.f.t.column(u"SELECT COUNT(*) FROM 选课回信 WHERE 导师班 IS NOT NULL"_s), QStringList{u"0"_s});
    EXPECT_TRUE(w.dialogs.allAnswersUsed());

    w.dialogs.clear();
    w.dialogs.answerYes();
    w.dialogs.answerYes();
    w.press(u"Command8"_s);
    EXPECT_EQ(w.f.t.column(u"SELECT 单元名称 || 学生数 FROM 分层计划"_s), QStringList{u"无149"_s});
}

TEST(DivisionFrame, SecondStartStatisticsAndClear)
{
    FrameFixture w;
    w.f.addStudents(u"甲"_s, 3, u"/物理/生物/化学/"_s);
    w.open();
    w.press(u"Command5"_s);
    // The window is never shown, yet the presses still work; the second start is refused because
    // the process table already holds the first one's row.
    w.press(u"Command5"_s);
    EXPECT_EQ(w.dialogs.lastText(), u"当前分班过程表不为空。可点击查看分班。若重启分班，须先进行清空。"_s);

    w.press(u"Command18"_s);
    EXPECT_EQ(w.dialogs.lastText(), u"当前分班过程表内 总人数： 3  其中，标注常规班的常规班级人数： 0"_s);

    // This No keeps the single row that holds all three students.
    w.dialogs.answerNo();
    w.press(u"Command14"_s);
    EXPECT_EQ(w.f.process().size(), 1);
    w.dialogs.answerYes();
    w.press(u"Command14"_s);
    EXPECT_EQ(w.dialogs.lastText(), u"真的要清空分班过程表吗？"_s);
    EXPECT_TRUE(w.f.process().isEmpty());
    EXPECT_TRUE(w.shown(u"人数"_s).isEmpty());
    w.press(u"Command18"_s);
    EXPECT_EQ(w.dialogs.lastText(), u"当前分班过程表内 总人数： 0  其中，标注常规班的常规班级人数： 0"_s);
}

// A right press starts and ends the following; while following, the frame moves by the pointer's
// offset from the press, so the pointer keeps its place on the frame.
TEST(DivisionFrame, FollowsThePointerByItsOffset)
{
    FrameFixture w;
    w.open();
    w.window->show();
    w.press(u"Command17"_s);
    QGroupBox* frame = w.frame();
    frame->move(100, 60);
    EXPECT_EQ(frame->title(), u"分班过程：(右击鼠标开启移动)"_s);

    // Before any right press, a move leaves the frame where it is.
    mouse(frame, QEvent::MouseMove, Qt::NoButton, {60, 25});
    EXPECT_EQ(frame->pos(), QPoint(100, 60));
    mouse(frame, QEvent::MouseButtonPress, Qt::RightButton, {50, 20});
    EXPECT_EQ(frame->title(), u"分班过程：(右击鼠标停止移动)"_s);
    // The pointer moved (10, 5) from the press point, so the frame moves from (100, 60) to (110,
    // 65).
    mouse(frame, QEvent::MouseMove, Qt::NoButton, {60, 25});
    EXPECT_EQ(frame->pos(), QPoint(110, 65));
    // Event points are local to the frame. After the frame's jump, (50, 20) is the press point
    // again, so the offset is zero and the frame stays put.
    mouse(frame, QEvent::MouseMove, Qt::NoButton, {50, 20});
    EXPECT_EQ(frame->pos(), QPoint(110, 65));
    mouse(frame, QEvent::MouseButtonPress, Qt::RightButton, {50, 20});
    EXPECT_EQ(frame->title(), u"分班过程：(右击鼠标开启移动)"_s);

    // Together these two buttons shift the frame 33 left and 20 up from where the following left
    // it.
    w.press(u"Command12"_s);
    w.press(u"Command10"_s);
    EXPECT_EQ(frame->pos(), QPoint(110 - 33, 65 - 20));
    w.press(u"Command6"_s);
    EXPECT_FALSE(frame->isVisible());
}

TEST(DivisionFrame, SortAnswers)
{
    FrameFixture w;
    w.f.addRow(u"/物理/化学/生物/"_s, 12, u"二合2"_s);
    w.f.addRow(u"/历史/地理/政治/"_s, 9, u"1"_s);
    w.f.addRow(u"/物理/化学/地理/"_s, 40);
    w.open();
    // The rows hold 12, 9 and 40. Factor 5 orders them as 9, 12, 40, and factor 2 then orders them
    // as 40, 9, 12.
    w.dialogs.answerInput(u"5"_s);
    w.press(u"Command7"_s);
    EXPECT_TRUE(w.dialogs.lastText().startsWith(u"指定排序要素(输入要素前序号)：\n1 选课回信"_s));
    EXPECT_EQ(w.shown(u"人数"_s), (QStringList{u"9"_s, u"12"_s, u"40"_s}));
    w.dialogs.answerInput(u"2"_s);
    w.press(u"Command7"_s);
    EXPECT_EQ(w.shown(u"人数"_s), (QStringList{u"40"_s, u"9"_s, u"12"_s}));
    // Answering 6 leaves the order from the previous sort unchanged.
    w.dialogs.answerInput(u"6"_s);
    w.press(u"Command7"_s);
    EXPECT_EQ(w.shown(u"人数"_s), (QStringList{u"40"_s, u"9"_s, u"12"_s}));
}

// With nothing to accept no question is asked: the counts are shown again and the clerk told.
TEST(DivisionFrame, AcceptingAnEmptyDivisionAsksNothing)
{
    FrameFixture w;
    w.f.addStudent(u"甲"_s, u"/物理/化学/生物/"_s);
    w.f.t.exec(u"INSERT INTO 分层计划 (年级, 班别, 单元名称, 学生数) VALUES ('高二', '1', '无1', 40)"_s);
    w.open();
    // The plan is changed after the window opened; the label shows 41, so the accept reads 分层计划
    // again.
    w.f.t.exec(u"UPDATE 分层计划 SET 学生数 = 41"_s);
    w.press(u"Command8"_s);
    EXPECT_EQ(w.dialogs.texts(), QStringList{u"已完成单元计划表内容的自动填写操作！（其余内容须手工填写操作）"_s});
    EXPECT_EQ(w.find<QLabel>(u"Label11"_s)->text(), u"学生数： 41"_s);
    EXPECT_EQ(w.f.t.column(u"SELECT COUNT(*) FROM 分层计划"_s), QStringList{u"1"_s});
}

// The merge asks in the order the rows were selected and writes the class and the surplus row
// together; a refusal after the surplus answer leaves the table as it was.
TEST(DivisionFrame, MergeFollowsTheSelectionOrder)
{
    FrameFixture w;
    w.f.addRow(u"/物理/化学/地理/"_s, 30);
    w.f.addRow(u"/物理/化学/政治/"_s, 28);
    w.open();
    const QStringList before = w.stored();
    // Row 1 (政治, 28) is selected first and row 0 (地理, 30) second, and together they give 58, which
    // is more than 50.
    w.select({1, 0});
    w.dialogs.answerYes();
    w.dialogs.answerYes();
    // The cancelled class name writes nothing, and the 班号 rule is stated as the last text.
    w.dialogs.answerInputCancel();
    w.press(u"Cmd2B"_s);
    EXPECT_EQ(w.dialogs.texts().mid(1), (QStringList{u"将/物理/化学/政治/ 28人 分流做为超出部分吗？"_s,
                                                     u"所选行可以合班。人数为： 50  请给出一个不重名的班号："_s,
                                                     u"班号须为1至6个字符"_s}));
    EXPECT_EQ(w.stored(), before);

    w.dialogs.clear();
    w.select({1, 0});
    w.dialogs.answerYes();
    // 政治 is refused as surplus, so 地理 is split instead: 30 - 8 = 22 join the 28 to make 50, and a
    // row of the 8 surplus students is appended.
    w.dialogs.answerNo();
    w.dialogs.answerYes();
    w.dialogs.answerInput(u"A1"_s);
    w.press(u"Cmd2B"_s);
    EXPECT_EQ(w.stored(), (QStringList{u"/物理/化学/地理/ 22 A1 /物理/化学/ 地走 50"_s, u"/物理/化学/政治/ 28 A1 /物理/化学/ 政走 50"_s,
                                       u"/物理/化学/地理/ 8 - - - -"_s}));
    EXPECT_EQ(w.shown(u"人数"_s), (QStringList{u"22"_s, u"28"_s, u"8"_s}));
    EXPECT_TRUE(w.dialogs.allAnswersUsed());
}

TEST(DivisionFrame, SplitUndoAndRejoin)
{
    FrameFixture w;
    w.f.addRow(u"/物理/化学/生物/"_s, 123);
    w.open();
    w.press(u"Command4"_s);
    // With no row selected, the split only reports.
    EXPECT_EQ(w.dialogs.lastText(), u"须选定一行。"_s);

    w.select({0});
    // This Yes splits 123 at capacity 50 into two 常规班 rows of 50 and a remainder of 23.
    w.dialogs.answerYes();
    w.press(u"Command4"_s);
    EXPECT_EQ(w.stored(), (QStringList{u"/物理/化学/生物/ 50 常规班 - - -"_s, u"/物理/化学/生物/ 50 常规班 - - -"_s,
                                       u"/物理/化学/生物/ 23 - - - -"_s}));

    w.select({1});
    // Command3 blanks row 1's marks and sets its 班人数 to 0, while row 0 keeps its 常规班 mark.
    w.press(u"Command3"_s);
    EXPECT_EQ(w.stored().value(0), u"/物理/化学/生物/ 50 常规班 - - -"_s);
    EXPECT_EQ(w.stored().value(1), u"/物理/化学/生物/ 50    0"_s);

    w.select({0, 1, 2});
    // Rejoining all three rows sums them back into one row of 123 with no marks.
    w.press(u"Command19"_s);
    EXPECT_EQ(w.stored(), QStringList{u"/物理/化学/生物/ 123 - - - -"_s});

    // The capacity is changed after the window opened, and the refusal shows that the split reads
    // it at the press itself.
    w.state.ClassCapacity = 0;
    w.select({0});
    w.press(u"Command4"_s);
    EXPECT_EQ(w.dialogs.lastText(), u"班级最大人数须为正数！请在年级教师作息窗进行输入。"_s);
    EXPECT_EQ(w.stored(), QStringList{u"/物理/化学/生物/ 123 - - - -"_s});
}

// The re-join deletes and appends in one transaction: a write that fails loses no student.
TEST(DivisionFrame, FailedRejoinKeepsTheRows)
{
    FrameFixture w;
    w.f.addRow(u"/物理/化学/生物/"_s, 50, u"常规班"_s);
    w.f.addRow(u"/物理/化学/生物/"_s, 23);
    w.open();
    // The trigger aborts every delete on 走班过程, so the re-join fails partway through its
    // transaction.
    w.f.t.exec(u"CREATE TRIGGER keep BEFORE DELETE ON 走班过程 BEGIN SELECT RAISE(ABORT, 'locked'); END"_s);
    const QStringList before = w.stored();
    w.select({0, 1});
    w.press(u"Command19"_s);
    EXPECT_EQ(w.stored(), before);
    // Exactly one message reports the failure.
    EXPECT_EQ(w.dialogs.messages().size(), 1);
}

// The hidden aids: the three-way recommendation gives the caption back, the pre-processing
// keeps the statistics true, Command15 shows the moving subject of the current row.
TEST(DivisionFrame, HiddenAids)
{
    FrameFixture w;
    w.f.addRow(u"/物理/化学/生物/"_s, 22);
    w.f.addRow(u"/物理/化学/地理/"_s, 22);
    w.f.addRow(u"/物理/化学/历史/"_s, 4);
    w.f.addRow(u"/历史/地理/政治/"_s, 123);
    w.open();
    // The buttons are hidden but enabled, and press checks only isEnabled, so click still runs
    // them.
    for (const QString& name : {u"Command9"_s, u"Command16"_s, u"Command15"_s})
        EXPECT_TRUE(w.find<QPushButton>(name)->isHidden()) << name.toStdString();
    const QString caption = w.window->windowTitle();

    // The three small rows give 22 + 22 + 4 = 48 ≤ 50 and become 三合1, which leaves the 123 row
    // alone.
    w.dialogs.answerInput(u"2/8/10"_s);
    w.dialogs.answerYes();
    w.press(u"Command9"_s);
    EXPECT_EQ(w.dialogs.texts().value(1), u"推荐方案时，可以选择是否优先考虑3班合成？选择是吗？"_s);
    EXPECT_EQ(w.f.t.column(u"SELECT COALESCE(班号, '-') FROM 走班过程 ORDER BY rowid"_s),
              (QStringList{u"三合1"_s, u"三合1"_s, u"三合1"_s, u"-"_s}));
    EXPECT_EQ(w.window->windowTitle(), caption);

    w.dialogs.clear();
    w.press(u"Command16"_s);
    EXPECT_TRUE(w.dialogs.lastText().contains(u"这些行共有:1 行"_s));
    // Only the 123 row needs pre-processing; it becomes a 常规班 row of 100 and a remainder of 23.
    EXPECT_EQ(w.stored().mid(3), (QStringList{u"/历史/地理/政治/ 100 常规班 - - -"_s, u"/历史/地理/政治/ 23 - - - -"_s}));
    w.press(u"Command18"_s);
    // 22 + 22 + 4 + 100 + 23 = 171 in all, of which 100 are marked 常规班.
    EXPECT_EQ(w.dialogs.lastText(), u"当前分班过程表内 总人数： 171  其中，标注常规班的常规班级人数： 100"_s);

    QTableView* grid = w.find<QTableView>(u"DataGrid3"_s);
    // Command15 reads the current index and not the selection; row 1 is the 地理 row, so it shows
    // 地走.
    grid->setCurrentIndex(grid->model()->index(1, 0));
    w.press(u"Command15"_s);
    EXPECT_EQ(w.dialogs.lastText(), u"地走"_s);
}
