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
class QMenuBar;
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
    void loadBoard();                 // the window's load: reads the plan, shows no class
    void loadKeepingClass();          // loads afresh and shows the class that was current again
    void showSelectedClass();         // a row of the class list "LstBJ" became current
    void saveTimetables();            // 保存 (mnuSave)
    void clearCurrentClass();         // 清除 › 当前班课表 (mnuThis)
    void clearWholeSchool();          // 清除 › 全校班级 (mnuAll), hidden
    void refreshAndResave();          // 显示 › 刷新 (mnuBrush)
    void closeBoard();                // 返回 (mnuExit)
    void dataChanged(const DataChange& change);
    void fitClassTableColumns();      // the class timetable table "DataGrid1" was clicked
    // The substitution and lesson-swap frames are windows of their own, opened by the main window.
    void openSubstitution() { emit windowRequested(WindowKind::Substitution); }   // 代课 (mnuhke)
    void openLessonSwap() { emit windowRequested(WindowKind::LessonSwap); }       // 换课 (mnuhk)
    // What the lesson-swap window uses of the board: the grid it draws on, and its marks cleared.
    WeekGridWidget* weekGrid() const { return m_grid; }
    void clearSwapMarks();

    // The board's panels and side windows (classboardpanels.cpp), entries of 显示 unless noted.
    void showSelectedTeacher();       // a click on the teacher list "List1"
    void showHeadTeachers();          // 班主任 (mnuBZR)
    void showTotals();                // 节数 (mnuJShu)
    void toggleRollingLayer();        // 滚动立体课表 (mnuLTKB)
    void togglePairHints();           // 搭班课开启 (mnuDBK)
    void togglePairsPanel();          // 设定分层搭班或查看走班条件... (mnuSD)
    void sortTeachersByGrade();       // 教师名按年级排序 (mnuNJxu)
    void sortTeachersByPinyin();      // 教师名按汉拼排序 (mnuHPxu)
    void enlargeTeacherNames();       // 教师名放大 (mnuDA)
    void shrinkTeacherNames();        // 教师名缩小 (mnuSxiao)
    void snapshotClass();             // 班级课表快照 (mnuBJP)
    void snapshotTeacher();           // 教师课表快照 (mnujsP)
    void openJointTeaching();         // 设定联合任教内容 (mnuLJ)
    void openQuery();                 // 查询对照 (mnuQurry)
    void openConditions();            // 排课条件 on the bar (mnutj)
    void showGuide();                 // 操作指引 on the bar (mnuHelp)

signals:
    // A window of another area the board opens (ConditionsWindow, FrmQurry); the main window opens it.
    void windowRequested(WindowKind kind);
    // The head-teacher list closed with this slash list; it outlives the window for the rest of
    // the run.
    void headTeacherListClosed(const QString& list);
    // 显示 › 按外部文件抄排课表: the frame "Frame5" that imports a whole plan is asked for.
    void externalImportRequested();

public slots:
    // Placement: label and cell presses, undo and redo, the single-course batch, the
    // automatic passes. Each is one call into PlacementSession, then the grid is repainted.
    void courseLabelPressed(int index, Qt::MouseButton button);   // the labels "LK1".."LK35"
    void gridCellPressed(int index, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);   // "PK"
    void undoStep();                  // 后退一步 (mnuBack)
    void redoStep();                  // 前进一步 (mnuGo)
    void placeCourseBatch();          // 本科目成批排课 (mnuBKAuto)
    void withdrawCourseBatch();       // 本科目成批撤消排课 (mnuBKCancel)
    void openAutoSchedule();          // 自动排 (mnuAutoPK)
    void runPriorityPass();           // the frame's 排优先课 (Command16)
    void runOtherPass();              // the frame's 排非优先课 (Command19)

public:
    PlacementSession& placement() { return m_placement; }
    // 早读节号为空 (mnuZaodu1): the swap window numbers periods with the early-reading row first.
    bool numbersEarlyReading() const;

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
    QListWidget* m_classList = nullptr;      // LstBJ
    QListWidget* m_teacherList = nullptr;    // List1
    QListWidget* m_setList = nullptr;        // lstShe: the teacher's lessons set
    QListWidget* m_placedList = nullptr;     // lstPai: the teacher's lessons placed
    QPushButton* m_lockButton = nullptr;     // CmdLock: 锁定 keeps the teacher overlay as it is
    QLabel* m_teacherMark = nullptr;         // Shape2
    WeekGridWidget* m_grid = nullptr;        // PK: the class's week
    WeekGridWidget* m_teacherGrid = nullptr; // jsK: the selected teacher's week
    QVector<QLabel*> m_labels;               // LK1..LK35: the course labels
    QTableView* m_classTable = nullptr;      // DataGrid1: the saved class timetables
    ClassTimetableModel* m_classTableModel = nullptr;

    // Panels and side windows (classboardpanels.cpp).
    ClassSidePanel* m_sidePanel = nullptr;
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
    QAction* m_rollingToggle = nullptr;       // 滚动立体课表
    QAction* m_hoverToggle = nullptr;         // 鼠标悬停显示跨班课, hidden
    QMenuBar* m_menuBar = nullptr;
    QAction* m_clearMenu = nullptr;           // 清除; the steps menu goes before it
    QAction* m_conditionsAction = nullptr;    // 排课条件; 自动排 goes before it
    QAction* m_exitAction = nullptr;          // 返回; the single-course menu goes before it
    QMenu* m_singleCourseMenu = nullptr;      // 单科操作 "mnuPP", shown after a label's popup
    int m_popupLabel = 0;
    bool m_autoConfirmed = false;
    bool m_passRunning = false;
};
