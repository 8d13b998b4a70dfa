/*
 * Presents the drafts of one kind from DraftStorage as an editable grid and writes each edit
 * straight back to the store. `reload` replaces every cached row inside a model reset, and
 * `applyChange` calls it only when a change notice touches the draft table. `setData` puts phone
 * edits through NameRules, writes through `setField`, and only then updates the cached row. While
 * its own write runs, `m_writing` keeps a notice from reloading the rows underneath it.
 */
#include "sms/draftmodel.h"

#include "core/changenotifier.h"
#include "core/namerules.h"
#include "core/plankinds.h"
#include "platform/tables.h"

using namespace Qt::StringLiterals;

DraftModel::DraftModel(DraftStorage& store, QString kind, QObject* parent)
    : QAbstractTableModel(parent), m_store(store), m_kind(std::move(kind))
{
}

Status DraftModel::applyChange(const DataChange& change)
{
    // A notice arriving while `setField` runs is ignored; a reload then would replace m_rows while
    // `setData` still holds a reference into it.
    if (!change.touches(Tables::Drafts) || m_writing)
        return {};
    return reload();
}

Status DraftModel::reload()
{
    Result<QList<Draft>> rows = m_store.rowsOfKind(m_kind);
    beginResetModel();
    // A failed read leaves the grid empty rather than showing old rows, and the error is handed
    // back.
    m_rows = rows ? rows.value() : QList<Draft>{};
    endResetModel();
    return rows ? Status{} : Status::failure(rows.error());
}

int DraftModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int DraftModel::columnCount(const QModelIndex& parent) const
{
    // There is one column per DraftField; fieldNames lists the names in the same order as the
    // enum, so a column number cast to DraftField names its field.
    return parent.isValid() ? 0 : static_cast<int>(DraftStorage::fieldNames().size());
}

QVariant DraftModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return DraftStorage::value(m_rows.at(index.row()), static_cast<DraftField>(index.column()));
}

QVariant DraftModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    return DraftStorage::fieldNames().value(section);
}

Qt::ItemFlags DraftModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // When a draft was queued is the program's record, not the clerk's to type.
    if (index.isValid() && static_cast<DraftField>(index.column()) != DraftField::QueuedAt)
        f |= Qt::ItemIsEditable;
    return f;
}

bool DraftModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    const auto field = static_cast<DraftField>(index.column());
    Draft& row = m_rows[index.row()];
    QString text = value.toString();
    const QString column = DraftStorage::fieldNames().value(int(field));
    if (field == DraftField::Phone) {
        // The number the hand-over sends to: held to the phone rule, stored as checked.
        text = NameRules::taken(text);
        if (const QString refusal = NameRules::phoneRefusal(column, text); !refusal.isEmpty()) {
            emit refused(PlanKinds::atCell(index.row() + 1, column, refusal));
            return false;
        }
    }
    // An unchanged value counts as success without a write, so no change notice goes out.
    if (DraftStorage::value(row, field) == text)
        return true;
    m_writing = true;
    const Status s = m_store.setField(row.rowId, field, text);
    m_writing = false;
    if (!s) {
        emit refused(PlanKinds::inCell(index.row() + 1, column, s.error()));
        return false;
    }
    // The cached row changes only after the store accepted the value, so the grid never shows what
    // the table does not hold.
    switch (field) {
    case DraftField::Kind: row.kind = text; break;
    case DraftField::Title: row.title = text; break;
    case DraftField::Recipient: row.recipient = text; break;
    case DraftField::Phone: row.phone = text; break;
    case DraftField::Text: row.text = text; break;
    case DraftField::QueuedAt: row.queuedAt = text; break;
    }
    emit dataChanged(index, index);
    return true;
}
