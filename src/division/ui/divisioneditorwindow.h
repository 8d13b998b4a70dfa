#pragma once

#include "core/appcontext.h"
#include "division/columnvalues.h"
#include "division/coursecolumns.h"
#include "division/divisionrowseditor.h"
#include "division/teacherstats.h"

#include <QPersistentModelIndex>
#include <QWidget>

class DivisionTableModel;
class DivisionEditorHintPanels;
class DivisionEditorLines;
class DivisionEditorStatsPanel;
class DivisionImportPanel;
enum class DivisionEntry;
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
// row, class and course-column commands, the edit lock, the update toolbox, check and save,
// clearing, column value operations and the display tools. Every change goes through the
// division logic; the window shows its messages. It opens locked.
class DivisionEditorWindow : public QWidget {
    Q_OBJECT
public:
    explicit DivisionEditorWindow(AppContext ctx, QWidget* parent = nullptr);

    // Column widths from the table's current fields; the imports call it after rebuilding them.
    void SetDivisionGridWidths();
    // The lock is the grid's enabled flag and nothing else.
    bool isLocked() const;
    // The teacher cells highlighted by "标记个人"; only the grid shows them.
    const TeacherMarks& marks() const { return m_marks; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildToolbox();
    void buildMenus();
    QAction* entry(QMenu* menu, const QString& caption, const QString& name, void (DivisionEditorWindow::*handler)() = nullptr,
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
    void setLocked(bool locked);
    void keepFocus();
    void reloadLists();

    // check and save, update, refresh, clearing (divisioneditorplan.cpp)
    void mnuHeji_Click();
    void mnuUDcell_Click();
    void CmdUpDate_Click();
    void mnuRJBiao_Click();
    void mnuKONG_Click();
    void mnuWKONG_Click();
    void mnuShowX_Click();
    void placeToolbox(int dxTwips, int dyTwips);
    void returnToolbox(int gapTwips);
    bool toolboxHandleClicked(QObject* watched, QEvent* event);

    // column values, marks, statistics, layout (divisioneditortools.cpp)
    void showGridPopup(const QPoint& pos);
    ColumnValues::Selection columnSelection() const;
    ColumnValues::TeacherWrite teacherWrite();
    void afterColumnOperation(const Status& status);
    void mnuAllK_Click();
    void mnuALL0_Click();
    void mnuValue_Click();
    void mnuCOPYL_Click();
    void mnuShang_Click();
    void mnuAlllie_Click();
    void mnuSomeHang_Click();
    QString selectedText() const;
    void mnuBji_Click();
    void mnuHidbj_Click();
    void mnuTjG_Click();
    void mnuHidetj_Click();
    void mnuZJS_Click();
    void mnuTip_Click();
    void applyWidths();
    void mnuLieKuan1_Click();
    void mnuLieKuan2_Click();
    void mnuLshow_Click();
    void mnuRshow_Click();
    void mnuADDHg_Click();
    void mnuDelHg_Click();
    void scrollGrid(int columns, int rows);
    void mnuLYCang_Click();
    void mnuShowAll_Click();
    void mnuH_Click();

    // import panel, imports and exports of 外部文件 (divisioneditorfiles.cpp)
    void buildImportPanel();
    void importWorkbook(DivisionEntry entry);
    void importText(DivisionEntry entry);
    void exportText();
    void exportWorkbook();

    void SldBJ_Click();
    void SldKC_Click();
    void CmbxB_Click();
    void CmbxK_Click();
    void lookupCell(bool raiseBar);

    AppContext m_ctx;
    CourseColumns m_courses;
    DivisionRowsEditor m_rows;
    DivisionTableModel* m_model = nullptr;
    TeacherMarks m_marks;
    // Column widths in twips, the display state the width commands work on; 0 = hidden.
    QVector<int> m_widths;

    QMenuBar* m_menuBar = nullptr;
    QAction* mnuUnlock = nullptr;
    QMenu* mnuOP = nullptr;
    QMenu* mnuBiaoJi = nullptr;
    QWidget* m_toolboxRow = nullptr; // keeps the toolbox's place under the grid in the layout
    QLabel* Label19 = nullptr;
    QListWidget* LstZJS = nullptr;
    DivisionEditorStatsPanel* Frame2 = nullptr;
    DivisionEditorLines* m_lines = nullptr;
    DivisionEditorHintPanels* m_hints = nullptr;
    DivisionImportPanel* m_importPanel = nullptr;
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
    QList<QLabel*> m_toolboxHandles; // Label22 to Label25
    bool m_toolboxPlaced = false;
    QComboBox* Combo1 = nullptr;
    QComboBox* Combo2 = nullptr;
    QComboBox* Combo3 = nullptr;
    QListWidget* List1 = nullptr;
    // The cell under the open picker: the picker writes there when it loses the focus.
    QPersistentModelIndex m_pickerCell;
    QString OldTeacher;
};
