#pragma once

// What the checks of kinds and keys (KindChecks) keep for one connection, in three parts by role:
// reading a statement (kindstatement.cpp: SQLite's authorizer), asking a row (kindrows.cpp: the
// pre-update hook, the tables' shapes, what the plan held), counting keys and savepoints
// (kindcounts.cpp). Nothing outside src/platform/ includes this.

#include "platform/columnkinds.h"
#include "platform/kindchecks.h"
#include "platform/kindstatement.h"
#include "platform/result.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

// The system's SQLite is built with the pre-update hook; its header declares it only when asked.
#ifndef SQLITE_ENABLE_PREUPDATE_HOOK
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#endif
#include <sqlite3.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace KindGuard {

struct ByteHash {
    using is_transparent = void;
    size_t operator()(std::string_view bytes) const { return std::hash<std::string_view>{}(bytes); }
};
// Texts as the connection hands them (UTF-8), looked up without a copy made for them.
using Texts = std::unordered_set<std::string, ByteHash, std::equal_to<>>;
template <typename T>
using ByText = std::unordered_map<std::string, T, ByteHash, std::equal_to<>>;

// Between the values of a key of several columns; no stored name holds it.
constexpr char kJoin = '\x1F';

const KindChecks::Rules& rules();

// A key's value in the one form the rules store, each of its parts (between kJoin) taken apart:
// a value the plan held in another form (王霞 with a blank after it) and the one the doors give
// count as one key. Empty when a part is left empty.
std::string keyForm(std::string bytes);

// A read of the checks' own, past the statement cache and the checks themselves (the authorizer
// lets every read through): `row` is handed each row. SQLite's words when it fails.
Status query(sqlite3* handle, const QString& sql, const QStringList& binds,
             const std::function<void(sqlite3_stmt*)>& row);
// A column of the row as its bytes (a number as its text); empty for NULL.
std::string_view bytesOf(sqlite3_stmt* statement, int column);
QString textOf(sqlite3_stmt* statement, int column);

struct Guard;
// Every table of the file with its columns in order. Kept for the next first write while the
// file's schema stands: its version the same, and no statement prepared since that makes, drops
// or alters a table (Guard::tables).
Result<QHash<QString, QStringList>> tableColumns(Guard& guard);

QString quoted(const QString& name);

// Where a table's kinded columns and keys stand among its columns, as the connection numbers them.
struct TableShape {
    int count = 0;
    unsigned reading = 0;                      // this reading of a shape (Statement::shapeReading)
    // The Guard::writeMark at which a row of the table was last noted as written: a table is
    // noted once, not at each of its rows.
    mutable unsigned noted = 0;
    std::vector<std::string> names;            // by place
    // By place: a text bound there is stored byte for byte (the column's affinity is TEXT or
    // none, the file's texts are UTF-8), and whether a NULL written there may become another value
    // (NOT NULL: an OR REPLACE writes its default).
    std::vector<char> keepsText;
    std::vector<char> notNull;
    std::vector<std::pair<int, int>> kinded;   // the column's place, its number in Rows
    struct Key {
        int key = 0;                           // its number in ColumnKinds::keys()
        std::vector<int> places;
    };
    std::vector<Key> keys;
};

// Asking a row: each value of a kinded column put to the rules, what they took lately kept
// (bounded), and what they refuse that the plan held, admitted.
class Rows {
public:
    struct Column {
        QString table;
        QString column;
        QString field;
        ValueKind kind;
        // The value the rules took there last, as kept among what they took lately (none yet,
        // or since that was emptied).
        const std::string* lastTaken = nullptr;
    };
    int columnId(const QString& table, const QString& column, ValueKind kind);
    const Column& column(int id) const { return m_columns[size_t(id)]; }
    // Why a value of column `id` (in UTF-8) may not be stored there; empty when it may.
    QString judge(int id, std::string_view bytes);
    // A value of the kind the rules refuse that passes all the same: the plan holds it.
    void admit(ValueKind kind, std::string_view bytes);

