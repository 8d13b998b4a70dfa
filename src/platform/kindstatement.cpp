// Reading a statement: SQLite's authorizer names, as SQLite parsed the statement, every table it
// writes, every column an UPDATE sets, every savepoint and transaction it moves and every table
// whose shape it changes, whoever prepares it and however it is spelled. Nothing here reads SQL
// text.
#include "platform/kindguard.h"

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

using KindChecks::Statement;
using KindGuard::Guard;

bool is(const char* text, const char* word)
{
    return text && std::strcmp(text, word) == 0;
}

// A savepoint's name as SQLite compares it: ASCII letters without their case.
std::string foldedName(const char* name)
{
    std::string out = name ? name : "";
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return out;
}

// A table whose shape the statement changes: read again at its next write. A rollback of the
// transaction that changed it undoes the change, so then every table is read again.
int reshaping(Guard& guard, const char* database, const char* table)
{
    if (is(database, "main") && table) {
        guard.rows.shapes.erase(std::string(table));
        guard.currentShape = nullptr;
        guard.rows.unguardable.remove(QString::fromUtf8(table));
        guard.reshapedInTransaction = true;
    }
    return SQLITE_OK;
}

// A statement prepared past the statement cache is followed as it runs (traced), not here: it
// may be prepared and never run, or run many times.
int control(Guard& guard, Statement::Control what, const char* savepoint = nullptr)
{
    if (guard.collecting) {
        guard.collected.control = what;
        guard.collected.savepoint = foldedName(savepoint);
    }
    return SQLITE_OK;
}

Statement::Control transactionControl(const char* word)
{
    return is(word, "BEGIN") ? Statement::Control::Begin : is(word, "COMMIT") ? Statement::Control::Commit : Statement::Control::Rollback;
}

Statement::Control savepointControl(const char* word)
{
    return is(word, "BEGIN")     ? Statement::Control::Savepoint
           : is(word, "RELEASE") ? Statement::Control::Release
                                 : Statement::Control::RollbackTo;
}

// Whether the text may move a savepoint: every statement that does spells SAVEPOINT, RELEASE or
// ROLLBACK as a word of its own, in any case. Only the statements it names are asked of SQLite.
bool mayMoveSavepoints(std::string_view sql)
{
    static constexpr std::string_view kWords[] = {"savepoint", "release", "rollback"};
    for (size_t i = 0; i < sql.size(); ++i)
        for (const std::string_view word : kWords) {
            if (sql.size() - i < word.size())
                continue;
            size_t k = 0;
            while (k < word.size() && (sql[i + k] | 0x20) == word[k])
                ++k;
            if (k == word.size())
                return true;
        }
    return false;
}

// What a statement prepared past the statement cache does to the savepoints, as SQLite names it:
// its text prepared again, only to be asked, and dropped.
KindGuard::RawControl classify(Guard& guard, sqlite3_stmt* statement, const char* sql)
{
    KindGuard::RawControl out{sql, Statement::Control::None, {}};
    if (!mayMoveSavepoints(out.sql))
        return out;
    Statement before = std::exchange(guard.collected, {});
    const bool wasCollecting = std::exchange(guard.collecting, true);
    guard.classifying = true;
    sqlite3_stmt* asked = nullptr;
    sqlite3_prepare_v2(sqlite3_db_handle(statement), sql, -1, &asked, nullptr);
    sqlite3_finalize(asked);
    guard.classifying = false;
    guard.collecting = wasCollecting;
    const Statement named = std::exchange(guard.collected, std::move(before));
    out.control = named.control;
    out.savepoint = named.savepoint;
    return out;
}

// Whether a statement other than `except` that may write is running: SQLite opens or releases no
// savepoint then.
bool writing(sqlite3* handle, sqlite3_stmt* except)
{
    for (sqlite3_stmt* s = sqlite3_next_stmt(handle, nullptr); s; s = sqlite3_next_stmt(handle, s))
        if (s != except && sqlite3_stmt_busy(s) && !sqlite3_stmt_readonly(s))
            return true;
    return false;
}

