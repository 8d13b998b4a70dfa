#include "app/ui/windowcatalog.h"

#include "app/ui/mfrmmain.h"

void registerWindows(MFrmMain& main)
{
    (void)main;
}
