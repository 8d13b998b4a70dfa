/*
 * Lies over the week grid at the grid's full size and follows its resizes through an event filter.
 * It paints a caption box for every slot from m_captions, and a slot with no caption gets an empty
 * box. setCaptions merges new captions in and repaints.
 */
#include "scheduling/ui/rollinglayerwidget.h"

#include "widgets/weekgridwidget.h"

#include <QEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

RollingLayerWidget::RollingLayerWidget(WeekGridWidget* grid) : QWidget(grid), m_grid(grid)
{
    setObjectName(u"LT"_s);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    grid->installEventFilter(this);
    setGeometry(grid->rect());
    hide();
}

void RollingLayerWidget::setCaptions(const QHash<int, QString>& captions)
{
    for (auto it = captions.cbegin(); it != captions.cend(); ++it)
        m_captions.insert(it.key(), it.value());
    update();
}

void RollingLayerWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QFont f(u"宋体"_s, 12);
    f.setItalic(true);
    p.setFont(f);
    for (int i = 0; i < m_grid->week().slotCount(); ++i) {
        const QRect cell = m_grid->cellRect(i);
        // The box starts at 80% of the cell's width and is 25 px wide whatever the cell's size: a
        // cell at x 200 that is 100 wide gets a box from x 280.
        const QRect label(cell.left() + int(cell.width() * 0.8), cell.top(), 25, cell.height());
        p.fillRect(label, palette().window());
        p.drawRect(label.adjusted(0, 0, -1, -1));
        p.drawText(label, Qt::AlignCenter | Qt::TextWrapAnywhere, m_captions.value(i));
    }
}

bool RollingLayerWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid && event->type() == QEvent::Resize)
        setGeometry(m_grid->rect());
    return QWidget::eventFilter(watched, event);
}