// Each key with its columns, by table, as SQLite names them.
using KeyColumns = std::vector<std::pair<int, std::vector<std::string>>>;
const KindGuard::ByText<KeyColumns>& keysByTable()
{
    static const KindGuard::ByText<KeyColumns> all = [] {
        KindGuard::ByText<KeyColumns> out;
        const std::vector<KeyDef>& keys = ColumnKinds::keys();
        for (size_t k = 0; k < keys.size(); ++k) {
            std::vector<std::string> columns;
            for (const QString& c : keys[k].columns)
                columns.push_back(c.toStdString());
            out[keys[k].table.toStdString()].emplace_back(int(k), std::move(columns));
        }
        return out;
    }();
    return all;
}

// The keys of `table` a write may change, added to `out` once each: every key for a row inserted
// or deleted, the keys holding the column for a column set; `counted` ones left out.
void keysWritten(const Guard& guard, int action, const char* table, const char* column, bool counted, std::vector<int>& out)
{
    const auto found = keysByTable().find(std::string_view(table));
    if (found == keysByTable().end())
        return;
    for (const auto& [key, columns] : found->second) {
        if (action == SQLITE_UPDATE
            && (!column || std::none_of(columns.cbegin(), columns.cend(), [column](const std::string& c) { return KindGuard::sameName(column, c); })))
            continue;
        if ((counted || !guard.counts.counted(key)) && std::find(out.cbegin(), out.cend(), key) == out.cend())
            out.push_back(key);
    }
}

// A write of rows: the statement's own (no trigger's) table and UPDATE columns are kept for it,
// and a checked table whose shape is not read yet is not written; provide() reads it and the
// statement is prepared again.
int write(Guard& guard, int action, const char* table, const char* column, const char* database, const char* trigger)
{
    // A temporary table is no part of the file; an attached one cannot be (ATTACH is refused).
    if (!is(database, "main") || !table || std::strncmp(table, "sqlite_", 7) == 0)
        return SQLITE_OK;
    // The keys it may change are counted before it runs: the program's own statement's in
    // beforeStep(), another's in traced(). One of the program's own prepared again as it steps
    // (the schema changed) is refused until provide() counts them.
    if (guard.collecting) {
        keysWritten(guard, action, table, column, true, guard.collected.keys);
    } else if (!guard.own) {
        keysWritten(guard, action, table, column, false, guard.rawKeys);
    } else if (!guard.shaping) {
        std::vector<int> uncounted;
        keysWritten(guard, action, table, column, false, uncounted);
        const auto shape = guard.rows.shapes.find(std::string_view(table));
        bool refused = false;
        for (const int key : uncounted)
            if (shape != guard.rows.shapes.end()
                && std::any_of(shape->second.keys.cbegin(), shape->second.keys.cend(), [key](const KindGuard::TableShape::Key& k) { return k.key == key; })) {
                if (std::find(guard.wantedKeys.cbegin(), guard.wantedKeys.cend(), key) == guard.wantedKeys.cend())
                    guard.wantedKeys.push_back(key);
                refused = true;
            }
        if (refused)
            return SQLITE_DENY;
    }
    if (guard.collecting && !trigger) {
        if (guard.collected.table.empty())
            guard.collected.table = table;
        if (action == SQLITE_UPDATE && column && guard.collected.table == table)
            guard.collected.sets.emplace_back(column);
        if (action == SQLITE_DELETE && guard.collected.table == table)
            guard.collected.deletes = true;
        if (action == SQLITE_INSERT && guard.collected.table == table)
            guard.collected.inserts = true;
    } else if (guard.collecting) {
        if (std::find(guard.collected.others.cbegin(), guard.collected.others.cend(), table) == guard.collected.others.cend())
            guard.collected.others.emplace_back(table);
    } else if (!guard.own) {
        // Prepared past the statement cache (not the program's own prepared again as it steps):
        // whatever it writes there, what the plan holds of every kind of the table is read
        // before it runs (traced).
        guard.rawWrites.insert(QString::fromUtf8(table));
    }
    const QString name = QString::fromUtf8(table);
    // No row of it passes the hook: nothing may be written there, though rows may go.
    if (const auto why = guard.rows.unguardable.constFind(name); why != guard.rows.unguardable.cend()) {
        if (action == SQLITE_DELETE)
            return SQLITE_OK;
        guard.denial = *why;
        return SQLITE_DENY;
    }
    // A table dropped is asked about as if its rows were deleted: no row of it is written.
    if (guard.shaping || guard.rows.shapes.find(std::string_view(table)) != guard.rows.shapes.end())
        return SQLITE_OK;
    if (!ColumnKinds::isChecked(name))
        return SQLITE_OK;
    guard.wanted.insert(name);
    return SQLITE_DENY;
}

} // namespace

