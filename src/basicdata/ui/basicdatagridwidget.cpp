/*
 * A table view used for each grid of the basic-data window. It selects whole rows, returns
 * selected row numbers in order, and can swap the double-click editor on one column for a
 * pickerRequested signal. showFollowing attaches a RowTableModel and subscribes to the
 * ChangeNotifier. reloadKeepingTyping then rereads the table when another writer touched it, finds
 * the former current row again by its first field, and reopens an editor that was open with the
 * clerk's text. Until showFollowing is called, m_rows is null and reloads do nothing.
 */
#include "basicdata/ui/basicdatagridwidget.h"

#include "core/changenotifier.h"
#include "core/rowtablemodel.h"
#include "platform/dialogs.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

using namespace Qt::StringLiterals;

BasicDataGridWidget::BasicDataGridWidget(const QString& objectName, QWidget* parent)
    : QTableView(parent)
{
    setObjectName(objectName);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The editor opens on a double click, the platform edit key, or the first typed key.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    setAlternatingRowColors(true);
    // Each row is eight pixels taller than a line of the view's font.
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
    // selectedRows lists rows whose every column is selected, in selection order; sorting makes
    // picks of row 5 and then row 2 come back as {2, 5}.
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
    // NoUpdate moves the current index without disturbing the selection just built; the last row
    // in the list becomes current, not the highest.
    if (!rows.isEmpty())
        selectionModel()->setCurrentIndex(model()->index(rows.last(), 0), QItemSelectionModel::NoUpdate);
}

void BasicDataGridWidget::makeCurrent(int row)
{
    // The -1 of a refused add, or a row past the end, leaves the view as it is.
    if (!model() || row < 0 || row >= model()->rowCount())
        return;
    const QModelIndex index = model()->index(row, 0);
    setCurrentIndex(index);
    scrollTo(index);
}

bool BasicDataGridWidget::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // Returning false opens no editor, and the receiver of the signal shows its own picker; a
    // typed key on that column still opens the ordinary editor.
    if (trigger == QAbstractItemView::DoubleClicked && index.isValid() && index.column() == m_pickerColumn) {
        emit pickerRequested(index);
        return false;
    }
    return QTableView::edit(index, trigger, event);
}

void BasicDataGridWidget::showFollowing(RowTableModel& model, ChangeNotifier& notifier, const void* ownWriter,
                                        Dialogs& dialogs)
{
    m_rows = &model;
    m_dialogs = &dialogs;
    setModel(&model);
    connect(&notifier, &ChangeNotifier::changed, this, [this, ownWriter](const DataChange& change) {
        // Writes by this model itself, by ownWriter, or to another table are ignored; a null
        // ownWriter leaves only the other two checks.
        if (change.origin == m_rows || (ownWriter && change.origin == ownWriter) || !change.touches(m_rows->table()))
            return;
        reloadKeepingTyping();
    });
}

void BasicDataGridWidget::reloadKeepingTyping()
{
    if (!m_rows)
        return;
    // The first field's value is the key used to find the same row again after the reload.
    const QString keyField = m_rows->fields().value(0);
    const QModelIndex current = currentIndex();
    const QString key = current.isValid() ? m_rows->text(current.row(), keyField) : QString();
    // Only an open QLineEdit counts as typing, and its text is saved before the reload closes it.
    const auto* editor = state() == EditingState && current.isValid() ? qobject_cast<QLineEdit*>(indexWidget(current)) : nullptr;
    const QString typed = editor ? editor->text() : QString();
    const bool typing = editor != nullptr;
    // Rows that cannot be read again stay as shown, and so does a text being typed.
    if (const Status s = m_rows->reload(); !s) {
        if (m_dialogs)
            m_dialogs->message(s.error());
        return;
    }
    int row = -1;
    // The first row with the same key wins; with no valid current cell the loop never runs and row
    // stays -1.
    for (int r = 0; r < m_rows->rowCount() && row < 0 && current.isValid(); ++r)
        if (m_rows->text(r, keyField) == key)
            row = r;
    if (row < 0) {
        // When nothing was being typed, a vanished row passes without a message.
        if (typing && m_dialogs)
            m_dialogs->message(u"“"_s + key + u"”一行已被其他操作改动或删除，刚才输入的“"_s + typed + u"”没有写入。"_s);
        return;
    }
    const QModelIndex again = m_rows->index(row, current.column());
    setCurrentIndex(again);
    if (!typing)
        return;
    // The editor reopens in the same column of the found row, and the text typed before the reload
    // is put back.
    QTableView::edit(again);
    if (auto* reopened = qobject_cast<QLineEdit*>(indexWidget(again)))
        reopened->setText(typed);
}

