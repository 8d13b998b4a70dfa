/*
 * Draws and hit-tests the WeekGridModel it owns. All geometry comes from Look and m_scale: rowRect
 * places a row vertically, cellRect and the header rects place it across. Painting, presses,
 * tooltips and both size hints go through those rects, so a layout change there reaches all of
 * them. resizeEvent sets m_scale between Look::smallestRows and 1 from the height given, and
 * heightAt turns a scale back into a height. Setters forward to the model. m_current is the framed
 * cell, dropped to -1 on a new week or when a new model has too few cells.
 */
#include "widgets/weekgridwidget.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace {

// Blank room added to the right and below in both size hints.
constexpr int kMargin = 8;
// Floor for caption sizes, for the scaled body font and for the shrinking in fitted.
constexpr double kSmallestCaptionPoints = 7;

} // namespace

WeekGridWidget::WeekGridWidget(const Look& look, QWidget* parent) : QWidget(parent), m_look(look)
{
    // As wide as drawn; lower when the window has less room, never higher.
    setSizePolicy(QSizePolicy::Fixed, look.smallestRows < 1 ? QSizePolicy::Maximum : QSizePolicy::Fixed);
}

QColor WeekGridWidget::colourOf(quint32 bgr)
{
    // 0x0000FF gives red 255, green 0, blue 0.
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

void WeekGridWidget::setWeek(const Week& week, quint32 colour, bool earlyReading)
{
    m_model.setWeek(week, colour, earlyReading);
    // A new week drops the current cell, whose index may now mean another slot; updateGeometry
    // lets the layout ask for the new size hints.
    m_current = -1;
    updateGeometry();
    update();
}

void WeekGridWidget::setModel(const WeekGridModel& model)
{
    m_model = model;
    if (m_current >= m_model.cellCount())
        m_current = -1;
    updateGeometry();
    update();
}

void WeekGridWidget::setCellText(int index, const QString& text)
{
    m_model.setText(index, text);
    // Only this cell's rect is repainted; an out-of-range index gives an empty rect.
    update(cellRect(index));
}

void WeekGridWidget::setCellColour(int index, quint32 colour)
{
    m_model.setColour(index, colour);
    update(cellRect(index));
}

void WeekGridWidget::setAllColours(quint32 colour)
{
    m_model.setAllColours(colour);
    update();
}

void WeekGridWidget::clearTexts()
{
    m_model.clearTexts();
    update();
}

void WeekGridWidget::setMarkers(int index, const Markers& markers)
{
    m_model.setMarkers(index, markers);
    // The whole widget is repainted because markers lie outside the cell's rect, in the gaps
    // around it.
    update();
}

void WeekGridWidget::setBold(int index, bool bold)
{
    m_model.setBold(index, bold);
    update(cellRect(index));
}

void WeekGridWidget::setItalic(int index, bool italic)
{
    m_model.setItalic(index, italic);
    update(cellRect(index));
}

void WeekGridWidget::setCellTip(int index, const QString& tip)
{
    // No repaint: tips are only read when a tooltip event asks for them.
    m_model.setTip(index, tip);
}

void WeekGridWidget::setCurrentCell(int index)
{
    // An index out of range clears the frame instead of keeping an invalid one.
    m_current = index >= 0 && index < m_model.cellCount() ? index : -1;
    update();
}

int WeekGridWidget::rowCount() const
{
    const Week& w = m_model.week();
    // A week without periods has no rows even with early reading; otherwise early reading adds
    // one.
    return w.periods > 0 ? w.periods + (m_model.hasEarlyReading() ? 1 : 0) : 0;
}

// Rows step by 1.2 cells, the afternoon set lower by the gap; both shrink with the rows.
QRect WeekGridWidget::rowRect(int row, int left, int width) const
{
    const double height = m_look.cell.height() * m_scale;
    // The inverse of WeekGridModel::rowOf; period 0 is never treated as afternoon.
    const int period = row + (m_model.hasEarlyReading() ? 0 : 1);
    const bool afternoon = period > 0 && m_model.week().isAfternoon(period);
    // Cell height 30, scale 1, header 20: row 2 starts at 20 + 2 × 30 × 1.2 = 92, plus the scaled
    // gap if its period is in the afternoon.
    const int top = m_look.headerHeight + static_cast<int>(row * height * 1.2)
                    + (afternoon ? static_cast<int>(m_look.afternoonGap * m_scale) : 0);
    return QRect(left, top, width, static_cast<int>(height));
}

QRect WeekGridWidget::cellRect(int index) const
{
    if (index < 0 || index >= m_model.cellCount())
        return {};
    const int day = m_model.slotOf(index).day;
    // Columns are not scaled: numberWidth 28, pitch 80, day 3 gives left 28 + 2 × 80 = 188, the
    // full cell width.
    return rowRect(m_model.rowOf(index), m_look.numberWidth + (day - 1) * m_look.columnPitch, m_look.cell.width());
}

QRect WeekGridWidget::dayHeaderRect(int day) const
{
    if (day < 1 || day > m_model.week().days)
        return {};
    // The header row keeps its height at every scale.
    return QRect(m_look.numberWidth + (day - 1) * m_look.columnPitch, 0, m_look.cell.width(), m_look.headerHeight);
}

QRect WeekGridWidget::periodHeaderRect(int period) const
{
    const int row = period - (m_model.hasEarlyReading() ? 0 : 1);
    if (row < 0 || row >= rowCount())
        return {};
    // Right-aligned numbers end 4 pixels short of the first day column.
    return rowRect(row, 0, m_look.numberWidth - 4);
}

int WeekGridWidget::cellAt(const QPoint& point) const
{
    // Points in the gaps between cells give -1.
    for (int i = 0; i < m_model.cellCount(); ++i)
        if (cellRect(i).contains(point))
            return i;
    return -1;
}

int WeekGridWidget::heightAt(double scale) const
{
    const int rows = rowCount();
    // With no rows only the day header takes height.
    if (rows <= 0)
        return m_look.headerHeight;
    const double height = m_look.cell.height() * scale;
    const bool afternoon = m_model.week().isAfternoon(m_model.week().periods);
    // 8 rows of 30 at scale 1, header 20: 20 + 252 + 30 + 8 = 310, plus the gap when the last
    // period is in the afternoon.
    return m_look.headerHeight + static_cast<int>((rows - 1) * height * 1.2) + static_cast<int>(height)
           + (afternoon ? static_cast<int>(m_look.afternoonGap * scale) : 0) + kMargin;
}

QSize WeekGridWidget::sizeHint() const
{
    const int days = qMax(m_model.week().days, 1);
    // At least one day column, so an empty week still has a width.
    return QSize(m_look.numberWidth + (days - 1) * m_look.columnPitch + m_look.cell.width() + kMargin, heightAt(1));
}

QSize WeekGridWidget::minimumSizeHint() const
{
    // The width is fixed; only the height may go down to the smallest rows.
    return QSize(sizeHint().width(), heightAt(m_look.smallestRows));
}

void WeekGridWidget::resizeEvent(QResizeEvent* event)
{
    // The largest row height, up to the drawn one, that lets every row show.
    const int full = heightAt(1);
    const int least = heightAt(m_look.smallestRows);
    const double room = full > least ? double(height() - least) / (full - least) : 1.0;
    // Full 310, least 200, height 255, smallestRows 0.6: room 0.5, scale 0.6 + 0.4 × 0.5 = 0.8.
    // Taller clamps to 1, shorter to 0.6; with smallestRows 1 the scale stays 1.
    m_scale = m_look.smallestRows + (1 - m_look.smallestRows) * qBound(0.0, room, 1.0);
    QWidget::resizeEvent(event);
}

std::pair<QString, QFont> WeekGridWidget::fitted(const QString& text, QFont font, const QSize& room,
                                                 double smallestPoints)
{
    const int width = room.width() - 4;   // clear of the cell's border
    // Shrinks by half a point while too wide or too tall; qMax lands the last step on
    // smallestPoints, and the loop stops there.
    while (font.pointSizeF() > smallestPoints
           && (QFontMetrics(font).horizontalAdvance(text) > width || QFontMetrics(font).height() > room.height()))
        font.setPointSizeF(qMax(smallestPoints, font.pointSizeF() - 0.5));
    // Whatever still overflows at the smallest size is cut with an ellipsis.
    return {QFontMetrics(font).elidedText(text, Qt::ElideRight, width), font};
}

void WeekGridWidget::paintHeaders(QPainter& p)
{
    // Headers keep one fixed font and grey whatever the scale.
    p.setFont(QFont(u"宋体"_s, 9, QFont::Bold));
    p.setPen(QColor(0x80, 0x80, 0x80));
    for (int d = 1; d <= m_model.week().days; ++d)
        p.drawText(dayHeaderRect(d), Qt::AlignCenter, m_model.dayCaption(d));
    for (int period = m_model.hasEarlyReading() ? 0 : 1; period <= m_model.week().periods; ++period)
        p.drawText(periodHeaderRect(period), Qt::AlignRight | Qt::AlignVCenter, m_model.periodCaption(period));
}

void WeekGridWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // An empty model paints nothing, not even the headers.
    if (m_model.cellCount() == 0)
        return;
    paintHeaders(p);
    QFont body(u"宋体"_s);
    // The captions scale with the rows but stay at least kSmallestCaptionPoints.
    body.setPointSizeF(qMax(kSmallestCaptionPoints, m_look.fontPoints * m_scale));
    // A grid that takes no input is still read: its captions keep the normal text colour.
    const QColor ink = palette().color(QPalette::Active, QPalette::WindowText);
    for (int i = 0; i < m_model.cellCount(); ++i) {
        const WeekGridModel::Cell& cell = m_model.cell(i);
        const QRect r = cellRect(i);
        p.fillRect(r, colourOf(cell.colour));
        p.setPen(ink);
        // Shrunk by one so the 1-pixel border stays inside the rect.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        QFont cellFont = body;
        cellFont.setItalic(cell.italic);
        cellFont.setBold(cell.bold);
        // Fitted with the cell's own bold and italic, so the fit matches the font drawn.
        const auto [text, font] = fitted(cell.text, cellFont, r.size(), kSmallestCaptionPoints);
        p.setFont(font);
        p.drawText(r, Qt::AlignCenter, text);
        const Markers& m = cell.markers;
        if (m.blocked)
            p.fillRect(blockedRect(i), Qt::red);
        if (m.sync)
            p.fillRect(syncRect(i), Qt::green);
        if (m.hint)
            p.fillRect(hintRect(i), Qt::cyan);
    }
    // Drawn after every cell so no fill covers it; inset by 1 to keep the 2-pixel pen inside the
    // cell.
    if (m_current >= 0) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.drawRect(cellRect(m_current).adjusted(1, 1, -1, -1));
    }
}

