#pragma once

#include "printing/printjob.h"
#include "studenttimetables/rollcall.h"

#include <QString>

// The roll-call book "考勤名册" of one weekday and period: under the page title, every roll-call
// row as a ruled table of captions and values, then its students' names in full-width lines,
// breaking to new pages as needed. Drawn in millimetres on the surface it is handed.
namespace RollCallBook {

// A typical student list of 154 characters, against which the names per line are measured.
QString sample();
// Characters per line: two less than the shortest start of the sample, from 20 characters on,
// that is at least `width` wide in the surface's current font.
int charactersPerLine(const PageSurface& page, double width);

void draw(PageSurface& page, const QVector<RollCall::Row>& rows, const QString& dayText, const QString& periodText);

// One print job of the book; tells the closing message or why nothing was printed.
void print(Printer& printer, const QVector<RollCall::Row>& rows, const QString& dayText, const QString& periodText,
           const PrintTell& tell);

QString noSlotMessage();
QString nothingToPrintMessage();
QString question();
QString doneMessage(const QString& dayText, const QString& periodText);

} // namespace RollCallBook
