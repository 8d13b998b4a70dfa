#pragma once

#include "scheduling/autoschedule.h"

#include <QFrame>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The frame "自动排课选项设置" of the class-mode board: four priority rows (check, course,
// morning share), the two pass buttons, a close button, the status line and the progress bar.
class AutoScheduleWidget : public QFrame {
    Q_OBJECT
public:
    explicit AutoScheduleWidget(QWidget* parent = nullptr);

    // Filled as the frame opens: the seven shares appended once more, the default shares and
    // the three fixed names in the drawn order.
    void prepare(const std::array<QString, 3>& names);
    PriorityOptions options() const;
    std::array<QString, 4> priorityNames() const;

    void setStatus(const QString& text);
    void setProgressMaximum(int maximum);
    void setProgress(int value);
    void setRunning(bool running);
    void closeFrame();   // 关  闭 (Command15)

signals:
    void priorityRequested();
    void othersRequested();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QCheckBox* m_check[4];
    QLineEdit* m_name[4];
    QComboBox* m_share[5];
    QLabel* m_status = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_buttons[3];
    QPoint m_grab;
};
