#pragma once

#include <QString>

#include <functional>
#include <optional>

// The questions a hand-division tool puts to the clerk half-way: the window answers them through
// its dialogs, a test from a script. Nothing is written until the tool has every answer.
struct HandDivisionQuestions {
    // Yes and No; true on Yes.
    std::function<bool(const QString& text)> yesNo;
    // An input box with this title (empty: the program's own caption); nullopt when cancelled.
    std::function<std::optional<QString>(const QString& prompt, const QString& title)> input;
};
