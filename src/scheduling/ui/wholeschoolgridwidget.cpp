#include "scheduling/ui/wholeschoolgridwidget.h"

#include "core/sharedstate.h"
#include "scheduling/wholeschoolboard.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace {

// Twips of the board's layout to pixels at 96 dpi.
constexpr int kTwipsPerPixel = 15;
constexpr int kCellWidth = 450 / kTwipsPerPixel;
constexpr int kRowPitch = 300 / kTwipsPerPixel;
constexpr int kRowHeaderWidth = 64;
constexpr int kHeaderHeight = kRowPitch;
constexpr int kSidewaysStep = 2000 / kTwipsPerPixel;

QColor fromBgr(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

} // namespace

WholeSchoolGridWidget::WholeSchoolGridWidget(const WholeSchoolBoard& board, const SharedState& state, QWidget* parent)
    : QAbstractScrollArea(parent), m_board(board), m_state(state)
{
    setObjectName(u"PK"_s);
    viewport()->setMouseTracking(true);
    relayout();
}

void WholeSchoolGridWidget::relayout()
{
    m_left.clear();
    const QVector<int> edges = WholeSchoolBoard::columnEdges(m_board.week());
    const int first = edges.isEmpty() ? 0 : edges.first();
    for (int e : edges)
        m_left << (e - first) / kTwipsPerPixel;
    updateScrollBars();
    viewport()->update();
}

void WholeSchoolGridWidget::setFirstUnnumbered(bool on)
{
    m_firstUnnumbered = on;
    viewport()->update();
}

void WholeSchoolGridWidget::moveRows(int rows)
{
    verticalScrollBar()->setValue(verticalScrollBar()->value() + rows * kRowPitch);
}

void WholeSchoolGridWidget::moveSideways(int steps)
{
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + steps * kSidewaysStep);
}

int WholeSchoolGridWidget::columnLeft(int column) const
{
    return m_left.value(column);
}

void WholeSchoolGridWidget::updateScrollBars()
{
    const int contentWidth = m_left.isEmpty() ? 0 : m_left.last() + kCellWidth;
    const int contentHeight = m_board.rowCount() * kRowPitch;
    const QSize view = viewport()->size();
    horizontalScrollBar()->setRange(0, qMax(0, contentWidth - (view.width() - kRowHeaderWidth)));
    horizontalScrollBar()->setPageStep(qMax(1, view.width() - kRowHeaderWidth));
    verticalScrollBar()->setRange(0, qMax(0, contentHeight - (view.height() - kHeaderHeight)));
    verticalScrollBar()->setPageStep(qMax(1, view.height() - kHeaderHeight));
    verticalScrollBar()->setSingleStep(kRowPitch);
}

void WholeSchoolGridWidget::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

QPoint WholeSchoolGridWidget::cellCentre(int row, int column) const
{
    return {kRowHeaderWidth + columnLeft(column) - horizontalScrollBar()->value() + kCellWidth / 2,
            kHeaderHeight + row * kRowPitch - verticalScrollBar()->value() + kRowPitch / 2};
}

QPoint WholeSchoolGridWidget::rowHeaderCentre(int row) const
{
    if (row < 0)
        return {kRowHeaderWidth / 2, kHeaderHeight / 2};
    return {kRowHeaderWidth / 2, kHeaderHeight + row * kRowPitch - verticalScrollBar()->value() + kRowPitch / 2};
}

QPoint WholeSchoolGridWidget::columnHeaderCentre(int column) const
{
    return {kRowHeaderWidth + columnLeft(column) - horizontalScrollBar()->value() + kCellWidth / 2, kHeaderHeight / 2};
}

WholeSchoolGridWidget::Hit WholeSchoolGridWidget::hitAt(const QPoint& pos) const
{
    Hit hit;
    const bool inHeaderRow = pos.y() < kHeaderHeight;
    const bool inHeaderColumn = pos.x() < kRowHeaderWidth;
    if (inHeaderRow && inHeaderColumn) {
        hit.area = Area::Corner;
        return hit;
    }
    if (!inHeaderRow) {
        const int y = pos.y() - kHeaderHeight + verticalScrollBar()->value();
        hit.row = y / kRowPitch;
        if (hit.row >= m_board.rowCount())
            return {};
    }
    if (!inHeaderColumn) {
        const int x = pos.x() - kRowHeaderWidth + horizontalScrollBar()->value();
        for (int c = 0; c < m_left.size(); ++c)
            if (x >= m_left[c] && x < m_left[c] + kCellWidth)
                hit.column = c;
        if (hit.column < 0)
            return {};
    }
    hit.area = inHeaderRow ? Area::ColumnHeader : inHeaderColumn ? Area::RowHeader : Area::Cell;
    return hit;
}

