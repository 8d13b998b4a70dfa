#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

struct sqlite3;

// What the database's own files share about a connection: its kept statements
// (databasestatements.cpp), its open write batch (databasebatches.cpp) and what the fold of its
// journal after a commit left (planfile.cpp). Nothing outside src/platform/ includes this.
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
// in WAL mode), set once it is open; the fold itself is PlanFile's (PlanFile::foldAfterCommit).
void setFolding(const QSqlDatabase& db, bool on);
// What the last fold after a commit left: kept with the connection's other notes and dropped
// when it closes.
struct FoldState {
    bool folding = false;
    QString unfolded;   // the driver's words of what kept the fold from completing; empty when it completed
    QString unsynced;   // the driver's words of a journal that could not be synced after a short fold
    bool owed = false;  // the clerk has not been told of the short fold yet
    QString toldAlone;  // the words last shown on their own since a fold last completed
};
// The connection's fold state; null when the connection has none (never folded, or closed).
FoldState* foldState(const QSqlDatabase& db);
// The names of the connections whose clerk is owed the words of a short fold.
QStringList owingConnections();
// The connection's SQLite handle; null when it is closed or not SQLite's.
sqlite3* handleOf(const QSqlDatabase& db);
// SQLite's words of the handle's last failure, with the system's cause where SQLite names none.
QString errorOf(sqlite3* handle);

// Commits what the connection's open batch holds and runs its after-commit work; a failed
// commit rolls back and marks the batch's writes lost.
void settleBatch(const QSqlDatabase& db);
// A write that does not join the batch commits what the batch holds first.
void settleBefore(const QSqlDatabase& db);

} // namespace ConnectionState
