/*
 * Drives the class and student print windows through their widgets, using a RecordingPrinter,
 * ScriptedDialogs and a TestDb seeded with three classes, one class timetable row and three
 * replies. window<W>() builds a window that owns a fresh recording printer, while the fixture
 * keeps a pointer to read what it printed; child and select reach controls by object name. The
 * student-week guard is stubbed to pass in the fixture, and the tests that cover it either hand in
 * their own guard or open the window through the main menu. Dialog answers are queued before the
 * action that asks, and dialogs.texts() or asked() record what was shown.
 */
#include "app/ui/mainwindow.h"
#include "division/planstatesource.h"
#include "core/statereloader.h"
#include "app/ui/windowcatalog.h"
#include "choicetables/replystorage.h"
#include "core/sharedstate.h"
#include "export/microtimetablefile.h"
#include "platform/settings.h"
#include "printing/ui/classprintwindow.h"
#include "printing/ui/printsettingswidget.h"
#include "printing/ui/studentprintwindow.h"
#include "printing/ui/teacherprintwindow.h"

#include "support/recordingopener.h"
#include "support/recordingprinter.h"
#include "support/scripteddialogs.h"
#include "support/testdb.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString kEarlyReading =
    u"第1节之前的节序号为空，做为早读课打印吗（序号1对应早读后的1节）？（若回答否 则无论是否早读都从1开始依序编排节序号）"_s;
const QString kNotExported = u"提示：系统尚未导出学生课表。目前无法提供打印！"_s;
const QString kReminder =
    u"提示：在打印学生课表之前，须在主窗口输出菜单里先进行学生课表的输出，然后才能在此打印学生课表。"
    u"（菜单“输出 › 学生课表 › 固二走一课表”）"_s;

class ClassStudentWindowTest : public ::testing::Test {
protected:
    // settings and ctx are built from members declared above them, so t, state, dialogs, settings
    // and opener must stay declared before ctx.
    ClassStudentWindowTest()
        : settings(t.folder() + u"settings.ini"_s)
        , ctx{t.db, state, dialogs, settings, opener, t.notifier}
    {
        state.startUp(t.folder());
        state.DaysPerWeek = 5;
        state.PeriodsPerDay = 8;
        state.MorningPeriods = 4;
        // Index 0 is left empty and ClassCount is 3, so the class list shows 高一1 through 高一3, and
        // head teachers line up with the same indexes.
        state.ClassNames = QStringList{QString(), u"高一1"_s, u"高一2"_s, u"高一3"_s};
        state.HeadTeachers = QStringList{QString(), u"王老师"_s, u"李老师"_s, u"赵老师"_s};
        state.ClassCount = 3;
        t.exec(u"INSERT INTO 班级课表 (班级, 节序, 周一) VALUES ('高一2', 1, '语文')"_s);
        // Two replies share the name 张伟, so the student list tells them apart by showing
        // name/number.
        t.exec(u"INSERT INTO 选课回信 (学号, 姓名) VALUES ('1001', '张伟'), ('1002', '张伟'), ('1003', '李娜')"_s);
        // The layouts and lists are tested on weeks the program's check finds current; the tests
        // of the check hand the window a guard of their own, or the program's.
        ctx.studentWeek.stored = [](const QString&) { return std::optional<StudentWeekRefusal>(); };
        ctx.studentWeek.copy = [](const RowSet&, const QString&) { return std::optional<StudentWeekRefusal>(); };
    }
    template <typename W>
    std::unique_ptr<W> window()
    {
        // The window takes ownership of the printer. The raw pointer is valid only while that
        // window lives, and each call replaces it.
        auto recording = std::make_unique<RecordingPrinter>();
        printer = recording.get();
        return std::make_unique<W>(ctx, std::move(recording));
    }
    template <typename T>
    static T* child(const QWidget& w, const QString& name)
    {
        // A missing child fails the test with its name but still returns null, so a caller that
        // dereferences the result crashes instead of going on.
        T* found = w.findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    static void select(QListWidget& list, const QStringList& items)
    {
        // Sets the selection state of every item, clearing any item not named.
        for (int i = 0; i < list.count(); ++i)
            list.item(i)->setSelected(items.contains(list.item(i)->text()));
    }
    QStringList printedTexts() const
    {
        QStringList out;
        for (const RecordedDocument& doc : printer->documents)
            for (const RecordedPage& page : doc.pages)
                for (const RecordedText& x : page.texts)
                    out << x.text.trimmed();
        return out;
    }
    // Each added row is period 1 for one student, with only Monday filled.
    void addStudentRow(const QString& number, const QString& name, const QString& home, const QString& monday)
    {
        t.exec(u"INSERT INTO 学生课表 (学号, 姓名, 导师班, 节序, 周一) VALUES (?, ?, ?, 1, ?)"_s,
               {number, name, home, monday});
    }

    TestDb t;
    SharedState state;
    ScriptedDialogs dialogs;
    AppSettings settings;
    RecordingOpener opener;
    AppContext ctx;
    RecordingPrinter* printer = nullptr;
};

TEST_F(ClassStudentWindowTest, ClassWindowOpensWithItsDefaults)
{
    const auto w = window<ClassPrintWindow>();
    EXPECT_EQ(w->windowTitle(), u"打印班级课表"_s);
    // The default layout is Opt2b, and only its preview picture is visible.
    EXPECT_TRUE(child<QRadioButton>(*w, u"Opt2b"_s)->isChecked());
    EXPECT_FALSE(child<QWidget>(*w, u"Pic2b"_s)->isHidden());
    EXPECT_TRUE(child<QWidget>(*w, u"Pic1b"_s)->isHidden());
    EXPECT_TRUE(child<QRadioButton>(*w, u"OPThavesj"_s)->isChecked());
    EXPECT_FALSE(child<QRadioButton>(*w, u"Option2"_s)->isChecked());
    EXPECT_FALSE(child<QCheckBox>(*w, u"Chkbz"_s)->isChecked());
    EXPECT_TRUE(child<QCheckBox>(*w, u"Chkhavebt"_s)->isChecked());
    EXPECT_EQ(child<QComboBox>(*w, u"Combo1"_s)->currentText(), u"1"_s);
    EXPECT_EQ(child<QComboBox>(*w, u"Combjfont"_s)->currentText(), u"仿宋_GB2312"_s);
    EXPECT_EQ(child<QLineEdit>(*w, u"Texbg"_s)->text(), u"————"_s);
    // The minimum size must fit within 1366 by 700.
    EXPECT_LE(w->minimumSizeHint().width(), 1366);
    EXPECT_LE(w->minimumSizeHint().height(), 700);
    // The list follows ClassNames and skips the empty entry at index 0.
    const QListWidget* list = child<QListWidget>(*w, u"Lstpbj"_s);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(2)->text(), u"高一3"_s);
}

