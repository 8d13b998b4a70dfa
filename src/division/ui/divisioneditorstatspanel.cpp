/*
 * Shows a total line above a read-only table of assignment rows, both taken from a
 * TeacherStats::Assignments value. The constructor builds the frame with the label and the grid
 * stacked vertically, and leaves it hidden. showAssignments fills it through setAssignments and
 * then shows and raises it. fillRowModel rebuilds the whole item model from a RowSet on each call,
 * so nothing from an earlier teacher remains.
 */
#include "division/ui/divisioneditorstatspanel.h"

#include "core/helpers.h"

#include <QLabel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

void fillRowModel(QStandardItemModel* model, const RowSet& rows)
{
    // Clearing drops the old headers as well as the rows, so a result with fewer fields leaves no
    // stale columns behind.
    model->clear();
    model->setColumnCount(static_cast<int>(rows.fields.size()));
    model->setHorizontalHeaderLabels(rows.fields);
    for (const QVariantList& row : rows.rows) {
        QList<QStandardItem*> items;
        for (const QVariant& cell : row) {
            // Each cell becomes display text through Helpers::valueText, and the items are set
            // read-only; the model owns them once appendRow takes them.
            auto* item = new QStandardItem(Helpers::valueText(cell));
            item->setEditable(false);
            items << item;
        }
        model->appendRow(items);
    }
}

DivisionEditorStatsPanel::DivisionEditorStatsPanel(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(u"Frame2"_s);
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    m_totalLabel = new QLabel(this);
    m_totalLabel->setObjectName(u"Label9"_s);
    m_rowsView = new QTableView(this);
    m_rowsView->setObjectName(u"DataGrid2"_s);
    m_rows = new QStandardItemModel(this);
    m_rowsView->setModel(m_rows);
    layout->addWidget(m_totalLabel);
    layout->addWidget(m_rowsView);
    // The panel starts hidden, so setAssignments can fill it in advance, as the grid's pop-up
    // does, before anything opens it.
    hide();
}

void DivisionEditorStatsPanel::showAssignments(const TeacherStats::Assignments& assignments)
{
    setAssignments(assignments);
    show();
    raise();
}

void DivisionEditorStatsPanel::setAssignments(const TeacherStats::Assignments& assignments)
{
    fillRowModel(m_rows, assignments.rows);
    m_totalLabel->setText(assignments.label);
}

QString DivisionEditorStatsPanel::label() const
{
    return m_totalLabel->text();
}
