#include "platform/kindchecks.h"

#include "platform/connectionstate.h"
#include "platform/database.h"
#include "platform/schema.h"

#include <QHash>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>

#include <sqlite3.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Around a refusal in SQLite's words of the failed statement, so that whoever shows the failure
// finds it whole among the driver's other words (refusalIn).
const QString kOpen = u"〔拒存〕"_s;
const QString kClose = u"〔/拒存〕"_s;
// Between the values of a key of several columns, in the table of counts; no stored name holds it.
const QString kJoin = QString(QChar(0x1F));

KindChecks::Rules& rules()
{
    static KindChecks::Rules r;
    return r;
}

// The values found to pass, kept as the connection hands them (UTF-8) so that a value met before is
// passed without a text made for it: a write of a whole table asks of the same few names again.
struct ByteHash {
    using is_transparent = void;
    size_t operator()(std::string_view bytes) const { return std::hash<std::string_view>{}(bytes); }
};
using Passing = std::unordered_set<std::string, ByteHash, std::equal_to<>>;

struct Column {
    QString table;
    QString column;
    QString field;
    ColumnKind kind;
};

// What the checks keep for one connection: the columns the triggers name by number (a number once
// given keeps its column, so triggers a rollback brings back still mean what they meant), the
// values each kind was found to hold, and what the plan held outside its kinds.
struct Guard {
    std::vector<Column> columns;
    QHash<QString, int> columnIds;   // table + kJoin + column
    std::map<int, Passing> passing;       // by kind: taken by the rule, or held outside it
    QHash<int, QSet<QString>> admitted;   // by kind: held outside it
    QSet<QString> admittedRepeats;        // key number + kJoin + value
    QHash<QString, QStringList> triggers; // by table, the names made, to drop them again
    int deferred = 0;                     // RepeatsDeferred alive on the connection
    QSet<QString> reshaped;               // tables whose shape changed since their triggers were made
    bool armed = false;                   // the triggers made and the plan read (arm())
    bool armedInTransaction = false;      // made inside the transaction still open, which a rollback undoes
    bool authorizing = false;             // unarmedWrite set on the connection
    bool arming = false;                  // arm() under way: its own reads ask settle() nothing
    bool rolledBack = false;              // a rollback since the triggers were made in a transaction

    int columnId(const QString& table, const QString& column, ColumnKind kind)
    {
        const QString key = table + kJoin + column;
        if (const auto it = columnIds.constFind(key); it != columnIds.cend()) {
            columns[*it].kind = kind;
            return *it;
        }
        columns.push_back({table, column, ColumnKinds::fieldOf(table, column, kind), kind});
        columnIds.insert(key, int(columns.size() - 1));
        return int(columns.size() - 1);
    }

    // The refusal of a value of a column, or empty; `bytes` is the value in UTF-8.
    QString judge(int id, std::string_view bytes)
    {
        if (id < 0 || id >= int(columns.size()))
            return {};
        const Column& c = columns[id];
        const int kind = int(c.kind);
        Passing& fine = passing[kind];
        if (fine.find(bytes) != fine.end())
            return {};
        const QString value = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
        const auto held = admitted.constFind(kind);
        QString refused;
        if (held == admitted.cend() || !held->contains(value))
            refused = rules().refusal ? rules().refusal(c.kind, c.field, value) : QString();
        if (refused.isEmpty())
            fine.emplace(bytes);
        return refused;
    }
    QString judge(int id, const QString& value)
    {
        const QByteArray bytes = value.toUtf8();
        return judge(id, std::string_view(bytes.constData(), size_t(bytes.size())));
    }
};

// How many tables of all connections wait for their triggers to be made again, and how many
// connections for their first write (settle()): a statement asks no more than these while none does.
int& reshapedCount()
{
    static int count = 0;
    return count;
}
int& unarmedCount()
{
    static int count = 0;
    return count;
}

std::map<QString, std::unique_ptr<Guard>>& guards()
{
    static std::map<QString, std::unique_ptr<Guard>> all;
    return all;
}

Guard* guardOf(const QSqlDatabase& db)
{
    const auto it = guards().find(db.connectionName());
    return it == guards().end() ? nullptr : it->second.get();
}

QString textOf(sqlite3_value* value)
{
    const auto* text = static_cast<const char16_t*>(sqlite3_value_text16(value));
    return text ? QString::fromUtf16(text, sqlite3_value_bytes16(value) / 2) : QString();
}

