/*
 * Paints the whole-school board as a scrollable grid: a fixed header band of slot captions, a
 * fixed column of class names, and one cell per row and slot, coloured by the board's tone and
 * labelled with its course. Column left edges come from the board's week in twips; relayout
 * converts them to pixels and must run again when the week changes. Mouse presses and tooltips map
 * viewport points back to rows and columns through hitAt, then turn them into signals or board
 * tips. Painting caches laid-out texts per font and records each fully painted row's look, so
 * showChangedRows repaints only rows that differ.
 */
#include "scheduling/ui/wholeschoolgridwidget.h"

#include "core/sharedstate.h"
#include "scheduling/wholeschoolboard.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace {

// Twips of the board's layout to pixels at 96 dpi.
constexpr int kTwipsPerPixel = 15;
// A cell is 450 twips, or 30 pixels, wide and a row 300 twips, or 20 pixels, high.
constexpr int kCellWidth = 450 / kTwipsPerPixel;
constexpr int kRowPitch = 300 / kTwipsPerPixel;
// Row headers are a fixed 64 pixels wide, and the header band is one row pitch (20 pixels) high.
constexpr int kRowHeaderWidth = 64;
constexpr int kHeaderHeight = kRowPitch;
// One sideways move scrolls 2000 twips, which integer division makes 133 pixels.
constexpr int kSidewaysStep = 2000 / kTwipsPerPixel;

// Same packing as the window's label colours: red in the low byte, blue in bits 16 to 23.
QColor fromBgr(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

} // namespace

// The widget keeps references to the board and shared state, so both must outlive it.
WholeSchoolGridWidget::WholeSchoolGridWidget(const WholeSchoolBoard& board, const SharedState& state, QWidget* parent)
    : QAbstractScrollArea(parent), m_board(board), m_state(state)
{
    setObjectName(u"PK"_s);
    viewport()->setMouseTracking(true);
    relayout();
}

// Edges are shifted so the first column starts at 0: edges of 1000, 1450 and 1900 twips give lefts
// of 0, 30 and 60 pixels.
void WholeSchoolGridWidget::relayout()
{
    m_left.clear();
    // Drawn-row records are cleared so that no row counts as up to date under the old columns.
    m_drawn.clear();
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
    // Scrolls by whole row pitches; QScrollBar clamps the value to its range.
    verticalScrollBar()->setValue(verticalScrollBar()->value() + rows * kRowPitch);
}

void WholeSchoolGridWidget::moveSideways(int steps)
{
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + steps * kSidewaysStep);
}

int WholeSchoolGridWidget::columnLeft(int column) const
{
    // QVector::value gives 0 for an out-of-range column, so an unknown column maps to the first
    // left edge.
    return m_left.value(column);
}

void WholeSchoolGridWidget::updateScrollBars()
{
    // Ranges leave room for the fixed headers: with a viewport 664 pixels wide, the horizontal
    // range is the content width minus 600.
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
    // The viewport position of a cell's centre, using the same header and scroll offsets as
    // paintEvent.
    return {kRowHeaderWidth + columnLeft(column) - horizontalScrollBar()->value() + kCellWidth / 2,
            kHeaderHeight + row * kRowPitch - verticalScrollBar()->value() + kRowPitch / 2};
}

QPoint WholeSchoolGridWidget::rowHeaderCentre(int row) const
{
    // Row -1 maps to the centre of the corner box.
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
    // A point in both header bands is the corner; a row past the last one, or an x that falls in
    // no column, returns a default Hit.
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
        // Columns need not touch: an x in a gap between two cells hits no column, and if cells
        // overlap the last matching column wins.
        for (int c = 0; c < m_left.size(); ++c)
            if (x >= m_left[c] && x < m_left[c] + kCellWidth)
                hit.column = c;
        if (hit.column < 0)
            return {};
    }
    // A point in the header band with a column is a column header, one in the header column with a
    // row is a row header, and anything else is a cell.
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
    // The Palette tone indexes the board's palette with the cell's palette field; any other value
    // falls through to an invalid QColor.
    case CellTone::Palette: return fromBgr(WholeSchoolBoard::palette()[p.palette]);
    }
    return {};
}

void WholeSchoolGridWidget::visibleRows(int& first, int& last) const
{
    // With a scroll of 45 and a pitch of 20, the first row is 2; the last is clamped to the final
    // row.
    const int dy = verticalScrollBar()->value();
    first = qMax(0, dy / kRowPitch);
    last = qMin(m_board.rowCount() - 1, (dy + viewport()->height()) / kRowPitch);
}

QRect WholeSchoolGridWidget::rowRect(int row) const
{
    // A row's full-width band at its scrolled position, row header included.
    return {0, kHeaderHeight + row * kRowPitch - verticalScrollBar()->value(), viewport()->width(), kRowPitch};
}

// A look holds everything a row's drawing depends on, so two equal looks mean the row needs no
// repaint.
WholeSchoolGridWidget::RowLook WholeSchoolGridWidget::lookOf(int row) const
{
    RowLook look;
    look.texts.reserve(m_left.size());
    look.colours.reserve(m_left.size());
    for (int c = 0; c < m_left.size(); ++c) {
        look.texts << m_board.cell(row, c).course;
        look.colours << toneColour(row, c).rgb();
    }
    look.current = row == m_board.currentRow();
    look.locked = m_board.headersLocked();
    return look;
}

void WholeSchoolGridWidget::showChangedRows()
{
    // Rows on screen whose look differs from the one last recorded are repainted at once. A row
    // with no record has an empty look, so it counts as changed whenever the grid has columns.
    int first = 0, last = -1;
    visibleRows(first, last);
    QRegion changed;
    for (int r = first; r <= last; ++r)
        if (m_drawn.value(r) != lookOf(r))
            changed += rowRect(r);
    if (!changed.isEmpty())
        viewport()->repaint(changed);
}

