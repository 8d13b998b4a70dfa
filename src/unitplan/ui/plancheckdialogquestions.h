#pragma once

#include "platform/dialogs.h"
#include "unitplan/planchecks.h"

// The plan checks' questions put through the window's dialogs: an OK message, a Yes/No box.
class PlanCheckDialogQuestions : public PlanChecks::Questions {
public:
    explicit PlanCheckDialogQuestions(Dialogs& dialogs) : m_dialogs(dialogs) {}

    void tell(const QString& message) override { m_dialogs.message(message); }
    bool ask(const QString& question) override { return m_dialogs.askYesNo(question); }

private:
    Dialogs& m_dialogs;
};
