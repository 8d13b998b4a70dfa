#pragma once

#include <QAction>
#include <QObject>
#include <QString>
#include <QWidget>
#include <functional>

// Adds an entry to a menu or a menu bar under its object name, which stays the same from one
// version to the next so tests find it, run by `slot` when chosen. Without a slot the entry only
// takes its place (a spacer, or an entry the window connects itself).
QAction* addNamedAction(QWidget* menu, const QString& text, const QString& objectName,
                        const std::function<void()>& slot = {});

// The same, run by a member function of `receiver`; the connection ends with the receiver.
template <typename Receiver, typename Owner>
QAction* addNamedAction(QWidget* menu, const QString& text, const QString& objectName, Receiver* receiver,
                        void (Owner::*slot)())
{
    QAction* action = addNamedAction(menu, text, objectName);
    QObject::connect(action, &QAction::triggered, receiver, slot);
    return action;
}
