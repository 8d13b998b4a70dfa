/*
 * Drives the division editor window's import panel through its menu actions and buttons, with
 * dialog answers queued on the fixture's scripted dialogs and files handed to a recording opener
 * instead of being launched. The tests cover which buttons each menu enables, the sample header
 * copied to the clipboard, text export into AppFolder, and text import into an emptied table.
 */
#include "divisioneditor_fixture.h"

#include "division/divisionsample.h"

#include <QClipboard>
#include <QFile>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

using DivisionImportPanelTest = DivisionEditorWindowTest;

TEST_F(DivisionImportPanelTest, MenusShowThePanelWithTheirImportButtonAndCancelHidesIt)
{
    QWidget* panel = child<QWidget>(u"Frame1"_s);
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isVisible());
    action(u"mnuBAdd"_s)->trigger();
    EXPECT_TRUE(panel->isVisible());
    // 添加 shows the panel with Command1 off and Command5 on; the later 导入 after Command2 shows the
    // reverse.
    EXPECT_FALSE(child<QPushButton>(u"Command1"_s)->isEnabled());
    EXPECT_TRUE(child<QPushButton>(u"Command5"_s)->isEnabled());
    // Shown already: 导入 leaves the buttons as they are.
    action(u"mnuEin"_s)->trigger();
    EXPECT_FALSE(child<QPushButton>(u"Command1"_s)->isEnabled());
    // Command2 is the cancel button: it only hides the panel, so the next 导入 opens it afresh and
    // sets its own buttons.
    child<QPushButton>(u"Command2"_s)->click();
    EXPECT_FALSE(panel->isVisible());
    action(u"mnuEin"_s)->trigger();
    EXPECT_TRUE(child<QPushButton>(u"Command1"_s)->isEnabled());
    EXPECT_FALSE(child<QPushButton>(u"Command5"_s)->isEnabled());
    EXPECT_TRUE(child<QPushButton>(u"Command3"_s)->isEnabled());
}

TEST_F(DivisionImportPanelTest, SampleHeaderGoesToTheClipboardAsOneTabSeparatedLine)
{
    EXPECT_EQ(DivisionSample::clipboardText(DivisionSample::headerCaption()),
              u"序\t年级\t班别\t语文\t节\t数学\t节\t英语\t节\t物理\t节\t化学\t节\t历史\t节\t生物\t节\t地理\t节\t体育"_s);
    action(u"mnuEin"_s)->trigger();
    // Preset text proves that Command9 overwrote the clipboard rather than finding the header
    // there.
    QApplication::clipboard()->setText(u"earlier"_s);
    // Answers are queued before the click because the dialogs are asked inside it, in order.
    dialogs.answerYes();
    child<QPushButton>(u"Command9"_s)->click();
    EXPECT_EQ(QApplication::clipboard()->text(), DivisionSample::clipboardText(DivisionSample::headerCaption()));
    EXPECT_EQ(dialogs.messages(), QStringList{u"即将打开你系统中的EXCEL，请稍等，若不能完成自动打开，则请自行手动打开。"_s});
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_TRUE(opener.opened.first().endsWith(u".xlsx"_s));
    // The opener got a real workbook file; it is removed so the test folder stays clean.
    QFile::remove(opener.opened.first());
}

TEST_F(DivisionImportPanelTest, TextExportOpensTheFileAndTheTextImportRefusesAFilledTable)
{
    // AppFolder decides where 分工表.txt is written and what the opener receives.
    state.AppFolder = t.folder();
    action(u"mnuTout"_s)->trigger();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
    EXPECT_EQ(opener.opened, QStringList{t.folder() + u"分工表.txt"_s});
    EXPECT_TRUE(QFile::exists(t.folder() + u"分工表.txt"_s));

    // ClassCount is zeroed yet the refusal still comes, so the check is not made from that count
    // alone.
    state.ClassCount = 0;
    action(u"mnuTin"_s)->trigger();
    EXPECT_EQ(dialogs.messages(), QStringList{u"若已有开班设课数据的情况则系统不支持导入。"_s});
}

TEST_F(DivisionImportPanelTest, FailedTextExportShowsItsMessageAndOpensNothing)
{
    // A folder that does not exist makes the write fail before anything reaches the opener.
    state.AppFolder = t.folder() + u"missing/"_s;
    action(u"mnuTout"_s)->trigger();
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages().first().startsWith(u"分工表文件没有写出："_s));
    EXPECT_TRUE(opener.opened.isEmpty());
}

TEST_F(DivisionImportPanelTest, TextImportFromThePanelFillsTheEmptiedTableAndClosesTheWindow)
{
    const QString path = t.folder() + u"in.txt"_s;
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(u"序\t年级\t班别\t物理\t节\r\n1\t高三\t1\t钱七\t4\r\n"_s.toUtf8());
    f.close();
    // Emptying 设课表 first is what lets the import pass its filled-table refusal.
    t.exec(u"DELETE FROM 设课表"_s);
    action(u"mnuEin"_s)->trigger();
    dialogs.answerYes();        // prepared the text file
    dialogs.answerFile(path);
    dialogs.answerYes();        // load
    dialogs.answerYes();        // close the editor
    child<QPushButton>(u"Command3"_s)->click();
    EXPECT_EQ(dialogs.messages().last(), u"已完成TXT文本格式的分工表导入。将关闭本窗，随后请您打开【开班设课】窗口 进行确认。"_s)
        << dialogs.messages().join(u'|').toStdString();
    EXPECT_EQ(column(u"SELECT 物理 FROM 设课表"_s), QStringList{u"钱七"_s});
    EXPECT_EQ(grid()->model()->rowCount(), 1);
    EXPECT_FALSE(window->isVisible());
}

} // namespace
