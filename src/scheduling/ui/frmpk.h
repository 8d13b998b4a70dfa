#pragma once

#include "app/shared/appcontext.h"
#include "scheduling/classmodeboard.h"

#include <QWidget>

class ClassTimetableModel;
class QAction;
class QLabel;
class QListWidget;
class QPushButton;
class QTableView;
class WeekGridWidget;

// The class-mode board "班级模式排课": one class's week on a grid, its course labels, the
// teacher overlay grid, the saved class timetables and the teacher list. It shows what
// ClassModeBoard holds and asks it for every change.
class FrmPK : public QWidget {
    Q_OBJECT
public:
    explicit FrmPK(const AppContext& ctx, QWidget* parent = nullptr);

    ClassModeBoard& board() { return m_board; }

public slots:
    void Form_Load();
    void LstBJ_Click();
    void mnuSave_Click();
    void mnuThis_Click();
    void mnuAll_Click();
    void mnuBrush_Click();
    void mnuExit_Click();
    void setDataGrid1();
    // The substitution and lesson-swap frames of the board open here once they exist; the
    // main window's 代课 and 换课 entries call these by name.
    void mnuhke_Click() {}
    void mnuHK_Click() {}

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus(class QMenuBar* bar);
    QWidget* buildCentre();
    void showClass(const ClassView& view);
    void resetCells();
    void refreshClassTable();
    QString selectedEntry() const;

    AppContext m_ctx;
    ClassModeBoard m_board;
    QString m_listTip;
    QListWidget* m_classList = nullptr;
    QListWidget* m_teacherList = nullptr;
    QListWidget* m_setList = nullptr;
    QListWidget* m_placedList = nullptr;
    QPushButton* m_lock = nullptr;
    QLabel* m_teacherMark = nullptr;
    WeekGridWidget* m_grid = nullptr;
    WeekGridWidget* m_teacherGrid = nullptr;
    QVector<QLabel*> m_labels;
    QTableView* m_table = nullptr;
    ClassTimetableModel* m_tableModel = nullptr;
};
