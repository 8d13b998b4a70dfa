/*
 * Declares a table model with no hierarchy: a valid parent index has zero rows and columns, and
 * every value comes from one RowSet held by the model.
 */
#pragma once

#include "platform/database.h"

#include <QAbstractTableModel>

// All rows of 班级课表 for the board's read-only timetable table.
class ClassTimetableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setRows(const RowSet& rows);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    // Replaced whole by setRows; its field names are the horizontal headers.
    RowSet m_rows;
};
