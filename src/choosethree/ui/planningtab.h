#pragma once

#include "core/appcontext.h"

#include <QWidget>

class OlderPlanningActions;
class PlanningBasisPanel;
class QAction;
class QGroupBox;
class QHBoxLayout;
class QPushButton;
class QTableView;
class QToolButton;
class ReplyTableModel;

// The page "学生走班规划" of the choose-three window: "规划刷新" over the grid of 选课回信 (every
// field, edited in place through the reply model), the tools, and the rarely used entries, offered
// from one small menu. It fills the window's floating frame `basisFrame` with the
// planning-basis panel, which the window places.
class PlanningTab : public QWidget {
    Q_OBJECT
public:
    static const QString Note;   // Label7, word for word

    PlanningTab(AppContext ctx, bool sevenSubjects, ReplyTableModel& replies, QGroupBox* basisFrame,
                QWidget* parent = nullptr);

    PlanningBasisPanel& panel() const { return *m_panel; }
    QPushButton* planButton() const { return m_plan; }
    OlderPlanningActions& olderPlanning() const { return *m_olderPlanning; }

    // "规划刷新": plans, stores, and shows what was short and what was drawn on.
    void plan();
    // Puts `widget` right of the grid, below the tools (the window keeps its frames' room there).
    void placeBesideGrid(QWidget* widget);

private:
    void buildTools();
    QToolButton* buildHiddenEntries();

    AppContext m_ctx;
    bool m_sevenSubjects;
    ReplyTableModel& m_replies;
    PlanningBasisPanel* m_panel;
    QPushButton* m_plan = nullptr;
    QTableView* m_grid = nullptr;
    QHBoxLayout* m_gridRow = nullptr;
    OlderPlanningActions* m_olderPlanning = nullptr;

public:
    // "生成走班互斥条件" (Command8): the window connects it to the frame "走班互斥条件".
    QPushButton* exclusionButton() const { return m_exclusionButton; }

private:
    QPushButton* m_exclusionButton = nullptr;
};
