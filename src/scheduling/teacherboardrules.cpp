/*
 * Carries the teacher-mode board's week over to the class timetables, and judges the board's slots
 * by the class-mode rules. project copies the plan, puts in the trimmed week, and writes or clears
 * the unit lessons in each class, collecting refusals. classWrites turns the class cells that
 * differ between the plan and the projection into storage writes. unitSlots and lessonInTheWay
 * read the projected plan to show, for one unit, whether each slot is open and what stands in its
 * way.
 */
#include "scheduling/teacherboardrules.h"

#include "timetable/teacherbookings.h"

namespace TeacherBoardRules {

Projection project(const SchoolPlan& plan, const QString& teacher, const QVector<TeacherUnit>& units,
                   const TeacherTimetable& week)
{
    Projection out{plan, {}};
    SchoolPlan& p = out.plan;
    // The trimmed week is stored in the copy, so the class comparisons below and any later reader
    // of the projection see the cells without blanks.
    TeacherTimetable own = week;
    for (QString& c : own.cells)
        c = c.trimmed();
    p.teacherTimetables.insert(teacher, own);
    for (const TeacherUnit& u : units) {
        // The class week is read from the copy being built, so a later unit of the same class sees
        // the cells that earlier units wrote or cleared.
        ClassTimetable t = p.classTimetable(u.className);
        const QString text = u.text();
        for (int i = 0; i < t.cells.size() && i < own.cells.size(); ++i) {
            Lesson& cell = t.cells[i];
            if (own.cells[i] == text) {
                // An empty refusal means the class slot takes the lesson; otherwise the slot is
                // kept as it was and the message is recorded.
                const QString refused = TeacherBookings::classRefusal(u.className, p.week.slotAt(i), cell, teacher, u.course);
                if (refused.isEmpty())
                    cell = Lesson{u.course, teacher};
                else
                    out.conflicts << refused;
            } else if (cell == Lesson{u.course, teacher}) {
                cell = Lesson{};
            }
        }
        p.classTimetables.insert(u.className, t);
    }
    // The same refusal can arise more than once, for example for units sharing a class, and is
    // listed once.
    out.conflicts.removeDuplicates();
    return out;
}

QVector<TimetableStorage::ClassCellWrite> classWrites(const SchoolPlan& plan, const SchoolPlan& projected,
                                                      const QVector<TeacherUnit>& units)
{
    QVector<TimetableStorage::ClassCellWrite> out;
    QSet<QString> seen;
    for (const TeacherUnit& u : units) {
        // Several units can share a class; its cells are compared only once, and each differing
        // slot becomes one write.
        if (seen.contains(u.className))
            continue;
        seen.insert(u.className);
        const ClassTimetable before = plan.classTimetable(u.className);
        const ClassTimetable after = projected.classTimetable(u.className);
        for (int i = 0; i < after.cells.size(); ++i)
            if (!(after.cells[i] == before.cells[i]))
                out << TimetableStorage::ClassCellWrite{u.className, i, after.cells[i]};
    }
    return out;
}

QVector<SlotState> unitSlots(const SchoolPlan& projected, const QString& teacher, const TeacherUnit& unit,
                             const TeacherTimetable& week, QStringList* apartNotes)
{
    const ClassAvailability a = availability(projected, {unit.className, unit.course, teacher, false});
    if (apartNotes) {
        // Holds one note per slot, in slot order, so the notes line up with the returned states.
        apartNotes->clear();
        for (const SlotAvailability& s : a.perSlot)
            *apartNotes << s.apartNote;
    }
    const ClassTimetable cls = projected.classTimetable(unit.className);
    const QString text = unit.text();
    QVector<SlotState> out(a.perSlot.size(), SlotState::Free);
    // The checks run in order and the first match wins: the unit's own text, any other lesson in
    // the teacher's cell, closing conditions, apart partners, and lastly a busy class or any other
    // non-free state.
    for (int i = 0; i < out.size() && i < week.cells.size(); ++i) {
        const QString cell = week.cells[i].trimmed();
        const SlotAvailability& s = a.perSlot[i];
        const bool classBusy = TeacherBookings::classFilled(cls.cells[i]);
        if (cell == text)
            out[i] = SlotState::Related;
        else if (!cell.isEmpty())
            out[i] = classBusy ? SlotState::TimeConflict : SlotState::Free;
        else if (s.blocked || s.state == SlotState::Blocked || s.state == SlotState::Exclusive)
            out[i] = SlotState::Blocked;
        else if (s.state == SlotState::Apart)
            out[i] = SlotState::Apart;
        else if (classBusy || s.state != SlotState::Free)
            out[i] = SlotState::TimeConflict;
    }
    return out;
}

QString lessonInTheWay(const SchoolPlan& projected, const TeacherUnit& unit, int slot)
{
    const ClassTimetable cls = projected.classTimetable(unit.className);
    // A slot index outside the class week gives an empty text, just as a free slot does.
    if (slot < 0 || slot >= cls.cells.size())
        return {};
    return TeacherBookings::filledRefusal(unit.className, projected.week.slotAt(slot), cls.cells[slot], unit.course);
}

} // namespace TeacherBoardRules
