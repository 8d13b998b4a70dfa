#pragma once

#include "core/appcontext.h"
#include "unitplan/ui/planwindowcontrols.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <memory>

class PlanPrinting;
class PlanTableModel;
class Printer;
class PlanWindowLayout;
class ReplyTableModel;
class RowTableModel;
struct DataChange;

// The teaching-unit plan window "输入--走班单元教学计划" (objectName "FrmPLAN"): the choice table
// 选课回信, the unit plan 分层计划, the division frame over 走班过程, 走班互斥 and the 开课要求 lines,
// each grid on its owner's rows so an edit is stored as made. The window builds every control and
// the shell's own handlers; each feature group (grid commands, room planning, printing, division,
// choice-table tools, conditions) is a helper object of its own that connects its controls.
class UnitPlanWindow : public QWidget {
    Q_OBJECT
public:
    explicit UnitPlanWindow(AppContext ctx, QWidget* parent = nullptr);
    ~UnitPlanWindow() override;

    const AppContext& context() const { return m_ctx; }
    PlanTableModel& plan() { return *m_plan; }
    ReplyTableModel& replies() { return *m_replies; }
    RowTableModel& process() { return *m_process; }
    RowTableModel& exclusions() { return *m_exclusions; }
    const PlanWindowControls& controls() const { return m_controls; }

    // Plan-grid rows selected whole, in the order they joined the selection: the highlights add
    // to it, the deletion and the unit print act on it. Empty when none is selected.
    QList<int> selectedPlanRows() const;
    void addToPlanSelection(const QList<int>& rows);
    // The plan grid's cell cursor; -1 when there is none.
    int currentPlanRow() const;
    int currentPlanColumn() const;
    void setCurrentPlanRow(int row);
    // The same for the choice table.
    QList<int> selectedChoiceRows() const;
    void addToChoiceSelection(const QList<int>& rows);

    // The 开课要求 lines the list shows.
    QStringList requirementLines() const;
    void showRequirementLines(const QStringList& lines);
    // Label10 and Label11 read again from the tables.
    void showCounts();
    // Where the prints go; without a printer the print buttons stay disabled.
    void setPrinter(std::unique_ptr<Printer> printer);
    // Places, sizes and column widths of the grids and frames.
    PlanWindowLayout& layout();

    // "操作指引": the seven paragraphs after "提示：", CRLF line ends.
    static QString guideText();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void connectShell();
    void keepSelections();
    void load();
    void dataChanged(const DataChange& change);
    void save();
    void showCellText();
    void showGuide();

    AppContext m_ctx;
    PlanWindowControls m_controls;
    std::unique_ptr<PlanTableModel> m_plan;
    std::unique_ptr<ReplyTableModel> m_replies;
    std::unique_ptr<RowTableModel> m_process;
    std::unique_ptr<RowTableModel> m_exclusions;
    QList<qint64> m_planSelection;   // row ids, in the order selected
    QList<qint64> m_choiceSelection;
    QList<qint64> m_keptPlanSelection;   // across a re-read
    QList<qint64> m_keptChoiceSelection;
    qint64 m_keptPlanCurrent = -1;
    int m_keptPlanColumn = -1;
    std::unique_ptr<PlanWindowLayout> m_layout;
    PlanPrinting* m_printing = nullptr;   // a child of the window
};
