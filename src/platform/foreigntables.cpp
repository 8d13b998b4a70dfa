// What another tool made in the plan's file, found and taken out. The reading uses the checks'
// own reads (KindGuard::query), past the statement cache and the checks, so that it runs alike
// before the checks are installed (at opening) and after.
#include "platform/foreigntables.h"

#include "platform/connectionstate.h"
#include "platform/copyaside.h"
#include "platform/database.h"
#include "platform/declaredcolumns.h"
#include "platform/failuredetail.h"
#include "platform/kindguard.h"
#include "platform/openchecks.h"
#include "platform/planfile.h"
#include "platform/schema.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <string_view>

using namespace Qt::StringLiterals;

namespace {

const QString kMark = u"改回前"_s;

// The names a statement's text uses (quoted or bare), folded as SQLite folds them; its strings
// and comments left out.
QSet<QString> namesIn(const QString& sql)
{
    QSet<QString> out;
    const auto isNameChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c.unicode() >= 0x80; };
    for (qsizetype i = 0; i < sql.size();) {
        const QChar c = sql[i];
        if (c == u'\'') {
            i = sql.indexOf(u'\'', i + 1);
            // A doubled quote inside a string is met as a string of its own.
            i = i < 0 ? sql.size() : i + 1;
        } else if (c == u'-' && sql.mid(i, 2) == u"--"_s) {
            i = sql.indexOf(u'\n', i);
            i = i < 0 ? sql.size() : i + 1;
        } else if (c == u'/' && sql.mid(i, 2) == u"/*"_s) {
            i = sql.indexOf(u"*/"_s, i + 2);
            i = i < 0 ? sql.size() : i + 2;
        } else if (c == u'"' || c == u'`' || c == u'[') {
            const QChar close = c == u'[' ? u']' : c;
            QString name;
            qsizetype j = i + 1;
            for (; j < sql.size(); ++j) {
                if (sql[j] != close) {
                    name += sql[j];
                } else if (close != u']' && j + 1 < sql.size() && sql[j + 1] == close) {
                    name += close;
                    ++j;
                } else {
                    break;
                }
            }
            out.insert(name.toLower());
            i = j + 1;
        } else if (isNameChar(c)) {
            qsizetype j = i;
            while (j < sql.size() && isNameChar(sql[j]))
                ++j;
            out.insert(sql.mid(i, j - i).toLower());
            i = j;
        } else {
            ++i;
        }
    }
    return out;
}

QString keyOf(const TableDef& def)
{
    for (const ColumnDef& c : def.columns)
        if (c.type.contains(u"PRIMARY KEY"_s))
            return c.name;
    return {};
}

bool isOwnColumn(const TableDef& def, const QString& name)
{
    return std::any_of(def.columns.cbegin(), def.columns.cend(), [&](const ColumnDef& c) { return c.name == name; });
}

// A table's columns as the file declares them: name and declared type, in order.
struct Column {
    QString name;
    QString type;
    bool key = false;
};

Result<QVector<Column>> columnsOf(sqlite3* handle, const QString& table)
{
    QVector<Column> out;
    const Status read = KindGuard::query(handle, u"SELECT name, type, pk FROM pragma_table_info(?) ORDER BY cid"_s, {table},
                                         [&](sqlite3_stmt* row) {
                                             out.push_back({KindGuard::textOf(row, 0), KindGuard::textOf(row, 1),
                                                            sqlite3_column_int(row, 2) == 1});
                                         });
    if (!read)
        return Result<QVector<Column>>::failure(read.error());
    return out;
}

