#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

class StateSource;
struct SharedState;

// Turns the plan's tables (read through a StateSource) into the shared state when the main window loads, and refreshes the
// counts the scheduling menu depends on. A table that cannot be read leaves its part of the
// state as it was, so a missing or broken database still lets the program open.
namespace StateLoader {

// The notices to show once the state is loaded: stored values the state could not take, and
// the names drawn alike (AlikeNames::notice).
QStringList load(const StateSource& source, SharedState& state);

// The board colours, as the program has always drawn them.
void setBoardColours(SharedState& state);

// Each reads one table into the state; with no rows the state keeps what it had.
// A stored week out of its limits is not taken; the value is then why.
QString loadWeek(const StateSource& source, SharedState& state);
void loadGrades(const StateSource& source, SharedState& state);
void loadTeachers(const StateSource& source, SharedState& state);
void loadClasses(const StateSource& source, SharedState& state);
// The head teacher of each listed class, found in 班级表 by the class name (年级名 + 班别), not by
// the row's position; a class without a row has none.
void loadHeadTeachers(const StateSource& source, SharedState& state);
void loadBellTimes(const StateSource& source, SharedState& state);
void loadCourseColumns(const StateSource& source, SharedState& state);
// The weekly periods of the named classes, summed again from their division rows: a cell of the
// division was changed for them in place. Other classes keep theirs.
void loadWeeklyPeriods(const StateSource& source, SharedState& state, const QSet<QString>& classes);

// The class lists after the division took a new shape; an emptied table empties them, since
// an empty division must not look full.
void reloadClasses(const StateSource& source, SharedState& state);
// The course columns and the count of 课程表 after the course columns changed.
void reloadCourses(const StateSource& source, SharedState& state);
// Everything again after the plan's file was replaced: nothing of the old plan stays.
void reloadPlan(const StateSource& source, SharedState& state);

// Refresh of counts when the 排课 menu opens; returns the message to show, or an empty text.
QString refreshBeforeScheduling(const StateSource& source, SharedState& state);

// What to say when the division table holds more classes than the lists can name; empty when not.
QString tooManyClassesNotice(int classCount);

// A stored bell-time part as the boards show it: null "00", one character gets a leading "0".
QString bellTimeText(const QVariant& value);

}
