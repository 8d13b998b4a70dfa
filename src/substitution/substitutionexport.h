#pragma once

#include "platform/result.h"
#include "substitution/substitutionframe.h"

#include <QStringList>

struct SharedState;

// The substitutes' weeks handed out on paper: one workbook sheet per substitute, laid out as a
// printable timetable with the bell times, or blocks of the text file "代课表.txt".
namespace SubstitutionExport {

// Bell time of each period, period 1 first: "08:00-08:45"; "00" for a part not entered.
QStringList bellTimes(const SharedState& state, int periods);

// One sheet per substitute, the last substitute's sheet first and in front. With no substitute
// one empty sheet. Written whole or not at all.
Status writeWorkbook(const QString& path, const SubstitutionFrame& frame, const QStringList& bells);

// The lines of the text file, laid out in print columns (see the .cpp).
QStringList textLines(const SubstitutionFrame& frame);

}
