/*
 * Covers QueryWindow's frames against a 5-day, 4-period week holding two teaching assignments,
 * teacher rows for 张三 and 李四, and one class row for 高一1. The fixture fills the database and then
 * shows the window. Helpers read a list's lines, make an item current, click a named button and
 * press a grid cell. The tests check teacher and class views side by side, the school-wide
 * cross-check, the slot lists with their export, and the student timetable search and
 * highlighting.
 */
#include "core/stateloader.h"
#include "platform/settings.h"
#include "scheduling/ui/querywindow.h"
#include "widgets/weekgridwidget.h"

#include "boardfixture.h"
#include "support/recordingopener.h"
#include "support/scripteddialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QComboBox>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

class QueryWindowTest : public ::testing::Test {
protected:
    QueryWindowTest() : settings(f.t.folder() + u"settings.ini"_s)
    {
        StateLoader::setBoardColours(f.state);
        f.state.DaysPerWeek = 5;
        f.state.PeriodsPerDay = 4;
        f.state.MorningPeriods = 2;
        // 张三 is set 2 语文 lessons and 李四 1 数学 lesson. These are the counts that lstShe reports.
        f.t.exec(u"INSERT INTO 任课表 (教师, 班级名, 课程, 节数, 年级) VALUES ('张三', '高一1', '语文', 2, '高一'), "
                 u"('李四', '高一1', '数学', 1, '高一')"_s);
        // 张三's first and third entries in period 1 make two placed lessons. The test reads the
        // third one back at cell 2.
        f.teacherRow(u"张三"_s, 1, {u"高一1.语文"_s, QString(), u"高一1.语文"_s});
        f.teacherRow(u"李四"_s, 1, {QString(), u"高一1.数学"_s});
        // Its third column puts 英语 with 王五 where 张三's own row places 语文. The cross-check test
        // stops on this mismatch.
        f.t.exec(u"INSERT INTO 班级课表 (班级, 节序, 周一, 周二, 周三, 师一, 师二, 师三) VALUES "
                 u"('高一1', 1, '语文', '数学', '英语', '张三', '李四', '王五')"_s);
        window = std::make_unique<QueryWindow>(AppContext{f.t.db, f.state, dialogs, settings, opener, f.t.notifier});
        window->resize(1300, 700);
        window->show();
    }
    template <typename T> T* child(const QString& name) { return window->findChild<T*>(name); }
    QStringList lines(const QString& list)
    {
        QStringList out;
        auto* l = child<QListWidget>(list);
        // The null check turns a missing list into an empty result rather than a crash.
        for (int i = 0; l && i < l->count(); ++i)
            out << l->item(i)->text();
        return out;
    }
    void choose(const QString& list, const QString& text)
    {
        auto* l = child<QListWidget>(list);
        const auto items = l->findItems(text, Qt::MatchExactly);
        // An ASSERT failure here returns only from this helper, so the test itself goes on
        // running.
        ASSERT_FALSE(items.isEmpty()) << text.toStdString();
        l->setCurrentItem(items.first());
    }
    void click(const QString& name) { child<QPushButton>(name)->click(); }
    void clickCell(WeekGridWidget* grid, int index)
    {
        const QPointF at = grid->cellRect(index).center();
        QMouseEvent press(QEvent::MouseButtonPress, at, grid->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        // sendEvent delivers the press at once, so its effect can be checked on the next line.
        // Only a press is sent, with no release.
        QApplication::sendEvent(grid, &press);
    }
    bool visible(const QString& frame) { return child<QWidget>(frame)->isVisible(); }

    BoardFixture f;
    ScriptedDialogs dialogs;
    AppSettings settings;
    RecordingOpener opener;
    std::unique_ptr<QueryWindow> window;
};

} // namespace

