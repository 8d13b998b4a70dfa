#pragma once

#include "platform/result.h"
#include "core/columnmapping.h"

class ReplyTableModel;

// Course-selection results, or a backup of the reply table, brought from a workbook into
// `选课回信` through the column mapping. Every sheet row is read (a backup's first columns may
// be empty); a row with a value the table's rule refuses, or with a name or 学号 another row also
// gives, is refused and listed, never shortened, and a sheet with a refused row is refused whole.
namespace ReplyImport {

// The value a text gives a field of `选课回信`, or why it cannot hold it; the one rule for the
// import, the column fill and the grid. The text is trimmed and taken in its ordinary form
// (NameRules::ordinary); an empty one clears the field. A
// choice is three exact subjects, stored in canonical form, or the "待输入" an added row waits
// with; a rating (a field ending in 分) is a number; 姓名 a student's name
// (RosterRules::nameProblem); 班级, 导师班 and 物理班 … 信息班 a class (TextRules::classRefusal);
// 回信号码 a phone (NameRules::phoneRefusal); every other field free text (TextRules::refusal).
Result<QVariant> replyValue(const QString& field, const QString& text);
// The value a workbook cell gives a field: replyValue, after the rule for a 学号 or 回信号码 that
// Excel kept as a number (NumberCells). The import and the column fill read cells through it.
Result<QVariant> sheetValue(const QString& field, const QString& text);
// Whether each student holds the field's value alone (学号, 姓名), as the import refuses a sheet
// giving one twice.
bool isKeyField(const QString& field);
// The refusal of a grid that would give `value` of a key field to grid row `row` while row
// `other` holds it (rows counted from 0, named from 1).
QString repeatRefusal(const QString& field, const QString& value, int row, int other);

// The fields that must be mapped.
QStringList requiredFields();

// Every row of the sheet, the refused ones listed with all their faults.
MappedRows rows(const ImportSheet& sheet, const ColumnMapping& mapping);
// The refusal of the whole sheet naming every refused row, for a sheet with any.
QString refusal(const MappedRows& rows);

// Adds the rows in one transaction; gives the number added.
Result<int> store(ReplyTableModel& table, const ColumnMapping& mapping, const QVector<MappedRow>& rows);

} // namespace ReplyImport
