#pragma once

#include <QTableView>

class QPushButton;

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

signals:
    void pickerRequested(const QModelIndex& index);

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    int m_pickerColumn = -1;
};

// A button of the basic-data frames, under its given name.
QPushButton* basicDataButton(QWidget* parent, const QString& objectName, const QString& caption);