TEST_F(QueryWindowTest, TeacherAndClassSideBySideWithEqualCellsMarked)
{
    EXPECT_EQ(window->objectName(), u"FrmQurry"_s);
    EXPECT_EQ(window->windowTitle(), u"查询"_s);
    choose(u"LstJS"_s, u"张三"_s);
    choose(u"LstBJ"_s, u"高一1"_s);
    EXPECT_EQ(lines(u"lstShe"_s), (QStringList{u"教师已设："_s, u"高一1.语文:2"_s, u"----共计节数 2"_s}));
    EXPECT_EQ(lines(u"lstPai"_s), (QStringList{u"教师已排："_s, u"高一1.语文:2"_s, u"----共计节数 2"_s}));
    // The class row holds one 语文 lesson by 张三, so the class count is 1 while the teacher's count
    // is 2.
    EXPECT_EQ(lines(u"LtPai"_s).value(1), u"语文.张三:1节"_s);

    auto* teacherWeek = child<WeekGridWidget>(u"jsK"_s);
    auto* classWeek = child<WeekGridWidget>(u"PK"_s);
    EXPECT_EQ(teacherWeek->cellText(2), u"高一1.语文"_s);
    clickCell(teacherWeek, 0);
    // Pressing cell 0 marks cells 0 and 2 in both grids with ColorHint. Cells 1 and 5 stay
    // ColorFree.
    for (int i : {0, 1, 2, 5}) {
        const quint32 expected = i == 0 || i == 2 ? f.state.ColorHint : f.state.ColorFree;
        EXPECT_EQ(teacherWeek->cellColour(i), expected) << i;
        EXPECT_EQ(classWeek->cellColour(i), expected) << i;
    }
    // What another window saves shows at the next choice.
    f.teacherRow(u"张三"_s, 2, {u"高一1.语文"_s});
    choose(u"LstJS"_s, u"李四"_s);
    // Choosing another teacher and coming back reloads from the database. The extra period-2 entry
    // then raises the placed count from 2 to 3.
    choose(u"LstJS"_s, u"张三"_s);
    EXPECT_EQ(lines(u"lstPai"_s).value(1), u"高一1.语文:3"_s);
}

TEST_F(QueryWindowTest, CrossCheckAsksShowsTheSlotAndHidesItsBarOnNo)
{
    // Answering no to the continue question ends the check at the first mismatch. The progress bar
    // is hidden again afterwards.
    dialogs.answerNo();
    click(u"Command4"_s);
    // 张三's second lesson stands where the class has 英语.
    EXPECT_EQ(dialogs.texts(),
              (QStringList{u"提示：校验全校用时较长（30个以下班级数，主机CPU中速状态下大约需时2-3分钟），请耐心等待。"_s,
                           u"发现： 教师 张三   的 高一1 班 课程不符！继续校验吗？"_s}));
    EXPECT_FALSE(child<QProgressBar>(u"ProgressBar1"_s)->isVisible());
    EXPECT_EQ(child<WeekGridWidget>(u"PK"_s)->cellColour(2), f.state.ColorHint);
    EXPECT_EQ(lines(u"lstShe"_s).value(1), u"高一1.语文:2"_s);

    dialogs.clear();
    // Once Wednesday matches 张三, the check yields its opening notice and the pass message, and
    // nothing else.
    f.t.exec(u"UPDATE 班级课表 SET 周三 = '语文', 师三 = '张三'"_s);
    click(u"Command4"_s);
    EXPECT_EQ(dialogs.lastText(), u"除提示外，全校课表已通过检验无误！"_s);
    EXPECT_EQ(dialogs.texts().size(), 2);
    EXPECT_FALSE(child<QProgressBar>(u"ProgressBar1"_s)->isVisible());
}

TEST_F(QueryWindowTest, SlotListsOfferTheWeekAndExportTheList)
{
    window->showFrame(QueryWindow::Frame::SlotLists);
    EXPECT_TRUE(visible(u"Frame3"_s));
    EXPECT_FALSE(visible(u"Frame2"_s));
    EXPECT_FALSE(visible(u"Frame4"_s));
    auto* day = child<QComboBox>(u"Combo1"_s);
    auto* period = child<QComboBox>(u"Combo2"_s);
    // These counts come from DaysPerWeek and PeriodsPerDay as set in the fixture.
    EXPECT_EQ(day->count(), 5);
    EXPECT_EQ(period->count(), 4);

    // Index 1 picks the second day. Command1 then lists the class lesson found there, and Command2
    // fills the same list with teacher names.
    day->setCurrentIndex(1);
    click(u"Command1"_s);
    EXPECT_EQ(lines(u"List1"_s), QStringList{u"高一1  数学 李四"_s});
    click(u"Command2"_s);
    EXPECT_EQ(lines(u"List1"_s), (QStringList{u"张三"_s, u"王五"_s}));

    // The export joins the lines with CRLF, puts them on the clipboard, writes 名单.txt in AppFolder
    // and opens it through the opener.
    click(u"CmdDao"_s);
    EXPECT_EQ(QApplication::clipboard()->text(), u"张三\r\n王五\r\n"_s);
    ASSERT_EQ(opener.opened, QStringList{f.state.AppFolder + u"名单.txt"_s});
    EXPECT_TRUE(QFile::exists(opener.opened.first()));
    EXPECT_EQ(dialogs.lastText(), u"文本已保存在："_s + QDir::toNativeSeparators(opener.opened.first()) + u"\n并已复制到系统剪贴板，可粘贴使用。"_s);

    // A folder that cannot be written to is reported instead of the success message.
    dialogs.clear();
    // With a folder that does not exist, the write fails. The opener is not called again, and only
    // the failure message is shown.
    f.state.AppFolder = f.t.folder() + u"无此文件夹/"_s;
    click(u"CmdDao"_s);
    EXPECT_EQ(opener.opened.size(), 1);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.lastText().startsWith(u"无法写入文件："_s)) << dialogs.lastText().toStdString();
}

