#pragma once

#include "platform/database.h"
#include "platform/result.h"
#include "scheduling/availability.h"
#include "scheduling/classboard.h"
#include "scheduling/placement.h"
#include "scheduling/schoolplan.h"

#include <QSet>
#include <QStringList>
#include <QVector>
#include <array>

class ChangeNotifier;
struct DataChange;
struct SharedState;

// How a cell of the whole-school board is painted; Palette takes its colour from the course
// palette entry `palette` (1 to 30).
enum class CellTone : quint8 { Free, Related, TimeConflict, Blocked, Exclusive, Apart, Hint, Palette };
struct CellPaint {
    CellTone tone = CellTone::Free;
    quint8 palette = 0;
    bool operator==(const CellPaint&) const = default;
};

// The whole-school board "全校模式排课": every class a row in counting order (ClassOrder), every
// week slot a column. Columns run period first within a day (column = (period - 1) + periods *
// (day - 1)), while the plan keeps its one day-first numbering (Week::index); columnSlot() converts.
//
// The plan holds what is saved. Only the current row may hold unsaved placements, kept apart in
// the row's working week; availability is asked of the saved plan with that row laid over it, so
// this board applies exactly the rules of the class-mode board. A row is written only by
// saveRow() and the clearings, each in one transaction.
class WholeSchoolBoard {
public:
    WholeSchoolBoard(const Database& db, const SharedState& state, ChangeNotifier* notifier = nullptr);

    // Reads the week, the classes and every table the rules use. A check that fails returns its
    // message in `stop` and leaves the board empty; `notes` lists saved rows that were left out.
    struct LoadOutcome {
        QString stop;
        QStringList notes;
    };
    LoadOutcome load();
    // "刷新": the saved timetables read again; an unsaved row is given up unless keepUnsaved.
    // Returns the notes on rows left out.
    Result<QStringList> reloadTimetables(bool keepUnsaved = false);
    // What another window committed: the timetables and conditions are read again, so the rules
    // never judge by stale data. The current row keeps its unsaved placements and takes what
    // the other window saved into its class (that lesson wins a cell the clerk changed too);
    // unsaved lessons whose teacher is now busy elsewhere are marked. True when the division
    // changed, or what changed could not be read, and the board must be loaded afresh
    // (followDivision).
    bool applyChange(const DataChange& change);
    // The division or the week changed under the board: it is loaded afresh. An unsaved row
    // stays current with the clerk's changes laid over what its class now holds stored (a cell
    // the division's update changed too keeps the stored lesson, noted as takeConflictNotes
    // does); a row whose class is gone, or any row when the week changed shape, is given up and
    // named in the notes. misfits() then names what the row holds that the division no longer
    // gives.
    LoadOutcome followDivision();
    // The current row's unsaved lessons that the division does not give (DivisionFit), for the
    // clerk; the save refuses the row while there are any.
    QStringList misfits() const;
    // Takes out the unsaved lessons misfits() names; the rest of the row stays unsaved.
    void dropMisfits();
    // What following other windows did to the unsaved row, once each, slot by slot in the order
    // the clerk reads a week, for the window to show in one message.
    QStringList takeConflictNotes();
    // Slots (Week::index) of the current row whose unsaved lesson's teacher holds another
    // lesson in the saved plan; painted as a clash and refused by the save.
    QSet<int> clashSlots() const;
    // The stored rows for the reference tables.
    Result<RowSet> classRows() const;
    Result<RowSet> teacherRows() const;

    // --- shape
    const Week& week() const { return m_plan.week; }
    const SchoolPlan& plan() const { return m_plan; }
    int rowCount() const { return int(m_rows.size()); }
    int columnCount() const { return m_plan.week.slotCount(); }
    const QString& rowName(int row) const { return m_rows[row]; }
    // The row header's tooltip: the weekly total and the reminder to save.
    QString rowTip(int row) const;
    int columnSlot(int column) const;
    int slotColumn(int slot) const;
    // "一1" .. ; with firstUnnumbered ("首节号为空") the period is counted from 0 and the first
    // period of a day shows the day alone when a day has more than one period.
    QString columnCaption(int column, bool firstUnnumbered) const;
    // The left edge of every column in twips: 150 before a day, 50 before each half-day's
    // first period (not before a day's last one), 450 per cell.
    static QVector<int> columnEdges(const Week& week);
    // The cell's tooltip: the current row's class, the current row and the cell's number (from 1).
    QString cellTip(int row, int column) const;

    Lesson cell(int row, int column) const;
    CellPaint paint(int row, int column) const { return m_paint[row * columnCount() + column]; }

