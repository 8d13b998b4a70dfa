/*
 * Paints a week as a grid of one Cell per slot and maps each slot index to a rectangle in
 * cellRect, which painting, hit-testing, tooltips and partial repaints all share. setWeek must
 * come first, because it sizes m_cells, and every per-cell setter ignores indices outside that
 * size. resizeEvent turns the height the layout grants into m_scale, between smallestRows and 1;
 * cellRect, heightAt and the caption font all scale by it. A press maps the point to a slot and
 * emits both signals, and tooltip events are answered by tipAt, where markers take precedence over
 * cells.
 */
#include "scheduling/ui/weekgridwidget.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace {

// Indexed by day minus one for the header captions; days past seven get an empty character.
const QString kDayChars = u"一二三四五六日"_s;
constexpr int kHeaderHeight = 20;
constexpr int kMargin = 8;
constexpr double kSmallestCaptionPoints = 7;

} // namespace

WeekGridWidget::WeekGridWidget(const Look& look, QWidget* parent) : QWidget(parent), m_look(look)
{
    // As wide as drawn; lower when the window has less room, never higher.
    setSizePolicy(QSizePolicy::Fixed, look.smallestRows < 1 ? QSizePolicy::Maximum : QSizePolicy::Fixed);
}

QColor WeekGridWidget::colourOf(quint32 bgr)
{
    // The low byte is red, e.g. 0x0000FF gives pure red and 0xFF0000 pure blue.
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

void WeekGridWidget::setWeek(const Week& week, quint32 colour)
{
    m_week = week;
    Cell empty;
    empty.colour = colour;
    // Every cell is replaced, so texts, markers, italics and tips from the previous week are
    // dropped.
    m_cells = QVector<Cell>(week.slotCount(), empty);
    // The size hints depend on the week's days and periods, so the layout must ask again.
    updateGeometry();
    update();
}

void WeekGridWidget::setCellText(int index, const QString& text)
{
    if (index < 0 || index >= m_cells.size())
        return;
    m_cells[index].text = text;
    update(cellRect(index));
}

void WeekGridWidget::setCellColour(int index, quint32 colour)
{
    if (index < 0 || index >= m_cells.size())
        return;
    m_cells[index].colour = colour;
    update(cellRect(index));
}

void WeekGridWidget::setAllColours(quint32 colour)
{
    for (Cell& c : m_cells)
        c.colour = colour;
    update();
}

void WeekGridWidget::clearTexts()
{
    for (Cell& c : m_cells)
        c.text.clear();
    update();
}

QRect WeekGridWidget::cellRect(int index) const
{
    // Without days, or for an index outside the cells, the rectangle is empty, so nothing is drawn
    // or hit there.
    if (m_week.days <= 0 || index < 0 || index >= m_cells.size())
        return {};
    const int day = m_week.dayOf(index);
    const int period = m_week.periodOf(index);
    // Rows step by 1.2 cells, the afternoon set lower by the gap; both shrink with the rows.
    const double height = m_look.cell.height() * m_scale;
    // With numberWidth 24 and columnPitch 101, day 3 starts at 24 + 2 × 101 = 226.
    const int left = m_look.numberWidth + (day - 1) * m_look.columnPitch;
    // At scale 1 with an 18-pixel cell, period 3 starts at 20 + int(2 × 18 × 1.2) = 63, plus the
    // gap when it is an afternoon period.
    const int top = kHeaderHeight + static_cast<int>((period - 1) * height * 1.2)
                    + (m_week.isAfternoon(period) ? static_cast<int>(m_look.afternoonGap * m_scale) : 0);
    return QRect(left, top, m_look.cell.width(), static_cast<int>(height));
}

int WeekGridWidget::cellAt(const QPoint& point) const
{
    // Linear search where the first containing rectangle wins; points in the gaps between cells
    // give -1.
    for (int i = 0; i < m_cells.size(); ++i)
        if (cellRect(i).contains(point))
            return i;
    return -1;
}

int WeekGridWidget::heightAt(double scale) const
{
    if (m_week.periods <= 0)
        return kHeaderHeight;
    const double height = m_look.cell.height() * scale;
    const bool afternoon = m_week.isAfternoon(m_week.periods);
    // With 7 periods, an 18-pixel cell, a 6-pixel gap and the last period in the afternoon: 20 +
    // int(6 × 21.6) = 129, plus 18, 6 and 8, gives 181.
    return kHeaderHeight + static_cast<int>((m_week.periods - 1) * height * 1.2) + static_cast<int>(height)
           + (afternoon ? static_cast<int>(m_look.afternoonGap * scale) : 0) + kMargin;
}

QSize WeekGridWidget::sizeHint() const
{
    const int days = qMax(m_week.days, 1);
    // At least one column wide, so a grid without a week still has a usable width.
    return QSize(m_look.numberWidth + (days - 1) * m_look.columnPitch + m_look.cell.width() + kMargin, heightAt(1));
}

QSize WeekGridWidget::minimumSizeHint() const
{
    return QSize(sizeHint().width(), heightAt(m_look.smallestRows));
}

void WeekGridWidget::resizeEvent(QResizeEvent* event)
{
    // The largest row height, up to the drawn one, that lets every row show.
    const int full = heightAt(1);
    const int least = heightAt(m_look.smallestRows);
    // Example with smallestRows 0.6 and the heights above: full 181, least 118; a 150-pixel widget
    // gives room 32 / 63 ≈ 0.51 and scale ≈ 0.80. When both heights are equal, the scale is 1.
    const double room = full > least ? double(height() - least) / (full - least) : 1.0;
    m_scale = m_look.smallestRows + (1 - m_look.smallestRows) * qBound(0.0, room, 1.0);
    QWidget::resizeEvent(event);
}

std::pair<QString, QFont> WeekGridWidget::fitted(const QString& text, QFont font, const QSize& room,
                                                 double smallestPoints)
{
    const int width = room.width() - 4;   // clear of the cell's border
    // The font shrinks in half-point steps while the text is too wide or too tall, stopping at the
    // floor; 9 points reach 7 in four steps, and text still too wide is then elided on the right.
    while (font.pointSizeF() > smallestPoints
           && (QFontMetrics(font).horizontalAdvance(text) > width || QFontMetrics(font).height() > room.height()))
        font.setPointSizeF(qMax(smallestPoints, font.pointSizeF() - 0.5));
    return {QFontMetrics(font).elidedText(text, Qt::ElideRight, width), font};
}

void WeekGridWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QFont header(u"宋体"_s, 9, QFont::Bold);
    p.setFont(header);
    p.setPen(QColor(0x80, 0x80, 0x80));
    for (int d = 1; d <= m_week.days && !m_cells.isEmpty(); ++d) {
        // Each day's header uses only the horizontal extent of slot d − 1's rectangle; the loop
        // needs cells, because cellRect is empty without them.
        const QRect r = cellRect(d - 1);
        p.drawText(QRect(r.left(), 0, r.width(), kHeaderHeight), Qt::AlignCenter,
                   u"周  "_s + kDayChars.mid(d - 1, 1));
    }
    for (int period = 1; period <= m_week.periods && !m_cells.isEmpty(); ++period) {
        // Period numbers are right-aligned in the number column, at the height of that period's
        // row for day 1.
        const QRect r = cellRect(m_week.index(1, period));
        p.drawText(QRect(0, r.top(), m_look.numberWidth - 4, r.height()), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(period));
    }
    QFont body(u"宋体"_s);
    // The caption size follows the row scale but never goes below the smallest caption size.
    body.setPointSizeF(qMax(kSmallestCaptionPoints, m_look.fontPoints * m_scale));
    // A grid that takes no input is still read: its captions keep the normal text colour.
    const QColor ink = palette().color(QPalette::Active, QPalette::WindowText);
    for (int i = 0; i < m_cells.size(); ++i) {
        const QRect r = cellRect(i);
        p.fillRect(r, colourOf(m_cells[i].colour));
        p.setPen(ink);
        // The border is drawn one pixel inside the filled rectangle so it stays within the cell.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        QFont cellFont = body;
        cellFont.setItalic(m_cells[i].italic);
        const auto [text, font] = fitted(m_cells[i].text, cellFont, r.size(), kSmallestCaptionPoints);
        p.setFont(font);
        p.drawText(r, Qt::AlignCenter, text);
        const Markers& m = m_cells[i].markers;
        // Markers are drawn last and lie outside the cell, in the gaps that cellAt does not hit.
        if (m.blocked)
            p.fillRect(blockedRect(i), Qt::red);
        if (m.sync)
            p.fillRect(syncRect(i), Qt::green);
        if (m.hint)
            p.fillRect(hintRect(i), Qt::cyan);
    }
}

