#pragma once

#include <QString>
#include <optional>

class Database;
struct SharedState;

// The row and column cursors that pick a cell while the grid is locked: a class number, a grid
// column, and the teacher and weekly periods the picked cell holds.
namespace DivisionTableCursor {

// ClassNames entry v (empty for 0 and past the last class); nullopt past the list's room,
// where the picked class stays as it was.
std::optional<QString> classAt(const SharedState& state, int v);
// The course of a teacher column; nullopt for any other column, which keeps the former pick.
std::optional<QString> courseAt(const SharedState& state, int column);

struct Cell {
    int row = -1;
    QString teacher;  // empty when none
    // Empty when none or 0, so that what the clerk types into the box is the number ("3", not "03");
    // the update reads an empty box as 0.
    QString hours;
};
// The first row of that class (grade = first two characters, 班别 = the rest) and the course's
// two cells; nullopt when the class, the course or the table is missing.
std::optional<Cell> lookup(const Database& db, const QString& className, const QString& course);

} // namespace DivisionTableCursor
