/*
 * Shows the week of limits as a WeekGridWidget and translates presses on a cell, a day header or a
 * period number into caption changes through SlotGrid, which decides each cell's next limit. The
 * widget keeps its own copy of the condition week, because the day and period counts drive the
 * look, the captions and the cell groups of header presses. Captions move in and out as one list
 * in cell order, and test results arrive as an Outcome that colours and tags the cells. reshape
 * must run whenever the week changes shape, so the old captions can be carried over.
 */
#include "conditions/ui/slotgridwidget.h"

#include "conditions/slotgrid.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Cells of 930 by 285 twips, 1.3 cells apart, the afternoon 100 twips lower; the period numbers
// take no more room than they need, so the editor fits beside the lists on a 1366-pixel screen.
// A seven-day week stands its days closer, so that the editor also fits the main window's
// start size (1070 pixels wide).
WeekGridWidget::Look look(int days)
{
    WeekGridWidget::Look l;
    l.cell = QSize(62, 19);
    // A week of seven or more days uses the narrower 70-pixel pitch; six or fewer days get 81.
    l.columnPitch = days > 6 ? 70 : 81;
    l.numberWidth = 36;
    l.afternoonGap = 7;
    l.fontPoints = 9;
    l.headerHeight = 23;
    return l;
}

} // namespace

SlotGridWidget::SlotGridWidget(const ConditionWeek& week, int morningPeriods, quint32 freeColor,
                               quint32 blockedColor, QWidget* parent)
    : WeekGridWidget(look(week.days), parent)
    , m_conditionWeek(week)
    , m_free(freeColor)
    , m_blocked(blockedColor)
{
    setObjectName(u"PK"_s);
    shapeWeek(morningPeriods);
    // An empty list makes every cell show the stored caption of an empty string, so a new grid
    // starts with all cells closed.
    setCaptions({});
    // The widget reports cells from 0, while SlotGrid and click work with cells counted from 1.
    // Header presses pass SlotGrid's cell groups straight through.
    connect(this, &WeekGridWidget::cellPressed, this, [this](int index, auto b, auto m) { click({index + 1}, b, m); });
    connect(this, &WeekGridWidget::dayHeaderPressed, this,
            [this](int day, auto b, auto m) { click(SlotGrid::dayCells(m_conditionWeek, day), b, m); });
    connect(this, &WeekGridWidget::periodHeaderPressed, this,
            [this](int period, auto b, auto m) { click(SlotGrid::periodCells(m_conditionWeek, period), b, m); });
}

void SlotGridWidget::shapeWeek(int morningPeriods)
{
    // The look is set before setWeek, so the new day count's pitch is in place when the week is
    // laid out.
    setLook(look(m_conditionWeek.days));
    setWeek(Week{m_conditionWeek.days, m_conditionWeek.periods, morningPeriods}, m_free);
    QStringList days;
    for (int d = 1; d <= m_conditionWeek.days; ++d)
        days << SlotGrid::dayCaption(d);
    WeekGridModel shaped = model();
    shaped.setDayCaptions(days);
    setModel(shaped);
}

void SlotGridWidget::reshape(const ConditionWeek& week, int morningPeriods)
{
    // The captions are read before shapeWeek runs, because setWeek rebuilds the model and drops
    // them.
    const QStringList before = captions();
    const ConditionWeek old = m_conditionWeek;
    m_conditionWeek = week;
    shapeWeek(morningPeriods);
    // Every slot starts empty and so becomes "0" in setCaptions. Example: going from 5 days × 8
    // periods to 6 × 7 keeps days 1–5 of periods 1–7, drops period 8 and closes day 6.
    QStringList kept(week.cells());
    for (int p = 1; p <= std::min(week.periods, old.periods); ++p)
        for (int d = 1; d <= std::min(week.days, old.days); ++d)
            kept[week.cellNumber(d, p) - 1] = before.value(old.cellNumber(d, p) - 1);
    setCaptions(kept);
    updateGeometry();
}

void SlotGridWidget::click(const QVector<int>& cells, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    // Holding any one of Shift, Ctrl or Alt counts as held.
    const bool held = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const SlotGrid::Button b = button == Qt::LeftButton    ? SlotGrid::Button::Left
                               : button == Qt::RightButton ? SlotGrid::Button::Right
                                                           : SlotGrid::Button::Other;
    for (int n : cells)
        if (const auto next = SlotGrid::clickCaption(cellText(n - 1), b, held))
            setCellText(n - 1, *next);
}

QStringList SlotGridWidget::captions() const
{
    return model().texts();
}

void SlotGridWidget::setCaptions(const QStringList& captions)
{
    for (int i = 0; i < model().cellCount(); ++i)
        setCellText(i, SlotGrid::storedCaption(captions.value(i)));
}

void SlotGridWidget::resetColours()
{
    setAllColours(m_free);
}

void SlotGridWidget::clearCaptions()
{
    setCaptions({});
    resetColours();
}

void SlotGridWidget::applyMarks(const ConditionCheck::Outcome& marks)
{
    // The loop stops at the shorter of the grid and the outcome, so cells past the outcome keep
    // their colours. Cells that were not tested keep any earlier tooltip.
    for (int i = 0; i < model().cellCount() && i < marks.cells.size(); ++i) {
        setCellColour(i, marks.cells[i].exceeded ? m_blocked : m_free);
        if (marks.cells[i].tested)
            setCellTip(i, marks.cells[i].tag);
    }
}
