#pragma once

#include "scheduling/availabilityoverlay.h"
#include "scheduling/classmodeboard.h"
#include "scheduling/placement.h"
#include "scheduling/undohistory.h"

#include <QSet>

// The placement side of the class-mode board: the class shown, its labels, the selected label
// and the availability painted for it. The class shown here is the board's one current class:
// saving, clearing, placements, undo and redo all act on it. Every lesson placed or removed, by
// hand or by the batch and automatic passes, goes through rightClick, which checks, saves,
// repaints and records it.
class PlacementSession {
public:
    PlacementSession(ClassModeBoard& board, UndoHistory& history) : m_board(board), m_history(history) {}

    // The class the board now shows; classIndex is its position in the class list, -1 for none.
    void setClass(int classIndex, const ClassView& view);
    // No class shown, as after the board's load.
    void clearSelection() { setClass(-1, ClassView{}); }
    int classIndex() const { return m_classIndex; }
    const QString& className() const { return m_className; }
    // The class-list entry of the class shown; empty for none.
    const QString& entry() const { return m_entry; }

    // "保存" and "清除 › 当前班课表" of the class shown. Clearing reloads the class, so its
    // labels count every lesson as open again.
    Status save();
    Result<QString> clear();
    ClassTimetable week() const;
    const QVector<CourseLabel>& labels() const { return m_labels; }
    // The selected label from 1, 0 for none; painted when the grid shows its availability. It
    // stays selected when another class is shown, as the clerk left it.
    int selectedLabel() const { return m_selectedLabel; }
    const QString& selectedCourse() const { return m_selectedCourse; }
    const QString& selectedTeacher() const { return m_selectedTeacher; }

    bool selectedPainted() const { return m_selectedPainted; }
    const ClassAvailability& painting() const { return m_painting; }
    const Week& weekShape() const { return m_board.plan().week; }
    ClassModeBoard& board() const { return m_board; }

    // "搭班课开启": the paired-class hints join the painting from the next selection on.
    void setPairsShown(bool on) { m_pairsShown = on; }
    bool pairsShown() const { return m_pairsShown; }

    // A left press on label j (from 1): selects it and paints the availability of its course.
    void selectLabel(int label);
    // A right click on a slot (from 0): places or removes one lesson of the selected label,
    // saves the class and repaints; a refused click changes nothing. Both are recorded.
    Result<PlacementChange> rightClick(int slot);
    // A left click: selects the cell and the label holding its course; shift toggles the swap mark.
    void leftClick(int slot, bool shift);
    const QSet<int>& swapMarks() const { return m_swapMarks; }
    void clearSwapMarks() { m_swapMarks.clear(); }

    // "后退一步" and "前进一步": replay a recorded click, switching to its class first.
    Status undo();
    Status redo();
    const UndoHistory& history() const { return m_history; }

    TeacherOverlay overlay() const;
    TeacherWorkload workload() const;

private:
    Status replay(const UndoHistory::Entry& entry);

    ClassModeBoard& m_board;
    UndoHistory& m_history;
    int m_selectedLabel = 0;
    QString m_selectedCourse;
    QString m_selectedTeacher;

    int m_classIndex = -1;
    QString m_entry;
    QString m_className;
    QVector<CourseLabel> m_labels;
    ClassAvailability m_painting;
    bool m_selectedPainted = false;
    bool m_pairsShown = false;
    QSet<int> m_swapMarks;
};
