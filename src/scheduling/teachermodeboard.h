#pragma once

#include "platform/database.h"
#include "scheduling/availability.h"
#include "scheduling/placement.h"
#include "scheduling/teacherunits.h"
#include "timetable/timetablestorage.h"

#include <QSet>
#include <QStringList>

class ChangeNotifier;
struct DataChange;
struct SharedState;

// One class's week under the teacher's week, with its set and placed lessons.
struct TeacherClassView {
    QString className;
    ClassTimetable week;
    QSet<int> related;        // slots holding the selected unit's lesson
    QStringList setLines;     // 已设： then one line per assignment (and the total)
    QStringList placedLines;  // 已排： then one line per assignment and the total
    bool fromUnit = false;    // chosen by a unit press rather than from the class list
    // A view chosen by a unit press lists only lessons someone teaches: the 分工表 rows left out
    // for want of a teacher, in the boards' words (SchoolPlan::teacherMissingText).
    QString teacherMissing;
};

// The teacher-mode board's logic: one teacher's week edited on the board, checked by the
// class-mode rules, and written with the classes it changes in one save. One call per user
// action; the window paints what it holds.
class TeacherModeBoard {
public:
    TeacherModeBoard(Database& db, const SharedState& state, ChangeNotifier* notifier = nullptr)
        : m_db(db), m_state(state), m_storage(db, notifier, this) {}

    // Reads the week and everything the board works on. A message that stops the board (no
    // week, no courses) comes back as failure; steps that could not be read as the value.
    Result<QString> load();
    bool loaded() const { return m_plan.week.slotCount() > 0; }
    const Week& week() const { return m_plan.week; }
    const SchoolPlan& plan() const { return m_plan; }
    const QStringList& teacherItems() const { return m_teacherItems; }
    const QStringList& classEntries() const { return m_classEntries; }
    // The rows of 设课表 at the last load.
    int classCount() const { return m_classCount; }

    // A line of the teacher list. False when it names no teacher (a grade line, an empty line)
    // or the week shown has changes not saved.
    Result<bool> selectTeacher(const QString& line);
    const QString& teacher() const { return m_teacher; }
    // The line over the week: whose week it shows, whatever line of the list is highlighted.
    QString weekCaption() const;
    const QVector<TeacherUnit>& units() const { return m_units; }
    const TeacherTimetable& teacherWeek() const { return m_week; }
    const QVector<SlotState>& painting() const { return m_painting; }
    // Per slot, the partner lesson that keeps the painted unit out of it (empty for none).
    const QStringList& apartNotes() const { return m_apartNotes; }
    // The selected unit from 0, -1 for none; painted while its label shows as selected.
    int selectedUnit() const;
    bool unitPainted() const { return m_unitPainted && selectedUnit() >= 0; }
    // Changes not saved yet: the teacher list stays closed until the save.
    bool dirty() const { return m_dirty; }

    // A press on unit label `unit` (from 0). A left press selects it, paints where it may go
    // and shows its class; any other press only selects it, leaving nothing painted.
    Status pressUnit(int unit, bool left);
    // A left press on a slot: selects the unit of the lesson there (or keeps the one selected)
    // and presses it.
    Status selectFromSlot(int slot);
    // Any other press on a slot: places a lesson of the selected unit in an empty slot where the
    // class-mode rules allow it, or takes out a lesson of the unit. A refusal changes nothing;
    // its message names the class's lesson in the way, when there is one.
    Result<PlacementChange> placeOrRemove(int slot);

    const TeacherClassView& classView() const { return m_classView; }
    // The class chosen in the class list, as it will be once the teacher's week is saved.
    void showClass(const QString& className);

    // Gives up the week's changes not saved: the next notice shows the teacher as stored.
    void discardUnsaved();
    // The plan was replaced whole (cleared afresh, restored): nothing read from it is kept, the
    // teacher shown and his unsaved week included, as on a board not loaded yet.
    void forgetPlan();
    // Gives up the week's changes not saved and shows the teacher as stored now.
    Status revertToStored();

    // The unsaved lessons of his week that the division does not give (DivisionFit), for the
    // clerk; the save refuses the week while there are any.
    QStringList misfits() const;
    // Takes out the unsaved lessons misfits() names; the rest of the week stays unsaved.
    void dropMisfits();

    // Writes the teacher's week and the class cells it changes, all or nothing; refused while the
    // week holds an unsaved lesson the division does not give.
    Status save();
    // Empties the teacher's week and saves.
    Status clear();

    // Follows what other windows committed. While his week has changes not saved it keeps them
    // and takes in what was saved into his rows (that lesson wins a slot changed here too);
    // otherwise the teacher is shown afresh.
    enum class ChangeEffect { None, Refreshed };
    ChangeEffect applyChange(const DataChange& change);
    // What following other windows did to the unsaved week, once each, for the window to show.
    QStringList takeConflictNotes();
    // Slots of his week whose unsaved lesson meets another teacher's lesson in its class: painted
    // as a clash, and the save refuses them.
    QSet<int> clashSlots() const;

    Result<RowSet> teacherTimetableRows() const { return m_storage.teacherRows(); }

private:
    Status reselect();
    TeacherClassView viewOf(const QString& className, bool fromUnit, bool needTeacher) const;
    void paintUnit(int unit);
    void rebuildUnits();
    void followStoredWeek();
    void refreshClassView();

    Database& m_db;
    const SharedState& m_state;
    TimetableStorage m_storage;
    SchoolPlan m_plan;
    QStringList m_teacherItems;
    QStringList m_classEntries;
    int m_classCount = 0;
    QString m_teacher;
    QVector<TeacherUnit> m_units;
    TeacherTimetable m_week;
    TeacherTimetable m_loadedWeek;   // as stored when the teacher was chosen
    QVector<SlotState> m_painting;
    QStringList m_apartNotes;
    int m_selected = -1;
    bool m_unitPainted = false;
    bool m_dirty = false;
    QStringList m_conflictNotes;
    QSet<int> m_notedClashes;        // clashes of the unsaved week the clerk was told of
    TeacherClassView m_classView;
};
