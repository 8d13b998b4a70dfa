#pragma once

#include "platform/result.h"

#include <QString>

class Database;

// The whole open plan kept beside its file before an action empties or replaces what no backup
// holds: the clerk's one way back to every table as it was. The journal is folded in first, so
// the copy is one file; where another program's read keeps it from being emptied, the journal is
// copied with the file. The copy is made by CopyAside (numbered "dbLumo.db-<mark>-N" only once
// whole on the disk) and is kept only once it opens on its own, found whole, with every table of
// the plan holding as many rows as the plan does.
namespace KeptPlan {

// The open plan copied aside under `mark` before `action` (the clerk's name of it, "一键清空")
// writes; the folder. A failure leaves no copy behind and nothing of the plan changed; its
// message is a sentence with the cause attached (FailureDetail). The copy is untold until told():
// a start after the program ended between the action's write and its message names it
// (untoldNotices()).
Result<QString> keep(const Database& db, const QString& mark, const QString& action);
// The clerk is told of the copy in `folder` (the action's message names it): no later start does.
void told(const QString& folder);
// What the clerk is owed of each copy beside the open plan whose action ended untold: where it
// lies, before which action, and, table by table, the rows it holds where the plan now holds
// another number; said once (each copy then told). A copy of an action that never wrote (the plan
// is still the copy's bytes, no journal beside either holding more) holds nothing the plan lacks
// and is removed without a word.
QStringList untoldNotices(const Database& db);
// The folder the next copy under `mark` beside the plan at `path` takes (the lowest number free).
QString nextFolder(const QString& path, const QString& mark);
// The latest copy under `mark` beside the plan at `path` (by when its file was written, the higher
// number where two were written at once); empty when there is none.
QString newest(const QString& path, const QString& mark);
// How the clerk takes the plan at `path` back from the copy in `folder`: which files replace
// which, with the program closed.
QString takeBack(const QString& folder, const QString& path);

} // namespace KeptPlan
