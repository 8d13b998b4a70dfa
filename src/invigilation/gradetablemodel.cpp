/*
 * Implements the view model over one grade table of an InvigilationPlan held by reference, so
 * edits go straight into the plan and set its modified flag. Row 0 and column 0 of the table feed
 * headerData, and every view index is shifted by one into table coordinates. edit announces
 * whole-table changes or a reset. setData writes single cells, and for invigilator cells it checks
 * and rebuilds the names first. setMarked repaints only the marked role.
 */
#include "invigilation/gradetablemodel.h"

#include "core/plankinds.h"

GradeTableModel::GradeTableModel(InvigilationPlan& plan, int grade, QObject* parent)
    : QAbstractTableModel(parent), m_plan(plan), m_grade(grade)
{
}

void GradeTableModel::refresh()
{
    beginResetModel();
    endResetModel();
}

bool GradeTableModel::edit(const std::function<bool(GradeTable&)>& change)
{
    // The shape is taken before the change, so adding or removing rows or columns is noticed and
    // answered with a reset rather than with ranges of the old shape.
    const int rows = rowCount();
    const int columns = columnCount();
    if (!change(table()))
        return false;
    m_plan.modified = true;
    // An empty table also gets a reset, since index(rows - 1, columns - 1) would not give a valid
    // range.
    if (rows != rowCount() || columns != columnCount() || rows == 0 || columns == 0) {
        refresh();
        return true;
    }
    emit dataChanged(index(0, 0), index(rows - 1, columns - 1));
    emit headerDataChanged(Qt::Horizontal, 0, columns - 1);
    emit headerDataChanged(Qt::Vertical, 0, rows - 1);
    return true;
}

void GradeTableModel::setMarked(const QVector<QPoint>& cells)
{
    // The new set replaces the old one. The whole table is announced with only MarkedRole, so
    // views repaint the marks without rereading the texts.
    m_marked = QSet<QPoint>(cells.begin(), cells.end());
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {MarkedRole});
}

int GradeTableModel::rowCount(const QModelIndex& parent) const
{
    // The table's row count less the subject row, never below zero. A child index has no rows,
    // because the model is flat.
    return parent.isValid() ? 0 : std::max(0, table().rowCount() - 1);
}

int GradeTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : std::max(0, table().columnCount() - 1);
}

QVariant GradeTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int r = tableRow(index);
    const int c = tableColumn(index);
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return table().text(r, c);
    // QPoint stores x = column and y = row, matching the table coordinates that setMarked takes.
    if (role == MarkedRole)
        return m_marked.contains(QPoint(c, r));
    return {};
}

QVariant GradeTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Section 0 of either header is read from table column 1 of the subject row or from table row
    // 1 of the label column.
    return orientation == Qt::Horizontal ? table().text(GradeTable::SubjectRow, section + 1)
                                         : table().text(section + 1, GradeTable::LabelColumn);
}

Qt::ItemFlags GradeTableModel::flags(const QModelIndex& index) const
{
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

bool GradeTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    const int r = tableRow(index);
    const int c = tableColumn(index);
    QString text = value.toString();
    // Only room rows in exam columns hold invigilators; all other cells are stored as typed.
    if (table().isRoomRow(r) && c >= GradeTable::FirstExamColumn) {
        const QStringList names = invigilatorsIn(text);
        // A refusal names the cell by its 1-based row and both headers, and leaves the cell
        // unchanged.
        if (const QString refusal = m_nameCheck ? m_nameCheck(names) : QString(); !refusal.isEmpty()) {
            emit refused(PlanKinds::atCell(index.row() + 1, headerData(index.column(), Qt::Horizontal, Qt::DisplayRole).toString(), refusal,
                                           headerData(index.row(), Qt::Vertical, Qt::DisplayRole).toString()));
            return false;
        }
        // The typed text is split into names and rebuilt with cellOf before it is compared and
        // stored.
        text = cellOf(names);
    }
    // An unchanged text returns true without marking the plan modified or emitting anything.
    if (text == table().text(r, c))
        return true;
    table().setText(r, c, text);
    m_plan.modified = true;
    emit dataChanged(index, index);
    return true;
}
