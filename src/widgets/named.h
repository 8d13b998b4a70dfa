#pragma once

#include <QLabel>
#include <QPushButton>
#include <QString>

// Widgets are built with their object names, which stay as they are from one version to the
// next: the tests, and anything else that looks a widget up, find it by that name.
namespace Widgets {

template <typename W>
W* named(W* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

inline QPushButton* button(const QString& text, const QString& name, QWidget* parent)
{
    return named(new QPushButton(text, parent), name);
}

// A button that waits for its window to enable it, once the step before it has run.
inline QPushButton* disabledButton(const QString& text, const QString& name, QWidget* parent)
{
    QPushButton* b = button(text, name, parent);
    b->setEnabled(false);
    return b;
}

inline QLabel* label(const QString& text, const QString& name, QWidget* parent)
{
    return named(new QLabel(text, parent), name);
}

} // namespace Widgets
