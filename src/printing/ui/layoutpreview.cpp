/*
 * Draws a fixed-size page outline, landscape or portrait, centred in the widget. The page is
 * divided into a grid of columns by rows, and each slot is drawn as a rectangle inset 3 px on
 * every side.
 */
#include "printing/ui/layoutpreview.h"

#include <QPainter>

LayoutPreview::LayoutPreview(bool landscape, int columns, int rows, QWidget* parent)
    : QWidget(parent)
    , m_landscape(landscape)
    , m_columns(columns)
    , m_rows(rows)
{
    setMinimumSize(sizeHint());
}

void LayoutPreview::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QSizeF sheet = m_landscape ? QSizeF(88, 62) : QSizeF(62, 88);
    const QRectF page(QPointF((width() - sheet.width()) / 2, (height() - sheet.height()) / 2), sheet);
    p.fillRect(page, Qt::white);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawRect(page);
    const double cellWidth = page.width() / m_columns;
    const double cellHeight = page.height() / m_rows;
    // For example, a landscape 88 × 62 page with 2 columns and 1 row has cells 44 wide. Its
    // rectangles are 38 × 56, starting at left + 3 and left + 47.
    for (int c = 0; c < m_columns; ++c)
        for (int r = 0; r < m_rows; ++r)
            p.drawRect(QRectF(page.left() + c * cellWidth + 3, page.top() + r * cellHeight + 3, cellWidth - 6,
                              cellHeight - 6));
}
