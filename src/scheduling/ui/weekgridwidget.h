#pragma once

#include "scheduling/schoolplan.h"

#include <QWidget>

// A week painted as days by periods: a header row of days, a column of period numbers and one
// cell per slot, the afternoon rows set a little lower than the morning ones. Cells carry a
// caption, a background (0xBBGGRR) and a condition marker at their left edge. The rows shrink
// down to a set fraction of their drawn height when the window has less room; captions are
// always drawn in the normal text colour and shrink or elide to stay inside their cell.
class WeekGridWidget : public QWidget {
    Q_OBJECT
public:
    // How the grid is drawn at full size.
    struct Look {
        QSize cell;              // one cell
        int columnPitch = 0;     // from one day's left edge to the next
        int numberWidth = 28;    // the column of period numbers
        int afternoonGap = 0;    // extra room above the first afternoon period
        double fontPoints = 9;   // the captions
        double smallestRows = 1; // the rows may shrink to this fraction of their height
    };
    explicit WeekGridWidget(const Look& look, QWidget* parent = nullptr);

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
    QSize minimumSizeHint() const override;

    static QColor colourOf(quint32 bgr);
    // The caption as drawn into a cell of `room`: the font shrinks down to `smallestPoints`, then
    // the text is elided; the returned font is the one to draw with.
    static std::pair<QString, QFont> fitted(const QString& text, QFont font, const QSize& room,
                                            double smallestPoints);

signals:
    void cellClicked(int index, Qt::MouseButton button);
    void cellPressed(int index, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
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
    // The height the grid takes with its rows at `scale` of their drawn height.
    int heightAt(double scale) const;
    Look m_look;
    double m_scale = 1;
    Week m_week;
    QVector<Cell> m_cells;
};
