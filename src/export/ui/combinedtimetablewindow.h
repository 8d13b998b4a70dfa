#pragma once

#include "core/appcontext.h"
#include "export/combinedtimetablebook.h"
#include "export/combinerules.h"

#include <QWidget>

class CombinedSourcePanel;
class QComboBox;
class QLabel;
class QLineEdit;
struct DataChange;
class QListWidget;
class QPushButton;
class WeekGridWidget;

// 输出 › 组合课表 (FrmHB): composes a timetable from the green cells of two source timetables
// (classes, teachers, units, custom timetables) into the result grid, where it is edited and
// saved as a teaching unit's timetable (unit mode) or a named custom timetable (custom mode),
// and exports every timetable of the mode to one workbook. The mode is what the opening menu
// entry asks for; the lists and records are read when the window is built.
class CombinedTimetableWindow : public QWidget {
    Q_OBJECT
public:
    explicit CombinedTimetableWindow(AppContext ctx, QWidget* parent = nullptr);

    void setUnitMode(bool unitMode);
    bool unitMode() const;
    CombinedKind kind() const { return unitMode() ? CombinedKind::Unit : CombinedKind::Custom; }

    const CombinedTimetableBook& book() const { return m_book; }
    CombinedSourcePanel* leftPanel() const { return m_left; }
    CombinedSourcePanel* rightPanel() const { return m_right; }
    WeekGridWidget* resultGrid() const { return m_result; }

    // The buttons' actions.
    void combine();          // Command1 "组  合"
    void replaceCourse();    // Command2 "替  换"
    void save();             // CmdSave
    void exportWorkbook();   // Command3 "导出EXCEL"
    void removeCustom();     // CmdDEL
    void addCustom();        // Enter in Text1
    // The in-place editor on a result cell, and its Enter.
    void editCell(int index);
    void commitEdit();

private:
    QWidget* buildResultPanel();
    QListWidget* resultList() const;
    void showResult(int position);
    void setResultTexts(const QStringList& texts);
    void refreshCustomLists();
    void showClassesAndTeachers();
    // Another window changed the units, their timetables or the custom timetables: the lists are
    // read again, the entry picked stays picked by its name, and the result grid keeps what the
    // clerk combined; an entry gone meanwhile is said.
    void followChange(const DataChange& change);
    void showFaults(const QStringList& faults);

    AppContext m_ctx;
    CombinedTimetableBook m_book;
    CombinedSourcePanel* m_left = nullptr;
    CombinedSourcePanel* m_right = nullptr;
    WeekGridWidget* m_result = nullptr;
    QListWidget* m_units = nullptr;      // LstBJ2
    QListWidget* m_customs = nullptr;    // LstZD
    QLabel* m_newNameLabel = nullptr;    // Label3
    QLineEdit* m_newName = nullptr;      // Text1
    QLineEdit* m_replacement = nullptr;  // Text2
    QComboBox* m_replaced = nullptr;     // Combo1
    QLineEdit* m_editor = nullptr;       // TexEdit
    QPushButton* m_delete = nullptr;     // CmdDEL
    int m_editedCell = -1;
};
