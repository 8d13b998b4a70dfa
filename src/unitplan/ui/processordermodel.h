#pragma once

#include <QSortFilterProxyModel>

class RowTableModel;

// The division grid's order over 走班过程: stored order, or ascending by one field as the
// frame's sort sets it (numbers as numbers, texts in Chinese collation, no value first). The
// division tools walk the rows in this order.
class ProcessOrderModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    ProcessOrderModel(RowTableModel& rows, QObject* parent = nullptr);

    // Sorts by the field, or goes back to stored order for an empty name.
    void sortByField(const QString& field);
    QString orderField() const { return m_field; }
    // The stored row ids in grid order, and of one grid row.
    QVector<qint64> idsInOrder() const;
    qint64 rowId(int row) const;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    RowTableModel& m_rows;
    QString m_field;
};
