#pragma once

#include "core/appcontext.h"
#include "printing/studenttimetableprint.h"

#include <QWidget>
#include <memory>

class MicroTimetableFrame;
class Printer;
class PrintSettingsWidget;
class QLineEdit;
class QListWidget;

// 打印 › 固二走一学生课表 (FrmPrintStu): the settings pages, the students of 选课回信 with a search,
// and the micro timetable frame; prints the selected students' timetables from 学生课表 as they
// stand when "打 印" is pressed, never while the check of student weeks the program hands in the
// context (AppContext::studentWeek) refuses them. The list follows every write of 选课回信 and 学生课表.
class StudentPrintWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr auto SettingsSection = "StudentPrint";

    // The context's check of student weeks runs at each "打 印" before anything is asked; a
    // refusal prints nothing.
    StudentPrintWindow(AppContext ctx, std::unique_ptr<Printer> printer, QWidget* parent = nullptr);
    ~StudentPrintWindow() override;

    PrintSettingsWidget* settingsPages() const { return m_settings; }
    MicroTimetableFrame* microFrame() const { return m_micro; }
    void printSelected();   // Cmdjsok "打 印"
    void findStudent();     // Command2 "查找"

private:
    // Reads the students of 选课回信 into the list; the selection stays on the same numbers.
    void fillStudents(bool tellFailure);

    AppContext m_ctx;
    std::unique_ptr<Printer> m_printer;
    QVector<ListedStudent> m_students;   // in list order
    PrintSettingsWidget* m_settings = nullptr;
    QListWidget* m_list = nullptr;
    QLineEdit* m_find = nullptr;
    MicroTimetableFrame* m_micro = nullptr;
};
