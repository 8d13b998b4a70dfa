#pragma once

#include "platform/failuredetail.h"
#include "platform/planfile.h"
#include "platform/result.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// Every question the program puts to the user goes through here, so tests can script the
// answers and read the exact texts asked. Titles empty means the program's own caption.
//
// The dialogs tell of one plan's file (tellOf): every message and list shown carries the note the
// clerk is owed while that file holds his last action only with its journal, so no window says
// done without it; after an action that shows no message the note is shown on its own, once the
// action's handler returned to the event loop. Both ask the file's one PlanFileState.
class Dialogs {
public:
    enum class Answer { Yes, No, Cancel };

    Dialogs() = default;
    virtual ~Dialogs() = default;
    Dialogs(const Dialogs&) = delete;
    Dialogs& operator=(const Dialogs&) = delete;

    // The plan's file whose note these dialogs show (Database::fileState); the file may go first.
    void tellOf(PlanFileState& file);

    // A message with an OK button. A database driver's text attached to it (FailureDetail) is
    // taken off the sentence and shown on a detail line.
    void message(const QString& text, const QString& title = {});
    // The message of a failure, when `done` failed; nothing when it succeeded. For a step with no
    // caller left to tell (a grid read again after another window's write).
    void messageIfFailed(const Status& done, const QString& title = {});
    // A message with an OK button and a detail line under it (none when detail is empty).
    void messageWithDetail(const QString& text, const QString& detail, const QString& title = {});
    // Yes and No; true on Yes.
    virtual bool askYesNo(const QString& text, const QString& title = {}) = 0;
    virtual Answer askYesNoCancel(const QString& text, const QString& title = {}) = 0;
    // A text over a scrolling list of lines, for findings too many for one box (one window for
    // all of them, never a box each). listMessage has an OK button; askYesNoOverList asks Yes or
    // No under the list and returns true on Yes.
    void listMessage(const QString& text, const QStringList& lines, const QString& title = {});
    virtual bool askYesNoOverList(const QString& text, const QStringList& lines, const QString& title = {}) = 0;
    // An input box; nullopt when cancelled.
    virtual std::optional<QString> input(const QString& prompt, const QString& title = {},
                                         const QString& defaultText = {}) = 0;
    // An input box whose prompt goes on with a list too long for one screen (every class of the
    // school, numbered): the list scrolls, the field and the buttons stay in view.
    virtual std::optional<QString> inputOverList(const QString& prompt, const QStringList& lines,
                                                 const QString& title = {}) = 0;
    // One of `items` picked from a list, `proposed` preselected; nullopt when cancelled.
    virtual std::optional<QString> chooseItem(const QString& prompt, const QString& title, const QStringList& items,
                                              const QString& proposed) = 0;
    // File choices; an empty text when cancelled. The filter uses Qt's "描述 (*.xlsx *.xls)" form.
    // `folder` is where the dialog starts; a file name at its end is proposed in the dialog.
    virtual QString openFileName(const QString& title, const QString& filter, const QString& folder = {}) = 0;
    virtual QString saveFileName(const QString& title, const QString& filter, const QString& suggested = {}) = 0;
    // Where to save a workbook, proposing `suggested`; the path ends in ".xlsx" (added when the
    // clerk typed another ending or none); an empty text when cancelled.
    QString workbookFileName(const QString& title, const QString& suggested);
    // Where to save a text file under `filter`, proposing `suggested`; the path ends in ".txt"
    // (added when the clerk typed another ending or none, so the file is listed among text files
    // and opens in an editor); an empty text when cancelled.
    QString textFileName(const QString& title, const QString& filter, const QString& suggested);
    // A colour as 0xBBGGRR (red in the low byte, as the stored settings keep it); nullopt when cancelled.
    virtual std::optional<quint32> chooseColor(quint32 initial) = 0;

protected:
    // messageWithDetail and listMessage as shown: `note` is the plan file's note the clerk is
    // owed (empty when none), kept apart from the action's own `text` so that it is shown where
    // it is read first, whatever the length of the text.
    virtual void showMessage(const QString& text, const QString& note, const QString& detail, const QString& title) = 0;
    virtual void showListMessage(const QString& text, const QString& note, const QStringList& lines,
                                 const QString& title) = 0;

private:
    QString owedNote() { return m_file ? m_file->takeForMessage() : QString(); }

    QPointer<PlanFileState> m_file;
    // Receives the file's noteOwed while both live.
    std::unique_ptr<QObject> m_listener;
};

inline void Dialogs::tellOf(PlanFileState& file)
{
    m_file = &file;
    m_listener = std::make_unique<QObject>();
    // Queued: an action that shows its outcome has taken the note into its message by the time
    // the event loop runs again; one that shows none (a row cleared, a cell edited) has it shown
    // on its own then.
    QObject::connect(
        &file, &PlanFileState::noteOwed, m_listener.get(),
        [this] {
            if (const QString note = m_file ? m_file->takeAlone() : QString(); !note.isEmpty())
                showMessage(QString(), note, QString(), QString());
        },
        Qt::QueuedConnection);
}

inline void Dialogs::messageWithDetail(const QString& text, const QString& detail, const QString& title)
{
    showMessage(text, owedNote(), detail, title);
}

inline void Dialogs::listMessage(const QString& text, const QStringList& lines, const QString& title)
{
    showListMessage(text, owedNote(), lines, title);
}

inline QString Dialogs::workbookFileName(const QString& title, const QString& suggested)
{
    QString path = saveFileName(title, QStringLiteral("Excel 工作簿 (*.xlsx)"), suggested);
    if (!path.isEmpty() && !path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        path += QStringLiteral(".xlsx");
    return path;
}

inline QString Dialogs::textFileName(const QString& title, const QString& filter, const QString& suggested)
{
    QString path = saveFileName(title, filter, suggested);
    if (!path.isEmpty() && !path.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive))
        path += QStringLiteral(".txt");
    return path;
}

inline void Dialogs::messageIfFailed(const Status& done, const QString& title)
{
    if (!done)
        message(done.error(), title);
}

inline void Dialogs::message(const QString& text, const QString& title)
{
    const auto [sentence, detail] = FailureDetail::split(text);
    messageWithDetail(sentence, detail, title);
}
