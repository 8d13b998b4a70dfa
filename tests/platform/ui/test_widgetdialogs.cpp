#include "platform/planfile.h"
#include "platform/ui/widgetdialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextDocument>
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
        {"input over a list", [&] { EXPECT_FALSE(dialogs.inputOverList(kCrafted, {u"甲"_s}).has_value()); }},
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

// A line longer than the list window wraps within it: a report's long line is read whole without
// scrolling sideways.
TEST(WidgetDialogs, AListWrapsALineLongerThanTheWindow)
{
    WidgetDialogs widgets;
    Dialogs& dialogs = widgets;
    int sideways = -1;
    int blocks = 0;
    int shownLines = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        if (QPlainTextEdit* list = dialog->findChild<QPlainTextEdit*>()) {
            sideways = list->horizontalScrollBar()->maximum();
            blocks = list->document()->blockCount();
            shownLines = list->document()->lineCount();
        }
        static_cast<QDialog*>(dialog)->accept();
    });
    poll.start(10);
    dialogs.listMessage(u"已完成一键恢复！"_s,
                        {u"教师课表未从备份文件恢复：已按班级课表重新生成各教师的课，备份中教师课表另写的内容（如会议、值日）未恢复。"_s
                             .repeated(2),
                         u"排课条件：1 条。"_s});
    poll.stop();
    EXPECT_EQ(sideways, 0);
    EXPECT_EQ(blocks, 2);
    EXPECT_GT(shownLines, 2);
}

// A message of more lines than a box can show on a 768-pixel screen (a plan's notice naming each
// name it holds) is shown in the list window: its first line above, the rest and the detail in
// the scrolling list, the window within the screen; a short message stays a message box.
TEST(WidgetDialogs, AMessageTooLongForTheScreenScrolls)
{
    WidgetDialogs widgets;
    Dialogs& dialogs = widgets;
    QStringList many{u"本计划中有以下名称："_s};
    for (int i = 1; i <= 60; ++i)
        many << u"班级：第"_s + QString::number(i) + u"行"_s;
    const struct {
        QString text;
        bool listed;
    } cases[] = {{many.join(u'\n'), true}, {many.mid(0, 5).join(u'\n'), false}};
    for (const auto& c : cases) {
        bool listed = false;
        QString head, shownLines;
        int height = 0;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog)
                return;
            height = dialog->sizeHint().height();
            if (const QPlainTextEdit* list = dialog->findChild<QPlainTextEdit*>()) {
                listed = true;
                shownLines = list->toPlainText();
                head = dialog->findChild<QLabel*>()->text();
            }
            static_cast<QDialog*>(dialog)->accept();
        });
        poll.start(10);
        dialogs.messageWithDetail(c.text, u"细节"_s);
        poll.stop();
        EXPECT_EQ(listed, c.listed);
        EXPECT_LT(height, 700);
        if (c.listed) {
            EXPECT_EQ(head, many.first());
            EXPECT_EQ(shownLines, (many.mid(1) << u"细节"_s).join(u'\n'));
        }
    }
}

// The note the clerk is owed about the plan's file stands where it is read first: after the text
// of a message box; in the list window (a list, or a message too long for a box: 全校各班 naming
// a class on each of 19 lines) above the text and the list, in view, never a line of the list
// scrolled out of sight.
TEST(WidgetDialogs, TheNoteOwedIsShownWhereItIsReadFirst)
{
    QTemporaryDir dir;
    PlanFileState file;
    file.opened(dir.filePath(u"dbLumo.db"_s));
    WidgetDialogs widgets;
    widgets.tellOf(file);
    Dialogs& dialogs = widgets;
    QStringList leftOver{u"以下班级课程尚有课时未能排入："_s};
    for (int i = 1; i <= 19; ++i)
        leftOver << u"高一"_s + QString::number(i) + u" 体育 1 节"_s;
    const struct {
        const char* kind;
        std::function<void()> show;
        bool listed;
    } cases[] = {
        {"a message of 20 lines", [&] { dialogs.message(leftOver.join(u'\n')); }, true},
        {"a list", [&] { dialogs.listMessage(u"已完成一键恢复！"_s, leftOver); }, true},
        {"a short message", [&] { dialogs.message(u"已保存 高一1 班。"_s); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        file.foldCameShort(u"database is locked"_s, QString());
        const QString note = file.note();
        ASSERT_FALSE(note.isEmpty());
        QString boxText, noteShown, listed;
        bool noteFirst = false;
        int height = 0;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            height = dialog->height();
            if (auto* box = qobject_cast<QMessageBox*>(dialog))
                boxText = box->text();
            const auto* label = dialog->findChild<QLabel*>(u"lblPlanFileNote"_s);
            const auto* list = dialog->findChild<QPlainTextEdit*>();
            if (label && list) {
                noteShown = label->text();
                listed = list->toPlainText();
                // Above every other label and the list, within the window.
                noteFirst = label->isVisible() && dialog->rect().contains(label->geometry())
                            && label->geometry().bottom() < list->geometry().top();
                for (const QLabel* other : dialog->findChildren<QLabel*>())
                    noteFirst = noteFirst && (other == label || label->geometry().bottom() < other->geometry().top());
            }
            dialog->accept();
        });
        poll.start(10);
        c.show();
        poll.stop();
        if (c.listed) {
            EXPECT_EQ(noteShown, note);
            EXPECT_TRUE(noteFirst);
            EXPECT_FALSE(listed.contains(note));
            EXPECT_TRUE(listed.contains(u"高一19 体育 1 节"_s));
            EXPECT_LT(height, 700);
        } else {
            EXPECT_EQ(boxText, u"已保存 高一1 班。\n"_s + note);
        }
    }
}

