/*
 * Holds one class's placement state on a board: its entry and name, its labels, the selected label
 * and the painting that decides what a right click may do. setClass starts from a free painting,
 * and selectLabel repaints availability for one label. rightClick applies Placement::toggle to a
 * copy of the class week, saves only the changed cells and records every click, whether or not it
 * changed anything. undo and redo replay a recorded click: they reselect its class and its label
 * by course, then click its cell again.
 */
#include "scheduling/placementsession.h"

using namespace Qt::StringLiterals;

void PlacementSession::setClass(int classIndex, const ClassView& view)
{
    m_classIndex = classIndex;
    const QStringList& entries = m_board.contents().classEntries;
    // An index outside the entry list, such as -1, falls back to the view's class name.
    m_entry = classIndex >= 0 && classIndex < entries.size() ? entries[classIndex] : view.className;
    m_className = view.className;
    m_labels = view.labels;
    // A freshly set class is painted for no label, so a right click places nothing until a label
    // is selected.
    m_painting = freeAvailability(m_board.plan().week);
    m_selectedPainted = false;
}

Status PlacementSession::save()
{
    return m_board.save(m_entry);
}

Result<QString> PlacementSession::clear()
{
    const Result<QString> done = m_board.clear(m_entry);
    // After a clear the class is selected again so the labels come back with fresh counts; with no
    // class shown, only the result is returned.
    if (!done || m_classIndex < 0)
        return done;
    const Result<ClassView> view = m_board.selectClass(m_entry);
    if (!view)
        return Result<QString>::failure(view.error());
    setClass(m_classIndex, *view);
    return done;
}

ClassTimetable PlacementSession::week() const
{
    return m_board.plan().classTimetable(m_className);
}

void PlacementSession::selectLabel(int label)
{
    if (m_classIndex < 0)
        return;
    m_selectedLabel = label;
    // Labels are numbered from 1. An out-of-range number paints for an empty course and teacher,
    // and that painting is not counted as a label's.
    const bool exists = label >= 1 && label <= m_labels.size();
    const CourseLabel chosen = exists ? m_labels[label - 1] : CourseLabel{};
    m_selectedCourse = chosen.course;
    m_selectedTeacher = chosen.teacher;
    m_painting = availability(m_board.plan(), {m_className, chosen.course, chosen.teacher, m_pairsShown});
    m_selectedPainted = exists;
}

Result<PlacementChange> PlacementSession::rightClick(int slot)
{
    using Out = Result<PlacementChange>;
    const int label = selectedLabel();
    PlacementChange change = PlacementChange::None;
    QString failure;
    if (m_classIndex >= 0 && label >= 1 && label <= m_labels.size()) {
        SchoolPlan& plan = m_board.editablePlan();
        const ClassTimetable before = plan.classTimetable(m_className);
        ClassTimetable after = before;
        // The toggle works on copies, so a failed save leaves the shown labels unchanged.
        CourseLabel changed = m_labels[label - 1];
        change = Placement::toggle(after, changed, m_painting, slot, m_selectedPainted);
        if (change != PlacementChange::None) {
            // One placement changes one cell; only that cell and its teachers' cells are saved.
            Status s;
            // Saving stops at the first failure.
            for (int i = 0; s && i < after.cells.size(); ++i)
                if (!(after.cells[i] == before.cells[i]))
                    s = m_board.saveLesson(m_className, i, after.cells[i]);
            if (!s) {
                change = PlacementChange::None;
                failure = s.error();
            } else {
                m_labels[label - 1] = changed;
                // Repaints for the new cell and count.
                selectLabel(label);
            }
        }
    }
    const bool labelled = label >= 1 && label <= m_labels.size();
    // The cell is recorded from 1, so slot 5 is stored as 6. The label is recorded as 0 when
    // nothing changed.
    m_history.record({m_classIndex, slot + 1, change == PlacementChange::None ? 0 : label, m_entry,
                      labelled ? m_labels[label - 1].course : QString()});
    if (!failure.isEmpty())
        return Out::failure(failure);
    return change;
}

void PlacementSession::leftClick(int slot, bool shift)
{
    const ClassTimetable w = week();
    const QString text = slot >= 0 && slot < w.cells.size() ? w.cells[slot].course : QString();
    m_painting = freeAvailability(m_board.plan().week);
    for (int i = 0; i < w.cells.size(); ++i)
        if (w.cells[i].course == text)
            m_painting.perSlot[i].state = SlotState::Related;
    m_selectedPainted = false;
    // Every label whose caption contains the clicked course becomes selected in turn, so the last
    // match wins; with no match, the previous label is repainted.
    if (!m_board.plan().classes.isEmpty() && !text.isEmpty())
        for (int j = 0; j < m_labels.size(); ++j)
            if (m_labels[j].caption().contains(text)) {
                m_selectedLabel = j + 1;
                m_selectedPainted = true;
            }
    selectLabel(m_selectedLabel);
    // Shift toggles the slot's swap mark: the mark is removed if present, otherwise added.
    if (shift && !m_swapMarks.remove(slot))
        m_swapMarks.insert(slot);
}

Status PlacementSession::undo()
{
    UndoHistory::Entry e;
    // Nothing to undo still counts as success.
    if (!m_history.undoEntry(e))
        return {};
    return replay(e);
}

Status PlacementSession::redo()
{
    UndoHistory::Entry e;
    if (!m_history.redoEntry(e))
        return {};
    return replay(e);
}

Status PlacementSession::replay(const UndoHistory::Entry& entry)
{
    const QStringList& entries = m_board.contents().classEntries;
    const int classIndex = entries.indexOf(entry.className);
    const QString gone = u"该步排课（"_s + entry.className + u" "_s + entry.course
                         + u"）的班级或课程已不在分工表中，没有撤销或重做。"_s;
    if (classIndex < 0)
        return Status::failure(gone);
    // The replaying flag is cleared again on every return below.
    m_history.setReplaying(true);
    const Result<ClassView> view = m_board.selectClass(entries[classIndex]);
    if (!view) {
        m_history.setReplaying(false);
        return Status::failure(view.error());
    }
    setClass(classIndex, *view);
    int label = 0;
    for (int i = 0; i < m_labels.size() && label == 0; ++i)
        if (m_labels[i].course == entry.course)
            label = i + 1;
    if (label == 0) {
        m_history.setReplaying(false);
        return Status::failure(gone);
    }
    selectLabel(label);
    // The replay is a right click on the same cell, so it places or removes under the toggle rule
    // as the cell now stands.
    const Result<PlacementChange> done = rightClick(entry.cell - 1);
    m_history.setReplaying(false);
    return done ? Status() : Status::failure(done.error());
}

TeacherOverlay PlacementSession::overlay() const
{
    return teacherOverlay(m_board.plan(), m_className, m_selectedCourse, m_selectedTeacher);
}

TeacherWorkload PlacementSession::workload() const
{
    return teacherWorkload(m_board.plan(), m_selectedTeacher);
}
