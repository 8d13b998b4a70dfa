#pragma once

#include "core/rowsource.h"

class ChangeNotifier;
class Database;

// A RowSource over one whole table, which the table's owner hands out for its grid: the owner
// names its own table, so no other code builds SQL from a table name. Every committed write is
// announced as a change of that table when there is a notifier.
class TableRows : public RowSource {
public:
    TableRows(const Database& db, QString table, ChangeNotifier* notifier = nullptr);

    QString table() const override { return m_table; }
    Result<StoredRows> read() const override;
    Status update(qint64 rowId, const QVariantMap& values, const Shown& shown, const void* origin,
                  const Applied& applied) override;
    Result<QVector<qint64>> insert(const QVector<QVariantMap>& rows, const void* origin,
                                   const Applied& applied) override;
    Status remove(const QVector<qint64>& rowIds, const QVector<Shown>& shown, const void* origin,
                  const Applied& applied) override;
    // The refusal of a write whose row changed or went since the clerk saw it.
    static QString staleRowRefusal(const QString& table);
    Status removeAll(const void* origin, const Applied& applied) override;
    Status exchange(qint64 firstId, qint64 secondId, const QStringList& fields, const void* origin,
                    const Applied& applied) override;

private:
    // Runs the statement with " AND field IS ?" for each shown value; false when no row matched.
    Result<bool> runOnShownRow(const QString& sql, QVariantList binds, const Shown& shown) const;
    void committed(const void* origin, const Applied& applied) const;

    const Database& m_db;
    QString m_table;
    ChangeNotifier* m_notifier;
};