// Why a table of the plan without rowids cannot be made again as the schema makes it with every
// value as it holds it; empty when it can.
Result<QString> whyNotRebuilt(sqlite3* handle, const TableDef& def, const QVector<Column>& columns)
{
    for (const Column& c : columns)
        if (!isOwnColumn(def, c.name) && !SqlIdentifier::isValid(c.name))
            return QString(u"表“"_s + def.name + u"”的列名“"_s + c.name + u"”含有本程序不能写出的字符，本程序不能按自己的样子重建这张表。"_s);
    const QString key = keyOf(def);
    if (key.isEmpty() || std::none_of(columns.cbegin(), columns.cend(), [&](const Column& c) { return c.name == key; }))
        return QString();
    // The schema's key holds whole numbers, each once: a value stored otherwise would change.
    const QString k = KindGuard::quoted(key);
    qlonglong rows = 0;
    qlonglong distinct = 0;
    qlonglong changed = 0;
    const Status read = KindGuard::query(
        handle,
        u"SELECT count(*), count(DISTINCT CAST("_s + k + u" AS INTEGER)), total(CAST(CAST("_s + k + u" AS INTEGER) AS TEXT) IS NOT CAST("_s
            + k + u" AS TEXT) OR typeof("_s + k + u") NOT IN ('integer', 'text')) FROM main."_s + KindGuard::quoted(def.name),
        {}, [&](sqlite3_stmt* row) {
            rows = sqlite3_column_int64(row, 0);
            distinct = sqlite3_column_int64(row, 1);
            changed = sqlite3_column_int64(row, 2);
        });
    if (!read)
        return Result<QString>::failure(read.error());
    if (changed == 0 && distinct == rows)
        return QString();
    return QString(u"表“"_s + def.name + u"”被别的工具改成了无行号表（WITHOUT ROWID），其中“"_s + key
                   + u"”列的值不都是各不相同的整数，本程序按自己的样子重建这张表会改动它们。"_s);
}

// Whether `text` holds `word` (lower-case ASCII) from `at` on, in any case of its letters, as
// SQLite reads its keywords; a byte of a character beyond ASCII matches none.
bool holdsWordAt(std::string_view text, size_t at, std::string_view word)
{
    if (at + word.size() > text.size())
        return false;
    for (size_t k = 0; k < word.size(); ++k) {
        const char c = text[at + k];
        if ((c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c) != word[k])
            return false;
    }
    return true;
}

// A table's text as SQLite keeps it begins so for a plain table (the read is the file's bytes,
// UTF-8: every table's text at every open, so nothing is converted that is not read further).
bool plainCreateTable(std::string_view sql)
{
    return holdsWordAt(sql, 0, "create table");
}

// The kind of a row of sqlite_master (its first column), the four SQLite writes shared.
QString kindOf(sqlite3_stmt* row)
{
    static const QString kinds[] = {u"table"_s, u"index"_s, u"view"_s, u"trigger"_s};
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
    const std::string_view kind(bytes ? bytes : "", size_t(sqlite3_column_bytes(row, 0)));
    for (const QString& k : kinds)
        if (kind.size() == size_t(k.size()) && QLatin1StringView(kind.data(), qsizetype(kind.size())) == k)
            return k;
    return KindGuard::textOf(row, 0);
}

// Whether a table's text names WITHOUT anywhere: each W, of either case, is looked at.
bool namesWithout(std::string_view sql)
{
    for (const char first : {'w', 'W'})
        for (size_t at = sql.find(first); at != std::string_view::npos; at = sql.find(first, at + 1))
            if (holdsWordAt(sql, at, "without"))
                return true;
    return false;
}

// The tables of the plan the opening's upgrade makes again: those the steps after the file's
// version rebuild, and 设课表 laid out otherwise than its readers count on.
Result<QStringList> rebuiltByUpgrade(sqlite3* handle, int version, const QSet<QString>& tables, bool divisionLaidOut,
                                     const QString& divisionSql, QString* division)
{
    QStringList out;
    for (const QString& table : Schema::rebuiltAfter(version))
        if (tables.contains(table))
            out << table;
    const QString name = u"设课表"_s;
    if (!tables.contains(name) || out.contains(name) || divisionLaidOut)
        return out;
    QStringList names;
    bool keyed = false;
    const auto take = [&](const QString& column, const QString& type, bool key) {
        names << column;
        keyed = keyed || (column == u"编号"_s && key && type.compare(u"INTEGER"_s, Qt::CaseInsensitive) == 0);
    };
    // The table's own text answers for a table laid out as the upgrade leaves it, as the open's
    // own check of the schema takes it; anything else is asked of SQLite.
    if (const auto declared = declaredColumns(divisionSql, true))
        for (const DeclaredColumn& c : *declared)
            take(c.name, c.type, c.key);
    if (!names.isEmpty() && !Schema::divisionToArrange(names, keyed))
        return out;
    const Result<QVector<Column>> columns = columnsOf(handle, name);
    if (!columns)
        return Result<QStringList>::failure(columns.error());
    names.clear();
    keyed = false;
    for (const Column& c : *columns)
        take(c.name, c.type, c.key);
    if (!Schema::divisionToArrange(names, keyed))
        return out;
    out << name;
    for (const QString& column : std::as_const(names))
        if (!SqlIdentifier::isValid(column)) {
            *division = u"设课表的列名“"_s + column + u"”含有本程序不能写出的字符，本程序升级计划文件时要按自己的样子重建这张表，却不能写出这一列。"_s;
            break;
        }
    return out;
}

