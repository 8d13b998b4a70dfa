#pragma once

#include "division/divisionquestions.h"
#include "platform/dialogs.h"

// The division operations' questions put through the dialogs: a Yes/No box and an input box.
class DivisionDialogQuestions : public DivisionQuestions {
public:
    explicit DivisionDialogQuestions(Dialogs& dialogs) : m_dialogs(dialogs) {}

    bool confirm(const QString& text, const QString& title = {}) override { return m_dialogs.askYesNo(text, title); }
    std::optional<QString> ask(const QString& prompt, const QString& title = {}) override
    {
        return m_dialogs.input(prompt, title);
    }

private:
    Dialogs& m_dialogs;
};
