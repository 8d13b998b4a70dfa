/*
 * Paints one saved timetable snapshot of a class or a teacher as a floating box on a white ground.
 * Positions are worked out in twips and scaled to pixels. The box starts hidden. showSnapshot
 * stores the snapshot and raises the box to the front. A left or right press near the drawn cross
 * empties the box and hides it. The kind given at construction fixes the size, the font and the
 * text offsets.
 */
#include "scheduling/ui/snapshotwidget.h"

#include <QMouseEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {
// Twips of the board's design to pixels.
constexpr double kTwip = 1.0 / 15.0;
}

SnapshotWidget::SnapshotWidget(Kind kind, const Week& week, QWidget* parent)
    : QWidget(parent), m_kind(kind), m_week(week)
{
    setObjectName(kind == Kind::Class ? u"PicBJB"_s : u"PicJKB"_s);
    setAutoFillBackground(true);
    // Twips become pixels here and are truncated to whole numbers: 3500 by 3200 twips gives 233 by
    // 213 pixels for a class, and 5600 by 3800 gives 373 by 253 for a teacher.
    setFixedSize(kind == Kind::Class ? QSize(3500 * kTwip, 3200 * kTwip) : QSize(5600 * kTwip, 3800 * kTwip));
    hide();
}

void SnapshotWidget::showSnapshot(const Snapshot& snapshot)
{
    m_snapshot = snapshot;
    show();
    raise();
    update();
}

void SnapshotWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const bool cls = m_kind == Kind::Class;
    QFont f = font();
    if (!cls)
        f.setPointSizeF(7.5);
    p.setFont(f);
    // The width and height are taken back into twips, because every offset below is given in
    // twips.
    const double w = width() / kTwip;
    const double h = height() / kTwip;
    // One column more than there are days leaves room for the period numbers. Example: 5 days over
    // 3495 twips gives about 583 twips per column.
    const double colStep = w / (m_week.days + 1);
    const double rowStep = h / (m_week.periods + 1);
    auto text = [&](double x, double y, const QString& s) {
        // y is meant as the top of the text, and drawText places text on its baseline, so the font
        // ascent is added.
        p.drawText(QPointF(x * kTwip, y * kTwip + p.fontMetrics().ascent()), s);
    };
    text(cls ? 30 : 1200, cls ? 10 : 100, m_snapshot.title);
    for (int r = 1; r <= m_snapshot.rows.size(); ++r) {
        // Afternoon rows stand a little lower than the even spacing.
        const double y = r * rowStep + (cls ? 10 : 20) + (r > m_week.morning ? 100 : 0);
        text(0, y, QString::number(r));
        const QStringList& cells = m_snapshot.rows[r - 1];
        for (int d = 1; d <= cells.size(); ++d)
            text(d * colStep + (cls ? 30 : -270), y, cells[d - 1]);
    }
    // The cross is 200 by 170 twips and ends 100 twips from the right edge. The press test below
    // accepts a larger area: anything within 300 twips of the right edge and 300 twips of the top.
    const QRectF mark((w - 300) * kTwip, 80 * kTwip, 200 * kTwip, 170 * kTwip);
    p.setPen(Qt::black);
    p.drawLine(mark.topLeft(), mark.bottomRight());
    p.drawLine(mark.topRight(), mark.bottomLeft());
    p.drawRect(mark);
}

void SnapshotWidget::mousePressEvent(QMouseEvent* event)
{
    const QPointF pos = event->position() / kTwip;
    if (pos.x() > width() / kTwip - 300 && pos.y() < 300) {
        // The stored snapshot is reset, so snapshot() reports an empty one after the box closes.
        m_snapshot = {};
        hide();
    }
}

void SnapshotWidget::mouseMoveEvent(QMouseEvent* event)
{
    // This acts only while the right button alone is held. It adds the cursor's position inside
    // the box to the box's position.
    if (event->buttons() == Qt::RightButton)
        move(pos() + event->position().toPoint());
}
