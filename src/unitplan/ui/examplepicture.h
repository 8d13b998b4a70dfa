#pragma once

#include "unitplan/examplematerial.h"

#include <QWidget>

// One picture of the worked example: a table painted as a ruled sheet filling the widget, its
// title above. A press on it is reported (the slides pause and resume by it).
class ExamplePicture : public QWidget {
    Q_OBJECT
public:
    ExamplePicture(ExampleTable table, QWidget* parent = nullptr);
    const ExampleTable& table() const { return m_table; }

signals:
    void pressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    ExampleTable m_table;
};
