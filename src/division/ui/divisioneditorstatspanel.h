#pragma once

#include "division/teacherstats.h"

#include <QFrame>

class QLabel;
class QTableView;
class QStandardItemModel;

// The statistics panel "Frame2": one teacher's rows of 任课表 in "DataGrid2" and the
// "<groups>组<periods>节" total in "Label9". It only shows what it is given.
class DivisionEditorStatsPanel : public QFrame {
    Q_OBJECT
public:
    explicit DivisionEditorStatsPanel(QWidget* parent = nullptr);

    void showAssignments(const TeacherStats::Assignments& assignments);
    // Takes the rows and the label in without changing whether the panel is shown.
    void setAssignments(const TeacherStats::Assignments& assignments);
    QString label() const;

private:
    QTableView* m_rowsView = nullptr;
    QLabel* m_totalLabel = nullptr;
    QStandardItemModel* m_rows = nullptr;
};

// Fills a read-only item model with every field and row of a query result.
void fillRowModel(QStandardItemModel* model, const RowSet& rows);
