/*
 * Reads and writes one named table by SQLite rowid, handing rows to a grid and refusing a write
 * whose row changed since it was shown. Inserts, multi-row deletions and exchanges run inside one
 * transaction. Every success ends in committed(), which runs the caller's callback and then
 * announces the table on the notifier when there is one. A failure returns before commit and
 * announces nothing.
 */
#include "core/tablerows.h"

#include "core/changenotifier.h"
#include "platform/database.h"
#include "platform/failuredetail.h"
#include "platform/kindchecks.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {
const QString kWriteFailed = u"写入数据失败。"_s;
} // namespace

TableRows::TableRows(const Database& db, QString table, ChangeNotifier* notifier)
    : m_db(db)
    , m_table(std::move(table))
    , m_notifier(notifier)
{
}

Result<StoredRows> TableRows::read() const
{
    Result<RowSet> read =
        selectRows(m_db.connection(), u"SELECT rowid, * FROM "_s + SqlIdentifier::quote(m_table) + u" ORDER BY rowid"_s);
    if (!read)
        return Result<StoredRows>::failure(read.error());
    RowSet& set = read.value();
    StoredRows out;
    out.fields = set.fields.mid(1);
    out.ids.reserve(set.rows.size());
    out.rows.reserve(set.rows.size());
    // takeFirst moves the rowid out of each row, so ids and rows stay aligned by index.
    for (QVariantList& values : set.rows) {
        out.ids << values.takeFirst().toLongLong();
        out.rows << std::move(values);
    }
    return out;
}

QString TableRows::staleRowRefusal(const QString& table)
{
    return u"该行已被其他操作改动或删除（"_s + table + u"），没有写入任何内容，请核对后重新操作。"_s;
}

Result<bool> TableRows::runOnShownRow(const QString& sql, QVariantList binds, const Shown& shown) const
{
    QString statement = sql;
    // The binds already fill the statement's own placeholders in order. Each shown value is
    // appended after them, in the same map order as the AND clauses added here. IS rather than =
    // lets a shown null match a stored null.
    for (auto it = shown.constBegin(); it != shown.constEnd(); ++it) {
        const QString column = SqlIdentifier::quote(it.key());
        if (column.isEmpty())
            return Result<bool>::failure(u"写入数据失败：没有字段“"_s + it.key() + u"”。"_s);
        statement += u" AND "_s + column + u" IS ?"_s;
        binds << it.value();
    }
    // Through the database door, so that a change made outside any transaction (a cell edited in
    // a grid) is folded into the plan's file like every other action.
    const Result<int> changed = executeCounted(m_db.connection(), statement, binds);
    if (!changed)
        return Result<bool>::failure(changed.error());
    // Zero changed rows means the row is gone or one of its shown values now differs.
    return *changed > 0;
}

Status TableRows::update(qint64 rowId, const QVariantMap& values, const Shown& shown, const void* origin,
                         const Applied& applied)
{
    QStringList sets;
    QVariantList binds;
    // Bind order follows the SQL: first the SET values, then rowId, then the shown values that
    // runOnShownRow appends. An unknown column stops the update before anything runs.
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const QString column = SqlIdentifier::quote(it.key());
        if (column.isEmpty())
            return Status::failure(u"写入数据失败：没有字段“"_s + it.key() + u"”。"_s);
        sets << column + u" = ?"_s;
        binds << it.value();
    }
    // No values is a success with no write and no announcement.
    if (sets.isEmpty())
        return {};
    binds << rowId;
    const Result<bool> written = runOnShownRow(
        u"UPDATE "_s + SqlIdentifier::quote(m_table) + u" SET "_s + sets.join(u", "_s) + u" WHERE rowid = ?"_s, binds, shown);
    if (!written)
        return Status::failure(written.error());
    if (!written.value())
        return Status::failure(staleRowRefusal(m_table));
    committed(origin, applied);
    return {};
}

Result<QVector<qint64>> TableRows::insert(const QVector<QVariantMap>& rows, const void* origin, const Applied& applied)
{
    using Ids = Result<QVector<qint64>>;
    QSqlDatabase db = m_db.connection();
    Transaction tx(db);
    QVector<qint64> ids;
    for (const QVariantMap& row : rows) {
        QStringList columns;
        QStringList marks;
        // This loop and the bind loop below walk the same map in key order, so each value meets
        // its own column. A map with no keys inserts a row of defaults.
        for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
            const QString quoted = SqlIdentifier::quote(it.key());
            if (quoted.isEmpty())
                return Ids::failure(u"写入数据失败：没有字段“"_s + it.key() + u"”。"_s);
            columns << quoted;
            marks << u"?"_s;
        }
        const QString into = u"INSERT INTO "_s + SqlIdentifier::quote(m_table);
        KindChecks::settle(db, m_table);
        QSqlQuery q(db);
        const QString sql = columns.isEmpty()
            ? QString(into + u" DEFAULT VALUES"_s)
            : QString(into + u" ("_s + columns.join(u", "_s) + u") VALUES ("_s + marks.join(u", "_s) + u')');
        q.prepare(sql);
        for (const QVariant& v : row)
            q.addBindValue(v);
        const bool ran = q.exec();
        // The kind check's refusal is looked at before the driver's failure, so its text is the
        // one shown even when exec also failed.
        if (const QString refused = KindChecks::takeRefusal(db); !refused.isEmpty())
            return Ids::failure(FailureDetail::attach(u"写入数据失败。"_s, refused));
        if (!ran)
            return Ids::failure(FailureDetail::attach(u"写入数据失败。"_s, q.lastError().text()));
        // Ids come back in the order the rows were given.
        ids << q.lastInsertId().toLongLong();
    }
    if (Status s = tx.commit(kWriteFailed); !s)
        return Ids::failure(s.error());
    committed(origin, applied);
    return ids;
}

