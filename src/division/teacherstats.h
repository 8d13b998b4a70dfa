#pragma once

#include "platform/database.h"
#include "platform/result.h"

#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

struct SharedState;

// One teacher's cells of the division grid, highlighted on screen only: 设课表 is never written,
// so no reader of the table ever meets a mark in a teacher's name.
class TeacherMarks {
public:
    // Replaces the highlight with every teacher cell whose text is exactly the selected text.
    // Refuses an empty selection (the highlight stays) and a selection holding "【" (the
    // highlight is cleared first, as a new marking always starts from none).
    Status mark(const Database& db, const QString& selected);
    void clear();

    bool isMarked(int row, int column) const { return m_cells.contains({row, column}); }
    // What the grid shows in a cell: "【" in front of a marked teacher's name.
    QString displayText(int row, int column, const QString& text) const;
    int count() const { return static_cast<int>(m_cells.size()); }

private:
    QSet<QPair<int, int>> m_cells; // (row from 0 in record order, column)
};

// The view menu's texts: one teacher's assignments from 任课表, the classes' weekly totals and
// the operating guide.
namespace TeacherStats {

struct Assignments {
    RowSet rows;    // the teacher's rows of 任课表, every field, in record order
    QString label;  // "<groups>组<periods>节"
};

// The assignments as of the last check-and-save, not the grid's unsaved edits.
Result<Assignments> assignments(const Database& db, const QString& selected);
// The right-click line over a grid cell: the trimmed cell text, " 当前已任节数=" and the sum of
// that teacher's 节数 in 任课表; an empty cell is looked up like any other text.
Result<Assignments> assignedPeriods(const Database& db, const QString& cellText);
// "<class>:<periods>" per class; empty while the totals are out of step with the classes.
QStringList weeklyTotals(const SharedState& state);
// The two message texts of " 操作指引", in the order shown.
QStringList guide();

} // namespace TeacherStats
