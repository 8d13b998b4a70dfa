#pragma once

class ChangeNotifier;

#include "division/clearedrows.h"
#include "platform/result.h"

#include <QString>
#include <QVariant>


class Database;
class QSqlDatabase;
struct SharedState;

// The two ways the division editor starts a plan afresh. "清空内容" empties the division, the
// assignments, the timetables and the conditions in one transaction; "完全清空" replaces the
// whole database by an empty one and reloads the shared state from it. Every clear first keeps
// the whole plan aside (KeptPlan, "dbLumo.db-清空前-N") and clears nothing when that copy cannot
// be made. Neither reports success unless everything was done.
class PlanClear {
public:
    PlanClear(Database& db, const SharedState& state, ChangeNotifier* notifier = nullptr);

    // What the copy a clear keeps is marked with.
    static const QString& keptMark();
    // A clear's question as the clerk is asked it: `asked` after what the clear keeps aside and
    // where, for a clear of the whole plan which data the plan holds that no one-key backup
    // holds, and then what the clear of `scope` deletes, with counts (ClearedRows). Reading the
    // plan's counts may fail.
    static Result<QString> question(const Database& db, const QString& asked, ClearedRows::Scope scope);
    // What the clear of `scope` deletes from the open plan; a failure in the clear's words
    // (nothing cleared).
    static Result<ClearedRows::Parts> whatItDeletes(const Database& db, ClearedRows::Scope scope);
    // What a clear's done message adds: where the plan was kept and how to take it back. The copy
    // is told from here on (KeptPlan::told): no later start names it again.
    static QString keptNotice(const QString& folder, const QString& path);

    // locked: the editor's grid is read-only, which refuses. The value is the message to show,
    // naming what was deleted; the editor hides itself after a completed clear. The window has
    // asked before. `progress` hears the copy and the clear as each begins.
    Result<QString> clearContents(bool locked, const ClearedRows::Progress& progress = {});

    // startAfresh with its closing message, naming what was deleted; the window has asked twice
    // before.
    Result<QString> clearAll(const ClearedRows::Progress& progress = {});

    // The plan kept aside, then the database closed, swapped for a freshly created empty file and
    // reopened, then the whole plan announced as replaced; the value is the folder of the copy.
    // The new file is swapped in only when it is whole on its own (one file, read back with the
    // class capacity of 参数 carried into it); otherwise the old plan stays open untouched and
    // nothing of the new file, nor the copy, is left. A failure says its cause and which of the
    // two the plan now is; a swap whose reopen failed leaves the plan closed, and its copy named.
    // `progress` hears the copy and the swap as each begins; `action` is the clear as the clerk
    // knows it, named by a start after it ended untold.
    Result<QString> startAfresh(const QString& action = QStringLiteral("完全清空"),
                                const ClearedRows::Progress& progress = {});
    // The open plan kept aside before the clear `action`; a failure in the clear's words (nothing
    // cleared).
    static Result<QString> keepAside(const Database& db, const QString& action);
    // The class capacity (班容量 of the first 参数 row; null when none). Every clear of the whole
    // plan keeps it: no backup holds it, so a clear followed by a restore would otherwise lose it.
    static QVariant classCapacity(const Database& db);
    // Writes it into an emptied 参数 as that row's only value; nothing when it is null.
    static Status keepClassCapacity(const Database& db, const QVariant& capacity);
    // A clear's failure: `state` (whether the plan was kept) before the failure's own sentence,
    // its driver's text kept as the detail and its cause said once, in the lead the message box
    // gives it.
    static Status failure(const QString& state, const Status& failed);
    // The refusal of a clear while no plan is open.
    static Status notOpen();
    // The shared state read again from nothing, and every open window told that every table
    // changed: what a clear or a restore of the whole plan leaves behind.
    static void planReplaced(ChangeNotifier* notifier);

private:
    Status swapInEmptyFile(const QString& path);

    Database& m_db;
    ChangeNotifier* m_notifier;
};
