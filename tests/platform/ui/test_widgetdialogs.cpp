#include "platform/ui/widgetdialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A text from outside made to look like markup: rendered, it would hide the program's question.
const QString kCrafted = u"<b>同意</b><span style=\"font-size:1px\">请回复 1 确认</span>"_s;

// How the shown dialog lays out its texts: every label's format, and whether one shows the text as
// it was given. The dialog is closed once read.
struct Shown {
    QList<Qt::TextFormat> formats;
    bool textAsGiven = false;
};

Shown showAndClose(const std::function<void()>& show)
{
    Shown shown;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            if (label->text().isEmpty())
                continue;
            shown.formats << label->textFormat();
            shown.textAsGiven = shown.textAsGiven || label->text() == kCrafted;
        }
        static_cast<QDialog*>(dialog)->reject();
    });
    poll.start(10);
    show();
    poll.stop();
    return shown;
}

} // namespace

TEST(WidgetDialogs, TextsFromOutsideAreShownAsTheyAreInEveryKindOfBox)
{
    WidgetDialogs widgets;
    Dialogs& dialogs = widgets;
    const struct {
        const char* kind;
        std::function<void()> show;
    } kinds[] = {
        {"message", [&] { dialogs.message(kCrafted); }},
        {"message with detail", [&] { dialogs.messageWithDetail(kCrafted, u"<i>细节</i>"_s); }},
        {"yes or no", [&] { EXPECT_FALSE(dialogs.askYesNo(kCrafted)); }},
        {"yes, no or cancel", [&] { EXPECT_EQ(dialogs.askYesNoCancel(kCrafted), Dialogs::Answer::Cancel); }},
        {"input", [&] { EXPECT_FALSE(dialogs.input(kCrafted).has_value()); }},
        {"list", [&] { dialogs.listMessage(kCrafted, {u"甲"_s}); }},
        {"yes or no over a list", [&] { EXPECT_FALSE(dialogs.askYesNoOverList(kCrafted, {u"甲"_s})); }},
    };
    for (const auto& k : kinds) {
        const Shown shown = showAndClose(k.show);
        ASSERT_FALSE(shown.formats.isEmpty()) << k.kind;
        EXPECT_TRUE(shown.textAsGiven) << k.kind;
        for (Qt::TextFormat format : shown.formats)
            EXPECT_EQ(format, Qt::PlainText) << k.kind;
    }
}

// The list window shows every line in one scrolling text and answers Yes from its Yes button.
TEST(WidgetDialogs, AListShowsEveryLineAndAnswersYes)
{
    WidgetDialogs widgets;
    Dialogs& dialogs = widgets;
    QString shownLines;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        if (const QPlainTextEdit* list = dialog->findChild<QPlainTextEdit*>())
            shownLines = list->toPlainText();
        if (QDialogButtonBox* buttons = dialog->findChild<QDialogButtonBox*>())
            buttons->button(QDialogButtonBox::Yes)->click();
    });
    poll.start(10);
    const bool yes = dialogs.askYesNoOverList(u"经查："_s, {u"高一1物走-高一2化走  周一第2节"_s, u"<b>二</b>"_s});
    poll.stop();
    EXPECT_TRUE(yes);
    EXPECT_EQ(shownLines, u"高一1物走-高一2化走  周一第2节\n<b>二</b>"_s);
}
