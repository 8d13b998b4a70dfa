#pragma once

#include "core/appcontext.h"

#include <QWidget>
#include <memory>

class Printer;
class PrintSettingsWidget;
class QListWidget;

// 打印 › 教师课表 (frmPrintJs): the settings pages and the teacher list, which follows the
// announced teachers while the window is open; prints the selected teachers' timetables from
// 教师课表 as they stand when the user presses "打 印".
class TeacherPrintWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr auto SettingsSection = "TeacherPrint";

    TeacherPrintWindow(AppContext ctx, std::unique_ptr<Printer> printer, QWidget* parent = nullptr);
    ~TeacherPrintWindow() override;

    PrintSettingsWidget* settingsPages() const { return m_settings; }
    void printSelected();   // Cmdjsok "打 印"

private:
    AppContext m_ctx;
    std::unique_ptr<Printer> m_printer;
    PrintSettingsWidget* m_settings = nullptr;
    QListWidget* m_teachers = nullptr;
};
