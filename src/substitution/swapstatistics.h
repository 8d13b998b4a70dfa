#pragma once

#include "platform/database.h"
#include "platform/result.h"

#include <QStringList>

// Substitutions and swaps counted per teacher into the work table 代换课统计: one row per record
// and kind ("换课", "被换", "代课", "被代") in which the teacher is named. A record names a
// teacher when one of its "/"-separated names, without blanks, is his name as a whole.
namespace SwapStatistics {

// The dates of a range as the records store them ("2024年03月05日"), both days counted.
struct DateRange {
    QString start;
    QString end;
};

// Checks the six boxes (year, month, day of the start, then of the end) and gives the range,
// or the message saying what is wrong. A month or day of one digit is read with a "0" in front.
Result<DateRange> parseRange(const QStringList& boxes);

// Empties 代换课统计.
Status clear(const Database& db);
// Replaces the table's rows by those of every record (range empty) or of the records saved
// within the range. The message to show, or the number of rows written.
Result<int> count(const Database& db, const QStringList& teachers, const std::optional<DateRange>& range = {});

// The rows of 代换课统计 by name (姓名, 代换课, 日期), and the lessons per name and kind
// (姓名, 代换课, 节数).
Result<RowSet> rows(const Database& db);
Result<RowSet> summary(const Database& db);

// One sheet of a statistics workbook: the header and the rows, framed in a medium line with
// thin lines inside; an empty sheet without rows. Written whole or not at all.
Status writeWorkbook(const QString& path, const QString& sheetName, const RowSet& rows);

}
