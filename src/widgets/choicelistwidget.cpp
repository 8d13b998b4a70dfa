#include "widgets/choicelistwidget.h"

#include <QSignalBlocker>

void ChoiceListWidget::focusInEvent(QFocusEvent* event)
{
    if (currentIndex().isValid()) {
        QListWidget::focusInEvent(event);
        return;
    }
    // Nothing outside hears of the row the focus made current and took back.
    const QSignalBlocker quiet(this);
    QListWidget::focusInEvent(event);
    const QModelIndex given = currentIndex();
    if (given.isValid() && !selectionModel()->isSelected(given))
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}
