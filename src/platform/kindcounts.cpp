// Counting keys and savepoints: the rows of each value of a key, kept by rowid from the key's
// table's first write and followed row by row, so a second row of a value is refused where it is
// written; the savepoints open, by name, so that the refusal of a row is dropped exactly when the
// row is undone, and held until then.
#include "platform/kindguard.h"

#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;

namespace {

using KindChecks::Statement;

// A key's values as one text, empty parts as ''.
QString keyText(const QStringList& columns)
{
    QStringList parts;
    for (const QString& c : columns)
        parts << u"coalesce(CAST("_s + KindGuard::quoted(c) + u" AS TEXT), '')"_s;
    return parts.join(u" || char(31) || "_s);
}

// Whether every value of the key is given.
QString keyGiven(const QStringList& columns)
{
    QStringList parts;
    for (const QString& c : columns)
        parts << u"coalesce(CAST("_s + KindGuard::quoted(c) + u" AS TEXT), '') <> ''"_s;
    return parts.join(u" AND "_s);
}

// The place of the innermost savepoint of that name, as SQLite finds it; the count when none.
size_t savepointOf(const std::vector<std::string>& open, const std::string& name)
{
    for (size_t i = open.size(); i > 0; --i)
        if (open[i - 1] == name)
            return i - 1;
    return open.size();
}

} // namespace

