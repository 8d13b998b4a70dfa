#pragma once

#include <QList>

class QMenuBar;
class QSplitter;
class QTableView;
class QWidget;
struct PlanWindowControls;

// The plan window's controls, their places and sizes: it builds every control and menu entry
// (each disabled until a feature connects it), and moves and sizes them for the display tools.
// Distances are laid down in twips and turned into pixels, 15 to one; nothing here is saved.
class PlanWindowLayout {
public:
    static constexpr int TwipsPerPixel = 15;
    static constexpr int pixels(int twips) { return (twips + TwipsPerPixel / 2) / TwipsPerPixel; }

    PlanWindowLayout(QWidget& window, PlanWindowControls& controls);

    void build();
    void buildMenus();

    // "扩缩/显示": the plan grid spreads over most of the choice table, or goes back beside it;
    // either way the plan columns take their working widths.
    void toggleWidePlan();
    // "向下显示" / "向上显示": the plan grid longer or back.
    void toggleLongPlan();
    // "扩/缩": the exclusion grid and the requirement list longer or back.
    void toggleLongLists();
    // "向左" (-1) / "向右" (1): the boundary between the two tables moves one step.
    void moveBoundary(int direction);
    // "分班框左移" (-1) / "分班框右移" (1): the division frame moves one step, shown or not.
    void moveDivisionFrame(int direction);

    // The working widths of the plan columns (the key hidden, the counts narrow); `all` also
    // gives the other columns a width to start from.
    void setPlanColumnWidths(bool all);
    // Every column of the grid one step wider (+1) or narrower (-1), never below 0.
    static void stepColumnWidths(QTableView* grid, int direction);
    // Widens the column to its heading and its longest value (学号 of a whole year); never narrows it.
    static void widenToTexts(QTableView* grid, int column);
    // 学生名单 takes what the grid's width leaves after the columns before it.
    void fitNameColumn();

    int choiceWidth() const;
    bool planIsWide() const;

private:
    QWidget* buildChoiceSide();
    QWidget* buildPlanSide();
    QWidget* buildLowerSide();
    void buildOverlays();

    QWidget& m_window;
    PlanWindowControls& m_c;
    QMenuBar* m_menuBar = nullptr;
    QSplitter* m_sides = nullptr;   // choice table | plan side
    QSplitter* m_planSplit = nullptr; // plan grid and its buttons over the lower grids
    QList<int> m_narrowSides;       // the sides' widths before the plan grid was widened
    bool m_longLists = false;
};
