#pragma once

#include <QWidget>

// A small schematic page showing how a layout places its timetables.
class LayoutPreview : public QWidget {
public:
    LayoutPreview(bool landscape, int columns, int rows, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {96, 96}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_landscape;
    int m_columns;
    int m_rows;
};