TEST_F(ClassStudentWindowTest, ClassLayoutOptionsShowOnePreviewEach)
{
    const auto w = window<ClassPrintWindow>();
    // Each click must give the expected layout code and preview; Optkd2b and Opt2b share Pic2b.
    // The checked count proves the four options act as one exclusive group.
    const std::tuple<QString, QString, QString> clicks[] = {
        {u"Optkd4b"_s, u"bjkd4b"_s, u"Pic4b"_s}, {u"Opt1b"_s, u"bj1b"_s, u"Pic1b"_s},
        {u"Optkd2b"_s, u"bjkd2b"_s, u"Pic2b"_s}, {u"Opt2b"_s, u"bj2b"_s, u"Pic2b"_s}};
    for (const auto& [option, code, preview] : clicks) {
        child<QRadioButton>(*w, option)->click();
        EXPECT_EQ(w->settingsPages()->options().layoutCode, code);
        for (const QString& picture : {u"Pic1b"_s, u"Pic2b"_s, u"Pic4b"_s})
            EXPECT_EQ(child<QWidget>(*w, picture)->isHidden(), picture != preview) << option.toStdString();
        int checked = 0;
        for (const QString& other : {u"Opt1b"_s, u"Opt2b"_s, u"Optkd2b"_s, u"Optkd4b"_s})
            checked += child<QRadioButton>(*w, other)->isChecked();
        EXPECT_EQ(checked, 1);
    }
}

