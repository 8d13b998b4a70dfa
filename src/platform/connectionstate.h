#pragma once

#include <QSqlDatabase>
#include <QString>

// What the database's own files share about a connection: its kept statements
// (databasestatements.cpp), its open write batch (databasebatches.cpp) and the fold of its
// journal after a commit. Nothing outside src/platform/ includes this.
namespace ConnectionState {

// Finalises the connection's kept statements; before it closes, or after its tables changed shape.
void forgetStatements(const QString& connectionName);
// Runs a statement without values (BEGIN, COMMIT, a savepoint); false when it failed. A
// statement that undoes (ROLLBACK, a savepoint released after its rollback) leaves the text of
// the failure that led to it as the one to tell.
enum class Kind { Plain, Undo };
bool runStatement(const QSqlDatabase& db, const QString& sql, Kind kind = Kind::Plain);
// A transaction of the connection failed to begin (underWay) or has ended: while one is under way
// every write on the connection is refused, so none runs on its own in autocommit.
void transactionUnstarted(const QSqlDatabase& db, bool underWay);
// The driver's words of the last failed statement (empty after a later success).
QString lastText(const QSqlDatabase& db);

// The connection's outermost transaction began: what an earlier one left (a cause, a loss) is
// forgotten.
void outermostBegan(const QSqlDatabase& db);
// The driver's words of the statement that ended the connection's open transaction under it
// (SQLite rolls a transaction back itself on a full disk or an I/O error); empty when none did.
// Until the transaction is ended by its owner, writes are refused with these words rather than
// run on their own, one commit each.
QString lostCause(const QSqlDatabase& db);
// The owner of the outermost transaction ended it (committed or rolled back).
void outermostEnded(const QSqlDatabase& db);

// Whether commits on the connection fold its write-ahead journal into the file (a writable plan
// in WAL mode), set once it is open.
void setFolding(const QSqlDatabase& db, bool on);
// After a commit ended the outermost transaction: the journal folded into the file and the fold
// checked (every frame in the file, synced). What stopped it is kept for PlanFile::journalNote.
void foldJournal(const QSqlDatabase& db);
// The driver's words of what kept the last fold from completing; empty when it completed.
QString unfoldedCause(const QSqlDatabase& db);

// Commits what the connection's open batch holds and runs its after-commit work; a failed
// commit rolls back and marks the batch's writes lost.
void settleBatch(const QSqlDatabase& db);
// A write that does not join the batch commits what the batch holds first.
void settleBefore(const QSqlDatabase& db);

} // namespace ConnectionState
