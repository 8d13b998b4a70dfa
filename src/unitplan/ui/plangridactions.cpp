/*
 * Binds the plan window's editing actions and buttons to handlers that work on the window's
 * PlanTableModel and its grids. Each handler reads the window's selection or current cell and asks
 * through the context's dialogs where needed. The rules for rows, orders and texts are left to
 * PlanEditing. Writes go to the model, or to PlanEditing with the database and notifier, and
 * failures are shown as messages. The width buttons change only the grids' column widths.
 */
#include "unitplan/ui/plangridactions.h"

#include "choicetables/planlayout.h"
#include "choicetables/unitnames.h"
#include "choicetables/unitplanstorage.h"
#include "core/sharedstate.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/fileopener.h"
#include "unitplan/plantablemodel.h"
#include "unitplan/ui/planwindowlayout.h"
#include "unitplan/ui/unitplanwindow.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>

using namespace Qt::StringLiterals;
using PlanEditing::Direction;

PlanGridActions::PlanGridActions(UnitPlanWindow& window)
    : QObject(&window)
    , m_window(window)
{
    connectAll();
}

void PlanGridActions::connectAll()
{
    const PlanWindowControls& c = m_window.controls();
    // Both helpers enable the control before connecting it, so every control wired here is usable
    // once construction ends.
    const auto on = [this](QAction* action, auto handler) {
        action->setEnabled(true);
        connect(action, &QAction::triggered, this, handler);
    };
    const auto press = [this](QPushButton* button, auto handler) {
        button->setEnabled(true);
        connect(button, &QPushButton::clicked, this, handler);
    };
    on(c.moveUp, [this] { move(Direction::Up); });
    on(c.moveDown, [this] { move(Direction::Down); });
    on(c.addPlanRow, [this] { addRow(); });
    on(c.deletePlanRows, [this] { deleteRows(); });
    on(c.clearColumn, [this] { clearColumn(); });
    press(c.clearPlan, [this] { clearPlan(); });
    press(c.planTotal, [this] { showTotal(); });
    using PlanEditing::FixedSort;
    // Four fixed sorts, one action each. Each lambda captures its own FixedSort and shows a
    // message only when the sort fails.
    const std::pair<QAction*, FixedSort> sorts[]{{c.sortByMoving, FixedSort::Moving},
                                                 {c.sortByFixedTwo, FixedSort::FixedTwo},
                                                 {c.sortByClass, FixedSort::GradeSection},
                                                 {c.sortByGrade, FixedSort::Grade}};
    for (const auto& [action, sort] : sorts)
        on(action, [this, sort] {
            m_window.context().dialogs.messageIfFailed(m_window.plan().sortBy(PlanEditing::fixedOrder(sort)));
        });
    press(c.sortPlan, [this] { sortTyped(); });
    // One highlight action per academic subject, each passing its index from 0 to AcademicSubjects
    // - 1.
    for (int s = 0; s < PlanLayout::AcademicSubjects; ++s)
        on(c.highlight[s], [this, s] { highlight(s); });
    // Menu actions and plan buttons step the plan grid's widths, while the reply buttons step the
    // choice grid.
    on(c.widenColumns, [this] { PlanWindowLayout::stepColumnWidths(m_window.controls().planGrid, 1); });
    on(c.narrowColumns, [this] { PlanWindowLayout::stepColumnWidths(m_window.controls().planGrid, -1); });
    press(c.widenPlanColumns, [this] { PlanWindowLayout::stepColumnWidths(m_window.controls().planGrid, 1); });
    press(c.narrowPlanColumns, [this] { PlanWindowLayout::stepColumnWidths(m_window.controls().planGrid, -1); });
    press(c.widenReplyColumns, [this] { PlanWindowLayout::stepColumnWidths(m_window.controls().choiceGrid, 1); });
    press(c.narrowReplyColumns, [this] { PlanWindowLayout::stepColumnWidths(m_window.controls().choiceGrid, -1); });
    press(c.hidePlanColumn, [this] { hideColumn(); });
    press(c.showPlanColumns, [this] { showAllColumns(); });
    press(c.showNames, [this] { showNames(); });
    press(c.findStudent, [this] { findStudent(); });
    press(c.closeNames, [this] { closeNames(); });
    press(c.exportRequirements, [this] { exportRequirements(); });
}

void PlanGridActions::move(Direction direction)
{
    PlanTableModel& plan = m_window.plan();
    // An empty plan does nothing without a message, and a plan with no selected rows gets the
    // direction's refusal.
    if (plan.rowCount() == 0)
        return;
    if (m_window.selectedPlanRows().isEmpty()) {
        m_window.context().dialogs.message(PlanEditing::moveRefusal(direction));
        return;
    }
    const int current = m_window.currentPlanRow();
    const int neighbour = PlanEditing::neighbourOf(current, plan.rowCount(), direction);
    // A negative neighbour ends the move without a message.
    if (neighbour < 0)
        return;
    if (Status s = plan.exchangeRows(current, neighbour, PlanLayout::Grade); !s) {
        m_window.context().dialogs.message(s.error());
        return;
    }
    // The current row follows the moved row, so repeated presses keep moving the same row.
    m_window.setCurrentPlanRow(neighbour);
}

