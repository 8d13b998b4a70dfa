/*
 * Generic editable grid model over one database table, keyed by rowid. reload reads every row in
 * rowid order, drops rows failing the optional field filter, and splits the rowid off as the row's
 * id. It then stable-sorts by the order fields using a Chinese collator. Inserts, deletes and cell
 * edits write through the connection, then either reload or patch the cached row, and announce the
 * change when a notifier is set. Filter and order settings take effect only at the next reload.
 */
#include "basicdata/rowtablemodel.h"

#include "core/changenotifier.h"
#include "core/helpers.h"
#include "platform/database.h"
#include "platform/failuredetail.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

using namespace Qt::StringLiterals;
using Helpers::valueText;

RowTableModel::RowTableModel(Database& db, const QString& table, QObject* parent)
    : QAbstractTableModel(parent)
    , m_db(db)
    , m_table(table)
    , m_collator(QLocale(QLocale::Chinese, QLocale::China))
{
}

Status RowTableModel::reload()
{
    const QString quoted = SqlIdentifier::quote(m_table);
    // rowid is selected first so it can be taken off each row; ORDER BY rowid gives the stored
    // order, which the sort keeps among equal rows.
    Result<RowSet> read = selectRows(m_db.connection(), u"SELECT rowid, * FROM "_s + quoted + u" ORDER BY rowid"_s);
    if (!read)
        return Status::failure(read.error());
    QVector<Row> rows;
    // A filter on a field the table lacks yields -1 here, which drops every row rather than
    // showing them all.
    const int filterAt = read->fields.indexOf(m_filterField);
    for (QVariantList values : read->rows) {
        // The filter matches by text: the stored value's valueText must equal the filter text
        // exactly.
        if (!m_filterField.isEmpty() && (filterAt < 0 || valueText(values[filterAt]) != m_filterText))
            continue;
        const qint64 id = values.takeFirst().toLongLong();
        rows.push_back({id, std::move(values)});
    }
    beginResetModel();
    // mid(1) drops the rowid column name, matching the values whose first entry was taken off.
    m_fields = read->fields.mid(1);
    m_rows = std::move(rows);
    // Sorting runs after m_fields is set, because sortRows looks its columns up in m_fields.
    sortRows(m_rows);
    endResetModel();
    return {};
}

void RowTableModel::sortRows(QVector<Row>& rows) const
{
    // "选课回信,班级": by the first field, then by the next among equals.
    QList<int> at;
    // Example: order "选课回信,班级" yields the column indices of both fields. Names the table lacks are
    // skipped, and if none are found the rowid order stays.
    for (const QString& field : m_orderField.split(u',', Qt::SkipEmptyParts))
        if (const int i = m_fields.indexOf(field); i >= 0)
            at << i;
    if (at.isEmpty())
        return;
    // A stable sort keeps rowid order among rows that are equal on every order field.
    std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
        for (const int i : at)
            if (const int c = m_collator.compare(valueText(a.values[i]), valueText(b.values[i])); c != 0)
                return c < 0;
        return false;
    });
}

void RowTableModel::setOrderField(const QString& field)
{
    m_orderField = field;
}

void RowTableModel::setFilter(const QString& field, const QString& text)
{
    m_filterField = field;
    m_filterText = text;
}

void RowTableModel::clearFilter()
{
    m_filterField.clear();
    m_filterText.clear();
}

qint64 RowTableModel::rowId(int row) const
{
    // Returns -1 for a row outside the loaded rows.
    return row >= 0 && row < m_rows.size() ? m_rows[row].id : -1;
}

int RowTableModel::rowOfId(qint64 id) const
{
    // Linear scan over the loaded rows; returns -1 when the id is not among them, for instance
    // when it is filtered out.
    for (int r = 0; r < m_rows.size(); ++r)
        if (m_rows[r].id == id)
            return r;
    return -1;
}

QVariant RowTableModel::value(int row, const QString& field) const
{
    const int at = m_fields.indexOf(field);
    // An unknown field or an out-of-range row gives an invalid QVariant.
    if (row < 0 || row >= m_rows.size() || at < 0)
        return {};
    return m_rows[row].values[at];
}

QString RowTableModel::text(int row, const QString& field) const
{
    return valueText(value(row, field));
}

