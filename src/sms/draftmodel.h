#pragma once

#include "sms/draftstorage.h"

#include <QAbstractTableModel>

struct DataChange;

// The drafts of one kind as a draft window's grid shows them, every field in table order. An
// edited cell is stored at once, so nothing typed waits for the cursor to leave its row; a
// phone is held to the phone rule (NameRules::phoneRefusal); a refused edit is announced with
// its message. Rows are read again whenever another writer
// changes 草稿箱 (applyChange).
class DraftModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Holds no rows until the first reload.
    DraftModel(DraftStorage& store, QString kind, QObject* parent = nullptr);

    const QString& kind() const { return m_kind; }
    const QList<Draft>& rows() const { return m_rows; }
    Status reload();
    // Reads the rows again when another writer changed 草稿箱.
    Status applyChange(const DataChange& change);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    void refused(const QString& message);

private:
    DraftStorage& m_store;
    QString m_kind;
    QList<Draft> m_rows;
    bool m_writing = false;
};
