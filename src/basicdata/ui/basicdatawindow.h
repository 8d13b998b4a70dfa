#pragma once

#include "basicdata/ui/basicdataactions.h"

#include <QWidget>

class BasicDataGradeWidget;
class BasicDataTeacherWidget;
class BasicDataWeekWidget;
class QPlainTextEdit;

// The basic-data window, opened by 输入 > "年级 教师 作息": grades with the other plan's path,
// teachers, and the week with the bell times, side by side. Its menu saves, clears (hidden)
// and returns; closing it always asks first.
class BasicDataWindow : public QWidget {
    Q_OBJECT
public:
    // renaming: as BasicDataActions takes it; without it the grade frame offers no rename.
    explicit BasicDataWindow(AppContext ctx, std::unique_ptr<GradeRenaming> renaming = nullptr,
                             QWidget* parent = nullptr);
    ~BasicDataWindow() override;

    BasicDataActions& data() { return m_data; }

    void save();                  // mnuSave 保存
    void clearAll();              // mnuQK (hidden)
    void returnToMain();          // mnuexit 返回
    void chooseCrossPlanPath();   // Command13 指定路径...
    void releaseCrossPlanPath();  // Command14 解除路径

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenu();
    QWidget* buildCrossPlanFrame();
    void load();
    // Cell edits still open in a grid, and the grade picker, are written before a save.
    void commitOpenEdits();

    BasicDataActions m_data;
    BasicDataGradeWidget* m_grades;
    BasicDataTeacherWidget* m_teachers;
    BasicDataWeekWidget* m_week;
    QPlainTextEdit* m_path = nullptr;
};
