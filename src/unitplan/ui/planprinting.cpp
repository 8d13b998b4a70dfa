/*
 * Wires the plan window's print buttons and menu entries to handlers that print the unit plan or
 * the planning table, write the replies or the plan to a workbook, open the example viewer and
 * paste names from the clipboard into the plan. The constructor enables each menu entry it
 * connects. The two print buttons are left to setPrinter, so they can only be pressed once a
 * printer is held. Each handler reads the window's models and context, asks a yes/no question
 * where the print supplies one, and reports any error through the window's message dialog.
 */
#include "unitplan/ui/planprinting.h"

#include "choicetables/planlayout.h"
#include "core/sharedstate.h"
#include "platform/dialogs.h"
#include "platform/fileopener.h"
#include "platform/settings.h"
#include "platform/pagesurface.h"
#include "printing/printoptions.h"
#include "selection/replytablemodel.h"
#include "unitplan/namepaste.h"
#include "unitplan/planbackups.h"
#include "unitplan/planningtableprint.h"
#include "unitplan/plantablemodel.h"
#include "unitplan/slideshow.h"
#include "unitplan/unitplanprint.h"
#include "unitplan/ui/exampleviewerwindow.h"
#include "unitplan/ui/unitplanwindow.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>

using namespace Qt::StringLiterals;

PlanPrinting::PlanPrinting(UnitPlanWindow& window)
    : QObject(&window)
    , m_window(window)
{
    const PlanWindowControls& c = window.controls();
    // The print buttons wait, disabled, for the printer the window's opener gives.
    const auto press = [this](QPushButton* button, auto handler) {
        connect(button, &QPushButton::clicked, this, handler);
    };
    // Unlike press, this helper enables each action as it connects it, because the menu entries
    // need no printer.
    const auto on = [this](QAction* action, auto handler) {
        action->setEnabled(true);
        connect(action, &QAction::triggered, this, handler);
    };
    press(c.printPlan, [this] { printPlan(); });
    press(c.printPlanningTable, [this] { printPlanningTable(); });
    on(c.backupReplies, [this] { backupReplies(); });
    on(c.backupPlan, [this] { backupPlan(); });
    on(c.example, [this] { openExample(); });

    on(c.pasteNames, [this] { pasteNames(); });
}

PlanPrinting::~PlanPrinting() = default;

// The printer is owned here and replaces any earlier one. Passing null disables both print buttons
// again.
void PlanPrinting::setPrinter(std::unique_ptr<Printer> printer)
{
    m_printer = std::move(printer);
    m_window.controls().printPlan->setEnabled(m_printer != nullptr);
    m_window.controls().printPlanningTable->setEnabled(m_printer != nullptr);
}

void PlanPrinting::printPlan()
{
    // The buttons are disabled without a printer, but the handler still checks in case it is
    // called another way.
    if (!m_printer)
        return;
    const AppContext& ctx = m_window.context();
    PlanTableModel& plan = m_window.plan();
    // An empty plan gets the print's own message instead of a question, and nothing is printed.
    if (plan.rowCount() == 0) {
        ctx.dialogs.message(UnitPlanPrint::emptyMessage());
        return;
    }
    // The number in the question is the count of units that will be printed, so the clerk confirms
    // exactly that many.
    const QVector<UnitPlanPrint::Unit> units = UnitPlanPrint::unitsToPrint(plan, m_window.selectedPlanRows());
    if (!ctx.dialogs.askYesNo(UnitPlanPrint::question(int(units.size()))))
        return;
    // The font face comes from the class-print section's saved options, with default PrintOptions
    // when none are stored.
    const QString classFace =
        PrintOptions::load(ctx.settings, QString::fromLatin1(ClassPrintSection), PrintOptions{}).fontName;
    // Messages raised while printing go to the window's message dialog through this callback.
    UnitPlanPrint::print(*m_printer, plan.fields(), units, UnitPlanPrint::fontFor(classFace),
                         [&ctx](const QString& m) { ctx.dialogs.message(m); });
}

void PlanPrinting::printPlanningTable()
{
    if (!m_printer)
        return;
    const AppContext& ctx = m_window.context();
    const ReplyTableModel& replies = m_window.replies();
    if (replies.rowCount() == 0) {
        ctx.dialogs.message(PlanningTablePrint::emptyMessage());
        return;
    }
    // The page count shown in the question is derived from the number of reply rows.
    if (!ctx.dialogs.askYesNo(PlanningTablePrint::question(PlanningTablePrint::pageCount(replies.rowCount()))))
        return;
    PlanningTablePrint::print(*m_printer, PlanningTablePrint::records(replies),
                              [&ctx](const QString& m) { ctx.dialogs.message(m); });
}

void PlanPrinting::backupReplies()
{
    const AppContext& ctx = m_window.context();
    if (m_window.replies().rowCount() == 0) {
        ctx.dialogs.message(PlanBackups::emptyMessage());
        return;
    }
    // The suggested file sits in the application folder. An empty path ends the handler without
    // writing anything.
    const QString path =
        ctx.dialogs.workbookFileName(PlanBackups::repliesEntry(), ctx.state.AppFolder + PlanBackups::repliesFileName());
    if (path.isEmpty())
        return;
    // A failed Status shows its error and skips opening the file. On success, the written workbook
    // is opened.
    if (const Status s = PlanBackups::writeReplies(PlanBackups::fromReplies(m_window.replies()), path); !s) {
        ctx.dialogs.message(s.error());
        return;
    }
    ctx.opener.open(path);
}

void PlanPrinting::backupPlan()
{
    const AppContext& ctx = m_window.context();
    // Unlike backupReplies, there is no emptiness check here, so an empty plan is still written.
    const QString path =
        ctx.dialogs.workbookFileName(PlanBackups::planEntry(), ctx.state.AppFolder + PlanBackups::planFileName());
    if (path.isEmpty())
        return;
    if (const Status s = PlanBackups::writePlan(PlanBackups::fromPlan(m_window.plan()), path); !s) {
        ctx.dialogs.message(s.error());
        return;
    }
    ctx.opener.open(path);
}

void PlanPrinting::openExample()
{
    // A window of its own beside the plan window, closed with it; the show's place lasts the run.
    if (!m_viewer)
        m_viewer = new ExampleViewerWindow(SlideShow::ofThisRun(), &m_window);
    m_viewer->show();
    m_viewer->raise();
    m_viewer->activateWindow();
}

void PlanPrinting::pasteNames()
{
    PlanTableModel& plan = m_window.plan();
    const int row = m_window.currentPlanRow();
    // inList is true only when there is a current row and the current column is the student-list
    // column. With no current row, 0 is passed as the row id.
    const bool inList = row >= 0 && m_window.currentPlanColumn() == plan.fields().indexOf(PlanLayout::field(PlanLayout::StudentList));
    const Result<NamePaste::Taken> taken =
        NamePaste::paste(m_window.context().db, QGuiApplication::clipboard()->text(), inList, row < 0 ? 0 : plan.rowId(row));
    if (!taken) {
        m_window.context().dialogs.message(taken.error());
        return;
    }
    // The pasted list replaces the contents of the current cell.
    plan.setData(plan.index(row, m_window.currentPlanColumn()), taken->list);
}