    // --- selection ("BJ_Click", "LK_MouseDown", "PK_MouseDown")
    int currentRow() const { return m_current; }
    // Makes the row current (-1: none, as the corner header) and lays out its units. Refused
    // while the current row holds unsaved placements and another row is asked for; asking for
    // the current row again repaints it and keeps its unsaved placements.
    bool selectRow(int row);
    const QVector<CourseLabel>& units() const { return m_units; }
    // The current row's courses left off its units for want of a teacher (SchoolPlan::teacherMissingText).
    QString teacherMissing() const;
    // The most units any row lays out: the room the window keeps for them, so that choosing a
    // row never moves the grid under the clerk's next click.
    int mostUnits() const;
    int selectedUnit() const { return m_selectedUnit; }
    // Selects unit n (from 0); paints the row's availability for it unless paint is false.
    void chooseUnit(int unit, bool paint = true);
    // A left click: selects the unit of the cell's course and paints it; outside the row nothing.
    void leftClickCell(int row, int column);
    // A right click in the current row: places a lesson of the selected unit in a free empty cell
    // or removes the lesson of a cell painted as holding it (any lesson of a course without a
    // unit). A right click that changes a cell locks the row headers until the row is saved.
    PlacementChange rightClickCell(int row, int column);
    bool headersLocked() const { return m_headersLocked; }
    bool hasUnsaved() const { return m_unsaved; }
    const QString& focusCourse() const { return m_focus; }
    // The row of a class name, -1 when no row has it.
    int rowOf(const QString& name) const { return int(m_rows.indexOf(name)); }
    // The rows' class names as a slash list, "/" before and after each.
    QString classList() const { return m_rows.isEmpty() ? QString() : u'/' + m_rows.join(u'/') + u'/'; }
    // Lays courses into the current row as they come (an import's first pass), unsaved; cells
    // beyond the given ones are left as they are.
    void setRowCourses(const QVector<Lesson>& bySlot);
    // Empties a cell of the current row whatever it holds (an imported lesson not kept), unsaved.
    void dropCell(int column);
    // The availability the current row shows for the selected unit.
    const ClassAvailability& painting() const { return m_painting; }
    // Every slot where the selected unit may take a lesson in the current row (slots from 0).
    QVector<int> freeSlots() const;

    // --- writes
    // Writes the current row; on success the headers are free again. Refused while the division
    // changed and was not followed yet, and while the row holds a lesson it does not give.
    Status saveRow();
    // Gives up the current row's unsaved placements (the close question's "否").
    void discardRow();
    // While on, a row's save is a savepoint of the connection's open WriteBatch (a fill of every
    // row, one transaction), announced when the batch commits; otherwise it commits on its own.
    void setSavesJoinBatch(bool on) { m_joinBatch = on; }
    const Database& database() const { return m_db; }
    // "全校清除": both timetables emptied in one transaction.
    Status clearAll();
    Status clearRow();
    // Empties one column in every row and saves each row; returns the classes saved. A row whose
    // save fails keeps its lessons and is named in the failure.
    Result<QStringList> clearColumn(int column);

    // --- view
    void highlightFocus();
    void toggleColouring();
    bool colouringOn() const { return m_colouring; }
    bool promptAfterSave() const { return m_prompt; }
    void setPromptAfterSave(bool on) { m_prompt = on; }
    int markedColumn() const { return m_marked; }
    void setMarkedColumn(int column) { m_marked = column; }

    // The 30 colours of the course colouring, 0xBBGGRR, entry 0 unused.
    static const std::array<quint32, 31>& palette();
    // The palette entry of a course: 1 + (position of "/" + course in the course list) / 3,
    // wrapped into 1 to 30.
    static int paletteEntry(const QString& courseList, const QString& course);

private:
    void resetPaint();
    void markClashes();
    // misfitNotes: what the merge puts out of the division (a course over its weekly periods)
    // is named with the other notes; followDivision puts every misfit to the clerk itself.
    void followSavedRow(bool misfitNotes = true);
    void takeSavedRow();
    void rebuildUnits();
    void repaint();
    bool inCurrentRow(int row, int column) const;
    Status writeWeek(const QString& name, const ClassTimetable& week);
    QStringList readClassNotes() const;

    const Database& m_db;
    const SharedState& m_state;
    ChangeNotifier* m_notifier;
    SchoolPlan m_plan;
    QStringList m_rows;
    QVector<int> m_weeklyTotals;
    QVector<CellPaint> m_paint;
    int m_current = -1;
    ClassTimetable m_working;
    ClassTimetable m_base;          // the saved week m_working was taken from
    QStringList m_conflictNotes;
    QSet<int> m_notedClashes;       // clashes of the unsaved row the clerk was told of
    QVector<CourseLabel> m_units;
    int m_selectedUnit = -1;
    ClassAvailability m_painting;
    QString m_focus;
    bool m_headersLocked = false;
    bool m_unsaved = false;
    bool m_colouring = false;
    bool m_prompt = false;
    bool m_divisionChanged = false; // announced, not yet followed: the row is not saved meanwhile
    bool m_joinBatch = false;
    int m_marked = -1;
};
