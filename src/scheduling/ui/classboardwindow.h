#pragma once

#include "core/appcontext.h"
#include "core/windowkind.h"
#include "scheduling/boardmenus.h"
#include "scheduling/classmodeboard.h"
#include "scheduling/placementsession.h"
#include "scheduling/randomsource.h"
#include "scheduling/snapshots.h"

#include <QWidget>
#include <functional>

class AutoScheduleWidget;
struct DataChange;
class ClassTimetableModel;
class QAction;
class QMenu;
class QLabel;
class QListWidget;
class QPushButton;
class QTableView;
class WeekGridWidget;
class ClassSidePanel;
class PairedClassesPanel;
class JointTeachingWindow;
class QMenu;
class RollingLayerWidget;
class SnapshotWidget;

// The class-mode board "班级模式排课": one class's week on a grid, its course labels, the
// teacher overlay grid, the saved class timetables and the teacher list. It shows what
// ClassModeBoard holds and asks it for every change.
class ClassBoardWindow : public QWidget {
    Q_OBJECT
public:
    explicit ClassBoardWindow(const AppContext& ctx, QWidget* parent = nullptr);

    ClassModeBoard& board() { return m_board; }

public slots:
    void Form_Load();
    void LstBJ_Click();
    void mnuSave_Click();
    void mnuThis_Click();
    void mnuAll_Click();
    void mnuBrush_Click();
    void mnuExit_Click();
    void dataChanged(const DataChange& change);
    void setDataGrid1();
    // The substitution and lesson-swap frames are windows of their own, opened by the main window.
    void mnuhke_Click() { emit windowRequested(WindowKind::Substitution); }
    void mnuHK_Click() { emit windowRequested(WindowKind::LessonSwap); }
    // What the lesson-swap window uses of the board: the grid it draws on, and its marks cleared.
    WeekGridWidget* weekGrid() const { return m_grid; }
    void clearSwapMarks();

    // The board's panels and side windows (classboardpanels.cpp).
    void List1_Click();
    void mnuBZR_Click();
    void mnuJShu_Click();
    void mnuLTKB_Click();
    void mnuDBK_Click();
    void mnuSD_Click();
    void mnuNJxu_Click();
    void mnuHPxu_Click();
    void mnuDA_Click();
    void mnuSxiao_Click();
    void mnuZaodu1_Click();
    void mnuBJP_Click();
    void mnujsP_Click();
    void mnuLJ_Click();
    void mnuQurry_Click();
    void mnutj_Click();
    void mnuHelp_Click();

signals:
    // A window of another area the board opens (ConditionsWindow, FrmQurry); the main window opens it.
    void windowRequested(WindowKind kind);

public slots:
    // Placement: label and cell presses, undo and redo, the single-course batch, the
    // automatic passes. Each is one call into PlacementSession, then the grid is repainted.
    void LK_MouseDown(int index, Qt::MouseButton button);
    void PK_MouseDown(int index, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void mnuBack_Click();
    void mnuGo_Click();
    void mnuBKAuto_Click();
    void mnuBKCancel_Click();
    void mnuAutoPK_Click();
    void Command16_Click();
    void Command19_Click();

public:
    PlacementSession& placement() { return m_placement; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus(class QMenuBar* bar);
    QWidget* buildCentre();
    void showCurrentClass();
    void followCurrentClass();
    void refreshClassTable();
    QString selectedEntry() const;
    void addPanelMenus(QMenuBar* bar, QMenu* show);
    void buildPanels();
    void loadPanels();
    void popUpMenu(QMenu* menu, const QPoint& global);
    void refillTeacherList(bool byGrade);

    // Placement region.
    void buildPlacement(class QMenuBar* bar);
    void paintPlacement();
    void afterPlacementChange(const Status& status);
    void setPassRunning(bool running);
    void updateHistoryMenus();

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

    // Panels and side windows (classboardpanels.cpp).
    ClassSidePanel* m_side = nullptr;
    PairedClassesPanel* m_pairsPanel = nullptr;
    JointTeachingWindow* m_jointTeaching = nullptr;
    RollingLayerWidget* m_rolling = nullptr;
    void applyTeacherListFont(const BoardMenus::ListFont& f);
    void showInFreeBox(const QVector<SnapshotWidget*>& boxes, const Result<std::optional<Snapshot>>& snap,
                       const std::function<QPoint(const SnapshotWidget*, int)>& startAt);
    QVector<SnapshotWidget*> m_classShots;
    QVector<SnapshotWidget*> m_teacherShots;
    QMenu* m_classTableMenu = nullptr;
    QMenu* m_teacherMenu = nullptr;
    int m_teacherFontPoints = 0;
    int m_teacherColumns = 8;

    // Placement region.
    PlacementSession m_placement;
    SystemRandom m_random;
    AutoScheduleWidget* m_auto = nullptr;
    QAction* m_back = nullptr;
    QAction* m_go = nullptr;
    QAction* m_pairsToggle = nullptr;         // 搭班课开启
    QAction* m_earlyReadingToggle = nullptr;  // 早读节号为空
    QMenu* m_single = nullptr;
    int m_popupLabel = 0;
    bool m_autoConfirmed = false;
    bool m_passRunning = false;
};
