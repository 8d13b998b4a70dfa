#pragma once

#include "sms/mailboxstorage.h"

#include <QAbstractTableModel>

// The mailbox rows as a table of the six fields, in the order the list was read and sorted.
class MailboxModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    static QStringList fieldNames();
    void setRows(QList<MailboxRow> rows);
    const QList<MailboxRow>& rows() const { return m_rows; }
    static QString value(const MailboxRow& row, int column);

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 6; }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<MailboxRow> m_rows;
};

// The mailbox rows as a workbook: the field names in row 1, every value as text (a text that
// begins with "=" stays text).
Status writeMailboxWorkbook(const QList<MailboxRow>& rows, const QString& path);
