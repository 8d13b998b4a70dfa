#pragma once

#include "timetable/week.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <algorithm>

// How a board holding unsaved changes takes in what another window saved into the rows it will
// rewrite. The board's save writes its whole week, so it must first take in the other save or
// erase it: every cell saved since the board read it takes the saved value, and where the clerk
// had changed that cell too, the saved value wins and the clerk is told. Lessons of the board
// that the other save now keeps out are named once, for the clerk to take them off.
namespace SavedMerge {

// The note of a cell where the saved value replaced the clerk's unsaved one: `theirs` and
// `mine` as the board quotes them, empty for a free cell.
QString givenUpNote(const QString& owner, Slot slot, const QString& theirs, const QString& mine);

// The note of an unsaved lesson the merge left beyond what the division gives (`misfit` as
// DivisionFit words it), which the clerk must take off before the row can be saved.
QString misfitNote(const QString& owner, const QString& misfit);

// The heading over the notes of one change when there are several, shown in one list.
QString heading(qsizetype notes);

// Takes the cells saved since `loaded` was read into `working`; `quoted` gives a cell as the
// notes show it (empty for a free cell). The notes come in the order the clerk reads a week: day
// by day, period by period.
template <typename Cell, typename Quoted>
QStringList takeIn(QVector<Cell>& working, const QVector<Cell>& loaded, const QVector<Cell>& saved,
                   const QString& owner, const Week& week, Quoted quoted)
{
    QStringList notes;
    const qsizetype cells = std::min({working.size(), loaded.size(), saved.size()});
    for (const int i : week.readingOrder()) {
        if (i >= cells)
            continue;
        const Cell& theirs = saved[i];
        if (theirs == loaded[i] || working[i] == theirs)
            continue;
        if (!(working[i] == loaded[i]))
            notes << givenUpNote(owner, week.slotAt(static_cast<int>(i)), quoted(theirs), quoted(working[i]));
        working[i] = theirs;
    }
    return notes;
}

// The notes of the clashed slots the clerk has not been told of, in the order the clerk reads a
// week (`noteOf` names one); afterwards `noted` holds the clashes now standing.
template <typename NoteOf>
QStringList newClashes(const QSet<int>& clashed, QSet<int>& noted, const Week& week, qsizetype cells, NoteOf noteOf)
{
    QStringList notes;
    for (const int i : week.readingOrder())
        if (i < cells && clashed.contains(i) && !noted.contains(i))
            notes << noteOf(i);
    noted = clashed;
    return notes;
}

} // namespace SavedMerge
