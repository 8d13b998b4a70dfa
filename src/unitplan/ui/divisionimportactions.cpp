/*
 * Wires the plan window's import frame and two menu actions to two workbook-driven runs.
 * Construction puts a ClassDivisionImportPanel in the frame, ties its import button to runImport
 * and its close button to hiding the frame, and enables the forced-import and administrative-rows
 * actions. Both runs share checkedSheet for the file, layout and header steps. Each holds a wait
 * pointer from after its opening confirmation until it returns, and stops at the first No or
 * failed step, with failures showing their messages. The writing call of each run,
 * ForcedImport::replace or AdministrativeRows::append, comes after every question of that run.
 */
#include "unitplan/ui/divisionimportactions.h"

#include "choicetables/replystorage.h"
#include "choicetables/unitplanstorage.h"
#include "core/sharedstate.h"
#include "platform/dialogs.h"
#include "platform/workbook.h"
#include "unitplan/administrativerows.h"
#include "unitplan/divisionworkbook.h"
#include "unitplan/forcedimport.h"
#include "unitplan/ui/classdivisionimportpanel.h"
#include "unitplan/ui/unitplanwindow.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QPushButton>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The wait pointer over the window while a run lasts, whichever way it ends.
class WaitPointer {
public:
    // Sets the wait cursor on the whole window, and the destructor unsets it, so every early
    // return in a run restores the pointer.
    explicit WaitPointer(QWidget& window) : m_window(window) { m_window.setCursor(Qt::WaitCursor); }
    ~WaitPointer() { m_window.unsetCursor(); }
    // Copying is deleted so that one object alone unsets the cursor it set.
    WaitPointer(const WaitPointer&) = delete;
    WaitPointer& operator=(const WaitPointer&) = delete;

private:
    QWidget& m_window;
};

} // namespace

// Parented to the window, so Qt deletes these actions with it and m_window stays valid for their
// whole life.
DivisionImportActions::DivisionImportActions(UnitPlanWindow& window)
    : QObject(&window)
    , m_window(window)
{
    const PlanWindowControls& c = window.controls();
    c.importFrame->setFrameShape(QFrame::Box);
    m_panel = new ClassDivisionImportPanel(c.importFrame);
    c.importFrame->layout()->addWidget(m_panel);
    connect(m_panel->importButton(), &QPushButton::clicked, this, &DivisionImportActions::runImport);
    // Close only hides the frame, so the panel survives for the next showFrame.
    connect(m_panel->closeButton(), &QPushButton::clicked, c.importFrame, &QWidget::hide);
    c.forcedImport->setEnabled(true);
    connect(c.forcedImport, &QAction::triggered, this, &DivisionImportActions::showFrame);
    c.addAdministrativeRows->setEnabled(true);
    connect(c.addAdministrativeRows, &QAction::triggered, this, &DivisionImportActions::addAdministrativeRows);
}

void DivisionImportActions::showFrame()
{
    QFrame* frame = m_window.controls().importFrame;
    // The frame is the window's width less 40, kept between 600 and 900. A 1000-pixel window gives
    // 900, and a 500-pixel window still gives 600.
    const int width = std::min(900, std::max(600, m_window.width() - 40));
    frame->setGeometry(20, 60, width, frame->sizeHint().height());
    frame->show();
    frame->raise();
}

std::optional<SheetData> DivisionImportActions::checkedSheet()
{
    const AppContext& ctx = m_window.context();
    // A No here ends the run before any file dialog opens.
    if (!ctx.dialogs.askYesNo(DivisionWorkbook::chooseFileQuestion()))
        return std::nullopt;
    // No file picked leaves no sheet, and the header check then names column A.
    SheetData sheet;
    const QString path = ctx.dialogs.openFileName(u"打开外部分班EXCEL文件"_s, u"Excel 工作簿 (*.xlsx *.xls)"_s,
                                                  ctx.state.AppFolder);
    if (!path.isEmpty()) {
        // A read failure shows the reader's error and ends the run. A workbook with no sheets
        // leaves the empty sheet in place, which the header check below then refuses.
        Result<WorkbookData> book = WorkbookReader::read(path);
        if (!book) {
            ctx.dialogs.message(book.error());
            return std::nullopt;
        }
        if (!book->sheets.isEmpty())
            sheet = book->active();
    }
    // The layout question is asked even when no file was chosen, and a No ends the run with the
    // not-imported message.
    if (!ctx.dialogs.askYesNo(DivisionWorkbook::layoutQuestion())) {
        ctx.dialogs.message(DivisionWorkbook::notImportedMessage());
        return std::nullopt;
    }
    if (const QString refused = DivisionWorkbook::headerRefusal(sheet); !refused.isEmpty()) {
        ctx.dialogs.message(refused);
        return std::nullopt;
    }
    return sheet;
}

