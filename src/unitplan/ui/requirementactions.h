#pragma once

#include <QObject>

class UnitPlanWindow;

// The plan window's outputs for the division of labour: "生成相应开课要求" (Command49) rebuilds the
// 开课要求 lines the list shows, "清 空" (Command47) empties them, and 导出 › "更新到分工表" (mnuFG)
// hands the plan's classes to 设课表 and writes Label6. A run is never entered twice: its
// buttons stay disabled while its questions are asked.
class RequirementActions : public QObject {
    Q_OBJECT
public:
    explicit RequirementActions(UnitPlanWindow& window);

private:
    void generate();
    void clear();
    void handOver();

    UnitPlanWindow& m_window;
    bool m_running = false;
};
