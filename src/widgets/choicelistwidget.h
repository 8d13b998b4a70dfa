#pragma once

#include <QListWidget>

// A list whose rows are choices the window acts on: it shows a current row only where the clerk
// made one. Focus arriving by the keyboard or with the window would make the first row current
// and frame it, as if it were chosen; here that row is left unchosen. Arrow keys still start
// from the first row.
class ChoiceListWidget : public QListWidget {
    Q_OBJECT
public:
    using QListWidget::QListWidget;

protected:
    void focusInEvent(QFocusEvent* event) override;
};
