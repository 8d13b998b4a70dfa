#pragma once

#include "platform/databaseguard.h"
#include "platform/result.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

class PlanFileState;
class PlanInspection;
class QTemporaryDir;
struct TableRebuild;

// The plan's SQLite file. One object owns one named connection; opening a writable database
// brings its schema up to the program's own in place (tables and columns added, never dropped).
class Database {
public:
    static constexpr auto FileName = "dbLumo.db";

    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens (creating when missing) and upgrades the file. On failure the object stays closed,
    // and the file, its journal and the journal's index are as they were.
    Status open(const QString& path);
    // Opens an existing file for reading only; the schema is left as it is, and nothing is made
    // beside the file.
    Status openReadOnly(const QString& path);
    // Whether the last open found what another tool made in the plan (ForeignTables::find) and so
    // left the file as it was: its schema not brought up to date, its journal mode not set, until
    // settle() is asked, at the clerk's word.
    bool leftAsFound() const { return m_leftAsFound; }
    // Runs `first` (what another tool made, taken out) and brings the schema up to date, in one
    // transaction: a failure leaves the plan as it was. Then a plan left as found is given the
    // journal mode an open gives it.
    Status settle(const std::function<Status()>& first);
    // What the last open did that the clerk is to be told (a journal holding work the file lacked
    // folded in, and where the copy taken first lies); empty when nothing.
    const QString& openingNotice() const { return m_openingNotice; }
    void close();

    bool isOpen() const;
    QString path() const { return m_path; }
    QSqlDatabase connection() const;
    // What the clerk is owed about the plan's file (the note of a fold cut short), kept across
    // every plan this object opens and reset at each open; the message layer asks it.
    PlanFileState& fileState() const { return *m_fileState; }

    bool hasTable(const QString& table) const;
    // The number of upgrade steps the file has been through (PRAGMA user_version); -1 unread.
    int schemaVersion() const;
    QStringList columns(const QString& table) const;

    // Empties the named tables (those the file has) in one transaction; `alsoInside`, when given,
    // runs inside it before the commit, so what a wipe keeps is written with it or not at all.
    Status emptyTables(const QStringList& tables, const std::function<Status()>& alsoInside = {}) const;

    // Every table of the plan, in the order the one-key clear empties them (the list is the program's
    // own, not read from the file), and that clear: a matter of the file, not of any table's owner.
    static const QStringList& wholePlanTables();
    Status emptyWholePlan(const std::function<Status()>& alsoInside = {}) const;
    // The rows each of those tables holds, read in one statement; a table the file lacks holds none.
    Result<QHash<QString, qint64>> wholePlanRowCounts() const;

    // Writes a new file holding the empty schema (the template a full clear starts from).
    static Status writeEmptyTemplate(const QString& path);

private:
    // What an open reads of the schema, in one statement: every table's columns in order (from
    // the tables' own texts), the division table's declared types and key, and the version.
    struct Catalogue {
        bool readable = true;   // false when a table's text could not be read plainly
        QStringList tables;   // every table of the file but SQLite's own, readable or not
        QHash<QString, QStringList> columns;
        QStringList divisionTypes;
        QVector<bool> divisionKeys;
        int version = -1;
    };
    static Result<Catalogue> readCatalogue(const QSqlDatabase& db);
    // True when the file already has every table and column, the division table's layout and
    // the last upgrade step: the open then writes nothing.
    static bool isCurrent(const Catalogue& known);
    // True when 设课表's own text shows it laid out as the upgrade leaves it.
    static bool divisionLaidOut(const Catalogue& known);
    // True when the file holds tables and not one of them is this program's: another program's file.
    static bool isForeign(const Catalogue& known);
    Status openWith(const QString& path, bool readOnly);
    // The steps of an open (databaseopen.cpp): what the inspection reads of the plan as it would
    // open (its catalogue into `known`; another program's file, or with `forWriting` a newer
    // one's, refused); the connection for reading; the connection for writing, refused when it
    // cannot write (the reason without the file's name); a journal that held work the file
    // lacked folded in once accepted.
    static std::function<QString(const QSqlDatabase&)> catalogueReader(const QString& path, Catalogue& known,
                                                                       bool& newer, bool forWriting);
    Status openForReading(const QString& path, PlanInspection& inspection);
    Status openForWriting(const QString& path, const PlanInspection& inspection);
    void foldKeptJournal(const QString& path, const PlanInspection& inspection);
    // The journal mode and settings every plan is used with, the write-ahead journal switched on
    // with `switching` (which rewrites the file's header); whether the plan is in that mode.
    bool useJournal(bool switching);
    Status upgrade(const Catalogue& known);
    // The upgrade's writes, inside the caller's transaction.
    Status bringUpToDate();
    // Creates missing tables and adds missing columns of the schema.
    Status addSchemaTables();
    Status runUpgradeSteps(const QSqlDatabase& db);
    Status arrangeDivision();

    QString m_connectionName;
    // The open connection, held so that a placement's few statements do not each look it up by
    // name under Qt's lock; reset before the connection is removed.
    QSqlDatabase m_connection;
    QString m_path;
    DatabaseGuard m_guard;
    std::unique_ptr<PlanFileState> m_fileState;
    QString m_openingNotice;
    bool m_leftAsFound = false;
    bool m_journalled = false;
    // The private copy of a plan opened for reading through a journal holding work its file lacks.
    std::unique_ptr<QTemporaryDir> m_privateCopy;
};

