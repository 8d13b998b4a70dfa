/*
 * Shows one stored row set as a flat Qt table. setRows swaps the rows in under a model reset. Row
 * and column counts, cell text and headers are all read straight from that row set.
 */
#include "scheduling/classtimetablemodel.h"

#include "core/helpers.h"

void ClassTimetableModel::setRows(const RowSet& rows)
{
    // The reset wraps the assignment so that attached views drop their indexes before the rows
    // change under them.
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

int ClassTimetableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.rows.size());
}

int ClassTimetableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.fields.size());
}

QVariant ClassTimetableModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    // Only display text is served, through Helpers::valueText; any other role gets an empty
    // variant.
    return Helpers::valueText(m_rows.rows[index.row()].value(index.column()));
}

QVariant ClassTimetableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_rows.fields.value(section);
    // Vertical headers count from 1, so row 0 shows "1".
    return section + 1;
}