Status TableRows::remove(const QVector<qint64>& rowIds, const QVector<Shown>& shown, const void* origin,
                         const Applied& applied)
{
    QSqlDatabase db = m_db.connection();
    Transaction tx(db);
    const QString sql = u"DELETE FROM "_s + SqlIdentifier::quote(m_table) + u" WHERE rowid = ?"_s;
    for (qsizetype i = 0; i < rowIds.size(); ++i) {
        // shown.value(i) gives an empty map when fewer shown maps than ids were passed; such a row
        // is deleted by id alone, and its absence is no refusal.
        const Result<bool> deleted = runOnShownRow(sql, {rowIds[i]}, shown.value(i));
        if (!deleted)
            return Status::failure(deleted.error());
        // A row shown and gone (or changed) meanwhile stops the whole deletion.
        if (!deleted.value() && !shown.value(i).isEmpty())
            return Status::failure(staleRowRefusal(m_table));
    }
    if (Status s = tx.commit(kWriteFailed); !s)
        return s;
    committed(origin, applied);
    return {};
}

// Deletes every row in one statement, with no shown-row check and no transaction of its own.
Status TableRows::removeAll(const void* origin, const Applied& applied)
{
    const Status s = execute(m_db.connection(), u"DELETE FROM "_s + SqlIdentifier::quote(m_table));
    if (s)
        committed(origin, applied);
    return s;
}

Status TableRows::exchange(qint64 firstId, qint64 secondId, const QStringList& fields, const void* origin,
                           const Applied& applied)
{
    QStringList columns;
    QStringList sets;
    for (const QString& field : fields) {
        const QString quoted = SqlIdentifier::quote(field);
        if (quoted.isEmpty())
            return Status::failure(u"写入数据失败：没有字段“"_s + field + u"”。"_s);
        columns << quoted;
        sets << quoted + u" = ?"_s;
    }
    // No fields, or the same row twice, is a success with no write and no announcement.
    if (columns.isEmpty() || firstId == secondId)
        return {};
    QSqlDatabase db = m_db.connection();
    const QString table = SqlIdentifier::quote(m_table);
    const QString select = u"SELECT "_s + columns.join(u", "_s) + u" FROM "_s + table + u" WHERE rowid = ?"_s;
    // Both rows are read before the transaction opens, so each keeps its old values while the
    // other is overwritten. Example: with field 名, row 3 holding A and row 7 holding B, row 3 is
    // set to B and row 7 to A.
    const Result<RowSet> first = selectRows(db, select, {firstId});
    const Result<RowSet> second = selectRows(db, select, {secondId});
    if (!first)
        return Status::failure(first.error());
    if (!second)
        return Status::failure(second.error());
    if (first->rows.isEmpty() || second->rows.isEmpty())
        return Status::failure(u"写入数据失败：要交换的行已不在表内。"_s);
    Transaction tx(db);
    // After the first UPDATE both rows hold one key: only the exchange done may list it once.
    KindChecks::RepeatsDeferred exchanging(db);
    const QString update = u"UPDATE "_s + table + u" SET "_s + sets.join(u", "_s) + u" WHERE rowid = ?"_s;
    if (Status s = execute(db, update, second->rows.first() + QVariantList{firstId}); !s)
        return s;
    if (Status s = execute(db, update, first->rows.first() + QVariantList{secondId}); !s)
        return s;
    // A repeat the deferred check still finds after both updates refuses the whole exchange before
    // commit.
    if (const QString left = exchanging.left(); !left.isEmpty())
        return Status::failure(FailureDetail::attach(kWriteFailed, left));
    if (Status s = tx.commit(kWriteFailed); !s)
        return s;
    committed(origin, applied);
    return {};
}

void TableRows::committed(const void* origin, const Applied& applied) const
{
    // The caller's callback runs before the announcement. The change names only this table and
    // carries origin.
    if (applied)
        applied();
    if (m_notifier)
        m_notifier->announce(DataChange{{m_table}, {}, {}, origin});
}