QColor WholeSchoolGridWidget::toneColour(int row, int column) const
{
    const CellPaint p = m_board.paint(row, column);
    switch (p.tone) {
    case CellTone::Free: return fromBgr(m_state.ColorFree);
    case CellTone::Related: return fromBgr(m_state.ColorRelated);
    case CellTone::TimeConflict: return fromBgr(m_state.ColorTimeConflict);
    case CellTone::Blocked: return fromBgr(m_state.ColorBlocked);
    case CellTone::Exclusive: return fromBgr(m_state.ColorExclusive);
    case CellTone::Apart: return fromBgr(m_state.ColorApart);
    case CellTone::Hint: return fromBgr(m_state.ColorHint);
    case CellTone::Palette: return fromBgr(WholeSchoolBoard::palette()[p.palette]);
    }
    return {};
}

void WholeSchoolGridWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const QRect area = viewport()->rect();
    painter.fillRect(area, palette().window());
    const int dx = horizontalScrollBar()->value();
    const int dy = verticalScrollBar()->value();
    const int rows = m_board.rowCount();
    const int firstRow = qMax(0, dy / kRowPitch);
    const int lastRow = qMin(rows - 1, (dy + area.height()) / kRowPitch);
    const QColor free = fromBgr(m_state.ColorFree);
    QFont small = font();
    small.setPointSizeF(8);
    painter.setFont(small);

    painter.save();
    painter.setClipRect(QRect(kRowHeaderWidth, kHeaderHeight, area.width(), area.height()));
    for (int r = firstRow; r <= lastRow; ++r) {
        const int y = kHeaderHeight + r * kRowPitch - dy;
        for (int c = 0; c < m_left.size(); ++c) {
            const int x = kRowHeaderWidth + m_left[c] - dx;
            if (x + kCellWidth < kRowHeaderWidth || x > area.width())
                continue;
            const QRect cell(x, y, kCellWidth - 1, kRowPitch - 1);
            painter.fillRect(cell, toneColour(r, c));
            painter.setPen(Qt::darkGray);
            painter.drawRect(cell);
            painter.setPen(Qt::black);
            painter.drawText(cell, Qt::AlignCenter, m_board.cell(r, c).course);
        }
    }
    painter.restore();

    // Slot headers, then row headers over the scrolled cells.
    for (int c = 0; c < m_left.size(); ++c) {
        const int x = kRowHeaderWidth + m_left[c] - dx;
        if (x + kCellWidth < kRowHeaderWidth || x > area.width())
            continue;
        const QRect header(x, 0, kCellWidth - 1, kHeaderHeight - 1);
        const bool marked = c == m_board.markedColumn();
        painter.fillRect(header, marked ? fromBgr(m_state.ColorRelated) : free);
        painter.setPen(Qt::darkGray);
        painter.drawRect(header);
        painter.setPen(Qt::black);
        painter.drawText(header, Qt::AlignCenter, m_board.columnCaption(c, m_firstUnnumbered));
    }
    painter.fillRect(QRect(0, 0, kRowHeaderWidth, area.height()), palette().window());
    for (int r = firstRow; r <= lastRow; ++r) {
        const QRect header(0, kHeaderHeight + r * kRowPitch - dy, kRowHeaderWidth - 1, kRowPitch - 1);
        if (header.bottom() < kHeaderHeight)
            continue;
        painter.fillRect(header, free);
        painter.setPen(Qt::darkGray);
        painter.drawRect(header);
        // Locked headers look disabled: the row must be saved first.
        painter.setPen(m_board.headersLocked() ? Qt::gray : Qt::black);
        painter.drawText(header.adjusted(3, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, m_board.rowName(r));
        if (r == m_board.currentRow()) {
            painter.setPen(QPen(Qt::red, 2));
            painter.drawLine(0, header.bottom(), area.width(), header.bottom());
        }
    }
    const QRect corner(0, 0, kRowHeaderWidth - 1, kHeaderHeight - 1);
    painter.fillRect(corner, free);
    painter.setPen(Qt::darkGray);
    painter.drawRect(corner);
    painter.setPen(Qt::black);
    painter.drawText(corner.adjusted(3, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, u"班级名"_s);
}

void WholeSchoolGridWidget::mousePressEvent(QMouseEvent* event)
{
    const Hit hit = hitAt(event->position().toPoint());
    switch (hit.area) {
    case Area::Corner:
        emit rowHeaderClicked(-1);
        break;
    case Area::RowHeader:
        if (event->button() == Qt::LeftButton)
            emit rowHeaderClicked(hit.row);
        break;
    case Area::ColumnHeader:
        emit columnHeaderPressed(hit.column, event->button());
        break;
    case Area::Cell:
        emit cellPressed(hit.row, hit.column, event->button());
        break;
    case Area::None:
        break;
    }
}

bool WholeSchoolGridWidget::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QAbstractScrollArea::viewportEvent(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const Hit hit = hitAt(help->pos());
    QString tip;
    if (hit.area == Area::RowHeader)
        tip = m_board.rowTip(hit.row);
    else if (hit.area == Area::ColumnHeader)
        tip = QString::number(hit.column + 1);
    else if (hit.area == Area::Cell)
        tip = m_board.cellTip(hit.row, hit.column);
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), tip, viewport());
    return true;
}
