// Asking a row: SQLite's pre-update hook hands every row a statement inserts, changes or deletes
// in the plan's tables, before it is written; each value it is given in a kinded column is put to
// the rules, and its keys are counted. Where the columns stand is read at a table's first write;
// what the plan already holds outside its kinds is read once, and admitted.
#include "platform/kindguard.h"

#include "platform/schema.h"

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

using Given = KindChecks::Statement::Given;
using KindGuard::Guard;
using KindGuard::TableShape;

// What the rules took lately, by kind: enough for the names an action writes again and again (a
// pass placing the same teachers), never every value a session wrote.
constexpr size_t kPassedKept = 4096;

std::string_view valueBytes(sqlite3_value* value)
{
    if (!value || sqlite3_value_type(value) == SQLITE_NULL)
        return {};
    // A number is asked as its text, as the key counts read it (CAST AS TEXT).
    const auto* bytes = static_cast<const char*>(sqlite3_value_blob(value));
    const int size = sqlite3_value_bytes(value);
    return bytes && size > 0 ? std::string_view(bytes, size_t(size)) : std::string_view();
}

// The value a row is given at `place`: as its statement binds it where that is known (`given`,
// by place), else as SQLite hands it; false when SQLite cannot.
bool newValue(sqlite3* handle, const Given* given, int place, std::string_view& bytes)
{
    if (given && given[place].known) {
        bytes = given[place].bytes;
        return true;
    }
    sqlite3_value* value = nullptr;
    if (sqlite3_preupdate_new(handle, place, &value) != SQLITE_OK)
        return false;
    bytes = valueBytes(value);
    return true;
}

// A key's values a row is given, joined; empty when one of them is not given (a row still being
// filled in is no repeat).
bool newKeyOf(sqlite3* handle, const Given* given, const std::vector<int>& places, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < places.size(); ++i) {
        std::string_view bytes;
        if (!newValue(handle, given, places[i], bytes))
            return false;
        if (bytes.empty()) {
            out.clear();
            return true;
        }
        if (i > 0)
            out += KindGuard::kJoin;
        out.append(bytes);
    }
    return true;
}

// Whether a column declared of `type` keeps a bound text as it is: SQLite's affinity TEXT or none
// (BLOB), by its rule of the first of INT, CHAR/CLOB/TEXT, BLOB the type holds.
bool keepsText(std::string_view type)
{
    std::string upper(type);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    const auto holds = [&upper](const char* part) { return upper.find(part) != std::string::npos; };
    if (holds("INT"))
        return false;
    return holds("CHAR") || holds("CLOB") || holds("TEXT") || holds("BLOB") || upper.empty();
}

QString tableRefusal(const char* table, const QString& why)
{
    return u"表“"_s + QString::fromUtf8(table) + u"”"_s + why;
}

// The row being written as SQLite hands it to the hook, to be read back should its statement
// fail; without its values when they cannot be read (a row deleted, a shape not known).
KindGuard::RefusedRow written(sqlite3* handle, int op, const char* table, long long newRow, bool readable)
{
    KindGuard::RefusedRow row{table, newRow, {}};
    if (!readable || op == SQLITE_DELETE)
        return row;
    const int count = sqlite3_preupdate_count(handle);
    for (int place = 0; place < count; ++place) {
        sqlite3_value* value = nullptr;
        sqlite3_value* copy = sqlite3_preupdate_new(handle, place, &value) == SQLITE_OK ? sqlite3_value_dup(value) : nullptr;
        if (!copy) {
            row.values.clear();
            break;
        }
        row.values.emplace_back(copy, &sqlite3_value_free);
    }
    return row;
}

// Whether a row's UPDATE gives it other values of the key at `places` (or they cannot be read).
bool keyMoved(sqlite3* handle, const std::vector<int>& places)
{
    for (const int place : places) {
        sqlite3_value* before = nullptr;
        sqlite3_value* after = nullptr;
        if (sqlite3_preupdate_old(handle, place, &before) != SQLITE_OK || sqlite3_preupdate_new(handle, place, &after) != SQLITE_OK)
            return true;
        if (valueBytes(before) != valueBytes(after))
            return true;
    }
    return false;
}