    ByText<TableShape> shapes;            // by table: read at its first write (provide)
    unsigned readings = 0;
    QHash<QString, QString> unguardable;  // by table: why no row of it can be asked (WITHOUT ROWID)
    QSet<QString> valuesRead;             // table + kind: what the plan holds there is admitted
    bool allRead = false;                 // every table's values read (KindChecks::held)

private:
    std::vector<Column> m_columns;
    QHash<QString, int> m_ids;
    std::deque<Texts> m_passed;                  // by kind: lately taken by the rules (kept in place)
    std::unordered_map<int, Texts> m_admitted;   // by kind: refused by the rules, held by the plan
};

// Counting keys and savepoints: the rows of each value of a key, by rowid, read at the key's
// table's first write and followed row by row; the savepoints open, by name; the refusal of a row
// the open transaction still holds, until that row is undone.
class Counts {
public:
    Counts();
    bool counted(int key) const { return m_keys[size_t(key)].counted; }
    // Reads each row's value of the key; the first reading is what the plan held.
    Status count(sqlite3* handle, int key);
    // The values the plan holds in more than one row, without keeping the rows (the opening's
    // notice); they are what the plan held.
    Status heldTwice(sqlite3* handle, int key, QVector<KindChecks::HeldRepeat>* out);
    // A row's value of the key changed (an INSERT, UPDATE or DELETE): the refusal of a repeat it
    // makes, worded; empty when none.
    QString rowChanged(int key, int op, qint64 oldRow, qint64 newRow, std::string after);
    // The counts a rollback undid, read again.
    Status recount(sqlite3* handle);
    // The first repeat the writes left (RepeatsDeferred::left).
    QString left() const;
    int deferred = 0;

    // Every row of `table` was deleted without passing the hook: its keys are read again.
    void emptied(const std::string& table);
    // A statement begins to run.
    void stepping() { ++m_statement; }
    void refused(const QString& refusal);
    const QString& pending() const { return m_pending; }
    // Whether the refusal held was raised by the statement running or last run.
    bool pendingIsCurrent() const { return !m_pending.isEmpty() && m_pendingStatement == m_statement; }
    // A statement ran (ok) or failed; `wrote`: it may write; `ended`: no transaction is open
    // after it; `rowsKept`: it failed keeping the rows it wrote before its failure.
    void ran(const KindChecks::Statement& statement, bool ok, bool wrote, bool ended, bool rowsKept = false);
    // No transaction is open: whatever was written is committed or undone.
    void ended();
    // Whether anything is kept that only an open transaction holds.
    bool holdsTransaction() const { return !m_pending.isEmpty() || !m_savepoints.empty() || m_touched; }
    // Whether a savepoint of that name is open.
    bool isOpen(const std::string& savepoint) const;
    // A savepoint or transaction was opened, released or rolled back to.
    void moved(KindChecks::Statement::Control control, const std::string& savepoint);
    // SQLite rolled the transaction back.
    void rolledBack();

private:
    struct Key {
        bool counted = false;
        bool heldRead = false;
        bool touched = false;    // changed in the open transaction
        bool stale = false;      // a rollback undid changes the counts followed
        ByText<int> counts;
        std::unordered_map<qint64, std::string> rows;
        ByText<int> held;        // the values the plan held more than once, with their rows
    };
    QString repeatRefusal(int key, const std::string& value) const;
    void undone();

    std::vector<Key> m_keys;
    bool m_touched = false;                  // a key touched in the open transaction
    std::vector<std::string> m_savepoints;   // open, outermost first
    QString m_pending;
    size_t m_pendingLevel = 0;               // the savepoints open when its row was written
    quint64 m_pendingStatement = 0;
    quint64 m_statement = 0;
};

