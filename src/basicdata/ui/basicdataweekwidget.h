#pragma once

#include <QGroupBox>

class BasicDataActions;
class BasicDataGridWidget;
class QComboBox;
class QLineEdit;
struct StoredWeek;
struct WeekInput;

// The frame "作息参数": the three week pickers, the class capacity and the bell-time grid.
// A stored week locks its pickers while classes exist.
class BasicDataWeekWidget : public QGroupBox {
    Q_OBJECT
public:
    BasicDataWeekWidget(BasicDataActions& data, QWidget* parent = nullptr);

    // Shows the stored week; stored pickers are locked unless no class exists yet.
    void showStored(const StoredWeek& stored, bool classesExist);
    // Empties and unlocks the three pickers.
    void clearWeek();
    WeekInput input() const;

    void addBellRow();      // Command10
    void deleteBellRow();   // Command11

private:
    BasicDataActions& m_data;
    QComboBox* m_days;
    QComboBox* m_periods;
    QComboBox* m_morning;
    QLineEdit* m_capacity;
    BasicDataGridWidget* m_grid;
};
