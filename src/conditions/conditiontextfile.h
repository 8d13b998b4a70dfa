#pragma once

#include "conditions/condition.h"
#include "platform/result.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

class ConditionStorage;

// The conditions text file: one line per row of 条件, "*" before every field and after the last
// (条件名, 类型, 课名, 范围, then the 84 limits). Written in GB18030 with CRLF ends.
namespace ConditionTextFile {

inline constexpr auto FileName = "文本条件.txt";

QString formatLine(const StoredCondition& condition);

// The longest condition name, far beyond a name the list can show whole.
inline constexpr int MaxNameLength = 100;
// Why a text cannot be a condition's name, or an empty text: this file separates fields with
// "*" and rows with line ends, so a name holding one would come back as another condition or
// none; and a name past MaxNameLength characters. The editor and the import hold names to it.
QString nameRefusal(const QString& name);

// One line read back: the values to store in field order, or why the line is refused. A line
// holds every field of its row, as the export writes it: one with fewer limits (cut short, or
// split by a stray line break) is no condition, and no limit is made up for it. A limit is what a
// cell of the grid holds, -1, 0 or a positive whole number; an empty one reads as 0.
Result<QVariantList> parseLine(const QString& line);

// A limit as the grid holds it: -1 (not tested), 0 or a positive whole number; an empty element
// reads as 0. Anything else ("1e308", "1.5", "-5", "inf") is refused with the reason.
Result<double> limitValue(const QString& element);

// Why a row holding `limits` limits is no condition: a row holds all MaxConditionCells of them
// ("只有 10 个条件值，应有 84 个"); empty when it holds enough.
QString limitCountRefusal(qsizetype limits);

struct ImportReport {
    int added = 0;
    QStringList faults;      // one text per faulty line, naming its number; when any, nothing was added
};

// Writes every row to `path`; the message to show, or why nothing was written.
Result<QString> exportTo(const ConditionStorage& storage, const QString& path);
// Adds every line of `path` in one transaction, or nothing: a file with a faulty line is refused
// whole, every faulty line named in `faults`, and a database refusal adds nothing. A file with no
// line, or in which no line is laid out as a condition, is refused; so is one whose lines name a
// kind of condition only when read in the other encoding: in the encoding chosen it is not this
// file, whatever its bytes meant.
Result<ImportReport> importFrom(const ConditionStorage& storage, const QString& path);
// The message after an import that added rows: their count.
QStringList importMessages(const ImportReport& report);
// The heading over the faulty lines of a refused file.
QString faultHeading(int faults);

} // namespace ConditionTextFile
