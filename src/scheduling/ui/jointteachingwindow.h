#pragma once

#include "core/appcontext.h"
#include "scheduling/schoolplan.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QTableWidget;

// The joint-teaching window "联合任教": adds a second teacher to one course of one class and
// deletes joint teachings. Closing only hides it, so its pickers keep the lists of the moment
// it was built.
class JointTeachingWindow : public QWidget {
    Q_OBJECT
public:
    JointTeachingWindow(const AppContext& ctx, const Week& week, QWidget* parent = nullptr);

    void refreshRows();
    // The board that opened this window takes in an addition through jointTeachingChanged, so
    // the notice names it as the writer and it does not load again.
    void setBoard(const void* board) { m_board = board; }

signals:
    // 联合任教 (and perhaps 条件 and 教师课表) changed.
    void jointTeachingChanged();

public slots:
    void showAssignedTeacher();       // a class or course picked: its joint teacher, if any
    void addJointTeacher();           // 添加 (Command1)
    void deleteSelectedRows();        // 删 除 (Command2)
    void copyToTeacherTimetables();   // 保存联合任教教师课表 (Command4)

private:
    AppContext m_ctx;
    const Week m_week;
    const void* m_board = nullptr;
    QComboBox* m_class = nullptr;
    QComboBox* m_course = nullptr;
    QComboBox* m_teacher = nullptr;
    QLineEdit* m_assigned = nullptr;
    QTableWidget* m_grid = nullptr;
    QVector<qint64> m_ids;
};
