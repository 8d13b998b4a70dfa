#include "platform/kindchecks.h"

#include "platform/connectionstate.h"
#include "platform/database.h"
#include "platform/schema.h"
#include "platform/tables.h"

#include <QHash>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>

#include <sqlite3.h>

#include <cstring>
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
// values each kind was found to hold, what the plan held outside its kinds, and which tables have
// their triggers. A table is given them at its first write (provide()), so an action pays only
// for the tables it writes; until then the authorizer refuses to prepare a write to it.
struct Guard {
    std::vector<Column> columns;
    QHash<QString, int> columnIds;   // table + kJoin + column
    std::vector<std::vector<int>> shapes; // by number: the columns a trigger hands over, in order
    std::map<int, Passing> passing;       // by kind: taken by the rule, or held when the plan was read
    QSet<QString> admittedRepeats;        // key number + kJoin + value
    QHash<QString, QStringList> triggers; // by table, the names made, to drop them again
    QSet<QString> made;                   // tables whose triggers are on the connection
    QSet<QString> wanted;                 // tables a write was refused for, their triggers not made
    int deferred = 0;                     // RepeatsDeferred alive on the connection
    bool read = false;                    // what the plan held read and admitted
    bool unsure = false;                  // a rollback since: triggers made inside it may be gone
    bool making = false;                  // provide() under way
    bool shaping = false;                 // a statement changing a table's shape under way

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
        const QString refused = rules().refusal
            ? rules().refusal(c.kind, c.field, QString::fromUtf8(bytes.data(), qsizetype(bytes.size())))
            : QString();
        if (refused.isEmpty())
            fine.emplace(bytes);
        return refused;
    }
    // A value the plan held when it was read passes as it is, whatever the rules say of it now.
    void admit(ColumnKind kind, const QString& value)
    {
        const QByteArray bytes = value.toUtf8();
        passing[int(kind)].emplace(bytes.constData(), size_t(bytes.size()));
    }
};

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

// The refusal of one value a trigger handed over, or empty.
QString refusalOf(Guard& guard, int column, sqlite3_value* value)
{
    if (sqlite3_value_type(value) == SQLITE_NULL)
        return {};
    // The bytes as the record holds them: a text asked for would be copied to end it with a NUL.
    const auto* text = static_cast<const char*>(sqlite3_value_blob(value));
    const int size = sqlite3_value_bytes(value);
    if (!text || size == 0)
        return {};
    return guard.judge(column, std::string_view(text, size_t(size)));
}

// kind_row(shape, value, ...): fails the statement with the refusal of the first value outside
// its column's kind; the shape numbers the columns the values come from. One call a row, not one
// a column: a call costs more than a look into the values already found to pass.
void kindRow(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    auto* guard = static_cast<Guard*>(sqlite3_user_data(context));
    const int shape = sqlite3_value_int(argv[0]);
    if (shape < 0 || shape >= int(guard->shapes.size()))
        return;
    const std::vector<int>& columns = guard->shapes[size_t(shape)];
    for (int i = 1; i < argc && size_t(i - 1) < columns.size(); ++i)
        if (const QString refused = refusalOf(*guard, columns[size_t(i - 1)], argv[i]); !refused.isEmpty())
            return refuse(context, refused);
}

bool sameValue(sqlite3_value* a, sqlite3_value* b)
{
    const int type = sqlite3_value_type(a);
    if (type != sqlite3_value_type(b))
        return false;
    if (type == SQLITE_NULL)
        return true;
    const auto* x = sqlite3_value_blob(a);
    const int size = sqlite3_value_bytes(a);
    const auto* y = sqlite3_value_blob(b);
    return size == sqlite3_value_bytes(b) && (size == 0 || std::memcmp(x, y, size_t(size)) == 0);
}

