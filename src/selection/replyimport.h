#pragma once

#include "platform/result.h"
#include "core/columnmapping.h"

class ReplyTableModel;

// Course-selection results, or a backup of the reply table, brought from a workbook into
// `选课回信` through the column mapping. Every sheet row is read (a backup's first columns may
// be empty); a row without a name, with a name another row also gives, with a choice that is not
// three exact subjects or a rating that is not a number is refused and listed, never shortened.
namespace ReplyImport {

// The value a text gives a field of `选课回信`, or why it cannot hold it; the one rule for the
// import, the column fill and the grid. The text is trimmed; an empty one clears the field. A
// choice is three exact subjects, stored in canonical form, or the "待输入" an added row waits
// with; a rating (a field ending in 分) is a number.
Result<QVariant> replyValue(const QString& field, const QString& text);

// The fields that must be mapped.
QStringList requiredFields();

MappedRows rows(const ImportSheet& sheet, const ColumnMapping& mapping);

// Adds the rows in one transaction; gives the number added.
Result<int> store(ReplyTableModel& table, const ColumnMapping& mapping, const QVector<MappedRow>& rows);

} // namespace ReplyImport
