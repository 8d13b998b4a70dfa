#pragma once

#include <QGroupBox>
#include <QPersistentModelIndex>

class BasicData;
class BasicDataGridWidget;
class QComboBox;
class QLineEdit;
class QPushButton;

// The frame "教师名": add and search boxes, the teacher grid with the grade picker laid over
// its grade cells, sorting, deletion, the duplicate check and the Excel import and export.
class BasicDataTeacherWidget : public QGroupBox {
    Q_OBJECT
public:
    BasicDataTeacherWidget(BasicData& data, QWidget* parent = nullptr);

    // Refills the grade picker from the grade table and empties its text.
    void refillGradePicker();
    // Writes the picker's text into the grade cell it was opened on and hides it.
    void commitGradePicker();

    void CmdJS_Click();
    void CmdFind_Click();
    void Command12_Click();
    void Command3_Click();
    void Command8_Click();
    void Command9_Click();
    void showGradePicker(const QModelIndex& index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BasicData& m_data;
    QLineEdit* m_text2;
    QLineEdit* m_text3;
    BasicDataGridWidget* m_grid;
    QComboBox* m_combo1;
    QPushButton* m_sort;
    QPersistentModelIndex m_pickerCell;
};
