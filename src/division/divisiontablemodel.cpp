/*
 * A Qt table model over DivisionTable that keeps a RowSet snapshot filled by reload() and serves
 * its cells as text. Each edit goes through DivisionTable::setCells as a one-cell batch that names
 * the class shown on the row. After a successful write, only that row is read again. A refused
 * write emits editRefused, and the model also emits rowChangedUnderneath when a fresh read shows
 * the row gone or holding another class.
 */
#include "division/divisiontablemodel.h"

#include "core/helpers.h"
#include "core/plankinds.h"

using namespace Qt::StringLiterals;

DivisionTableModel::DivisionTableModel(Database& db, const SharedState& state, DivisionTable::Confirm confirm, QObject* parent,
                                       ChangeNotifier* notifier)
    : QAbstractTableModel(parent)
    , m_table(db, state, notifier, this)
    , m_confirm(std::move(confirm))
{
    reload();
}

void DivisionTableModel::reload()
{
    beginResetModel();
    Result<RowSet> rows = m_table.read();
    // A failed read leaves an empty grid with no columns rather than the earlier rows.
    m_rows = rows ? rows.value() : RowSet{};
    endResetModel();
}

int DivisionTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.rows.size());
}

int DivisionTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.fields.size());
}

QString DivisionTableModel::text(int row, int column) const
{
    if (row < 0 || row >= m_rows.rows.size() || column < 0 || column >= m_rows.fields.size())
        return {};
    return Helpers::valueText(m_rows.rows[row][column]);
}

DivisionTable::ShownRow DivisionTableModel::shownRow(int row) const
{
    if (row < 0 || row >= m_rows.rows.size())
        return {};
    // Column 0 holds the record key; the class is built from the row's 年级 and 班别.
    return {m_rows.rows[row][0].toLongLong(), DivisionTable::className(m_rows.rows[row])};
}

QVector<DivisionTable::ShownRow> DivisionTableModel::shownRows() const
{
    QVector<DivisionTable::ShownRow> rows;
    for (int r = 0; r < rowCount(); ++r)
        rows << shownRow(r);
    return rows;
}

QVariant DivisionTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return text(index.row(), index.column());
}

QVariant DivisionTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_rows.fields.value(section);
    // The row selector carries the row number the clerk types in the row commands.
    return section + 1;
}

Qt::ItemFlags DivisionTableModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // The key is the database's own.
    if (index.isValid() && index.column() > 0)
        f |= Qt::ItemIsEditable;
    return f;
}

bool DivisionTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.column() == 0)
        return false;
    const QString newText = value.toString();
    // Unchanged text counts as success, with no write and no question asked.
    if (newText == text(index.row(), index.column()))
        return true;
    const DivisionTable::ShownRow shown = shownRow(index.row());
    const QString field = m_rows.fields.value(index.column());
    // A value the column cannot hold is refused at its cell, which the selection has left by now.
    if (const Result<QVariant> value = DivisionTable::storedValue(index.column(), newText); !value) {
        emit editRefused(PlanKinds::atCell(index.row() + 1, field, value.error(), shown.className));
        return false;
    }
    const Result<bool> written =
        m_table.setCells(index.column(), {DivisionTable::CellText{shown.key, newText, shown.className}},
                         [this](const QString& q) { return m_confirm && m_confirm(q); });
    if (!written) {
        emit editRefused(PlanKinds::inCell(index.row() + 1, field, written.error(), shown.className));
        // The row is read again only to tell a stale row from any other refusal. If that read
        // fails, nothing further is emitted.
        const Result<RowSet> now = m_table.readRow(shown.key);
        if (now && (now->rows.isEmpty() || DivisionTable::className(now->rows.first()) != shown.className))
            emit rowChangedUnderneath();
        return false;
    }
    rereadRow(index.row());
    // This is false when the user kept the old teacher; the row has already been re-read either
    // way.
    return written.value();
}

void DivisionTableModel::rereadRow(int row)
{
    const Result<RowSet> fresh = m_table.readRow(m_rows.rows[row][0].toLongLong());
    // If the row is gone, cannot be read, or the table's columns no longer match, the whole table
    // is reloaded instead of patching one row.
    if (!fresh || fresh->rows.isEmpty() || fresh->fields != m_rows.fields) {
        reload();
        return;
    }
    m_rows.rows[row] = fresh->rows.first();
    // The whole row is signalled, because the fresh record may differ in any of its cells.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}
