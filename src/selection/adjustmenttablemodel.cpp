/*
 * Presents the rows of 学生调整 to a view, held in memory in the chosen key order. reload reads the
 * table again and sorts it, while sortBy only reorders the rows already held. setData checks a
 * typed cell, writes that one field through AdjustmentStorage and only then changes the held row,
 * reporting any refusal through failed.
 */
#include "selection/adjustmenttablemodel.h"

#include "core/namerules.h"
#include "core/plankinds.h"
#include "selection/adjustmentimport.h"
#include "selection/adjustmentsort.h"

using namespace Qt::StringLiterals;

AdjustmentTableModel::AdjustmentTableModel(const AdjustmentStorage& storage, QObject* parent)
    : QAbstractTableModel(parent)
    , m_storage(storage)
{
}

Status AdjustmentTableModel::reload(bool keepOrder)
{
    Result<QVector<AdjustmentRow>> read = m_storage.rows();
    if (!read)
        return Status::failure(read.error());
    // With the keys cleared, sorted has no key to compare and returns the rows in stored order.
    if (!keepOrder)
        m_keys.clear();
    beginResetModel();
    m_rows = AdjustmentSort::sorted(read.value(), m_keys);
    endResetModel();
    return {};
}

void AdjustmentTableModel::sortBy(const QStringList& keys)
{
    m_keys = keys;
    beginResetModel();
    m_rows = AdjustmentSort::sorted(m_rows, m_keys);
    endResetModel();
}

int AdjustmentTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int AdjustmentTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : AdjustmentRow::FieldCount;
}

QVariant AdjustmentTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return m_rows.at(index.row()).fields[index.column()];
}

QVariant AdjustmentTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return AdjustmentRow::fieldNames().value(section);
    // Vertical headers number the rows from 1 in display order, not by rowid.
    return section + 1;
}

Qt::ItemFlags AdjustmentTableModel::flags(const QModelIndex& index) const
{
    // Every cell, 学号 and 导师班 included, can be edited.
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

bool AdjustmentTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    AdjustmentRow& row = m_rows[index.row()];
    const auto field = static_cast<AdjustmentRow::Field>(index.column());
    // A typed cell is held to the rule of the import: taken as every door takes it (blanks at
    // either end dropped, drawn-alike forms folded), a name given, each field by its rule.
    const QString text = NameRules::taken(value.toString());
    // An unchanged value counts as accepted, with no write and no announce.
    if (row.fields[field] == text)
        return true;
    const QString column = AdjustmentRow::fieldNames().at(field);
    if (field == AdjustmentRow::Name && text.isEmpty()) {
        // Row numbers in messages are display positions from 1, which follow the sort and not the
        // stored order.
        emit failed(PlanKinds::atCell(index.row() + 1, column, u"姓名不能为空。"_s));
        return false;
    }
    if (const QString refused = AdjustmentImport::fieldRefusal(column, text); !refused.isEmpty()) {
        emit failed(PlanKinds::atCell(index.row() + 1, column, refused));
        return false;
    }
    if (Status s = m_storage.setField(row.id, field, text); !s) {
        emit failed(PlanKinds::inCell(index.row() + 1, column, s.error()));
        return false;
    }
    // The held row changes only after the write succeeds, and the rows are not sorted again, so an
    // edited row keeps its place until reload or sortBy.
    row.set(field, text);
    emit dataChanged(index, index);
    return true;
}
