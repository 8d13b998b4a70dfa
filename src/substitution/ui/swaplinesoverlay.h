#pragma once

#include "substitution/lessonswap.h"

#include <QWidget>
#include <functional>

// The lines of "图 示" laid over a week grid: each joins the centres of two cells, in one of
// seven colours by its place in the list. It takes no mouse input, so the grid under it stays
// usable, and it follows the grid's size.
class SwapLinesOverlay : public QWidget {
    Q_OBJECT
public:
    using CellCentre = std::function<QPoint(int index)>;
    SwapLinesOverlay(QWidget* grid, CellCentre centreOf);

    // Replaces the lines; none hides the overlay.
    void setLines(const QVector<LessonSwap::Line>& lines);
    const QVector<LessonSwap::Line>& lines() const { return m_lines; }
    // The colour of the n-th line (0xBBGGRR), red, light orange, yellow, green, teal, blue,
    // light blue.
    static quint32 colourOf(int n);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CellCentre m_centreOf;
    QVector<LessonSwap::Line> m_lines;
};
