#pragma once

#include "core/rowsource.h"
#include "platform/result.h"

#include <QAbstractTableModel>
#include <QCollator>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

// One table of the plan shown whole in a grid: every field in table order, rows in stored
// order (or by one field, in Chinese collation). The rows come from the table's owner, which
// writes a cell edit at once and announces it as coming from this model; a write that fails
// leaves the cell as stored and says why through writeFailed.
class RowTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RowTableModel(std::unique_ptr<RowSource> rows, QObject* parent = nullptr);

    // Re-reads the rows; the order field applies, a filter set before stays until cleared.
    Status reload();
    // Shows only the rows whose field holds the text, from the next reload until cleared.
    void setFilter(const QString& field, const QString& text);
    void clearFilter();
    bool filtered() const { return !m_filterField.isEmpty(); }
    // Shows only these fields, in this order, from the next reload (a field the table lacks is
    // left out); empty shows every field.
    void setShownFields(const QStringList& fields);

    QString table() const { return m_source->table(); }
    const QStringList& fields() const { return m_fields; }
    qint64 rowId(int row) const;
    int rowOfId(qint64 id) const;
    QVariant value(int row, const QString& field) const;
    QString text(int row, const QString& field) const;

    // Adds rows (field name to value) in one transaction, re-reads, and gives their row ids; when
    // the rows are stored but cannot be read back, the failure says why the grid lacks them.
    Result<QVector<qint64>> insertRows(const QVector<QVariantMap>& rows);
    // Deletes the given grid rows in one transaction and re-reads the rest.
    Status removeGridRows(const QList<int>& rows);
    // Deletes every row of the table.
    Status removeAll();
    // Two grid rows exchange their values from this column on, Null kept; each keeps its id and
    // its place in the grid, whatever the order.
    Status exchangeRows(int first, int second, int fromColumn);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // An empty text is stored as null.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    void writeFailed(const QString& message);

protected:
    // Why a typed cell text may not be stored in this field; empty when it may. The refusal
    // reaches the clerk through writeFailed and the cell keeps its stored value.
    virtual QString cellRefusal(const QString& field, const QString& text) const;
    // Why the text, taken and passed by cellRefusal, would repeat in `row` what another row holds
    // where the table keeps each value once: the refusal naming both rows as the grid numbers
    // them, or empty (the default).
    virtual QString repeatRefusal(int row, const QString& field, const QString& text) const;
    // The fields by which the clerk tells one row from another (a teacher's name): a write
    // names its row by their shown values, and is refused when the row no longer holds them.
    // Empty (the default) names the row by its id alone.
    virtual QStringList identityFields() const;
    // The number the grid's row header shows for a grid row: every message naming a row gives
    // this one, whatever order the grid is sorted in.
    int shownRowNumber(int row) const { return headerData(row, Qt::Vertical).toInt(); }
    // Rows in the order the grid shows them: stored order, or sorted by this field (or by
    // several, joined with ","; a field followed by " DESC" descending). Numbers compare as
    // numbers, texts in Chinese collation, an empty value first.
    void setOrderField(const QString& field);
    const QString& orderField() const { return m_orderField; }
    // Stores these fields of one grid row (field name to value, checked by the caller) together,
    // the row named by what it shows; a failure is said through writeFailed at `field`'s cell.
    bool writeCells(int row, const QVariantMap& values, const QString& field);

private:
    struct Row {
        qint64 id = 0;
        QVariantList values;
    };
    void sortRows(QVector<Row>& rows) const;
    RowSource::Shown shown(const Row& row) const;

    std::unique_ptr<RowSource> m_source;
    QStringList m_fields;
    QVector<Row> m_rows;
    QString m_orderField;
    QString m_filterField;
    QString m_filterText;
    QStringList m_shownFields;
    QCollator m_collator;
};
