#pragma once

#include <QSqlDatabase>
#include <QString>

class QSqlError;

// What opening a plan finds out about its file before anything is written to it, each as the
// message that says so, or an empty text when there is nothing to say. A file that could be
// read but never saved is not opened: every edit made in it would be lost. Each message names
// its cause once, in its own sentence; a driver's or the system's words ride in the detail.
namespace OpenChecks {

// A missing folder, a folder standing where the file should be, a file this user may not read,
// a read-only disk, a read-only file, a journal or its index beside the file this user may not
// write, or a folder that takes no new files (the journal is made beside the database).
QString writeProblem(const QString& path);
// The same for a file only read: a folder in its place, or a file (or journal) this user may
// not read.
QString readProblem(const QString& path);
// A failed statement on `db` read as the state of the file: locked, damaged, not a database, a
// read the disk failed; any other failure is only the driver's text (with the system's reason
// for a failed read or write of the disk), attached as a detail (FailureDetail).
QString errorText(const QSqlDatabase& db, const QString& path, const QSqlError& error);
// The refusal of a file that is not this program's database (another program's, or no database),
// naming the whole path as the other refusals do.
QString foreignText(const QString& path);

// What the plan at `path` is as `db` reads it: a database at all, and whole by SQLite's whole
// integrity check, or by its check of the pages alone (`pagesOnly`) where the file is known to be
// what a finished fold left.
struct Wholeness {
    enum Kind { Whole, Damaged, Unread, Failed } kind = Whole;
    // For Unread, the system's words of the read that failed (a page not read is no damage:
    // the check cannot tell what the page holds); for Failed, the refusal of a check that could
    // not run (errorText: a lock, no database at all).
    QString words;
};
Wholeness wholeness(const QSqlDatabase& db, const QString& path, bool pagesOnly = false);
// The system's words of a read of the connection's files the system failed (its error number,
// as SQLite's file layer keeps it for the file and for its journal); empty when none failed.
// SQLite reports such a page as damage ("malformed") or as a row of its integrity check.
QString failedRead(const QSqlDatabase& db);

// The refusals, each with what to do.
// The journals SQLite reads beside a plan's file, by the end of their names: the write-ahead
// journal and the rollback journal.
inline constexpr char16_t WriteAhead[] = u"-wal";
inline constexpr char16_t Rollback[] = u"-journal";

// Damaged: the check failed, or the length shows the file cut short (`cut`). With
// `withJournal` the journal beside it (`journal`, the end of its name) was read too and does not
// make it whole.
QString damagedText(const QString& path, bool withJournal, bool cut = false, QStringView journal = WriteAhead);
// A read the disk failed (`words`, the system's): no damage is known; try again, and copy the
// file elsewhere first. Never the advice to restore a backup.
QString unreadText(const QString& path, const QString& words);
// The journal beside the file (`journal`, the end of its name) holds another file's pages: the
// file alone is whole, read through the journal it is not (or the page sizes differ).
QString foreignJournalText(const QString& path, QStringView journal = WriteAhead);
// A file of no length where the plan was, told apart from a new folder.
QString emptyFileText(const QString& path);
// A journal (`journal`, the end of its name) with no file beside it: no new plan is made over it
// (SQLite would delete either kind beside a file of no pages).
QString journalAloneText(const QString& path, QStringView journal = WriteAhead);
// A file opened only for reading although writing was asked for: the system refused what its
// mode allows, for the reason its error number gives (`error`: a full or failing disk named as
// such; a share or an access list refusing, or no number, said as a refusal).
QString openedReadOnlyText(const QString& path, int error = 0);
// The copy of the file and its journal (`journal`) taken before a fold could not be made.
QString copyFailedText(const QString& path, const QString& words, QStringView journal = WriteAhead);
// Another program holds the file for writing now.
QString lockedText(const QString& path);

// A file of a newer program's schema.
QString newerVersionText();
// The message of a refused open: which file, then the reason found (a lock, damage, another
// program's file) in the sentence the clerk reads; only a driver's or the system's own words go
// to the detail line, and the cause they name is said once, where the message is shown.
QString refusal(const QString& path, const QString& reason);

// Takes the write lock once and gives it back: another program holding the file, or a file
// SQLite finds read-only after all, is said now rather than at the first save.
QString writeRefusal(const QSqlDatabase& db, const QString& path);

} // namespace OpenChecks