// A table of the plan without rowids made again as the schema makes it: the schema's columns as
// it declares them, then the file's others (a course column of 设课表) with their declared type
// where it is plain words and sizes, as SQLite's own are; every value as it was.
Result<TableRebuild> withRowids(const QSqlDatabase& db, const QString& table)
{
    const TableDef* def = Schema::table(table);
    if (!def)
        return Result<TableRebuild>::failure(u"“"_s + table + u"”不是本程序的表。"_s);
    const Result<QVector<Column>> present = columnsOf(ConnectionState::handleOf(db), table);
    if (!present)
        return Result<TableRebuild>::failure(present.error());
    static const QRegularExpression plainType(u"^[A-Za-z0-9_ (),]*$"_s);
    QStringList definitions;
    QStringList copied;
    for (const ColumnDef& c : def->columns) {
        definitions << SqlIdentifier::quote(c.name) + u' ' + c.type;
        if (std::any_of(present->cbegin(), present->cend(), [&](const Column& p) { return p.name == c.name; }))
            copied << SqlIdentifier::quote(c.name);
    }
    for (const Column& c : *present) {
        if (isOwnColumn(*def, c.name))
            continue;
        const QString quoted = SqlIdentifier::quote(c.name);
        if (quoted.isEmpty())
            return Result<TableRebuild>::failure(u"表“"_s + table + u"”的列名“"_s + c.name + u"”不合法，无法重建该表。"_s);
        definitions << QString(quoted + u' ' + (plainType.match(c.type).hasMatch() ? c.type : QString())).trimmed();
        copied << quoted;
    }
    return TableRebuild{table, definitions.join(u", "_s), copied.join(u", "_s), copied.join(u", "_s), false};
}

} // namespace

