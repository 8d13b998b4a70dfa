/*
 * Turns stored 分层计划 rows into PlanRecords whose cells are indexed by PlanLayout position. It lets
 * planned PlanCellChanges be applied in memory to preview the result, and writes those changes
 * back inside one transaction. Typical flow: read or recordsOf, then a pass builds changes, apply
 * previews them, and write persists them and notifies listeners.
 */
#include "unitplan/plancells.h"

#include "choicetables/planlayout.h"
#include "choicetables/unitplanstorage.h"
#include "core/changenotifier.h"
#include "core/helpers.h"
#include "platform/database.h"
#include "platform/tables.h"

#include <QHash>

using namespace Qt::StringLiterals;

QString PlanRecord::text(int position) const
{
    // A position outside cells yields an invalid QVariant, which is passed to valueText like any
    // other value.
    return Helpers::valueText(cells.value(position));
}

bool PlanRecord::isNull(int position) const
{
    const QVariant v = cells.value(position);
    // An invalid value covers both a position past the record and a field the source table lacked.
    return !v.isValid() || v.isNull();
}

bool PlanRecord::isBlank(int position) const
{
    return text(position).trimmed().isEmpty();
}

namespace PlanCells {

QVector<PlanRecord> recordsOf(const RowSet& table)
{
    // columnOf maps each layout position to the table's column, and is -1 when the table has no
    // such field. That cell then stays an invalid QVariant, which isNull reports.
    QVector<int> columnOf(PlanLayout::FieldCount, -1);
    for (int p = 0; p < PlanLayout::FieldCount; ++p)
        columnOf[p] = table.fieldIndex(PlanLayout::field(p));
    QVector<PlanRecord> out;
    out.reserve(table.rows.size());
    for (const QVariantList& row : table.rows) {
        PlanRecord r;
        r.cells.reserve(PlanLayout::FieldCount);
        for (int p = 0; p < PlanLayout::FieldCount; ++p)
            r.cells << (columnOf[p] < 0 ? QVariant() : row.value(columnOf[p]));
        // A null or missing key converts to 0.
        r.id = r.cells.value(PlanLayout::Key).toLongLong();
        out << r;
    }
    return out;
}

Result<QVector<PlanRecord>> read(const Database& db)
{
    const Result<RowSet> table = UnitPlanStorage(db).table();
    if (!table)
        return Result<QVector<PlanRecord>>::failure(u"读取分层计划失败："_s + table.error());
    return recordsOf(*table);
}

void apply(QVector<PlanRecord>& records, const QVector<PlanCellChange>& changes)
{
    // With duplicate ids, the later row wins, because insert replaces the earlier index.
    QHash<qint64, int> rowOf;
    for (int i = 0; i < records.size(); ++i)
        rowOf.insert(records[i].id, i);
    for (const PlanCellChange& c : changes) {
        const auto at = rowOf.constFind(c.id);
        // Changes for unknown ids or out-of-range positions are skipped. A later change to the
        // same cell overwrites an earlier one.
        if (at != rowOf.constEnd() && c.position >= 0 && c.position < records[*at].cells.size())
            records[*at].cells[c.position] = c.value;
    }
}

Status write(const Database& db, ChangeNotifier* notifier, const QVector<PlanCellChange>& changes, const void* origin)
{
    // No transaction is opened for an empty list.
    if (changes.isEmpty())
        return {};
    const UnitPlanStorage plan(db);
    Transaction tx(db.connection());
    for (const PlanCellChange& c : changes)
        if (Status s = plan.writeCell(c.id, PlanLayout::field(c.position), c.value); !s)
            return s;
    if (Status s = tx.commit(u"写入分层计划失败，计划表未改动。"_s); !s)
        return s;
    // Listeners are notified once, only after a successful commit.
    UnitPlanStorage::announce(notifier, {Tables::UnitPlan}, origin);
    return {};
}

} // namespace PlanCells