// kind_changed(shape, new, old, ...): as kind_row, for the values an UPDATE changed; what it
// leaves as it was is not asked again.
void kindChanged(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    auto* guard = static_cast<Guard*>(sqlite3_user_data(context));
    const int shape = sqlite3_value_int(argv[0]);
    if (shape < 0 || shape >= int(guard->shapes.size()))
        return;
    const std::vector<int>& columns = guard->shapes[size_t(shape)];
    for (int i = 1; i + 1 < argc && size_t((i - 1) / 2) < columns.size(); i += 2)
        if (!sameValue(argv[i], argv[i + 1]))
            if (const QString refused = refusalOf(*guard, columns[size_t((i - 1) / 2)], argv[i]); !refused.isEmpty())
                return refuse(context, refused);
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

// The statements that make the triggers of a table: after an INSERT, one asking the kinds of
// what it wrote and counting each key the row gives; after an UPDATE, one a kinded column asking
// its new value when it changed (a lesson written changes one day's teacher, and only that
// column's check runs); for a table with keys, one moving the row's count from its old key to its
// new, and one taking it away after a DELETE.
QStringList triggerStatements(Guard& guard, const QString& table, const QStringList& columns, QStringList& names)
{
    const QString on = u" ON "_s + quoted(table);
    const QString stem = u"kinds_"_s + table + u'_';
    QStringList out;
    const auto make = [&](const QString& name, const QString& event, const QStringList& body) {
        if (body.isEmpty())
            return;
        names << stem + name;
        out << u"CREATE TEMP TRIGGER "_s + quoted(stem + name) + u" AFTER "_s + event + u" BEGIN "_s + body.join(u" "_s)
                   + u" END"_s;
    };
    // A shape given a number keeps it: a rollback may bring back a trigger naming it.
    const auto shapeId = [&guard](std::vector<int> shape) -> QString {
        auto same = std::find(guard.shapes.cbegin(), guard.shapes.cend(), shape);
        if (same == guard.shapes.cend()) {
            guard.shapes.push_back(std::move(shape));
            same = guard.shapes.cend() - 1;
        }
        return QString::number(same - guard.shapes.cbegin());
    };
    // A lesson written sets one day's teacher of 班级课表, and a trigger of its own runs only that
    // day's check; the other tables' columns are written together, and one trigger asks them all.
    const QStringList alone = table == Tables::ClassTimetable ? Schema::teacherDayColumns() : QStringList();
    QStringList inserted, updated, watched;
    std::vector<int> shape, together;
    int n = 0;
    for (const QString& column : columns) {
        const ColumnKind kind = ColumnKinds::kindOf(table, column, columns);
        if (kind == ColumnKind::Free)
            continue;
        const int id = guard.columnId(table, column, kind);
        shape.push_back(id);
        const QString q = quoted(column);
        inserted << u"NEW."_s + q;
        if (alone.contains(column)) {
            make(u"update"_s + QString::number(n++), u"UPDATE OF "_s + q + on + u" WHEN NEW."_s + q + u" IS NOT OLD."_s + q,
                 {u"SELECT kind_row("_s + shapeId({id}) + u", NEW."_s + q + u");"_s});
            continue;
        }
        together.push_back(id);
        updated << u"NEW."_s + q + u", OLD."_s + q;
        watched << q;
    }
    // A function takes at most 127 values: a table of many course columns is asked in parts.
    const auto calls = [&shapeId](const QString& function, const std::vector<int>& ids,
                                  const QStringList& values) -> QStringList {
        constexpr size_t kColumnsACall = 60;
        QStringList parts;
        for (size_t from = 0; from < ids.size(); from += kColumnsACall) {
            const size_t to = std::min(ids.size(), from + kColumnsACall);
            parts << function + u'(' + shapeId(std::vector<int>(ids.begin() + qsizetype(from), ids.begin() + qsizetype(to)))
                         + u", "_s + values.mid(qsizetype(from), qsizetype(to - from)).join(u", "_s) + u')';
        }
        return parts;
    };
    if (!together.empty())
        make(u"update"_s, u"UPDATE OF "_s + watched.join(u", "_s) + on,
             {u"SELECT "_s + calls(u"kind_changed"_s, together, updated).join(u", "_s) + u';'});
    QStringList onInsert, onDelete;
    if (!shape.empty())
        onInsert << u"SELECT "_s + calls(u"kind_row"_s, shape, inserted).join(u", "_s) + u';';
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
                              + u", excluded.value) ELSE 0 END;"_s;
        const QString uncount = u"UPDATE kind_keys SET n = n - 1 WHERE key = "_s + id + u" AND value = "_s + oldKey + u";"_s;
        onInsert << count;
        onDelete << uncount;
        // A key of its own trigger, run only when the key changed.
        QStringList keyColumns;
        for (const QString& c : key.columns)
            keyColumns << quoted(c);
        make(u"key"_s + id, u"UPDATE OF "_s + keyColumns.join(u", "_s) + on + u" WHEN "_s + oldKey + u" IS NOT "_s + newKey,
             {uncount, count});
    }
    make(u"insert"_s, u"INSERT"_s + on, onInsert);
    make(u"delete"_s, u"DELETE"_s + on, onDelete);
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
        guard.made.remove(it.key());
        it = guard.triggers.erase(it);
    }
    if (table.isEmpty())
        guard.made.clear();
    else
        guard.made.remove(table);
    return ok;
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

