/*
 * Runs the older planning and the log-driven generator for the planning tab, and keeps their
 * outputs between calls. runOlder clears the log and trace before each run, and on success stores
 * the run's log texts and appends its moved subjects. generateFromLog hands that stored log to the
 * generator and appends the trace it returns.
 */
#include "choosethree/ui/olderplanningactions.h"

#include "choosethree/olderplanningrun.h"
#include "choosethree/ui/dialogtalk.h"
#include "core/sharedstate.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "selection/replytablemodel.h"

OlderPlanningActions::OlderPlanningActions(AppContext ctx, ReplyTableModel& replies, QObject* parent)
    : QObject(parent), m_ctx(ctx), m_replies(replies)
{
}

bool OlderPlanningActions::runOlder()
{
    m_log.clear();
    m_trace.clear();
    const Result<OlderPlanningResult> out =
        OlderPlanningRun(m_ctx.db, &m_ctx.notifier, this).run(dialogTalk(m_ctx.dialogs), m_ctx.state.CourseNames);
    // The grid is reloaded before the result is checked, so it shows whatever the run stored even
    // when the run failed.
    m_ctx.dialogs.messageIfFailed(m_replies.reload());
    if (!out)
        return false;
    m_log = out->log.texts();
    // Moved subjects accumulate across runs; nothing in this class clears them.
    m_movedSubjects += out->log.movedSubjectTexts();
    return true;
}

void OlderPlanningActions::generateFromLog()
{
    const Result<LogExclusions> out = OlderPlanningRun(m_ctx.db, &m_ctx.notifier, this)
                                          .fromLog(dialogTalk(m_ctx.dialogs), m_log, [this](const QString& question) {
                                              return m_ctx.dialogs.askYesNo(question);
                                          });
    if (out)
        m_trace += out->trace;
}
