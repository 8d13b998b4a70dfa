/*
 * Reads and writes the unit timetable table and the custom timetable table, which share the
 * columns 名称, 节序 and the day columns. CombinedTimetableStorage lists the rows, the names and bulk
 * deletions of units. CombinedTimetableWrites replaces or removes one named timetable and then
 * announces the changed table through the notifier, if one is set. Table names in the SQL come
 * only from fixed literals chosen by the enum. Names are always trimmed and bound as parameters.
 */
#include "timetable/combinedtimetablestorage.h"

#include "core/changenotifier.h"
#include "core/helpers.h"
#include "platform/schema.h"
#include "platform/tables.h"

using namespace Qt::StringLiterals;

namespace {

// The table's name as the SQL below names it; never user text.
const QString& tableName(CombinedTimetableStorage::Table table)
{
    // Any value other than Unit selects the custom table.
    return table == CombinedTimetableStorage::Table::Unit ? Tables::UnitTimetable : Tables::CustomTimetable;
}

QString selectRowsOf(CombinedTimetableStorage::Table table)
{
    const QString columns = u"名称, 节序, "_s + Schema::dayColumns().join(u", "_s);
    return table == CombinedTimetableStorage::Table::Unit ? u"SELECT "_s + columns + u" FROM 单元课表"_s
                                                          : u"SELECT "_s + columns + u" FROM 自定课表"_s;
}

QString selectNamesOf(CombinedTimetableStorage::Table table)
{
    // Names come back distinct and sorted. Rows with no name are left out.
    return table == CombinedTimetableStorage::Table::Unit
        ? u"SELECT 名称 FROM 单元课表 WHERE 名称 IS NOT NULL GROUP BY 名称 ORDER BY 名称"_s
        : u"SELECT 名称 FROM 自定课表 WHERE 名称 IS NOT NULL GROUP BY 名称 ORDER BY 名称"_s;
}

} // namespace

Result<RowSet> CombinedTimetableStorage::rows(Table table, const QString& name) const
{
    const QString select = selectRowsOf(table);
    // A null name lists every row. Any other name, even an empty one, filters on the trimmed name.
    // Ordering by rowid returns rows in insertion order.
    Result<RowSet> rows = name.isNull()
        ? selectRows(m_db.connection(), select + u" ORDER BY rowid"_s)
        : selectRows(m_db.connection(), select + u" WHERE 名称 = ? ORDER BY rowid"_s, {name.trimmed()});
    if (!rows)
        return Result<RowSet>::failure(u"读取"_s + tableName(table) + u"失败："_s + rows.error());
    return rows;
}

Result<QStringList> CombinedTimetableStorage::names(Table table) const
{
    const Result<RowSet> rows = selectRows(m_db.connection(), selectNamesOf(table));
    if (!rows)
        return Result<QStringList>::failure(u"读取"_s + tableName(table) + u"失败："_s + rows.error());
    QStringList names;
    for (const QVariantList& row : rows->rows)
        names << Helpers::valueText(row.value(0));
    return names;
}

Status CombinedTimetableStorage::removeUnitTimetables(const QStringList& names) const
{
    for (const QString& name : names) {
        // Blank names are skipped. Each deletion runs on its own, so deletions already made stand
        // when a later one fails.
        if (name.trimmed().isEmpty())
            continue;
        if (Status s = execute(m_db.connection(), u"DELETE FROM 单元课表 WHERE 名称 = ?"_s, {name.trimmed()}); !s)
            return Status::failure(u"删除单元课表失败："_s + s.error());
    }
    return {};
}

Status CombinedTimetableWrites::replace(CombinedTimetableStorage::Table table, const QString& name,
                                        const QVector<QVariantList>& periods) const
{
    const QString key = name.trimmed();
    if (key.isEmpty())
        return Status::failure(u"课表名称不能为空。"_s);
    const bool unit = table == CombinedTimetableStorage::Table::Unit;
    const QStringList days = Schema::dayColumns();
    // The placeholders are the name, the period and one per day column; with seven day columns
    // there are nine.
    const QString insert = (unit ? u"INSERT INTO 单元课表 (名称, 节序, "_s : u"INSERT INTO 自定课表 (名称, 节序, "_s)
        + days.join(u", "_s) + u") VALUES (?, ?"_s + QString(u", ?"_s).repeated(days.size()) + u')';
    // The delete and all the inserts belong to one transaction. Every failure returns before
    // commit, so nothing is committed.
    Transaction transaction(m_db.connection());
    if (Status s = transaction.started(u"无法开始写入"_s + tableName(table) + u"。"_s); !s)
        return s;
    if (Status s = execute(m_db.connection(), unit ? u"DELETE FROM 单元课表 WHERE 名称 = ?"_s
                                                   : u"DELETE FROM 自定课表 WHERE 名称 = ?"_s, {key}); !s)
        return Status::failure(u"删除"_s + tableName(table) + u"中的旧行失败："_s + s.error());
    for (int p = 0; p < periods.size(); ++p) {
        // Periods are numbered from 1 by their position in the list. A period with fewer values
        // than day columns binds an empty QVariant for each missing day.
        QVariantList binds{key, QString::number(p + 1)};
        for (int d = 0; d < days.size(); ++d)
            binds << periods[p].value(d);
        if (Status s = execute(m_db.connection(), insert, binds); !s)
            return Status::failure(u"写入"_s + tableName(table) + u"失败："_s + s.error());
    }
    if (Status s = transaction.commit(u"写入"_s + tableName(table) + u"失败：无法提交。"_s); !s)
        return s;
    // The change is announced only after a successful commit.
    announce(table);
    return {};
}

Status CombinedTimetableWrites::remove(CombinedTimetableStorage::Table table, const QString& name) const
{
    const QString key = name.trimmed();
    if (key.isEmpty())
        return Status::failure(u"课表名称不能为空。"_s);
    const bool unit = table == CombinedTimetableStorage::Table::Unit;
    // There is a single delete with no transaction. The change is announced even when no row
    // matched the name.
    if (Status s = execute(m_db.connection(), unit ? u"DELETE FROM 单元课表 WHERE 名称 = ?"_s
                                                   : u"DELETE FROM 自定课表 WHERE 名称 = ?"_s, {key}); !s)
        return Status::failure(u"删除"_s + tableName(table) + u"失败："_s + s.error());
    announce(table);
    return {};
}

void CombinedTimetableWrites::announce(CombinedTimetableStorage::Table table) const
{
    // Without a notifier, writes still happen but no one hears of them. The change names only the
    // table and carries m_origin.
    if (m_notifier)
        m_notifier->announce(DataChange{{tableName(table)}, {}, {}, m_origin});
}
