#pragma once

#include "platform/result.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

class Database;

// What another tool made in the plan's file that the program must change back before it writes
// there, found before the opening writes anything, and taking it out with every row kept.
namespace ForeignTables {

struct Found {
    // One line each, as the clerk is told, in this order: a table of the plan made a view or a
    // virtual table, or made without rowids (with why it cannot be made again, where it cannot);
    // a trigger on a table of the plan; a view or another table's trigger that reads a table to
    // be made again (by the way out or by the schema's upgrade), kept; an index another tool
    // added to a table of the plan, kept. Empty when nothing holds the plan: an index alone
    // does not.
    QStringList lines;
    // What takeOut() takes out: the triggers by name, the tables without rowids.
    QStringList triggers;
    QStringList withoutRowid;
    // Whether takeOut() can change all of it back, every value kept: no view or virtual table
    // stands in a table's place, and every table without rowids can be made again as it holds.
    bool canTakeOut = true;
};
// Reads only. `divisionLaidOut`: the caller read 设课表's own text already and found it laid out
// as the upgrade leaves it, so it is not read again.
Result<Found> find(const QSqlDatabase& db, bool divisionLaidOut = false);
// find() as the opening asks it, what it found kept for the start to tell (takeFoundAtOpening):
// the file's schema is read once a start.
Result<Found> findAtOpening(const QSqlDatabase& db, bool divisionLaidOut = false);
// What the opening of the plan on this connection found, handed once; none once handed, once the
// plan is closed (forgetOpening), or once its schema changed since.
std::optional<Found> takeFoundAtOpening(const QSqlDatabase& db);
void forgetOpening(const QString& connectionName);

// Takes out what find() found, once the clerk said so: the file, its journal folded in, first
// copied into a folder beside it (`dbLumo.db-改回前-N`; a whole copy of the plan as it stands, left
// by a way out that ended before its commit, is taken again instead), marked untold; then in one
// transaction each trigger dropped, each table without rowids made again as the schema makes it,
// every row and column kept, and the schema brought up to date (Database::settle). Returns the
// folder, for the clerk to be told of it (then told()). On failure the plan is as it was and no
// copy made here is left.
Result<QString> takeOut(Database& db, const Found& found);

// The copies of way outs that committed but whose clerk was never told of them (the program
// ended between the two), to be named now, then told(). `found` is what find() reads now: while
// it holds the plan, no way out committed, and its copies are plain copies of the plan.
QStringList untoldCopies(const QString& path, const Found& found);
void told(const QString& folder);

} // namespace ForeignTables
