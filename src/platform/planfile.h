#pragma once

#include "platform/result.h"

#include <QString>

class Database;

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

} // namespace PlanFile
