/*
 * Reads and writes table 条件 through SQL built from one column list, fields(): four leading text
 * columns, then MaxConditionCells limits. insert, update, remove, rename and appendRows announce a
 * Conditions change to the notifier after a successful write, so that other windows read again.
 * The plan-level operations at the end (allRows, deleteAll, replaceRows, renameClasses, renameRow,
 * deleteRow) write without announcing. Rows are addressed by SQLite rowid throughout.
 */
#include "conditions/conditionstorage.h"

#include "core/changenotifier.h"
#include "platform/database.h"
#include "platform/tables.h"

#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace {
// Example: n = 3 gives "?, ?, ?".
QString placeholders(qsizetype n)
{
    QStringList marks(n, u"?"_s);
    return marks.join(u", "_s);
}
} // namespace

const QStringList& ConditionStorage::fields()
{
    // Built once, on the first call, by the static initializer and lambda.
    static const QStringList all = [] {
        QStringList f{u"条件名"_s, u"类型"_s, u"课名"_s, u"范围"_s};
        for (int i = 1; i <= MaxConditionCells; ++i)
            f << u"条件值"_s + QString::number(i);
        return f;
    }();
    return all;
}

Result<QVector<StoredCondition>> ConditionStorage::loadAll() const
{
    const Result<RowSet> rows =
        selectRows(m_db.connection(), u"SELECT rowid, "_s + fields().join(u", "_s) + u" FROM 条件 ORDER BY rowid"_s);
    if (!rows)
        return Result<QVector<StoredCondition>>::failure(rows.error());
    QVector<StoredCondition> out;
    for (const QVariantList& row : rows->rows) {
        StoredCondition c;
        c.rowId = row[0].toLongLong();
        c.name = row[1];
        c.type = row[2];
        c.course = row[3];
        c.range = row[4];
        // Every value after the fifth is a limit, in column order.
        c.limits = QVector<QVariant>(row.begin() + 5, row.end());
        out << c;
    }
    return out;
}

Result<bool> ConditionStorage::nameTaken(const QString& name, qint64 exceptRowId) const
{
    const Result<RowSet> rows =
        selectRows(m_db.connection(), u"SELECT rowid FROM 条件 WHERE 条件名 = ? AND rowid <> ?"_s, {name, exceptRowId});
    if (!rows)
        return Result<bool>::failure(rows.error());
    return !rows->rows.isEmpty();
}

QStringList ConditionStorage::draftFields(const ConditionWeek& week) const
{
    // Example: 5 days × 6 periods gives 4 + 30 = 34 columns. Limit columns past the week's cells
    // are not written by insert or update.
    return fields().mid(0, 4 + week.cells());
}

QVariantList ConditionStorage::draftValues(const ConditionDraft& draft, const ConditionWeek& week) const
{
    const bool course = draft.kind == ConditionKind::Course;
    QVariantList values{draft.name.trimmed(), kindText(draft.kind),
                        course ? draft.course.value_or(QString()) : QString(), draft.rangeText()};
    for (int n = 1; n <= week.cells(); ++n)
        values << draft.limit(n);
    return values;
}

Result<qint64> ConditionStorage::insert(const ConditionDraft& draft, const ConditionWeek& week) const
{
    const QSqlDatabase db = m_db.connection();
    const QStringList f = draftFields(week);
    const QString sql =
        u"INSERT INTO 条件 ("_s + f.join(u", "_s) + u") VALUES ("_s + placeholders(f.size()) + u")"_s;
    if (Status s = announced(execute(db, sql, draftValues(draft, week))); !s)
        return Result<qint64>::failure(s.error());
    const Result<RowSet> last = selectRows(db, u"SELECT last_insert_rowid()"_s);
    // -1 when the rowid query fails or returns nothing, even though the insert itself succeeded
    // and was announced.
    return last && !last->rows.isEmpty() ? last->rows.first().first().toLongLong() : qint64(-1);
}

Result<bool> ConditionStorage::update(qint64 rowId, const ConditionDraft& draft, const ConditionWeek& week) const
{
    QStringList sets;
    for (const QString& f : draftFields(week))
        sets << f + u" = ?"_s;
    QVariantList values = draftValues(draft, week);
    values << rowId;
    const Result<int> changed =
        executeCounted(m_db.connection(), u"UPDATE 条件 SET "_s + sets.join(u", "_s) + u" WHERE rowid = ?"_s, values);
    if (!changed)
        return Result<bool>::failure(changed.error());
    // Zero rows changed means no row has that rowid; nothing is announced, and the caller saves
    // the draft as new.
    if (*changed == 0)
        return false;
    announce();
    return true;
}

