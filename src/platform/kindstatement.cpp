// Reading a statement: SQLite's authorizer names, as SQLite parsed the statement, every table it
// writes, every column an UPDATE sets, every savepoint and transaction it moves and every table
// whose shape it changes, whoever prepares it and however it is spelled. Nothing here reads SQL
// text.
#include "platform/kindguard.h"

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

int control(Guard& guard, Statement::Control what, const char* savepoint = nullptr)
{
    if (guard.collecting) {
        guard.collected.control = what;
        guard.collected.savepoint = foldedName(savepoint);
    } else if (savepoint) {
        // Prepared past the statement cache, to run at once: followed as if it ran.
        guard.outside.emplace_back(what, foldedName(savepoint));
    }
    return SQLITE_OK;
}

// A write of rows: the statement's own (no trigger's) table and UPDATE columns are kept for it,
// and a checked table whose shape is not read yet is not written; provide() reads it and the
// statement is prepared again.
int write(Guard& guard, int action, const char* table, const char* column, const char* database, const char* trigger)
{
    // A temporary table is no part of the file; an attached one cannot be (ATTACH is refused).
    if (!is(database, "main") || !table || std::strncmp(table, "sqlite_", 7) == 0)
        return SQLITE_OK;
    if (guard.collecting && !trigger) {
        if (guard.collected.table.empty())
            guard.collected.table = table;
        if (action == SQLITE_UPDATE && column && guard.collected.table == table)
            guard.collected.sets.emplace_back(column);
        if (action == SQLITE_DELETE && guard.collected.table == table)
            guard.collected.deletes = true;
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
    // A table made, dropped or altered: every table's columns are read again at the next first
    // write, whatever the schema's version then says (a rollback to a savepoint takes it back).
    if (action == SQLITE_CREATE_TABLE || action == SQLITE_CREATE_TEMP_TABLE || action == SQLITE_DROP_TABLE
        || action == SQLITE_DROP_TEMP_TABLE || action == SQLITE_ALTER_TABLE)
        guard.tables.reset();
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
        return control(guard, is(first, "BEGIN")  ? Statement::Control::Begin
                              : is(first, "COMMIT") ? Statement::Control::Commit
                                                    : Statement::Control::Rollback);
    case SQLITE_SAVEPOINT:
        return control(guard, is(first, "BEGIN")   ? Statement::Control::Savepoint
                              : is(first, "RELEASE") ? Statement::Control::Release
                                                     : Statement::Control::RollbackTo,
                       second);
    case SQLITE_ALTER_TABLE:
        return reshaping(guard, first, second);
    case SQLITE_DROP_TABLE:
        return reshaping(guard, database, first);
    default:
        return SQLITE_OK;
    }
}

} // namespace KindGuard
