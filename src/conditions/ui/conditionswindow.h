#pragma once

#include "core/appcontext.h"
#include "conditions/conditioneditor.h"

#include <QWidget>

struct DataChange;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QMenuBar;
class QPlainTextEdit;
class QRadioButton;
class QTableView;
class QVBoxLayout;
class SlotGridWidget;
class TeacherNamePanel;

// 排课条件: edits the course and teacher conditions of 条件 on a week grid of limits, checks them
// against the saved timetables and moves them to and from a text file.
class ConditionsWindow : public QWidget {
    Q_OBJECT
public:
    explicit ConditionsWindow(AppContext ctx, QWidget* parent = nullptr);
    ~ConditionsWindow() override;

    SlotGridWidget* slotGrid() const { return m_slotGrid; }

    // The buttons and menu entries, one handler each; 备用操作 repeats several of them.
    void addCondition();               // 新 增 (Command1)
    void checkShownCondition();        // 回显后条件检查 (Command2)
    void checkBeforeAdd();             // 新增前条件检查 (Command3)
    void checkAllConditions();         // 全部条件检查 (Command4)
    void exportTextFile();             // 另存为文本条件备用 (Command5)
    void importTextFile();             // 文本条件导入 (Command6)
    void showSelectedCondition();      // 回  显 (CmdRShow)
    void saveShownCondition();         // 保  存 (CmdSave)
    void deleteSelectedConditions();   // 删  除 (CmdDEL)
    void previousCondition();          // 上一条件, F11 (mnuLast)
    void nextCondition();              // 下一条件, F12 (mnuNext)
    void openNamePanel();              // 姓名表辅助 (mnuLi1)
    void addCourseName();              // 课名辅助 › 添加 (mnuKadd)
    void toggleHints();                // 提示 (mnuHelp)
    void addEditedNames();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildEditor();
    QWidget* buildRange(QLabel* courseHeading, QLabel* rangeHeading);
    QVBoxLayout* buildLimits(QLabel* heading);
    QHBoxLayout* buildButtons();
    void buildMenus(QMenuBar* bar);
    void setKind(ConditionKind kind);
    ConditionDraft draft() const;
    void runCheck(ConditionCheck::Mode mode);
    void selectRow(int row);
    int currentRow() const;
    int highlightedCount() const;
    QStringList items(const QListWidget* list) const;
    void show(const QStringList& messages);
    void follow(const DataChange& change);
    void refill(QListWidget* list, const QStringList& items) const;

    AppContext m_ctx;
    ConditionEditor m_editor;
    QWidget* m_editorFrame = nullptr;          // Frame1
    QPlainTextEdit* m_name = nullptr;
    QRadioButton* m_courseKind = nullptr;
    QRadioButton* m_teacherKind = nullptr;
    QListWidget* m_courses = nullptr;
    QListWidget* m_classes = nullptr;
    QListWidget* m_teachers = nullptr;
    QVector<QLabel*> m_helpLabels;
    QVBoxLayout* m_hintColumn = nullptr;       // the common settings and the test and add buttons
    QTableView* m_conditionTable = nullptr;    // DataGrid1
    SlotGridWidget* m_slotGrid = nullptr;
    TeacherNamePanel* m_namePanel = nullptr;
    bool m_pastLast = false;   // F12 ran past the last row
};
