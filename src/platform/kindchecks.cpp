// The checks of kinds and keys on a connection: installing SQLite's hooks, the statement's run
// (Run) meeting them, what the plan held, and what the file holds that they cannot check. The
// work is done by role in kindstatement.cpp, kindrows.cpp and kindcounts.cpp.
#include "platform/kindchecks.h"

#include "platform/connectionstate.h"
#include "platform/kindguard.h"
#include "platform/schema.h"

#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

using KindChecks::Statement;
using KindGuard::Guard;

// Around a refusal in SQLite's words of the failed statement, so that whoever shows the failure
// finds it whole among the driver's other words (refusalIn).
const QString kOpen = u"〔拒存〕"_s;
const QString kClose = u"〔/拒存〕"_s;

KindChecks::Rules& storedRules()
{
    static KindChecks::Rules r;
    return r;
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

// By the connection's handle, as every statement asks: no name compared.
std::unordered_map<sqlite3*, Guard*>& byHandle()
{
    static std::unordered_map<sqlite3*, Guard*> all;
    return all;
}

// The connection asked last, asked again by each step of a statement (before it, after it, its
// refusal, what a commit holds): found once.
struct LastAsked {
    sqlite3* handle = nullptr;
    Guard* guard = nullptr;
};

LastAsked& lastAsked()
{
    static LastAsked last;
    return last;
}

Guard* guardOf(sqlite3* handle)
{
    LastAsked& last = lastAsked();
    if (handle && handle == last.handle)
        return last.guard;
    const auto it = byHandle().find(handle);
    Guard* guard = it == byHandle().end() ? nullptr : it->second;
    last = {handle, guard};
    return guard;
}

// A transaction still holding a refused row is not committed: SQLite rolls it back instead.
int beforeCommit(void* data)
{
    auto* guard = static_cast<Guard*>(data);
    if (!guard->counts.pending().isEmpty())
        return 1;
    // Taken as committed now: a commit that fails after this names a table more, never one less.
    if (!guard->writing.isEmpty()) {
        guard->written.unite(guard->writing);
        guard->writing.clear();
        ++guard->writeMark;
    }
    return 0;
}

void afterRollback(void* data)
{
    auto* guard = static_cast<Guard*>(data);
    guard->counts.rolledBack();
    if (!guard->writing.isEmpty()) {
        guard->writing.clear();
        ++guard->writeMark;
    }
    // A shape the rollback undid: every table's read again at its next write.
    if (std::exchange(guard->reshapedInTransaction, false)) {
        guard->rows.shapes.clear();
        guard->currentShape = nullptr;
    }
}

// The kinds of a table's columns as they stand.
std::vector<ValueKind> kindsOf(const QString& table, const QStringList& columns)
{
    std::vector<ValueKind> out;
    for (const QString& column : columns)
        if (const ValueKind kind = ColumnKinds::kindOf(table, column, columns);
            kind != ValueKind::Free && std::find(out.begin(), out.end(), kind) == out.end())
            out.push_back(kind);
    return out;
}

QString readKey(const QString& table, ValueKind kind)
{
    return table + QLatin1Char(KindGuard::kJoin) + QString::number(int(kind));
}

// What the plan holds of a kind, read before it is first written or taken away: a name the plan
// held outside its kind in one table may be written into another (a check and save copies
// 设课表's teachers into 任课表), a table not written yet still holds what it held at opening, and
// a table emptied and written back whole takes back what it held. A statement reads only what
// its columns need: a value it writes, of that kind in every table; a value it takes away (a
// column it sets, a row it deletes), of that kind in its own table; so a column no rule reads
// costs nothing. The tables of a row per student are read for a write to one of them (a
// student's week takes his 导师班 from his reply), never for the rest of the plan, which takes
// nothing of a student's values.
using KindChecks::Statement;
using Need = Statement::Need;
using Needs = std::vector<Need>;

size_t kindPlace(int kind, bool students)
{
    return size_t(kind) * 2 + (students ? 1 : 0);
}

bool kindRead(const Guard& guard, int kind, bool students)
{
    const size_t at = kindPlace(kind, students);
    return at < guard.kindsRead.size() && guard.kindsRead[at] != 0;
}

Status readHeldOf(Guard& guard, const Needs& needs, const QString& own)
{
    if (guard.rows.allRead || std::all_of(needs.cbegin(), needs.cend(), [&](const Need& need) {
            return need.everywhere ? kindRead(guard, need.kind, need.students)
                                   : guard.rows.valuesRead.contains(readKey(own, ValueKind(need.kind)));
        }))
        return {};
    const Result<QHash<QString, QStringList>> tables = KindGuard::tableColumns(guard);
    if (!tables)
        return Status::failure(tables.error());
    KindGuard::Asked asked;
    for (auto it = tables->cbegin(); it != tables->cend(); ++it) {
        const bool students = ColumnKinds::isPerStudent(it.key());
        const bool isOwn = it.key() == own;
        std::vector<ValueKind> unread;
        for (const ValueKind kind : kindsOf(it.key(), it.value()))
            if (std::any_of(needs.cbegin(), needs.cend(),
                            [&](const Need& need) {
                                return need.kind == int(kind) && (need.everywhere ? need.students || !students : isOwn);
                            })
                && !guard.rows.valuesRead.contains(readKey(it.key(), kind)))
                unread.push_back(kind);
        if (unread.empty())
            continue;
        const auto wanted = [&unread](ValueKind kind) { return std::find(unread.begin(), unread.end(), kind) != unread.end(); };
        if (Status read = KindGuard::readHeld(guard, it.key(), it.value(), wanted, asked, nullptr); !read)
            return read;
        for (const ValueKind kind : unread)
            guard.rows.valuesRead.insert(readKey(it.key(), kind));
    }
    for (const Need& need : needs) {
        if (!need.everywhere)
            continue;
        const size_t at = kindPlace(need.kind, need.students);
        if (guard.kindsRead.size() <= at)
            guard.kindsRead.resize(at + 1);
        guard.kindsRead[at] = 1;
        // Every table read for the students is read for the rest of the plan too.
        guard.kindsRead[kindPlace(need.kind, false)] = 1;
    }
    return {};
}

void addNeed(Needs& needs, ValueKind kind, bool students, bool everywhere)
{
    const Need need{int(kind), students, everywhere};
    if (std::find(needs.cbegin(), needs.cend(), need) == needs.cend())
        needs.push_back(need);
}

// What a statement of the program's own needs read: every kind of a row it inserts, the kinds of
// its UPDATE's columns, every kind of its own table where it deletes rows; and every kind of a
// table its triggers write.
Needs needsOf(const Guard& guard, const Statement& said, const KindGuard::TableShape& shape)
{
    Needs out;
    const bool students = ColumnKinds::isPerStudent(QString::fromStdString(said.table));
    for (const auto& [place, id] : shape.kinded) {
        const ValueKind kind = guard.rows.column(id).kind;
        if (said.inserts || (!said.sets.empty() && said.setByPlace[size_t(place)]))
            addNeed(out, kind, students, true);
        if (said.deletes)
            addNeed(out, kind, students, false);
    }
    for (const std::string& other : said.others) {
        const auto found = guard.rows.shapes.find(other);
        if (found == guard.rows.shapes.end())
            continue;
        for (const auto& [place, id] : found->second.kinded)
            addNeed(out, guard.rows.column(id).kind, ColumnKinds::isPerStudent(QString::fromStdString(other)), true);
    }
    return out;
}

// The columns of text its UPDATE or INSERT sets to a parameter or NULL, where they stand in
// `shape`: its text is read once (KindGuard::setsOf), and taken only when SQLite agrees with it:
// an UPDATE's columns are the very ones the authorizer named, in their order, each once; an
// INSERT is one the authorizer named as one (no column set, no row deleted); and its parameters
// are the anonymous ones SQLite counts. Otherwise every value is asked of the row.
void readGiven(sqlite3_stmt* statement, Statement& said, const KindGuard::TableShape& shape)
{
    if (!said.textRead) {
        said.textRead = true;
        const char* sql = sqlite3_sql(statement);
        KindGuard::SetsRead read = KindGuard::setsOf(sql ? std::string_view(sql) : std::string_view());
        bool agrees = read.simple && read.parameters == sqlite3_bind_parameter_count(statement)
            && (read.inserts ? said.sets.empty() && !said.deletes : read.sets.size() == said.sets.size());
        for (int i = 1; agrees && i <= read.parameters; ++i)
            agrees = sqlite3_bind_parameter_name(statement, i) == nullptr;
        for (size_t i = 0; agrees && !read.inserts && i < said.sets.size(); ++i)
            agrees = KindGuard::sameName(read.sets[i].first, said.sets[i])
                && std::count(said.sets.cbegin(), said.sets.cend(), said.sets[i]) == 1;
        for (size_t i = 0; agrees && read.inserts && i < read.sets.size(); ++i)
            for (size_t j = 0; agrees && j < i; ++j)
                agrees = read.sets[i].first.empty() || !KindGuard::sameName(read.sets[i].first, read.sets[j].first);
        if (agrees)
            said.givenSets = std::move(read.sets);
    }
    said.givenByPlace.clear();
    said.givenPlaces.clear();
    // An INSERT naming no columns gives each in the table's order, all of them or none.
    const bool byOrder = !said.givenSets.empty() && said.givenSets.front().first.empty();
    if (byOrder && said.givenSets.size() != shape.names.size())
        return;
    for (size_t i = 0; i < said.givenSets.size(); ++i) {
        const auto& [column, parameter] = said.givenSets[i];
        const auto at = byOrder ? shape.names.cbegin() + qsizetype(i)
                                : std::find_if(shape.names.cbegin(), shape.names.cend(),
                                               [&column](const std::string& name) { return KindGuard::sameName(column, name); });
        if (at == shape.names.cend() || !shape.keepsText[size_t(at - shape.names.cbegin())])
            continue;
        const int place = int(at - shape.names.cbegin());
        // Only a value the hook asks, of its kind or for a key, is worth knowing.
        const bool asked = std::any_of(shape.kinded.cbegin(), shape.kinded.cend(), [place](const auto& k) { return k.first == place; })
            || std::any_of(shape.keys.cbegin(), shape.keys.cend(), [place](const KindGuard::TableShape::Key& key) {
                   return std::find(key.places.cbegin(), key.places.cend(), place) != key.places.cend();
               });
        if (!asked)
            continue;
        said.givenByPlace.resize(shape.names.size());
        said.givenByPlace[size_t(place)].parameter = parameter;
        said.givenPlaces.push_back(place);
    }
}

// Whether a row the statement that failed was refused for is still as it was written (SQLite
// kept it: OR FAIL, a trigger's RAISE(FAIL)) rather than undone; one that cannot be read back
// counts as kept.
bool stillWritten(Guard& guard)
{
    const KindGuard::OwnRead own;
    for (const KindGuard::RefusedRow& row : guard.refusedRows) {
        if (row.values.empty())
            return true;
        const KindGuard::TableShape* shape = nullptr;
        if (const auto it = guard.rows.shapes.find(row.table); it != guard.rows.shapes.end() && it->second.names.size() == row.values.size())
            shape = &it->second;
        if (!shape)
            return true;
        QString sql = u"SELECT count(*) FROM "_s + KindGuard::quoted(QString::fromStdString(row.table)) + u" WHERE rowid = ?"_s;
        for (const std::string& name : shape->names)
            sql += u" AND "_s + KindGuard::quoted(QString::fromStdString(name)) + u" IS ?"_s;
        sqlite3_stmt* read = nullptr;
        int rc = sqlite3_prepare16_v2(guard.handle, sql.utf16(), int(sql.size() * sizeof(char16_t)), &read, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_bind_int64(read, 1, row.rowid);
        for (size_t i = 0; rc == SQLITE_OK && i < row.values.size(); ++i)
            rc = sqlite3_bind_value(read, int(i) + 2, row.values[i].get());
        const bool there = rc == SQLITE_OK && sqlite3_step(read) == SQLITE_ROW && sqlite3_column_int64(read, 0) > 0;
        const bool readBack = rc == SQLITE_OK;
        sqlite3_finalize(read);
        if (there || !readBack)
            return true;
    }
    return false;
}

Status provideFor(Guard& guard)
{
    if (Status s = guard.counts.recount(guard.handle); !s)
        return s;
    QSet<QString> wanted = std::exchange(guard.wanted, {});
    for (auto it = wanted.begin(); it != wanted.end();)
        it = guard.rows.shapes.find(it->toStdString()) != guard.rows.shapes.end() ? wanted.erase(it) : std::next(it);
    if (wanted.isEmpty())
        return KindGuard::countKeys(guard, std::exchange(guard.wantedKeys, {}));
    // A table's first write asks whether the file's tables changed since they were read (another
    // program added a column): what the plan holds of each kind is then read again where new.
    if (const Result<QHash<QString, QStringList>> tables = KindGuard::tableColumns(guard); !tables)
        return Status::failure(tables.error());
    for (const QString& table : std::as_const(wanted))
        if (Status s = KindGuard::readShape(guard, table); !s)
            return s;
    return KindGuard::countKeys(guard, std::exchange(guard.wantedKeys, {}));
}

} // namespace

namespace KindGuard {

const KindChecks::Rules& rules()
{
    return storedRules();
}

Status countKeys(Guard& guard, const std::vector<int>& keys)
{
    for (const int key : keys) {
        if (guard.counts.counted(key))
            continue;
        const auto shape = guard.rows.shapes.find(ColumnKinds::keys()[size_t(key)].table.toStdString());
        if (shape == guard.rows.shapes.end()
            || std::none_of(shape->second.keys.cbegin(), shape->second.keys.cend(), [key](const KindGuard::TableShape::Key& k) { return k.key == key; }))
            continue;
        if (Status counted = guard.counts.count(guard.handle, key); !counted)
            return counted;
    }
    return {};
}

Status readHeldOfTable(Guard& guard, const QString& table)
{
    const Result<QHash<QString, QStringList>> tables = tableColumns(guard);
    if (!tables)
        return Status::failure(tables.error());
    Needs needs;
    for (const ValueKind kind : kindsOf(table, tables->value(table)))
        addNeed(needs, kind, ColumnKinds::isPerStudent(table), true);
    return readHeldOf(guard, needs, table);
}

} // namespace KindGuard

namespace KindChecks {

void setRules(Rules r)
{
    storedRules() = std::move(r);
}

bool hasRules()
{
    return static_cast<bool>(storedRules().refusal);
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
    kept.handle = handle;
    byHandle()[handle] = &kept;
    lastAsked() = {};
    sqlite3_set_authorizer(handle, KindGuard::authorize, &kept);
    sqlite3_preupdate_hook(handle, KindGuard::beforeRow, &kept);
    sqlite3_commit_hook(handle, beforeCommit, &kept);
    sqlite3_rollback_hook(handle, afterRollback, &kept);
    sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, KindGuard::traced, &kept);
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
        sqlite3_trace_v2(handle, 0, nullptr, nullptr);
    }
    guards().erase(it);
    lastAsked() = {};
}