void WeekGridWidget::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // A cell press sends both the index and the slot; headers are only tested when no cell was
    // hit.
    if (const int index = cellAt(at); index >= 0) {
        emit cellPressed(index, event->button(), event->modifiers());
        emit slotPressed(m_model.slotOf(index), event->button(), event->modifiers());
        return;
    }
    for (int d = 1; d <= m_model.week().days; ++d)
        if (dayHeaderRect(d).contains(at)) {
            emit dayHeaderPressed(d, event->button(), event->modifiers());
            return;
        }
    for (int period = m_model.hasEarlyReading() ? 0 : 1; period <= m_model.week().periods; ++period)
        if (periodHeaderRect(period).contains(at)) {
            emit periodHeaderPressed(period, event->button(), event->modifiers());
            return;
        }
}

void WeekGridWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Only cells answer a double-click; headers do not.
    if (const int index = cellAt(event->position().toPoint()); index >= 0)
        emit slotDoubleClicked(m_model.slotOf(index));
}

// Markers are narrow strips just outside the cell, in the gaps between the cells.
QRect WeekGridWidget::blockedRect(int index) const
{
    const QRect r = cellRect(index);
    // A 5-pixel strip from 6 to 2 pixels left of the cell; the sync strip mirrors it on the right
    // and the hint lies 2 pixels below.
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

QString WeekGridWidget::tipAt(const QPoint& point) const
{
    // The marker strips lie outside every cellRect, so they are tested first over all cells; a
    // marker's tip wins over the cell's.
    for (int i = 0; i < m_model.cellCount(); ++i) {
        const Markers& m = m_model.cell(i).markers;
        if (m.blocked && blockedRect(i).contains(point))
            return m.blockedTip;
        if (m.sync && syncRect(i).contains(point))
            return m.syncTip;
    }
    const int index = cellAt(point);
    return index >= 0 ? m_model.cell(index).tip : QString();
}

bool WeekGridWidget::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = tipAt(help->pos());
        // An empty tip hides any shown tooltip, so moving onto a point without one clears the
        // last.
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this);
        // Every tooltip event is taken here, so the base class shows none of its own.
        return true;
    }
    return QWidget::event(event);
}
