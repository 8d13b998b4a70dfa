#pragma once

#include "choicetables/rosterstorage.h"
#include "core/columnmapping.h"

// The roster filled from a school's own workbook: each field of 学生 but 编号 from the sheet
// column the clerk names; rows checked before anything is written, and a sheet with a refused
// row refused whole, naming every fault.
namespace RosterImport {

// 年级 … 备注, in table order: the fields the clerk maps.
QStringList mappedFields();
// The class and the name: without them a row is no student.
QStringList requiredFields();

struct Prepared {
    QVector<RosterStudent> students;
    QVector<RefusedRow> refused;
    int endRow = 0;
};
// The sheet's rows as students: texts trimmed, the class in the roster's one form, numbers and
// names checked; text on or below the row that ends the data is refused too (takeRows).
Prepared prepare(const ImportSheet& sheet, const ColumnMapping& mapping);

QString refusedWhileFilled();
QString firstQuestion();
QString contentsQuestion();
QString declinedMessage();
QString requiredRefusal();
QString endRowMessage(int endRow);
// The refusal of the whole sheet, naming each refused row with all its faults.
QString refusal(const Prepared& prepared);
// What the import is about to write, with the names found twice.
QString confirmQuestion(const Prepared& prepared);

} // namespace RosterImport
