#include "unitplan/ui/processordermodel.h"

#include "core/helpers.h"
#include "core/rowtablemodel.h"

ProcessOrderModel::ProcessOrderModel(RowTableModel& rows, QObject* parent)
    : QSortFilterProxyModel(parent)
    , m_rows(rows)
    , m_collator(QLocale(QLocale::Chinese, QLocale::China))
{
    setSourceModel(&rows);
    setDynamicSortFilter(true);
}

void ProcessOrderModel::sortByField(const QString& field)
{
    m_field = field;
    const int column = m_rows.fields().indexOf(field);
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
    const QString a = Helpers::valueText(m_rows.value(left.row(), m_field)).trimmed();
    const QString b = Helpers::valueText(m_rows.value(right.row(), m_field)).trimmed();
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() && !b.isEmpty();
    const std::optional<double> x = Helpers::typedNumber(a);
    const std::optional<double> y = Helpers::typedNumber(b);
    if (x && y)
        return *x < *y;
    return m_collator.compare(a, b) < 0;
}