namespace KindGuard {

int authorize(void* data, int action, const char* first, const char* second, const char* database, const char* trigger)
{
    Guard& guard = *static_cast<Guard*>(data);
    if (guard.classifying) {
        if (action == SQLITE_SAVEPOINT)
            return control(guard, savepointControl(first), second);
        if (action == SQLITE_TRANSACTION)
            return control(guard, transactionControl(first));
        return SQLITE_OK;
    }
    // A table made, dropped or altered: every table's columns are read again at the next first
    // write, whatever the schema's version then says (a rollback to a savepoint takes it back).
    if (action == SQLITE_CREATE_TABLE || action == SQLITE_CREATE_TEMP_TABLE || action == SQLITE_DROP_TABLE
        || action == SQLITE_DROP_TEMP_TABLE || action == SQLITE_ALTER_TABLE) {
        guard.tablesChanged();
    }
    switch (action) {
    case SQLITE_INSERT:
    case SQLITE_DELETE:
    case SQLITE_UPDATE:
        return write(guard, action, first, second, database, trigger);
    case SQLITE_ATTACH:
        // Another file on the plan's connection would be written past every check of its own.
        guard.denial = u"在计划的数据库连接上不能附加别的数据库文件（ATTACH）：写入它的值不经检查。未执行。"_s;
        return SQLITE_DENY;
    case SQLITE_TRANSACTION:
        return control(guard, transactionControl(first));
    case SQLITE_SAVEPOINT:
        return control(guard, savepointControl(first), second);
    case SQLITE_ALTER_TABLE:
        return reshaping(guard, first, second);
    case SQLITE_DROP_TABLE:
        return reshaping(guard, database, first);
    default:
        return SQLITE_OK;
    }
}

int traced(unsigned, void* data, void* prepared, void* text)
{
    Guard& guard = *static_cast<Guard*>(data);
    auto* statement = static_cast<sqlite3_stmt*>(prepared);
    // The program's own statements are followed by Run, the checks' own reads are none of
    // another's, and a trigger's program begins inside a run already followed.
    if (statement == guard.own || guard.classifying || OwnRead::running())
        return SQLITE_OK;
    const char* sql = sqlite3_sql(statement);
    if (!sql || !text || (text != sql && std::strcmp(static_cast<const char*>(text), sql) != 0))
        return SQLITE_OK;
    guard.settleEnded();
    guard.starting();
    if (!guard.rawWrites.isEmpty() && !sqlite3_stmt_readonly(statement)) {
        // A failure leaves the values unread: then what the plan held is refused there.
        for (const QString& table : std::exchange(guard.rawWrites, {}))
            static_cast<void>(readHeldOfTable(guard, table));
    }
    // A failure leaves the keys uncounted: then a row changing one is refused (beforeRow).
    if (!guard.rawKeys.empty() && !sqlite3_stmt_readonly(statement))
        static_cast<void>(countKeys(guard, std::exchange(guard.rawKeys, {})));
    auto found = guard.rawControls.find(statement);
    if (found == guard.rawControls.end() || found->second.sql != sql) {
        // Statements prepared and dropped leave their places to others: a few are kept.
        if (guard.rawControls.size() >= 64)
            guard.rawControls.clear();
        found = guard.rawControls.insert_or_assign(statement, classify(guard, statement, sql)).first;
    }
    const KindGuard::RawControl& raw = found->second;
    switch (raw.control) {
    case Statement::Control::Savepoint:
    case Statement::Control::Release:
        // Refused by SQLite while a statement that may write runs, and a RELEASE of a savepoint
        // not open (a ROLLBACK TO alike): then nothing moves.
        if (!writing(guard.handle, statement))
            guard.counts.moved(raw.control, raw.savepoint);
        break;
    case Statement::Control::RollbackTo:
        if (guard.counts.isOpen(raw.savepoint)) {
            guard.counts.moved(raw.control, raw.savepoint);
            // A change of shape made since the savepoint is undone too.
            if (guard.reshapedInTransaction) {
                guard.rows.shapes.clear();
                guard.currentShape = nullptr;
            }
        }
        break;
    default:
        // A transaction begun or ended is followed by SQLite's commit and rollback hooks.
        break;
    }
    return SQLITE_OK;
}

} // namespace KindGuard