// Picked colours survive visits to the colour page, and a cancelled dialog changes nothing.
TEST_F(ClassStudentWindowTest, ClassColoursAreKeptAcrossVisitsAndCancels)
{
    const auto w = window<ClassPrintWindow>();
    // The queued colour answers the title-colour button. Switching pages back and forth must reset
    // neither that colour nor the caption.
    dialogs.answerColor(0x0000FF);
    child<QPushButton>(*w, u"Cmdbtcolor"_s)->click();
    w->settingsPages()->selectPage(1);
    w->settingsPages()->selectPage(0);
    w->settingsPages()->selectPage(1);
    EXPECT_EQ(child<QLabel>(*w, u"Label3"_s)->text(), u"请选择："_s);
    // The cancelled body-colour dialog leaves its slot at WindowTextColor and its box at the
    // default caption.
    dialogs.answerColorCancel();
    child<QPushButton>(*w, u"cmdzwcolor"_s)->click();
    const PrintOptions& o = w->settingsPages()->options();
    EXPECT_EQ(o.colors[PrintOptions::TitleColor], 0x0000FFu);
    EXPECT_EQ(o.colors[PrintOptions::BodyColor], PrintOptions::WindowTextColor);
    EXPECT_EQ(child<QLineEdit>(*w, u"Texbtcolor"_s)->text(), u"标题颜色"_s);
    EXPECT_EQ(child<QLineEdit>(*w, u"texzwcolor"_s)->text(), u"正文"_s);

    // Only 高一2 has a row in 班级课表. The No is queued before printing because the early-reading
    // question comes first.
    select(*child<QListWidget>(*w, u"Lstpbj"_s), {u"高一2"_s});
    dialogs.answerNo();   // no early reading
    w->printSelected();
    ASSERT_EQ(printer->documents.size(), 1);
    // The page's first text is the title, printed in the picked colour.
    const RecordedText& title = printer->documents[0].pages[0].texts[0];
    EXPECT_EQ(title.text, u"班级课程表"_s);
    EXPECT_EQ(title.color, 0x0000FFu);
}

// The teacher window's layout never reaches the class window: each prints its own.
TEST_F(ClassStudentWindowTest, ClassWindowPrintsItsOwnLayoutWithHeadTeachers)
{
    const auto w = window<ClassPrintWindow>();
    // Optkd4b selects bjkd4b, which prints in portrait.
    child<QRadioButton>(*w, u"Optkd4b"_s)->click();
    child<QRadioButton>(*w, u"Option2"_s)->click();
    {
        // A teacher window built on the same context and destroyed at the end of this scope; its
        // layout click must not reach the class window.
        auto teacherPrinter = std::make_unique<RecordingPrinter>();
        TeacherPrintWindow teachers(ctx, std::move(teacherPrinter));
        child<QRadioButton>(teachers, u"Opt4b"_s)->click();
    }
    select(*child<QListWidget>(*w, u"Lstpbj"_s), {u"高一1"_s, u"高一2"_s});
    // Yes answers the early-reading question, the first dialog the print shows.
    dialogs.answerYes();
    w->printSelected();
    EXPECT_EQ(dialogs.texts(), (QStringList{kEarlyReading, u"打印完成。"_s}));
    ASSERT_EQ(printer->documents.size(), 1);
    EXPECT_EQ(printer->documents[0].orientation, PageOrientation::Portrait);
    const QStringList texts = printedTexts();
    // Class names print with 班 appended, and each class shows the head teacher at its own index.
    EXPECT_TRUE(texts.contains(u"高一1班"_s));
    EXPECT_TRUE(texts.contains(u"班主任：王老师"_s));
    EXPECT_TRUE(texts.contains(u"班主任：李老师"_s));
    // Early reading: the first period row is unnumbered, so the numbers stop at 7.
    EXPECT_FALSE(texts.contains(u"8"_s));
    EXPECT_TRUE(texts.contains(u"7"_s));
}

TEST_F(ClassStudentWindowTest, StudentWindowTellsWhetherStudentTimetablesExist)
{
    {
        // With no rows in 学生课表, the window warns at opening, before the standing reminder.
        const auto w = window<StudentPrintWindow>();
        EXPECT_EQ(dialogs.texts(), (QStringList{kNotExported, kReminder}));
    }
    dialogs.clear();
    addStudentRow(u"1001"_s, u"张伟"_s, u"高一1"_s, u"物理"_s);
    const auto w = window<StudentPrintWindow>();
    // Once a row exists, only the reminder is shown.
    EXPECT_EQ(dialogs.texts(), QStringList{kReminder});
    EXPECT_EQ(w->windowTitle(), u"全面走班学生课表打印"_s);
    EXPECT_LE(w->minimumSizeHint().width(), 1366);
    EXPECT_LE(w->minimumSizeHint().height(), 700);
    // The list comes from 选课回信, not 学生课表: it holds three replies though only one student has a
    // timetable.
    const QListWidget* list = child<QListWidget>(*w, u"LstJS"_s);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(1)->text(), u"张伟/1002"_s);
    EXPECT_TRUE(child<QRadioButton>(*w, u"Opt4b"_s)->isChecked());
    // Controls the student window does not use stay hidden, and the hidden time checkbox is also
    // off.
    EXPECT_TRUE(child<QRadioButton>(*w, u"Optkd16b"_s)->isHidden());
    EXPECT_TRUE(child<QCheckBox>(*w, u"Chkhavesj"_s)->isHidden());
    EXPECT_FALSE(child<QCheckBox>(*w, u"Chkhavesj"_s)->isChecked());
    EXPECT_TRUE(child<QCheckBox>(*w, u"Chkhavebt"_s)->isHidden());
    EXPECT_EQ(child<QPlainTextEdit>(*w, u"Texbt"_s)->toPlainText(), u"学生走班课程表"_s);
    EXPECT_EQ(child<QComboBox>(*w, u"Comjsfont"_s)->currentText(), u"仿宋_GB2312"_s);
}

