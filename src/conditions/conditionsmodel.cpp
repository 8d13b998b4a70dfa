/*
 * Serves the stored conditions as a read-only Qt table. reload swaps in every row from
 * ConditionStorage::loadAll inside a model reset, and the overrides serve those rows as text for
 * display and tooltips. The columns follow ConditionStorage::fields(): name, type, course, range,
 * then one column per limit.
 */
#include "conditions/conditionsmodel.h"

#include "core/helpers.h"
#include "conditions/conditionstorage.h"

Status ConditionsModel::reload(const ConditionStorage& storage)
{
    auto rows = storage.loadAll();
    if (!rows)
        return Status::failure(rows.error());
    // The reset starts only after a successful load, so a failed reload leaves the old rows on
    // screen.
    beginResetModel();
    m_rows = std::move(rows.value());
    endResetModel();
    return {};
}

int ConditionsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ConditionsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(ConditionStorage::fields().size());
}

QVariant ConditionsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const StoredCondition& c = m_rows.at(index.row());
    const int col = index.column();
    // Columns from 4 onward map to limits[col − 4]; value() yields an invalid QVariant past the
    // stored limits instead of failing.
    const QVariant value = col == 0 ? c.name
                           : col == 1 ? c.type
                           : col == 2 ? c.course
                           : col == 3 ? c.range
                                      : c.limits.value(col - 4);
    return Helpers::valueText(value);
}

QVariant ConditionsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return ConditionStorage::fields().value(section);
    // Vertical headers number the rows from 1.
    return section + 1;
}
