#pragma once

#include <QGroupBox>

class BasicDataActions;
class BasicDataGridWidget;
class QLineEdit;

// The frame "年级名": the grade box, its add, the usual twelve grades and the grade grid.
class BasicDataGradeWidget : public QGroupBox {
    Q_OBJECT
public:
    BasicDataGradeWidget(BasicDataActions& data, QWidget* parent = nullptr);

    void addGrade();              // cmdAddNJ
    void addUsualGrades();        // Command1 一键添加
    void deleteSelectedGrades();  // cmdDelNJ
    void renameCurrentGrade();    // cmdRenameNJ 改 名: a grade the rule refuses, with its classes

private:
    BasicDataActions& m_data;
    QLineEdit* m_gradeName;   // Text1
    BasicDataGridWidget* m_grid;
};
