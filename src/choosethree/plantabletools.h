#pragma once

#include "platform/result.h"

#include <QString>
#include <QStringList>

#include <optional>

class ReplyTableModel;

// The tools over the planned student table 选课回信 as the planning grid shows it: "排 序" (a field
// picked by its number), "查找" (a name) and "导出保存" (the table as a workbook). They change no
// data; each works on the grid's rows in the grid's current order.
namespace PlanTableTools {

// Sorted by when the clerk names no field.
inline const QString DefaultSortKey = QStringLiteral("选课回信,导师班");

// "请选取排序的字段(序号)：" and a line "i:field" for every field.
QString sortPrompt(const QStringList& fields);
// The fields an answer sorts by: the default key for an empty answer, otherwise the field whose
// number the answer begins with (blanks anywhere ignored, 0 when it begins with no number);
// nothing when no field has that number, and the order stays as it is.
std::optional<QString> sortKey(const QString& answer, const QStringList& fields);

// The grid row of the first student whose 姓名 is exactly `name`; -1 when there is none.
int findName(const ReplyTableModel& replies, const QString& name);

// One sheet "选课回信": the field names in row 1, then every row in the grid's order; numbers as
// numbers, texts as texts (never a formula), nulls as empty cells; every cell centred.
Status exportWorkbook(const ReplyTableModel& replies, const QString& path);

} // namespace PlanTableTools
