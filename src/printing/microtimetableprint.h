#pragma once

#include "export/microtimetablefile.h"

#include <QStringList>
#include <functional>

class Printer;

// The micro timetable file as the student print window shows it: the whole text, line by line,
// and the students it holds, each with the lines of its block.
struct MicroTimetableText {
    QStringList lines;
    QVector<MicroTimetable::Block> students;
};

namespace MicroTimetablePrint {

// Reads "TxtWB.txt" of the data folder; a missing or damaged file is refused with a message.
Result<MicroTimetableText> read(const QString& dataFolder);

// Prints the students' blocks as the file holds them, one after another down A4 pages; a block
// that does not fit under the last one starts a new page.
void print(const QVector<MicroTimetable::Block>& students, Printer& printer,
           const std::function<void(const QString&)>& tell);

} // namespace MicroTimetablePrint
