#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// What the division operations ask the clerk on their way, where the answer decides the next
// step (a row range, a value, a Yes before a deletion). The editor answers through its dialogs;
// a batch or a test answers with fixed texts, so the operations run without a window.
class DivisionQuestions {
public:
    virtual ~DivisionQuestions() = default;
    // true on Yes.
    virtual bool confirm(const QString& text, const QString& title = {}) = 0;
    // The typed text; nullopt when cancelled.
    virtual std::optional<QString> ask(const QString& prompt, const QString& title = {}) = 0;
    // The same, where the prompt goes on with a numbered list of classes or courses to pick from
    // by number.
    virtual std::optional<QString> askOverList(const QString& prompt, const QStringList& lines,
                                               const QString& title = {}) = 0;
};
