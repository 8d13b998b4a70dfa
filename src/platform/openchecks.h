#pragma once

#include <QSqlDatabase>
#include <QString>

class QSqlError;

// What opening a plan finds out about its file before anything is written to it, each as the
// message that says so, or an empty text when there is nothing to say. A file that could be
// read but never saved is not opened: every edit made in it would be lost.
namespace OpenChecks {

// A missing folder, a read-only disk, a read-only file, or a folder that takes no new files
// (the journal is made beside the database).
QString writeProblem(const QString& path);
// A failed statement on `db` read as the state of the file: locked, damaged, not a database; any
// other failure is only the driver's text (with the system's reason for a failed read or write of
// the disk), attached as a detail (FailureDetail).
QString errorText(const QSqlDatabase& db, const QString& path, const QSqlError& error);
// The refusal of a file that is not this program's database (another program's, or no database),
// naming the whole path as the other refusals do.
QString foreignText(const QString& path);
// SQLite's own integrity check, before anything is read from the file: damage would otherwise
// show only as tables that read short or empty, and be exported and backed up as it is.
QString damage(const QSqlDatabase& db, const QString& path);
// Takes the write lock once and gives it back: another program holding the file, or a file
// SQLite finds read-only after all, is said now rather than at the first save.
QString writeRefusal(const QSqlDatabase& db, const QString& path);

} // namespace OpenChecks
