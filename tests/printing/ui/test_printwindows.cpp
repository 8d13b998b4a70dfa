/*
 * Exercises the teacher and combined print windows: their default options, the layout radio group
 * with its preview pictures, the colour and font pages that depend on the printer, options kept
 * per window in the settings file, what is printed for the selected items, real PDF output, the
 * Chinese font fallback, and the print menu. PrintWindowTest builds a test database, a SharedState
 * holding five teachers and an AppContext of scripted dialogs, settings and opener. Each window
 * factory hands the window a RecordingPrinter and keeps a raw pointer to it, so a test can read
 * the recorded documents after printing. Dialog answers are queued before the call that asks, and
 * the recorded dialog texts are compared afterwards.
 */
#include "app/ui/mainwindow.h"
#include "division/planstatesource.h"
#include "core/statereloader.h"
#include "app/ui/windowcatalog.h"
#include "core/changenotifier.h"
#include "core/sharedstate.h"
#include "platform/settings.h"
#include "platform/ui/fontfallbacks.h"
#include "platform/ui/paintersurface.h"
#include "platform/ui/pdfoutput.h"
#include "printing/ui/combinedprintwindow.h"
#include "printing/ui/printsettingswidget.h"
#include "printing/ui/teacherprintwindow.h"

#include "support/recordingopener.h"
#include "support/recordingprinter.h"
#include "support/scripteddialogs.h"
#include "support/testdb.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The early-reading question that the teacher print asks before printing. Tests compare the
// recorded dialog texts with this string, so it must match the window's wording exactly.
const QString kEarlyReading =
    u"第1节之前的节序号为空，做为早读课打印吗（序号1对应早读后的1节）？（若回答否 则无论是否早读都从1开始依序编排节序号）"_s;

// Prints into a real PDF file, as a machine without a printer does.
class PdfPrinter : public Printer {
public:
    // Every job opened on this printer writes to the same path given here.
    explicit PdfPrinter(QString path) : m_path(std::move(path)) {}
    // Reporting colour support keeps the colour page enabled, and the empty font list leaves the
    // window without printer fonts.
    std::optional<bool> colorCapable() const override { return true; }
    QStringList fontNames() const override { return {}; }
    // Each job gets a PdfOutput on m_path, named by the job name the window passes.
    Result<std::unique_ptr<PrintOutput>> open(const QString& jobName) override
    {
        return Result<std::unique_ptr<PrintOutput>>(std::make_unique<PdfOutput>(m_path, jobName));
    }

private:
    QString m_path;
};

// The page count and the page sizes found in one PDF file.
struct PdfPages {
    int count = 0;
    QList<QSize> sizes;   // points, rounded
};

// Parses the raw file text instead of rendering it, so it only sees what the writer puts in plain
// page dictionaries.
PdfPages readPdf(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    // Latin-1 maps every byte to one character, so binary streams cannot break decoding and the
    // regexes still see the ASCII keys.
    const QString content = QString::fromLatin1(file.readAll());
    PdfPages out;
    // The lookahead skips "/Pages" and longer names, so the page-tree node is not counted. Only
    // leaf "/Type /Page" objects are counted.
    out.count = int(content.count(QRegularExpression(u"/Type\\s*/Page(?![s\\w])"_s)));
    QRegularExpressionMatchIterator boxes =
        QRegularExpression(u"/MediaBox\\s*\\[\\s*0\\s+0\\s+([\\d.]+)\\s+([\\d.]+)"_s).globalMatch(content);
    while (boxes.hasNext()) {
        const QRegularExpressionMatch m = boxes.next();
        out.sizes << QSize(qRound(m.captured(1).toDouble()), qRound(m.captured(2).toDouble()));
    }
    return out;
}

