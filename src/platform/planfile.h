#pragma once

#include "platform/result.h"

#include <QString>

class Database;
class QSqlDatabase;

// The plan's file as one file: its write-ahead journal folded into it. A matter of the file, not
// of any table's owner.
namespace PlanFile {

// The file at `path` (closed everywhere) given up its journal, on a connection of its own: the
// file alone then holds every commit, and no journal is left beside it.
Status foldJournal(const QString& path);
// The open plan's journal folded into its file and emptied; refused while another connection
// reads from it.
Status foldOpenJournal(const Database& db);
// SQLite's integrity check of the open file.
Status wholeFile(const Database& db);

// Every action's last commit folds the journal into the file and checks the fold. While the last
// fold could not complete (a reader of the file holding an older commit, a full disk, a failed
// write or sync), the plan is whole only with its journal: these words, for the clerk, say why
// and that the two files must not be parted. Empty once a fold completed.
QString journalNote(const QSqlDatabase& db);
// `message` (a driver's text attached to it stays last) with journalNote on a line of its own.
// Every action that says it is done builds its message with this.
QString noted(const QString& message, const QSqlDatabase& db);

} // namespace PlanFile
