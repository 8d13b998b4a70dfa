#include "app/ui/windowcatalog.h"

#include "app/ui/classboardswaplink.h"
#include "app/ui/mainwindow.h"
#include "core/sharedstate.h"
#include "division/ui/planquestions.h"
#include "export/ui/exportactions.h"
#include "platform/dialogs.h"
#include "platform/ui/systemprinter.h"
#include "scheduling/graderename.h"
#include "sms/ui/platformsendqueue.h"
#include "studenttimetables/studentweekcheck.h"
#include "studenttimetables/ui/studenttimetableactions.h"
#include "widgets/weekgridwidget.h"

using namespace Qt::StringLiterals;

WindowSlotBase::WindowSlotBase(WindowCatalog& catalog) : m_catalog(catalog)
{
    catalog.m_windows.append(this);
}

WindowHost& WindowSlotBase::host() const
{
    return m_catalog.host();
}

void WindowSlotBase::changed() const
{
    m_catalog.host().catalogueChanged();
}

void ServiceSlot::provide(std::function<void()> run)
{
    m_run = std::move(run);
    m_catalog.host().catalogueChanged();
}

namespace {

void showOutcome(Dialogs& dialogs, const Result<QString>& outcome)
{
    const QString text = outcome ? outcome.value() : outcome.error();
    if (!text.isEmpty())
        dialogs.message(text);
}

// Print-to-PDF, where no printer is set up, proposes its file in the data folder.
std::unique_ptr<SystemPrinter> systemPrinter(const AppContext& ctx)
{
    return std::make_unique<SystemPrinter>(ctx.dialogs, [&state = ctx.state] { return state.AppFolder; });
}

} // namespace

