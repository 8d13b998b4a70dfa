#pragma once

#include "core/appcontext.h"
#include "core/windowkind.h"
#include "scheduling/randomsource.h"
#include "scheduling/wholeschoolboard.h"

#include <QWidget>

struct DataChange;
class ClassTimetableModel;
class QAction;
class QGridLayout;
class QLabel;
class QMenuBar;
class QTableView;
class SlotBatchDialog;
class SyncGroupFrame;
class WholeSchoolGridWidget;

// The whole-school board "全校模式排课" (FrmAllPK): every class a row of the week's slots, the
// current row's units above the grid, the reference tables below. It shows what
// WholeSchoolBoard holds and asks it for every change; questions go through the dialogs.
class WholeSchoolBoardWindow : public QWidget {
    Q_OBJECT
public:
    explicit WholeSchoolBoardWindow(const AppContext& ctx, QWidget* parent = nullptr);

    WholeSchoolBoard& board() { return m_board; }
    WholeSchoolGridWidget* grid() const { return m_grid; }

public slots:
    void loadBoard();
    void selectRow(int row);
    void unitPressed(int unit, Qt::MouseButton button);
    void cellPressed(int row, int column, Qt::MouseButton button);
    void slotHeaderPressed(int column, Qt::MouseButton button);
    // The five key commands, also run by the 显示 menu.
    void keyCommand(int key);
    void saveCurrentRow();
    void clearWholeSchool();
    void clearCurrentRow();
    void clearMarkedSlot();
    void refreshBoard();
    void toggleSchoolColours();
    void toggleSaveNotice();
    void toggleFirstPeriodBlank();
    void showReferenceGrids(bool shown);
    void showGuide();
    void closeBoard();
    void dataChanged(const DataChange& change);
    void showConflictNotes();

    // The batch tools (wholeschoolbatchmenus.cpp).
    void fillCurrentRow();
    void fillEveryRow();
    void copyClassTimetable();
    void openDoubleLessons();
    void openSamePeriodLessons();
    void importMasterWorkbook();
    void showSyncGroups();

public:
    // The batch runs' draws come from `random`.
    void setRandomSource(RandomSource* random) { m_random = random ? random : &m_systemRandom; }
    SlotBatchDialog* slotDialog() const { return m_slotDialog; }

signals:
    // The conditions editor, opened by the main window.
    void windowRequested(WindowKind kind);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildMenus(QMenuBar* bar);
    // Shows a board the logic has just loaded, with the load's messages.
    void showLoaded(const WholeSchoolBoard::LoadOutcome& outcome);
    void showUnits();
    // Places the unit labels in lines that fit the window; again only when the fit changed.
    void layOutUnits(bool captionsChanged);
    void refreshView();
    void refreshReference();
    // Saves the current row and says so when the prompt is on; false on failure (said too).
    bool saveRow();
    void addBatchMenus(QMenuBar* bar);
    void openSlotDialog(bool doubles);

    AppContext m_ctx;
    WholeSchoolBoard m_board;
    WholeSchoolGridWidget* m_grid = nullptr;
    QWidget* m_unitArea = nullptr;
    QGridLayout* m_unitLayout = nullptr;
    QVector<QLabel*> m_unitLabels;
    int m_mostUnits = 0;   // of the board as loaded: the unit labels' room, shown or not
    int m_unitsPerLine = 0;
    int m_unitWidth = 0;
    QTableView* m_classTable = nullptr;
    QTableView* m_teacherTable = nullptr;
    ClassTimetableModel* m_classModel = nullptr;
    ClassTimetableModel* m_teacherModel = nullptr;
    QAction* m_tip = nullptr;
    QAction* m_firstNull = nullptr;
    SyncGroupFrame* m_syncFrame = nullptr;
    SlotBatchDialog* m_slotDialog = nullptr;
    SystemRandom m_systemRandom;
    RandomSource* m_random = &m_systemRandom;
};
