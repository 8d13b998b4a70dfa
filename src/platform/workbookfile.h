#pragma once

#include "platform/workbook.h"

#include <QString>

// The form of a workbook the writer built, checked before it replaces the old file, and its
// cells as the program's own reader reads them, for the writer to compare with what it wrote.
namespace WorkbookFile {

// The book at `path` once every part of it reads back whole (its checksum holds and each XML
// part parses to its end); otherwise the part and what is wrong with it, in the words
// FailureDetail reads. A book whose parts are whole but that the reader refuses fails with the
// reader's message. The parts the reader takes out and parses whole on its way are not read a
// second time: each is inflated and parsed once.
Result<WorkbookData> readBack(const QString& path);

} // namespace WorkbookFile
