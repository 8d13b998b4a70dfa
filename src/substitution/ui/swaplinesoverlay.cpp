/*
 * Lays coloured lines between week-grid cells as a child widget the same size as the grid.
 * setLines stores the lines and shows or hides the overlay, and paintEvent joins the cell centres
 * that the callback returns. The filter installed on the grid keeps the overlay's geometry matched
 * to the grid.
 */
#include "substitution/ui/swaplinesoverlay.h"

#include <QEvent>
#include <QPainter>

SwapLinesOverlay::SwapLinesOverlay(QWidget* grid, CellCentre centreOf)
    : QWidget(grid), m_centreOf(std::move(centreOf))
{
    // Clicks and hovers pass through to the grid underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(grid->rect());
    grid->installEventFilter(this);
    hide();
}

quint32 SwapLinesOverlay::colourOf(int n)
{
    static constexpr quint32 colours[LessonSwap::kMaxLines] = {0x0000FF, 0x80C0FF, 0x00FFFF, 0x00FF00,
                                                               0x808000, 0xFF0000, 0xFF8080};
    // The index wraps, so any n maps into the table.
    return colours[n % LessonSwap::kMaxLines];
}

void SwapLinesOverlay::setLines(const QVector<LessonSwap::Line>& lines)
{
    // At most kMaxLines lines are kept, so no two kept lines share a colour.
    m_lines = lines.mid(0, LessonSwap::kMaxLines);
    setVisible(!m_lines.isEmpty());
    // Raised so that widgets added to the grid later do not cover the lines.
    raise();
    update();
}

void SwapLinesOverlay::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < m_lines.size(); ++i) {
        const quint32 c = colourOf(i);
        // The low byte is read as red and the high byte as blue, which matches the 0xBBGGRR
        // layout.
        p.setPen(QPen(QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF), 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(m_centreOf(m_lines[i].from), m_centreOf(m_lines[i].to));
    }
}

bool SwapLinesOverlay::eventFilter(QObject* watched, QEvent* event)
{
    // When the grid resizes, the overlay resizes with it, so every cell centre stays inside the
    // painted area.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}