void shapeChanging(const QSqlDatabase& db)
{
    if (Guard* guard = guardOf(db))
        guard->shaping = true;
}

void shapeChanged(const QSqlDatabase& db)
{
    Guard* guard = guardOf(db);
    if (!guard)
        return;
    guard->shaping = false;
    if (sqlite3_get_autocommit(guard->handle))
        guard->reshapedInTransaction = false;
}

bool provide(const QSqlDatabase& db, QString* failure)
{
    Guard* guard = guardOf(db);
    if (!guard || !guard->denial.isEmpty() || (guard->wanted.isEmpty() && guard->wantedKeys.empty()))
        return false;
    const Status made = provideFor(*guard);
    if (!made && failure)
        *failure = u"无法在数据库连接上设置存入检查："_s + made.error();
    return made.ok();
}

void preparing(sqlite3* handle, const QString& sql)
{
    if (Guard* guard = guardOf(handle)) {
        guard->collected = {};
        guard->collecting = true;
        // A refusal said now is this statement's own (Run takes it when it does not prepare).
        guard->denial.clear();
        guard->raised.clear();
        // SQLite deletes a table's rows one by one, each through the hook, where a hook is set as
        // a DELETE without WHERE is prepared; prepared without, it empties the table at once, and
        // ran() reads its keys again (no value is asked of a row deleted). Only a DELETE: other
        // statements prepared without a hook may copy rows in a form the hook cannot read (an
        // INSERT … SELECT of a table of one shape), and a text read wrongly here costs speed only.
        const QStringView text = QStringView(sql).trimmed();
        if (text.startsWith(u"DELETE"_s, Qt::CaseInsensitive) && (text.size() == 6 || !text[6].isLetterOrNumber()))
            sqlite3_preupdate_hook(handle, nullptr, nullptr);
    }
}

