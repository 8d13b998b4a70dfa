#pragma once

#include "selection/adjustmentstorage.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QVector>

// Table one (学生调整) as the window shows it: every field, in the display order last chosen.
// Edits are written at once; the order lasts until the table is read afresh without one.
class AdjustmentTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit AdjustmentTableModel(const AdjustmentStorage& storage, QObject* parent = nullptr);

    // Reads the table again; keepOrder keeps the last chosen sort, otherwise stored order.
    Status reload(bool keepOrder);
    void sortBy(const QStringList& keys);
    const QStringList& sortKeys() const { return m_keys; }

    const QVector<AdjustmentRow>& rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
    void failed(const QString& message);

private:
    const AdjustmentStorage& m_storage;
    QVector<AdjustmentRow> m_rows;
    QStringList m_keys;
};
