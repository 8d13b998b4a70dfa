#pragma once

#include "choosethree/moveplanning.h"
#include "platform/dialogs.h"

// A planning run's questions answered by the test's scripted dialogs, as a window answers them.
inline PlanTalk talkOf(Dialogs& dialogs)
{
    return PlanTalk{[&dialogs](const QString& text) { dialogs.message(text); },
                    [&dialogs](const QString& text) { return dialogs.askYesNo(text); }};
}
