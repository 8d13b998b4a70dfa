#pragma once

#include "platform/failuredetail.h"
#include "platform/result.h"

#include <QString>
#include <QStringList>
#include <optional>

// Every question the program puts to the user goes through here, so tests can script the
// answers and read the exact texts asked. Titles empty means the program's own caption.
//
// Every message shown here carries the words the clerk is owed of a plan file that holds his
// last action only with its journal (PlanFile::takeOwedNotes), so no window says done without
// them; an action that shows no message has them shown by the dialogs made last, once the
// action's handler returned to the event loop.
class Dialogs {
public:
    enum class Answer { Yes, No, Cancel };

    Dialogs();
    virtual ~Dialogs();
    Dialogs(const Dialogs&) = delete;
    Dialogs& operator=(const Dialogs&) = delete;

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
    // messageWithDetail and listMessage as shown, the owed words already in `text`.
    virtual void showMessage(const QString& text, const QString& detail, const QString& title) = 0;
    virtual void showListMessage(const QString& text, const QStringList& lines, const QString& title) = 0;

private:
    // Shows the owed words on their own through the dialogs made last, once the event loop
    // runs again (nothing when a message took them by then).
    static void showOwedLater();
};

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