// A caller that names no folder, or only a file name, gets the data folder, not the folder the
// program was started from; a full path is kept.
TEST(WidgetDialogs, FileDialogsStartInTheDataFolder)
{
    QTemporaryDir data, elsewhere;
    ASSERT_TRUE(data.isValid() && elsewhere.isValid());
    WidgetDialogs widgets;
    widgets.setStartFolder(data.path());
    Dialogs& dialogs = widgets;
    const QString other = elsewhere.path() + u"/备份.xlsx"_s;
    const struct {
        const char* kind;
        std::function<QString()> show;
        QString folder;
    } cases[] = {
        {"open, no folder", [&] { return dialogs.openFileName(u"打开"_s, u"Excel 工作簿 (*.xlsx)"_s); }, data.path()},
        {"save, a file name", [&] { return dialogs.saveFileName(u"保存"_s, u"Excel 工作簿 (*.xlsx)"_s, u"信箱.xlsx"_s); },
         data.path()},
        {"save, a full path", [&] { return dialogs.saveFileName(u"保存"_s, u"Excel 工作簿 (*.xlsx)"_s, other); },
         elsewhere.path()},
    };
    for (const auto& c : cases) {
        QString shownIn;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                shownIn = dialog->directory().absolutePath();
                dialog->reject();
            }
        });
        poll.start(10);
        EXPECT_TRUE(c.show().isEmpty()) << c.kind;
        poll.stop();
        EXPECT_EQ(shownIn, QDir(c.folder).absolutePath()) << c.kind;
    }
}

// A long prompt (the division's recommendation asks with one) wraps: the box stays narrow enough
// for a 1366-pixel screen, its buttons inside it.
TEST(WidgetDialogs, ALongPromptWrapsInsideANarrowInputBox)
{
    WidgetDialogs widgets;
    Dialogs& dialogs = widgets;
    const QString prompt = QString(u"请输入分班方案的参数，"_s).repeated(20);
    QRect box;
    QList<QRect> buttons;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        box = dialog->rect();
        for (const QPushButton* b : dialog->findChildren<QPushButton*>())
            buttons << QRect(b->mapTo(dialog, QPoint(0, 0)), b->size());
        dialog->reject();
    });
    poll.start(10);
    EXPECT_FALSE(dialogs.input(prompt).has_value());
    poll.stop();
    ASSERT_FALSE(box.isEmpty());
    EXPECT_LE(box.width(), 700);
    ASSERT_FALSE(buttons.isEmpty());
    for (const QRect& b : buttons)
        EXPECT_TRUE(box.contains(b)) << b.x() << ',' << b.y() << ' ' << b.width() << 'x' << b.height();
}

// The numbered classes of a whole school (115 of them) scroll in a list: the box stays within the
// room a 1366 × 768 screen leaves under its task bar, the field and the buttons inside it, and the
// number typed comes back.
TEST(WidgetDialogs, AnInputOverALongListFitsTheScreenWithTheFieldInView)
{
    constexpr int kScreenRoom = 768 - 40 - 30;   // the task bar and the box's own caption
    WidgetDialogs widgets;
    Dialogs& dialogs = widgets;
    QStringList classes;
    for (int n = 1; n <= 115; ++n)
        classes << QString::number(n) + u"--高一"_s + QString::number(n);
    QRect box;
    QList<QRect> inside;
    bool scrolls = false;
    QString listed;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->isVisible())
            return;
        auto* field = dialog->findChild<QLineEdit*>();
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        auto* list = dialog->findChild<QPlainTextEdit*>();
        if (!field || !buttons || !list)
            return;
        box = dialog->rect();
        for (const QWidget* w : std::initializer_list<const QWidget*>{field, buttons->button(QDialogButtonBox::Ok),
                                                                      buttons->button(QDialogButtonBox::Cancel)})
            inside << QRect(w->mapTo(dialog, QPoint(0, 0)), w->size());
        listed = list->toPlainText();
        scrolls = list->verticalScrollBar()->maximum() > 0;
        field->setText(u"3"_s);
        buttons->button(QDialogButtonBox::Ok)->click();
    });
    poll.start(10);
    const std::optional<QString> typed = dialogs.inputOverList(u"请输入要删去的班级名前的数字:"_s, classes, u"输入班级"_s);
    poll.stop();
    EXPECT_EQ(typed, std::optional<QString>(u"3"_s));
    ASSERT_FALSE(box.isEmpty());
    EXPECT_LE(box.height(), kScreenRoom);
    EXPECT_LE(box.width(), 700);
    ASSERT_EQ(inside.size(), 3);
    for (const QRect& r : inside)
        EXPECT_TRUE(box.contains(r)) << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height();
    EXPECT_EQ(listed, classes.join(u'\n'));
    EXPECT_TRUE(scrolls);
}