void refuse(sqlite3_context* context, const QString& refusal)
{
    const QString said = kOpen + refusal + kClose;
    sqlite3_result_error16(context, said.utf16(), int(said.size() * 2));
}

// kind_check(column number, value): fails the statement with the refusal of a value outside its
// column's kind.
void kindCheck(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return;
    auto* guard = static_cast<Guard*>(sqlite3_user_data(context));
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    const int size = sqlite3_value_bytes(argv[1]);
    if (!text || size == 0)
        return;
    if (const QString refused = guard->judge(sqlite3_value_int(argv[0]), std::string_view(text, size_t(size))); !refused.isEmpty())
        refuse(context, refused);
}

QString shownText(const QString& text)
{
    return rules().shown ? rules().shown(text) : text;
}

// The refusal of a second row of a key, unless the plan held it twice when it was read.
QString repeatRefusal(const Guard& guard, int key, const QString& value)
{
    if (key < 0 || key >= int(ColumnKinds::keys().size()) || guard.admittedRepeats.contains(QString::number(key) + kJoin + value))
        return {};
    const KeyDef& def = ColumnKinds::keys().at(key);
    QString joined = value;
    joined.remove(kJoin);
    return def.table + u"中已有"_s + def.what + u"“"_s + shownText(joined) + u"”，同一个"_s + def.what
        + u"不能列出两次。请改用别的名称，或改动已有的那一个。"_s;
}

// kind_repeat(key number, value), asked when a row is given a key another row holds: fails the
// statement, unless the plan held that key twice when it was read; 0 when it may pass.
void repeatCheck(sqlite3_context* context, int, sqlite3_value** argv)
{
    auto* guard = static_cast<Guard*>(sqlite3_user_data(context));
    if (guard->deferred == 0)
        if (const QString refused = repeatRefusal(*guard, sqlite3_value_int(argv[0]), textOf(argv[1])); !refused.isEmpty())
            return refuse(context, refused);
    sqlite3_result_int(context, 0);
}

QString quoted(const QString& name)
{
    return u'"' + QString(name).replace(u'"', u"\"\""_s) + u'"';
}

