#pragma once

#include "masterimport/dayblocktext.h"
#include "masterimport/importquestions.h"
#include "platform/result.h"

class ChangeNotifier;
class Database;
struct SharedState;

// The import of a whole plan, timetables included, from a day-block timetable text: the file
// read and checked whole, every question asked, then everything written in one transaction and
// announced. A refusal, a No or a failure while writing changes nothing, the shared state
// included.
class DayBlockTextImport {
public:
    DayBlockTextImport(Database& db, const SharedState& state, ChangeNotifier* notifier)
        : m_db(db), m_state(state), m_notifier(notifier) {}

    // Asked before the file is chosen: what the import replaces.
    static QString openingQuestion();
    // The message when no file was chosen.
    static QString noFileMessage();
    // The file dialog's filter, text files first.
    static QString fileFilter();

    // The value is the closing message; a failure carries the message to show, empty when the
    // clerk ended the import by a No.
    Result<QString> run(const QString& path, ImportQuestions& questions);
    // The same on the lines of a file already read.
    Result<QString> run(const QStringList& fileLines, ImportQuestions& questions);

private:
    Result<QString> importContent(const QStringList& lines, ImportQuestions& questions);

    Database& m_db;
    const SharedState& m_state;
    ChangeNotifier* m_notifier;
};
