#pragma once

#include "unitplan/roomplanner.h"

#include <QObject>

class RoomPlannerWidget;
class UnitPlanWindow;

// Room planning in the plan window: "[走一课]拟定" and "[业走课]拟定" list a subject's units in the
// planner frame, its "确    定" writes the chosen places, "初写上课地点" pre-fills the empty places
// and "填写学业考课固定上课地点" (button and menu entry) runs the fixed academic-test pass. Every
// question is asked before anything is written; each write is one transaction.
class RoomPlanning : public QObject {
    Q_OBJECT
public:
    explicit RoomPlanning(UnitPlanWindow& window);

    RoomPlannerWidget& planner() { return *m_planner; }

private:
    void planMoving();
    void planAcademic();
    void plan(PlannerListing::Mode mode);
    void accept();
    void acceptMoving(const PlannerListing& listing);
    void acceptAcademic(const PlannerListing& listing);
    void prefill();
    void fillAcademicPlaces();
    void moveFrame(RoomPlanner::FrameStep step, bool rightButton);
    // Narrows or widens the frame and brings it up.
    void openFrame(bool bothPlans);
    bool write(const QVector<PlanCellChange>& changes);

    UnitPlanWindow& m_window;
    RoomPlannerWidget* m_planner = nullptr;
};