TEST_F(QueryWindowTest, StudentTimetablesByBoundNameAndFirstPeriodBars)
{
    const QString insert = u"INSERT INTO 学生课表 (学号, 姓名, 导师班, 节序, 周一) VALUES (?, ?, ?, ?, ?)"_s;
    // Two students with two periods each give four rows.
    for (const auto& [number, name] : {std::pair{u"001"_s, u"O'Neil"_s}, std::pair{u"002"_s, u"李明"_s}})
        for (int p = 1; p <= 2; ++p)
            f.t.storeAsEarlier(insert, {number, name, u"高一1"_s, p, u"语文"_s});   // O'Neil: no door takes it
    window->showFrame(QueryWindow::Frame::Students);
    auto* grid = child<QTableView>(u"DataGrid2"_s);
    EXPECT_EQ(child<QLabel>(u"Label2"_s)->text(), u" 4 行"_s);
    EXPECT_EQ(grid->model()->rowCount(), 4);

    // An empty box only brings the message and leaves all four rows listed.
    click(u"Command5"_s);
    EXPECT_EQ(dialogs.lastText(), u"姓名栏未输入姓名！"_s);
    EXPECT_EQ(grid->model()->rowCount(), 4);

    // The surrounding spaces are dropped and the apostrophe in the name is matched, which leaves
    // that student's two rows.
    child<QLineEdit>(u"Text1"_s)->setText(u" O'Neil "_s);
    click(u"Command5"_s);
    ASSERT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(grid->model()->index(0, 1).data().toString(), u"O'Neil"_s);
    EXPECT_EQ(child<QLabel>(u"Label2"_s)->text(), u" 2 行"_s);
    // Command6 selects the rows whose 节序 column holds 1. Among the two rows shown, that is one
    // row.
    click(u"Command6"_s);
    EXPECT_EQ(grid->selectionModel()->selectedRows().size(), 1);

    // The box, captioned, finds a 学号 as well; what matches nothing is said, and counts 0.
    EXPECT_EQ(child<QLabel>(u"Label3"_s)->text(), u"姓名或学号"_s);
    child<QLineEdit>(u"Text1"_s)->setText(u"002"_s);
    click(u"Command5"_s);
    ASSERT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(grid->model()->index(0, 1).data().toString(), u"李明"_s);
    dialogs.clear();
    child<QLineEdit>(u"Text1"_s)->setText(u"003"_s);
    click(u"Command5"_s);
    EXPECT_EQ(grid->model()->rowCount(), 0);
    EXPECT_EQ(dialogs.messages(), QStringList{u"学生课表内没有姓名或学号为“003”的学生！"_s});
    EXPECT_EQ(child<QLabel>(u"Label2"_s)->text(), u" 0 行"_s);

    // Command7 brings back all four rows, so the highlighting below covers each student's first
    // period.
    click(u"Command7"_s);
    EXPECT_EQ(child<QLabel>(u"Label2"_s)->text(), u" 4 行"_s);
    click(u"Command6"_s);
    EXPECT_EQ(dialogs.lastText(), u"将对表格做亮条间隔以方便浏览，可能有闪烁并需要一段时间等待！"_s);
    const QModelIndexList bars = grid->selectionModel()->selectedRows(3);
    ASSERT_EQ(bars.size(), 2);
    for (const QModelIndex& bar : bars)
        EXPECT_EQ(bar.data().toString(), u"1"_s);
}
