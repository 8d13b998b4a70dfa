/*
 * Builds a single-sheet workbook with WorkbookWriter and saves it to path, returning the save's
 * Status.
 */
#include "platform/listworkbook.h"

#include "platform/workbook.h"

using namespace Qt::StringLiterals;

namespace ListWorkbook {

Status write(const QString& path, const QStringList& headers, const QVector<QVariantList>& rows,
             const QString& sheetName)
{
    CellFormat centred;
    centred.hAlign = CellFormat::HAlign::Center;
    centred.vAlign = CellFormat::VAlign::Center;
    WorkbookWriter book;
    book.addSheet(sheetName);
    const int columns = static_cast<int>(headers.size());
    for (int c = 0; c < columns; ++c) {
        // Every column is 1.25 standard widths, and column 1 is 1.5 times that, 1.875 standard
        // widths.
        book.setColumnWidth(c, c, WorkbookStandard::ColumnWidth * 1.25 * (c == 1 ? 1.5 : 1.0));
        book.writeText(0, c, headers[c], centred);
    }
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < columns && c < rows[r].size(); ++c) {
            const QVariant& v = rows[r][c];
            if (v.isNull() || v.toString().isEmpty())
                continue;
            // Only Int, LongLong and Double values become numbers, so a numeric string such as
            // "007" stays text. The headers take row 0, so entry r goes to row r + 1.
            const int type = v.typeId();
            if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Double)
                book.writeNumber(r + 1, c, v.toDouble(), centred);
            else
                book.writeText(r + 1, c, v.toString(), centred);
        }
    }
    return book.save(path);
}

} // namespace ListWorkbook
