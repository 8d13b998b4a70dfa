#pragma once

#include "invigilation/invigilationplan.h"
#include "platform/result.h"

// "导出监考表": one sheet per grade, in grade order, laid out as the table two rows down. Every
// cell is written as text, so a name or time is never read as a number or a formula.
namespace InvigilationWorkbook {

Status write(const InvigilationPlan& plan, bool twoPerRoom, const QString& path);

QString reminder();

} // namespace InvigilationWorkbook
