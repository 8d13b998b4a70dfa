#pragma once

#include "core/appcontext.h"
#include "division/columnvalues.h"
#include "division/coursecolumns.h"
#include "division/divisionrowseditor.h"
#include "division/teacherstats.h"
#include "division/ui/divisiondialogquestions.h"

#include <QHash>
#include <QPersistentModelIndex>
#include <QWidget>
#include <optional>

struct DataChange;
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
// division logic; the window shows its messages. It opens locked. objectName "FrmEditIn"; its
// handlers are named by what they do, the menu entries keep their object names (mnuHeji = checkAndSave), which tests find them by.
class DivisionEditorWindow : public QWidget {
    Q_OBJECT
public:
    // `copied` outlives the window: a column copied before closing it is pasted after reopening.
    DivisionEditorWindow(AppContext ctx, CopiedColumn& copied, QWidget* parent = nullptr);

    // Column widths from the table's current fields; the imports call it after rebuilding them.
    void resetColumnWidths();
    // The lock is the grid's enabled flag and nothing else.
    bool isLocked() const;
    // The teacher cells highlighted by "标记个人"; only the grid shows them.
    const TeacherMarks& marks() const { return m_marks; }

signals:
    // 外部文件 › 按外部文件抄排课表: the frame that builds a whole plan from an outside master
    // timetable is asked for. A new plan starts here, while the class board opens only on a plan
    // that has classes.
    void externalImportRequested();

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

    // following other windows' writes (divisioneditorfollow.cpp)
    void followChange(const DataChange& change);
    void reloadKeepingTyping();
    // What the clerk was typing into a cell and has not written yet: the class, the field and the
    // text, so a reload puts it back on the row of that class.
    struct Typing {
        QString className;
        QString field;
        QString shownValue;
        QString text;
        bool inPicker = false;
    };
    std::optional<Typing> takeTyping();
    void restoreTyping(const Typing& typing);
    void returnPressedInCell();
    void fillToolboxLists();
    static void refillKeepingPick(QComboBox* picker, const QStringList& items);
    void showOutcome(const Result<QString>& outcome);
    void showRefusal(const QString& text);

    void openPicker(const QModelIndex& index);
    void commitPicker(QComboBox* picker);

    void addRow();
    void deleteRow();
    void moveRowUp();
    void moveRowDown();
    void moveRow(int delta);
    void addCourseColumn();
    void deleteCourseColumns();
    void addClass();
    void deleteClass();
    void showTeacherNames();
    void hideTeacherNames();
    void toggleLock();
    void returnToMain();
    void copyTeacherName();
    void setLocked(bool locked);
    void fitLockNotice();
    void keepFocus();
    void reloadLists();

    // check and save, update, refresh, clearing (divisioneditorplan.cpp)
    void checkAndSave();
    void updateCell();
    void updateFromToolbox();
    void refreshAssignments();
    void clearContents();
    void clearCompletely();
    void highlightToolbox();
    void placeToolbox(int dxTwips, int dyTwips);
    void returnToolbox(int gapTwips);
    bool toolboxHandleClicked(QObject* watched, QEvent* event);

    // column values, marks, statistics, layout (divisioneditortools.cpp)
    void showGridPopup(const QPoint& pos);
    ColumnValues::Selection columnSelection() const;
    ColumnValues::TeacherWrite teacherWrite();
    void afterColumnOperation(const Status& status);
    void emptyColumn();
    void zeroColumn();
    void setColumnValue();
    void copyColumn();
    void copyFromRow();
    void pasteToColumn();
    void pasteFromRow();
    QString selectedText() const;
    void markTeacher();
    void clearMarks();
    void showTeacherStats();
    void hideTeacherStats();
    void toggleWeeklyTotals();
    void showGuide();
    void applyWidths();
    int keyColumnWidth() const;
    void widenColumns();
    void narrowColumns();
    void scrollLeft();
    void scrollRight();
    void scrollUp();
    void scrollDown();
    void scrollGrid(int columns, int rows);
    void hideColumn();
    void showAllColumns();
    void fitHeight();

