#pragma once

#include "conditions/condition.h"
#include "platform/result.h"

#include <QAbstractTableModel>
#include <QVector>

class ConditionStorage;

// The rows of 条件 in rowid order as the conditions grid shows them: every field, headed by its
// name. Read-only; the editor's buttons make the changes.
class ConditionsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    Status reload(const ConditionStorage& storage);
    const QVector<StoredCondition>& rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QVector<StoredCondition> m_rows;
};