TEST_F(ClassStudentWindowTest, StudentWindowFindsPrintsAndKeepsItsListCaption)
{
    addStudentRow(u"1001"_s, u"张伟"_s, u"高一1"_s, u"物理"_s);
    addStudentRow(u"1002"_s, u"张伟"_s, u"高一2"_s, u"历史"_s);
    const auto w = window<StudentPrintWindow>();
    dialogs.clear();
    // With nothing selected, the prompt comes at once, without the early-reading question.
    w->printSelected();
    EXPECT_EQ(dialogs.texts(), QStringList{u"请先指定要打印的学生！"_s});   // no question first

    w->settingsPages()->selectPage(1);
    EXPECT_EQ(child<QLabel>(*w, u"Label3"_s)->text(), u"学生名单"_s);
    EXPECT_EQ(child<QLabel>(*w, u"LabelColorMode"_s)->text(), u"请选择："_s);

    QListWidget* list = child<QListWidget>(*w, u"LstJS"_s);
    // Searching by number makes the match both the current row and the only selected item.
    child<QLineEdit>(*w, u"Text4"_s)->setText(u"1002"_s);
    child<QPushButton>(*w, u"Command2"_s)->click();
    EXPECT_EQ(list->currentRow(), 1);
    ASSERT_EQ(list->selectedItems().size(), 1);
    EXPECT_EQ(list->selectedItems()[0]->text(), u"张伟/1002"_s);

    dialogs.clear();
    dialogs.answerNo();   // no early reading
    // Only 1002's timetable prints, headed by a line giving name, number and home class.
    child<QPushButton>(*w, u"Cmdjsok"_s)->click();
    EXPECT_EQ(dialogs.texts(), (QStringList{kEarlyReading, u"已完成打印操作！"_s}));
    const QStringList texts = printedTexts();
    EXPECT_TRUE(texts.contains(u"历史"_s));
    EXPECT_FALSE(texts.contains(u"物理"_s));
    EXPECT_TRUE(texts.contains(u"姓名/学号： 张伟/1002            导师班：高一2"_s));
}

// The program hands the window a check of 学生课表 against the students' week: while it refuses,
// 打 印 shows its list and prints nothing, before the early-reading question; without a student
// selected the check is not run.
TEST_F(ClassStudentWindowTest, StudentWindowPrintsNothingWhileTheWeekGuardRefuses)
{
    addStudentRow(u"1001"_s, u"张伟"_s, u"高一1"_s, u"物理"_s);
    // The guard captures the refusal by reference, so resetting it later makes the same guard
    // pass.
    std::optional<StudentWeekRefusal> refusal =
        StudentWeekRefusal{u"学生课表已过时，学生课表未打印："_s, {u"周一第1节 高一1 1人"_s}};
    int checks = 0;
    auto recording = std::make_unique<RecordingPrinter>();
    printer = recording.get();
    // A copy of the context whose stored-week guard counts its calls and checks the wording it is
    // handed.
    AppContext guarded = ctx;
    guarded.studentWeek.stored = [&](const QString& notDone) {
        ++checks;
        EXPECT_EQ(notDone, u"学生课表未打印"_s);
        return refusal;
    };
    StudentPrintWindow w(guarded, std::move(recording));
    dialogs.clear();
    w.printSelected();
    // Without a selection, the guard is never consulted.
    EXPECT_EQ(checks, 0);
    select(*child<QListWidget>(w, u"LstJS"_s), {u"张伟/1001"_s});
    w.printSelected();
    EXPECT_EQ(checks, 1);
    // dialogs was not cleared between the two presses, so entry 0 is the no-selection prompt and
    // entry 1 the refusal list; no early-reading question comes between them.
    ASSERT_EQ(dialogs.asked().size(), 2);
    EXPECT_EQ(dialogs.asked()[1].kind, u"list"_s);
    EXPECT_EQ(dialogs.asked()[1].text, refusal->text);
    EXPECT_EQ(dialogs.asked()[1].detail, u"周一第1节 高一1 1人"_s);
    EXPECT_TRUE(printer->documents.isEmpty());

    // With the guard passing, the same window asks about early reading and prints one document.
    refusal.reset();
    dialogs.clear();
    dialogs.answerNo();
    w.printSelected();
    EXPECT_EQ(dialogs.texts(), (QStringList{kEarlyReading, u"已完成打印操作！"_s}));
    EXPECT_EQ(printer->documents.size(), 1);
}

