#include "app/ui/windowcatalog.h"

#include "basicdata/ui/frminput1.h"
#include "app/ui/mfrmmain.h"
#include "conditions/ui/frmtj.h"
#include "division/ui/frmeditin.h"
#include "platform/ui/systemprinter.h"
#include "printing/ui/combinedprintwindow.h"
#include "printing/ui/teacherprintwindow.h"
#include "export/exportactions.h"
#include "scheduling/ui/frmpk.h"

using namespace Qt::StringLiterals;

void registerWindows(MFrmMain& main)
{
    main.registerWindow(u"FrmInput1"_s, [](MFrmMain& m) { return new FrmInput1(m.context()); });
    main.registerWindow(u"FrmEditIn"_s, [](MFrmMain& m) { return new FrmEditIn(m.context()); });
    main.registerWindow(u"FrmTj"_s, [](MFrmMain& m) { return new FrmTj(m.context()); });
    main.registerWindow(u"FrmPK"_s, [](MFrmMain& m) { return new FrmPK(m.context()); });
    main.registerWindow(u"frmPrintJs"_s, [](MFrmMain& m) {
        return new TeacherPrintWindow(m.context(), std::make_unique<SystemPrinter>(m.context().dialogs));
    });
    main.registerWindow(u"FrmZHKB"_s, [](MFrmMain& m) {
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
}
