#pragma once

#include "platform/database.h"
#include "platform/result.h"

#include <QString>
#include <QStringList>

// The division-of-labour table sent out as the tab-separated "分工表.txt" and as the workbook
// sheet "教学任务分工表". Both read the table as it stands and never change it; both write
// their file whole or not at all, so a refused or failed export keeps an earlier file.
namespace DivisionExport {

inline constexpr auto TextFileName = "分工表.txt";
inline constexpr auto SheetName = "教学任务分工表";

// "表为空！" when the table has no class, else an empty text.
QString emptyRefusal(const RowSet& table);
// The file's lines: the field names, then one line per class, each cell followed by a TAB.
// Refused when a course has periods but no teacher in some class. Both forms refuse a table of
// more classes than the imports take (DivisionTable::MaxClasses).
Result<QStringList> textLines(const RowSet& table);
Status writeText(const RowSet& table, const QString& path);
// The sheet laid out as the import reads it, with "序" in A1 so it imports again.
Status writeWorkbook(const RowSet& table, const QString& path);
// A workbook with one empty sheet, for the clerk to paste the sample header into.
Status writeEmptyWorkbook(const QString& path);

} // namespace DivisionExport
