#pragma once

#include "platform/workbook.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

// The workbook imports that map sheet columns to a table's fields (the roster, the choice
// replies, the choice changes, and any area's import to come) share one pattern: the titles of
// row 1 are listed, the clerk names a sheet column for each field, and the rows down to the first
// row whose column 1 or 2 is empty are taken (a restore reads every row instead). Rows and columns
// here count from 1, as the clerk sees them in the workbook.

// How many rows below `row`, every `step` rows down to the sheet's last, hold text in any of
// columns `firstColumn` to `lastColumn` (rows and columns from 1). An import that ends its data at
// an empty key cell asks this first: rows found below the gap would be dropped without a word, so
// the sheet is refused instead (a blank row, a merged key cell, a formula with no stored value).
int filledRowsBelow(const SheetData& sheet, int row, int firstColumn, int lastColumn, int step = 1);

// A sheet as an import sees it.
class ImportSheet {
public:
    static constexpr int TitlesRead = 50;
    static constexpr int TitlesListed = 30;

    // The sheet's cells in their ordinary form (NameRules::ordinaryCells).
    explicit ImportSheet(const SheetData& sheet);

    // Titles of columns 1 to 30 up to the last filled one, trimmed and without blanks; an empty
    // text for an empty title cell between them.
    const QStringList& titles() const { return m_titles; }
    // False when column 1 has no title, or when all 50 title cells read are filled.
    bool hasTitleRow() const;
    // Whether row 1 is a banner over the table rather than its titles: one text (often merged
    // across) there, and several in row 2.
    bool hasBannerRow() const;
    // "n:title" and three blanks per listed title, each line ended by CR LF.
    QString listing() const;
    // The first row from row 2 down whose column 1 or 2 is empty after trimming.
    int endRow() const;
    QString cell(int row, int column) const;
    // The last row the sheet holds.
    int lastRow() const { return int(m_sheet.rows.size()); }
    const SheetData& data() const { return m_sheet; }

private:
    SheetData m_sheet;
    QStringList m_titles;
    int m_titlesFilled = 0;
    int m_lastTitleColumn = 0;
};

// Which sheet column fills each field of the target table.
struct ColumnMapping {
    static constexpr int LeftOut = -1;

    QStringList fields;     // the fields asked for, in table order
    QVector<int> columns;   // per field: the sheet column, or LeftOut

    // An answer to a field's question: empty, cancelled or negative leaves the field out; anything
    // else is the number it begins with, rounded (a text that begins with none gives column 0,
    // which holds nothing).
    static int columnFromAnswer(const std::optional<QString>& answer);
    // The sheet column of a field, or LeftOut when it is not mapped or not a field of the mapping.
    int columnOf(const QString& field) const;
    // Whether each of the fields has a column the sheet can hold.
    bool maps(const QStringList& required) const;
    bool mapsAny() const;
};

struct MappedRow {
    int sheetRow = 0;
    QStringList values;   // one per field of the mapping, trimmed; empty for a field left out
};
struct RefusedRow {
    int sheetRow = 0;
    QString reason;
};
struct MappedRows {
    QVector<MappedRow> rows;
    QVector<RefusedRow> refused;
    int endRow = 0;
};

// Looks at one row's values (and may tidy them, as a choice is put in canonical order); returns
// why the row cannot be taken, or nullopt.
using RowCheck = std::function<std::optional<QString>(QStringList& values)>;

// Rows 2 to the row before the end row, through the mapping; a row the check refuses, or a total
// row (TextRules::totalRowRefusal, read across the whole sheet row), is listed with its reason
// and the others are still taken. The end row itself is refused, listed last,
// when it or any row below it holds text in column 1 up to the last mapped column: those rows
// would be dropped without a word, so no caller may take the sheet.
MappedRows takeRows(const ImportSheet& sheet, const ColumnMapping& mapping, const RowCheck& check);

// Every row from row 2 to the sheet's last, passing over rows whose mapped cells are all empty:
// for a restore, where an empty cell in column 1 or 2 is no end of the data.
MappedRows takeEveryRow(const ImportSheet& sheet, const ColumnMapping& mapping, const RowCheck& check);

// One line per refused row: "第 n 行：reason".
QString refusedRowsText(const QVector<RefusedRow>& refused);
// The refusal of a whole sheet for its refused rows: how many, the first of them one a line (the
// rest counted) and `closing`, what was left unchanged.
QString refusedSheetText(const QVector<RefusedRow>& refused, const QString& closing);
