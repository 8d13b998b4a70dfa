#pragma once

#include "platform/result.h"

#include <QString>

#include <functional>

class Database;
class QSqlDatabase;

// The plan's file as one file: its write-ahead journal folded into it, and the words the clerk
// must read while that could not be done. A matter of the file, not of any table's owner.
namespace PlanFile {

// The fold that ends every action, run by the commit that ends the connection's outermost
// transaction (and by a write that commits on its own): every frame of the journal copied into
// the file and the file synced, the journal's length left for SQLite to write over. A reader of
// the file on an older commit is waited for briefly. When the fold cannot complete, the journal
// is synced instead (the action then lives in it alone until a fold completes), and the words of
// journalNote are owed to the clerk.
void foldAfterCommit(const QSqlDatabase& db);
// The open plan's journal folded whole into its file and cut to nothing, before the file is
// replaced; refused while another connection reads from it.
Status foldAndEmptyJournal(const Database& db);
// The file at `path` (closed everywhere) given up its journal, on a connection of its own: the
// file alone then holds every commit, and no journal is left beside it.
Status foldClosedFile(const QString& path);
// SQLite's integrity check of the open file.
Status wholeFile(const Database& db);

// While the last fold after a commit could not complete (a reader of the file holding an older
// commit, a full disk, a failed write or sync), the plan is whole only with its journal: these
// words, for the clerk, say why, that the file alone may lack saved work or not open at all, and
// that the two files must not be parted (and, when the journal could not be synced either, that
// a power cut may lose the latest work). Empty once a fold completed.
QString journalNote(const QSqlDatabase& db);
// journalNote when the clerk is still owed it (a fold came up short since he was last told),
// and he is then told: each short fold is told once, by whatever shows the action's outcome.
QString takeNote(const QSqlDatabase& db);
// takeNote of every open plan, on lines of their own; empty when none is owed. Dialogs adds it
// to every message it shows, so no action's message says done without it.
QString takeOwedNotes();
// takeOwedNotes for an action that shows nothing of its own (a cell edited, a row cleared, a
// week saved), whose words would be shown on their own: words already shown on their own since a
// fold last completed are not shown again (a clerk editing cell after cell while another program
// holds the file is told once, not at every edit), though they are still taken.
QString takeOwedNotesAlone();
// `message` (a driver's text attached to it stays last) with takeNote on a line of its own.
QString noted(const QString& message, const QSqlDatabase& db);
// Called once each time a short fold leaves the clerk owed the note: Dialogs shows it after the
// action when the action itself showed no message.
void whenNoteOwed(std::function<void()> owed);

} // namespace PlanFile