Status ConditionStorage::remove(const QVector<qint64>& rowIds) const
{
    const QSqlDatabase db = m_db.connection();
    // A failing delete returns before commit, so the batch is not committed.
    Transaction tx(db);
    for (qint64 id : rowIds)
        if (Status s = execute(db, u"DELETE FROM 条件 WHERE rowid = ?"_s, {id}); !s)
            return s;
    if (Status s = tx.commit(u"删除条件未能写入数据库。"_s); !s)
        return s;
    return announced({});
}

Status ConditionStorage::rename(qint64 rowId, const QString& name) const
{
    return announced(execute(m_db.connection(), u"UPDATE 条件 SET 条件名 = ? WHERE rowid = ?"_s, {name, rowId}));
}

Result<int> ConditionStorage::appendRows(const RowSource& next) const
{
    const QSqlDatabase db = m_db.connection();
    Transaction tx(db);
    int added = 0;
    QVariantList row;
    while (next(row)) {
        // Each row fills as many leading fields as it has values, so a short row leaves its
        // trailing columns unset.
        const QStringList f = fields().mid(0, row.size());
        const QString sql =
            u"INSERT INTO 条件 ("_s + f.join(u", "_s) + u") VALUES ("_s + placeholders(f.size()) + u")"_s;
        if (Status s = execute(db, sql, row); !s)
            return Result<int>::failure(s.error());
        ++added;
    }
    if (Status s = tx.commit(u"导入的条件未能写入数据库。"_s); !s)
        return Result<int>::failure(s.error());
    // The change is announced once for the whole import, even when no row was added.
    announce();
    return added;
}

Status ConditionStorage::announced(Status written) const
{
    if (written)
        announce();
    return written;
}

void ConditionStorage::announce() const
{
    if (m_notifier)
        m_notifier->announce(DataChange{{Tables::Conditions}, {}, {}, m_origin});
}

// --- for the plan's clear, backup and restore

Result<RowSet> ConditionStorage::allRows() const
{
    return selectRows(m_db.connection(), u"SELECT * FROM 条件 ORDER BY rowid"_s);
}

Status ConditionStorage::deleteAll() const
{
    return execute(m_db.connection(), u"DELETE FROM 条件"_s);
}

Status ConditionStorage::replaceRows(const QVector<QVariantList>& rows) const
{
    const QSqlDatabase db = m_db.connection();
    QStringList present;
    // The column names come from the live table in table order, so restored values map onto them
    // by position, including columns beyond fields().
    const QSqlRecord record = db.record(Tables::Conditions);
    for (int i = 0; i < record.count(); ++i)
        present << record.fieldName(i);
    // The table is emptied first; the rows are then inserted one by one.
    if (Status s = deleteAll(); !s)
        return s;
    for (const QVariantList& row : rows) {
        // Empty rows are skipped.
        if (row.isEmpty())
            continue;
        if (row.size() > present.size())
            return Status::failure(u"排课条件的项数多于条件表的列数。"_s);
        QStringList columns;
        for (qsizetype k = 0; k < row.size(); ++k)
            columns << SqlIdentifier::quote(present[k]);
        const QString insert = u"INSERT INTO 条件 ("_s + columns.join(u", "_s) + u") VALUES (?"_s
                               + QString(u", ?"_s).repeated(row.size() - 1) + u')';
        if (Status s = execute(db, insert, row); !s)
            return s;
    }
    return {};
}

Result<RowSet> ConditionStorage::namesInRange(const QString& range) const
{
    return selectRows(m_db.connection(), u"SELECT rowid, 条件名 FROM 条件 WHERE 范围 = ?"_s, {range});
}

Status ConditionStorage::renameRow(qint64 rowId, const QString& name) const
{
    return execute(m_db.connection(), u"UPDATE 条件 SET 条件名 = ? WHERE rowid = ?"_s, {name, rowId});
}

Status ConditionStorage::renameClasses(const QHash<QString, QString>& names) const
{
    const QSqlDatabase db = m_db.connection();
    // Only course conditions are touched; their type is compared after trimming.
    const Result<RowSet> rows = selectRows(db, u"SELECT rowid, 范围 FROM 条件 WHERE trim(类型) = ?"_s,
                                           {kindText(ConditionKind::Course)});
    if (!rows)
        return Status::failure(rows.error());
    for (const QVariantList& row : rows->rows) {
        // "/高一1/高一2/": the pieces between the slashes are the classes; the rest stays as stored.
        QStringList pieces = row.value(1).toString().split(u'/');
        bool renamed = false;
        for (QString& piece : pieces)
            if (const auto found = names.constFind(piece.trimmed()); found != names.cend()) {
                piece = *found;
                renamed = true;
            }
        if (!renamed)
            continue;
        if (Status s = execute(db, u"UPDATE 条件 SET 范围 = ? WHERE rowid = ?"_s, {pieces.join(u'/'), row[0]}); !s)
            return s;
    }
    return {};
}

Status ConditionStorage::deleteRow(qint64 rowId) const
{
    return execute(m_db.connection(), u"DELETE FROM 条件 WHERE rowid = ?"_s, {rowId});
}
