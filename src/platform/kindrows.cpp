// Asking a row: SQLite's pre-update hook hands every row a statement inserts, changes or deletes
// in the plan's tables, before it is written; each value it is given in a kinded column is put to
// the rules, and its keys are counted. Where the columns stand is read at a table's first write;
// what the plan already holds outside its kinds is read once, and admitted.
#include "platform/kindguard.h"


#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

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

// A key's values a row is given, joined; empty when one of them is not given (a row still being
// filled in is no repeat).
bool newKeyOf(sqlite3* handle, const std::vector<int>& places, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < places.size(); ++i) {
        sqlite3_value* value = nullptr;
        if (sqlite3_preupdate_new(handle, places[i], &value) != SQLITE_OK)
            return false;
        const std::string_view bytes = valueBytes(value);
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

QString tableRefusal(const char* table, const QString& why)
{
    return u"表“"_s + QString::fromUtf8(table) + u"”"_s + why;
}

} // namespace

namespace KindGuard {

Status query(sqlite3* handle, const QString& sql, const QStringList& binds, const std::function<void(sqlite3_stmt*)>& row)
{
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

Result<QHash<QString, QStringList>> tableColumns(sqlite3* handle)
{
    QHash<QString, QStringList> out;
    const Status read = query(handle,
                              u"SELECT m.name, c.name FROM sqlite_master AS m, pragma_table_info(m.name) AS c "
                              u"WHERE m.type = 'table' ORDER BY m.name, c.cid"_s,
                              {}, [&out](sqlite3_stmt* row) { out[textOf(row, 0)] << textOf(row, 1); });
    if (!read)
        return Result<QHash<QString, QStringList>>::failure(read.error());
    return out;
}

int Rows::columnId(const QString& table, const QString& column, ValueKind kind)
{
    const QString key = table + QLatin1Char(kJoin) + column;
    if (const auto it = m_ids.constFind(key); it != m_ids.cend()) {
        m_columns[size_t(*it)].kind = kind;
        return *it;
    }
    m_columns.push_back({table, column, ColumnKinds::fieldOf(table, column, kind), kind});
    m_ids.insert(key, int(m_columns.size() - 1));
    return int(m_columns.size() - 1);
}

QString Rows::judge(int id, std::string_view bytes)
{
    const Column& c = m_columns[size_t(id)];
    if (rules().plain && rules().plain(c.kind, bytes))
        return {};
    Texts& passed = m_passed[int(c.kind)];
    if (passed.find(bytes) != passed.end())
        return {};
    const QString refused = rules().refusal ? rules().refusal(c.kind, c.field, QString::fromUtf8(bytes.data(), qsizetype(bytes.size())))
                                            : QString();
    if (refused.isEmpty()) {
        if (passed.size() >= kPassedKept)
            passed.clear();
        passed.emplace(bytes);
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
    bool hooked = true;
    Status read = query(guard.handle, u"SELECT type, wr FROM pragma_table_list WHERE schema = 'main' AND name = ?"_s, {table},
                        [&hooked](sqlite3_stmt* row) {
                            hooked = bytesOf(row, 0) == "table" && sqlite3_column_int(row, 1) == 0;
                        });
    if (!read)
        return read;
    if (!hooked) {
        guard.rows.unguardable.insert(
            table, u"表“"_s + table + u"”被别的工具改成了无行号表（WITHOUT ROWID）或虚拟表，写入它的值无法检查，未写入。"
                                     u"请先一键备份，再一键清空（换成空白文件），然后一键恢复。"_s);
        return {};
    }
    QStringList columns;
    TableShape shape;
    read = query(guard.handle, u"SELECT name FROM pragma_table_info(?) ORDER BY cid"_s, {table}, [&](sqlite3_stmt* row) {
        columns << textOf(row, 0);
        shape.names.emplace_back(bytesOf(row, 0));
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
        shape.keys.push_back(std::move(key));
        if (!guard.counts.counted(int(k)))
            if (Status counted = guard.counts.count(guard.handle, int(k)); !counted)
                return counted;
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
    };
    std::vector<Read> read;
    QStringList selects;
    for (const QString& column : columns) {
        const ValueKind kind = ColumnKinds::kindOf(table, column, columns);
        if (kind == ValueKind::Free || !wanted(kind))
            continue;
        selects << quoted(column);
        read.push_back({column, kind, ColumnKinds::fieldOf(table, column, kind), -1, {}});
    }
    if (read.empty())
        return {};
    // One pass over the rows, each value asked once a kind: the rows of one student lie
    // together, so most values are the row before's, and a student's own (学号, 姓名, 手机号)
    // are mostly plain, never asked nor kept; what the rules took is kept as at a write.
    return query(guard.handle, u"SELECT "_s + selects.join(u", "_s) + u" FROM "_s + quoted(table), {}, [&](sqlite3_stmt* row) {
        for (int i = 0; i < int(read.size()); ++i) {
            Read& r = read[size_t(i)];
            const std::string_view bytes = bytesOf(row, i);
            if (bytes.empty() || bytes == r.last || (rules().plain && rules().plain(r.kind, bytes)))
                continue;
            r.last.assign(bytes);
            Texts& fine = asked.fine[int(r.kind)];
            if (fine.find(bytes) != fine.end())
                continue;
            Texts& refused = asked.refused[int(r.kind)];
            bool first = false;
            if (refused.find(bytes) == refused.end()) {
                const QString value = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
                if (!rules().refusal || rules().refusal(r.kind, r.field, value).isEmpty()) {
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
    if (!database || std::strcmp(database, "main") != 0 || !table)
        return;
    const auto found = guard.rows.shapes.find(std::string_view(table));
    if (found == guard.rows.shapes.end()) {
        // Only a statement prepared past the authorizer gets here (none of the program's own),
        // or a row deleted from a table that takes none (it stores no value).
        const QString name = QString::fromUtf8(table);
        if (op != SQLITE_DELETE || !guard.rows.unguardable.contains(name))
            if (ColumnKinds::isChecked(name))
                guard.raise(tableRefusal(table, u"的存入检查尚未就绪，未写入。"_s));
        return;
    }
    const TableShape& shape = found->second;
    if (sqlite3_preupdate_count(handle) != shape.count) {
        guard.raise(tableRefusal(table, u"的字段已改变，存入检查未能进行，未写入。"_s));
        return;
    }
    // The program's own UPDATE is asked only of the columns it sets (a lesson written sets one
    // day's teacher of 班级课表, not the other six and the class); a row a trigger writes, or
    // any other statement, is asked whole. The old row is never unpacked: that costs every
    // column of a wide table (选课回信) on every row.
    const KindChecks::Statement* own = guard.current;
    if (!own || op != SQLITE_UPDATE || own->table != table || own->shapeReading != shape.reading
        || sqlite3_preupdate_depth(handle) != 0)
        own = nullptr;
    const auto sets = [own](int place) { return !own || own->setByPlace[size_t(place)] != 0; };
    if (op != SQLITE_DELETE)
        for (const auto& [place, id] : shape.kinded) {
            if (!sets(place))
                continue;
            sqlite3_value* now = nullptr;
            if (sqlite3_preupdate_new(handle, place, &now) != SQLITE_OK) {
                guard.raise(tableRefusal(table, u"的值未能读出，存入检查未能进行，未写入。"_s));
                return;
            }
            const std::string_view bytes = valueBytes(now);
            if (bytes.empty())
                continue;
            if (const QString refused = guard.rows.judge(id, bytes); !refused.isEmpty()) {
                guard.raise(refused);
                break;
            }
        }
    for (const TableShape::Key& key : shape.keys) {
        if (!guard.counts.counted(key.key))
            continue;
        if (own && oldRow == newRow && std::none_of(key.places.cbegin(), key.places.cend(), sets))
            continue;
        std::string after;
        if (op != SQLITE_DELETE && !newKeyOf(handle, key.places, after)) {
            guard.raise(tableRefusal(table, u"的值未能读出，存入检查未能进行，未写入。"_s));
            return;
        }
        if (const QString refused = guard.counts.rowChanged(key.key, op, oldRow, newRow, keyForm(std::move(after))); !refused.isEmpty())
            guard.raise(refused);
    }
}

} // namespace KindGuard