void DivisionImportActions::runImport()
{
    const AppContext& ctx = m_window.context();
    // Both warnings must be answered Yes, and the second is asked only after a Yes to the first.
    if (!ctx.dialogs.askYesNo(DivisionWorkbook::firstWarning())
        || !ctx.dialogs.askYesNo(DivisionWorkbook::secondWarning()))
        return;
    // Started after the warnings, so the wait pointer stays up through the file dialog and all
    // later questions until the function returns.
    WaitPointer wait(m_window);
    const std::optional<SheetData> sheet = checkedSheet();
    if (!sheet)
        return;
    // Students are read from the checked sheet before the grade is asked, so a malformed sheet is
    // reported without any further prompt.
    const Result<QVector<DivisionWorkbook::Student>> students = DivisionWorkbook::students(*sheet);
    if (!students) {
        ctx.dialogs.message(students.error());
        return;
    }
    const Result<QString> grade = DivisionWorkbook::gradeName(ctx.dialogs.input(DivisionWorkbook::gradePrompt()));
    if (!grade) {
        ctx.dialogs.message(grade.error());
        return;
    }
    const bool counts = ctx.dialogs.askYesNo(DivisionWorkbook::academicCountsQuestion());
    const DivisionWorkbook::Division division = DivisionWorkbook::division(*students, *grade, counts);
    // On failure its error is shown, and neither the counts refresh nor the done message follows.
    if (const Status s = ForcedImport::replace(ctx.db, &ctx.notifier, division, this); !s) {
        ctx.dialogs.message(s.error());
        return;
    }
    m_window.showCounts();
    ctx.dialogs.message(DivisionWorkbook::doneMessage(division.skippedClasses));
}

void DivisionImportActions::addAdministrativeRows()
{
    const AppContext& ctx = m_window.context();
    if (!ctx.dialogs.askYesNo(AdministrativeRows::confirmQuestion()))
        return;
    WaitPointer wait(m_window);
    // The same file, layout and header steps as the forced import, and any of them ends this run
    // too.
    if (!checkedSheet())
        return;
    const ReplyStorage replies(ctx.db);
    const UnitPlanStorage plan(ctx.db);
    const Result<int> replyCount = replies.count();
    // An error from count shows that error, while a count of zero shows the empty-replies message
    // instead.
    if (!replyCount || *replyCount == 0) {
        ctx.dialogs.message(replyCount ? AdministrativeRows::emptyRepliesMessage() : replyCount.error());
        return;
    }
    const Result<RowSet> replyRows = replies.table();
    if (!replyRows) {
        ctx.dialogs.message(replyRows.error());
        return;
    }
    const QVector<AdministrativeRows::Member> members = AdministrativeRows::members(*replyRows);
    // A non-empty refusal text for the members stops the run before the grade is asked.
    if (const QString refused = AdministrativeRows::refusal(members); !refused.isEmpty()) {
        ctx.dialogs.message(refused);
        return;
    }
    const Result<QString> grade = DivisionWorkbook::gradeName(ctx.dialogs.input(AdministrativeRows::gradePrompt()));
    if (!grade) {
        ctx.dialogs.message(grade.error());
        return;
    }
    const bool information = ctx.dialogs.askYesNo(AdministrativeRows::informationQuestion());
    const Result<RowSet> planRows = plan.table();
    if (!planRows) {
        ctx.dialogs.message(planRows.error());
        return;
    }
    // The new rows are built from the members and the current plan rows, then appended in one
    // call.
    const AdministrativeRows::Added added = AdministrativeRows::rows(members, *planRows, *grade, information);
    if (const Status s = AdministrativeRows::append(ctx.db, &ctx.notifier, added.rows, this); !s) {
        ctx.dialogs.message(s.error());
        return;
    }
    const Result<int> units = plan.unitCount();
    const Result<qint64> total = plan.studentTotal();
    // The total label changes only when the plan has at least one unit and its total was read;
    // otherwise it keeps its old text, and the done message is shown either way.
    if (units && *units > 0 && total)
        m_window.controls().planTotalLabel->setText(AdministrativeRows::totalCaption(*total, added.students));
    ctx.dialogs.message(AdministrativeRows::doneMessage(added.present));
}
