#include "platform/ui/widgetdialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <algorithm>

using namespace Qt::StringLiterals;

QString WidgetDialogs::titleOr(const QString& title) const
{
    return title.isEmpty() ? QApplication::applicationDisplayName() : title;
}

void WidgetDialogs::messageWithDetail(const QString& text, const QString& detail, const QString& title)
{
    QMessageBox box(QMessageBox::Information, titleOr(title), text, QMessageBox::Ok, m_parent);
    if (!detail.isEmpty())
        box.setDetailedText(detail);
    box.exec();
}

bool WidgetDialogs::askYesNo(const QString& text, const QString& title)
{
    return QMessageBox::question(m_parent, titleOr(title), text, QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes;
}

Dialogs::Answer WidgetDialogs::askYesNoCancel(const QString& text, const QString& title)
{
    const auto b = QMessageBox::question(m_parent, titleOr(title), text,
                                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    return b == QMessageBox::Yes ? Answer::Yes : b == QMessageBox::No ? Answer::No : Answer::Cancel;
}

std::optional<QString> WidgetDialogs::input(const QString& prompt, const QString& title, const QString& defaultText)
{
    bool ok = false;
    const QString text = QInputDialog::getText(m_parent, titleOr(title), prompt, QLineEdit::Normal, defaultText, &ok);
    if (!ok)
        return std::nullopt;
    return text;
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

QString WidgetDialogs::openFileName(const QString& title, const QString& filter, const QString& folder)
{
    return QFileDialog::getOpenFileName(m_parent, titleOr(title), folder, filter);
}

QString WidgetDialogs::saveFileName(const QString& title, const QString& filter, const QString& suggested)
{
    return QFileDialog::getSaveFileName(m_parent, titleOr(title), suggested, filter);
}

std::optional<quint32> WidgetDialogs::chooseColor(quint32 initial)
{
    const QColor start(initial & 0xFF, (initial >> 8) & 0xFF, (initial >> 16) & 0xFF);
    const QColor c = QColorDialog::getColor(start, m_parent);
    if (!c.isValid())
        return std::nullopt;
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}
