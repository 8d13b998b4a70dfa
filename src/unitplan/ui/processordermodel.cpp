/*
 * Wraps the row table model so the division grid shows rows in stored order or ascending by one
 * named field. The comparison goes through DivisionRowText::orderedBefore on each value's text,
 * and row ids are mapped back to the source.
 */
#include "unitplan/ui/processordermodel.h"

#include "core/helpers.h"
#include "core/rowtablemodel.h"
#include "unitplan/divisionrows.h"

ProcessOrderModel::ProcessOrderModel(RowTableModel& rows, QObject* parent)
    : QSortFilterProxyModel(parent)
    , m_rows(rows)
{
    setSourceModel(&rows);
    setDynamicSortFilter(true);
}

void ProcessOrderModel::sortByField(const QString& field)
{
    m_field = field;
    const int column = m_rows.fields().indexOf(field);
    // An unknown field name is treated like an empty one: the field is dropped, and sort(-1)
    // brings back source order.
    if (field.isEmpty() || column < 0) {
        m_field.clear();
        sort(-1);
        invalidate();
        return;
    }
    sort(column, Qt::AscendingOrder);
}

QVector<qint64> ProcessOrderModel::idsInOrder() const
{
    QVector<qint64> out;
    for (int row = 0; row < rowCount(); ++row)
        out << rowId(row);
    return out;
}

qint64 ProcessOrderModel::rowId(int row) const
{
    return m_rows.rowId(mapToSource(index(row, 0)).row());
}

bool ProcessOrderModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    // The indexes here are source indexes, so their rows index m_rows directly.
    return DivisionRowText::orderedBefore(Helpers::valueText(m_rows.value(left.row(), m_field)),
                                          Helpers::valueText(m_rows.value(right.row(), m_field)));
}
