#pragma once

#include <QObject>

#include <optional>

class ClassDivisionImportPanel;
class UnitPlanWindow;
struct SheetData;

// The plan window's external class division: the import frame, the forced import that replaces
// the choice table and the plan with a prepared workbook's division, and the administrative-class
// rows added to the plan. Every question is asked before anything is written.
class DivisionImportActions : public QObject {
    Q_OBJECT
public:
    explicit DivisionImportActions(UnitPlanWindow& window);

private:
    void showFrame();
    void runImport();
    void addAdministrativeRows();
    // The file question, the workbook picked and read whole, the layout question and the header
    // check; nullopt when the run stops there (its message already shown).
    std::optional<SheetData> checkedSheet();

    UnitPlanWindow& m_window;
    ClassDivisionImportPanel* m_panel = nullptr;
};