// What an UPDATE of the simplest form ("UPDATE t SET a = ?, b = NULL WHERE …"), or an INSERT of one
// row ("INSERT INTO t (a, b) VALUES (?, NULL)"), stores, read from its text: each column as
// spelled with the number of the parameter it takes (0 for NULL; an INSERT naming no columns
// leaves them empty, each value standing for the column at its place), and the anonymous
// parameters (?) of the whole text; `simple` false for any other form, or a numbered or named
// parameter anywhere (kindsets.cpp).
struct SetsRead {
    bool simple = false;
    bool inserts = false;
    std::vector<std::pair<std::string, int>> sets;
    int parameters = 0;
};
SetsRead setsOf(std::string_view sql);
// Whether a column spelled so is the one SQLite named: ASCII letters without their case.
bool sameName(std::string_view spelled, std::string_view named);

// A row a statement was refused for, as it was written: after the statement failed, SQLite may
// have undone it (ABORT) or kept it (FAIL), which no count of its changes tells when the row was
// a trigger's; the row read back tells.
struct RefusedRow {
    std::string table;
    qint64 rowid = 0;
    // Its values by place, as SQLite handed them; none when they could not be read (then the
    // row is taken as kept).
    std::vector<std::unique_ptr<sqlite3_value, void (*)(sqlite3_value*)>> values;
};

// What a statement prepared past the statement cache does to the savepoints, as SQLite's
// authorizer named it when the statement was prepared again to be asked (kindstatement.cpp).
struct RawControl {
    std::string sql;
    KindChecks::Statement::Control control = KindChecks::Statement::Control::None;
    std::string savepoint;
};

// What the checks keep for one connection.
struct Guard {
    sqlite3* handle = nullptr;
    Rows rows;
    Counts counts;
    // The statement being prepared for the program's own cache (Run), as the authorizer reads it.
    KindChecks::Statement collected;
    bool collecting = false;
    // A statement prepared again only to be asked what it does (raw savepoints): the authorizer
    // records its savepoint and lets everything else through, changing nothing it keeps.
    bool classifying = false;
    // The program's own statement stepping, whose UPDATE's columns the hook asks alone.
    KindChecks::Statement* current = nullptr;
    // The program's own statement about to run (from beforeStep to takeRefusal): its start is
    // followed by Run, not by the trace.
    sqlite3_stmt* own = nullptr;
    // Its table's shape as beforeStep found it, while `current` is set; dropped with any shape.
    const TableShape* currentShape = nullptr;
    quint64 rowsSeen = 0;        // rows the hook saw since the statement began to step
    QSet<QString> wanted;        // tables a write was refused for, their shape not read
    // Keys a statement of the program's own, prepared again as it steps, was refused for, not
    // counted yet: counted by provide().
    std::vector<int> wantedKeys;
    QString denial;              // why the authorizer last refused a statement outright
    QString raised;              // the first refusal of the statement running
    // The rows the statement running was refused for (bounded; past the bound, one unreadable).
    std::vector<RefusedRow> refusedRows;
    // Statements prepared past the statement cache that move savepoints, by statement.
    std::unordered_map<sqlite3_stmt*, RawControl> rawControls;
    // Tables statements prepared past the statement cache write, what the plan holds there not
    // read yet: read before the next such statement that may write runs.
    QSet<QString> rawWrites;
    // The tables rows were written to (inserted, updated, deleted), for what the next
    // announcement of a change names (KindChecks::takeWritten): those of the transaction open,
    // and those committed since they were last taken. A transaction rolled back leaves its own
    // out; a savepoint rolled back leaves them in, which names a table more, never one less.
    QSet<QString> writing;
    QSet<QString> written;
    unsigned writeMark = 1;   // counted on whenever `writing` is emptied (TableShape::noted)
    void noteWrite(const char* table)
    {
        writing.insert(QString::fromUtf8(table));
    }
    void noteWrite(const TableShape& shape, const char* table)
    {
        if (shape.noted != writeMark) {
            shape.noted = writeMark;
            noteWrite(table);
        }
    }
    // Keys such statements may change, not counted yet: counted before the next such statement
    // that may write runs.
    std::vector<int> rawKeys;
    // By kind (twice its number, one more with the tables of a row per student): what the plan
    // holds of it read in every table; forgotten, and `heldEpoch` counted on, when a table is
    // made, dropped or altered.
    std::vector<char> kindsRead;
    unsigned heldEpoch = 1;
    void tablesChanged()
    {
        tables.reset();
        kindsRead.clear();
        ++heldEpoch;
    }
    bool shaping = false;        // a statement changing a table's shape under way
    // tableColumns() as last read, with the schema's version then; dropped by the authorizer at
    // every statement making, dropping or altering a table.
    struct Tables {
        qint64 version = -1;
        QHash<QString, QStringList> columns;
    };
    std::optional<Tables> tables;
    bool reshapedInTransaction = false;