void PlanGridActions::addRow()
{
    PlanTableModel& plan = m_window.plan();
    const Result<QVector<qint64>> ids = plan.insertRows({PlanEditing::newRow()});
    if (!ids) {
        m_window.context().dialogs.message(ids.error());
        return;
    }
    // An empty id list leaves the current row as it was.
    if (!ids->isEmpty())
        m_window.setCurrentPlanRow(plan.rowOfId(ids->first()));
}

void PlanGridActions::deleteRows()
{
    const AppContext& ctx = m_window.context();
    PlanTableModel& plan = m_window.plan();
    QList<int> rows = m_window.selectedPlanRows();
    // The question is built for the selection size first and replaced below when the current cell
    // stands in for it.
    QString question = PlanEditing::deleteQuestion(static_cast<int>(rows.size()));
    if (rows.isEmpty()) {
        if (plan.rowCount() == 0)
            return;
        // A clicked cell is the row the clerk means when none is selected whole.
        const int current = m_window.currentPlanRow();
        if (current < 0) {
            ctx.dialogs.message(PlanEditing::pickRowsMessage());
            return;
        }
        rows = {current};
        // The row is named as its header shows it, which is its place in stored order.
        const QString className = UnitNames::homeClass(plan.text(current, PlanLayout::field(PlanLayout::Grade)),
                                                       plan.text(current, PlanLayout::field(PlanLayout::Section)));
        // The single-row question names the row by its vertical header number and by its class and
        // unit name.
        question = PlanEditing::deleteRowQuestion(
            plan.headerData(current, Qt::Vertical).toInt(),
            UnitNames::withClass(className, plan.text(current, PlanLayout::field(PlanLayout::UnitName)), 0));
    }
    if (!ctx.dialogs.askYesNo(question, PlanEditing::deleteTitle()))
        return;
    // Ids are collected before anything is deleted, so the delete goes by id, not by row position.
    QVector<qint64> ids;
    for (int row : rows)
        ids << m_window.plan().rowId(row);
    if (Status s = PlanEditing::deleteUnits(ctx.db, &ctx.notifier, ids, this); !s)
        ctx.dialogs.message(s.error());
}

void PlanGridActions::clearColumn()
{
    QTableView* grid = m_window.controls().planGrid;
    const QModelIndexList columns = grid->selectionModel()->selectedColumns();
    // Exactly one whole column must be selected; otherwise nothing happens and no message is
    // shown.
    if (columns.size() != 1)
        return;
    PlanTableModel& plan = m_window.plan();
    // value gives an empty field name for a column outside fields.
    const QString field = plan.fields().value(columns.first().column());
    const AppContext& ctx = m_window.context();
    if (!ctx.dialogs.askYesNo(PlanEditing::clearColumnQuestion(plan.rowCount(), field)))
        return;
    // On an empty plan the question is still asked, but no clearing follows.
    if (plan.rowCount() == 0)
        return;
    if (Status s = PlanEditing::clearColumn(ctx.db, &ctx.notifier, field, this); !s)
        ctx.dialogs.message(s.error());
}

void PlanGridActions::clearPlan()
{
    const AppContext& ctx = m_window.context();
    if (!ctx.dialogs.askYesNo(PlanEditing::clearQuestion()))
        return;
    // The stored order is cleared before the rows are removed, and the counts are refreshed even
    // when the removal fails.
    m_window.plan().clearOrder();
    if (Status s = m_window.plan().removeAll(); !s)
        ctx.dialogs.message(s.error());
    m_window.showCounts();
}

void PlanGridActions::showTotal()
{
    const AppContext& ctx = m_window.context();
    const Result<qint64> total = UnitPlanStorage(ctx.db).studentTotal();
    if (!total) {
        ctx.dialogs.message(total.error());
        return;
    }
    // The same total goes to a message and to the plan total label; a read failure changes
    // neither.
    ctx.dialogs.message(PlanEditing::totalMessage(total.value()));
    m_window.controls().planTotalLabel->setText(PlanEditing::studentsCaption(total.value()));
}

void PlanGridActions::sortTyped()
{
    const AppContext& ctx = m_window.context();
    const std::optional<QString> typed = ctx.dialogs.input(PlanEditing::sortPrompt());
    // Cancel or an empty answer ends the sort silently, while a text that PlanEditing refuses
    // shows its error.
    if (!typed || typed->isEmpty())
        return;
    const Result<QString> order = PlanEditing::typedOrder(*typed, m_window.plan().fields());
    if (!order) {
        ctx.dialogs.message(order.error());
        return;
    }
    ctx.dialogs.messageIfFailed(m_window.plan().sortBy(order.value()));
}

