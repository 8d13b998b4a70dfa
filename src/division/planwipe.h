#pragma once

#include "platform/result.h"

#include <QString>
#include <QStringList>

class ChangeNotifier;
class Database;
class Dialogs;
struct SharedState;

// The one-key clear of the main window: the whole plan emptied, either by swapping the database
// for an empty one or table by table. Either way every open window is told and the shared state
// is read again, so a restore can follow at once; a failure leaves the plan as it was.
class PlanWipe {
public:
    PlanWipe(Database& db, SharedState& state, Dialogs& dialogs, ChangeNotifier* notifier = nullptr);

    // The questions, then the way the user picked. The value is the message to show, empty when
    // the user stopped; a failure carries the error message.
    Result<QString> run();

    // "一键清空": the database file replaced by an empty one.
    Status replaceFile();
    // "逐表清空": the rows of every table of the plan deleted in one transaction.
    Status deleteAllRows();

    // The tables the second way empties, in the order it goes through them.
    static const QStringList& tables();

private:
    Database& m_db;
    SharedState& m_state;
    Dialogs& m_dialogs;
    ChangeNotifier* m_notifier;
};
