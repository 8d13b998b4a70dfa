#pragma once

#include "platform/result.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>

class QTemporaryDir;
namespace PlanBytes {
struct Journal;
}

// A plan's file looked at before it is accepted, on connections that cannot change the file,
// its journal ("-wal") or the journal's index ("-shm"), and that leave nothing behind. Why: the
// last connection to a journalled file folds the journal into it and deletes both as it closes,
// so a file refused on an ordinary connection was rewritten by that connection's close, through
// whatever journal lay beside it.
//
// The journal beside the file is judged by what SQLite would read of it (PlanBytes): its
// committed frames. SQLite takes any journal whose own salts and checksums hold, whichever file
// it was written for; nothing in either file names the other. So:
// - a journal holding nothing the file lacks (every commit folded, the program ended before it
//   removed it) is no matter: the file alone is looked at, in place, immutable;
// - one holding work the file lacks (the last session ended before its fold, or a journal from
//   elsewhere) is copied aside with the file, and the copy is read through its journal: whole,
//   the plan is accepted and the journal folded in later, the copy kept and named to the clerk
//   (a journal that did not belong is undone by taking the copied file back); not whole while
//   the file alone is, the journal does not belong to the file and is never folded; neither
//   whole, the file is damaged;
// - a journal of another page size does not belong to the file;
// - a journal another connection keeps live, whose index vouches that every commit is folded
//   (PlanBytes::indexTellsFolded), is taken at its word, as SQLite's readers take it: the journal
//   is not read, and the file, being what a finished fold left, is checked page by page only.
// A file shorter than its header says (a fold cut short by a full disk or a kill), or one whose
// header is unreadable beside a journal holding page 1 (a power cut tore the header as the fold
// wrote it), is judged with the journal too: whole when the journal's last commit holds every page
// the file lacks and the copy reads whole through it; damaged only when file and journal together
// are not whole.
// A rollback journal ("-journal") SQLite would play into the file at its first read is judged as
// the write-ahead one is: a private copy of both is read through it (played into the copy);
// whole, both files are copied aside and it is left for SQLite to play; not whole while the file
// alone is, it does not belong and is never played.
// A copy kept aside ("…-并入日志前-N" before a fold, "…-按日志恢复前-N" before a playing back) is
// made under a name of its own and takes its number only once every file in it is written, read
// back and synced; one a start left unfinished (it was killed while copying) is removed by the
// next start that copies the plan aside so. The copied file alone is told as a way back only where
// it is a state the plan had (aloneAWayBack).
// A page the disk would not give is a failed read, never damage: what it holds is not known.
class PlanInspection {
public:
    enum class Use { Writing, Reading };
    // A refusal of the plan as it would open, found by whoever opens it (another program's
    // tables, a newer version); empty when there is none. Run on a connection reading the plan
    // as it would open.
    using Reader = std::function<QString(const QSqlDatabase&)>;
    PlanInspection(QString path, Use use, Reader read);
    ~PlanInspection();
    PlanInspection(const PlanInspection&) = delete;
    PlanInspection& operator=(const PlanInspection&) = delete;

    // Looks at the file. The failure is the refusal, in OpenChecks' words, and then the file,
    // its journal and its index are as they were, and nothing is left beside them.
    Status run();
    // Where nothing beside the file is to be kept byte for byte (no journal index, or one another
    // connection holds open, and a journal holding nothing the file lacks), the plan is read
    // whole on the connection for writing itself, once it is open and before it is accepted
    // (checkOpened): reading changes neither file, its close folds nothing, and the one reading
    // of the schema serves both.
    bool checksOnOpening() const { return m_onOpening; }
    Status checkOpened(const QSqlDatabase& db) const;

    // No file at the path (nor a journal): a new plan is made there.
    bool isNew() const { return m_new; }
    // For Writing: the folder the file and its journal were copied to because the journal holds
    // work the file lacks and is to be folded in once the plan is accepted; empty otherwise.
    const QString& keptCopy() const { return m_keptCopy; }
    // With a kept copy: the end of the name of the journal copied with the file (OpenChecks::
    // WriteAhead or Rollback); whether the copied file alone is a state the plan had, whole alone
    // and untouched by the fold or the playing back to come (taking it back alone is then a way
    // back; otherwise the plan is whole only with its journal); whether another program held the
    // plan open then (the journal was that program's, live, not one left by a program that ended).
    const QString& keptJournal() const { return m_journal; }
    bool fileAloneAWayBack() const { return m_wayBack; }
    // With a kept write-ahead journal whose file alone is no way back: whether the file alone is
    // whole all the same and reads row for row as the plan through its journal (a fold stopped
    // after every page that matters was written): it then holds all the journal's work.
    bool fileAloneHoldsJournal() const { return m_aloneHoldsAll; }
    bool journalLive() const { return m_live; }
    // For Reading: the name a read-only connection opens (a URI: the plan's file, or a private
    // copy of it with its journal, which lives in takeCopy()'s folder).
    QString readingName() const;
    std::unique_ptr<QTemporaryDir> takeCopy();
    // Removes the copy taken (the plan was refused after all, nothing folded).
    void dropCopy();

    // A URI naming `file` for a connection that reads only; `immutable` also keeps SQLite from
    // taking locks and from reading or making a journal beside it.
    static QString readOnlyName(const QString& file, bool immutable);

private:
    struct Look;
    Look look(const QString& file, bool inPlace, bool withReader, bool playing = false) const;
    Look lookAt(const QSqlDatabase& db, bool withReader) const;
    Status refusalOf(const Look& found) const;
    // The file looked at alone, its journal holding nothing it lacks; `live`: another connection
    // holds the journal's index open.
    Status lookAlone(bool live);
    // `brokenAlone`: the file's bytes show it is not whole alone (cut short, its header torn);
    // `wal`: the write-ahead journal as read, null for a rollback journal.
    Status lookThroughJournal(QStringView journal, bool brokenAlone, const PlanBytes::Journal* wal);
    Result<bool> aloneAWayBack(const QString& copied, const PlanBytes::Journal* wal) const;
    Result<bool> aloneHoldsAll(const QString& copied) const;
    Result<QString> copyAside(bool kept, QString& unread, const QString& mark);

    QString m_path;
    Use m_use;
    Reader m_read;
    bool m_new = false;
    bool m_onOpening = false;
    bool m_foldVouched = false;   // a live journal index vouches that the file is a finished fold
    QString m_keptCopy;
    QString m_journal;
    bool m_wayBack = false;
    bool m_aloneHoldsAll = false;
    bool m_live = false;
    std::unique_ptr<QTemporaryDir> m_copy;
    QString m_readFrom;   // the private copy read through its journal; empty: the file itself
};