TEST_F(ClassStudentWindowTest, MicroFrameReadsShowsAndPrintsTheFile)
{
    const auto w = window<StudentPrintWindow>();
    dialogs.clear();
    QPushButton* print = child<QPushButton>(*w, u"Command6"_s);
    // Pressing print before any file is read only prompts.
    print->click();
    EXPECT_EQ(dialogs.texts(), QStringList{u"请先读取文件"_s});

    // Two student blocks of one period and one day, written to the test folder and then read by
    // Command5.
    MicroTimetable m;
    m.date = u"2024-09-02"_s;
    m.periods = 1;
    m.days = 1;
    m.blocks = {{MicroTimetable::Kind::Student, u"1001"_s, u"张伟"_s, u"高一1"_s, {{1, {u"物理"_s}}}},
                {MicroTimetable::Kind::Student, u"1002"_s, u"张伟华"_s, u"高一2"_s, {{1, {u"历史"_s}}}}};
    const QString path = t.folder() + u"TxtWB.txt"_s;
    ASSERT_TRUE(MicroTimetableFile::write(path, m));
    dialogs.clear();
    child<QPushButton>(*w, u"Command5"_s)->click();
    EXPECT_EQ(dialogs.texts(), QStringList{path + u"文件已读出。"_s});
    QListWidget* list = child<QListWidget>(*w, u"List1"_s);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text(), u"张伟华/1002"_s);
    // The text box shows exactly the lines MicroTimetableFile produces for the same timetable.
    EXPECT_EQ(child<QPlainTextEdit>(*w, u"Text6"_s)->toPlainText().split(u'\n'), MicroTimetableFile::lines(m));

    dialogs.clear();
    print->click();
    EXPECT_EQ(dialogs.texts(), QStringList{u"请先指定要打印的名单行！"_s});
    // Searching for 华 selects 张伟华's row, after which printing succeeds and begins with that
    // student's number.
    child<QLineEdit>(*w, u"Text5"_s)->setText(u"华"_s);
    child<QPushButton>(*w, u"Command4"_s)->click();
    dialogs.clear();
    print->click();
    EXPECT_EQ(dialogs.texts(), QStringList{u"打印完成。"_s});
    EXPECT_EQ(printedTexts().first(), u"[学号]1002"_s);
}

TEST_F(ClassStudentWindowTest, PrintMenuOpensTheClassAndStudentWindows)
{
    // A main window over the test database, with every window registered so the menu actions exist
    // and are enabled.
    StateReloader reloader{std::make_unique<PlanStateSource>(t.db), state, t.notifier};
    MainWindow main(ctx, reloader);
    registerWindows(main);
    const auto opened = [&](const QString& entry) -> QWidget* {
        QAction* action = main.findChild<QAction*>(entry);
        EXPECT_NE(action, nullptr);
        EXPECT_TRUE(action && action->isEnabled());
        if (action)
            action->trigger();
        // Each entry opens its window in the catalog, and the object names tie the windows to
        // their menu entries.
        return entry == u"mnuPB" ? static_cast<QWidget*>(main.catalog().classPrint.window())
                                 : static_cast<QWidget*>(main.catalog().studentPrint.window());
    };
    for (const auto& [entry, name] :
         {std::pair{u"mnuPB"_s, u"FrmPrintBj"_s}, std::pair{u"mnuPrintStu"_s, u"FrmPrintStu"_s}}) {
        QWidget* w = opened(entry);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->objectName(), name);
    }
}

