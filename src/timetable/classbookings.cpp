/*
 * Builds from the stored rows of the class timetables an index of which classes book each teacher
 * in each slot. It keeps it current through setCell and setWeek. Cells are keyed by class
 * position, day and period. A per-teacher map from slot to a sorted list of class positions lets
 * lessonsOf and firstLessons answer in stored class order. unbook keeps both maps consistent by
 * running before every rebooking. While reading, fromRows clears m_tidy whenever a row would not
 * be the row that a write of the class and period addresses.
 */
#include "timetable/classbookings.h"

#include "core/helpers.h"
#include "core/periodnumber.h"
#include "timetable/lessontext.h"

#include <QSet>

#include <algorithm>

using Helpers::valueText;

ClassBookings ClassBookings::fromRows(const RowSet& rows)
{
    ClassBookings out;
    QSet<quint64> seen;
    for (const QVariantList& row : rows.rows) {
        // A row needs the name, the period, seven course columns and seven teacher columns.
        // Shorter rows are skipped.
        if (row.size() < 16)
            continue;
        const QString stored = valueText(row[0]);
        const QString name = stored.trimmed();
        const int period = PeriodNumber::periodOf(row[1]);
        // Rows without a usable period of 1 or more are skipped, and they do not register their
        // class.
        if (period < 1)
            continue;
        const int at = out.classAt(name);
        // A write finds "the class's row of the period" by the name and the period as written.
        if (stored != name || valueText(row[1]).trimmed() != QString::number(period) || seen.contains(cellKey(at, 0, period)))
            out.m_tidy = false;
        // Day 0 never names a real cell, so this key marks "this class and period already seen". A
        // second row for the same pair clears m_tidy above.
        seen.insert(cellKey(at, 0, period));
        for (int d = 1; d <= 7; ++d) {
            Lesson lesson{valueText(row[1 + d]).trimmed(), QString()};
            // A free lesson keeps an empty teacher, so setCell will not book it.
            if (!lesson.isFree())
                lesson.teacher = valueText(row[8 + d]).trimmed();
            // setCell unbooks the cell first, so a later row for the same class and period
            // replaces the earlier one.
            out.setCell(name, Slot{d, period}, lesson);
        }
    }
    return out;
}

quint64 ClassBookings::cellKey(int classAt, int day, int period)
{
    // The class position sits above bit 24, and the day and period take 12 bits each. For example,
    // class 2, day 3, period 5 gives 33554432 + 12288 + 5 = 33566725. Keys stay distinct while day
    // and period are below 4096.
    return (quint64(classAt) << 24) | (quint64(day) << 12) | quint64(period);
}

int ClassBookings::classAt(const QString& className)
{
    const auto it = m_classAt.constFind(className);
    if (it != m_classAt.cend())
        return *it;
    m_classes << className;
    // A new class gets the next position, so positions follow the order in which each class's
    // first row appears.
    return m_classAt.insert(className, int(m_classes.size()) - 1).value();
}

QStringList ClassBookings::lessonsOf(const QString& teacher, Slot slot) const
{
    QStringList out;
    // Lookups trim the name, matching the trimmed teachers that setCell stores.
    const auto byTeacher = m_byTeacher.constFind(teacher.trimmed());
    if (byTeacher == m_byTeacher.cend())
        return out;
    const auto places = byTeacher->constFind(slotKey(slot.day, slot.period));
    if (places == byTeacher->cend())
        return out;
    // places is kept sorted, so the earliest class in stored order comes first.
    for (int at : *places)
        out << LessonText::teacherEntry(m_classes[at], m_cells.value(cellKey(at, slot.day, slot.period)).course);
    return out;
}

QHash<int, QString> ClassBookings::firstLessons(const QString& teacher, const Week& week) const
{
    QHash<int, QString> out;
    const auto byTeacher = m_byTeacher.constFind(teacher.trimmed());
    if (byTeacher == m_byTeacher.cend())
        return out;
    for (auto it = byTeacher->cbegin(); it != byTeacher->cend(); ++it) {
        const Slot slot = slotOf(it.key());
        // slotOf reverses slotKey; for example, 3077 gives day 3, period 5. Slots outside the week
        // are dropped.
        if (!week.contains(slot) || it->isEmpty())
            continue;
        // The smallest position is the class stored first, so every reader agrees on one class per
        // slot.
        const int at = it->first();
        out.insert(week.index(slot), LessonText::teacherEntry(m_classes[at], m_cells.value(cellKey(at, slot.day, slot.period)).course));
    }
    return out;
}

void ClassBookings::unbook(int at, Slot slot)
{
    // A cell that was never booked has nothing to remove.
    const auto cell = m_cells.constFind(cellKey(at, slot.day, slot.period));
    if (cell == m_cells.cend())
        return;
    const auto byTeacher = m_byTeacher.find(cell->teacher);
    if (byTeacher != m_byTeacher.end()) {
        const auto places = byTeacher->find(slotKey(slot.day, slot.period));
        if (places != byTeacher->end()) {
            places->removeOne(at);
            // Empty slot lists and teachers are erased, so teachers() lists only teachers who are
            // still booked.
            if (places->isEmpty())
                byTeacher->erase(places);
        }
        if (byTeacher->isEmpty())
            m_byTeacher.erase(byTeacher);
    }
    m_cells.remove(cellKey(at, slot.day, slot.period));
}

void ClassBookings::setCell(const QString& className, Slot slot, const Lesson& lesson)
{
    const int at = classAt(className.trimmed());
    // The old booking is removed first, so a replaced cell leaves no stale position under its
    // former teacher.
    unbook(at, slot);
    const Lesson booked{lesson.course.trimmed(), lesson.teacher.trimmed()};
    // A free lesson, or a course with no teacher, leaves the cell unbooked.
    if (booked.isFree() || booked.teacher.isEmpty())
        return;
    // Only ever grows, so setWeek clears every period that any cell has used.
    m_lastPeriod = std::max(m_lastPeriod, slot.period);
    m_cells.insert(cellKey(at, slot.day, slot.period), booked);
    QVector<int>& places = m_byTeacher[booked.teacher][slotKey(slot.day, slot.period)];
    // Inserting at the lower bound keeps the list sorted by stored order.
    places.insert(std::lower_bound(places.begin(), places.end(), at), at);
}

void ClassBookings::setWeek(const QString& className, const Week& week, const ClassTimetable& timetable)
{
    const int at = classAt(className.trimmed());
    // Everything up to m_lastPeriod is cleared first, because the new week may have fewer periods
    // than the old rows.
    for (int p = 1; p <= m_lastPeriod; ++p)
        for (int d = 1; d <= 7; ++d)
            unbook(at, Slot{d, p});
    for (int p = 1; p <= week.periods; ++p)
        for (int d = 1; d <= std::min(week.days, 7); ++d)
            setCell(className, Slot{d, p}, timetable.cells.value(week.index(d, p)));
}
