#include "app/ui/windowcatalog.h"

#include "app/ui/classboardswaplink.h"
#include "app/ui/mainwindow.h"
#include "basicdata/ui/basicdatawindow.h"
#include "conditions/ui/conditionswindow.h"
#include "division/planbackup.h"
#include "division/planrestore.h"
#include "division/planwipe.h"
#include "division/ui/divisioneditorwindow.h"
#include "export/exportactions.h"
#include "platform/dialogs.h"
#include "platform/ui/systemprinter.h"
#include "printing/ui/combinedprintwindow.h"
#include "printing/ui/teacherprintwindow.h"
#include "scheduling/ui/classboardwindow.h"
#include "substitution/ui/lessonswapwindow.h"
#include "substitution/ui/substitutionwindow.h"
#include "substitution/ui/swapstatisticswindow.h"

using namespace Qt::StringLiterals;

namespace {

void showOutcome(Dialogs& dialogs, const Result<QString>& outcome)
{
    const QString text = outcome ? outcome.value() : outcome.error();
    if (!text.isEmpty())
        dialogs.message(text);
}

} // namespace

void registerWindows(MainWindow& main)
{
    main.registerWindow(u"FrmInput1"_s, [](MainWindow& m) { return new BasicDataWindow(m.context()); });
    main.registerWindow(u"FrmEditIn"_s, [](MainWindow& m) { return new DivisionEditorWindow(m.context()); });
    main.registerWindow(u"FrmTj"_s, [](MainWindow& m) { return new ConditionsWindow(m.context()); });
    main.registerWindow(u"FrmPK"_s, [](MainWindow& m) { return new ClassBoardWindow(m.context()); });
    main.registerWindow(u"FrmPK.Frame2"_s, [](MainWindow& m) { return new SubstitutionWindow(m.context()); });
    main.registerAction(u"mnuDK"_s, [&main] { main.openWindow(u"FrmPK.Frame2"_s); });
    main.registerWindow(u"FrmPK.Frame3"_s, [](MainWindow& m) {
        return new LessonSwapWindow(m.context(), std::make_unique<ClassBoardSwapLink>(m),
                                    std::make_unique<SystemPrinter>(m.context().dialogs));
    });
    // The lessons are marked on the board, so the swap window comes with it.
    main.registerAction(u"mnuHK"_s, [&main] {
        main.openWindow(u"FrmPK"_s);
        main.openWindow(u"FrmPK.Frame3"_s);
    });
    main.registerWindow(u"FrmDHTJ"_s, [](MainWindow& m) { return new SwapStatisticsWindow(m.context()); });
    main.registerWindow(u"frmPrintJs"_s, [](MainWindow& m) {
        return new TeacherPrintWindow(m.context(), std::make_unique<SystemPrinter>(m.context().dialogs));
    });
    main.registerWindow(u"FrmZHKB"_s, [](MainWindow& m) {
        return new CombinedPrintWindow(m.context(), std::make_unique<SystemPrinter>(m.context().dialogs));
    });

    const auto exportAction = [&main](void (ExportActions::*run)()) {
        return [&main, run] { (ExportActions(main.context()).*run)(); };
    };
    main.registerAction(u"mnubj"_s, exportAction(&ExportActions::classWorkbook));
    main.registerAction(u"mnujs"_s, exportAction(&ExportActions::teacherWorkbook));
    main.registerAction(u"mnuZKB1"_s, exportAction(&ExportActions::masterWorkbook));
    main.registerAction(u"mnuZKB2"_s, exportAction(&ExportActions::masterWorkbookChecked));
    main.registerAction(u"mnuDKBiao"_s, exportAction(&ExportActions::singleSubjectWorkbook));
    main.registerAction(u"mnuTJ"_s, exportAction(&ExportActions::workloadWorkbook));
    main.registerAction(u"mnuTXT"_s, exportAction(&ExportActions::plainTextTimetable));
    main.registerAction(u"mnuSave"_s, exportAction(&ExportActions::microTimetableFile));
    main.registerAction(u"mnuWeb"_s, exportAction(&ExportActions::htmlTimetablePage));
    main.registerAction(u"mnuBF"_s, [&main] {
        AppContext& c = main.context();
        showOutcome(c.dialogs, PlanBackup(c.db, c.dialogs).run());
    });
    main.registerAction(u"mnuClear"_s, [&main] {
        AppContext& c = main.context();
        showOutcome(c.dialogs, PlanWipe(c.db, c.state, c.dialogs, &c.notifier).run());
    });
    main.registerAction(u"mnuHF"_s, [&main] {
        AppContext& c = main.context();
        showOutcome(c.dialogs, PlanRestore(c.db, c.state, c.dialogs, &c.notifier).run());
    });
}