int queries = 0;

} // namespace

namespace KindGuard {

OwnRead::OwnRead()
{
    ++queries;
}

OwnRead::~OwnRead()
{
    --queries;
}

bool OwnRead::running()
{
    return queries > 0;
}

Status query(sqlite3* handle, const QString& sql, const QStringList& binds, const std::function<void(sqlite3_stmt*)>& row)
{
    const OwnRead own;
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare16_v2(handle, sql.utf16(), int(sql.size() * sizeof(char16_t)), &statement, nullptr);
    std::vector<QByteArray> kept;
    kept.reserve(size_t(binds.size()));
    for (int i = 0; rc == SQLITE_OK && i < binds.size(); ++i) {
        kept.push_back(binds[i].toUtf8());
        rc = sqlite3_bind_text(statement, i + 1, kept.back().constData(), int(kept.back().size()), SQLITE_STATIC);
    }
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW)
            row(statement);
    }
    const QString failure = rc == SQLITE_DONE ? QString() : QString::fromUtf16(static_cast<const char16_t*>(sqlite3_errmsg16(handle)));
    sqlite3_finalize(statement);
    return failure.isEmpty() ? Status() : Status::failure(failure);
}

std::string_view bytesOf(sqlite3_stmt* statement, int column)
{
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    const int size = sqlite3_column_bytes(statement, column);
    return bytes && size > 0 ? std::string_view(bytes, size_t(size)) : std::string_view();
}

