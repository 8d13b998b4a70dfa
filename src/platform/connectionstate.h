#pragma once

#include <QSqlDatabase>
#include <QString>

// What the database's own files share about a connection: its kept statements
// (databasestatements.cpp) and its open write batch (databasebatches.cpp). Nothing outside
// platform/database*.cpp includes this.
namespace ConnectionState {

// Finalises the connection's kept statements; before it closes, or after its tables changed shape.
void forgetStatements(const QString& connectionName);
// Runs a statement without values (BEGIN, COMMIT, a savepoint); false when it failed.
bool runStatement(const QSqlDatabase& db, const QString& sql);
// A transaction of the connection failed to begin (underWay) or has ended: while one is under way
// every write on the connection is refused, so none runs on its own in autocommit.
void transactionUnstarted(const QSqlDatabase& db, bool underWay);
// Commits what the connection's open batch holds and runs its after-commit work; a failed
// commit rolls back and marks the batch's writes lost.
void settleBatch(const QSqlDatabase& db);
// A write that does not join the batch commits what the batch holds first.
void settleBefore(const QSqlDatabase& db);

} // namespace ConnectionState
