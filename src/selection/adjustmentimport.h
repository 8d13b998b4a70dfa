#pragma once

#include "selection/adjustmentstorage.h"
#include "core/columnmapping.h"

#include <QString>
#include <QStringList>
#include <QVector>

// Change requests brought in from a workbook through the shared column mapping. The choices are
// taken as the sheet has them; 检 查 and 验学号 look at them afterwards.
namespace AdjustmentImport {

// The columns the import says it needs: the class and the name that end the data, the new
// choice and the former one that every later step works on.
const QStringList& requiredFields();
QString requiredRefusal();
QString leaveOutLine();
QString endMessage(int endRow);

// One row per data row of the sheet; none at all, with every offending row named, while a
// mapped row has no name or a cell holds what no stored text may (a control character, garbled
// text: TextRules::refusal), or while text stands on or below the row that ends the data
// (takeRows).
Result<QVector<AdjustmentRow>> rows(const ImportSheet& sheet, const ColumnMapping& mapping);

} // namespace AdjustmentImport
