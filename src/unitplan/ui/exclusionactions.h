#pragma once

#include <QObject>

class UnitPlanWindow;

// The plan window's moving-class conditions: "生成相应走班条件" (Command28) turns the finished plan
// into 走班互斥 and the students' 走班 and 固二; "添加" (Command29), "删除" (Command30) and "清空"
// (Command42) edit the table's grid by hand. A run is never entered twice: the buttons that start
// a generation stay disabled until it ends.
class ExclusionActions : public QObject {
    Q_OBJECT
public:
    explicit ExclusionActions(UnitPlanWindow& window);

    static QString pickOneRowMessage();
    static QString clearQuestion();
    static QString pendingMark();

private:
    void generate();
    void add();
    void remove();
    void clear();

    UnitPlanWindow& m_window;
    bool m_running = false;
};
