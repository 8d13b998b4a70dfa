/*
 * Carries the division logic's questions to the platform Dialogs by forwarding each one unchanged:
 * confirm goes to askYesNo, ask to input, and askOverList to inputOverList.
 */
#pragma once

#include "division/divisionquestions.h"
#include "platform/dialogs.h"

// The division operations' questions put through the dialogs: a Yes/No box and input boxes.
class DivisionDialogQuestions : public DivisionQuestions {
public:
    explicit DivisionDialogQuestions(Dialogs& dialogs) : m_dialogs(dialogs) {}

    bool confirm(const QString& text, const QString& title = {}) override { return m_dialogs.askYesNo(text, title); }
    std::optional<QString> ask(const QString& prompt, const QString& title = {}) override
    {
        return m_dialogs.input(prompt, title);
    }
    std::optional<QString> askOverList(const QString& prompt, const QStringList& lines,
                                       const QString& title = {}) override
    {
        return m_dialogs.inputOverList(prompt, lines, title);
    }

private:
    // Held by reference, so the Dialogs must outlive this object.
    Dialogs& m_dialogs;
};