// The window the menu opens is handed the program's check of student weeks: 张伟 has a week in
// 学生课表 though no unit lists him (nor any other student of 选课回信), so 打 印 names them and
// prints nothing.
TEST_F(ClassStudentWindowTest, TheStudentWindowOfTheMenuChecksTheWeek)
{
    addStudentRow(u"1001"_s, u"张伟"_s, u"高一1"_s, u"物理"_s);
    StateReloader reloader{std::make_unique<PlanStateSource>(t.db), state, t.notifier};
    MainWindow main(ctx, reloader);
    registerWindows(main);
    main.findChild<QAction*>(u"mnuPrintStu"_s)->trigger();
    StudentPrintWindow* w = main.catalog().studentPrint.window();
    ASSERT_NE(w, nullptr);
    select(*child<QListWidget>(*w, u"LstJS"_s), {u"张伟/1001"_s});
    dialogs.clear();
    w->printSelected();
    // Only the refusal list is shown, so the week check runs before the early-reading question.
    // The shown texts go into the failure output.
    ASSERT_EQ(dialogs.asked().size(), 1) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(dialogs.asked()[0].kind, u"list"_s);
    EXPECT_TRUE(dialogs.asked()[0].text.endsWith(u"学生课表未打印。请改正走班单元计划或选课回信后重新导出固二走一课表："_s))
        << dialogs.asked()[0].text.toStdString();
    const QString unlisted = u"（选课回信中没有导师班）：走班单元的学生名单都没有列出该生"_s;
    // Every reply is named, 张伟 twice, in reply order, each with the same reason, one per line.
    EXPECT_EQ(dialogs.asked()[0].detail, QStringList({u"张伟"_s + unlisted, u"张伟"_s + unlisted, u"李娜"_s + unlisted}).join(u'\n'));
}

} // namespace

// 选课统计处理 renames one student and renumbers another while the window is open: the list shows
// them as stored, the selection stays on the numbers that remain. A window that missed such a
// write prints nothing for a student no longer listed as it shows him, and says so.
TEST_F(ClassStudentWindowTest, StudentListFollowsRepliesAndAStaleStudentIsNotPrinted)
{
    // Two of the three replies get timetables; 1002 has none.
    addStudentRow(u"1001"_s, u"张伟"_s, u"高一1"_s, u"物理"_s);
    addStudentRow(u"1003"_s, u"李娜"_s, u"高一2"_s, u"历史"_s);
    const auto w = window<StudentPrintWindow>();
    QListWidget* list = child<QListWidget>(*w, u"LstJS"_s);
    select(*list, {u"张伟/1001"_s, u"李娜/1003"_s});
    // Looks up a reply's rowid by its number, since writeField is keyed on rowid.
    const auto idOf = [&](const QString& number) {
        return t.column(u"SELECT rowid FROM 选课回信 WHERE 学号 = '"_s + number + u"'"_s).value(0).toLongLong();
    };
    // Writes through the shared notifier, which the open window hears and reloads from.
    const ReplyStorage statistics(t.db, &t.notifier);
    ASSERT_TRUE(statistics.writeField(u"姓名"_s, {{idOf(u"1003"_s), u"李娜娜"_s}}).ok());
    ASSERT_TRUE(statistics.writeField(u"学号"_s, {{idOf(u"1002"_s), u"2002"_s}}).ok());
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text() + (list->item(i)->isSelected() ? u"*"_s : QString());
    // Names and numbers follow the writes, and the selection stays on 1001 and 1003, the numbers
    // that still exist; the renumbered 2002 stays unselected.
    EXPECT_EQ(items, (QStringList{u"张伟/1001*"_s, u"张伟/2002"_s, u"李娜娜/1003*"_s}));

    // A second window that did not hear of the rename.
    const ReplyStorage unannounced(t.db);
    // Written without the notifier, so the window still lists 张伟/1001 as selected.
    ASSERT_TRUE(unannounced.writeField(u"姓名"_s, {{idOf(u"1001"_s), u"张伟伟"_s}}).ok());
    dialogs.clear();
    // Yes answers early reading. The stale selection then stops the whole print, so even the
    // unchanged 1003 is not printed.
    dialogs.answerYes();
    child<QPushButton>(*w, u"Cmdjsok"_s)->click();
    EXPECT_EQ(dialogs.texts().last(),
              u"以下学生在选课回信中已被改名、改号或删除，没有打印：\n张伟/1001\n请在学生名单中重新选取。"_s);
    EXPECT_TRUE(printer->documents.isEmpty());
}
