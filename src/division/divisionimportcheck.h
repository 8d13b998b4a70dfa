#pragma once

#include "division/divisionfile.h"

#include <QString>
#include <QStringList>

// The ways a division of labour comes in from a file.
enum class DivisionEntry {
    Workbook,     // EXCEL表导入: an empty table takes the sheet whole
    Supplement,   // EXCEL表补充导入: the sheet's classes are added to a filled table
    TextPanel,    // TXT文本导入 on the instruction panel
    TextMenu,     // 外部文件 > TXT文本 > 导入
    Restore,      // 一键恢复: the division rows of a one-key backup, refused by the line
};

// The checks every import runs on a file before anything is written, in its entry's order and
// with its entry's wording; the first fault ends them. Course names also have to make sound,
// distinct column names, so no value can land in another course's columns.
namespace DivisionImportCheck {

// The messages of the first fault, in the order they are shown; empty when the file passes.
// `columns` and `classNames` describe the table as it stands (the supplement is checked
// against them; the other entries replace the course columns and need none).
QStringList firstFault(DivisionEntry entry, const DivisionFile& file, const QStringList& columns = {},
                       const QStringList& classNames = {});

// The first fault of a one-key backup's division rows (entry Restore), by the same walk as the
// imports: the class row it lies in (from 0) and what is wrong; nullopt when they pass. A backup
// holds what the table held, so names are held to the table's lengths (NameRules) and blanks
// around a value are the file's own; the course names are the reader's to check.
struct RowFault {
    int classIndex = 0;
    QString text;
};
std::optional<RowFault> restoreFault(const DivisionFile& file);

// Why this name cannot become a course column pair, or an empty text. `taken` holds the column
// names already claimed (fixed columns, earlier courses and their periods columns).
QString courseNameRefusal(const QString& name, const QStringList& taken);

// The number a text starts with (blanks among its digits skipped, a sign, a fraction and an
// exponent allowed), 0 when it starts with none.
double leadingNumber(const QString& text);
// Whether the text is one or two decimal digits and nothing else.
bool isOneOrTwoDigits(const QString& text);
// A one-character class label with "0" in front, as the supplement stores it.
QString paddedLabel(const QString& label);

} // namespace DivisionImportCheck
