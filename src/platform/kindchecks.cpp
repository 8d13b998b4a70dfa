#include "platform/kindchecks.h"

#include "platform/connectionstate.h"
#include "platform/database.h"
#include "platform/schema.h"

#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>

// The system's SQLite is built with the pre-update hook; its header declares it only when asked.
#ifndef SQLITE_ENABLE_PREUPDATE_HOOK
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#endif
#include <sqlite3.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Around a refusal in SQLite's words of the failed statement, so that whoever shows the failure
// finds it whole among the driver's other words (refusalIn).
const QString kOpen = u"〔拒存〕"_s;
const QString kClose = u"〔/拒存〕"_s;
// Between the values of a key of several columns; no stored name holds it.
const QString kJoin = QString(QChar(0x1F));
constexpr char kJoinByte = '\x1F';

KindChecks::Rules& rules()
{
    static KindChecks::Rules r;
    return r;
}

struct ByteHash {
    using is_transparent = void;
    size_t operator()(std::string_view bytes) const { return std::hash<std::string_view>{}(bytes); }
};
// Texts kept as the connection hands them (UTF-8), looked up without a text made for them.
using Passing = std::unordered_set<std::string, ByteHash, std::equal_to<>>;
template <typename T>
using ByBytes = std::unordered_map<std::string, T, ByteHash, std::equal_to<>>;

struct Column {
    QString table;
    QString column;
    QString field;
    ColumnKind kind;
};

// Where a table's kinded columns and keys stand among its columns, as the connection numbers them.
struct TableShape {
    int count = 0;
    std::vector<std::pair<int, int>> kinded;   // column's place, column's number in Guard::columns
    std::vector<std::string> names;            // by place
    std::vector<bool> texts;                   // by place: a text bound there is stored as it is
    std::vector<bool> blank;                   // by place: an INSERT not naming it leaves it empty
    struct Key {
        int key = 0;                  // its number in ColumnKinds::keys()
        std::vector<int> places;
    };
    std::vector<Key> keys;
};

// What the checks keep for one connection. Every row a statement changes passes the pre-update
// hook, which asks the kinds of what the row is given and counts its keys; a refusal found there
// fails the statement once it has run (Run), and, should anything commit the transaction still
// holding the row, the commit hook turns the commit into a rollback. No trigger is made: a write
// firing one costs SQLite a statement journal and a frame on every row.
struct Guard {
    std::vector<Column> columns;
    QHash<QString, int> columnIds;   // table + kJoin + column
    std::map<int, Passing> passing;       // by kind: taken by the rule, or held when the plan was read
    QHash<int, QSet<QString>> passingTexts; // the same, as texts a statement binds
    ByBytes<TableShape> shapes;           // by table: read at the table's first write (provide())
    std::vector<ByBytes<int>> counts;     // by key: the rows of each value
    std::vector<std::unordered_map<sqlite3_int64, std::string>> rowKeys; // by key: each row's value
    std::vector<bool> counted;            // by key: counts read
    QSet<QString> admittedRepeats;        // key number + kJoin + value: held twice when read
    QSet<QString> wanted;                 // tables a write was refused for, their shape not read
    // The columns each UPDATE statement of the program's own sets, as the authorizer named them
    // when it was prepared: a row it changes is asked only of those (a lesson written sets one
    // day's teacher of 班级课表, not the other six and the class).
    struct Sets {
        std::string table;
        bool insert = false;                       // an INSERT: `columns` are the ones it names
        bool named = false;                        // an INSERT naming its columns (else all)
        std::vector<std::string> columns;
        // SET column = ?N: the value is the statement's Nth bound value, asked before it steps.
        std::vector<std::pair<std::string, int>> bound;
        // By place in the table's shape: 0 not set, 1 set, 2 set and asked from its bound value.
        std::vector<char> byPlace;
        std::vector<std::pair<int, int>> asked;   // bound value's number, column's number
        // By key of the table: the bound values' numbers giving it, when every column of it is
        // set from one; the key's new value is then taken from them, not asked of SQLite.
        std::vector<std::vector<int>> keyBinds;
        std::vector<std::string> newKeys;          // by key: its value from the binds of this run
        std::vector<bool> keyBound;                // by key: newKeys holds it
    };
    std::unordered_map<sqlite3_stmt*, Sets> setsOf;
    Sets collected;
    bool collecting = false;
    const Sets* current = nullptr;        // of the statement Run steps; none for any other
    QString raised;                       // the first refusal of the statement running
    QString pending;                      // a refusal whose row the transaction still holds
    int pendingDepth = 0;                 // the savepoints open when it was found
    int depth = 0;                        // savepoints open
    int deferred = 0;                     // RepeatsDeferred alive on the connection
    bool dirty = false;                   // a rollback since the counts were kept: read them again
    bool reshapedInTransaction = false;   // a table's shape changed in the transaction open
    bool read = false;                    // what the plan held read and admitted
    bool shaping = false;                 // a statement changing a table's shape under way

