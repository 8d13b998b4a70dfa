#pragma once

#include "selection/rosterrules.h"
#include "choicetables/rosterstorage.h"

#include <QAbstractTableModel>

struct DataChange;

// The roster's rows as the grid shows them: every field of 学生, 编号 in column 0, in the order
// last chosen with 排序. An edit is written at once; a refused edit is announced, not kept.
class RosterModel : public QAbstractTableModel {
    Q_OBJECT
public:
    RosterModel(RosterStorage& storage, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // Reads the table again, keeping the chosen order.
    Status reload();
    void sortBy(RosterRules::SortKey key);
    const QVector<RosterStudent>& rows() const { return m_rows; }
    // A new student "新名"; returns its row.
    Result<int> addStudent();
    Status removeRows(const QVector<int>& rows);
    Status clearAll();
    // Reloads when another writer changed 学生.
    Status applyChange(const DataChange& change);

signals:
    void editRefused(const QString& message);

private:
    RosterStorage& m_storage;
    QVector<RosterStudent> m_rows;
    std::optional<RosterRules::SortKey> m_sortKey;
};
