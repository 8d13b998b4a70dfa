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
    // A statement ran (ok) or failed; `wrote`: it may write; `autocommit`: no transaction is
    // open after it; `rowsKept`: it failed keeping the rows it wrote before its failure.
    void ran(const KindChecks::Statement& statement, bool ok, bool wrote, bool autocommit, bool rowsKept = false);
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

// What the checks keep for one connection.
struct Guard {
    sqlite3* handle = nullptr;
    Rows rows;
    Counts counts;
    // The statement being prepared for the program's own cache (Run), as the authorizer reads it.
    KindChecks::Statement collected;
    bool collecting = false;
    // The program's own statement stepping, whose UPDATE's columns the hook asks alone.
    KindChecks::Statement* current = nullptr;
    // Its table's shape as beforeStep found it, while `current` is set; dropped with any shape.
    const TableShape* currentShape = nullptr;
    quint64 rowsSeen = 0;        // rows the hook saw since the statement began to step
    QSet<QString> wanted;        // tables a write was refused for, their shape not read
    QString denial;              // why the authorizer last refused a statement outright
    QString raised;              // the first refusal of the statement running
    // Savepoints moved by statements prepared outside the program's own (a query of its own):
    // followed before the next statement of the program's own steps, or a commit.
    std::vector<std::pair<KindChecks::Statement::Control, std::string>> outside;
    bool shaping = false;        // a statement changing a table's shape under way
    // tableColumns() as last read, with the schema's version then; dropped by the authorizer at
    // every statement making, dropping or altering a table.
    struct Tables {
        qint64 version = -1;
        QHash<QString, QStringList> columns;
    };
    std::optional<Tables> tables;
    bool reshapedInTransaction = false;

    void followOutside()
    {
        for (const auto& [control, savepoint] : outside)
            counts.moved(control, savepoint);
        outside.clear();
    }
    void raise(const QString& refusal)
    {
        // The row stands inside whatever savepoints were opened before it.
        followOutside();
        if (raised.isEmpty())
            raised = refusal;
        counts.refused(refusal);
    }
};

// SQLite's authorizer on the connection (kindstatement.cpp).
int authorize(void* guard, int action, const char* first, const char* second, const char* database,
              const char* trigger);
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
