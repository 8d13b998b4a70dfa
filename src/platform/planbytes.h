#pragma once

#include "platform/result.h"

#include <QHash>
#include <QString>

#include <vector>

// What a plan's file and the write-ahead journal beside it say of themselves, read as plain
// bytes before SQLite opens either. SQLite trusts a file's length (a page cut short reads as
// zeros) and takes any journal beside a file for part of it, so both are judged here first.
// A failure is a read the system refused; its message is the system's words (FailureDetail).
namespace PlanBytes {

// The database file's header.
struct Header {
    qint64 length = 0;
    // The page size the header gives; 0 when the file has no SQLite header SQLite would take.
    int pageSize = 0;
    // The length in pages the header vouches for; 0 when it vouches for none.
    qint64 pages = 0;
};
Result<Header> header(const QString& path);
// Damage that shows in the length alone: no whole number of pages, or fewer than the header
// gives. A copy that stopped short of its end looks so; SQLite would read the missing bytes as
// zeros and open it. A fold cut short (a full disk, a kill) leaves the file so too, its missing
// pages in the journal beside it (coversShortfall).
bool cutShort(const Header& file);

// The journal "<path>-wal" as SQLite reads it back: its header, then the frames whose salts and
// running checksum hold, up to the last that ends a commit. Frames past that are never read.
struct Journal {
    bool present = false;        // a file of that name, of any length
    int pageSize = 0;            // its header's; 0 when SQLite would take it for empty
    // Each page the committed frames hold: its number and where its last copy lies in the journal.
    QHash<quint32, qint64> pages;
    quint32 databasePages = 0;   // the file's length in pages after the last commit; 0 without one
    // Each commit in order: the pages its frames hold, each where its last copy in that commit lies.
    std::vector<QHash<quint32, qint64>> commits;
    bool holdsCommits() const { return databasePages > 0; }
};
Result<Journal> journal(const QString& path);
// The header of a file whose own header is unreadable (torn by a fold cut while it wrote page 1:
// zeroed or garbled) read as SQLite reads it, through a journal whose commits hold page 1: the
// page size is the journal's. Any other header is given back as it is.
Header readThrough(const Header& file, const Journal& wal);

// Whether the journal's index ("<path>-shm"), as a connection holding the plan open keeps it,
// says the file holds every commit of the journal: its two header copies agree and check, its
// salts are the journal's, every frame it counts is folded, and the file is of the length it
// gives. SQLite's readers take a live index so, without reading the journal; an index nobody
// holds may be stale and is not asked. False where it says otherwise or cannot be read: the
// journal's bytes then tell (journal(), journalHoldsMore()).
bool indexTellsFolded(const QString& path, const Header& file);
// Whether reading the file through its journal gives anything the file alone does not: a page
// the journal holds otherwise, or another length. False when every commit of the journal is in
// the file already (folded, and the program ended before it removed the journal). `file` and
// `wal` are what header() and journal() read, with one page size.
Result<bool> journalHoldsMore(const QString& path, const Header& file, const Journal& wal);
// Whether the journal's committed frames hold every page, up to its last commit's length, that
// the file's bytes do not hold whole: read through it, a file cut short is read nowhere short.
bool coversShortfall(const Header& file, const Journal& wal);
// Whether the file's own pages are the plan as it stood before the journal's first commit, or
// after one of its commits short of the last: each page holds the copy the commits up to that
// point left of it, and none a copy a later commit wrote. A fold writes the last copy of every
// page in the order of their numbers, so one stopped part way (a kill, a power cut) leaves some
// pages of a commit in the file and not others, and one finished leaves the last commit's: false
// for both. A page a commit wrote back unchanged reads as folded, so such a file is never taken
// for one before its fold wrongly. `wal` is what journal() read.
Result<bool> standsBeforeFold(const QString& path, const Journal& wal);

// Whether a rollback journal "<path>-journal" lies beside the file that SQLite would play back
// into it at its first read: of some length, its first byte not zero (an emptied or zeroed one,
// as SQLite leaves a finished one, is no matter), beside a file of some length.
Result<bool> hotRollbackJournal(const QString& path);

// Whether two files hold the same bytes.
Result<bool> sameBytes(const QString& first, const QString& second);

} // namespace PlanBytes
