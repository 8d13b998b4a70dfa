/*
 * Paints an ExampleTable as a ruled grid: a bold title line, a shaded header line and one line per
 * row, with the columns sharing the width by text length. A left press emits pressed, and every
 * press is still passed on to QWidget.
 */
#include "unitplan/ui/examplepicture.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

ExamplePicture::ExamplePicture(ExampleTable table, QWidget* parent)
    : QWidget(parent)
    , m_table(std::move(table))
{
    // White background fill, so the widget shows white even when paintEvent returns early for a
    // table without headers.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

void ExamplePicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const int columns = int(m_table.headers.size());
    // Two lines more than rows, so 3 rows give 5 equal line heights.
    const int lines = int(m_table.rows.size()) + 2;   // the title, the header, the rows
    if (columns == 0)
        return;
    const QRectF area = QRectF(rect()).adjusted(4, 4, -4, -4);
    const double rowHeight = area.height() / lines;

    // Each column as wide as its longest text asks, the whole stretched to the picture's width.
    QVector<double> weights(columns, 1.0);
    for (int c = 0; c < columns; ++c) {
        qsizetype longest = m_table.headers[c].size();
        for (const QStringList& row : m_table.rows)
            longest = std::max(longest, row.value(c).size());
        // The weight is the column's longest text in characters, at least 2. Lengths 1, 4 and 10
        // give weights 2, 4 and 10, so the last column takes 10/16 of the width. Missing cells
        // count as empty through value.
        weights[c] = std::max<double>(2.0, double(longest));
    }
    double total = 0;
    for (const double w : weights)
        total += w;

    QFont font = painter.font();
    // Cell text is 0.6 of a line height or 0.9 of the width per weight unit, whichever is smaller,
    // and never under 6 pixels. For example, 400 pixels over a total weight of 20 gives 18.
    font.setPixelSize(std::max(6, int(std::min(rowHeight * 0.6, area.width() / total * 0.9))));
    QFont titleFont = font;
    titleFont.setBold(true);
    titleFont.setPixelSize(std::max(8, int(rowHeight * 0.7)));

    painter.setFont(titleFont);
    painter.drawText(QRectF(area.left(), area.top(), area.width(), rowHeight), Qt::AlignCenter, m_table.title);
    painter.setFont(font);
    const double top = area.top() + rowHeight;
    double x = area.left();
    for (int c = 0; c < columns; ++c) {
        const double width = area.width() * weights[c] / total;
        // r = -1 is the header line, drawn in the first line below the title, and data rows count
        // from 0.
        for (int r = -1; r < m_table.rows.size(); ++r) {
            const QRectF cell(x, top + (r + 1) * rowHeight, width, rowHeight);
            if (r < 0)
                painter.fillRect(cell, QColor(230, 236, 245));
            painter.drawRect(cell);
            const QString text = r < 0 ? m_table.headers[c] : m_table.rows[r].value(c);
            painter.drawText(cell.adjusted(2, 0, -2, 0), Qt::AlignCenter, text);
        }
        x += width;
    }
}

void ExamplePicture::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit pressed();
    QWidget::mousePressEvent(event);
}