// The one way a table of the plan is made again, in the caller's transaction: a new table as `how`
// declares it, under a scratch name no table, view or index of the file holds, filled from the
// old one, which it then replaces; the indexes the old one had (another tool's among them) and the
// program's own on it made again; the views and triggers that read it left as they were, reading
// it. Done only when it reads back with as many rows as it had.
Status rebuildTable(const QSqlDatabase& db, const TableRebuild& how);

// Identifiers built from user text (course columns) pass through here and nowhere else.
namespace SqlIdentifier {
bool isValid(const QString& name);
// The name in double quotes, or an empty text when it is not a valid identifier.
QString quote(const QString& name);
}

// Commits only when told to; otherwise rolls back on destruction.
//
// A transaction asked to join the connection's open WriteBatch is a savepoint in the batch's
// one transaction: commit() keeps its writes in the batch, a rollback undoes them alone, and
// they become durable when the batch commits. Any other write on the connection commits what
// the batch holds first, so it never rides on the batch (a lesson placed by hand while an
// automatic pass runs is committed on its own).
//
// The commit that ends the connection's outermost transaction ends a clerk's action: it also
// folds the plan's journal into its file (PlanFile::foldAfterCommit; when that cannot be done
// the journal is synced and the clerk's next message says so), so a copy of the file alone holds
// every finished action. Savepoints fold nothing.
class Transaction {
public:
    enum class Join { Own, Batch };
    explicit Transaction(QSqlDatabase db, Join join = Join::Own);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    // Whether it began; the failure says why: `failure` (by default "数据库未能开始写入。") with
    // the driver's words attached (FailureDetail).
    Status started() const;
    Status started(const QString& failure) const;
    // Commits (a savepoint: keeps its writes in the batch). A failure says why: `failure` (by
    // default "数据库未能提交。") with the driver's words of the statement that ended the
    // transaction when one did (a full disk), else of the commit; its writes are then undone.
    Status commit();
    Status commit(const QString& failure);
    // Runs `committed` once what commit() kept is durable: at its commit for a transaction of
    // its own (at once when asked after it), when the batch commits for a savepoint. Never when
    // the writes are undone: the transaction rolled back, or a savepoint around it, or the batch.
    void afterCommit(std::function<void()> committed);

private:
    void undo();

    QSqlDatabase m_db;
    bool m_started = false;
    QString m_unstartedCause;   // the driver's words when BEGIN failed
    bool m_done = false;
    bool m_kept = false;      // commit() succeeded
    bool m_savepoint = false;
    int m_depth = 0;          // a savepoint's place among the batch's savepoints, 1 the outermost
    std::vector<std::function<void()>> m_pending;   // asked for before commit()
};

// Writes on one connection committed together: one transaction, begun at the first write that
// joins the batch, committed by commit() or when the batch ends. A crash before then loses only
// the writes that joined it. A batch opened while another is open on the connection is part of
// it: its commit keeps its writes in the outer batch, which alone commits (one action, one
// commit and one fold however many passes run inside it).
class WriteBatch {
public:
    explicit WriteBatch(const QSqlDatabase& db);
    ~WriteBatch();
    WriteBatch(const WriteBatch&) = delete;
    WriteBatch& operator=(const WriteBatch&) = delete;
    // Commits what the batch holds (the outermost batch; an inner one only says whether the
    // writes are still held); the batch stays open for more. Fails, naming the cause, when this
    // commit, or one forced earlier by another write, could not be made (those writes are lost).
    Status commit();
    // Undoes every write the batch holds that is not committed yet, and the work queued for its
    // commit. Only the outermost batch rolls back; an inner one leaves that to it.
    void rollback();
    // Whether writes that did not join forced the batch to commit part of its work early (their
    // own commit needed the connection): a rollback then undoes only what came after.
    bool committedEarly() const;

private:
    QString m_connectionName;
    bool m_outermost = false;
};

// Something worked out from the plan's tables and kept beside the connection for as long as
// the file is as it was then. Any write on the connection that its owner does not follow with
// renew(), a rollback, a failed statement, a change of a table's shape or another connection's
// commit sets it aside, so a stale memo is never found. Dropped when the connection closes.
namespace ConnectionMemo {
// The memo kept under `key`, or null when there is none or the file changed since.
std::shared_ptr<void> find(const QSqlDatabase& db, const QString& key);
// Keeps `memo` as matching the file now.
void keep(const QSqlDatabase& db, const QString& key, std::shared_ptr<void> memo);
// The memo's owner changed it as its own writes since find() changed the file: it matches again.
void renew(const QSqlDatabase& db, const QString& key);
} // namespace ConnectionMemo

// A table read whole: field names and rows of values, in stored order.
struct RowSet {
    QStringList fields;
    QVector<QVariantList> rows;
    int fieldIndex(const QString& name) const { return fields.indexOf(name); }
};

// Runs a SELECT with bound values and returns all its rows.
Result<RowSet> selectRows(const QSqlDatabase& db, const QString& sql, const QVariantList& binds = {});
// Runs a statement with bound values; the message carries the driver's text.
Status execute(const QSqlDatabase& db, const QString& sql, const QVariantList& binds = {});
// The same for an UPDATE or DELETE; returns how many rows it changed.
Result<int> executeCounted(const QSqlDatabase& db, const QString& sql, const QVariantList& binds = {});
