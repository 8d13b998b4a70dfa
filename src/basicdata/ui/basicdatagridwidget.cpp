#include "basicdata/ui/basicdatagridwidget.h"

#include <QHeaderView>
#include <QPushButton>
#include <algorithm>

BasicDataGridWidget::BasicDataGridWidget(const QString& objectName, QWidget* parent)
    : QTableView(parent)
{
    setObjectName(objectName);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    setAlternatingRowColors(true);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    // Columns as wide as their headings and values, so that a narrow window still shows every
    // column whole; the last one takes what is left.
    horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    horizontalHeader()->setStretchLastSection(true);
}

QList<int> BasicDataGridWidget::selectedRowNumbers() const
{
    QList<int> rows;
    if (!selectionModel())
        return rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

void BasicDataGridWidget::selectRowNumbers(const QList<int>& rows)
{
    if (!model() || !selectionModel())
        return;
    for (int row : rows)
        selectionModel()->select(model()->index(row, 0),
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
    if (!rows.isEmpty())
        selectionModel()->setCurrentIndex(model()->index(rows.last(), 0), QItemSelectionModel::NoUpdate);
}

void BasicDataGridWidget::makeCurrent(int row)
{
    if (!model() || row < 0 || row >= model()->rowCount())
        return;
    const QModelIndex index = model()->index(row, 0);
    setCurrentIndex(index);
    scrollTo(index);
}

bool BasicDataGridWidget::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (trigger == QAbstractItemView::DoubleClicked && index.isValid() && index.column() == m_pickerColumn) {
        emit pickerRequested(index);
        return false;
    }
    return QTableView::edit(index, trigger, event);
}

QPushButton* basicDataButton(QWidget* parent, const QString& objectName, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    return button;
}
