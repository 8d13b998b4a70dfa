#pragma once

#include "platform/columnkinds.h"
#include "platform/database.h"

#include <QString>

#include <utility>
#include <vector>

// The table's kinded columns as they stand in the plan, each with its kind.
inline std::vector<std::pair<QString, ValueKind>> kindedColumns(const Database& db, const QString& table)
{
    std::vector<std::pair<QString, ValueKind>> out;
    const QStringList columns = db.columns(table);
    for (const QString& c : columns)
        if (const ValueKind k = ColumnKinds::kindOf(table, c, columns); k != ValueKind::Free)
            out.push_back({c, k});
    return out;
}
