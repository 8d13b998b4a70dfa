#include "choosethree/ui/olderplanningactions.h"

#include "choosethree/olderplanningrun.h"
#include "core/sharedstate.h"
#include "platform/database.h"
#include "selection/replytablemodel.h"

#include <QItemSelectionModel>
#include <QTableView>

OlderPlanningActions::OlderPlanningActions(AppContext ctx, ReplyTableModel& replies, QObject* parent)
    : QObject(parent), m_ctx(ctx), m_replies(replies)
{
}

bool OlderPlanningActions::runOlder()
{
    m_log.clear();
    m_trace.clear();
    const Result<OlderPlanningResult> out =
        OlderPlanningRun(m_ctx.db.connection(), &m_ctx.notifier, this).run(m_ctx.dialogs, m_ctx.state.CourseNames);
    m_replies.reload();
    if (!out)
        return false;
    m_log = out->log.texts();
    m_movedSubjects += out->log.movedSubjectTexts();
    if (out->exclusionsWritten)
        selectRows(out->exclusions.repeated);
    return true;
}

void OlderPlanningActions::generateFromLog()
{
    const Result<LogExclusions> out = OlderPlanningRun(m_ctx.db.connection(), &m_ctx.notifier, this)
                                          .fromLog(m_ctx.dialogs, m_log);
    if (out)
        m_trace += out->trace;
}

void OlderPlanningActions::selectRows(const QVector<int>& rows) const
{
    if (!m_exclusionGrid || !m_exclusionGrid->model())
        return;
    QAbstractItemModel* model = m_exclusionGrid->model();
    QItemSelection selection;
    for (const int row : rows)
        if (row < model->rowCount())
            selection.select(model->index(row, 0), model->index(row, model->columnCount() - 1));
    m_exclusionGrid->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}
