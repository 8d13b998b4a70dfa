/*
 * Connects the plan window's four exclusion buttons to one generation run and three hand edits of
 * the exclusion table, and enables them. The generation hands the database, notifier and a
 * PlanCheckDialogQuestions to ExclusionGeneration::run. The edits go through the window's
 * exclusions model and report any failure in a message.
 */
#include "unitplan/ui/exclusionactions.h"

#include "core/rowtablemodel.h"
#include "platform/dialogs.h"
#include "unitplan/exclusiongeneration.h"
#include "unitplan/ui/plancheckdialogquestions.h"
#include "unitplan/ui/unitplanwindow.h"

#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>

using namespace Qt::StringLiterals;

ExclusionActions::ExclusionActions(UnitPlanWindow& window) : QObject(&window), m_window(window)
{
    const PlanWindowControls& c = window.controls();
    connect(c.generateExclusions, &QPushButton::clicked, this, &ExclusionActions::generate);
    connect(c.addExclusion, &QPushButton::clicked, this, &ExclusionActions::add);
    connect(c.deleteExclusion, &QPushButton::clicked, this, &ExclusionActions::remove);
    connect(c.clearExclusions, &QPushButton::clicked, this, &ExclusionActions::clear);
    for (QPushButton* b : {c.generateExclusions, c.addExclusion, c.deleteExclusion, c.clearExclusions})
        b->setEnabled(true);
}

QString ExclusionActions::pickOneRowMessage()
{
    return u"须高亮选取一行走班条件行！"_s;
}

QString ExclusionActions::clearQuestion()
{
    return u"确实要清空已生成的全部走班条件吗？"_s;
}

QString ExclusionActions::pendingMark()
{
    return u"待修改"_s;
}

void ExclusionActions::generate()
{
    // A click that arrives while a run is still in progress returns at once.
    if (m_running)
        return;
    m_running = true;
    // Both generations from the plan start here; neither may begin while this one runs.
    const PlanWindowControls& c = m_window.controls();
    // The requirements button's enabled state is saved and restored afterwards, so a button
    // disabled before the run stays disabled.
    const bool requirementsEnabled = c.generateRequirements->isEnabled();
    c.generateExclusions->setEnabled(false);
    c.generateRequirements->setEnabled(false);

    const AppContext& ctx = m_window.context();
    PlanCheckDialogQuestions questions(ctx.dialogs);
    const Result<QString> done = ExclusionGeneration::run(ctx.db, &ctx.notifier, questions, this);
    // A failure with an empty error shows nothing; only a non-empty error is reported.
    if (done)
        ctx.dialogs.message(*done);
    else if (!done.error().isEmpty())
        ctx.dialogs.message(done.error());

    c.generateExclusions->setEnabled(true);
    c.generateRequirements->setEnabled(requirementsEnabled);
    m_running = false;
}

void ExclusionActions::add()
{
    // The new row has only 班级1 filled, with the pending mark.
    const Result<QVector<qint64>> added =
        m_window.exclusions().insertRows({QVariantMap{{u"班级1"_s, pendingMark()}}});
    if (!added) {
        m_window.context().dialogs.message(added.error());
        return;
    }
    QTableView* grid = m_window.controls().exclusionGrid;
    // The row is found by the returned id. If rowOfId gives a negative row, nothing is selected.
    const int row = m_window.exclusions().rowOfId(added->value(0));
    if (row >= 0)
        grid->setCurrentIndex(m_window.exclusions().index(row, 0));
}

void ExclusionActions::remove()
{
    const QModelIndexList rows = m_window.controls().exclusionGrid->selectionModel()->selectedRows();
    // Exactly one whole row must be selected; none or several give the same message.
    if (rows.size() != 1) {
        m_window.context().dialogs.message(pickOneRowMessage());
        return;
    }
    // The one step that can fail is the delete; a failure leaves the row, as the grid shows.
    if (const Status s = m_window.exclusions().removeGridRows({rows.first().row()}); !s)
        m_window.context().dialogs.message(s.error());
}

void ExclusionActions::clear()
{
    RowTableModel& table = m_window.exclusions();
    // The question is asked only when rows exist, so an empty table goes straight to removeAll.
    if (table.rowCount() > 0 && !m_window.context().dialogs.askYesNo(clearQuestion()))
        return;
    if (const Status s = table.removeAll(); !s)
        m_window.context().dialogs.message(s.error());
}
