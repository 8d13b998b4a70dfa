/*
 * Shows RosterStorage's students in a grid, column c being field c of RosterStudent, with column 0
 * read-only. An edit is normalised and checked with RosterRules::fieldProblem before
 * m_storage.update, and the cached row changes only after the write succeeds. Removing and
 * clearing re-read the table, while an added student is appended without a re-read. The last sort
 * key chosen is applied again on each reload, and applyChange reloads for changes to 学生 made by
 * another writer.
 */
#include "selection/rostermodel.h"

#include "core/changenotifier.h"
#include "core/namerules.h"
#include "core/plankinds.h"
#include "platform/tables.h"

using namespace Qt::StringLiterals;

RosterModel::RosterModel(RosterStorage& storage, QObject* parent) : QAbstractTableModel(parent), m_storage(storage) {}

int RosterModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int RosterModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(RosterStorage::fields().size());
}

QVariant RosterModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    // A row outside the cache gives a default student's field.
    return m_rows.value(index.row()).field(index.column());
}

QVariant RosterModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return RosterStorage::fields().value(section);
    return section + 1;
}

Qt::ItemFlags RosterModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Column 0 never becomes editable, and setData refuses it as well.
    return index.column() > 0 ? f | Qt::ItemIsEditable : f;
}

bool RosterModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() < 1 || role != Qt::EditRole)
        return false;
    RosterStudent& s = m_rows[index.row()];
    // Blanks at either end are dropped and drawn-alike forms folded, as the import takes them.
    QString text = NameRules::taken(value.toString());
    // Column 2 is the class: the student's current grade is taken off, as the import does.
    if (index.column() == 2)
        text = NameRules::withoutGrade(text, s.grade);
    // An unchanged value writes and announces nothing and returns false.
    if (text == s.field(index.column()))
        return false;
    // A typed cell is held to the rule of the import.
    RosterStudent edited = s;
    edited.setField(index.column(), text);
    const QString column = RosterStorage::fields().value(index.column());
    // The check runs on a copy, so a refused edit leaves the cached row untouched.
    if (const std::optional<QString> problem = RosterRules::fieldProblem(edited, index.column())) {
        emit editRefused(PlanKinds::atCell(index.row() + 1, column, *problem));
        return false;
    }
    if (const Status written = m_storage.update(s.id, index.column(), text); !written) {
        emit editRefused(PlanKinds::inCell(index.row() + 1, column, written.error()));
        return false;
    }
    s.setField(index.column(), text);
    emit dataChanged(index, index);
    return true;
}

Status RosterModel::reload()
{
    Result<QVector<RosterStudent>> loaded = m_storage.load();
    if (!loaded)
        return Status::failure(loaded.error());
    beginResetModel();
    m_rows = std::move(loaded.value());
    if (m_sortKey)
        RosterRules::sort(m_rows, *m_sortKey);
    endResetModel();
    return {};
}

// Sorts the cached rows without re-reading and keeps the key for later reloads.
void RosterModel::sortBy(RosterRules::SortKey key)
{
    m_sortKey = key;
    beginResetModel();
    RosterRules::sort(m_rows, key);
    endResetModel();
}

Result<int> RosterModel::addStudent()
{
    const Result<RosterStudent> added = m_storage.add();
    if (!added)
        return Result<int>::failure(added.error());
    // The new student goes to the end whatever the sort key, until the next reload or sort.
    const int row = static_cast<int>(m_rows.size());
    beginInsertRows({}, row, row);
    m_rows << *added;
    endInsertRows();
    return row;
}

Status RosterModel::removeRows(const QVector<int>& rows)
{
    QVector<qint64> ids;
    // Rows outside the grid are skipped; the table is re-read after the delete.
    for (int r : rows)
        if (r >= 0 && r < m_rows.size())
            ids << m_rows[r].id;
    if (const Status s = m_storage.remove(ids); !s)
        return s;
    return reload();
}

Status RosterModel::clearAll()
{
    if (const Status s = m_storage.clear(); !s)
        return s;
    // The sort key is dropped, so the re-read rows stay in stored order.
    m_sortKey.reset();
    return reload();
}

Status RosterModel::applyChange(const DataChange& change)
{
    // Writes made through m_storage carry it as origin, so the model's own edits trigger no
    // reload.
    if (change.origin != &m_storage && change.touches(Tables::Students))
        return reload();
    return {};
}
