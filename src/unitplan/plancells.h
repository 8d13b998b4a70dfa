#pragma once

#include "platform/result.h"

#include <QString>
#include <QVariant>
#include <QVector>

class ChangeNotifier;
class Database;
struct RowSet;

// One row of 分层计划 as the room planners and the place pre-fill read it: its key and every
// cell by position (PlanLayout), Null kept apart from an empty text.
struct PlanRecord {
    qint64 id = 0;
    QVariantList cells;

    QString text(int position) const;
    bool isNull(int position) const;
    // Null or nothing but blanks.
    bool isBlank(int position) const;
};

// A cell the planners will write: the row by its key, the field by its position.
struct PlanCellChange {
    qint64 id = 0;
    int position = 0;
    QVariant value;
    bool operator==(const PlanCellChange&) const = default;
};

namespace PlanCells {

// The rows of a table read whole (its fields named as in 分层计划), in the order given.
QVector<PlanRecord> recordsOf(const RowSet& table);
// Every row of 分层计划 in stored order.
Result<QVector<PlanRecord>> read(const Database& db);
// The records with the changes made, as they will stand once written.
void apply(QVector<PlanRecord>& records, const QVector<PlanCellChange>& changes);
// Writes every change in one transaction and announces 分层计划 once; nothing when there is none.
Status write(const Database& db, ChangeNotifier* notifier, const QVector<PlanCellChange>& changes, const void* origin);

} // namespace PlanCells