namespace ForeignTables {

Result<Found> find(const QSqlDatabase& db, bool divisionLaidOut)
{
    sqlite3* handle = ConnectionState::handleOf(db);
    if (!handle)
        return Result<Found>::failure(u"数据库未打开。"_s);
    static const QSet<QString> program = [] {
        QSet<QString> names;
        for (const TableDef& def : Schema::tables())
            names.insert(def.name);
        return names;
    }();
    static const QSet<QString> ownIndexes = [] {
        const QStringList names = Schema::indexNames();
        return QSet<QString>(names.cbegin(), names.cend());
    }();
    // The file's schema read once, in one statement with its version: a table of the plan as the
    // program makes it (its text a plain CREATE TABLE without WITHOUT) is asked nothing more, so
    // an open costs one read whatever the number of tables.
    // Only the texts read further (views, triggers, 设课表) are kept; a table's form and whether
    // an index has a text of its own are told from the bytes as they are read.
    struct Entry {
        QString type;
        QString name;
        QString table;
        QString sql;
        bool marked = false;   // a table of another form, or an index with a text of its own
    };
    QVector<Entry> entries;
    int version = 0;
    Status read = KindGuard::query(handle,
                                   u"SELECT NULL, NULL, NULL, user_version FROM pragma_user_version UNION ALL "
                                   u"SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY 3, 2"_s,
                                   {}, [&](sqlite3_stmt* row) {
                                       if (sqlite3_column_type(row, 0) == SQLITE_NULL) {
                                           version = sqlite3_column_int(row, 3);
                                           return;
                                       }
                                       Entry e{kindOf(row), KindGuard::textOf(row, 1), KindGuard::textOf(row, 2), {}, false};
                                       const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(row, 3));
                                       const std::string_view sql(bytes ? bytes : "", size_t(sqlite3_column_bytes(row, 3)));
                                       if (e.type == u"table"_s)
                                           e.marked = !plainCreateTable(sql) || namesWithout(sql);
                                       else if (e.type == u"index"_s)
                                           e.marked = !sql.empty();
                                       if (e.type == u"view"_s || e.type == u"trigger"_s || e.name == u"设课表"_s)
                                           e.sql = KindGuard::textOf(row, 3);
                                       entries.push_back(std::move(e));
                                   });
    if (!read)
        return Result<Found>::failure(read.error());
    Found out;
    QSet<QString> tables;   // the plan's tables that are tables
    for (const Entry& e : std::as_const(entries)) {
        if (!program.contains(e.name) || (e.type != u"table"_s && e.type != u"view"_s))
            continue;
        QString type = e.type;
        bool withoutRowid = false;
        // Only a text of another form is asked of SQLite: a virtual table, or one whose text
        // names WITHOUT anywhere (a table without rowids among them).
        if (type == u"table"_s && e.marked) {
            read = KindGuard::query(handle, u"SELECT type, wr FROM pragma_table_list WHERE schema = 'main' AND name = ?"_s, {e.name},
                                    [&](sqlite3_stmt* row) {
                                        type = KindGuard::textOf(row, 0);
                                        withoutRowid = sqlite3_column_int(row, 1) != 0;
                                    });
            if (!read)
                return Result<Found>::failure(read.error());
        }
        if (type != u"table"_s) {
            out.lines << u"表“"_s + e.name + u"”被别的工具换成了"_s + (type == u"view"_s ? u"视图"_s : u"虚拟表"_s)
                    + u"，本程序不能把它改回表。"_s;
            out.canTakeOut = false;
            continue;
        }
        tables.insert(e.name);
        if (withoutRowid)
            out.withoutRowid << e.name;
    }
    for (const QString& table : std::as_const(out.withoutRowid)) {
        const Result<QVector<Column>> columns = columnsOf(handle, table);
        if (!columns)
            return Result<Found>::failure(columns.error());
        const Result<QString> why = whyNotRebuilt(handle, *Schema::table(table), *columns);
        if (!why)
            return Result<Found>::failure(why.error());
        out.lines << (why->isEmpty() ? u"表“"_s + table + u"”被别的工具改成了无行号表（WITHOUT ROWID）。"_s : *why);
        out.canTakeOut = out.canTakeOut && why->isEmpty();
    }
    QString division;
    // Names are one to an entry of the schema: a view in its place leaves it out of `tables`.
    const auto divisionEntry =
        std::find_if(entries.cbegin(), entries.cend(), [](const Entry& e) { return e.name == u"设课表"_s; });
    const Result<QStringList> upgraded = rebuiltByUpgrade(
        handle, version, tables, divisionLaidOut, divisionEntry == entries.cend() ? QString() : divisionEntry->sql, &division);
    if (!upgraded)
        return Result<Found>::failure(upgraded.error());
    if (!division.isEmpty()) {
        out.lines << division;
        out.canTakeOut = false;
    }
    QSet<QString> rebuilt;
    for (const QString& table : out.withoutRowid + *upgraded)
        rebuilt.insert(table.toLower());
    QStringList readers;
    QStringList indexes;
    for (const Entry& e : std::as_const(entries)) {
        if (e.type == u"index"_s) {
            if (program.contains(e.table) && e.marked && !ownIndexes.contains(e.name))
                indexes << u"表“"_s + e.table + u"”上有别的工具加入的索引“"_s + e.name + u"”：它照样保留（重建这张表时一并重建）。"_s;
            continue;
        }
        if (e.type != u"trigger"_s && e.type != u"view"_s)
            continue;
        if (e.type == u"trigger"_s && program.contains(e.table)) {
            out.triggers << e.name;
            out.lines << u"表“"_s + e.table + u"”上有别的工具加入的触发器“"_s + e.name + u"”：它会在本程序写入时另外改动数据。"_s;
            continue;
        }
        // A view in a table's place is named as such above.
        if (e.type == u"view"_s && program.contains(e.name))
            continue;
        if (rebuilt.isEmpty())
            continue;
        QSet<QString> named = namesIn(e.sql);
        named.remove(e.name.toLower());
        if (!named.intersects(rebuilt))
            continue;
        QStringList used;
        for (const QString& t : Schema::tableNames())
            if (named.contains(t.toLower()) && rebuilt.contains(t.toLower()))
                used << u"“"_s + t + u"”"_s;
        readers << (e.type == u"view"_s ? QString(u"别的工具加入的视图“"_s + e.name + u"”"_s)
                                        : QString(u"别的工具在“"_s + e.table + u"”上加入的触发器“"_s + e.name + u"”"_s))
                + u"用到表"_s + used.join(u"、"_s) + u"，本程序要按自己的样子重建这张表：它照样保留，重建后仍用到这张表。"_s;
    }
    out.lines << readers;
    // Nothing holds the plan: another tool's index alone changes no value and is left as it is.
    if (out.lines.isEmpty())
        return out;
    out.lines << indexes;
    return out;
}

