#pragma once

#include "core/appcontext.h"

#include <QObject>
#include <QStringList>

class ReplyTableModel;

// The planning tab's hidden entries of the older planning: "规划刷新OLD" (Command6) and, in the
// seven-subject window, "生成条件" (Command12), with the log they share until the window closes:
// List1 (the older run's entries), ZhuKeTj (its moved subjects) and List2 (the trace of "生成条件").
class OlderPlanningActions : public QObject {
    Q_OBJECT
public:
    OlderPlanningActions(AppContext ctx, ReplyTableModel& replies, QObject* parent = nullptr);

    // "规划刷新OLD": plans and rebuilds 走班互斥. True when the run went
    // past the checks, after which the entry stays disabled until the window is opened again.
    bool runOlder();
    // "生成条件" of the seven-subject window: 走班互斥 rebuilt from List1, asked first when the
    // table holds rows.
    void generateFromLog();
    // A newer plan or another generator makes the log stale ("规划刷新", "生 成").
    void clearLog() { m_log.clear(); }

    const QStringList& log() const { return m_log; }                      // List1
    const QStringList& movedSubjects() const { return m_movedSubjects; }  // ZhuKeTj
    const QStringList& trace() const { return m_trace; }                  // List2

private:
    AppContext m_ctx;
    ReplyTableModel& m_replies;
    QStringList m_log;
    QStringList m_movedSubjects;
    QStringList m_trace;
};
