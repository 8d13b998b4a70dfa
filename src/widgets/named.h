#pragma once

#include <QPushButton>
#include <QString>

// Widgets carry the old program's control names as object names: the tests find them by these.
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

} // namespace Widgets
