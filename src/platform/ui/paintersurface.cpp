/*
 * Draws lines and text onto a paged paint device from positions and sizes given in millimetres,
 * converting them to device dots through the device's logical DPI. The current font, colour and
 * line width are kept as state that the setters change and each later draw call uses. Font changes
 * reach the painter at once.
 */
#include "platform/ui/paintersurface.h"

#include "platform/ui/fontfallbacks.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {
constexpr double kMillimetresPerInch = 25.4;
}

PainterSurface::PainterSurface(QPainter& painter, QPagedPaintDevice& device)
    : m_painter(painter)
    , m_device(device)
    , m_dotsPerMmX(device.logicalDpiX() / kMillimetresPerInch)
    , m_dotsPerMmY(device.logicalDpiY() / kMillimetresPerInch)
{
    FontFallbacks::install();
    applyFont();
}

QSizeF PainterSurface::pageSize() const
{
    return m_device.pageLayout().paintRect(QPageLayout::Millimeter).size();
}

void PainterSurface::applyFont()
{
    m_painter.setFont(QFont(m_font, &m_device));
}

void PainterSurface::setFontName(const QString& name)
{
    m_font.setFamilies({name});
    applyFont();
}

void PainterSurface::setFontSize(double points)
{
    m_font.setPointSizeF(points);
    applyFont();
}

void PainterSurface::setColor(quint32 color)
{
    // The colour is packed with red in the low byte, so 0x0000FF is red and 0xFF0000 is blue.
    m_color = QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

void PainterSurface::setLineWidth(int devicePixels)
{
    m_lineWidthMm = devicePixels * MillimetresPerDevicePixel;
}

QPointF PainterSurface::toDevice(const QPointF& mm) const
{
    return {mm.x() * m_dotsPerMmX, mm.y() * m_dotsPerMmY};
}

void PainterSurface::drawLine(const QPointF& from, const QPointF& to)
{
    QPen pen(m_color);
    // The width in millimetres becomes dots through the horizontal density: at 300 dpi, 0.5 mm is
    // about 5.9 dots.
    pen.setWidthF(m_lineWidthMm * m_dotsPerMmX);
    pen.setCapStyle(Qt::SquareCap);
    m_painter.setPen(pen);
    m_painter.drawLine(toDevice(from), toDevice(to));
}

void PainterSurface::drawText(const QPointF& topLeft, const QString& text)
{
    const QFontMetricsF metrics(m_painter.font(), &m_device);
    m_painter.setPen(m_color);
    // QPainter places text by its baseline, so adding the ascent makes the given point the text's
    // top-left corner.
    m_painter.drawText(toDevice(topLeft) + QPointF(0, metrics.ascent()), text);
}

void PainterSurface::drawText(const QPointF& topLeft, const QString& text, const QRectF& clip)
{
    m_painter.save();
    m_painter.setClipRect(QRectF(toDevice(clip.topLeft()), toDevice(clip.bottomRight())));
    drawText(topLeft, text);
    m_painter.restore();
}

QSizeF PainterSurface::measure(const QString& text) const
{
    const QFontMetricsF metrics(m_painter.font(), &m_device);
    return {metrics.horizontalAdvance(text) / m_dotsPerMmX, metrics.height() / m_dotsPerMmY};
}

void PainterSurface::newPage()
{
    m_device.newPage();
}
