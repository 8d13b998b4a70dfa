#pragma once

#include "core/appcontext.h"
#include "conditions/conditioneditor.h"

#include <QWidget>

class QLabel;
class QListWidget;
class QMenuBar;
class QPlainTextEdit;
class QRadioButton;
class QTableView;
class SlotGridWidget;
class TeacherNamePanel;

// 排课条件: edits the course and teacher conditions of 条件 on a week grid of limits, checks them
// against the saved timetables and moves them to and from a text file.
class ConditionsWindow : public QWidget {
    Q_OBJECT
public:
    explicit ConditionsWindow(AppContext ctx, QWidget* parent = nullptr);
    ~ConditionsWindow() override;

    SlotGridWidget* slotGrid() const { return m_grid; }

    // The buttons and menu entries, one handler each.
    void Command1_Click();   // 新 增
    void Command2_Click();   // 回显后条件检查
    void Command3_Click();   // 新增前条件检查
    void Command4_Click();   // 全部条件检查
    void Command5_Click();   // 另存为文本条件备用
    void Command6_Click();   // 文本条件导入
    void CmdRShow_Click();
    void CmdSave_Click();
    void CmdDEL_Click();
    void mnuLast_Click();
    void mnuNext_Click();
    void mnuLi1_Click();
    void mnuKadd_Click();
    void mnuHelp_Click();
    void addEditedNames();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildEditor();
    void buildButtons();
    void buildMenus(QMenuBar* bar);
    void setKind(ConditionKind kind);
    ConditionDraft draft() const;
    void runCheck(ConditionCheck::Mode mode);
    void selectRow(int row);
    int currentRow() const;
    int highlightedCount() const;
    QStringList items(const QListWidget* list) const;
    void show(const QStringList& messages);

    AppContext m_ctx;
    ConditionEditor m_editor;
    QWidget* m_frame1 = nullptr;
    QPlainTextEdit* m_name = nullptr;
    QRadioButton* m_courseKind = nullptr;
    QRadioButton* m_teacherKind = nullptr;
    QListWidget* m_courses = nullptr;
    QListWidget* m_classes = nullptr;
    QListWidget* m_teachers = nullptr;
    QVector<QLabel*> m_helpLabels;
    QTableView* m_grid1 = nullptr;
    SlotGridWidget* m_grid = nullptr;
    TeacherNamePanel* m_panel = nullptr;
    bool m_pastLast = false;   // F12 ran past the last row
};