bool run(sqlite3* handle, const QString& sql)
{
    return sqlite3_exec(handle, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Every table of the file with its columns in order.
Result<QHash<QString, QStringList>> tableColumns(const QSqlDatabase& db)
{
    const Result<RowSet> rows = selectRows(
        db, u"SELECT m.name, c.name FROM sqlite_master AS m, pragma_table_info(m.name) AS c WHERE m.type = 'table' "
            u"ORDER BY m.name, c.cid"_s);
    if (!rows)
        return Result<QHash<QString, QStringList>>::failure(rows.error());
    QHash<QString, QStringList> out;
    for (const QVariantList& row : rows->rows)
        out[row[0].toString()] << row[1].toString();
    return out;
}

// A key's values as one text, empty parts as '', for the table of counts.
QString keyText(const QString& row, const QStringList& columns)
{
    QStringList parts;
    for (const QString& c : columns)
        parts << u"coalesce("_s + row + u'.' + quoted(c) + u", '')"_s;
    return parts.join(u" || char(31) || "_s);
}

// Whether every value of the key is given: a row still being filled in (a class without its
// label yet) is no repeat.
QString keyGiven(const QString& row, const QStringList& columns)
{
    QStringList parts;
    for (const QString& c : columns)
        parts << u"coalesce("_s + row + u'.' + quoted(c) + u", '') <> ''"_s;
    return parts.join(u" AND "_s);
}

// The statements that make the triggers of a table: a BEFORE trigger checking the kinds of what
// an INSERT writes and of what an UPDATE changes, and AFTER triggers keeping the count of each
// key and refusing a second row of one.
QStringList triggerStatements(Guard& guard, const QString& table, const QStringList& columns, QStringList& names)
{
    QStringList out;
    const QString on = u" ON "_s + quoted(table);
    const QString stem = u"kinds_"_s + table + u'_';
    QStringList inserted, updated, watched;
    for (const QString& column : columns) {
        const ColumnKind kind = ColumnKinds::kindOf(table, column, columns);
        if (kind == ColumnKind::Free)
            continue;
        const QString id = QString::number(guard.columnId(table, column, kind));
        const QString q = quoted(column);
        inserted << u"kind_check("_s + id + u", NEW."_s + q + u')';
        updated << u"CASE WHEN NEW."_s + q + u" IS NOT OLD."_s + q + u" THEN kind_check("_s + id + u", NEW."_s + q + u") END"_s;
        watched << q;
    }
    if (!inserted.isEmpty()) {
        names << stem + u"insert"_s << stem + u"update"_s;
        out << u"CREATE TEMP TRIGGER "_s + quoted(names[names.size() - 2]) + u" BEFORE INSERT"_s + on + u" BEGIN SELECT "_s
                   + inserted.join(u", "_s) + u"; END"_s
            << u"CREATE TEMP TRIGGER "_s + quoted(names.last()) + u" BEFORE UPDATE OF "_s + watched.join(u", "_s) + on
                   + u" BEGIN SELECT "_s + updated.join(u", "_s) + u"; END"_s;
    }
    const std::vector<KeyDef>& keys = ColumnKinds::keys();
    for (size_t k = 0; k < keys.size(); ++k) {
        const KeyDef& key = keys[k];
        if (key.table != table
            || std::any_of(key.columns.cbegin(), key.columns.cend(), [&](const QString& c) { return !columns.contains(c); }))
            continue;
        const QString id = QString::number(k);
        const QString newKey = keyText(u"NEW"_s, key.columns), oldKey = keyText(u"OLD"_s, key.columns);
        // A row joining others of its key is asked about as it is counted, in the one statement.
        const QString count = u"INSERT INTO kind_keys (key, value, n) SELECT "_s + id + u", "_s + newKey + u", 1 WHERE "_s
                              + keyGiven(u"NEW"_s, key.columns)
                              + u" ON CONFLICT (key, value) DO UPDATE SET n = n + 1 + CASE WHEN n > 0 THEN kind_repeat("_s + id
                              + u", excluded.value) ELSE 0 END; "_s;
        const QString uncount = u"UPDATE kind_keys SET n = n - 1 WHERE key = "_s + id + u" AND value = "_s + oldKey + u"; "_s;
        QStringList keyColumns;
        for (const QString& c : key.columns)
            keyColumns << quoted(c);
        const QString keyStem = stem + u"key"_s + id + u'_';
        names << keyStem + u"insert"_s << keyStem + u"delete"_s << keyStem + u"update"_s;
        out << u"CREATE TEMP TRIGGER "_s + quoted(keyStem + u"insert"_s) + u" AFTER INSERT"_s + on + u" BEGIN "_s + count + u"END"_s
            << u"CREATE TEMP TRIGGER "_s + quoted(keyStem + u"delete"_s) + u" AFTER DELETE"_s + on + u" BEGIN "_s + uncount + u"END"_s
            << u"CREATE TEMP TRIGGER "_s + quoted(keyStem + u"update"_s) + u" AFTER UPDATE OF "_s + keyColumns.join(u", "_s) + on
                   + u" WHEN "_s + oldKey + u" IS NOT "_s + newKey + u" BEGIN "_s + uncount + count + u"END"_s;
    }
    return out;
}

// Drops the triggers of `table`, or of every table when it is empty.
bool dropTriggers(sqlite3* handle, Guard& guard, const QString& table = {})
{
    bool ok = true;
    for (auto it = guard.triggers.begin(); it != guard.triggers.end();) {
        if (!table.isEmpty() && it.key() != table) {
            ++it;
            continue;
        }
        for (const QString& name : std::as_const(it.value()))
            ok = run(handle, u"DROP TRIGGER IF EXISTS temp."_s + quoted(name)) && ok;
        it = guard.triggers.erase(it);
    }
    return ok;
}

// Makes the triggers of the tables given with their columns, all in one run of statements: each
// statement run alone would be prepared on its own.
Status makeTriggers(sqlite3* handle, Guard& guard, const QHash<QString, QStringList>& tables)
{
    QStringList statements;
    for (auto it = tables.cbegin(); it != tables.cend(); ++it)
        if (Schema::table(it.key()))
            statements << triggerStatements(guard, it.key(), it.value(), guard.triggers[it.key()]);
    if (!statements.isEmpty() && !run(handle, statements.join(u";\n"_s)))
        return Status::failure(u"无法在数据库连接上设置存入检查："_s + ConnectionState::errorOf(handle));
    return {};
}

// The columns of one table in order; none when the file has no such table.
Result<QStringList> columnsOf(const QSqlDatabase& db, const QString& table)
{
    const Result<RowSet> rows = selectRows(db, u"SELECT name FROM pragma_table_info(?) ORDER BY cid"_s, {table});
    if (!rows)
        return Result<QStringList>::failure(rows.error());
    QStringList out;
    for (const QVariantList& row : rows->rows)
        out << row[0].toString();
    return out;
}

// The table an ALTER TABLE or DROP TABLE statement names; empty for any other statement.
QString alteredTable(const QString& sql)
{
    static const QRegularExpression named(u"^\\s*(?:ALTER|DROP)\\s+TABLE\\s+(?:IF\\s+EXISTS\\s+)?(?:\"((?:[^\"]|\"\")+)\"|\\[([^\\]]+)\\]|`([^`]+)`|([^\\s(]+))"_s,
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = named.match(sql);
    if (!m.hasMatch())
        return {};
    for (int i = 1; i <= 4; ++i)
        if (!m.captured(i).isEmpty())
            return i == 1 ? m.captured(i).replace(u"\"\""_s, u"\""_s) : m.captured(i);
    return {};
}

// Counts every key's rows afresh and names those listed more than once.
Result<QVector<KindChecks::HeldRepeat>> countKeys(const QSqlDatabase& db, sqlite3* handle, Guard& guard,
                                                  const QHash<QString, QStringList>& tables)
{
    using R = Result<QVector<KindChecks::HeldRepeat>>;
    if (!run(handle, u"DELETE FROM temp.kind_keys"_s))
        return R::failure(ConnectionState::errorOf(handle));
    QVector<KindChecks::HeldRepeat> repeats;
    const std::vector<KeyDef>& keys = ColumnKinds::keys();
    for (size_t k = 0; k < keys.size(); ++k) {
        const KeyDef& key = keys[k];
        const QStringList present = tables.value(key.table);
        if (std::any_of(key.columns.cbegin(), key.columns.cend(), [&](const QString& c) { return !present.contains(c); }))
            continue;
        const QString id = QString::number(k);
        const QString text = keyText(quoted(key.table), key.columns);
        if (!run(handle, u"INSERT INTO temp.kind_keys (key, value, n) SELECT "_s + id + u", "_s + text + u", count(*) FROM "_s
                             + quoted(key.table) + u" WHERE "_s + keyGiven(quoted(key.table), key.columns) + u" GROUP BY 2"_s))
            return R::failure(ConnectionState::errorOf(handle));
        const Result<RowSet> twice =
            selectRows(db, u"SELECT value, n FROM temp.kind_keys WHERE key = ? AND n > 1 ORDER BY value"_s, {int(k)});
        if (!twice)
            return R::failure(twice.error());
        for (const QVariantList& row : twice->rows) {
            const QString value = row[0].toString();
            guard.admittedRepeats.insert(id + kJoin + value);
            repeats << KindChecks::HeldRepeat{key.table, key.what, QString(value).remove(kJoin), row[1].toInt()};
        }
    }
    return repeats;
}

// What the plan holds in the tables given (KindChecks::held), each table's kinded columns read in
// one statement.
Result<KindChecks::Held> heldIn(const QSqlDatabase& db, sqlite3* handle, Guard& guard, const QHash<QString, QStringList>& tables)
{
    using R = Result<KindChecks::Held>;
    KindChecks::Held out;
    for (const TableDef& def : Schema::tables()) {
        const auto present = tables.constFind(def.name);
        if (present == tables.cend())
            continue;
        QStringList selects;
        const qsizetype first = out.columns.size();
        for (const QString& column : *present) {
            const ColumnKind kind = ColumnKinds::kindOf(def.name, column, *present);
            if (kind == ColumnKind::Free)
                continue;
            const QString q = quoted(column);
            selects << u"SELECT DISTINCT "_s + QString::number(out.columns.size() - first) + u", CAST("_s + q + u" AS TEXT) FROM "_s
                           + quoted(def.name) + u" WHERE "_s + q + u" IS NOT NULL AND "_s + q + u" <> ''"_s;
            out.columns << KindChecks::HeldColumn{def.name, column, ColumnKinds::fieldOf(def.name, column, kind), kind, {}};
        }
        if (selects.isEmpty())
            continue;
        const Result<RowSet> rows = selectRows(db, selects.join(u" UNION ALL "_s));
        if (!rows)
            return R::failure(rows.error());
        for (const QVariantList& row : rows->rows)
            out.columns[first + row[0].toInt()].values << row[1].toString();
        for (qsizetype i = first; i < out.columns.size(); ++i) {
            KindChecks::HeldColumn& found = out.columns[i];
            const int id = guard.columnId(found.table, found.column, found.kind);
            for (const QString& value : std::as_const(found.values))
                if (!guard.judge(id, value).isEmpty())
                    guard.admitted[int(found.kind)].insert(value);
        }
    }
    const Result<QVector<KindChecks::HeldRepeat>> repeats = countKeys(db, handle, guard, tables);
    if (!repeats)
        return R::failure(repeats.error());
    out.repeats = *repeats;
    return out;
}

// Whether a statement may write rows, by its first word; with `orBegins`, a transaction's start
// and a change of shape count too, so that the triggers are made before them, where no rollback
// can take them away.
bool writes(const QString& sql, bool orBegins = true)
{
    const QStringView text = QStringView(sql).trimmed();
    for (const QLatin1StringView word : {"INSERT"_L1, "UPDATE"_L1, "DELETE"_L1, "REPLACE"_L1, "WITH"_L1})
        if (text.startsWith(word, Qt::CaseInsensitive))
            return true;
    if (orBegins)
        for (const QLatin1StringView word : {"BEGIN"_L1, "SAVEPOINT"_L1, "ALTER"_L1, "DROP"_L1, "CREATE"_L1})
            if (text.startsWith(word, Qt::CaseInsensitive))
                return true;
    return false;
}

// Until the triggers are made, a statement writing a table of the plan is not even prepared: a
// way of writing that did not make them first fails rather than stores unchecked.
int unarmedWrite(void*, int action, const char* table, const char*, const char* database, const char*)
{
    if (action != SQLITE_INSERT && action != SQLITE_UPDATE && action != SQLITE_DELETE)
        return SQLITE_OK;
    if (!database || qstrcmp(database, "main") != 0 || !table || qstrncmp(table, "sqlite_", 7) == 0)
        return SQLITE_OK;
    return SQLITE_DENY;
}

// A rollback of the transaction the triggers were made in takes them away: the connection waits
// for its next write, every write refused until arm() finds them or makes them anew. (A rollback
// of a later transaction leaves them; arm() then finds them all.)
void rolledBack(void* data)
{
    auto* guard = static_cast<Guard*>(data);
    if (!guard->armed || !guard->armedInTransaction)
        return;
    guard->armed = false;
    guard->armedInTransaction = false;
    guard->rolledBack = true;
    ++unarmedCount();
}

// Whether every trigger the guard made is still on the connection.
bool triggersPresent(const QSqlDatabase& db, const Guard& guard)
{
    QStringList names;
    for (const QStringList& made : guard.triggers)
        names << made;
    const Result<RowSet> found = selectRows(db, u"SELECT name FROM sqlite_temp_master WHERE type = 'trigger'"_s);
    if (!found)
        return false;
    QSet<QString> present;
    for (const QVariantList& row : found->rows)
        present.insert(row[0].toString());
    return !names.isEmpty() && std::all_of(names.cbegin(), names.cend(), [&](const QString& n) { return present.contains(n); });
}

// Makes the triggers and reads what the plan holds. Inside the transaction under way, so that an
// action still commits once; outside one, in a transaction of its own.
Status arm(const QSqlDatabase& db, sqlite3* handle, Guard& guard)
{
    if (guard.armed)
        return {};
    if (guard.arming)
        return {};
    guard.arming = true;
    const auto done = qScopeGuard([&guard] { guard.arming = false; });
    if (std::exchange(guard.rolledBack, false)) {
        if (triggersPresent(db, guard)) {
            sqlite3_set_authorizer(handle, nullptr, nullptr);
            guard.authorizing = false;
            guard.armed = true;
            --unarmedCount();
            return {};
        }
        guard.triggers.clear();
    }
    const bool alone = sqlite3_get_autocommit(handle);
    if (alone && !run(handle, u"BEGIN"_s))
        return Status::failure(u"无法在数据库连接上设置存入检查："_s + ConnectionState::errorOf(handle));
    sqlite3_set_authorizer(handle, nullptr, nullptr);
    guard.authorizing = false;
    const auto failed = [&](const QString& why) {
        if (alone)
            run(handle, u"ROLLBACK"_s);
        guard.triggers.clear();
        sqlite3_set_authorizer(handle, unarmedWrite, &guard);
        guard.authorizing = true;
        return Status::failure(u"无法在数据库连接上设置存入检查："_s + why);
    };
    if (!run(handle, u"CREATE TEMP TABLE IF NOT EXISTS kind_keys (key INTEGER, value TEXT, n INTEGER, "
                     u"PRIMARY KEY (key, value)) WITHOUT ROWID"_s))
        return failed(ConnectionState::errorOf(handle));
    const Result<QHash<QString, QStringList>> tables = tableColumns(db);
    if (!tables)
        return failed(tables.error());
    dropTriggers(handle, guard);
    if (Status s = makeTriggers(handle, guard, *tables); !s)
        return failed(s.error());
    if (const Result<KindChecks::Held> read = heldIn(db, handle, guard, *tables); !read)
        return failed(read.error());
    if (alone && !run(handle, u"COMMIT"_s))
        return failed(ConnectionState::errorOf(handle));
    guard.armed = true;
    guard.armedInTransaction = !alone;
    reshapedCount() -= int(guard.reshaped.size());
    guard.reshaped.clear();
    --unarmedCount();
    return {};
}

} // namespace

namespace KindChecks {

void setRules(Rules r)
{
    rules() = std::move(r);
}

bool hasRules()
{
    return static_cast<bool>(rules().refusal);
}

Status install(const QSqlDatabase& db)
{
    forget(db);
    if (!hasRules())
        return {};
    sqlite3* handle = ConnectionState::handleOf(db);
    if (!handle)
        return Status::failure(u"数据库未打开。"_s);
    auto guard = std::make_unique<Guard>();
    // Only the triggers call them: a statement of an outside file cannot, as it never has them.
    const int flags = SQLITE_UTF16 | SQLITE_DIRECTONLY;
    // The value as the file holds it (UTF-8), turned into a text only when the rule is asked.
    if (sqlite3_create_function_v2(handle, "kind_check", 2, SQLITE_UTF8 | SQLITE_DIRECTONLY, guard.get(), kindCheck, nullptr,
                                   nullptr, nullptr)
            != SQLITE_OK
        || sqlite3_create_function_v2(handle, "kind_repeat", 2, flags, guard.get(), repeatCheck, nullptr, nullptr, nullptr)
               != SQLITE_OK)
        return Status::failure(u"无法在数据库连接上设置存入检查："_s + ConnectionState::errorOf(handle));
    Guard& kept = *guards().emplace(db.connectionName(), std::move(guard)).first->second;
    // Opening writes nothing: the triggers are made, and the plan read, before the first write
    // (settle()), so a plan only looked at costs neither. Until then no write reaches the plan.
    ++unarmedCount();
    sqlite3_set_authorizer(handle, unarmedWrite, &kept);
    kept.authorizing = true;
    sqlite3_rollback_hook(handle, rolledBack, &kept);
    return {};
}

void forget(const QSqlDatabase& db)
{
    const auto it = guards().find(db.connectionName());
    if (it == guards().end())
        return;
    if (sqlite3* handle = ConnectionState::handleOf(db)) {
        dropTriggers(handle, *it->second);
        sqlite3_create_function_v2(handle, "kind_check", 2, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr, nullptr);
        sqlite3_create_function_v2(handle, "kind_repeat", 2, SQLITE_UTF16, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
    reshapedCount() -= int(it->second->reshaped.size());
    if (sqlite3* handle = ConnectionState::handleOf(db)) {
        sqlite3_rollback_hook(handle, nullptr, nullptr);
        sqlite3_set_authorizer(handle, nullptr, nullptr);
    }
    if (!it->second->armed)
        --unarmedCount();
    guards().erase(it);
}

void shapeChanging(const QSqlDatabase& db, const QString& sql)
{
    // A column added leaves the triggers naming the others valid; one dropped, or the table, not.
    static const QRegularExpression adding(u"\\bADD\\s+(?:COLUMN\\s+)?"_s, QRegularExpression::CaseInsensitiveOption);
    if (const QString table = alteredTable(sql); !table.isEmpty() && !adding.match(sql).hasMatch())
        if (Guard* guard = guardOf(db))
            if (sqlite3* handle = ConnectionState::handleOf(db))
                dropTriggers(handle, *guard, table);
}

void shapeChanged(const QSqlDatabase& db, const QString& sql)
{
    // Made again before the next statement, not here: an import adds its course columns one
    // after another, and each making would be spent on a shape that lasts one statement.
    const QString table = alteredTable(sql);
    Guard* guard = guardOf(db);
    if (table.isEmpty() || !guard || guard->reshaped.contains(table))
        return;
    guard->reshaped.insert(table);
    ++reshapedCount();
}

void began(const QSqlDatabase& db)
{
    if (unarmedCount() == 0)
        return;
    Guard* guard = guardOf(db);
    sqlite3* handle = ConnectionState::handleOf(db);
    if (guard && handle && !guard->armed && !sqlite3_get_autocommit(handle))
        static_cast<void>(arm(db, handle, *guard));
}

void settle(const QSqlDatabase& db, const QString& sql)
{
    if (reshapedCount() == 0 && unarmedCount() == 0)
        return;
    Guard* guard = guardOf(db);
    sqlite3* handle = ConnectionState::handleOf(db);
    if (!guard || !handle || guard->arming)
        return;
    // Made in a transaction that has ended since: committed, no rollback can take them now.
    if (guard->armedInTransaction && sqlite3_get_autocommit(handle))
        guard->armedInTransaction = false;
    if (!guard->armed) {
        // Until made again, nothing writes (a rollback took them away while the authorizer was off).
        if (!guard->authorizing) {
            sqlite3_set_authorizer(handle, unarmedWrite, guard);
            guard->authorizing = true;
        }
        // A transaction's start makes them just after it (began()), inside it.
        if (writes(sql) && !(sqlite3_get_autocommit(handle) && QStringView(sql).trimmed().startsWith(u"BEGIN"_s, Qt::CaseInsensitive)))
            static_cast<void>(arm(db, handle, *guard));
        return;
    }
    // A read needs no triggers: the columns an import adds one by one, reading between, are given
    // theirs once, before the first write.
    if (guard->reshaped.isEmpty() || !writes(sql, false))
        return;
    const QSet<QString> tables = std::exchange(guard->reshaped, {});
    reshapedCount() -= int(tables.size());
    if (!handle)
        return;
    for (const QString& table : tables) {
        dropTriggers(handle, *guard, table);
        const Result<QStringList> columns = columnsOf(db, table);
        if (columns && !columns->isEmpty())
            static_cast<void>(makeTriggers(handle, *guard, {{table, *columns}}));
    }
}

Result<Held> held(const QSqlDatabase& db)
{
    Guard* guard = guardOf(db);
    sqlite3* handle = ConnectionState::handleOf(db);
    if (!guard || !handle)
        return Held{};
    if (!guard->armed
        && !run(handle, u"CREATE TEMP TABLE IF NOT EXISTS kind_keys (key INTEGER, value TEXT, n INTEGER, "
                        u"PRIMARY KEY (key, value)) WITHOUT ROWID"_s))
        return Result<Held>::failure(ConnectionState::errorOf(handle));
    const Result<QHash<QString, QStringList>> tables = tableColumns(db);
    if (!tables)
        return Result<Held>::failure(tables.error());
    return heldIn(db, handle, *guard, *tables);
}


RepeatsDeferred::RepeatsDeferred(const QSqlDatabase& db) : m_db(db)
{
    if (Guard* guard = guardOf(m_db))
        ++guard->deferred;
}

RepeatsDeferred::~RepeatsDeferred()
{
    if (Guard* guard = guardOf(m_db))
        guard->deferred = std::max(0, guard->deferred - 1);
}

QString RepeatsDeferred::left() const
{
    const Guard* guard = guardOf(m_db);
    if (!guard)
        return {};
    const Result<RowSet> twice = selectRows(m_db, u"SELECT key, value FROM temp.kind_keys WHERE n > 1 ORDER BY key, value"_s);
    if (!twice)
        return twice.error();
    for (const QVariantList& row : twice->rows)
        if (QString refused = repeatRefusal(*guard, row[0].toInt(), row[1].toString()); !refused.isEmpty())
            return kOpen + refused + kClose;
    return {};
}

QString refusalIn(const QString& failure)
{
    const qsizetype from = failure.indexOf(kOpen);
    if (from < 0)
        return {};
    const qsizetype start = from + kOpen.size();
    const qsizetype end = failure.indexOf(kClose, start);
    return end < 0 ? failure.mid(start) : failure.mid(start, end - start);
}

} // namespace KindChecks
