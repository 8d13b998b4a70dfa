#pragma once

#include "platform/database.h"
#include "platform/result.h"

#include <QVector>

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

class ChangeNotifier;

// The combined-timetable window's writes, each one transaction announced as its table with the
// writer as origin, so printing and the swap notices follow. Names are bound trimmed.
class CombinedTimetableWrites {
public:
    CombinedTimetableWrites(const Database& db, ChangeNotifier* notifier, const void* origin)
        : m_db(db), m_notifier(notifier), m_origin(origin) {}

    // The name's rows become these, one per period from 1 in the order given, each holding the
    // values of Monday onward (a null value stores null; days past the values stay null).
    // Nothing is kept of the old rows when the write fails, and nothing of the new.
    Status replace(CombinedTimetableStorage::Table table, const QString& name,
                   const QVector<QVariantList>& periods) const;
    // Every row of the name; a blank name is refused.
    Status remove(CombinedTimetableStorage::Table table, const QString& name) const;

private:
    void announce(CombinedTimetableStorage::Table table) const;

    const Database& m_db;
    ChangeNotifier* m_notifier;
    const void* m_origin;
};
