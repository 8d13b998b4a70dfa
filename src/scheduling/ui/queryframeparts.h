#pragma once

#include <QPushButton>

// A button of the query window's frames, found by its old name in tests.
inline QPushButton* queryButton(const QString& caption, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}
