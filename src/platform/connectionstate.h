#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class PlanFileState;
struct sqlite3;

// What the database's own files share about a connection: its kept statements
// (databasestatements.cpp), its open write batch (databasebatches.cpp) and the plan state its
// folds write (planfile.cpp). Nothing outside src/platform/ includes this.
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
// in WAL mode), set once it is open: `file` is the plan's state, which each fold after a commit
// writes (PlanFile::foldAfterCommit); null when the connection does not fold.
void setFolding(const QSqlDatabase& db, PlanFileState* file);
// The plan state the connection's folds write; null when it does not fold (or is closed).
PlanFileState* planFile(const QSqlDatabase& db);
// The connection's SQLite handle; null when it is closed or not SQLite's.
sqlite3* handleOf(const QSqlDatabase& db);
// SQLite's words of the handle's last failure, with the system's cause where SQLite names none.
QString errorOf(sqlite3* handle);
// The system's error number of a read (or other call) on the connection's file or its journal
// that the system failed, as SQLite's file layer keeps it; 0 when none did. SQLite itself calls
// a page the disk would not give damage.
int readFailure(sqlite3* handle);
// The files SQLite opens for a plan: its database file and either kind of journal.
enum class PlanPart { Database, WriteAhead, Rollback };
// The system's error number with which it refuses `part` of the connection's plan opened for
// writing, asked again through the connection's own file layer (SQLite opens a file the system
// refuses for writing read-only, and then names no cause); 0 when it opens for writing, or when a
// database file or rollback journal is not there. A missing write-ahead journal is asked to be
// made, as SQLite itself was refused making it. The shared-memory file is not asked: closing a
// second handle on it would drop this connection's locks.
int writeOpenError(sqlite3* handle, PlanPart part);

// Commits what the connection's open batch holds and runs its after-commit work; a failed
// commit rolls back and marks the batch's writes lost.
void settleBatch(const QSqlDatabase& db);
// A write that does not join the batch commits what the batch holds first.
void settleBefore(const QSqlDatabase& db);

} // namespace ConnectionState
