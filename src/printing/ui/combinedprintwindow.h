#pragma once

#include "core/appcontext.h"
#include "printing/timetableprint.h"

#include <QWidget>
#include <memory>

class Printer;
class PrintSettingsWidget;
class QListWidget;

// 打印 › 组合课表 (FrmZHKB): prints the selected unit timetables (单元课表) or custom timetables
// (自定课表) as they stand when the user presses a print button. The name lists follow saves
// announced while the window is open.
class CombinedPrintWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr auto SettingsSection = "CombinedPrint";

    CombinedPrintWindow(AppContext ctx, std::unique_ptr<Printer> printer, QWidget* parent = nullptr);
    ~CombinedPrintWindow() override;

    PrintSettingsWidget* settingsPages() const { return m_settings; }
    void printUnits();     // CmdPrintDY
    void printCustoms();   // CmdPrintZD

private:
    QWidget* buildList(const QString& caption, const QString& frameName, const QString& listName,
                       const QString& buttonName, QListWidget*& list, void (CombinedPrintWindow::*print)());
    void fillLists();
    void print(PrintedTable table, const QListWidget& list);

    AppContext m_ctx;
    std::unique_ptr<Printer> m_printer;
    PrintSettingsWidget* m_settings = nullptr;
    QListWidget* m_units = nullptr;
    QListWidget* m_customs = nullptr;
};
