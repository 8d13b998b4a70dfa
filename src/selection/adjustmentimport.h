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

// Why a text cannot be the field of a change request, or an empty text: the one rule of the
// import and the grid. 学号 is held to the number rule (TextRules::numberRefusal), 班级 and 导师班
// to the class rule (TextRules::classRefusal), 姓名 to the students' name rule
// (RosterRules::nameProblem, its length among it), the rest to the free-text rule.
QString fieldRefusal(const QString& field, const QString& text);

// One row per data row of the sheet; none at all, with every offending row named, while a
// mapped row has no name, a cell breaks fieldRefusal or is a number Excel could not keep
// (NumberCells), the row is a total row, or while text stands on or below the row that ends the
// data (takeRows).
Result<QVector<AdjustmentRow>> rows(const ImportSheet& sheet, const ColumnMapping& mapping);

} // namespace AdjustmentImport
