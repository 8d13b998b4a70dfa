#pragma once

#include <functional>

#include "unitplan/handdivisionquestions.h"
#include "unitplan/divisionrows.h"

#include <QObject>
#include <QPoint>

class ProcessOrderModel;
class QPushButton;
class UnitPlanWindow;

// The floating division frame frame2 over 走班过程 and the two buttons of Frame1 that fill and
// show it: the start, the recommended division, the acceptance into the plan, the sort, the
// statistics and the clear; the frame follows the pointer while its caption says so.
class DivisionFrame : public QObject {
    Q_OBJECT
public:
    explicit DivisionFrame(UnitPlanWindow& window);

    // The frame's own buttons (objectName in the comment); the hand-division tools connect to
    // the ones this group leaves disabled.
    struct Buttons {
        QPushButton* statistics = nullptr;   // Command18 "统计"
        QPushButton* wholeClasses = nullptr; // Command16 "整班预处理", hidden
        QPushButton* split = nullptr;        // Command4 "拆分"
        QPushButton* rejoin = nullptr;       // Command19 "恢复拆分"
        QPushButton* recommend = nullptr;    // CmdFAN "系统推荐方案..."
        QPushButton* merge = nullptr;        // Cmd2B "指定行配班"
        QPushButton* undo = nullptr;         // Command3 "撤消配班"
        QPushButton* sort = nullptr;         // Command7 "按要素排序"
        QPushButton* accept = nullptr;       // Command8 "接受分班并录取学生名单"
        QPushButton* threeWay = nullptr;     // Command9 "系统推荐方案...", hidden
        QPushButton* movingSubject = nullptr;// Command15, hidden
        QPushButton* up = nullptr;           // Command10 "^"
        QPushButton* down = nullptr;         // Command11 "v"
        QPushButton* left = nullptr;         // Command12 "<"
        QPushButton* right = nullptr;        // Command13 ">"
        QPushButton* clear = nullptr;        // Command14 "清 空"
        QPushButton* close = nullptr;        // Command6 "关 闭"
    };
    const Buttons& buttons() const { return m_buttons; }
    // The division rows as the grid orders them, read afresh.
    Result<DivisionRows> rowsInGridOrder() const;
    ProcessOrderModel& order() { return *m_order; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void connectAll();
    void show();
    void step(int dx, int dy);
    void startDivision();
    void recommend();
    void accept();
    void sort();
    void statistics();
    void clear();
    // The hand-division tools: each reads the rows in grid order, asks, and stores the result
    // of one logic call in one transaction.
    void merge();
    void split();
    void undo();
    void rejoin();
    void threeWay();
    void wholeClasses();
    void showMovingSubject();
    void trackSelection();
    // The selected rows as indexes into `rows`, in the order the clerk selected them.
    QList<int> selectedIn(const DivisionRows& rows) const;
    HandDivisionQuestions questions() const;
    // Stores `after` over `before`, or shows why not; a refusal's message is shown, none for an
    // empty one (a No that simply stops).
    void store(const DivisionRows& before, const Result<DivisionRows>& after);
    void reshape(const std::function<Result<DivisionRows>(const DivisionRows&)>& tool);

    UnitPlanWindow& m_window;
    ProcessOrderModel* m_order = nullptr;
    Buttons m_buttons;
    QPoint m_pressPoint; // where the right press started the following, in the frame
    const QObject* m_filtered = nullptr;   // the frame whose events pass through eventFilter; compared only
    QList<qint64> m_selection; // division rows selected whole, as ids, in the order selected
};