Result<QVector<qint64>> RowTableModel::insertRows(const QVector<QVariantMap>& rows)
{
    using Ids = Result<QVector<qint64>>;
    // Fields are needed to validate the column names, so a model never loaded is read first.
    if (m_fields.isEmpty())
        reload();
    QSqlDatabase db = m_db.connection();
    // All rows go in under one transaction, and commit happens only after every insert has
    // succeeded.
    Transaction tx(db);
    QVector<qint64> ids;
    for (const QVariantMap& row : rows) {
        QStringList columns;
        QStringList marks;
        for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
            const QString quoted = SqlIdentifier::quote(it.key());
            // Every key must be an existing column; the first unknown one fails the whole batch
            // before commit.
            if (quoted.isEmpty() || !m_fields.contains(it.key()))
                return Ids::failure(u"写入数据失败：没有字段“"_s + it.key() + u"”。"_s);
            columns << quoted;
            marks << u"?"_s;
        }
        QSqlQuery q(db);
        const QString into = u"INSERT INTO "_s + SqlIdentifier::quote(m_table);
        // An empty map inserts a row of column defaults.
        const QString sql = columns.isEmpty()
            ? QString(into + u" DEFAULT VALUES"_s)
            : QString(into + u" ("_s + columns.join(u", "_s) + u") VALUES ("_s + marks.join(u", "_s) + u')');
        q.prepare(sql);
        // Both loops walk the QVariantMap in its key order, so the bound values line up with the
        // column list.
        for (const QVariant& v : row)
            q.addBindValue(v);
        if (!q.exec())
            return Ids::failure(FailureDetail::attach(u"写入数据失败。"_s, q.lastError().text()));
        // lastInsertId gives the new rowid, which callers match with rowOfId after the reload.
        ids << q.lastInsertId().toLongLong();
    }
    if (!tx.commit())
        return Ids::failure(FailureDetail::attach(u"写入数据失败。"_s, db.lastError().text()));
    reload();
    announceWrite();
    return ids;
}

Status RowTableModel::removeGridRows(const QList<int>& rows)
{
    QSqlDatabase db = m_db.connection();
    Transaction tx(db);
    const QString sql = u"DELETE FROM "_s + SqlIdentifier::quote(m_table) + u" WHERE rowid = ?"_s;
    // Rows are grid indices into m_rows, and out-of-range ones are skipped. Deletion is by rowid,
    // so a sorted or filtered grid still removes the right records.
    for (int row : rows) {
        if (row < 0 || row >= m_rows.size())
            continue;
        if (Status s = execute(db, sql, {m_rows[row].id}); !s)
            return s;
    }
    if (!tx.commit())
        return Status::failure(FailureDetail::attach(u"写入数据失败。"_s, db.lastError().text()));
    // The write is announced even if the reread fails; the reread's status is what gets returned.
    const Status read = reload();
    announceWrite();
    return read;
}

Status RowTableModel::removeAll()
{
    // A single statement empties the whole table; the filter, which only shapes reload, does not
    // limit it.
    if (Status s = execute(m_db.connection(), u"DELETE FROM "_s + SqlIdentifier::quote(m_table)); !s)
        return s;
    const Status read = reload();
    announceWrite();
    return read;
}

void RowTableModel::announceWrite()
{
    // Without a notifier set, writes go unannounced.
    if (m_notifier)
        m_notifier->announce(DataChange{{m_table}, {}, {}, this});
}

QString RowTableModel::cellRefusal(const QString&, const QString&) const
{
    return {};
}

int RowTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int RowTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_fields.size());
}

QVariant RowTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    // Both roles give the same text, so an editor opens on exactly what the grid shows.
    return valueText(m_rows[index.row()].values[index.column()]);
}

QVariant RowTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_fields.value(section);
    // Vertical headers number rows from 1, matching the row+1 numbers that refusals quote.
    return section + 1;
}

Qt::ItemFlags RowTableModel::flags(const QModelIndex& index) const
{
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

bool RowTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    const QString field = m_fields[index.column()];
    // An empty value skips cellRefusal, so clearing a cell is never refused at this level.
    if (const QString refusal = value.toString().isEmpty() ? QString() : cellRefusal(field, value.toString());
        !refusal.isEmpty()) {
        emit writeFailed(refusal);
        return false;
    }
    // Empty text is written as NULL rather than an empty string.
    const QVariant stored = value.toString().isEmpty() ? QVariant() : value;
    Row& row = m_rows[index.row()];
    const Status s = execute(m_db.connection(),
                             u"UPDATE "_s + SqlIdentifier::quote(m_table) + u" SET "_s + SqlIdentifier::quote(field)
                                 + u" = ? WHERE rowid = ?"_s,
                             {stored, row.id});
    if (!s) {
        emit writeFailed(s.error());
        return false;
    }
    // Only the edited cell is patched and nothing is reloaded, so the row keeps its place even if
    // its new value would sort elsewhere.
    row.values[index.column()] = stored;
    emit dataChanged(index, index);
    announceWrite();
    return true;
}
