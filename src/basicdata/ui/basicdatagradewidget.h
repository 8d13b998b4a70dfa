#pragma once

#include <QGroupBox>

class BasicData;
class BasicDataGridWidget;
class QLineEdit;

// The frame "年级名": the grade box, its add, the usual twelve grades and the grade grid.
class BasicDataGradeWidget : public QGroupBox {
    Q_OBJECT
public:
    BasicDataGradeWidget(BasicData& data, QWidget* parent = nullptr);

    void cmdAddNJ_Click();
    void Command1_Click();
    void cmdDelNJ_Click();

private:
    BasicData& m_data;
    QLineEdit* m_text1;
    BasicDataGridWidget* m_grid;
};
