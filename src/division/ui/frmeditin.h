#pragma once

#include "app/shared/appcontext.h"
#include "division/coursecolumns.h"
#include "division/divisionrowseditor.h"

#include <QPersistentModelIndex>
#include <QWidget>

class DivisionTableModel;
class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QModelIndex;
class QPushButton;
class QSlider;
class QTableView;

// The division-of-labour editor "开班设课:分工表": the grid over 设课表 with its in-cell pickers,
// row, class and course-column commands, the edit lock and the cursors that pick a cell while the
// grid is locked. Every change goes through the division logic; the window shows its messages.
class FrmEditIn : public QWidget {
    Q_OBJECT
public:
    explicit FrmEditIn(AppContext ctx, QWidget* parent = nullptr);

    // Column widths from the table's current fields; the imports call it after rebuilding them.
    void SetDivisionGridWidths();
    // The lock is the grid's enabled flag and nothing else.
    bool isLocked() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildToolbox();
    void buildMenus();
    QAction* entry(QMenu* menu, const QString& caption, const QString& name, void (FrmEditIn::*handler)() = nullptr,
                   const QKeySequence& key = {});
    void loadWindow();
    void refreshGrid();
    void fillToolboxLists();
    void showOutcome(const Result<QString>& outcome);
    void showRefusal(const QString& text);

    void openPicker(const QModelIndex& index);
    void commitPicker(QComboBox* picker);

    void mnuAdd_Click();
    void mnudel_Click();
    void mnuUP_Click();
    void mnuDow_Click();
    void moveRow(int delta);
    void mnuAddLie_Click();
    void mnuDelLie_Click();
    void mnuADDB_Click();
    void mnuDELB_Click();
    void mnuMDan_Click();
    void mnuClo_Click();
    void mnuUnlock_Click();
    void mnuexit_Click();
    void List1_Click();

    void SldBJ_Click();
    void SldKC_Click();
    void CmbxB_Click();
    void CmbxK_Click();
    void lookupCell(bool raiseBar);

    AppContext m_ctx;
    CourseColumns m_courses;
    DivisionRowsEditor m_rows;
    DivisionTableModel* m_model = nullptr;

    QMenuBar* m_menuBar = nullptr;
    QAction* mnuUnlock = nullptr;
    QTableView* DataGrid1 = nullptr;
    QSlider* SldBJ = nullptr;
    QSlider* SldKC = nullptr;
    QFrame* FrameUpdate = nullptr;
    QFrame* FramUpDate = nullptr;
    QComboBox* CmbxB = nullptr;
    QComboBox* CmbxK = nullptr;
    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QLineEdit* Text3 = nullptr;
    QLineEdit* Text4 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label17 = nullptr;
    QPushButton* CmdUpDate = nullptr;
    QComboBox* Combo1 = nullptr;
    QComboBox* Combo2 = nullptr;
    QComboBox* Combo3 = nullptr;
    QListWidget* List1 = nullptr;
    // The cell under the open picker: the picker writes there when it loses the focus.
    QPersistentModelIndex m_pickerCell;
    QString OldTeacher;
};
