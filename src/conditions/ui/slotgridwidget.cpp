#include "conditions/ui/slotgridwidget.h"

#include "conditions/slotgrid.h"

#include <QMouseEvent>

using namespace Qt::StringLiterals;

namespace {
constexpr double kTwips = 15.0;
constexpr double kCellWidth = 930, kCellHeight = 285;
constexpr double kListRight = 4800 + 855, kListTop = 840;

int px(double twips) { return static_cast<int>(twips / kTwips); }

QString colourSheet(quint32 bgr)
{
    const QColor c(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
    return u"background-color: %1; border: 1px solid black;"_s.arg(c.name());
}
} // namespace

void ClickLabel::mousePressEvent(QMouseEvent* event)
{
    emit pressed(event->button(), event->modifiers());
    event->accept();
}

SlotGridWidget::SlotGridWidget(QWidget* frame, const ConditionWeek& week, int morningPeriods, quint32 freeColor,
                               quint32 blockedColor)
    : QObject(frame)
    , m_week(week)
    , m_free(freeColor)
    , m_blocked(blockedColor)
{
    auto x = [](int i) { return kListRight + 1400 + i * 1.3 * kCellWidth; };
    auto y = [](int i) { return kListTop + qRound(i * 1.2 * kCellHeight); };
    QFont bold(u"宋体"_s, 9);
    bold.setBold(true);
    for (int d = 1; d <= week.days; ++d) {
        auto* head = new ClickLabel(SlotGrid::dayCaption(d), frame);
        head->setObjectName(u"LbxQ"_s + QString::number(d));
        head->setFont(bold);
        head->setAlignment(Qt::AlignCenter);
        head->setGeometry(px(x(d)), px(y(0)), px(615), px(255));
        connect(head, &ClickLabel::pressed, this,
                [this, d](auto b, auto m) { click(SlotGrid::dayCells(m_week, d), b, m); });
    }
    m_cells.resize(week.cells());
    for (int p = 1; p <= week.periods; ++p) {
        auto* head = new ClickLabel(QString::number(p), frame);
        head->setObjectName(u"LbjXU"_s + QString::number(p));
        head->setFont(bold);
        head->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        head->setGeometry(px(x(0) + 200), px(y(p) + 100), px(375), px(195));
        connect(head, &ClickLabel::pressed, this,
                [this, p](auto b, auto m) { click(SlotGrid::periodCells(m_week, p), b, m); });
        for (int d = 1; d <= week.days; ++d) {
            const int n = week.cellNumber(d, p);
            auto* cell = new ClickLabel(frame);
            cell->setObjectName(u"PK"_s + QString::number(n));
            cell->setAlignment(Qt::AlignCenter);
            cell->setGeometry(px(x(d)), px(y(p) + (p > morningPeriods ? 100 : 0)), px(kCellWidth), px(kCellHeight));
            paint(cell, false);
            connect(cell, &ClickLabel::pressed, this, [this, n](auto b, auto m) { click({n}, b, m); });
            m_cells[n - 1] = cell;
        }
    }
}

void SlotGridWidget::click(const QVector<int>& cells, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    const bool held = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const SlotGrid::Button b = button == Qt::LeftButton    ? SlotGrid::Button::Left
                               : button == Qt::RightButton ? SlotGrid::Button::Right
                                                           : SlotGrid::Button::Other;
    for (int n : cells)
        if (ClickLabel* c = cell(n))
            if (const auto next = SlotGrid::clickCaption(c->text(), b, held))
                c->setText(*next);
}

void SlotGridWidget::paint(ClickLabel* cell, bool blocked)
{
    cell->setStyleSheet(colourSheet(blocked ? m_blocked : m_free));
    cell->setProperty("blocked", blocked);
}

QStringList SlotGridWidget::captions() const
{
    QStringList out;
    for (ClickLabel* c : m_cells)
        out << c->text();
    return out;
}

void SlotGridWidget::setCaptions(const QStringList& captions)
{
    for (qsizetype i = 0; i < m_cells.size(); ++i)
        m_cells[i]->setText(captions.value(i));
}

void SlotGridWidget::resetColours()
{
    for (ClickLabel* c : m_cells)
        paint(c, false);
}

void SlotGridWidget::clearCaptions()
{
    setCaptions({});
    resetColours();
}

void SlotGridWidget::applyMarks(const ConditionCheck::Outcome& marks)
{
    for (qsizetype i = 0; i < m_cells.size() && i < marks.cells.size(); ++i) {
        paint(m_cells[i], marks.cells[i].exceeded);
        if (marks.cells[i].tested)
            m_cells[i]->setToolTip(marks.cells[i].tag);
    }
}
