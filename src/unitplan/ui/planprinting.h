#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

class ExampleViewerWindow;
class Printer;
class QAction;
class UnitPlanWindow;

// The plan window's prints, workbook backups and example: "打印" (the unit plan), "打 印" under
// the choice table (the planning table), the two Excel backups of 导出, "实例参考", and the
// hidden "串入名单" entry. Each handler asks what the print or backup says to ask, runs it, and
// shows what comes back.
class PlanPrinting : public QObject {
    Q_OBJECT
public:
    // The settings section of the class-timetable print window, whose face the unit plan prints in.
    static constexpr auto ClassPrintSection = "ClassPrint";

    explicit PlanPrinting(UnitPlanWindow& window);
    ~PlanPrinting() override;

    // Where the prints go, given by the window's opener (the system's printer; tests record the
    // pages). The print buttons stay disabled until there is one.
    void setPrinter(std::unique_ptr<Printer> printer);

private:
    void printPlan();
    void printPlanningTable();
    void backupReplies();
    void backupPlan();
    void openExample();
    void pasteNames();

    UnitPlanWindow& m_window;
    std::unique_ptr<Printer> m_printer;
    QPointer<ExampleViewerWindow> m_viewer;
};
