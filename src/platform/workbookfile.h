#pragma once

#include <QString>

// The form of a workbook the writer built, checked before it replaces the old file (the writer
// then reads its cells back too).
namespace WorkbookFile {

// Empty when every part of the .xlsx at `path` reads back whole (its checksum holds and each XML
// part parses to its end); otherwise the part and what is wrong with it, in the words
// FailureDetail reads.
QString check(const QString& path);

} // namespace WorkbookFile
