#pragma once

#include <QTableView>

class ChangeNotifier;
class Dialogs;
class RowTableModel;

// The grids of the basic-data window: whole rows selected (several at once), cells edited in
// place. A double click on the picker column asks for the picker instead of the cell editor.
class BasicDataGridWidget : public QTableView {
    Q_OBJECT
public:
    explicit BasicDataGridWidget(const QString& objectName, QWidget* parent = nullptr);

    // -1 (the default) leaves every column to the cell editor.
    void setPickerColumn(int column) { m_pickerColumn = column; }
    // Selected rows in ascending order.
    QList<int> selectedRowNumbers() const;
    // Adds the rows to the selection and leaves the current cell on the last of them.
    void selectRowNumbers(const QList<int>& rows);
    void makeCurrent(int row);
    // Shows `model` and follows the committed writes of its table by any writer but the model
    // and `ownWriter`: the grid reads the table again, and a cell the clerk is typing into stays
    // open on the row with the same first field (name, 节序); where that row is gone, he is told.
    void showFollowing(RowTableModel& model, ChangeNotifier& notifier, const void* ownWriter, Dialogs& dialogs);
    void reloadKeepingTyping();

signals:
    void pickerRequested(const QModelIndex& index);

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    int m_pickerColumn = -1;
    RowTableModel* m_rows = nullptr;
    Dialogs* m_dialogs = nullptr;
};
