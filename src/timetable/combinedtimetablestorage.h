#pragma once

#include "platform/database.h"
#include "platform/result.h"

// The only code that runs SQL on the combined timetables saved under a name: 单元课表 (a teaching
// unit's timetable) and 自定课表 (a timetable the clerk put together), both laid out as 名称, 节序,
// 周一…周日. A write added here announces its own commit, as the other timetable storages do.
class CombinedTimetableStorage {
public:
    enum class Table { Unit, Custom };   // 单元课表, 自定课表

    explicit CombinedTimetableStorage(const Database& db) : m_db(db) {}

    // 名称, 节序, 周一…周日 in stored order, of one name or of all (a null name).
    Result<RowSet> rows(Table table, const QString& name = QString()) const;
    // The names, once each, in name order.
    Result<QStringList> names(Table table) const;

    // --- inside the caller's transaction (it announces Tables::UnitTimetable with its commit)
    // Deletes the unit timetables filed under these names; an empty name deletes nothing.
    Status removeUnitTimetables(const QStringList& names) const;

private:
    const Database& m_db;
};
