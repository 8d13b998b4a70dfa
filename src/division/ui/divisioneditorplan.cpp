// The division editor's plan commands: check and save, the cell update by menu and toolbox,
// the assignment refresh and the two clears, and the moves of the update toolbox.
#include "division/ui/divisioneditorwindow.h"

#include "core/stateloader.h"
#include "division/assignmentrefresh.h"
#include "division/consolidation.h"
#include "division/divisiontablemodel.h"
#include "division/propagationentries.h"
#include "division/ui/divisioneditorhintpanels.h"
#include "division/ui/planquestions.h"
#include "platform/dialogs.h"
#include "widgets/busypointer.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

// The toolbox's steps are laid down in twips; 15 twips make a pixel.
constexpr int Twips = 15;
constexpr int HandleStep = 500;

} // namespace

void DivisionEditorWindow::checkAndSave()
{
    // The highlight is the window's own; dropping it before the save keeps what the clerk sees in
    // step with what is saved.
    if (!isLocked())
        clearMarks();
    Consolidation consolidation(m_ctx.db, &m_ctx.notifier);
    const Result<QString> outcome =
        BusyPointer::during([&] { return PlanQuestions::checkAndSave(consolidation, m_ctx.dialogs, isLocked()); });
    refreshGrid();
    reloadLists();
    // The refused cell stays selected, so the clerk lands on what to correct.
    if (const auto cell = consolidation.refusedCell()) {
        const QModelIndex bad = m_model->index(cell->first, cell->second);
        m_grid->setCurrentIndex(bad);
        m_grid->scrollTo(bad);
    }
    PlanQuestions::showSaveOutcome(consolidation, outcome, m_ctx.dialogs);
}

void DivisionEditorWindow::updateCell()
{
    const Result<QString> outcome = PropagationEntries(m_ctx.db, m_ctx.state, m_questions, &m_ctx.notifier).updateByMenu(isLocked());
    if (outcome) {
        m_model->reload();
        applyWidths();
    }
    showOutcome(outcome);
}

void DivisionEditorWindow::updateFromToolbox()
{
    // The boxes keep what was typed, and the class and course lists stay as they are.
    const Result<QString> outcome = PropagationEntries(m_ctx.db, m_ctx.state, m_questions, &m_ctx.notifier)
                                        .updateByToolbox(m_toolboxClass->text(), m_toolboxCourse->text(), m_toolboxTeacher->text(), m_toolboxHours->text());
    if (outcome) {
        m_model->reload();
        applyWidths();
    }
    showOutcome(outcome);
}

void DivisionEditorWindow::refreshAssignments()
{
    const Result<QString> outcome = AssignmentRefresh(m_ctx.db, &m_ctx.notifier).refresh();
    reloadLists();
    showOutcome(outcome);
}

void DivisionEditorWindow::clearContents()
{
    const Result<QString> outcome = PlanQuestions::clearContents(m_ctx.db, m_ctx.state, m_ctx.dialogs, &m_ctx.notifier, isLocked());
    // The window stays with its emptied grid, so the clerk can type the new division at once.
    refreshGrid();
    showOutcome(outcome);
}

void DivisionEditorWindow::clearCompletely()
{
    // The database is closed and reopened underneath: nothing the window shows may outlive the
    // old file, so the grid, the lists and the marks are all read again from the new one.
    const Result<QString> outcome = PlanQuestions::clearAll(m_ctx.db, m_ctx.state, m_ctx.dialogs, &m_ctx.notifier);
    if (outcome && !outcome.value().isEmpty()) {
        m_marks.clear();
        refreshGrid();
        reloadLists();
        m_hints->load();
    }
    showOutcome(outcome);
}

void DivisionEditorWindow::highlightToolbox()
{
    m_toolbox->move((width() - m_toolbox->width()) / 2, (height() - m_toolbox->height()) / 2);
    m_toolbox->raise();
}

void DivisionEditorWindow::placeToolbox(int dxTwips, int dyTwips)
{
    m_toolbox->move(m_toolbox->pos() + QPoint(dxTwips, dyTwips) / Twips);
}

void DivisionEditorWindow::returnToolbox(int gapTwips)
{
    const QRect grid = m_grid->geometry();
    const int gap = gapTwips / Twips;
    m_toolbox->move(grid.left() + gap, grid.bottom() + 1 + gap);
    m_toolbox->raise();
}

bool DivisionEditorWindow::toolboxHandleClicked(QObject* watched, QEvent* event)
{
    const auto* handle = qobject_cast<QLabel*>(watched);
    if (!handle || !m_toolboxHandles.contains(handle) || event->type() != QEvent::MouseButtonRelease
        || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
        return false;
    switch (m_toolboxHandles.value(handle)) {
    case ToolboxMove::Down:
        placeToolbox(0, HandleStep);
        break;
    case ToolboxMove::Left:
        placeToolbox(-HandleStep, 0);
        break;
    case ToolboxMove::Right:
        placeToolbox(HandleStep, 0);
        break;
    case ToolboxMove::Back:
        returnToolbox(100);
        break;
    }
    return true;
}
