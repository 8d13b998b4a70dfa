// What another tool added to the plan's tables, found and taken out. The reading uses the checks'
// own reads (KindGuard::query), past the statement cache and the checks.
#include "platform/foreigntables.h"

#include "platform/connectionstate.h"
#include "platform/database.h"
#include "platform/failuredetail.h"
#include "platform/kindguard.h"
#include "platform/planfile.h"
#include "platform/planinspection.h"
#include "platform/schema.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A table of the plan made again as the schema makes it, with rowids, every row and column kept.
Status remakeWithRowids(const QSqlDatabase& db, const QString& table)
{
    const TableDef* def = Schema::table(table);
    const QString quotedTable = SqlIdentifier::quote(table);
    if (!def || quotedTable.isEmpty())
        return Status::failure(u"“"_s + table + u"”不是本程序的表。"_s);
    const Result<RowSet> info = selectRows(db, u"SELECT name, type FROM pragma_table_info(?) ORDER BY cid"_s, {table});
    if (!info)
        return Status::failure(info.error());
    // The schema's columns as it declares them, then the file's others (a course column of
    // 设课表) with their declared type where it is plain words and sizes, as SQLite's own are.
    static const QRegularExpression plainType(u"^[A-Za-z0-9_ (),]*$"_s);
    QStringList present;
    QHash<QString, QString> types;
    for (const QVariantList& column : info->rows) {
        present << column.value(0).toString();
        const QString type = column.value(1).toString();
        types.insert(present.last(), plainType.match(type).hasMatch() ? type : QString());
    }
    QStringList definitions;
    QStringList copied;
    for (const ColumnDef& c : def->columns) {
        definitions << SqlIdentifier::quote(c.name) + u' ' + c.type;
        if (present.contains(c.name))
            copied << SqlIdentifier::quote(c.name);
    }
    for (const QString& name : std::as_const(present)) {
        if (std::any_of(def->columns.cbegin(), def->columns.cend(), [&](const ColumnDef& c) { return c.name == name; }))
            continue;
        const QString quoted = SqlIdentifier::quote(name);
        if (quoted.isEmpty())
            return Status::failure(u"表“"_s + table + u"”的列名“"_s + name + u"”不合法，无法重建该表。"_s);
        definitions << QString(quoted + u' ' + types.value(name)).trimmed();
        copied << quoted;
    }
    const QString scratch = SqlIdentifier::quote(table + u"_整理"_s);
    QStringList statements{u"DROP TABLE IF EXISTS "_s + scratch,
                           u"CREATE TABLE "_s + scratch + u" ("_s + definitions.join(u", "_s) + u')',
                           u"INSERT INTO "_s + scratch + u" ("_s + copied.join(u", "_s) + u") SELECT "_s + copied.join(u", "_s)
                               + u" FROM "_s + quotedTable,
                           u"DROP TABLE "_s + quotedTable,
                           u"ALTER TABLE "_s + scratch + u" RENAME TO "_s + quotedTable};
    // The program's own indexes on it went with it.
    for (const QStringList& step : Schema::upgradeSteps())
        for (const QString& statement : step)
            if (statement.startsWith(u"CREATE INDEX"_s) && statement.contains(u" ON "_s + table + u" ("_s))
                statements << statement;
    const QString counting = u"SELECT count(*) FROM "_s + quotedTable;
    const Result<RowSet> had = selectRows(db, counting);
    if (!had)
        return Status::failure(had.error());
    for (const QString& statement : std::as_const(statements))
        if (const Status s = execute(db, statement); !s)
            return s;
    // Made again only when it reads back with every row.
    const Result<RowSet> has = selectRows(db, counting);
    if (!has)
        return Status::failure(has.error());
    const qlonglong before = had->rows.value(0).value(0).toLongLong();
    const qlonglong after = has->rows.value(0).value(0).toLongLong();
    if (after != before)
        return Status::failure(u"表“"_s + table + u"”重建后读回 "_s + QString::number(after) + u" 行，原有 "_s
                               + QString::number(before) + u" 行。"_s);
    return {};
}

} // namespace

namespace ForeignTables {

Result<Found> find(const QSqlDatabase& db)
{
    sqlite3* handle = ConnectionState::handleOf(db);
    if (!handle)
        return Result<Found>::failure(u"数据库未打开。"_s);
    QSet<QString> program;
    for (const TableDef& def : Schema::tables())
        program.insert(def.name);
    Found out;
    Status read = KindGuard::query(handle, u"SELECT name, tbl_name FROM sqlite_master WHERE type = 'trigger' ORDER BY tbl_name, name"_s, {},
                                   [&](sqlite3_stmt* row) {
                                       const QString table = KindGuard::textOf(row, 1);
                                       if (!program.contains(table))
                                           return;
                                       out.triggers << KindGuard::textOf(row, 0);
                                       out.lines << u"表“"_s + table + u"”上有别的工具加入的触发器“"_s + out.triggers.last()
                                                        + u"”：它会在本程序写入时另外改动数据。"_s;
                                   });
    if (read)
        read = KindGuard::query(handle, u"SELECT name, type, wr FROM pragma_table_list WHERE schema = 'main' ORDER BY name"_s, {},
                                [&](sqlite3_stmt* row) {
                                    const QString table = KindGuard::textOf(row, 0);
                                    if (!program.contains(table))
                                        return;
                                    if (KindGuard::bytesOf(row, 1) != "table") {
                                        out.lines << u"表“"_s + table + u"”被别的工具改成了视图或虚拟表。"_s;
                                        out.takenOut = false;
                                    } else if (sqlite3_column_int(row, 2) != 0) {
                                        out.withoutRowid << table;
                                        out.lines << u"表“"_s + table + u"”被别的工具改成了无行号表（WITHOUT ROWID）。"_s;
                                    }
                                });
    if (!read)
        return Result<Found>::failure(read.error());
    return out;
}

Result<QString> takeOut(const Database& database, const Found& found)
{
    if (!database.isOpen())
        return Result<QString>::failure(u"数据库未打开。"_s);
    const QString unchanged = u"没有改动排课方案。"_s;
    // The file alone then holds every commit: its copy is the plan as it stands.
    if (const Status folded = PlanFile::foldAndEmptyJournal(database); !folded)
        return Result<QString>::failure(FailureDetail::attach(u"未能先把日志并入数据库文件，"_s + unchanged, folded.error()));
    PlanInspection inspection(database.path(), PlanInspection::Use::Writing, {});
    const Result<QString> copy = inspection.keepCopy(u"改回前"_s);
    if (!copy)
        return Result<QString>::failure(FailureDetail::attach(u"未能先把数据库文件复制一份留存，"_s + unchanged, copy.error()));
    const QSqlDatabase db = database.connection();
    const auto undone = [&](const Status& failed) {
        inspection.dropCopy();
        return Result<QString>::failure(FailureDetail::attach(u"改回没有完成，"_s + unchanged, failed.error()));
    };
    Transaction tx(db);
    if (const Status s = tx.started(); !s)
        return undone(s);
    for (const QString& trigger : found.triggers) {
        const QString quoted = SqlIdentifier::quote(trigger);
        if (quoted.isEmpty())
            return undone(Status::failure(u"触发器名“"_s + trigger + u"”含有本程序不能写出的字符。"_s));
        if (const Status s = execute(db, u"DROP TRIGGER "_s + quoted); !s)
            return undone(s);
    }
    for (const QString& table : found.withoutRowid)
        if (const Status s = remakeWithRowids(db, table); !s)
            return undone(s);
    if (const Status s = tx.commit(); !s)
        return undone(s);
    return *copy;
}

} // namespace ForeignTables