    Guard()
        : counts(ColumnKinds::keys().size()), rowKeys(ColumnKinds::keys().size()), counted(ColumnKinds::keys().size(), false)
    {
    }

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
        Passing& fine = passing[int(c.kind)];
        if (fine.find(bytes) != fine.end())
            return {};
        const QString refused = rules().refusal
            ? rules().refusal(c.kind, c.field, QString::fromUtf8(bytes.data(), qsizetype(bytes.size())))
            : QString();
        if (refused.isEmpty())
            fine.emplace(bytes);
        return refused;
    }
    // The refusal of a text bound to a column, or empty.
    QString judge(int id, const QString& value)
    {
        if (id < 0 || id >= int(columns.size()))
            return {};
        QSet<QString>& fine = passingTexts[int(columns[id].kind)];
        if (fine.contains(value))
            return {};
        const QByteArray bytes = value.toUtf8();
        QString refused = judge(id, std::string_view(bytes.constData(), size_t(bytes.size())));
        if (refused.isEmpty())
            fine.insert(value);
        return refused;
    }
    // A value the plan held when it was read passes as it is, whatever the rules say of it now.
    void admit(ColumnKind kind, const QString& value)
    {
        const QByteArray bytes = value.toUtf8();
        passing[int(kind)].emplace(bytes.constData(), size_t(bytes.size()));
        passingTexts[int(kind)].insert(value);
    }
    void raise(const QString& refusal)
    {
        if (raised.isEmpty())
            raised = refusal;
        if (pending.isEmpty()) {
            pending = refusal;
            pendingDepth = depth;
        }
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

// By the connection's handle, as every statement asks: no name compared.
std::unordered_map<sqlite3*, Guard*>& byHandle()
{
    static std::unordered_map<sqlite3*, Guard*> all;
    return all;
}

Guard* guardOf(sqlite3* handle)
{
    const auto it = byHandle().find(handle);
    return it == byHandle().end() ? nullptr : it->second;
}

QString shownText(const QString& text)
{
    return rules().shown ? rules().shown(text) : text;
}

// A key's value in the one form the rules store, each of its parts (between kJoin) taken apart:
// a value the plan held in another form (王霞 with a blank after it) and the one the doors give
// count as one key. Empty when a part is left empty. ASCII with no blank at a part's end is its
// own form, and so are most keys: no text is made for them.
std::string keyForm(std::string bytes)
{
    if (!rules().form || bytes.empty())
        return bytes;
    const auto edge = [](char c) { return c == ' ' || c == '\t'; };
    bool settled = !edge(bytes.front()) && !edge(bytes.back());
    for (size_t i = 0; settled && i < bytes.size(); ++i)
        settled = static_cast<unsigned char>(bytes[i]) < 0x80
            && !(bytes[i] == kJoinByte && ((i > 0 && edge(bytes[i - 1])) || (i + 1 < bytes.size() && edge(bytes[i + 1]))));
    if (settled)
        return bytes;
    QStringList parts = QString::fromUtf8(bytes.data(), qsizetype(bytes.size())).split(kJoin);
    for (QString& part : parts)
        if ((part = rules().form(part)).isEmpty())
            return {};
    return parts.join(kJoin).toStdString();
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

// A value's bytes as the record holds them (a number as its text); empty for NULL. A text asked
// for as text would be copied to end it with a NUL.
std::string_view bytesOf(sqlite3_value* value)
{
    if (!value || sqlite3_value_type(value) == SQLITE_NULL)
        return {};
    const auto* bytes = static_cast<const char*>(sqlite3_value_blob(value));
    const int size = sqlite3_value_bytes(value);
    return bytes && size > 0 ? std::string_view(bytes, size_t(size)) : std::string_view();
}

// A key's values a row is given, joined as kJoin joins them; empty when one of them is not given
// (a row still being filled in is no repeat).
std::string newKeyOf(sqlite3* handle, const std::vector<int>& places)
{
    std::string out;
    for (size_t i = 0; i < places.size(); ++i) {
        sqlite3_value* value = nullptr;
        if (sqlite3_preupdate_new(handle, places[i], &value) != SQLITE_OK)
            return {};
        const std::string_view bytes = bytesOf(value);
        if (bytes.empty())
            return {};
        if (i > 0)
            out += kJoinByte;
        out.append(bytes);
    }
    return out;
}

// Every row a statement inserts, changes or deletes in the plan's tables, before it is written.
void beforeRow(void* data, sqlite3* handle, int op, const char* database, const char* table, sqlite3_int64 oldRow,
               sqlite3_int64 newRow)
{
    auto* guard = static_cast<Guard*>(data);
    if (!database || std::strcmp(database, "main") != 0 || !table)
        return;
    const auto found = guard->shapes.find(std::string_view(table));
    if (found == guard->shapes.end()) {
        // Only a statement prepared past the authorizer gets here (none of the program's own).
        if (ColumnKinds::isChecked(QString::fromUtf8(table)))
            guard->raise(u"表“"_s + QString::fromUtf8(table) + u"”的存入检查尚未就绪，未写入。"_s);
        return;
    }
    const TableShape& shape = found->second;
    if (sqlite3_preupdate_count(handle) != shape.count) {
        guard->raise(u"表“"_s + QString::fromUtf8(table) + u"”的字段已改变，存入检查未能进行，未写入。"_s);
        return;
    }
    // What a row is given is asked, changed or not: a value it held already passes at once, as
    // one the plan held when read or one asked before. The old row is never unpacked: that costs
    // every column of a wide table (选课回信) on every row.
    // An UPDATE of the program's own names the columns it sets; another (a trigger's) is asked whole.
    const Guard::Sets* sets = op != SQLITE_DELETE && guard->current && guard->current->table == table
            && guard->current->insert == (op == SQLITE_INSERT) && guard->current->byPlace.size() == size_t(shape.count)
        ? guard->current
        : nullptr;
    const auto setHere = [sets](int place) { return !sets || sets->byPlace[size_t(place)] != 0; };
    const auto askHere = [sets](int place) { return !sets || sets->byPlace[size_t(place)] == 1; };
    if (op != SQLITE_DELETE) {
        for (const auto& [place, id] : shape.kinded) {
            if (!askHere(place))
                continue;
            sqlite3_value* now = nullptr;
            if (sqlite3_preupdate_new(handle, place, &now) != SQLITE_OK)
                continue;
            const std::string_view bytes = bytesOf(now);
            if (bytes.empty())
                continue;
            if (const QString refused = guard->judge(id, bytes); !refused.isEmpty()) {
                guard->raise(refused);
                break;
            }
        }
    }
    // A row's key before the change is the one kept for its rowid.
    for (size_t k = 0; k < shape.keys.size(); ++k) {
        const TableShape::Key& key = shape.keys[k];
        if (!guard->counted[size_t(key.key)])
            continue;
        if (sets && op == SQLITE_UPDATE && oldRow == newRow && std::none_of(key.places.cbegin(), key.places.cend(), setHere))
            continue;
        auto& rows = guard->rowKeys[size_t(key.key)];
        std::string before;
        if (op != SQLITE_INSERT)
            if (const auto it = rows.find(oldRow); it != rows.end()) {
                before = std::move(it->second);
                rows.erase(it);
            }
        std::string after = op == SQLITE_DELETE           ? std::string()
            : sets && k < sets->keyBound.size() && sets->keyBound[k] ? sets->newKeys[k]
                                                                      : keyForm(newKeyOf(handle, key.places));
        if (op != SQLITE_DELETE)
            rows.insert_or_assign(newRow, after);
        if (before == after)
            continue;
        ByBytes<int>& counts = guard->counts[size_t(key.key)];
        if (!before.empty())
            if (const auto it = counts.find(before); it != counts.end())
                --it->second;
        if (after.empty())
            continue;
        if (++counts[after] > 1 && guard->deferred == 0)
            if (const QString refused = repeatRefusal(*guard, key.key, QString::fromStdString(after)); !refused.isEmpty())
                guard->raise(refused);
    }
}

// A transaction still holding a refused row is not committed: SQLite rolls it back instead.
int beforeCommit(void* data)
{
    return static_cast<Guard*>(data)->pending.isEmpty() ? 0 : 1;
}

void afterRollback(void* data)
{
    auto* guard = static_cast<Guard*>(data);
    guard->pending.clear();
    guard->depth = 0;
    guard->dirty = true;
    // A shape the rollback undid: every table's read again at its next write.
    if (std::exchange(guard->reshapedInTransaction, false))
        guard->shapes.clear();
}

QString quoted(const QString& name)
{
    return u'"' + QString(name).replace(u'"', u"\"\""_s) + u'"';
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

// A key's values as one text, empty parts as ''.
QString keyText(const QString& row, const QStringList& columns)
{
    QStringList parts;
    for (const QString& c : columns)
        parts << u"coalesce(CAST("_s + row + u'.' + quoted(c) + u" AS TEXT), '')"_s;
    return parts.join(u" || char(31) || "_s);
}

// Whether every value of the key is given.
QString keyGiven(const QString& row, const QStringList& columns)
{
    QStringList parts;
    for (const QString& c : columns)
        parts << u"coalesce(CAST("_s + row + u'.' + quoted(c) + u" AS TEXT), '') <> ''"_s;
    return parts.join(u" AND "_s);
}

bool keyPresent(const KeyDef& key, const QString& table, const QStringList& columns)
{
    return key.table == table
        && std::all_of(key.columns.cbegin(), key.columns.cend(), [&](const QString& c) { return columns.contains(c); });
}

// The rows of each value of key `k`, read from the file; a value listed twice then is admitted.
// With `keep`, each row's value is kept by rowid, and the counts, for the hook to follow.
Result<QVector<KindChecks::HeldRepeat>> countKey(const QSqlDatabase& db, Guard& guard, size_t k, bool keep)
{
    using R = Result<QVector<KindChecks::HeldRepeat>>;
    const KeyDef& key = ColumnKinds::keys()[k];
    const QString table = quoted(key.table);
    const Result<RowSet> rows = keep
        ? selectRows(db, u"SELECT rowid, CASE WHEN "_s + keyGiven(table, key.columns) + u" THEN "_s + keyText(table, key.columns)
                             + u" ELSE '' END FROM "_s + table)
        : selectRows(db, u"SELECT 0, "_s + keyText(table, key.columns) + u", count(*) FROM "_s + table + u" WHERE "_s
                             + keyGiven(table, key.columns) + u" GROUP BY 2 HAVING count(*) > 1"_s);
    if (!rows)
        return R::failure(rows.error());
    ByBytes<int> counts;
    std::unordered_map<sqlite3_int64, std::string> byRow;
    QMap<QString, int> twice;
    for (const QVariantList& row : rows->rows) {
        const QString value = row[1].toString();
        if (!keep) {
            twice.insert(value, row[2].toInt());
            continue;
        }
        std::string bytes = keyForm(value.toStdString());
        if (!bytes.empty())
            if (const int n = ++counts[bytes]; n > 1)
                twice.insert(QString::fromStdString(bytes), n);
        byRow.emplace(row[0].toLongLong(), std::move(bytes));
    }
    QVector<KindChecks::HeldRepeat> repeats;
    for (auto it = twice.cbegin(); it != twice.cend(); ++it) {
        guard.admittedRepeats.insert(QString::number(k) + kJoin + it.key());
        repeats << KindChecks::HeldRepeat{key.table, key.what, QString(it.key()).remove(kJoin), it.value()};
    }
    if (keep) {
        guard.counts[k] = std::move(counts);
        guard.rowKeys[k] = std::move(byRow);
        guard.counted[k] = true;
    }
    return repeats;
}

// What the plan holds (KindChecks::held): each table's kinded columns read in one statement, every
// value admitted from then on; with `repeats`, the keys listed twice too.
Result<KindChecks::Held> heldIn(const QSqlDatabase& db, Guard& guard, const QHash<QString, QStringList>& tables, bool repeats)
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
        if (!repeats)
            continue;
        const std::vector<KeyDef>& keys = ColumnKinds::keys();
        for (size_t k = 0; k < keys.size(); ++k) {
            if (!keyPresent(keys[k], def.name, *present))
                continue;
            const Result<QVector<KindChecks::HeldRepeat>> twice = countKey(db, guard, k, false);
            if (!twice)
                return R::failure(twice.error());
            out.repeats << *twice;
        }
    }
    guard.read = true;
    return out;
}

// The counts of every key read again: a rollback undid rows the hook counted.
Status recount(const QSqlDatabase& db, Guard& guard)
{
    for (size_t k = 0; k < guard.counted.size(); ++k)
        if (guard.counted[k])
            if (const auto read = countKey(db, guard, k, true); !read)
                return Status::failure(read.error());
    guard.dirty = false;
    return {};
}

// Until a table's shape is read, a statement writing it is not even prepared: provide() reads it
// and the statement is prepared again. A way of writing that does not pass there fails rather
// than stores unchecked.
int unreadWrite(void* data, int action, const char* table, const char* column, const char* database, const char*)
{
    if (action != SQLITE_INSERT && action != SQLITE_UPDATE && action != SQLITE_DELETE)
        return SQLITE_OK;
    if (!database || qstrcmp(database, "main") != 0 || !table || qstrncmp(table, "sqlite_", 7) == 0)
        return SQLITE_OK;
    auto* guard = static_cast<Guard*>(data);
    if (guard->collecting && action == SQLITE_UPDATE && column) {
        guard->collected.table = table;
        guard->collected.columns.emplace_back(column);
    }
    // Only the statement's own INSERT: one of a trigger's would come after it.
    if (guard->collecting && action == SQLITE_INSERT && guard->collected.table.empty()) {
        guard->collected.table = table;
        guard->collected.insert = true;
    }
    // A table dropped is asked about as if its rows were deleted: no row of it is written.
    if (guard->shaping || guard->shapes.find(std::string_view(table)) != guard->shapes.end())
        return SQLITE_OK;
    const QString name = QString::fromUtf8(table);
    if (!ColumnKinds::isChecked(name))
        return SQLITE_OK;
    guard->wanted.insert(name);
    return SQLITE_DENY;
}

// Reads where a table's kinded columns and keys stand, and counts its keys.
Status readShape(const QSqlDatabase& db, Guard& guard, const QString& table)
{
    const Result<RowSet> rows =
        selectRows(db, u"SELECT name, upper(type), coalesce(dflt_value, 'NULL') FROM pragma_table_info(?) ORDER BY cid"_s, {table});
    if (!rows)
        return Status::failure(rows.error());
    QStringList columns;
    TableShape shape;
    for (const QVariantList& row : rows->rows) {
        columns << row[0].toString();
        shape.names.push_back(row[0].toString().toStdString());
        // SQLite's rule of affinity: a column declared of these keeps a bound text as it is.
        const QString type = row[1].toString();
        shape.texts.push_back(type.contains(u"CHAR"_s) || type.contains(u"CLOB"_s) || type.contains(u"TEXT"_s));
        const QString given = row[2].toString().trimmed();
        shape.blank.push_back(given.compare(u"NULL"_s, Qt::CaseInsensitive) == 0 || given == u"''"_s);
    }
    shape.count = int(columns.size());
    for (int i = 0; i < columns.size(); ++i)
        if (const ColumnKind kind = ColumnKinds::kindOf(table, columns[i], columns); kind != ColumnKind::Free)
            shape.kinded.emplace_back(i, guard.columnId(table, columns[i], kind));
    const std::vector<KeyDef>& keys = ColumnKinds::keys();
    for (size_t k = 0; k < keys.size(); ++k) {
        if (!keyPresent(keys[k], table, columns))
            continue;
        TableShape::Key key{int(k), {}};
        for (const QString& c : keys[k].columns)
            key.places.push_back(int(columns.indexOf(c)));
        shape.keys.push_back(std::move(key));
        if (const auto counted = countKey(db, guard, k, true); !counted)
            return Status::failure(counted.error());
    }
    guard.shapes.insert_or_assign(table.toStdString(), std::move(shape));
    return {};
}

Status provideFor(const QSqlDatabase& db, Guard& guard)
{
    // What the plan holds is admitted before anything is asked of a value.
    if (!guard.read) {
        const Result<QHash<QString, QStringList>> tables = tableColumns(db);
        if (!tables)
            return Status::failure(tables.error());
        if (const Result<KindChecks::Held> read = heldIn(db, guard, *tables, false); !read)
            return Status::failure(read.error());
    }
    if (guard.dirty)
        if (Status s = recount(db, guard); !s)
            return s;
    const QSet<QString> wanted = std::exchange(guard.wanted, {});
    for (const QString& table : wanted)
        if (guard.shapes.find(table.toStdString()) == guard.shapes.end())
            if (Status s = readShape(db, guard, table); !s)
                return s;
    return {};
}

// The table the pattern's statement names (quoted in any of SQLite's ways, or bare); empty for a
// statement of another form.
QString tableNamed(const QRegularExpression& pattern, const QString& sql)
{
    const QRegularExpressionMatch m = pattern.match(sql);
    if (!m.hasMatch())
        return {};
    for (int i = 1; i <= 4; ++i)
        if (!m.captured(i).isEmpty())
            return i == 1 ? m.captured(i).replace(u"\"\""_s, u"\""_s) : m.captured(i);
    return {};
}

// The table an ALTER TABLE or DROP TABLE statement names.
QString alteredTable(const QString& sql)
{
    static const QRegularExpression named(u"^\\s*(?:ALTER|DROP)\\s+TABLE\\s+(?:IF\\s+EXISTS\\s+)?(?:\"((?:[^\"]|\"\")+)\"|\\[([^\\]]+)\\]|`([^`]+)`|([^\\s(]+))"_s,
                                          QRegularExpression::CaseInsensitiveOption);
    return tableNamed(named, sql);
}

// The table a statement writing rows names first.
QString writtenTable(const QString& sql)
{
    static const QRegularExpression named(
        u"^\\s*(?:INSERT(?:\\s+OR\\s+\\w+)?\\s+INTO|REPLACE\\s+INTO|UPDATE(?:\\s+OR\\s+\\w+)?|DELETE\\s+FROM)\\s+(?:main\\.)?(?:\"((?:[^\"]|\"\")+)\"|\\[([^\\]]+)\\]|`([^`]+)`|([^\\s(]+))"_s,
        QRegularExpression::CaseInsensitiveOption);
    return tableNamed(named, sql);
}

// The columns an UPDATE of the simplest form ("UPDATE t SET a = ?, b = ? WHERE …") sets each to a
// bound value, with the value's number; none of any other form.
std::vector<std::pair<std::string, int>> boundSets(const QString& sql)
{
    static const QRegularExpression form(u"^\\s*UPDATE\\s+\\S+\\s+SET\\s+(.*?)(?:\\s+WHERE\\s+.*)?$"_s,
                                         QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression assignment(u"^\\s*\"?([^\\s=\"]+)\"?\\s*=\\s*\\?\\s*$"_s);
    const QRegularExpressionMatch m = form.match(sql);
    if (!m.hasMatch() || sql.left(m.capturedStart(1)).contains(u'?'))
        return {};
    std::vector<std::pair<std::string, int>> out;
    int number = 0;
    for (const QString& part : m.captured(1).split(u',')) {
        const QRegularExpressionMatch a = assignment.match(part);
        if (!a.hasMatch())
            return {};
        out.emplace_back(a.captured(1).toStdString(), ++number);
    }
    return out;
}

// The columns an INSERT names, and of the simplest form ("INSERT INTO t (a, b) VALUES (?, ?)") each
// with its bound value's number; none named for any other form.
std::pair<std::vector<std::string>, std::vector<std::pair<std::string, int>>> insertedColumns(const QString& sql)
{
    static const QRegularExpression form(
        u"^\\s*INSERT(?:\\s+OR\\s+\\w+)?\\s+INTO\\s+[^\\s(]+\\s*\\(([^()]*)\\)\\s*(VALUES\\s*\\(([^()]*)\\)\\s*)?"_s,
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = form.match(sql);
    if (!m.hasMatch() || sql.left(m.capturedStart(1)).contains(u'?'))
        return {};
    std::vector<std::string> columns;
    for (QString c : m.captured(1).split(u',')) {
        c = c.trimmed();
        if (c.size() >= 2 && c.front() == u'"' && c.back() == u'"')
            c = c.mid(1, c.size() - 2).replace(u"\"\""_s, u"\""_s);
        if (c.isEmpty())
            return {};
        columns.push_back(c.toStdString());
    }
    std::vector<std::pair<std::string, int>> bound;
    const QStringList values = m.captured(3).split(u',');
    // One row of bound values, and nothing after it (a second row, a SELECT, an upsert).
    const bool simple = m.hasCaptured(3) && values.size() == qsizetype(columns.size())
        && std::all_of(values.cbegin(), values.cend(), [](const QString& v) { return v.trimmed() == u"?"_s; })
        && sql.mid(m.capturedEnd(0)).trimmed().isEmpty();
    if (simple)
        for (size_t i = 0; i < columns.size(); ++i)
            bound.emplace_back(columns[i], int(i) + 1);
    return {columns, bound};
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
    Guard& kept = *guards().emplace(db.connectionName(), std::make_unique<Guard>()).first->second;
    byHandle()[handle] = &kept;
    // Opening writes and reads nothing: each table's shape is read at its first write.
    sqlite3_set_authorizer(handle, unreadWrite, &kept);
    sqlite3_preupdate_hook(handle, beforeRow, &kept);
    sqlite3_commit_hook(handle, beforeCommit, &kept);
    sqlite3_rollback_hook(handle, afterRollback, &kept);
    return {};
}

void forget(const QSqlDatabase& db, bool)
{
    const auto it = guards().find(db.connectionName());
    if (it == guards().end())
        return;
    for (auto h = byHandle().begin(); h != byHandle().end();)
        h = h->second == it->second.get() ? byHandle().erase(h) : std::next(h);
    if (sqlite3* handle = ConnectionState::handleOf(db)) {
        sqlite3_set_authorizer(handle, nullptr, nullptr);
        sqlite3_preupdate_hook(handle, nullptr, nullptr);
        sqlite3_commit_hook(handle, nullptr, nullptr);
        sqlite3_rollback_hook(handle, nullptr, nullptr);
    }
    guards().erase(it);
}

void shapeChanging(const QSqlDatabase& db, const QString& sql)
{
    Guard* guard = guardOf(db);
    if (!guard)
        return;
    guard->shaping = true;
    if (const QString table = alteredTable(sql); !table.isEmpty()) {
        guard->shapes.erase(table.toStdString());
        guard->reshapedInTransaction = true;
    }
}

void shapeChanged(const QSqlDatabase& db)
{
    Guard* guard = guardOf(db);
    if (!guard)
        return;
    guard->shaping = false;
    if (sqlite3* handle = ConnectionState::handleOf(db); handle && sqlite3_get_autocommit(handle))
        guard->reshapedInTransaction = false;
}

bool provide(const QSqlDatabase& db, QString* failure)
{
    Guard* guard = guardOf(db);
    if (!guard || guard->wanted.isEmpty())
        return false;
    const Status made = provideFor(db, *guard);
    if (!made && failure)
        *failure = u"无法在数据库连接上设置存入检查："_s + made.error();
    return made.ok();
}

void preparing(sqlite3* handle)
{
    if (Guard* guard = guardOf(handle)) {
        guard->collected = {};
        guard->collecting = true;
    }
}

void prepared(sqlite3* handle, sqlite3_stmt* statement)
{
    Guard* guard = guardOf(handle);
    if (!guard)
        return;
    guard->collecting = false;
    if (!statement)
        return;
    Guard::Sets sets = std::exchange(guard->collected, {});
    if (sets.insert) {
        const auto [columns, bound] = insertedColumns(QString::fromUtf8(sqlite3_sql(statement)));
        sets.named = !columns.empty();
        sets.columns = columns;
        sets.bound = bound;
    } else if (!sets.table.empty()) {
        sets.bound = boundSets(QString::fromUtf8(sqlite3_sql(statement)));
    }
    guard->setsOf.insert_or_assign(statement, std::move(sets));
}

Status beforeStep(const QSqlDatabase& db, sqlite3_stmt* statement, const QVariantList& binds)
{
    Guard* guard = guardOf(sqlite3_db_handle(statement));
    if (!guard)
        return {};
    guard->raised.clear();
    guard->current = nullptr;
    if (guard->dirty && !sqlite3_stmt_readonly(statement))
        if (Status s = recount(db, *guard); !s)
            return Status::failure(u"无法在数据库连接上设置存入检查："_s + s.error());
    const auto it = guard->setsOf.find(statement);
    if (it == guard->setsOf.end() || it->second.table.empty())
        return {};
    Guard::Sets& sets = it->second;
    const auto shape = guard->shapes.find(sets.table);
    if (shape == guard->shapes.end())
        return {};
    // Where its columns stand in the table as it is now, worked out once a shape.
    if (sets.byPlace.size() != size_t(shape->second.count)) {
        sets.byPlace.assign(size_t(shape->second.count), 0);
        sets.asked.clear();
        for (size_t place = 0; place < shape->second.names.size(); ++place) {
            const std::string& name = shape->second.names[place];
            // A column an INSERT does not name is asked only where its default is not empty.
            if (std::find(sets.columns.cbegin(), sets.columns.cend(), name) == sets.columns.cend()) {
                if (sets.insert && (!sets.named || !shape->second.blank[place]))
                    sets.byPlace[place] = 1;
                continue;
            }
            const auto bound = std::find_if(sets.bound.cbegin(), sets.bound.cend(), [&](const auto& b) { return b.first == name; });
            const bool asked = bound != sets.bound.cend() && shape->second.texts[place];
            sets.byPlace[place] = asked ? 2 : 1;
            if (!asked)
                continue;
            for (const auto& [kinded, id] : shape->second.kinded)
                if (size_t(kinded) == place)
                    sets.asked.emplace_back(bound->second, id);
        }
        sets.keyBinds.assign(shape->second.keys.size(), {});
        for (size_t k = 0; k < shape->second.keys.size(); ++k) {
            std::vector<int> numbers;
            for (const int place : shape->second.keys[k].places) {
                const std::string& name = shape->second.names[size_t(place)];
                if (sets.insert && sets.named && sets.byPlace[size_t(place)] == 0) {
                    numbers.push_back(0);   // left empty: the row gives no key
                    continue;
                }
                const auto bound = std::find_if(sets.bound.cbegin(), sets.bound.cend(), [&](const auto& b) { return b.first == name; });
                if (bound == sets.bound.cend() || !shape->second.texts[size_t(place)])
                    break;
                numbers.push_back(bound->second);
            }
            if (numbers.size() == shape->second.keys[k].places.size())
                sets.keyBinds[k] = std::move(numbers);
        }
        sets.newKeys.assign(shape->second.keys.size(), {});
        sets.keyBound.assign(shape->second.keys.size(), false);
    }
    // A key set wholly from bound texts: its new value, joined as the hook joins it.
    for (size_t k = 0; k < sets.keyBinds.size(); ++k) {
        sets.keyBound[k] = false;
        if (sets.keyBinds[k].empty())
            continue;
        QStringList parts;
        bool texts = true;
        for (const int number : sets.keyBinds[k]) {
            const QVariant value = number > 0 ? binds.value(number - 1) : QVariant();
            texts = texts && (value.isNull() || value.metaType().id() == QMetaType::QString);
            parts << value.toString();
        }
        if (!texts)
            continue;
        sets.newKeys[k] = std::any_of(parts.cbegin(), parts.cend(), [](const QString& p) { return p.isEmpty(); })
            ? std::string()
            : keyForm(parts.join(kJoin).toStdString());
        sets.keyBound[k] = true;
    }
    // The values it binds to kinded columns are asked here, before anything is written.
    for (const auto& [number, id] : sets.asked) {
        const QVariant& value = binds.value(number - 1);
        if (value.isNull())
            continue;
        const QString text = value.toString();
        if (text.isEmpty())
            continue;
        if (const QString refused = guard->judge(id, text); !refused.isEmpty())
            return Status::failure(kOpen + refused + kClose);
    }
    guard->current = &sets;
    return {};
}

QString takeRefusal(sqlite3* handle)
{
    Guard* guard = guardOf(handle);
    if (!guard)
        return {};
    guard->current = nullptr;
    if (guard->raised.isEmpty())
        return {};
    return kOpen + std::exchange(guard->raised, {}) + kClose;
}

QString takeRefusal(const QSqlDatabase& db)
{
    return takeRefusal(ConnectionState::handleOf(db));
}

QString pendingRefusal(sqlite3* handle)
{
    const Guard* guard = guardOf(handle);
    return guard && !guard->pending.isEmpty() ? kOpen + guard->pending + kClose : QString();
}

void ran(sqlite3* handle, const QString& sql, bool ok)
{
    Guard* guard = guardOf(handle);
    if (!guard)
        return;
    if (!ok) {
        // SQLite undid what the failed statement wrote, whatever the hook had counted of it.
        if (!guard->raised.isEmpty() && guard->pending == guard->raised)
            guard->pending.clear();
        guard->raised.clear();
        guard->dirty = true;
        return;
    }
    // Most statements read or write rows: only these few words move savepoints and transactions.
    const QStringView text = QStringView(sql).trimmed();
    if (text.isEmpty() || !QStringView(u"SRBCEsrbce").contains(text.front()))
        return;
    if (text.startsWith("SAVEPOINT"_L1, Qt::CaseInsensitive)) {
        ++guard->depth;
    } else if (text.startsWith("RELEASE"_L1, Qt::CaseInsensitive)) {
        guard->depth = std::max(0, guard->depth - 1);
        guard->pendingDepth = std::min(guard->pendingDepth, guard->depth);
    } else if (text.startsWith("ROLLBACK"_L1, Qt::CaseInsensitive)) {
        // A ROLLBACK TO undoes what was written since its savepoint, the refused row among it
        // when it was written there; the savepoint stays open.
        if (!guard->pending.isEmpty() && guard->pendingDepth >= guard->depth)
            guard->pending.clear();
        guard->dirty = true;
        if (guard->reshapedInTransaction)
            guard->shapes.clear();
    } else if (text.startsWith("BEGIN"_L1, Qt::CaseInsensitive)) {
        guard->depth = 0;
    } else if (text.startsWith("COMMIT"_L1, Qt::CaseInsensitive) || text.startsWith("END"_L1, Qt::CaseInsensitive)) {
        guard->depth = 0;
        guard->reshapedInTransaction = false;
    }
}

void settle(const QSqlDatabase& db, const QString& sql)
{
    Guard* guard = guardOf(db);
    if (!guard)
        return;
    guard->raised.clear();
    guard->current = nullptr;
    const QString table = writtenTable(sql);
    if (!table.isEmpty() && ColumnKinds::isChecked(table) && guard->shapes.find(table.toStdString()) == guard->shapes.end())
        guard->wanted.insert(table);
    // A failure here leaves the table unread: the hook then refuses what is written to it.
    if (!guard->wanted.isEmpty() || guard->dirty)
        static_cast<void>(provideFor(db, *guard));
}

Result<Held> held(const QSqlDatabase& db)
{
    Guard* guard = guardOf(db);
    if (!guard)
        return Held{};
    const Result<QHash<QString, QStringList>> tables = tableColumns(db);
    if (!tables)
        return Result<Held>::failure(tables.error());
    return heldIn(db, *guard, *tables, true);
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
    Guard* guard = guardOf(m_db);
    if (!guard)
        return {};
    if (guard->dirty)
        if (Status s = recount(m_db, *guard); !s)
            return s.error();
    for (size_t k = 0; k < guard->counts.size(); ++k) {
        if (!guard->counted[k])
            continue;
        QStringList twice;
        for (const auto& [value, n] : guard->counts[k])
            if (n > 1)
                twice << QString::fromStdString(value);
        twice.sort();
        for (const QString& value : std::as_const(twice))
            if (QString refused = repeatRefusal(*guard, int(k), value); !refused.isEmpty())
                return kOpen + refused + kClose;
    }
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
