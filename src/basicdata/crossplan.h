#pragma once

#include "platform/result.h"

#include <QString>

// The database of another scheduling plan whose teachers also teach in this one. It is only
// ever read, on a connection of its own; the plan's own file is never taken for it.
namespace CrossPlan {

// The plan database in the folder of whatever file the clerk picked there.
QString databaseIn(const QString& chosenFile);
// The other plan's database path, or the refusal to show: no database in that folder, the
// program's own file, a file that is not a plan database, or one without teacher timetables.
Result<QString> check(const QString& chosenFile, const QString& ownDatabase);

}
