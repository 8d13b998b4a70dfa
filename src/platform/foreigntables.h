#pragma once

#include "platform/result.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class Database;

// What another tool added to the plan's tables that the checks of kinds cannot hold
// (KindChecks::unguarded names it), and taking it out with every row kept.
namespace ForeignTables {

struct Found {
    // One line each, as the clerk is told: a trigger on a table of the plan, a table of the plan
    // without rowids, a view or virtual table in the place of one.
    QStringList lines;
    // What takeOut() takes out: the triggers by name, the tables without rowids.
    QStringList triggers;
    QStringList withoutRowid;
    // Whether that is all there is (no view or virtual table stands in a table's place).
    bool takenOut = true;
};
// Reads only.
Result<Found> find(const QSqlDatabase& db);

// Takes out what find() found, at opening and once the clerk said so: the file, its journal
// folded in, first copied into a folder beside it as a journal's fold copies it
// (PlanInspection::keepCopy; the folder is returned), then in one transaction each trigger
// dropped and each table without rowids made again as the schema makes it, every row and column
// kept. On failure the plan is as it was and no copy is left.
Result<QString> takeOut(const Database& db, const Found& found);

} // namespace ForeignTables
