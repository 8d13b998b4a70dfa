#include "platform/ui/widgetdialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// An input box's width at most: a long prompt wraps within it, on any screen the program meets.
constexpr int kWidestInputBox = 640;
// An input box over a list: tall enough for a screenful of lines, low enough for a 768-pixel
// screen with its task bar.
constexpr int kListBoxHeight = 520;
// The most lines a message box is given; a longer message is shown in the list window.
constexpr qsizetype kMostLinesInABox = 20;

// Texts here often carry words from outside (an SMS reply, a line of a file). A message box would
// render them as markup when they look like it, and a crafted text could hide the program's own
// question; every text is shown as it is.
QMessageBox::StandardButton ask(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
                                QMessageBox::StandardButtons buttons, const QString& detail = {})
{
    QMessageBox box(icon, title, text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    if (!detail.isEmpty())
        box.setDetailedText(detail);
    box.exec();
    return box.standardButton(box.clickedButton());
}

// The top of a list window: the plan file's note the clerk is owed, when there is one, first,
// where it is read before anything else; the text; then the lines in one read-only list that
// scrolls and takes the room the window has. The caller adds its field and buttons under it.
QVBoxLayout* textOverList(QDialog& dialog, const QString& text, const QStringList& lines, const QString& note = {})
{
    auto* layout = new QVBoxLayout(&dialog);
    const auto addLabel = [&](const QString& shown) {
        auto* label = new QLabel(shown, &dialog);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        layout->addWidget(label);
        return label;
    };
    if (!note.isEmpty())
        addLabel(note)->setObjectName(u"lblPlanFileNote"_s);
    addLabel(text);
    auto* list = new QPlainTextEdit(&dialog);
    list->setReadOnly(true);
    // A line longer than the window wraps, so its end is read without scrolling sideways.
    list->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    list->setPlainText(lines.join(u'\n'));
    layout->addWidget(list, 1);
    return layout;
}

} // namespace

QString WidgetDialogs::titleOr(const QString& title) const
{
    return title.isEmpty() ? QApplication::applicationDisplayName() : title;
}

void WidgetDialogs::showMessage(const QString& text, const QString& note, const QString& detail, const QString& title)
{
    // A message box grows with its text and never scrolls: a long message (a notice naming every
    // name a plan holds, say) would push its OK button below a 768-pixel screen. Its first line
    // heads the list window instead, the rest and the detail in the list, which scrolls; the note
    // stands above them all, never scrolled out of view.
    const QString whole = text.isEmpty() ? note : note.isEmpty() ? text : text + u'\n' + note;
    if (whole.count(u'\n') >= kMostLinesInABox) {
        QStringList lines = text.split(u'\n');
        const QString head = lines.takeFirst();
        if (!detail.isEmpty())
            lines << detail;
        showList(head, lines, title, false, note);
        return;
    }
    ask(m_parent, QMessageBox::Information, titleOr(title), whole, QMessageBox::Ok, detail);
}

bool WidgetDialogs::askYesNo(const QString& text, const QString& title)
{
    return ask(m_parent, QMessageBox::Question, titleOr(title), text, QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes;
}

Dialogs::Answer WidgetDialogs::askYesNoCancel(const QString& text, const QString& title)
{
    const auto b = ask(m_parent, QMessageBox::Question, titleOr(title), text,
                       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    return b == QMessageBox::Yes ? Answer::Yes : b == QMessageBox::No ? Answer::No : Answer::Cancel;
}

bool WidgetDialogs::showList(const QString& text, const QStringList& lines, const QString& title, bool question,
                             const QString& note)
{
    QDialog dialog(m_parent);
    dialog.setWindowTitle(titleOr(title));
    QVBoxLayout* layout = textOverList(dialog, text, lines, note);
    const QDialogButtonBox::StandardButtons shown =
        question ? QDialogButtonBox::Yes | QDialogButtonBox::No : QDialogButtonBox::StandardButtons(QDialogButtonBox::Ok);
    auto* buttons = new QDialogButtonBox(shown, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(560, 420);
    return dialog.exec() == QDialog::Accepted;
}

void WidgetDialogs::showListMessage(const QString& text, const QString& note, const QStringList& lines,
                                    const QString& title)
{
    showList(text, lines, title, false, note);
}

bool WidgetDialogs::askYesNoOverList(const QString& text, const QStringList& lines, const QString& title)
{
    return showList(text, lines, title, true);
}

std::optional<QString> WidgetDialogs::input(const QString& prompt, const QString& title, const QString& defaultText)
{
    QInputDialog dialog(m_parent);
    dialog.setWindowTitle(titleOr(title));
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    // The prompt's label is made by the dialog; like the message boxes it shows its text as it is.
    // A long prompt wraps: on one line it drew the box wider than the screen, 取消 beyond its edge.
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
    }
    dialog.setMinimumWidth(kWidestInputBox * 2 / 3);
    dialog.setMaximumWidth(kWidestInputBox);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

std::optional<QString> WidgetDialogs::inputOverList(const QString& prompt, const QStringList& lines,
                                                   const QString& title)
{
    QDialog dialog(m_parent);
    dialog.setWindowTitle(titleOr(title));
    QVBoxLayout* layout = textOverList(dialog, prompt, lines);
    auto* field = new QLineEdit(&dialog);
    layout->addWidget(field);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    field->setFocus();
    dialog.resize(kWidestInputBox * 2 / 3, kListBoxHeight);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return field->text();
}

std::optional<QString> WidgetDialogs::chooseItem(const QString& prompt, const QString& title,
                                                 const QStringList& items, const QString& proposed)
{
    bool ok = false;
    const QString item = QInputDialog::getItem(m_parent, titleOr(title), prompt, items,
                                               std::max(0, int(items.indexOf(proposed))), false, &ok);
    if (!ok)
        return std::nullopt;
    return item;
}

QString WidgetDialogs::startingAt(const QString& path) const
{
    if (m_startFolder.isEmpty())
        return path;
    if (path.isEmpty())
        return m_startFolder;
    return QFileInfo(path).isRelative() ? QDir(m_startFolder).filePath(path) : path;
}

QString WidgetDialogs::openFileName(const QString& title, const QString& filter, const QString& folder)
{
    return QFileDialog::getOpenFileName(m_parent, titleOr(title), startingAt(folder), filter);
}

QString WidgetDialogs::saveFileName(const QString& title, const QString& filter, const QString& suggested)
{
    return QFileDialog::getSaveFileName(m_parent, titleOr(title), startingAt(suggested), filter);
}

std::optional<quint32> WidgetDialogs::chooseColor(quint32 initial)
{
    const QColor start(initial & 0xFF, (initial >> 8) & 0xFF, (initial >> 16) & 0xFF);
    const QColor c = QColorDialog::getColor(start, m_parent);
    if (!c.isValid())
        return std::nullopt;
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}
