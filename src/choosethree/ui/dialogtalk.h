#pragma once

#include "choosethree/moveplanning.h"
#include "platform/dialogs.h"

// The planning runs ask and tell through a PlanTalk; a window answers it with its dialogs.
inline PlanTalk dialogTalk(Dialogs& dialogs)
{
    return PlanTalk{[&dialogs](const QString& text) { dialogs.message(text); },
                    [&dialogs](const QString& text) { return dialogs.askYesNo(text); }};
}
