#pragma once

#include "core/appcontext.h"

#include <QWidget>
#include <memory>

class Printer;
class PrintSettingsWidget;
class QListWidget;

// 打印 › 班级课表 (FrmPrintBj): the settings pages with the four class layouts and the class list
// in counting order, which follows the announced classes while the window is open; prints the
// selected classes' timetables from 班级课表 as they stand when "打  印" is pressed.
class ClassPrintWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr auto SettingsSection = "ClassPrint";

    ClassPrintWindow(AppContext ctx, std::unique_ptr<Printer> printer, QWidget* parent = nullptr);
    ~ClassPrintWindow() override;

    PrintSettingsWidget* settingsPages() const { return m_settings; }
    void printSelected();   // Command1 "打  印"

private:
    AppContext m_ctx;
    std::unique_ptr<Printer> m_printer;
    PrintSettingsWidget* m_settings = nullptr;
    QListWidget* m_classes = nullptr;
};
