#pragma once

#include "invigilation/invigilationplan.h"

#include <QAbstractTableModel>
#include <QPoint>
#include <QSet>
#include <functional>

// A grade's table as a view shows it: row 0 (the subjects) and column 0 (the row labels) are
// the headers, so view cell (i, j) is table cell (i + 1, j + 1). Invigilator cells typed by hand
// keep whole names, once each.
class GradeTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    GradeTableModel(InvigilationPlan& plan, int grade, QObject* parent = nullptr);

    // True for a cell marked as holding the teacher looked for; the view colours it.
    static constexpr int MarkedRole = Qt::UserRole + 1;

    GradeTable& table() { return m_plan.grades[m_grade]; }
    const GradeTable& table() const { return m_plan.grades[m_grade]; }
    // Table coordinates of a view index, and back.
    static int tableRow(const QModelIndex& index) { return index.row() + 1; }
    static int tableColumn(const QModelIndex& index) { return index.column() + 1; }
    QModelIndex viewIndex(int row, int column) const { return index(row - 1, column - 1); }

    // After the plan changed outside the model.
    void refresh();
    // Runs a change of the table; when it says it changed something, the plan becomes modified
    // and the views hear of it (the current cell stays where it is while the shape holds).
    bool edit(const std::function<bool(GradeTable&)>& change);
    // Cells shown marked (table coordinates, x = column); the others lose their mark.
    void setMarked(const QVector<QPoint>& cells);
    // The check of names typed into an invigilator cell: a refusal keeps the cell as it was and
    // is announced by `refused`.
    using NameCheck = std::function<QString(const QStringList& names)>;
    void setNameCheck(NameCheck check) { m_nameCheck = std::move(check); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
    void refused(const QString& message);

private:
    NameCheck m_nameCheck;
    InvigilationPlan& m_plan;
    int m_grade;
    QSet<QPoint> m_marked;
};
