#pragma once

#include "platform/pagesurface.h"

#include <QColor>
#include <QFont>

class QPagedPaintDevice;
class QPainter;

// A page surface over a painter on a paged device (a printer or a PDF writer), in millimetres.
// Rules get fixed widths in millimetres, so a PDF looks like the printed page. The Windows font
// names the settings keep ("仿宋_GB2312") print in the face FontFallbacks maps them to.
class PainterSurface : public PageSurface {
public:
    static constexpr double MillimetresPerDevicePixel = 0.1;

    PainterSurface(QPainter& painter, QPagedPaintDevice& device);

    QSizeF pageSize() const override;
    void setFontName(const QString& name) override;
    void setFontSize(double points) override;
    double fontSize() const override { return m_font.pointSizeF(); }
    void setColor(quint32 color) override;
    void setLineWidth(int devicePixels) override;
    void drawLine(const QPointF& from, const QPointF& to) override;
    void drawText(const QPointF& topLeft, const QString& text) override;
    void drawText(const QPointF& topLeft, const QString& text, const QRectF& clip) override;
    QSizeF measure(const QString& text) const override;
    void newPage() override;

private:
    QPointF toDevice(const QPointF& mm) const;
    void applyFont();

    QPainter& m_painter;
    QPagedPaintDevice& m_device;
    double m_dotsPerMmX;
    double m_dotsPerMmY;
    QFont m_font;
    QColor m_color = Qt::black;
    double m_lineWidthMm = MillimetresPerDevicePixel;
};