    // A statement begins to run: the refusals it raises are its own.
    void starting()
    {
        raised.clear();
        refusedRows.clear();
        counts.stepping();
    }
    static constexpr size_t kRowsKept = 16;
    // `row` makes the row refused, as written: asked only while fewer than kRowsKept are kept;
    // past them the last one kept stands for the rest, unread (taken as kept).
    template <typename Row>
    void raise(const QString& refusal, Row&& row)
    {
        if (raised.isEmpty())
            raised = refusal;
        counts.refused(refusal);
        if (refusedRows.size() < kRowsKept)
            refusedRows.push_back(row());
        else
            refusedRows.back().values.clear();
    }
    // No write transaction is open (SQLite commits a statement's own at its end, unless a
    // statement that may still write, one left giving rows, holds it open): the refusal of a row
    // and the savepoints are done with.
    bool transactionEnded() const
    {
        return sqlite3_get_autocommit(handle) != 0 && sqlite3_txn_state(handle, nullptr) != SQLITE_TXN_WRITE;
    }
    void settleEnded()
    {
        if (counts.holdsTransaction() && transactionEnded())
            counts.ended();
    }
};

// Counts each of `keys` not counted yet whose table's shape holds it (kindchecks.cpp).
Status countKeys(Guard& guard, const std::vector<int>& keys);

// SQLite's authorizer on the connection (kindstatement.cpp).
int authorize(void* guard, int action, const char* first, const char* second, const char* database,
              const char* trigger);
// What the plan holds of every kind of `table`, read where it is not yet (kindchecks.cpp).
Status readHeldOfTable(Guard& guard, const QString& table);
// SQLite's trace of a statement beginning to run: one prepared past the statement cache is
// followed there, its savepoint moved as it runs, never as it is prepared (kindstatement.cpp).
int traced(unsigned type, void* guard, void* statement, void* text);
// While one lives, the statements run are the checks' own reads (query): none of another's.
class OwnRead {
public:
    OwnRead();
    ~OwnRead();
    OwnRead(const OwnRead&) = delete;
    OwnRead& operator=(const OwnRead&) = delete;
    static bool running();
};
// The pre-update hook (kindrows.cpp).
void beforeRow(void* guard, sqlite3* handle, int op, const char* database, const char* table, long long oldRow,
               long long newRow);
// Reads where a table's kinded columns and keys stand, and counts its keys (kindrows.cpp).
Status readShape(Guard& guard, const QString& table);
// Reads what the plan holds in the columns of `table` (its columns in order) of the kinds
// `wanted` takes, asking the rules of each value that is not plain (Rules::plain) once in `asked`
// (by kind), and admits each they refuse; with `out`, each is named there with its column
// (kindrows.cpp).
struct Asked {
    std::unordered_map<int, Texts> fine;       // what the rules took lately, bounded as at a write
    std::unordered_map<int, Texts> refused;
};
Status readHeld(Guard& guard, const QString& table, const QStringList& columns,
                const std::function<bool(ValueKind)>& wanted, Asked& asked, KindChecks::Held* out);

} // namespace KindGuard
