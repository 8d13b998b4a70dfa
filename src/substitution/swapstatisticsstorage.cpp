/*
 * Holds the SQL on the statistics work table: emptying it, refilling it inside one transaction,
 * and reading it either row by row or counted per name and kind.
 */
#include "substitution/swapstatisticsstorage.h"

#include "platform/failuredetail.h"

#include <QSqlError>

using namespace Qt::StringLiterals;

namespace SwapStatisticsStorage {

Status clear(const Database& db)
{
    return execute(db.connection(), u"DELETE FROM 代换课统计"_s);
}

Status replace(const Database& db, const QVector<Row>& rows)
{
    QSqlDatabase sql = db.connection();
    // The transaction is opened before the delete, so an early return leaves the delete and any
    // inserts uncommitted.
    Transaction tx(sql);
    if (Status s = clear(db); !s)
        return s;
    for (const Row& row : rows)
        if (Status s = execute(sql, u"INSERT INTO 代换课统计 (姓名, 代换课, 日期) VALUES (?, ?, ?)"_s,
                               {row.name, row.kind, row.date});
            !s)
            return s;
    return tx.commit(u"统计结果没有写入。"_s);
}

Result<RowSet> rows(const Database& db)
{
    // rowid keeps the insertion order within each name.
    return selectRows(db.connection(), u"SELECT 姓名, 代换课, 日期 FROM 代换课统计 ORDER BY 姓名, rowid"_s);
}

Result<RowSet> summary(const Database& db)
{
    return selectRows(db.connection(), u"SELECT 姓名, 代换课, count(代换课) AS 节数 FROM 代换课统计 "
                                       u"GROUP BY 姓名, 代换课 ORDER BY 姓名, 代换课"_s);
}

} // namespace SwapStatisticsStorage
