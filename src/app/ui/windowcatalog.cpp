#include "app/ui/windowcatalog.h"

#include "basicdata/ui/frminput1.h"
#include "app/ui/mfrmmain.h"
#include "conditions/ui/frmtj.h"
#include "division/planbackup.h"
#include "division/planrestore.h"
#include "division/planwipe.h"
#include "division/ui/frmeditin.h"
#include "platform/dialogs.h"
#include "scheduling/ui/frmpk.h"

using namespace Qt::StringLiterals;

namespace {

void showOutcome(Dialogs& dialogs, const Result<QString>& outcome)
{
    const QString text = outcome ? outcome.value() : outcome.error();
    if (!text.isEmpty())
        dialogs.message(text);
}

} // namespace

void registerWindows(MFrmMain& main)
{
    main.registerWindow(u"FrmInput1"_s, [](MFrmMain& m) { return new FrmInput1(m.context()); });
    main.registerWindow(u"FrmEditIn"_s, [](MFrmMain& m) { return new FrmEditIn(m.context()); });
    main.registerWindow(u"FrmTj"_s, [](MFrmMain& m) { return new FrmTj(m.context()); });
    main.registerWindow(u"FrmPK"_s, [](MFrmMain& m) { return new FrmPK(m.context()); });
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