void PlanGridActions::highlight(int subject)
{
    // Only 物走 adds to rows already highlighted; the others would mix two subjects' units.
    if (subject != 0 && !m_window.selectedPlanRows().isEmpty()) {
        m_window.context().dialogs.message(PlanEditing::highlightRefusal());
        return;
    }
    PlanTableModel& plan = m_window.plan();
    // The plan is first put in grade order, so the rows found for the label are positions in that
    // order.
    if (const Status s = plan.sortBy(PlanEditing::fixedOrder(PlanEditing::FixedSort::Grade)); !s) {
        m_window.context().dialogs.message(s.error());
        return;
    }
    // The subject's index picks its initial, from which the moving label is built.
    const QString label = PlanLayout::movingLabel(PlanLayout::initials().at(subject));
    // Rows are added to the selection, so for subject 0 they join any rows already selected.
    m_window.addToPlanSelection(PlanEditing::rowsMovingIn(plan, label));
}

void PlanGridActions::hideColumn()
{
    if (m_window.plan().rowCount() == 0)
        return;
    QTableView* grid = m_window.controls().planGrid;
    const QModelIndexList columns = grid->selectionModel()->selectedColumns();
    // With no whole column selected, the current cell's column is used; two or more selected
    // columns leave every width as it is.
    int column = -1;
    if (columns.isEmpty())
        column = m_window.currentPlanColumn();
    else if (columns.size() == 1)
        column = columns.first().column();
    // A negative column, as from having no current cell, changes nothing.
    if (column >= 0)
        grid->setColumnWidth(column, PlanWindowLayout::pixels(50));
}

void PlanGridActions::showAllColumns()
{
    if (m_window.plan().rowCount() == 0)
        return;
    QTableView* grid = m_window.controls().planGrid;
    // Column 0 is left out, and every other column is set to pixels(600), which also restores
    // columns narrowed by hideColumn.
    for (int c = 1; c < m_window.plan().columnCount(); ++c)
        grid->setColumnWidth(c, PlanWindowLayout::pixels(600));
}

void PlanGridActions::showNames()
{
    const PlanWindowControls& c = m_window.controls();
    // The list is hidden first, so a refused request leaves no stale names on show.
    c.nameList->hide();
    const AppContext& ctx = m_window.context();
    if (m_window.currentPlanColumn() != PlanLayout::StudentList) {
        ctx.dialogs.message(PlanEditing::pickListCellMessage());
        return;
    }
    // The names come from the current row's student-list cell; an empty cell gives a message
    // instead.
    const QString cell = m_window.plan().text(m_window.currentPlanRow(), PlanLayout::field(PlanLayout::StudentList));
    if (cell.isEmpty()) {
        ctx.dialogs.message(PlanEditing::emptyListCellMessage());
        return;
    }
    c.nameList->clear();
    c.nameList->addItems(PlanEditing::listedNames(cell));
    c.nameList->show();
}

void PlanGridActions::findStudent()
{
    const AppContext& ctx = m_window.context();
    const std::optional<QString> name = ctx.dialogs.input(PlanEditing::findPrompt());
    // Cancel, an empty name or an empty plan ends the search silently.
    if (!name || name->isEmpty() || m_window.plan().rowCount() == 0)
        return;
    if (const std::optional<int> row = PlanEditing::findStudent(m_window.plan(), *name)) {
        m_window.setCurrentPlanRow(*row);
        ctx.dialogs.message(PlanEditing::foundMessage(*name));
        return;
    }
    // When no row matches, the current row is cleared before the not-found message.
    m_window.setCurrentPlanRow(-1);
    ctx.dialogs.message(PlanEditing::notFoundMessage());
}

void PlanGridActions::closeNames()
{
    QListWidget* names = m_window.controls().nameList;
    // An already hidden list needs no clearing.
    if (names->isHidden())
        return;
    names->clear();
    names->hide();
}

void PlanGridActions::exportRequirements()
{
    const AppContext& ctx = m_window.context();
    const QStringList lines = m_window.requirementLines();
    // The clipboard is set before the file is written, so it keeps the text even when writing
    // fails.
    QGuiApplication::clipboard()->setText(PlanEditing::exportedText(lines));
    const Result<QString> path = PlanEditing::writeExport(ctx.state.AppFolder, lines);
    if (!path) {
        ctx.dialogs.message(path.error());
        return;
    }
    // The file is opened and its path reported only after a successful write.
    ctx.opener.open(path.value());
    ctx.dialogs.message(FileOpener::savedTextMessage(path.value()));
}