Statement prepared(sqlite3* handle)
{
    Guard* guard = guardOf(handle);
    if (!guard)
        return {};
    guard->collecting = false;
    sqlite3_preupdate_hook(handle, KindGuard::beforeRow, guard);
    return std::exchange(guard->collected, {});
}

Status beforeStep(const QSqlDatabase& db, sqlite3_stmt* statement, Statement& said, const std::vector<Bound>& bound)
{
    Guard* guard = guardOf(sqlite3_db_handle(statement));
    if (!guard)
        return {};
    guard->denial.clear();
    guard->current = nullptr;
    guard->rowsSeen = 0;
    guard->settleEnded();
    guard->starting();
    if (!sqlite3_stmt_readonly(statement)) {
        // Outside a transaction a write commits alone, which a refused row another statement
        // still holds open (one left giving rows) forbids: it would be rolled back with that row.
        if (!guard->counts.pending().isEmpty() && sqlite3_get_autocommit(guard->handle))
            return Status::failure(kOpen + guard->counts.pending() + kClose);
        if (Status s = guard->counts.recount(guard->handle); !s)
            return Status::failure(u"无法在数据库连接上设置存入检查："_s + s.error());
        // A key is counted before the first statement that may change it, not at its table's
        // first write: setting a student's other columns never reads every 学号.
        if (Status s = KindGuard::countKeys(*guard, said.keys); !s)
            return Status::failure(u"无法在数据库连接上设置存入检查："_s + s.error());
    }
    guard->own = statement;
    if (said.table.empty())
        return {};
    const auto shape = guard->rows.shapes.find(said.table);
    if (shape == guard->rows.shapes.end())
        return {};
    // Where the columns it sets stand in the table as it is now, worked out once a shape.
    if (said.shapeReading != shape->second.reading) {
        said.setByPlace.assign(shape->second.names.size(), 0);
        for (size_t place = 0; place < shape->second.names.size(); ++place)
            said.setByPlace[place] =
                std::find(said.sets.cbegin(), said.sets.cend(), shape->second.names[place]) != said.sets.cend();
        readGiven(statement, said, shape->second);
        said.shapeReading = shape->second.reading;
    }
    // What the plan holds is admitted before anything is asked of a value.
    if (said.needsAt != guard->rows.readings) {
        said.needs = needsOf(*guard, said, shape->second);
        said.needsAt = guard->rows.readings;
        said.readAt = 0;
    }
    // Read once a statement, until the file's tables change.
    if (said.readAt != guard->heldEpoch) {
        if (Status s = readHeldOf(*guard, said.needs, QString::fromStdString(said.table)); !s)
            return Status::failure(u"无法在数据库连接上设置存入检查："_s + s.error());
        said.readAt = guard->heldEpoch;
    }
    for (const int place : said.givenPlaces) {
        Statement::Given& given = said.givenByPlace[size_t(place)];
        const Bound value = given.parameter == 0                   ? Bound{Bound::Type::Null, {}}
                            : size_t(given.parameter) <= bound.size() ? bound[size_t(given.parameter - 1)]
                                                                      : Bound{};
        // A NULL where the column takes none may be stored as its default instead: the row tells.
        given.known = value.type == Bound::Type::Text || (value.type == Bound::Type::Null && !shape->second.notNull[size_t(place)]);
        given.bytes = value.bytes;
    }
    guard->current = &said;
    guard->currentShape = &shape->second;
    return {};
}

