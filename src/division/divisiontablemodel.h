#pragma once

class ChangeNotifier;

#include "division/divisiontable.h"

#include <QAbstractTableModel>

// The grid's view of 设课表: one column per field in field order (captions = field names), rows in
// record order. An edit goes through DivisionTable, which asks `confirm` before taking placed
// lessons out (without one the lessons stay) and refuses what the column cannot hold; a refusal
// is announced by editRefused and the cell keeps its value. A cell write names its row by the
// class shown on it, so a row that another window changed since the last read is not written.
class DivisionTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    DivisionTableModel(Database& db, const SharedState& state, DivisionTable::Confirm confirm, QObject* parent = nullptr,
                       ChangeNotifier* notifier = nullptr);

    // Reads the table again, its columns included.
    void reload();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    QStringList fields() const { return m_rows.fields; }
    QString text(int row, int column) const;
    // The row as shown: a write from the window names it so, and is refused when it changed.
    DivisionTable::ShownRow shownRow(int row) const;
    QVector<DivisionTable::ShownRow> shownRows() const;
    // The writer this model's cell writes are announced as, so the window can skip them.
    const void* writer() const { return this; }

signals:
    // The edit was not written; `message` says why.
    void editRefused(const QString& message);
    // The refused edit's row holds another class by now, or is gone: what the grid shows is stale.
    void rowChangedUnderneath();

private:
    void rereadRow(int row);

    DivisionTable m_table;
    DivisionTable::Confirm m_confirm;
    RowSet m_rows;
};
