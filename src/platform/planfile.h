#pragma once

#include "platform/result.h"

#include <QObject>
#include <QString>

class Database;
class QSqlDatabase;

// The plan's file as one file: its write-ahead journal folded into it.
namespace PlanFile {

// The fold that ends every action, run by the commit that ends the connection's outermost
// transaction (and by a write that commits on its own): every frame of the journal copied into
// the file and the file synced, the journal's length left for SQLite to write over. A reader of
// the file on an older commit is waited for briefly. What came of it goes to the plan's
// PlanFileState: when the fold cannot complete, the journal is synced instead (the action then
// lives in it alone until a fold completes), and the clerk is owed the state's note.
void foldAfterCommit(const QSqlDatabase& db);
// The open plan's journal folded whole into its file and cut to nothing, before the file is
// replaced; refused while another connection reads from it.
Status foldAndEmptyJournal(const Database& db);
// After a completed fold, the journal cut to nothing where no reader holds it (none is waited
// for): a program ending now, however it ends, leaves no journal that a later start would fold
// into the file again.
void emptyFoldedJournal(const QSqlDatabase& db);
// The file at `path` (closed everywhere) given up its journal, on a connection of its own: the
// file alone then holds every commit, and no journal is left beside it.
Status foldClosedFile(const QString& path);
// SQLite's integrity check of the open file.
Status wholeFile(const Database& db);
// Whether two plans read the same, every table row for row and the schema entry for entry, each
// read on a connection of its own that reads only, named as SQLite opens it (a URI). A failure is
// a read that failed, in the driver's words.
Result<bool> sameRows(const QString& first, const QString& second);

} // namespace PlanFile

// What the clerk is owed about the plan's file, one for each open plan (Database::fileState):
// whether the file alone holds his work or only with its journal, and one memory of what he was
// told of it. The fold after every commit writes it; the message layer (Dialogs) asks it, and
// nothing else takes its words. A completed fold, whichever window's commit made it, forgets what
// the clerk was told, so the next short fold is told again.
class PlanFileState : public QObject {
    Q_OBJECT
public:
    // A plan opened at `path`: its file is taken as whole, nothing is owed and nothing told.
    void opened(const QString& path);
    // The fold after a commit completed: the file alone holds every action again.
    void foldCompleted();
    // The fold after a commit could not complete (`cause`, the driver's words: a reader of the
    // file on an older commit, a full disk, a failed write or sync), and the journal could not be
    // synced either when `unsynced` names why: the clerk is owed the note, and noteOwed is sent.
    void foldCameShort(const QString& cause, const QString& unsynced);

    // While the last fold could not complete, the plan is whole only with its journal: these
    // words, for the clerk, say why, what the file alone may be (damaged, older work lost too,
    // and opening all the same), and that the two files must not be parted (and, when the journal
    // could not be synced either, that a power cut may lose the latest work). Empty once a fold
    // completed.
    QString note() const;
    // For the message an action shows as its outcome: the note when a fold came short since the
    // clerk was last told (each short fold is told once, by whatever shows the action's outcome),
    // and he is then told. Empty when nothing is owed.
    QString takeForMessage();
    // For an action that shows nothing of its own (a cell edited, a lesson placed by hand): as
    // takeForMessage, but empty when the clerk was told these same words since a fold last
    // completed (a clerk editing cell after cell while another program holds the file is told
    // once, not at every edit). What is owed is taken all the same.
    QString takeAlone();

signals:
    // A short fold left the clerk owed the note.
    void noteOwed();

private:
    QString m_fileName;
    QString m_unfolded;   // the driver's words of what kept the last fold from completing
    QString m_unsynced;   // the driver's words of a journal that could not be synced then either
    bool m_owed = false;  // a fold came short since the clerk was last told
    QString m_told;       // the words he was last told since a fold last completed
};
