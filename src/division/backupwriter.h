#pragma once

#include "division/backupplan.h"
#include "platform/result.h"

#include <QStringList>

// Writes a plan as the lines of a one-key backup file. The reading takes the file apart at
// commas, ">", line ends and block tags (and a class cell at its "."), so a value holding one of
// them would come back as something else: such a plan is refused, naming the value.
namespace BackupWriter {

// The lines without their line ends, the date line first.
Result<QStringList> lines(const BackupPlan& plan, const QString& dateLine);

} // namespace BackupWriter
