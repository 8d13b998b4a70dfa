#pragma once

#include "scheduling/schoolplan.h"

#include <QWidget>

// A week painted as days by periods: a header row of days, a column of period numbers and one
// cell per slot, the afternoon rows set a little lower than the morning ones. Cells carry a
// caption, a background (0xBBGGRR) and a condition marker at their left edge.
class WeekGridWidget : public QWidget {
    Q_OBJECT
public:
    WeekGridWidget(QSize cellSize, int afternoonGap, int fontPoints, QWidget* parent = nullptr);

    void setWeek(const Week& week, quint32 colour);
    const Week& week() const { return m_week; }

    void setCellText(int index, const QString& text);
    QString cellText(int index) const { return m_cells.value(index).text; }
    void setCellColour(int index, quint32 colour);
    quint32 cellColour(int index) const { return m_cells.value(index).colour; }
    void setAllColours(quint32 colour);
    void clearTexts();
    bool isBlocked(int index) const { return m_cells.value(index).blocked; }

    // The markers beside a cell: red at the left (with its tooltip), green at the right (with
    // its tooltip), the cyan hint below; the italic swap mark; the cell's own tooltip.
    struct Markers {
        bool blocked = false;
        QString blockedTip;
        bool sync = false;
        QString syncTip;
        bool hint = false;
    };
    void setMarkers(int index, const Markers& markers);
    void setItalic(int index, bool italic);
    bool isItalic(int index) const { return m_cells.value(index).italic; }
    void setCellTip(int index, const QString& tip);
    // The tooltip shown at a point: a marker's, else the cell's.
    QString tipAt(const QPoint& point) const;

    QRect cellRect(int index) const;
    int cellAt(const QPoint& point) const;
    QSize sizeHint() const override;

    static QColor colourOf(quint32 bgr);

signals:
    void cellClicked(int index, Qt::MouseButton button);
    void cellPressed(int index, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Cell {
        QString text;
        quint32 colour = 0;
        bool blocked = false;
        Markers markers;
        bool italic = false;
        QString tip;
    };
    QRect blockedRect(int index) const;
    QRect syncRect(int index) const;
    QRect hintRect(int index) const;
    QSize m_cell;
    int m_gap;
    int m_fontPoints;
    Week m_week;
    QVector<Cell> m_cells;
};