QString textOf(sqlite3_stmt* statement, int column)
{
    const std::string_view bytes = bytesOf(statement, column);
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

QString quoted(const QString& name)
{
    return u'"' + QString(name).replace(u'"', u"\"\""_s) + u'"';
}

Result<QHash<QString, QStringList>> tableColumns(Guard& guard)
{
    // Read at each first write to a table, the file's every column costs far more than asking
    // whether its schema changed since.
    qint64 version = -1;
    if (Status read = query(guard.handle, u"PRAGMA schema_version"_s, {},
                            [&version](sqlite3_stmt* row) { version = sqlite3_column_int64(row, 0); });
        !read)
        return Result<QHash<QString, QStringList>>::failure(read.error());
    if (guard.tables && guard.tables->version == version)
        return guard.tables->columns;
    guard.tablesChanged();
    // The schema's own names are shared with it: what the connection keeps of them costs it
    // nothing more to hold, nor to let go when the plan closes.
    static const QSet<QString> known = [] {
        QSet<QString> names;
        for (const TableDef& table : Schema::tables()) {
            names.insert(table.name);
            for (const ColumnDef& column : table.columns)
                names.insert(column.name);
        }
        return names;
    }();
    const auto shared = [](const QString& name) {
        const auto found = known.constFind(name);
        return found == known.cend() ? name : *found;
    };
    QHash<QString, QStringList> out;
    const Status read = query(guard.handle,
                              u"SELECT m.name, c.name FROM sqlite_master AS m, pragma_table_info(m.name) AS c "
                              u"WHERE m.type = 'table' ORDER BY m.name, c.cid"_s,
                              {}, [&](sqlite3_stmt* row) { out[shared(textOf(row, 0))] << shared(textOf(row, 1)); });
    if (!read)
        return Result<QHash<QString, QStringList>>::failure(read.error());
    guard.tables = Guard::Tables{version, out};
    return out;
}

int Rows::columnId(const QString& table, const QString& column, ValueKind kind)
{
    const QString key = table + QLatin1Char(kJoin) + column;
    if (const auto it = m_ids.constFind(key); it != m_ids.cend()) {
        m_columns[size_t(*it)].kind = kind;
        m_columns[size_t(*it)].lastTaken = nullptr;
        return *it;
    }
    m_columns.push_back({table, column, ColumnKinds::fieldOf(table, column, kind), kind, nullptr});
    m_ids.insert(key, int(m_columns.size() - 1));
    return int(m_columns.size() - 1);
}

QString Rows::judge(int id, std::string_view bytes)
{
    Column& c = m_columns[size_t(id)];
    // The rows an action writes mostly give a column the value the row before gave it.
    if (c.lastTaken && bytes == *c.lastTaken)
        return {};
    const KindChecks::Rules& r = rules();
    if (r.plain && r.plain(c.kind, bytes))
        return {};
    if (m_passed.size() <= size_t(c.kind))
        m_passed.resize(size_t(c.kind) + 1);
    Texts& passed = m_passed[size_t(c.kind)];
    if (const auto it = passed.find(bytes); it != passed.end()) {
        c.lastTaken = &*it;
        return {};
    }
    const QString refused = r.refusal ? r.refusal(c.kind, c.field, QString::fromUtf8(bytes.data(), qsizetype(bytes.size()))) : QString();
    if (refused.isEmpty()) {
        if (passed.size() >= kPassedKept) {
            passed.clear();
            for (Column& other : m_columns)
                if (other.kind == c.kind)
                    other.lastTaken = nullptr;
        }
        c.lastTaken = &*passed.emplace(bytes).first;
        return {};
    }
    const auto admitted = m_admitted.find(int(c.kind));
    if (admitted != m_admitted.end() && admitted->second.find(bytes) != admitted->second.end())
        return {};
    return refused;
}

void Rows::admit(ValueKind kind, std::string_view bytes)
{
    m_admitted[int(kind)].emplace(bytes);
}

Status readShape(Guard& guard, const QString& table)
{
    // The rows of a table without rowids cannot be told apart (the hook gives each rowid 0), so its
    // keys cannot be counted; a virtual table's rows the hook never sees: no row is written there.
    bool isTable = true;
    bool rowids = true;
    Status read = query(guard.handle, u"SELECT type, wr FROM pragma_table_list WHERE schema = 'main' AND name = ?"_s, {table},
                        [&](sqlite3_stmt* row) {
                            isTable = bytesOf(row, 0) == "table";
                            rowids = sqlite3_column_int(row, 1) == 0;
                        });
    if (!read)
        return read;
    if (!isTable) {
        guard.rows.unguardable.insert(table, u"表“"_s + table + u"”被别的工具改成了视图或虚拟表，写入它的值无法检查，未写入。"_s);
        return {};
    }
    if (!rowids) {
        guard.rows.unguardable.insert(
            table, u"表“"_s + table + u"”被别的工具改成了无行号表（WITHOUT ROWID），写入它的值无法检查，未写入。"
                                     u"请重新启动本系统，在开头问是否去掉别的工具加入的内容时选“是”：先复制一份留存，"
                                     u"再按本程序的样子重建这张表，每张表的数据都保留。"_s);
        return {};
    }
    // A text bound is stored as its bytes only in a file of UTF-8 (SQLite converts it otherwise).
    bool utf8 = false;
    read = query(guard.handle, u"SELECT encoding FROM pragma_encoding"_s, {},
                 [&utf8](sqlite3_stmt* row) { utf8 = bytesOf(row, 0) == "UTF-8"; });
    if (!read)
        return read;
    QStringList columns;
    TableShape shape;
    read = query(guard.handle, u"SELECT name, type, \"notnull\" FROM pragma_table_info(?) ORDER BY cid"_s, {table},
                 [&](sqlite3_stmt* row) {
                     columns << textOf(row, 0);
                     shape.names.emplace_back(bytesOf(row, 0));
                     shape.keepsText.push_back(utf8 && keepsText(bytesOf(row, 1)));
                     shape.notNull.push_back(sqlite3_column_int(row, 2) != 0);
                 });
    if (!read)
        return read;
    shape.count = int(columns.size());
    shape.reading = ++guard.rows.readings;
    for (int i = 0; i < columns.size(); ++i)
        if (const ValueKind kind = ColumnKinds::kindOf(table, columns[i], columns); kind != ValueKind::Free)
            shape.kinded.emplace_back(i, guard.rows.columnId(table, columns[i], kind));
    const std::vector<KeyDef>& keys = ColumnKinds::keys();
    for (size_t k = 0; k < keys.size(); ++k) {
        if (keys[k].table != table
            || !std::all_of(keys[k].columns.cbegin(), keys[k].columns.cend(), [&](const QString& c) { return columns.contains(c); }))
            continue;
        TableShape::Key key{int(k), {}};
        for (const QString& c : keys[k].columns)
            key.places.push_back(int(columns.indexOf(c)));
        // Counted before the first statement that may change it (countKeys), not here.
        shape.keys.push_back(std::move(key));
    }
    guard.rows.shapes.insert_or_assign(table.toStdString(), std::move(shape));
    return {};
}

Status readHeld(Guard& guard, const QString& table, const QStringList& columns, const std::function<bool(ValueKind)>& wanted,
                Asked& asked, KindChecks::Held* out)
{
    struct Read {
        QString column;
        ValueKind kind;
        QString field;
        qsizetype named = -1;   // its place in out->columns, once it holds a refused value
        std::string last;       // the value of the row before, asked already
        Texts* fine = nullptr;  // what the rules took and refused of its kind
        Texts* refused = nullptr;
    };
    std::vector<Read> read;
    QStringList selects;
    for (const QString& column : columns) {
        const ValueKind kind = ColumnKinds::kindOf(table, column, columns);
        if (kind == ValueKind::Free || !wanted(kind))
            continue;
        selects << quoted(column);
        read.push_back({column, kind, ColumnKinds::fieldOf(table, column, kind), -1, {}, &asked.fine[int(kind)], &asked.refused[int(kind)]});
    }
    if (read.empty())
        return {};
    // One pass over the rows, each value asked once a kind: the rows of one student lie
    // together, so most values are the row before's, and a student's own (学号, 姓名, 手机号)
    // are mostly plain, never asked nor kept; what the rules took is kept as at a write.
    const KindChecks::Rules& asking = rules();
    return query(guard.handle, u"SELECT "_s + selects.join(u", "_s) + u" FROM "_s + quoted(table), {}, [&](sqlite3_stmt* row) {
        for (int i = 0; i < int(read.size()); ++i) {
            Read& r = read[size_t(i)];
            const std::string_view bytes = bytesOf(row, i);
            if (bytes.empty() || bytes == r.last || (asking.plain && asking.plain(r.kind, bytes)))
                continue;
            r.last.assign(bytes);
            Texts& fine = *r.fine;
            if (fine.find(bytes) != fine.end())
                continue;
            Texts& refused = *r.refused;
            bool first = false;
            if (refused.find(bytes) == refused.end()) {
                const QString value = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
                if (!asking.refusal || asking.refusal(r.kind, r.field, value).isEmpty()) {
                    if (fine.size() >= kPassedKept)
                        fine.clear();
                    fine.emplace(bytes);
                    continue;
                }
                refused.emplace(bytes);
                guard.rows.admit(r.kind, bytes);
                first = true;
            }
            if (!out)
                continue;
            if (r.named < 0) {
                r.named = out->columns.size();
                out->columns << KindChecks::HeldColumn{table, r.column, r.field, r.kind, {}};
            }
            QStringList& values = out->columns[r.named].values;
            const QString value = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
            if (first || !values.contains(value))
                values << value;
        }
    });
}

// Every row a statement inserts, changes or deletes in the plan's tables, before it is written.
void beforeRow(void* data, sqlite3* handle, int op, const char* database, const char* table, long long oldRow, long long newRow)
{
    Guard& guard = *static_cast<Guard*>(data);
    ++guard.rowsSeen;
    if (!database || std::strcmp(database, "main") != 0 || !table)
        return;
    // The running statement's own table is found once, before its step (Guard::currentShape).
    const TableShape* found = guard.current && guard.currentShape && guard.current->table == table ? guard.currentShape : nullptr;
    if (!found)
        if (const auto it = guard.rows.shapes.find(std::string_view(table)); it != guard.rows.shapes.end())
            found = &it->second;
    if (found)
        guard.noteWrite(*found, table);
    else
        guard.noteWrite(table);
    if (!found) {
        // Only a statement prepared past the authorizer gets here (none of the program's own),
        // or a row deleted from a table that takes none (it stores no value).
        const QString name = QString::fromUtf8(table);
        if (op != SQLITE_DELETE || !guard.rows.unguardable.contains(name))
            if (ColumnKinds::isChecked(name))
                guard.raise(tableRefusal(table, u"的存入检查尚未就绪，未写入。"_s), [&] { return written(handle, op, table, newRow, false); });
        return;
    }
    const TableShape& shape = *found;
    if (sqlite3_preupdate_count(handle) != shape.count) {
        guard.raise(tableRefusal(table, u"的字段已改变，存入检查未能进行，未写入。"_s), [&] { return written(handle, op, table, newRow, false); });
        return;
    }
    // The program's own UPDATE is asked only of the columns it sets (a lesson written sets one
    // day's teacher of 班级课表, not the other six and the class); a row a trigger writes, or
    // any other statement, is asked whole. The old row is never unpacked: that costs every
    // column of a wide table (选课回信) on every row.
    const KindChecks::Statement* mine = guard.current;
    if (!mine || op == SQLITE_DELETE || mine->table != table || mine->shapeReading != shape.reading
        || sqlite3_preupdate_depth(handle) != 0)
        mine = nullptr;
    const KindChecks::Statement* own = op == SQLITE_UPDATE ? mine : nullptr;
    const auto sets = [own](int place) { return !own || own->setByPlace[size_t(place)] != 0; };
    // A value its own UPDATE or INSERT stores as bound is asked as bound, not unpacked from the
    // row; an upsert's row updated is no row of its INSERT (an UPDATE names the columns it sets).
    const Given* given = mine && !mine->givenByPlace.empty() && (op == SQLITE_UPDATE) == !mine->sets.empty()
        ? mine->givenByPlace.data()
        : nullptr;
    if (op != SQLITE_DELETE)
        for (const auto& [place, id] : shape.kinded) {
            if (!sets(place))
                continue;
            std::string_view bytes;
            if (!newValue(handle, given, place, bytes)) {
                guard.raise(tableRefusal(table, u"的值未能读出，存入检查未能进行，未写入。"_s), [&] { return written(handle, op, table, newRow, false); });
                return;
            }
            if (bytes.empty())
                continue;
            if (const QString refused = guard.rows.judge(id, bytes); !refused.isEmpty()) {
                guard.raise(refused, [&] { return written(handle, op, table, newRow, true); });
                break;
            }
        }
    for (const TableShape::Key& key : shape.keys) {
        if (own && oldRow == newRow && std::none_of(key.places.cbegin(), key.places.cend(), sets))
            continue;
        if (!guard.counts.counted(key.key)) {
            // Every statement that may change it counts it first (countKeys): a row changing it
            // all the same (its counting failed) is refused, never let through unchecked. A row
            // deleted makes no repeat.
            if (op == SQLITE_INSERT || (op == SQLITE_UPDATE && keyMoved(handle, key.places)))
                guard.raise(tableRefusal(table, u"的存入检查尚未就绪，未写入。"_s), [&] { return written(handle, op, table, newRow, false); });
            continue;
        }
        std::string after;
        if (op != SQLITE_DELETE && !newKeyOf(handle, given, key.places, after)) {
            guard.raise(tableRefusal(table, u"的值未能读出，存入检查未能进行，未写入。"_s), [&] { return written(handle, op, table, newRow, false); });
            return;
        }
        if (const QString refused = guard.counts.rowChanged(key.key, op, oldRow, newRow, keyForm(std::move(after))); !refused.isEmpty())
            guard.raise(refused, [&] { return written(handle, op, table, newRow, true); });
    }
}

} // namespace KindGuard