const QStaticText& WholeSchoolGridWidget::laidOut(const QString& text)
{
    // Laid-out texts are cached by string for m_textFont; paintEvent empties the cache when that
    // font changes.
    auto it = m_texts.find(text);
    if (it == m_texts.end()) {
        QStaticText laid(text);
        laid.setTextFormat(Qt::PlainText);
        laid.prepare(QTransform(), m_textFont);
        it = m_texts.insert(text, laid);
    }
    return *it;
}

void WholeSchoolGridWidget::drawCentred(QPainter& painter, const QRect& box, const QString& text)
{
    if (text.isEmpty())
        return;
    const QStaticText& laid = laidOut(text);
    const QSizeF size = laid.size();
    // A text wider than its box is cut at the box's edges, as a plain drawText does.
    if (size.width() > box.width()) {
        painter.drawText(box, Qt::AlignCenter, text);
        return;
    }
    // Centring: a text 24 pixels wide in a box 29 pixels wide starts 2.5 pixels in.
    painter.drawStaticText(QPointF(box.x() + (box.width() - size.width()) / 2, box.y() + (box.height() - size.height()) / 2),
                           laid);
}

void WholeSchoolGridWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRect area = viewport()->rect();
    const QRect dirty = event->rect();
    painter.fillRect(dirty, palette().window());
    const int dx = horizontalScrollBar()->value();
    const int dy = verticalScrollBar()->value();
    const int rows = m_board.rowCount();
    // Only the rows the paint asks for: a batch run repaints the rows it changed.
    const int firstRow = qMax(0, (qMax(dirty.top(), kHeaderHeight) - kHeaderHeight + dy) / kRowPitch);
    const int lastRow = qMin(rows - 1, (dirty.bottom() - kHeaderHeight + dy) / kRowPitch);
    const QColor free = fromBgr(m_state.ColorFree);
    QFont small = font();
    small.setPointSizeF(8);
    // Prepared texts are tied to their font, so a change in the 8-point font empties the cache.
    if (small != m_textFont) {
        m_textFont = small;
        m_texts.clear();
    }
    painter.setFont(small);
    // A change in row count replaces every record with an empty look, so all rows count as
    // undrawn.
    if (m_drawn.size() != rows)
        m_drawn = QVector<RowLook>(rows);

    painter.save();
    // The clip keeps scrolled cells from painting over the header band or the row header column.
    painter.setClipRect(QRect(kRowHeaderWidth, kHeaderHeight, area.width(), area.height()), Qt::IntersectClip);
    for (int r = firstRow; r <= lastRow; ++r) {
        const int y = kHeaderHeight + r * kRowPitch - dy;
        for (int c = 0; c < m_left.size(); ++c) {
            const int x = kRowHeaderWidth + m_left[c] - dx;
            // Cells wholly outside the dirty rectangle's horizontal span are skipped.
            if (x + kCellWidth < qMax(kRowHeaderWidth, dirty.left()) || x > dirty.right())
                continue;
            // Each cell is one pixel short of its pitch so that its outline fits inside.
            const QRect cell(x, y, kCellWidth - 1, kRowPitch - 1);
            painter.fillRect(cell, toneColour(r, c));
            painter.setPen(Qt::darkGray);
            painter.drawRect(cell);
            painter.setPen(Qt::black);
            drawCentred(painter, cell, m_board.cell(r, c).course);
        }
    }
    painter.restore();

    // Slot headers, then row headers over the scrolled cells.
    if (dirty.top() < kHeaderHeight)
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
            drawCentred(painter, header, m_board.columnCaption(c, m_firstUnnumbered));
        }
    // Blanking the row header column covers any slot header that has scrolled partly under it.
    painter.fillRect(QRect(0, 0, kRowHeaderWidth, area.height()), palette().window());
    const QRegion painted = event->region();
    for (int r = firstRow; r <= lastRow; ++r) {
        const QRect header(0, kHeaderHeight + r * kRowPitch - dy, kRowHeaderWidth - 1, kRowPitch - 1);
        // A row is known as drawn only when the whole of it on screen was painted.
        m_drawn[r] = (QRegion(rowRect(r) & area) - painted).isEmpty() ? lookOf(r) : RowLook{};
        // A header that has scrolled up under the header band is not drawn, though its look is
        // still recorded.
        if (header.bottom() < kHeaderHeight)
            continue;
        painter.fillRect(header, free);
        painter.setPen(Qt::darkGray);
        painter.drawRect(header);
        // Locked headers look disabled: the row must be saved first.
        painter.setPen(m_board.headersLocked() ? Qt::gray : Qt::black);
        const QRect nameBox = header.adjusted(3, 0, 0, 0);
        const QStaticText& name = laidOut(m_board.rowName(r));
        // A name too wide for its box uses drawText, which cuts it at the box edge.
        if (name.size().width() > nameBox.width())
            painter.drawText(nameBox, Qt::AlignVCenter | Qt::AlignLeft, m_board.rowName(r));
        else
            painter.drawStaticText(QPointF(nameBox.x(), nameBox.y() + (nameBox.height() - name.size().height()) / 2), name);
        // The current row gets a 2-pixel red line across the full width at its bottom.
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
    // Any button on the corner emits row -1; row headers react only to the left button, while slot
    // headers and cells pass on whichever button was pressed.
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
    // Tooltips: row headers show the board's row tip, slot headers their 1-based number, and cells
    // the board's cell tip. An empty tip hides the tooltip, and the event is always consumed.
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