namespace KindGuard {

std::string keyForm(std::string bytes)
{
    if (!rules().form || bytes.empty())
        return bytes;
    // ASCII with no blank at a part's end is its own form, and so are most keys: no text is made
    // for them.
    const auto edge = [](char c) { return c == ' ' || c == '\t'; };
    bool settled = !edge(bytes.front()) && !edge(bytes.back());
    for (size_t i = 0; settled && i < bytes.size(); ++i)
        settled = static_cast<unsigned char>(bytes[i]) < 0x80
            && !(bytes[i] == kJoin && ((i > 0 && edge(bytes[i - 1])) || (i + 1 < bytes.size() && edge(bytes[i + 1]))));
    if (settled)
        return bytes;
    QStringList parts = QString::fromUtf8(bytes.data(), qsizetype(bytes.size())).split(QLatin1Char(kJoin));
    for (QString& part : parts)
        if ((part = rules().form(part)).isEmpty())
            return {};
    return parts.join(QLatin1Char(kJoin)).toStdString();
}

Counts::Counts() : m_keys(ColumnKinds::keys().size()) {}

Status Counts::count(sqlite3* handle, int k)
{
    const KeyDef& def = ColumnKinds::keys()[size_t(k)];
    ByText<int> counts;
    std::unordered_map<qint64, std::string> rows;
    const Status read = query(handle,
                              u"SELECT rowid, CASE WHEN "_s + keyGiven(def.columns) + u" THEN "_s + keyText(def.columns)
                                  + u" ELSE '' END FROM "_s + quoted(def.table),
                              {}, [&](sqlite3_stmt* row) {
                                  std::string value = keyForm(std::string(bytesOf(row, 1)));
                                  if (!value.empty())
                                      ++counts[value];
                                  rows.emplace(sqlite3_column_int64(row, 0), std::move(value));
                              });
    if (!read)
        return read;
    Key& key = m_keys[size_t(k)];
    // The first reading is the plan as it was opened: a value it lists twice stays admitted twice.
    if (!key.heldRead) {
        for (const auto& [value, n] : counts)
            if (n > 1)
                key.held.emplace(value, n);
        key.heldRead = true;
    }
    key.counts = std::move(counts);
    key.rows = std::move(rows);
    key.counted = true;
    key.stale = false;
    // Read inside a transaction, the rows may hold what a rollback takes back (a row another
    // column's UPDATE OR REPLACE deleted before the key was counted): a rollback reads it again.
    if (!sqlite3_get_autocommit(handle)) {
        key.touched = true;
        m_touched = true;
    }
    return {};
}

Status Counts::heldTwice(sqlite3* handle, int k, QVector<KindChecks::HeldRepeat>* out)
{
    const KeyDef& def = ColumnKinds::keys()[size_t(k)];
    Key& key = m_keys[size_t(k)];
    // Counted by hash, not grouped by SQLite, whose sort of a large key cost more than the rest of
    // the reading. Named in the order of the values, as the sort gave them.
    ByText<int> seen;
    const Status read = query(handle,
                              u"SELECT "_s + keyText(def.columns) + u" FROM "_s + quoted(def.table) + u" WHERE "_s
                                  + keyGiven(def.columns),
                              {}, [&seen](sqlite3_stmt* row) {
                                  const std::string_view value = bytesOf(row, 0);
                                  if (const auto it = seen.find(value); it != seen.end())
                                      ++it->second;
                                  else
                                      seen.emplace(value, 1);
                              });
    if (!read)
        return read;
    std::vector<std::pair<std::string, int>> twice;
    for (auto& [value, n] : seen)
        if (n > 1)
            twice.emplace_back(value, n);
    std::sort(twice.begin(), twice.end());
    for (const auto& [value, n] : twice) {
        if (!key.heldRead)
            key.held[keyForm(value)] += n;
        if (out)
            *out << KindChecks::HeldRepeat{def.table, def.what, QString::fromStdString(value).remove(QLatin1Char(kJoin)), n};
    }
    key.heldRead = true;
    return {};
}

QString Counts::rowChanged(int k, int op, qint64 oldRow, qint64 newRow, std::string after)
{
    Key& key = m_keys[size_t(k)];
    std::string before;
    if (op != SQLITE_INSERT)
        if (const auto it = key.rows.find(oldRow); it != key.rows.end()) {
            before = std::move(it->second);
            key.rows.erase(it);
        }
    if (op != SQLITE_DELETE)
        key.rows.insert_or_assign(newRow, after);
    if (before == after)
        return {};
    key.touched = true;
    m_touched = true;
    if (!before.empty())
        if (const auto it = key.counts.find(before); it != key.counts.end() && --it->second <= 0)
            key.counts.erase(it);
    if (after.empty())
        return {};
    const int n = ++key.counts[after];
    if (n < 2 || deferred > 0)
        return {};
    // One the plan held twice takes no third copy.
    if (const auto held = key.held.find(after); held != key.held.end() && n <= held->second)
        return {};
    return repeatRefusal(k, after);
}

void Counts::emptied(const std::string& table)
{
    for (size_t k = 0; k < m_keys.size(); ++k)
        if (m_keys[k].counted && ColumnKinds::keys()[k].table.toStdString() == table) {
            // Read again before the next write, and after a rollback that brings the rows back.
            m_keys[k].stale = true;
            m_keys[k].touched = true;
            m_touched = true;
        }
}

Status Counts::recount(sqlite3* handle)
{
    for (size_t k = 0; k < m_keys.size(); ++k)
        if (m_keys[k].counted && m_keys[k].stale)
            if (Status read = count(handle, int(k)); !read)
                return read;
    return {};
}

QString Counts::left() const
{
    for (size_t k = 0; k < m_keys.size(); ++k) {
        const Key& key = m_keys[k];
        if (!key.counted)
            continue;
        std::map<std::string, int> twice;
        for (const auto& [value, n] : key.counts)
            if (n > 1)
                twice.emplace(value, n);
        for (const auto& [value, n] : twice) {
            const auto held = key.held.find(value);
            if (held == key.held.end() || n > held->second)
                return repeatRefusal(int(k), value);
        }
    }
    return {};
}

QString Counts::repeatRefusal(int k, const std::string& value) const
{
    const KeyDef& def = ColumnKinds::keys()[size_t(k)];
    const QString joined = QString::fromStdString(value).remove(QLatin1Char(kJoin));
    const QString shown = rules().shown ? rules().shown(joined) : joined;
    return def.table + u"中已有"_s + def.what + u"“"_s + shown + u"”，同一个"_s + def.what
        + u"不能列出两次。请改用别的名称，或改动已有的那一个。"_s;
}

void Counts::refused(const QString& refusal)
{
    if (!m_pending.isEmpty())
        return;
    m_pending = refusal;
    m_pendingLevel = m_savepoints.size();
    m_pendingStatement = m_statement;
}

void Counts::ran(const Statement& statement, bool ok, bool wrote, bool ended, bool rowsKept)
{
    if (!ok) {
        // SQLite undid what the failed statement wrote, the refused row among it, unless it kept
        // the rows written before its failure (OR FAIL): then the refused one stays too.
        if (pendingIsCurrent() && !rowsKept)
            m_pending.clear();
        if (wrote)
            undone();
    } else {
        moved(statement.control, statement.savepoint);
    }
    if (ended)
        this->ended();
}

void Counts::ended()
{
    // What was written is committed or undone, no row of it held.
    m_savepoints.clear();
    m_pending.clear();
    for (Key& key : m_keys)
        key.touched = false;
    m_touched = false;
}

bool Counts::isOpen(const std::string& savepoint) const
{
    return savepointOf(m_savepoints, savepoint) < m_savepoints.size();
}

void Counts::moved(Statement::Control control, const std::string& savepoint)
{
    const size_t named = savepointOf(m_savepoints, savepoint);
    switch (control) {
    case Statement::Control::None: break;
    case Statement::Control::Begin:
    case Statement::Control::Commit:
    case Statement::Control::Rollback: m_savepoints.clear(); break;
    case Statement::Control::Savepoint: m_savepoints.push_back(savepoint); break;
    case Statement::Control::Release:
        // What was written inside it now belongs to the savepoint around it.
        if (named < m_savepoints.size()) {
            m_savepoints.resize(named);
            m_pendingLevel = std::min(m_pendingLevel, named);
        }
        break;
    case Statement::Control::RollbackTo:
        // Undoes what was written since it began, the refused row among it if written there;
        // the savepoint stays open.
        if (named < m_savepoints.size()) {
            if (!m_pending.isEmpty() && m_pendingLevel > named)
                m_pending.clear();
            m_savepoints.resize(named + 1);
        }
        undone();
        break;
    }
}

void Counts::rolledBack()
{
    undone();
    ended();
}

void Counts::undone()
{
    for (Key& key : m_keys)
        if (key.touched)
            key.stale = true;
}

} // namespace KindGuard