    void rowRulerMoved();
    void columnRulerMoved();
    void toolboxClassChosen();
    void toolboxCourseChosen();

    // import panel, imports and exports of 外部文件 (divisioneditorfiles.cpp)
    void buildImportPanel();
    void showWorkbookImport();    // EXCEL › 导入 (mnuEin): the instruction panel first
    void showSupplementImport();  // EXCEL › 补充导入 (mnuBAdd)
    void importTextFromMenu();    // TXT文本 › 导入 (mnuTin)
    void importWorkbook(DivisionEntry entry);
    void importText(DivisionEntry entry);
    void exportText();
    void exportWorkbook();
    void lookupCell(bool raiseBar);

    AppContext m_ctx;
    CopiedColumn& m_copied;
    DivisionDialogQuestions m_questions;
    CourseColumns m_courses;
    DivisionRowsEditor m_rows;
    DivisionTableModel* m_model = nullptr;
    TeacherMarks m_marks;
    // Column widths in twips, the display state the width commands work on; 0 = hidden.
    QVector<int> m_widths;

    QMenuBar* m_menuBar = nullptr;
    QAction* m_lockEntry = nullptr;            // mnuUnlock: 解锁 / 加锁
    QMenu* m_columnMenu = nullptr;             // mnuOP: the column-values popup
    QMenu* m_markMenu = nullptr;               // mnuBiaoJi: the marks popup
    QWidget* m_toolboxRow = nullptr;           // keeps the toolbox's place under the grid in the layout
    QLabel* m_gridHint = nullptr;              // Label19
    QLabel* m_lockNotice = nullptr;            // the line above the grid: locked or not, and how to change it
    QListWidget* m_weeklyTotals = nullptr;     // LstZJS: 总节数 per teacher
    DivisionEditorStatsPanel* m_statsPanel = nullptr; // Frame2: 统计个人
    DivisionEditorLines* m_lines = nullptr;
    DivisionEditorHintPanels* m_hints = nullptr;
    QTableView* m_grid = nullptr;              // DataGrid1
    QSlider* m_rowRuler = nullptr;             // SldBJ
    QSlider* m_columnRuler = nullptr;          // SldKC
    QFrame* m_cellMarker = nullptr;            // FrameUpdate: the red mark on the cell the toolbox found
    // The update toolbox (FramUpDate): class and course pickers (CmbxB, CmbxK), the class and
    // course found (Text1, Text2), the teacher and hours to write (Text3, Text4), its button.
    QFrame* m_toolbox = nullptr;
    QComboBox* m_toolboxClassPicker = nullptr;
    QComboBox* m_toolboxCoursePicker = nullptr;
    QLineEdit* m_toolboxClass = nullptr;
    QLineEdit* m_toolboxCourse = nullptr;
    QLineEdit* m_toolboxTeacher = nullptr;
    QLineEdit* m_toolboxHours = nullptr;
    QLabel* m_teacherLabel = nullptr;          // Label11
    QLabel* m_hoursLabel = nullptr;            // Label17
    QPushButton* m_toolboxUpdate = nullptr;    // CmdUpDate
    // The handles Label23, Label25, Label24 and Label22, and where each moves the toolbox.
    enum class ToolboxMove { Left, Back, Right, Down };
    QHash<const QLabel*, ToolboxMove> m_toolboxHandles;

    DivisionImportPanel* m_importPanel = nullptr;
    bool m_toolboxPlaced = false;
    // The in-cell pickers (Combo1, Combo2, Combo3).
    QComboBox* m_gradePicker = nullptr;
    QComboBox* m_hoursPicker = nullptr;
    QComboBox* m_teacherPicker = nullptr;
    QListWidget* m_teacherNames = nullptr;     // List1: 教师名单
    // The cell under the open picker: the picker writes there when it loses the focus.
    QPersistentModelIndex m_pickerCell;
    QString m_oldTeacher;
};
