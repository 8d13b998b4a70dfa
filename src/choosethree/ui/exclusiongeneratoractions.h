#pragma once

#include "core/appcontext.h"

#include <QObject>

class ExclusionFrame;
class PlanningTab;
class ReplyTableModel;

// What "生 成" of the frame "走班互斥条件" does in the window: one call of the generator with the
// students in the grid's order, then the free seats in the planning-basis panel's right-hand list,
// the panel brought up after a No, the count in the frame and "规划刷新" disabled once the rows are
// written (until the window is opened again).
class ExclusionGeneratorActions : public QObject {
    Q_OBJECT
public:
    ExclusionGeneratorActions(AppContext ctx, bool sevenSubjects, PlanningTab& planning, ExclusionFrame& frame,
                     ReplyTableModel& replies);

    void generate();

private:
    AppContext m_ctx;
    bool m_sevenSubjects;
    PlanningTab& m_planning;
    ExclusionFrame& m_frame;
    ReplyTableModel& m_replies;
};
