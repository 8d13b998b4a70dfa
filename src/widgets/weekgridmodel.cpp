/*
 * Keeps the cells in one vector: the week's slots first, then one early-reading cell per day.
 * indexOf and slotOf translate between slots and positions, and rowOf gives the drawing row. Each
 * per-cell setter ignores an index outside the vector.
 */
#include "widgets/weekgridmodel.h"
#include "timetable/lessontext.h"

using namespace Qt::StringLiterals;

void WeekGridModel::setWeek(const Week& week, quint32 colour, bool earlyReading)
{
    m_week = week;
    // Early reading is only kept for a week that has slots. A week of 40 slots and 5 days then
    // gets 45 cells, 40 to 44 being days 1 to 5.
    m_earlyReading = earlyReading && week.slotCount() > 0;
    Cell empty;
    empty.colour = colour;
    m_cells = QVector<Cell>(week.slotCount() + (m_earlyReading ? week.days : 0), empty);
}

int WeekGridModel::indexOf(Slot slot) const
{
    if (m_earlyReading && slot.period == 0 && slot.day >= 1 && slot.day <= m_week.days)
        return m_week.slotCount() + slot.day - 1;
    return m_week.contains(slot) ? m_week.index(slot) : -1;
}

Slot WeekGridModel::slotOf(int index) const
{
    if (!contains(index))
        return {};
    if (index >= m_week.slotCount())
        return {index - m_week.slotCount() + 1, 0};
    return m_week.slotAt(index);
}

int WeekGridModel::rowOf(int index) const
{
    // Without early reading period 1 is row 0; with it period 0 is row 0 and period 1 row 1.
    return slotOf(index).period - (m_earlyReading ? 0 : 1);
}

QString WeekGridModel::dayCaption(int day) const
{
    if (day >= 1 && day <= m_dayCaptions.size())
        return m_dayCaptions[day - 1];
    return u"周  "_s + LessonText::dayName(day);
}

QString WeekGridModel::periodCaption(int period) const
{
    return period == 0 ? u"早读"_s : QString::number(period);
}

const WeekGridModel::Cell& WeekGridModel::cell(int index) const
{
    static const Cell none;
    // Out of range, the shared default cell is returned, so the reference stays valid.
    return contains(index) ? m_cells[index] : none;
}

void WeekGridModel::setText(int index, const QString& text)
{
    if (contains(index))
        m_cells[index].text = text;
}

void WeekGridModel::setColour(int index, quint32 colour)
{
    if (contains(index))
        m_cells[index].colour = colour;
}

void WeekGridModel::setAllColours(quint32 colour)
{
    for (Cell& c : m_cells)
        c.colour = colour;
}

void WeekGridModel::clearTexts()
{
    for (Cell& c : m_cells)
        c.text.clear();
}

void WeekGridModel::setBold(int index, bool bold)
{
    if (contains(index))
        m_cells[index].bold = bold;
}

void WeekGridModel::setItalic(int index, bool italic)
{
    if (contains(index))
        m_cells[index].italic = italic;
}

void WeekGridModel::setTip(int index, const QString& tip)
{
    if (contains(index))
        m_cells[index].tip = tip;
}

void WeekGridModel::setMarkers(int index, const Markers& markers)
{
    if (contains(index))
        m_cells[index].markers = markers;
}

QStringList WeekGridModel::texts() const
{
    QStringList out;
    for (const Cell& c : m_cells)
        out << c.text;
    return out;
}