void registerWindows(MainWindow& main)
{
    WindowCatalog& c = main.catalog();
    AppContext& ctx = main.context();
    // Every window and action below copies the context: the check of student weeks goes in first.
    ctx.studentWeek = StudentWeekCheck::guard(ctx.db, ctx.state);
    c.basicData.provide(
        [&ctx] { return new BasicDataWindow(ctx, std::make_unique<GradeRename>(ctx.db, ctx.state, &ctx.notifier)); });
    c.divisionEditor.provide([&ctx, &c, copied = std::make_shared<CopiedColumn>()] {
        auto* editor = new DivisionEditorWindow(ctx, *copied);
        QObject::connect(editor, &DivisionEditorWindow::externalImportRequested, [&c, editor] {
            if (MasterImportFrame* frame = c.masterImport.open())
                frame->closeWith(*editor);
        });
        return editor;
    });
    c.conditions.provide([&ctx] { return new ConditionsWindow(ctx); });
    c.classBoard.provide([&ctx, &c] {
        auto* board = new ClassBoardWindow(ctx);
        board->board().setHeadTeacherList(c.headTeacherList);
        QObject::connect(board, &ClassBoardWindow::headTeacherListClosed,
                         [&c](const QString& list) { c.headTeacherList = list; });
        QObject::connect(board, &ClassBoardWindow::externalImportRequested, [&c, board] {
            if (MasterImportFrame* frame = c.masterImport.open())
                frame->closeWith(*board);
        });
        return board;
    });
    c.substitutionFrame.provide([&ctx] { return new SubstitutionWindow(ctx); });
    c.masterImport.provide([&ctx] { return new MasterImportFrame(ctx); });
    c.substitution.provide([&c] { c.substitutionFrame.open(); });
    c.lessonSwap.provide([&ctx, &c] {
        return new LessonSwapWindow(ctx, std::make_unique<ClassBoardSwapLink>(c.classBoard),
                                    systemPrinter(ctx));
    });
    // The lessons are marked on the board, so the swap window comes with it.
    c.swap.provide([&c, &main] {
        ClassBoardWindow* board = c.classBoard.open();
        LessonSwapWindow* swap = c.lessonSwap.open();
        if (board && swap)
            main.placeBeside(*swap, *board->weekGrid());
    });
    c.substitutionRecords.provide([&ctx] { return new SwapStatisticsWindow(ctx); });
    c.students.provide([&ctx] { return new RosterWindow(ctx); });
    c.studentPrint.provide([&ctx] { return new StudentPrintWindow(ctx, systemPrinter(ctx)); });
    c.classPrint.provide([&ctx] { return new ClassPrintWindow(ctx, systemPrinter(ctx)); });
    c.invigilation.provide([&ctx] { return new InvigilationWindow(ctx); });
    c.wholeSchoolBoard.provide([&ctx] { return new WholeSchoolBoardWindow(ctx); });
    c.teacherBoard.provide([&ctx] { return new TeacherBoardWindow(ctx); });
    c.choiceAdjustment.provide([&ctx] { return new ChoiceAdjustmentWindow(ctx); });
    c.query.provide([&ctx] { return new QueryWindow(ctx); },
                    [](QueryWindow& w, QuerySection section) {
                        switch (section) {
                        case QuerySection::ClassesAndTeachers: w.showFrame(QueryWindow::Frame::Timetables); break;
                        case QuerySection::PresentAndFree: w.showFrame(QueryWindow::Frame::SlotLists); break;
                        case QuerySection::Students: w.showFrame(QueryWindow::Frame::Students); break;
                        }
                    });
    c.teacherPrint.provide(
        [&ctx] { return new TeacherPrintWindow(ctx, systemPrinter(ctx)); });
    c.combinedPrint.provide(
        [&ctx] { return new CombinedPrintWindow(ctx, systemPrinter(ctx)); });
    // Opening the platform opens its port, as the windows that queue messages rely on. A window
    // of its own, owned by the main window: the message boxes it raises belong to the main window,
    // and an unowned window would drop behind the maximised main window as each one closes.
    c.messaging.provide(
        [&ctx, &main] {
            auto* w = new SmsPlatformWindow(ctx, &main);
            w->openPort();
            return w;
        },
        {}, WindowSlotBase::Placement::Standalone);
    // The draft and notice windows reach the platform's queue only through this, opening the platform first.
    const auto platformQueue = [&c] {
        return std::make_unique<PlatformSendQueue>([&c] { return c.messaging.open(); });
    };
    c.timetableNotice.provide(
        [&ctx, platformQueue] { return new DraftWindow(ctx, DraftWindow::Kind::Timetable, platformQueue()); });
    c.changeNotice.provide([&ctx, platformQueue] { return new DraftWindow(ctx, DraftWindow::Kind::Swap, platformQueue()); });
    c.invigilationNotice.provide(
        [&ctx, platformQueue] { return new DraftWindow(ctx, DraftWindow::Kind::Invigilation, platformQueue()); });
    c.choiceNotice.provide([&ctx, platformQueue] {
        return new ChoiceNoticeWindow(ctx, platformQueue(),
                                      systemPrinter(ctx));
    });
    c.choiceStatistics.provide([&ctx] { return new ChoiceStatisticsWindow(ctx); }, {},
                               WindowSlotBase::Placement::Standalone);
    // Two tables side by side with their tools: a window of its own, which the clerk can maximise.
    c.unitPlan.provide(
        [&ctx] {
            auto* window = new UnitPlanWindow(ctx);
            window->setPrinter(systemPrinter(ctx));
            return window;
        },
        {}, WindowSlotBase::Placement::Standalone);
    c.layering.provide([&ctx] { return new LayeringWindow(ctx); });
    c.sixChooseThree.provide([&ctx] { return new ChooseThreeWindow(ctx, ChooseThreeForm::Six); });
    c.sevenChooseThree.provide([&ctx] { return new ChooseThreeWindow(ctx, ChooseThreeForm::Seven); });
    c.periodMend.provide([&ctx] { return new PeriodMendWindow(ctx); });
    // The roll-call window loads its class list as it opens, telling the clerk when there is none.
    c.rollCall.provide([&ctx] {
        auto* w = new RollCallWindow(ctx, systemPrinter(ctx));
        w->load();
        return w;
    });
    c.combinedTimetable.provide([&ctx] { return new CombinedTimetableWindow(ctx); },
                                [](CombinedTimetableWindow& w, bool unitMode) { w.setUnitMode(unitMode); });
    // The transfer needs the serial port the SMS platform may hold: that window is closed first
    // (it asks, and stays when the clerk says No).
    c.microFileTransfer.provide([&ctx, &c] {
        if (SmsPlatformWindow* sms = c.messaging.window())
            sms->close();
        auto* w = new MicroTransferWindow(ctx);
        w->openPort();
        return w;
    });

    const auto exportAction = [&ctx](void (ExportActions::*run)()) {
        return [&ctx, run] { (ExportActions(ctx).*run)(); };
    };
    c.classWorkbook.provide(exportAction(&ExportActions::classWorkbook));
    c.teacherWorkbook.provide(exportAction(&ExportActions::teacherWorkbook));
    c.masterWorkbook.provide(exportAction(&ExportActions::masterWorkbook));
    c.masterWorkbookChecked.provide(exportAction(&ExportActions::masterWorkbookChecked));
    c.singleSubjectWorkbook.provide(exportAction(&ExportActions::singleSubjectWorkbook));
    c.workloadWorkbook.provide(exportAction(&ExportActions::workloadWorkbook));
    c.plainTextTimetable.provide(exportAction(&ExportActions::plainTextTimetable));
    c.microTimetableFile.provide(exportAction(&ExportActions::microTimetableFile));
    c.htmlTimetablePage.provide(exportAction(&ExportActions::htmlTimetablePage));
    c.unitStudentTimetable.provide([&ctx] { StudentTimetableActions(ctx).unitTimetable(); });
    c.unitStudentMessages.provide(
        [&ctx] { StudentTimetableActions(ctx).messages(TimetableMessages::Kind::UnitScheme); });
    // Both entries stay hidden and disabled in the menu; the timetable entry does nothing at all.
    c.fullChoiceTimetable.provide([] {});
    c.fullChoiceMessages.provide(
        [&ctx] { StudentTimetableActions(ctx).messages(TimetableMessages::Kind::FullChoice); });
    c.backup.provide([&ctx] { showOutcome(ctx.dialogs, PlanQuestions::backup(ctx.db, ctx.dialogs, ctx.today(), ctx.state.AppFolder)); });
    c.wipe.provide(
        [&ctx] { showOutcome(ctx.dialogs, PlanQuestions::wipe(ctx.db, ctx.state, ctx.dialogs, &ctx.notifier)); });
    c.restore.provide(
        [&ctx] { showOutcome(ctx.dialogs, PlanQuestions::restore(ctx.db, ctx.state, ctx.dialogs, &ctx.notifier)); });
}
