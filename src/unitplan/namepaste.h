#pragma once

#include "platform/result.h"

#include <QString>

// "串入名单": a column of names copied from a workbook (one name a line, lines ended by CRLF)
// made into the stored form of a 学生名单, "/" and every name followed by "/".
namespace NamePaste {

QString emptyClipboardMessage();
QString wrongColumnMessage();

// The stored list of the copied lines. The piece after the last line break is a name when it is
// not empty (a copy without a final line break keeps its last name).
QString studentList(const QString& clipboard);

// What goes into the current cell: the list, or the refusal to show when the clipboard is empty
// or the current column is not 学生名单.
Result<QString> paste(const QString& clipboard, bool inStudentListColumn);

} // namespace NamePaste
