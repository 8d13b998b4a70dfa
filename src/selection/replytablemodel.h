#pragma once

#include "choicetables/replystorage.h"
#include "platform/database.h"
#include "platform/result.h"

#include <QAbstractTableModel>
#include <QCollator>
#include <QStringList>
#include <QVector>

#include <optional>

class ChangeNotifier;
class Database;

// The course-selection reply table `选课回信` as the statistics window shows and edits it: every
// field in table order, rows in stored order or sorted in Chinese collation. A typed value is
// checked as ReplyImport::replyValue says (a choice stored in canonical form), and a 学号 or 姓名
// another row holds is refused as the replies door refuses it; a refusal gives the reason through
// writeFailed, the cell keeping its stored value. Every write goes through
// ReplyStorage, which announces it with this model as the writer.
class ReplyTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    ReplyTableModel(Database& db, ChangeNotifier* notifier, QObject* parent = nullptr);

    // The fields of a sort answer "1" to "5"; none for any other answer.
    static std::optional<QString> sortFields(const QString& answer);
    // Sorts by these fields (joined with ",", the first deciding first) and re-reads.
    Status sortBy(const QString& fields);
    Status reload();

    const QStringList& fields() const { return m_fields; }
    // The stored row of a grid row (-1 when there is none), and back (-1 when it is not shown).
    qint64 rowId(int row) const { return row >= 0 && row < m_rows.size() ? m_rows[row].id : -1; }
    int rowOfId(qint64 id) const;
    QString text(int row, const QString& field) const;
    // The stored value, null and numbers kept; an invalid value outside the table.
    QVariant value(int row, const QString& field) const;
    // Every stored choice string, in grid order.
    QStringList choices() const;

    // Adds a row waiting for its choice ("待输入") and gives its grid row.
    Result<int> addPlaceholder();
    // Adds rows (field name to value) in one transaction, re-reads, and gives their row ids; when
    // the rows are stored but cannot be read back, the failure says why the grid lacks them.
    Result<QVector<qint64>> appendRows(const QVector<QVariantMap>& rows);
    Status removeRow(int row);
    Status clear();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // An empty text is stored as null.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // Writes one typed value into a field of the given grid rows, checked as a typed cell is, in
    // one transaction announced once. A field the table does not have writes nothing.
    Status fillColumn(const QList<int>& rows, const QString& field, const QString& text);
    // Deletes the given grid rows in one transaction and re-reads.
    Status removeGridRows(const QList<int>& rows);
    // Adds one row (field name to value) and gives its grid row.
    Result<int> addRow(const QVariantMap& values);

signals:
    void writeFailed(const QString& message);

private:
    // Why writing `value` into `field` of these grid rows would give a 学号 or a 姓名 to two
    // students, naming both rows; empty when it would not.
    QString repeatRefusal(const QList<int>& rows, const QString& field, const QVariant& value) const;

    struct Row {
        qint64 id = 0;
        QVariantList values;
    };
    void sortRows();

    // The owner on the plan's connection as it is now: a plan replaced whole (cleared afresh,
    // restored) is a connection of its own, and the model reads and writes the new one.
    ReplyStorage storage() const { return ReplyStorage(m_db, m_notifier, this); }

    Database& m_db;
    ChangeNotifier* m_notifier;
    QStringList m_fields;
    QVector<Row> m_rows;
    QString m_orderFields;
    QCollator m_collator;
};
