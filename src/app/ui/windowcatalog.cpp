#include "app/ui/windowcatalog.h"

#include "app/ui/frminput1.h"
#include "app/ui/mfrmmain.h"

using namespace Qt::StringLiterals;

void registerWindows(MFrmMain& main)
{
    main.registerWindow(u"FrmInput1"_s, [](MFrmMain& m) { return new FrmInput1(m.context()); });
}
