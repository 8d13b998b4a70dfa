#include "division/ui/divisioneditorstatspanel.h"

#include "core/helpers.h"

#include <QLabel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

void fillRowModel(QStandardItemModel* model, const RowSet& rows)
{
    model->clear();
    model->setColumnCount(static_cast<int>(rows.fields.size()));
    model->setHorizontalHeaderLabels(rows.fields);
    for (const QVariantList& row : rows.rows) {
        QList<QStandardItem*> items;
        for (const QVariant& cell : row) {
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
    Label9 = new QLabel(this);
    Label9->setObjectName(u"Label9"_s);
    DataGrid2 = new QTableView(this);
    DataGrid2->setObjectName(u"DataGrid2"_s);
    m_rows = new QStandardItemModel(this);
    DataGrid2->setModel(m_rows);
    layout->addWidget(Label9);
    layout->addWidget(DataGrid2);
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
    Label9->setText(assignments.label);
}

QString DivisionEditorStatsPanel::label() const
{
    return Label9->text();
}