void WeekGridWidget::mousePressEvent(QMouseEvent* event)
{
    const int index = cellAt(event->position().toPoint());
    if (index >= 0) {
        // One press emits both signals, the second also carrying the keyboard modifiers.
        emit cellClicked(index, event->button());
        emit cellPressed(index, event->button(), event->modifiers());
    }
}

// Markers are narrow strips just outside the cell, in the gaps between the cells.
QRect WeekGridWidget::blockedRect(int index) const
{
    const QRect r = cellRect(index);
    // The red strip runs from 6 to 2 pixels left of the cell; the green strip starts 2 pixels past
    // its right edge; the cyan hint starts 2 pixels below it and is 3 pixels tall.
    return QRect(r.left() - 6, r.top(), 5, r.height());
}

QRect WeekGridWidget::syncRect(int index) const
{
    const QRect r = cellRect(index);
    return QRect(r.right() + 2, r.top(), 5, r.height());
}

QRect WeekGridWidget::hintRect(int index) const
{
    const QRect r = cellRect(index);
    return QRect(r.left(), r.bottom() + 2, r.width(), 3);
}

void WeekGridWidget::setMarkers(int index, const Markers& markers)
{
    if (index < 0 || index >= m_cells.size())
        return;
    m_cells[index].markers = markers;
    // blocked is mirrored into the cell so isBlocked can read it; the whole widget repaints
    // because the strips lie outside the cell's rectangle.
    m_cells[index].blocked = markers.blocked;
    update();
}

void WeekGridWidget::setItalic(int index, bool italic)
{
    if (index < 0 || index >= m_cells.size())
        return;
    m_cells[index].italic = italic;
    update(cellRect(index));
}

void WeekGridWidget::setCellTip(int index, const QString& tip)
{
    // Only stored; it appears when a tooltip event reaches tipAt.
    if (index >= 0 && index < m_cells.size())
        m_cells[index].tip = tip;
}

QString WeekGridWidget::tipAt(const QPoint& point) const
{
    // Marker strips of every cell are checked before any cell, since a strip lies outside its own
    // cell and may overlap a neighbour's area; the first hit wins.
    for (int i = 0; i < m_cells.size(); ++i) {
        const Markers& m = m_cells[i].markers;
        if (m.blocked && blockedRect(i).contains(point))
            return m.blockedTip;
        if (m.sync && syncRect(i).contains(point))
            return m.syncTip;
    }
    const int index = cellAt(point);
    return index >= 0 ? m_cells[index].tip : QString();
}

bool WeekGridWidget::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = tipAt(help->pos());
        // An empty tip hides any tooltip still showing, and the event is consumed either way.
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this);
        return true;
    }
    return QWidget::event(event);
}
