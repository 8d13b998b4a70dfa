#pragma once

#include <QGroupBox>
#include <QPersistentModelIndex>

class BasicDataActions;
class BasicDataGridWidget;
class QComboBox;
class QLineEdit;
class QPushButton;

// The frame "教师名": add and search boxes, the teacher grid with the grade picker laid over
// its grade cells, sorting, deletion, the duplicate check and the Excel import and export.
class BasicDataTeacherWidget : public QGroupBox {
    Q_OBJECT
public:
    BasicDataTeacherWidget(BasicDataActions& data, QWidget* parent = nullptr);

    // Refills the grade picker from the grade table and empties its text.
    void refillGradePicker();
    // Writes the picker's text into the grade cell it was opened on and hides it.
    void commitGradePicker();

    void addTeacher();              // CmdJS
    void findTeacher();             // CmdFind
    void toggleSorting();           // Command12
    void deleteSelectedTeachers();  // Command3
    void deleteAllTeachers();       // Command8
    void findSurplusDuplicate();    // Command9 查出多余同名
    void showGradePicker(const QModelIndex& index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BasicDataActions& m_data;
    QLineEdit* m_teacherName;   // Text2
    QLineEdit* m_phone;         // Text3
    BasicDataGridWidget* m_grid;
    QComboBox* m_gradePicker;   // Combo1
    QPushButton* m_sort;
    QPersistentModelIndex m_pickerCell;
};
