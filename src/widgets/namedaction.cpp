/*
 * Creates the action owned by the menu, names it and adds it, connecting the slot when one is
 * given.
 */
#include "widgets/namedaction.h"

QAction* addNamedAction(QWidget* menu, const QString& text, const QString& objectName,
                        const std::function<void()>& slot)
{
    auto* action = new QAction(text, menu);
    action->setObjectName(objectName);
    menu->addAction(action);
    // An empty std::function is not connected, so choosing the entry runs nothing here.
    if (slot)
        QObject::connect(action, &QAction::triggered, action, [slot] { slot(); });
    return action;
}
