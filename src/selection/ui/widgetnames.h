#pragma once

#include <QString>

// Gives a widget the old control name that tests find it by, where it is created.
template <typename W>
W* named(W* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}
