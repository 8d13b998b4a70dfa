#pragma once

#include "platform/result.h"

#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QVector>
#include <functional>

// One table read whole for a grid: every field in table order, each row with its row id.
struct StoredRows {
    QStringList fields;
    QVector<qint64> ids;
    QVector<QVariantList> rows;   // values in field order, rows in stored order
};

// The rows of one table as a grid reads and edits them, handed out by the table's owner, so the
// grid itself holds no SQL and names no table. Each write commits at once; the owner announces
// it with the origin given, after `applied` has run.
class RowSource {
public:
    // Runs once a write has committed and before its notice goes out: the grid takes the write
    // in here, so a listener that reads the grid on the notice finds it done.
    using Applied = std::function<void()>;

    virtual ~RowSource() = default;

    // The table's name, as messages about it name it.
    virtual QString table() const = 0;
    virtual Result<StoredRows> read() const = 0;
    // What the clerk sees of a row, field name to value: a write naming it is refused, and
    // changes nothing, when the row no longer holds these values or is gone. Empty: no check.
    using Shown = QVariantMap;
    // Fields of one row (field name to value) in one statement, so they change together or not at
    // all; a null value stores Null.
    virtual Status update(qint64 rowId, const QVariantMap& values, const Shown& shown, const void* origin,
                          const Applied& applied) = 0;
    // Rows given as field name to value, all in one transaction; gives their row ids in order.
    virtual Result<QVector<qint64>> insert(const QVector<QVariantMap>& rows, const void* origin,
                                           const Applied& applied) = 0;
    // The rows of these ids, in one transaction; `shown` (empty, or one per id) as for update.
    virtual Status remove(const QVector<qint64>& rowIds, const QVector<Shown>& shown, const void* origin,
                          const Applied& applied) = 0;
    virtual Status removeAll(const void* origin, const Applied& applied) = 0;
    // The two rows exchange the values of these fields, Null kept as Null, in one transaction;
    // each row keeps its id.
    virtual Status exchange(qint64 firstId, qint64 secondId, const QStringList& fields, const void* origin,
                            const Applied& applied) = 0;
};