QString takeRefusal(sqlite3* handle)
{
    Guard* guard = guardOf(handle);
    if (!guard)
        return {};
    guard->current = nullptr;
    guard->own = nullptr;
    const QString refused = !guard->raised.isEmpty() ? std::exchange(guard->raised, {}) : std::exchange(guard->denial, {});
    return refused.isEmpty() ? QString() : kOpen + refused + kClose;
}

QString takeRefusal(const QSqlDatabase& db)
{
    return takeRefusal(ConnectionState::handleOf(db));
}

QString pendingRefusal(sqlite3* handle)
{
    const Guard* guard = guardOf(handle);
    return guard && !guard->counts.pending().isEmpty() ? kOpen + guard->counts.pending() + kClose : QString();
}

void ran(sqlite3* handle, const Statement& said, bool ok, bool wrote)
{
    Guard* guard = guardOf(handle);
    if (!guard)
        return;
    guard->current = nullptr;
    guard->own = nullptr;
    if (!ok)
        guard->raised.clear();
    // Its rows deleted without passing the hook: the table was emptied at once (preparing()).
    if (ok && said.deletes && guard->rowsSeen == 0 && sqlite3_changes(handle) > 0) {
        guard->counts.emptied(said.table);
        guard->noteWrite(said.table.c_str());
        for (const std::string& other : said.others)
            guard->noteWrite(other.c_str());
    }
    // SQLite counts a failed statement's changes only when it kept them (OR FAIL); its triggers'
    // rows it never counts, kept or undone, so a row a trigger was refused for is read back.
    const bool rowsKept = !ok && wrote
        && (sqlite3_changes(handle) > 0 || (guard->counts.pendingIsCurrent() && stillWritten(*guard)));
    guard->counts.ran(said, ok, wrote, guard->counts.holdsTransaction() && guard->transactionEnded(), rowsKept);
    // A rollback to a savepoint undoes a change of shape made since it too.
    if (ok && said.control == Statement::Control::RollbackTo && guard->reshapedInTransaction) {
        guard->rows.shapes.clear();
        guard->currentShape = nullptr;
    }
    if (sqlite3_get_autocommit(handle))
        guard->reshapedInTransaction = false;
}