namespace {

// By connection: what its opening found, not yet handed to the start, with the version of the
// schema it was found in.
struct Kept {
    qint64 schema = -1;
    Found found;
};
QHash<QString, Kept>& foundAtOpening()
{
    static QHash<QString, Kept> kept;
    return kept;
}

qint64 schemaVersion(const QSqlDatabase& db)
{
    qint64 version = -1;
    const Status read = KindGuard::query(ConnectionState::handleOf(db), u"PRAGMA schema_version"_s, {},
                                         [&version](sqlite3_stmt* row) { version = sqlite3_column_int64(row, 0); });
    return read ? version : -1;
}

} // namespace

Result<Found> findAtOpening(const QSqlDatabase& db, bool divisionLaidOut)
{
    Result<Found> found = find(db, divisionLaidOut);
    if (found)
        foundAtOpening().insert(db.connectionName(), Kept{schemaVersion(db), *found});
    else
        foundAtOpening().remove(db.connectionName());
    return found;
}

std::optional<Found> takeFoundAtOpening(const QSqlDatabase& db)
{
    const auto it = foundAtOpening().find(db.connectionName());
    if (it == foundAtOpening().end())
        return std::nullopt;
    Kept kept = std::move(*it);
    foundAtOpening().erase(it);
    // A schema changed since (the upgrade, a way out taken) is read again.
    if (kept.schema < 0 || kept.schema != schemaVersion(db))
        return std::nullopt;
    return kept.found;
}

void forgetOpening(const QString& connectionName)
{
    foundAtOpening().remove(connectionName);
}

Result<QString> takeOut(Database& database, const Found& found)
{
    const QString unchanged = u"没有改动排课方案。"_s;
    if (!database.isOpen())
        return Result<QString>::failure(u"数据库未打开。"_s);
    if (!found.canTakeOut)
        return Result<QString>::failure(u"其中有本程序不能改回的内容，"_s + unchanged);
    // The file alone then holds every commit: its copy is the plan as it stands.
    if (const Status folded = PlanFile::foldAndEmptyJournal(database); !folded)
        return Result<QString>::failure(FailureDetail::attach(u"未能先把日志并入数据库文件，"_s + unchanged, folded.error()));
    const QString path = database.path();
    // A way out that ended before its commit left a copy of the plan as it still stands.
    QString folder = CopyAside::sameAs(path, kMark);
    const bool made = folder.isEmpty();
    if (made) {
        QString unread;
        const Result<QString> copy = CopyAside::keep(path, kMark, unread);
        if (!copy && !unread.isEmpty())
            return Result<QString>::failure(OpenChecks::unreadText(path, unread));
        if (!copy)
            return Result<QString>::failure(FailureDetail::attach(u"未能先把数据库文件复制一份留存，"_s + unchanged, copy.error()));
        folder = *copy;
    }
    const auto undone = [&](const QString& sentence, const Status& failed) {
        // Nobody was told of a copy made here: the plan it holds is the plan as it stays. One
        // taken again stays what it was, a copy of the plan.
        if (made)
            QDir(folder).removeRecursively();
        else
            CopyAside::markTold(folder);
        return Result<QString>::failure(FailureDetail::attach(sentence + unchanged, failed.error()));
    };
    // Found at the next start however the program ends from here on (untoldCopies).
    if (const Status marked = CopyAside::markUntold(folder); !marked)
        return undone(u"未能在留存的副本中做上“尚未告知”的记号，"_s, marked);
    const QSqlDatabase db = database.connection();
    const Status settled = database.settle([&]() -> Status {
        for (const QString& trigger : found.triggers)
            if (const Status s = execute(db, u"DROP TRIGGER main."_s + KindGuard::quoted(trigger)); !s)
                return s;
        for (const QString& table : found.withoutRowid) {
            const Result<TableRebuild> rebuild = withRowids(db, table);
            if (!rebuild)
                return Status::failure(rebuild.error());
            if (const Status s = rebuildTable(db, *rebuild); !s)
                return s;
        }
        return {};
    });
    if (!settled)
        return undone(u"改回没有完成，"_s, settled);
    return folder;
}

QStringList untoldCopies(const QString& path, const Found& found)
{
    const QStringList untold = CopyAside::untold(path, kMark);
    if (found.lines.isEmpty())
        return untold;
    // What the way out was to take out is still there: it never committed.
    for (const QString& folder : untold)
        CopyAside::markTold(folder);
    return {};
}

void told(const QString& folder)
{
    CopyAside::markTold(folder);
}

} // namespace ForeignTables
