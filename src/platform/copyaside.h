#pragma once

#include "platform/result.h"

#include <QString>
#include <QStringList>

// A plan's file copied with its journals (its "-wal" and "-journal", where they lie beside it),
// every file read back against what was read and synced. A copy that is kept is made under a
// name of its own ("…-<mark>-未完成-…") and takes the lowest free number ("…-<mark>-N") only once
// whole on the disk, so a process killed while copying leaves no numbered copy holding less than
// the plan; what such a process left is removed by the next start (removeUnfinished()) and by the
// next copy of the same mark.
namespace CopyAside {

// The plan at `path` copied into the existing folder `folder` under the file's own name. A failed
// read of the plan goes to `unread` (the system's words) and is the returned words too; any other
// failure is the returned words; empty when every file is whole in the folder.
QString copyFiles(const QString& path, const QString& folder, QString& unread);

// The plan at `path` copied into a numbered folder beside it, `mark` naming why; the folder.
// `unread` as for copyFiles. A failure leaves no folder of this copy behind. With `action` (what
// the copy is kept before, in the clerk's words), the copy holds a note of it (untoldActions())
// from before it takes its number: no numbered copy of such an action is ever without it.
Result<QString> keep(const QString& path, const QString& mark, QString& unread, const QString& action = {});

// Removes every copy of any mark a process killed while copying left beside the plan at `path`
// ("…-<mark>-未完成-…"): it holds less than the plan and was never told of.
void removeUnfinished(const QString& path);

// The name a kept copy of the plan at `path` takes for `mark` and number `n`.
QString keptName(const QString& path, const QString& mark, int n);

// A numbered copy of `mark` that holds the plan at `path` as it stands: its file the same bytes,
// no journal beside either holding anything. Empty when there is none.
QString sameAs(const QString& path, const QString& mark);

// A kept copy the clerk is not told of yet, for a change that may commit before he is: marked so
// inside it, on the disk, so a later start finds it however the program ended (untold()); told,
// the mark goes.
Status markUntold(const QString& folder);
QStringList untold(const QString& path, const QString& mark);
// The numbered copies of every mark beside the plan at `path` that hold a note of their action
// (keep() with an action) not yet told, lowest number first, each with the action's words.
struct UntoldAction {
    QString folder;
    QString action;
};
QList<UntoldAction> untoldActions(const QString& path);
// Told: the mark goes, and the note of an action with it.
void markTold(const QString& folder);

} // namespace CopyAside
