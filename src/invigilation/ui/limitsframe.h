#pragma once

#include <QGroupBox>

class Dialogs;
class QTableView;
class TeacherLimitModel;

// The frame "监考次数设限" (Frame2) over the grids: the limits of every teacher, edited one by
// one or several rows at once ("多行赋值"); "确定并关闭" hides it and tells the window to
// rebuild its teacher tree from the limits.
class LimitsFrame : public QGroupBox {
    Q_OBJECT
public:
    LimitsFrame(TeacherLimitModel& model, Dialogs& dialogs, QWidget* parent = nullptr);

    // Shows the frame with the limits read afresh, or hides it.
    void toggle();
    // A teacher chosen in the tree: the table shows only his rows until it is read afresh
    // ("监考场数" or "确定并关闭"), so "多行赋值" works on him alone.
    void narrowTo(const QString& teacher);
    void assignToSelected();
    void confirmAndClose();

signals:
    void limitsConfirmed();

private:
    TeacherLimitModel& m_model;
    Dialogs& m_dialogs;
    QTableView* m_table = nullptr;
};