// The table a statement writing rows names first; empty for any other statement.
QString writtenTable(const QString& sql)
{
    static const QRegularExpression named(
        u"^\\s*(?:INSERT(?:\\s+OR\\s+\\w+)?\\s+INTO|REPLACE\\s+INTO|UPDATE(?:\\s+OR\\s+\\w+)?|DELETE\\s+FROM)\\s+(?:main\\.)?(?:\"((?:[^\"]|\"\")+)\"|\\[([^\\]]+)\\]|`([^`]+)`|([^\\s(]+))"_s,
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = named.match(sql);
    if (!m.hasMatch())
        return {};
    for (int i = 1; i <= 4; ++i)
        if (!m.captured(i).isEmpty())
            return i == 1 ? m.captured(i).replace(u"\"\""_s, u"\""_s) : m.captured(i);
    return {};
}

// Each key of `table` listed more than once, read from the file; with `counted`, the counts of
// all its keys are put into kind_keys too, where the triggers keep them.
Result<QVector<KindChecks::HeldRepeat>> repeatsOf(const QSqlDatabase& db, sqlite3* handle, Guard& guard, const QString& table,
                                                  const QStringList& columns, bool counted)
{
    using R = Result<QVector<KindChecks::HeldRepeat>>;
    QVector<KindChecks::HeldRepeat> repeats;
    const std::vector<KeyDef>& keys = ColumnKinds::keys();
    for (size_t k = 0; k < keys.size(); ++k) {
        const KeyDef& key = keys[k];
        if (key.table != table
            || std::any_of(key.columns.cbegin(), key.columns.cend(), [&](const QString& c) { return !columns.contains(c); }))
            continue;
        const QString id = QString::number(k);
        const QString text = keyText(quoted(key.table), key.columns);
        const QString grouped = u"SELECT "_s + id + u" AS key, "_s + text + u" AS value, count(*) AS n FROM "_s + quoted(key.table) + u" WHERE "_s
                                + keyGiven(quoted(key.table), key.columns) + u" GROUP BY 2"_s;
        if (counted
            && !(run(handle, u"DELETE FROM temp.kind_keys WHERE key = "_s + id)
                 && run(handle, u"INSERT INTO temp.kind_keys (key, value, n) "_s + grouped)))
            return R::failure(ConnectionState::errorOf(handle));
        const Result<RowSet> twice = counted
            ? selectRows(db, u"SELECT value, n FROM temp.kind_keys WHERE key = ? AND n > 1 ORDER BY value"_s, {int(k)})
            : selectRows(db, u"SELECT value, n FROM ("_s + grouped + u") WHERE n > 1 ORDER BY value"_s);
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

// What the plan holds (KindChecks::held): each table's kinded columns read in one statement, every
// value admitted from then on; with `repeats`, the keys listed twice too.
Result<KindChecks::Held> heldIn(const QSqlDatabase& db, sqlite3* handle, Guard& guard, const QHash<QString, QStringList>& tables,
                                bool repeats)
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
        if (!selects.isEmpty()) {
            const Result<RowSet> rows = selectRows(db, selects.join(u" UNION ALL "_s));
            if (!rows)
                return R::failure(rows.error());
            for (const QVariantList& row : rows->rows)
                out.columns[first + row[0].toInt()].values << row[1].toString();
            // Admitted without asking the rules: which of them the rules refuse is the notice's
            // business, and asking here would cost every student's name at the first write.
            for (qsizetype i = first; i < out.columns.size(); ++i)
                for (const QString& value : std::as_const(out.columns[i].values))
                    guard.admit(out.columns[i].kind, value);
        }
        if (repeats) {
            const Result<QVector<KindChecks::HeldRepeat>> twice = repeatsOf(db, handle, guard, def.name, *present, false);
            if (!twice)
                return R::failure(twice.error());
            out.repeats << *twice;
        }
    }
    guard.read = true;
    return out;
}

// Until a table has its triggers, a statement writing it is not even prepared: provide() makes
// them and the statement is prepared again. A way of writing that does not pass there fails
// rather than stores unchecked.
int unmadeWrite(void* data, int action, const char* table, const char*, const char* database, const char*)
{
    if (action != SQLITE_INSERT && action != SQLITE_UPDATE && action != SQLITE_DELETE)
        return SQLITE_OK;
    if (!database || qstrcmp(database, "main") != 0 || !table || qstrncmp(table, "sqlite_", 7) == 0)
        return SQLITE_OK;
    auto* guard = static_cast<Guard*>(data);
    // A table dropped is asked about as if its rows were deleted: no row of it is written.
    if (guard->shaping)
        return SQLITE_OK;
    const QString name = QString::fromUtf8(table);
    if ((!guard->unsure && guard->made.contains(name)) || !ColumnKinds::isChecked(name))
        return SQLITE_OK;
    guard->wanted.insert(name);
    return SQLITE_DENY;
}

// A rollback may take away triggers made inside the transaction, and the counts beside them.
void rolledBackHook(void* data)
{
    static_cast<Guard*>(data)->unsure = true;
}

// The triggers of the tables `made` lists that are still on the connection; the others are
// listed as not made.
Status recheck(const QSqlDatabase& db, Guard& guard)
{
    const Result<RowSet> found = selectRows(db, u"SELECT name FROM sqlite_temp_master WHERE type = 'trigger'"_s);
    if (!found)
        return Status::failure(found.error());
    QSet<QString> present;
    for (const QVariantList& row : found->rows)
        present.insert(row[0].toString());
    for (auto it = guard.triggers.begin(); it != guard.triggers.end();) {
        if (std::all_of(it->cbegin(), it->cend(), [&](const QString& n) { return present.contains(n); })) {
            ++it;
            continue;
        }
        guard.made.remove(it.key());
        it = guard.triggers.erase(it);
    }
    // A table of no checks has no triggers to be found: asked again at its next write, cheaply.
    for (auto it = guard.made.begin(); it != guard.made.end();)
        it = guard.triggers.contains(*it) ? std::next(it) : guard.made.erase(it);
    guard.unsure = false;
    return {};
}

// Gives `table` its triggers and its keys their counts: what a rollback left of either goes first.
Status makeTable(const QSqlDatabase& db, sqlite3* handle, Guard& guard, const QString& table, const QStringList& columns,
                 const QStringList& leftover)
{
    for (const QString& name : leftover)
        if (!run(handle, u"DROP TRIGGER IF EXISTS temp."_s + quoted(name)))
            return Status::failure(ConnectionState::errorOf(handle));
    guard.triggers.remove(table);
    if (!Schema::table(table)) {
        guard.made.insert(table);
        return {};
    }
    if (const Result<QVector<KindChecks::HeldRepeat>> counted = repeatsOf(db, handle, guard, table, columns, true); !counted)
        return Status::failure(counted.error());
    QStringList names;
    const QStringList statements = triggerStatements(guard, table, columns, names);
    if (!statements.isEmpty() && !run(handle, statements.join(u";\n"_s)))
        return Status::failure(ConnectionState::errorOf(handle));
    if (!names.isEmpty())
        guard.triggers.insert(table, names);
    guard.made.insert(table);
    return {};
}

// Makes what the tables a write was refused for need, inside the transaction under way so that an
// action still commits once; outside one, in a transaction of its own.
Status provideFor(const QSqlDatabase& db, sqlite3* handle, Guard& guard)
{
    guard.making = true;
    const auto done = qScopeGuard([&guard] { guard.making = false; });
    const bool alone = sqlite3_get_autocommit(handle);
    if (alone && !run(handle, u"BEGIN"_s))
        return Status::failure(ConnectionState::errorOf(handle));
    const auto failed = [&](const QString& why) {
        if (alone)
            run(handle, u"ROLLBACK"_s);
        guard.unsure = true;
        return Status::failure(why);
    };
    if (guard.unsure)
        if (Status s = recheck(db, guard); !s)
            return failed(s.error());
    if (!run(handle, u"CREATE TEMP TABLE IF NOT EXISTS kind_keys (key INTEGER, value TEXT, n INTEGER, "
                     u"PRIMARY KEY (key, value)) WITHOUT ROWID"_s))
        return failed(ConnectionState::errorOf(handle));
    // What the plan holds is admitted before anything is asked of a value.
    if (!guard.read) {
        const Result<QHash<QString, QStringList>> tables = tableColumns(db);
        if (!tables)
            return failed(tables.error());
        if (const Result<KindChecks::Held> read = heldIn(db, handle, guard, *tables, false); !read)
            return failed(read.error());
    }
    const QSet<QString> wanted = std::exchange(guard.wanted, {});
    QHash<QString, QStringList> leftovers;
    if (!wanted.isEmpty()) {
        const Result<RowSet> left = selectRows(db, u"SELECT name, tbl_name FROM sqlite_temp_master WHERE type = 'trigger'"_s);
        if (!left)
            return failed(left.error());
        // Only the checks' own: a trigger of another's making stays as it is.
        for (const QVariantList& row : left->rows)
            if (row[0].toString().startsWith(u"kinds_"_s))
                leftovers[row[1].toString()] << row[0].toString();
    }
    for (const QString& table : wanted) {
        if (guard.made.contains(table))
            continue;
        const Result<RowSet> columns = selectRows(db, u"SELECT name FROM pragma_table_info(?) ORDER BY cid"_s, {table});
        if (!columns)
            return failed(columns.error());
        QStringList names;
        for (const QVariantList& row : columns->rows)
            names << row[0].toString();
        if (Status s = makeTable(db, handle, guard, table, names, leftovers.value(table)); !s)
            return failed(s.error());
    }
    if (alone && !run(handle, u"COMMIT"_s))
        return failed(ConnectionState::errorOf(handle));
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
    // The values come as the file holds them (UTF-8), turned into a text only when the rule is asked.
    const int flags = SQLITE_UTF8 | SQLITE_DIRECTONLY;
    if (sqlite3_create_function_v2(handle, "kind_row", -1, flags, guard.get(), kindRow, nullptr, nullptr, nullptr) != SQLITE_OK
        || sqlite3_create_function_v2(handle, "kind_changed", -1, flags, guard.get(), kindChanged, nullptr, nullptr, nullptr)
               != SQLITE_OK
        || sqlite3_create_function_v2(handle, "kind_repeat", 2, SQLITE_UTF16 | SQLITE_DIRECTONLY, guard.get(), repeatCheck,
                                      nullptr, nullptr, nullptr)
               != SQLITE_OK)
        return Status::failure(u"无法在数据库连接上设置存入检查："_s + ConnectionState::errorOf(handle));
    Guard& kept = *guards().emplace(db.connectionName(), std::move(guard)).first->second;
    // Opening writes nothing: each table is given its triggers at its first write, so a plan
    // only looked at costs nothing, and an action only the tables it writes.
    sqlite3_set_authorizer(handle, unmadeWrite, &kept);
    sqlite3_rollback_hook(handle, rolledBackHook, &kept);
    return {};
}

void forget(const QSqlDatabase& db, bool closing)
{
    const auto it = guards().find(db.connectionName());
    if (it == guards().end())
        return;
    if (sqlite3* handle = ConnectionState::handleOf(db)) {
        sqlite3_rollback_hook(handle, nullptr, nullptr);
        sqlite3_set_authorizer(handle, nullptr, nullptr);
        // A connection closing takes its TEMP triggers with it.
        if (!closing)
            dropTriggers(handle, *it->second);
        sqlite3_create_function_v2(handle, "kind_row", -1, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr, nullptr);
        sqlite3_create_function_v2(handle, "kind_changed", -1, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr, nullptr);
        sqlite3_create_function_v2(handle, "kind_repeat", 2, SQLITE_UTF16, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
    guards().erase(it);
}

void shapeChanging(const QSqlDatabase& db, const QString& sql)
{
    const QString table = alteredTable(sql);
    Guard* guard = guardOf(db);
    sqlite3* handle = ConnectionState::handleOf(db);
    if (table.isEmpty() || !guard || !handle)
        return;
    // SQLite reads every trigger's text again after each ALTER TABLE, however small: an import
    // adding its course columns one after another would pay for all of them at each column. So
    // every table's triggers go before such a statement, each made again at its table's next write.
    if (QStringView(sql).trimmed().startsWith(u"ALTER"_s, Qt::CaseInsensitive))
        dropTriggers(handle, *guard);
    else
        dropTriggers(handle, *guard, table);
    guard->shaping = true;
}

void shapeChanged(const QSqlDatabase& db)
{
    if (Guard* guard = guardOf(db))
        guard->shaping = false;
}

bool provide(const QSqlDatabase& db, QString* failure)
{
    Guard* guard = guardOf(db);
    sqlite3* handle = ConnectionState::handleOf(db);
    if (!guard || !handle || guard->making || guard->wanted.isEmpty())
        return false;
    const Status made = provideFor(db, handle, *guard);
    if (!made && failure)
        *failure = u"无法在数据库连接上设置存入检查："_s + made.error();
    return made.ok();
}

void rolledBack(const QSqlDatabase& db)
{
    if (Guard* guard = guardOf(db))
        guard->unsure = true;
}

void settle(const QSqlDatabase& db, const QString& sql)
{
    Guard* guard = guardOf(db);
    if (!guard || guard->making)
        return;
    const QString table = writtenTable(sql);
    if (table.isEmpty() || (!guard->unsure && guard->made.contains(table)))
        return;
    guard->wanted.insert(table);
    provide(db);
}

Result<Held> held(const QSqlDatabase& db)
{
    Guard* guard = guardOf(db);
    sqlite3* handle = ConnectionState::handleOf(db);
    if (!guard || !handle)
        return Held{};
    const Result<QHash<QString, QStringList>> tables = tableColumns(db);
    if (!tables)
        return Result<Held>::failure(tables.error());
    return heldIn(db, handle, *guard, *tables, true);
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
    if (!guard || guard->made.isEmpty())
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
