#pragma once

#include "platform/database.h"
#include "platform/result.h"

#include <QVector>

// The only SQL on 代换课统计, the work table of the substitution and swap statistics.
namespace SwapStatisticsStorage {

struct Row {
    QString name;   // 姓名
    QString kind;   // 代换课: "换课", "被换", "代课" or "被代"
    QString date;   // 日期, as the record holds it
};

// Empties the table.
Status clear(const Database& db);
// The table's rows replaced by `rows`, in one transaction: all of them or none.
Status replace(const Database& db, const QVector<Row>& rows);
// The rows by name (姓名, 代换课, 日期), and the lessons per name and kind (姓名, 代换课, 节数).
Result<RowSet> rows(const Database& db);
Result<RowSet> summary(const Database& db);

} // namespace SwapStatisticsStorage
