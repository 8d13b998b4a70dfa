/*
 * Builds the planning page: a tool row above the reply grid, with the rarely used entries in a
 * popup menu. It wires the tools to the planning run, the older planning actions, fresh table-tool
 * actions and the basis panel. The panel is created over the window's frame at construction. The
 * grid sits in a horizontal row that placeBesideGrid extends. plan disables its button during a
 * run, shows the run's lists in the panel and reloads the grid afterwards.
 */
#include "choosethree/ui/planningtab.h"

#include "choosethree/planningrun.h"
#include "choosethree/ui/dialogtalk.h"
#include "choosethree/ui/olderplanningactions.h"
#include "choosethree/ui/planningbasispanel.h"
#include "choosethree/ui/plantabletoolsactions.h"
#include "selection/replytablemodel.h"
#include "widgets/named.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

const QString PlanningTab::Note =
    u"注：当“规划刷新”按钮变灰时，如要重新规划须先关闭本窗口。如果规划操作出现异常或未完成的情况，可以关闭本窗口或重运行程序后再次进行规划。可通过排序后查看走班互斥条件来检查规划的正确性。"_s;

namespace {

using Widgets::named;

} // namespace

PlanningTab::PlanningTab(AppContext ctx, bool sevenSubjects, ReplyTableModel& replies, QGroupBox* basisFrame,
                         QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_sevenSubjects(sevenSubjects), m_replies(replies),
      m_panel(new PlanningBasisPanel(basisFrame, sevenSubjects))
{
    setObjectName(u"planningTab"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // buildTools adds its row to the vertical layout set just above, so the tools come first and
    // sit above the grid. Its table-tool handlers read m_grid only when clicked, so the grid may
    // be created after them.
    buildTools();
    m_grid = named(new QTableView, u"DGdstu"_s);
    m_grid->setModel(&m_replies);
    m_gridRow = new QHBoxLayout;
    m_gridRow->addWidget(m_grid, 1);
    layout->addLayout(m_gridRow, 1);
}

void PlanningTab::placeBesideGrid(QWidget* widget)
{
    // Widgets are appended right of the grid, which keeps stretch 1 and takes the remaining width.
    m_gridRow->addWidget(widget);
}

void PlanningTab::buildTools()
{
    auto* row = new QHBoxLayout;
    m_plan = named(new QPushButton(u"规划刷新"_s), u"CmdNewPlan"_s);
    connect(m_plan, &QPushButton::clicked, this, &PlanningTab::plan);
    row->addWidget(m_plan);
    auto* note = named(new QLabel(Note), u"Label7"_s);
    note->setWordWrap(true);
    row->addWidget(note, 1);
    using Tool = void (PlanTableToolsActions::*)();
    // Each click builds a fresh PlanTableToolsActions over the current grid and calls the chosen
    // member on it; nothing is kept between clicks.
    const auto tableTool = [this](const QString& caption, const QString& name, Tool act) {
        auto* button = named(new QPushButton(caption), name);
        connect(button, &QPushButton::clicked, this,
                [this, act] { (PlanTableToolsActions(m_ctx, m_replies, *m_grid).*act)(); });
        return button;
    };
    // The find and export buttons swap object names between forms: Command25 is export in the
    // seven-subject form and find in the six-subject form.
    row->addWidget(
        tableTool(u"查找"_s, m_sevenSubjects ? u"Command26"_s : u"Command25"_s, &PlanTableToolsActions::find));
    row->addWidget(tableTool(u"排 序"_s, u"Command14"_s, &PlanTableToolsActions::sort));
    // No handler is connected here; exclusionButton() hands it out.
    m_exclusionButton = named(new QPushButton(u"生成走班互斥条件"_s), u"Command8"_s);
    row->addWidget(m_exclusionButton);
    row->addWidget(tableTool(u"导出保存"_s, m_sevenSubjects ? u"Command25"_s : u"Command23"_s,
                             &PlanTableToolsActions::exportTable));
    if (!m_sevenSubjects)
        row->addWidget(named(new QPushButton(u"排课后验核"_s), u"Command24"_s));   // no action, as it always had
    row->addWidget(buildHiddenEntries());
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
}

QToolButton* PlanningTab::buildHiddenEntries()
{
    auto* more = named(new QToolButton, u"planningMore"_s);
    more->setText(u"更多"_s);
    more->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(more);
    QAction* older = menu->addAction(u"规划刷新OLD"_s);
    older->setObjectName(u"Command6"_s);
    m_olderPlanning = new OlderPlanningActions(m_ctx, m_replies, this);
    // The entry is disabled once runOlder returns true, and nothing here enables it again.
    connect(older, &QAction::triggered, this, [this, older] { older->setEnabled(!m_olderPlanning->runOlder()); });
    // Both this and plan are connected to the same click; plan was connected first, so the older
    // log is cleared after the new plan has run.
    connect(m_plan, &QPushButton::clicked, m_olderPlanning, &OlderPlanningActions::clearLog);
    QAction* conditions = menu->addAction(u"生成条件"_s);
    conditions->setObjectName(u"Command12"_s);
    // In the six-subject form the entry only brings the basis panel to the front.
    if (m_sevenSubjects)
        connect(conditions, &QAction::triggered, m_olderPlanning, &OlderPlanningActions::generateFromLog);
    else
        connect(conditions, &QAction::triggered, this, [this] { m_panel->bringToFront(); });
    QAction* confirm = menu->addAction(u"确 定"_s);
    confirm->setObjectName(u"Command19"_s);
    connect(confirm, &QAction::triggered, m_panel, &PlanningBasisPanel::sortSurplus);
    QAction* basis = menu->addAction(u"走班依据"_s);
    basis->setObjectName(u"Command17"_s);
    connect(basis, &QAction::triggered, this,
            [this] { m_panel->showAtHome(); });
    more->setMenu(menu);
    return more;
}

void PlanningTab::plan()
{
    // The button stays disabled until after the reload at the end, whatever the run's result.
    m_plan->setEnabled(false);
    // The frame is sent home before its lists are emptied, so a visible frame shows empty lists
    // while the run is in progress.
    m_panel->placeForRun();
    m_panel->clearPlanningLists();
    const Result<PlanOutcome> out = PlanningRun(m_ctx.db, &m_ctx.notifier, this)
                                        .run(dialogTalk(m_ctx.dialogs), m_sevenSubjects ? PlanOptions::sevenSubjects()
                                                                            : PlanOptions::sixSubjects());
    if (out) {
        m_panel->showPlanningLists(out->shortages, out->surplusLeft);
        // The frame is raised only when something is short and the frame is already visible; a
        // hidden frame stays hidden.
        if (!out->shortages.isEmpty() && m_panel->frame()->isVisible())
            m_panel->frame()->raise();
    }
    // The grid is reloaded whether or not the run succeeded.
    m_ctx.dialogs.messageIfFailed(m_replies.reload());
    m_plan->setEnabled(true);
}