void settle(const QSqlDatabase& db, const QString& table)
{
    Guard* guard = guardOf(db);
    if (!guard)
        return;
    guard->denial.clear();
    guard->current = nullptr;
    guard->settleEnded();
    guard->starting();
    if (ColumnKinds::isChecked(table) && guard->rows.shapes.find(table.toStdString()) == guard->rows.shapes.end())
        guard->wanted.insert(table);
    // A failure here leaves the table unread: the authorizer then refuses the write.
    if (provideFor(*guard))
        static_cast<void>(KindGuard::readHeldOfTable(*guard, table));
}

void admit(const QSqlDatabase& db, ValueKind kind, const QStringList& values)
{
    Guard* guard = guardOf(db);
    if (!guard)
        return;
    for (const QString& value : values) {
        const QByteArray bytes = value.toUtf8();
        guard->rows.admit(kind, std::string_view(bytes.constData(), size_t(bytes.size())));
    }
}

Result<Held> held(const QSqlDatabase& db)
{
    Guard* guard = guardOf(db);
    if (!guard)
        return Held{};
    const Result<QHash<QString, QStringList>> tables = KindGuard::tableColumns(*guard);
    if (!tables)
        return Result<Held>::failure(tables.error());
    Held out;
    KindGuard::Asked asked;
    bool all = true;
    for (const TableDef& def : Schema::tables()) {
        const auto present = tables->constFind(def.name);
        if (present == tables->cend())
            continue;
        if (ColumnKinds::isPerStudent(def.name)) {
            all = false;
            continue;
        }
        if (Status read = KindGuard::readHeld(*guard, def.name, *present, [](ValueKind) { return true; }, asked, &out); !read)
            return Result<Held>::failure(read.error());
        for (const ValueKind kind : kindsOf(def.name, *present))
            guard->rows.valuesRead.insert(readKey(def.name, kind));
        const std::vector<KeyDef>& keys = ColumnKinds::keys();
        for (size_t k = 0; k < keys.size(); ++k) {
            if (keys[k].table != def.name
                || !std::all_of(keys[k].columns.cbegin(), keys[k].columns.cend(), [&](const QString& c) { return present->contains(c); }))
                continue;
            if (Status read = guard->counts.heldTwice(guard->handle, int(k), &out.repeats); !read)
                return Result<Held>::failure(read.error());
        }
    }
    guard->rows.allRead = all;
    return out;
}

RepeatsDeferred::RepeatsDeferred(const QSqlDatabase& db) : m_db(db)
{
    if (Guard* guard = guardOf(m_db))
        ++guard->counts.deferred;
}

RepeatsDeferred::~RepeatsDeferred()
{
    if (Guard* guard = guardOf(m_db))
        guard->counts.deferred = std::max(0, guard->counts.deferred - 1);
}

QString RepeatsDeferred::left() const
{
    Guard* guard = guardOf(m_db);
    if (!guard)
        return {};
    if (Status s = guard->counts.recount(guard->handle); !s)
        return s.error();
    const QString refused = guard->counts.left();
    return refused.isEmpty() ? QString() : kOpen + refused + kClose;
}

QSet<QString> takeWritten(const QSqlDatabase& db)
{
    Guard* guard = guardOf(db);
    if (!guard)
        return {};
    QSet<QString> out = std::exchange(guard->written, {});
    if (!guard->writing.isEmpty()) {
        out.unite(guard->writing);
        guard->writing.clear();
        ++guard->writeMark;
    }
    return out;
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