// Shared fixture for the print window tests. Member order matters: t, state, dialogs, settings and
// opener are declared before ctx, so ctx's constructor binds references to members that are
// already constructed.
class PrintWindowTest : public ::testing::Test {
protected:
    PrintWindowTest()
        : settings(t.folder() + u"settings.ini"_s)
        , ctx{t.db, state, dialogs, settings, opener, t.notifier}
    {
        // Fields are set by hand after startUp, not loaded from the database.
        state.startUp(t.folder());
        state.DaysPerWeek = 5;
        state.PeriodsPerDay = 8;
        state.MorningPeriods = 4;
        // Index 0 stays empty and the names count from 1, so TeacherCount 5 matches the five names
        // that LstJS shows, with 钱七 last.
        state.TeacherNames = QStringList{QString(), u"张三"_s, u"李四"_s, u"王五"_s, u"赵六"_s, u"钱七"_s};
        state.TeacherCount = 5;
        // A single 教师课表 row gives 张三 something to print.
        t.exec(u"INSERT INTO 教师课表 (教师, 节序, 周一) VALUES ('张三', 1, '初一1.语文')"_s);
    }
    // The window owns the printer. printer stays valid only while the returned window lives, and
    // each call repoints it at the newest window's printer.
    std::unique_ptr<TeacherPrintWindow> teacherWindow()
    {
        auto recording = std::make_unique<RecordingPrinter>();
        printer = recording.get();
        return std::make_unique<TeacherPrintWindow>(ctx, std::move(recording));
    }
    // Same as teacherWindow, but keeps a separate pointer, so one test can hold both windows.
    std::unique_ptr<CombinedPrintWindow> combinedWindow()
    {
        auto recording = std::make_unique<RecordingPrinter>();
        combinedPrinter = recording.get();
        return std::make_unique<CombinedPrintWindow>(ctx, std::move(recording));
    }
    // A missing child records a non-fatal failure naming the object and returns null.
    template <typename T>
    static T* child(const QWidget& w, const QString& name)
    {
        T* found = w.findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // Sets the selection of every item: named items are selected, all others are deselected, and
    // names not in the list are ignored.
    static void select(QListWidget& list, const QStringList& names)
    {
        for (int i = 0; i < list.count(); ++i)
            list.item(i)->setSelected(names.contains(list.item(i)->text()));
    }
    // The table name is concatenated into the SQL, while the name, period and Monday text are
    // bound as values.
    void addUnit(const QString& table, const QString& name, int period, const QString& monday)
    {
        t.exec(u"INSERT INTO "_s + table + u" (名称, 节序, 周一) VALUES (?, ?, ?)"_s, {name, period, monday});
    }

    TestDb t;
    SharedState state;
    ScriptedDialogs dialogs;
    AppSettings settings;
    RecordingOpener opener;
    AppContext ctx;
    RecordingPrinter* printer = nullptr;
    RecordingPrinter* combinedPrinter = nullptr;
};

TEST_F(PrintWindowTest, TeacherWindowOpensWithItsDefaults)
{
    const auto w = teacherWindow();
    EXPECT_EQ(w->windowTitle(), u"设置教师课表的打印选项"_s);
    // Four-up is the default layout, so only its preview picture is shown.
    EXPECT_TRUE(child<QRadioButton>(*w, u"Opt4b"_s)->isChecked());
    EXPECT_FALSE(child<QWidget>(*w, u"Pic4b"_s)->isHidden());
    EXPECT_TRUE(child<QWidget>(*w, u"Pic2b"_s)->isHidden());
    EXPECT_EQ(child<QPlainTextEdit>(*w, u"Texbt"_s)->toPlainText(), u"教师课程表"_s);
    EXPECT_TRUE(child<QCheckBox>(*w, u"Chkhavebt"_s)->isChecked());
    EXPECT_TRUE(child<QCheckBox>(*w, u"Chkhavesj"_s)->isChecked());
    EXPECT_FALSE(child<QCheckBox>(*w, u"Chkhavebz"_s)->isChecked());
    EXPECT_EQ(child<QPlainTextEdit>(*w, u"Texbz"_s)->toPlainText(), u"注："_s);
    EXPECT_EQ(child<QComboBox>(*w, u"Combo1"_s)->currentText(), u"1"_s);
    EXPECT_EQ(child<QComboBox>(*w, u"Comjsfont"_s)->currentText(), u"仿宋_GB2312"_s);
    const QListWidget* list = child<QListWidget>(*w, u"LstJS"_s);
    ASSERT_EQ(list->count(), 5);
    EXPECT_EQ(list->item(4)->text(), u"钱七"_s);
}

// The layout radios form one exclusive group across the differently named buttons. Each click
// shows only the picture for its choice and sets layoutCode.
TEST_F(PrintWindowTest, LayoutOptionsFormOneGroupAndShowTheirPreview)
{
    const auto w = teacherWindow();
    child<QRadioButton>(*w, u"Opt2b"_s)->click();
    child<QRadioButton>(*w, u"Optkd16b"_s)->click();
    EXPECT_FALSE(child<QRadioButton>(*w, u"Opt2b"_s)->isChecked());
    EXPECT_FALSE(child<QWidget>(*w, u"Pic16b"_s)->isHidden());
    EXPECT_EQ(w->settingsPages()->options().layoutCode, u"jskd16b"_s);
    child<QRadioButton>(*w, u"Optkd4b"_s)->click();
    EXPECT_FALSE(child<QRadioButton>(*w, u"Optkd16b"_s)->isChecked());
    EXPECT_FALSE(child<QWidget>(*w, u"Pic4b"_s)->isHidden());
    EXPECT_TRUE(child<QWidget>(*w, u"Pic16b"_s)->isHidden());
    EXPECT_EQ(w->settingsPages()->options().layoutCode, u"jskd4b"_s);
}

// A cancelled colour dialog must leave the stored colour unchanged, both before and after a colour
// is chosen. Text1's caption switches to the colour label only after a real choice.
TEST_F(PrintWindowTest, CancellingTheColourDialogKeepsTheColour)
{
    const auto w = teacherWindow();
    QPushButton* titleColor = child<QPushButton>(*w, u"Cmdbtcolor"_s);
    dialogs.answerColorCancel();
    titleColor->click();
    EXPECT_EQ(w->settingsPages()->options().colors[PrintOptions::TitleColor], PrintOptions::WindowTextColor);
    EXPECT_EQ(child<QLineEdit>(*w, u"Text1"_s)->text(), u"标题"_s);
    dialogs.answerColor(0x0000FF);
    titleColor->click();
    EXPECT_EQ(child<QLineEdit>(*w, u"Text1"_s)->text(), u"标题颜色"_s);
    dialogs.answerColorCancel();
    // Cancelling the head colour must not disturb the title colour chosen just before.
    child<QPushButton>(*w, u"Cmdttcolor"_s)->click();   // the head keeps its colour
    dialogs.answerColorCancel();
    titleColor->click();                               // the title stays red
    EXPECT_EQ(w->settingsPages()->options().colors[PrintOptions::TitleColor], 0x0000FFu);
    EXPECT_EQ(w->settingsPages()->options().colors[PrintOptions::HeaderColor], PrintOptions::WindowTextColor);

    // The chosen colour reaches the printout: the first text on the first page is the title.
    select(*child<QListWidget>(*w, u"LstJS"_s), {u"张三"_s});
    dialogs.answerNo();   // no early reading
    w->printSelected();
    ASSERT_EQ(printer->documents.size(), 1);
    EXPECT_EQ(printer->documents[0].pages[0].texts[0].text, u"教师课程表"_s);
    EXPECT_EQ(printer->documents[0].pages[0].texts[0].color, 0x0000FFu);
}

// Colour capability is read each time page 1 is shown, so changing the recording printer's flag
// after construction takes effect on the next selectPage.
TEST_F(PrintWindowTest, ColourPageFollowsThePrintersColourMode)
{
    const auto w = teacherWindow();
    dialogs.answerColor(0x0000FF);
    child<QPushButton>(*w, u"Cmdbtcolor"_s)->click();
    printer->color = false;
    w->settingsPages()->selectPage(1);
    // A monochrome printer disables the button and resets the title to the window text colour.
    EXPECT_FALSE(child<QPushButton>(*w, u"Cmdbtcolor"_s)->isEnabled());
    EXPECT_EQ(w->settingsPages()->options().colors[PrintOptions::TitleColor], PrintOptions::WindowTextColor);

    // A printer whose capability is unknown is treated as monochrome. Setting it back to colour
    // restores the prompt and the button.
    const auto c = combinedWindow();
    combinedPrinter->color = std::nullopt;   // cannot be asked
    c->settingsPages()->selectPage(1);
    EXPECT_EQ(child<QLabel>(*c, u"Label3"_s)->text(), u"您的当前打印机不支持彩色打印模式，将使用单色打印。"_s);
    c->settingsPages()->selectPage(0);
    combinedPrinter->color = true;
    c->settingsPages()->selectPage(1);
    EXPECT_EQ(child<QLabel>(*c, u"Label3"_s)->text(), u"请选择："_s);
    EXPECT_TRUE(child<QPushButton>(*c, u"Cmdbgcolor"_s)->isEnabled());
}

// Showing the font page twice must not append the printer's fonts again. The combo holds exactly
// the printer's list, and the saved default font stays current.
TEST_F(PrintWindowTest, FontPageListsThePrintersFontsOnce)
{
    const auto w = teacherWindow();
    w->settingsPages()->selectPage(2);
    w->settingsPages()->selectPage(0);
    w->settingsPages()->selectPage(2);
    const QComboBox* fonts = child<QComboBox>(*w, u"Comjsfont"_s);
    ASSERT_EQ(fonts->count(), printer->fonts.size());
    EXPECT_EQ(fonts->itemText(1), printer->fonts[1]);
    EXPECT_EQ(fonts->currentText(), u"仿宋_GB2312"_s);
}

// Every window keeps its own layout and font: opening or changing another print window no
// longer changes what this one prints.
TEST_F(PrintWindowTest, EachWindowPrintsItsOwnLayoutAndFont)
{
    // The teacher window's sixteen-up layout and 楷体 font must not leak into the combined window
    // opened next, which keeps its default font.
    const auto w = teacherWindow();
    child<QRadioButton>(*w, u"Optkd16b"_s)->click();
    w->settingsPages()->chooseFont(u"楷体"_s);
    const auto c = combinedWindow();
    child<QRadioButton>(*c, u"Opt2b"_s)->click();
    EXPECT_EQ(c->settingsPages()->options().fontName, u"仿宋_GB2312"_s);

    select(*child<QListWidget>(*w, u"LstJS"_s), {u"张三"_s, u"李四"_s});
    dialogs.answerNo();   // no early reading
    w->printSelected();
    EXPECT_EQ(dialogs.texts(), (QStringList{kEarlyReading, u"打印完成。"_s}));
    ASSERT_EQ(printer->documents.size(), 1);
    EXPECT_EQ(printer->documents[0].pages[0].texts[0].font, u"楷体"_s);
    EXPECT_EQ(printer->documents[0].pages[0].texts[0].size, 15);   // the sixteen-up title size
}

// The inner scope destroys the first window, which stores its options. A new teacher window reads
// them back, while the combined window keeps its own defaults, with a four-up layout and an empty
// title.
TEST_F(PrintWindowTest, OptionsPersistPerWindow)
{
    {
        const auto w = teacherWindow();
        child<QRadioButton>(*w, u"Opt8b"_s)->click();
        w->settingsPages()->chooseFont(u"楷体"_s);
        child<QPlainTextEdit>(*w, u"Texbt"_s)->setPlainText(u"2024学年教师课表"_s);
        child<QCheckBox>(*w, u"Chkhavesj"_s)->click();
    }
    const auto w = teacherWindow();
    EXPECT_TRUE(child<QRadioButton>(*w, u"Opt8b"_s)->isChecked());
    EXPECT_FALSE(child<QWidget>(*w, u"Pic8b"_s)->isHidden());
    EXPECT_EQ(child<QComboBox>(*w, u"Comjsfont"_s)->currentText(), u"楷体"_s);
    EXPECT_EQ(child<QPlainTextEdit>(*w, u"Texbt"_s)->toPlainText(), u"2024学年教师课表"_s);
    EXPECT_FALSE(child<QCheckBox>(*w, u"Chkhavesj"_s)->isChecked());
    const auto c = combinedWindow();
    EXPECT_TRUE(child<QRadioButton>(*c, u"Opt4b"_s)->isChecked());
    EXPECT_TRUE(child<QPlainTextEdit>(*c, u"Texbt"_s)->toPlainText().isEmpty());
}

// The current item of the list is not a choice: only selected items are printed.
TEST_F(PrintWindowTest, TeacherPrintNeedsASelectedTeacher)
{
    const auto w = teacherWindow();
    QListWidget* list = child<QListWidget>(*w, u"LstJS"_s);
    // NoUpdate moves the current row without selecting it, so nothing is selected. The
    // early-reading question still comes before the refusal.
    list->setCurrentRow(2, QItemSelectionModel::NoUpdate);
    dialogs.answerNo();   // no early reading
    w->printSelected();
    EXPECT_EQ(dialogs.texts(), (QStringList{kEarlyReading, u"请先指定要打印的教师！"_s}));
    EXPECT_TRUE(printer->jobs.isEmpty());

    dialogs.clear();
    select(*list, {u"王五"_s, u"张三"_s});
    // Answering yes to early reading still prints. The names come out in list order, not in the
    // order passed to select.
    dialogs.answerYes();
    w->printSelected();
    EXPECT_EQ(dialogs.messages(), QStringList{u"打印完成。"_s});
    ASSERT_EQ(printer->documents.size(), 1);
    QStringList names;
    for (const RecordedText& x : printer->documents[0].pages[0].texts)
        if (x.text.size() == 46)   // the name lines, filled out to their width
            names << x.text.trimmed();
    EXPECT_EQ(names, (QStringList{u"张三老师"_s, u"王五老师"_s}));   // list order
}

// Unit and custom tables are listed separately. Names keep their stored order, with 高一乙 first as
// inserted, and a print reads the table at the moment of pressing.
TEST_F(PrintWindowTest, CombinedWindowListsNamesAndPrintsWhatIsSavedWhenPressed)
{
    addUnit(u"单元课表"_s, u"高一乙"_s, 1, u"物理"_s);
    addUnit(u"单元课表"_s, u"高一甲"_s, 1, u"化学"_s);
    addUnit(u"自定课表"_s, u"周末"_s, 1, u"自习"_s);
    const auto c = combinedWindow();
    EXPECT_EQ(c->windowTitle(), u"打印组合课表"_s);
    QListWidget* units = child<QListWidget>(*c, u"LstDY"_s);
    ASSERT_EQ(units->count(), 2);
    EXPECT_EQ(units->item(0)->text(), u"高一乙"_s);
    EXPECT_EQ(child<QListWidget>(*c, u"LstZD"_s)->count(), 1);
    select(*units, {u"高一甲"_s});

    // Saved after the window opened: listed once announced, and printed as saved now.
    t.exec(u"UPDATE 单元课表 SET 周一 = '生物' WHERE 名称 = '高一甲'"_s);
    addUnit(u"单元课表"_s, u"高二丙"_s, 1, u"历史"_s);
    // Only the announcement refills the list. Three items after it, with 高一甲 still the only
    // selected one.
    t.notifier.announce(DataChange{{u"单元课表"_s}, {}, {}, nullptr});
    ASSERT_EQ(units->count(), 3);
    EXPECT_EQ(units->selectedItems().size(), 1);

    child<QPushButton>(*c, u"CmdPrintDY"_s)->click();
    // Combined printing does not ask the early-reading question.
    EXPECT_EQ(dialogs.texts(), QStringList{u"打印完成。"_s});   // no early-reading question
    ASSERT_EQ(combinedPrinter->documents.size(), 1);
    QStringList texts;
    for (const RecordedText& x : combinedPrinter->documents[0].pages[0].texts)
        texts << x.text.trimmed();
    EXPECT_TRUE(texts.contains(u"生物"_s));
    EXPECT_FALSE(texts.contains(u"化学"_s));
    EXPECT_TRUE(texts.contains(u"高一甲"_s));

    dialogs.clear();
    child<QPushButton>(*c, u"CmdPrintZD"_s)->click();
    EXPECT_EQ(dialogs.texts(), QStringList{u"请先指定要打印的自定义课表！"_s});
}

// Five teachers at the default four-up layout make a page of four and a page of one. With Combo1
// edited to 2 copies that gives 4 landscape A4 pages. Three units at two-up give 2 portrait pages.
TEST_F(PrintWindowTest, EachWindowPrintsARealPdf)
{
    const QString teacherPdf = t.folder() + u"教师课表.pdf"_s;
    TeacherPrintWindow teachers(ctx, std::make_unique<PdfPrinter>(teacherPdf));
    select(*child<QListWidget>(teachers, u"LstJS"_s), state.TeacherNames.mid(1));
    child<QComboBox>(teachers, u"Combo1"_s)->setEditText(u"2"_s);
    dialogs.answerNo();   // no early reading
    teachers.printSelected();
    EXPECT_EQ(dialogs.messages(), QStringList{u"打印完成。"_s});
    const PdfPages landscape = readPdf(teacherPdf);
    EXPECT_EQ(landscape.count, 4);   // two copies of a page of four and a page of one
    EXPECT_EQ(landscape.sizes, QList<QSize>(4, QSize(842, 595)));

    addUnit(u"单元课表"_s, u"高一甲"_s, 1, u"物理"_s);
    addUnit(u"单元课表"_s, u"高一乙"_s, 1, u"化学"_s);
    addUnit(u"单元课表"_s, u"高一丙"_s, 1, u"生物"_s);
    const QString unitPdf = t.folder() + u"单元课表.pdf"_s;
    CombinedPrintWindow combined(ctx, std::make_unique<PdfPrinter>(unitPdf));
    child<QRadioButton>(combined, u"Opt2b"_s)->click();
    select(*child<QListWidget>(combined, u"LstDY"_s), {u"高一甲"_s, u"高一乙"_s, u"高一丙"_s});
    child<QPushButton>(combined, u"CmdPrintDY"_s)->click();
    const PdfPages portrait = readPdf(unitPdf);
    EXPECT_EQ(portrait.count, 2);
    EXPECT_EQ(portrait.sizes, QList<QSize>(2, QSize(595, 842)));
}

// After install, the settings font name must resolve to a family that the font database lists for
// Simplified Chinese.
TEST(PrintFonts, TheSettingsFontNamePrintsInAnInstalledChineseFace)
{
    FontFallbacks::install();
    const QFontInfo info(QFont(u"仿宋_GB2312"_s));
    EXPECT_TRUE(QFontDatabase::families(QFontDatabase::SimplifiedChinese).contains(info.family()))
        << info.family().toStdString();
}

// registerWindows wires the menu actions to the catalog. opened runs in step with the pairs, so
// index i picks the catalog entry for the action just triggered, and its objectName is checked.
TEST_F(PrintWindowTest, PrintMenuOpensBothWindows)
{
    StateReloader reloader{std::make_unique<PlanStateSource>(t.db), state, t.notifier};
    MainWindow main(ctx, reloader);
    registerWindows(main);
    const std::function<QWidget*()> opened[] = {[&main] { return main.catalog().teacherPrint.window(); },
                                                [&main] { return main.catalog().combinedPrint.window(); }};
    int i = 0;
    for (const auto& [entry, name] : {std::pair{u"mnuPJ"_s, u"frmPrintJs"_s}, std::pair{u"mnuPZ"_s, u"FrmZHKB"_s}}) {
        QAction* action = main.findChild<QAction*>(entry);
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(action->isEnabled());
        action->trigger();
        QWidget* w = opened[i++]();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->objectName(), name);
    }
}

} // namespace
