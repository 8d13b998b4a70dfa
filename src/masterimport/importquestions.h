#pragma once

#include <QString>
#include <optional>

// What an outside-timetable import asks and tells the clerk on its way. The frame answers
// through its dialogs; a test or a benchmark answers with fixed texts.
class ImportQuestions {
public:
    virtual ~ImportQuestions() = default;
    // true on Yes.
    virtual bool confirm(const QString& text) = 0;
    // The typed text; nullopt when cancelled.
    virtual std::optional<QString> ask(const QString& prompt) = 0;
    // A message with an OK button.
    virtual void tell(const QString& text) = 0;
    // How far the writing and the replay have come.
    virtual void progress(int /*value*/, int /*maximum*/) {}
};
