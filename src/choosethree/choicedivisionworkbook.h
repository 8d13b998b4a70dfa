#pragma once

#include "choicetables/choicedivisionstorage.h"
#include "platform/result.h"

#include <QString>
#include <QStringList>
#include <QVector>

struct SheetData;

// The division workbook: 选课分班 on one sheet "选课分班", row 1 the field names, then one row per
// table row (人数 as a number, empty values as empty cells), columns 1.25 times the standard
// width (人数 1.875 times), every cell centred. Read back by position, columns A to I.
namespace ChoiceDivisionWorkbook {

// Writes the rows in the order given; a failure leaves no file.
Status write(const QString& path, const QVector<ChoiceDivisionRow>& rows);

struct Loaded {
    QVector<ChoiceDivisionRow> rows;
    QString message;   // "完成导入。结束在空行:第 N 行。"
};

// The rows of a division sheet down to the first row blank in columns A to I, every cell trimmed;
// a row with text below that one refuses the sheet, naming the blank row. A row without
// 选课组成 is read as the table holds it: a reinforcement class (备注 containing "加强") has
// none, nor have the students of an empty reply in the seven-subject window. The whole sheet is
// checked first and refused naming every faulty cell by its row and column: A1 must read
// 选课组成 and B1 人数; 选课组成 is empty, a choice of `subjects` (CombinationStatistics::isChoiceOf)
// or a merged class's parts "choice*n" joined by "+" (a part's choice may be empty); 人数 is a
// whole number, empty only where 备注 contains "加强"; 班号 a whole number no other row has;
// 开设课程 empty or a slash list of `subjects`; 年级 and 班别 held to NameRules, every other text
// to the free-text rule (TextRules).
Result<Loaded> read(const SheetData& sheet, const QStringList& subjects);

} // namespace ChoiceDivisionWorkbook
