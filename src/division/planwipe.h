#pragma once

#include "division/clearedrows.h"
#include "platform/result.h"

#include <QString>
#include <QStringList>

class ChangeNotifier;
class Database;
struct SharedState;

// The one-key clear of the main window: the whole plan emptied, either by swapping the database
// for an empty one or table by table. Either way the whole plan is first kept aside
// (PlanClear::keepAside), and nothing is cleared when that copy cannot be made; every open window
// is told and the shared state is read again, so a restore can follow at once. A failure leaves
// the plan as it was, but for a swap whose reopen failed (PlanClear::startAfresh), and its
// message says which.
class PlanWipe {
public:
    enum class Way { ReplaceFile, RowByRow };

    PlanWipe(Database& db, const SharedState& state, ChangeNotifier* notifier = nullptr);

    // The way the user picked (the window asks first). The value is the message to show, naming
    // what was deleted and where the plan was kept; a failure carries the clear's own message:
    // its cause and whether the plan was kept. `progress` hears the copy and the clear as each
    // begins: on a large plan each takes seconds.
    Result<QString> run(Way way, const ClearedRows::Progress& progress = {});

    // "一键清空": the database file replaced by an empty one. The value is the copy's folder.
    Result<QString> replaceFile(const ClearedRows::Progress& progress = {});
    // "逐表清空": the rows of every table of the plan deleted in one transaction. The value is the
    // copy's folder.
    Result<QString> deleteAllRows(const ClearedRows::Progress& progress = {});

    // The tables the second way empties, in the order it goes through them.
    static const QStringList& tables();

private:
    Database& m_db;
    const SharedState& m_state;
    ChangeNotifier* m_notifier;
};
