#include "selection/adjustmentexport.h"

#include "platform/workbook.h"

using namespace Qt::StringLiterals;

namespace AdjustmentExport {

Status write(const QString& path, const QStringList& headers, const QVector<QStringList>& rows)
{
    WorkbookWriter book;
    book.addSheet(u"Sheet1"_s);
    CellFormat centred;
    centred.hAlign = CellFormat::HAlign::Center;
    centred.vAlign = CellFormat::VAlign::Center;
    const int columns = static_cast<int>(headers.size());
    // Every column a quarter wider than a new sheet's, the second (the names) half as wide again.
    const double wide = WorkbookStandard::ColumnWidth * 1.25;
    if (columns > 0)
        book.setColumnWidth(0, columns - 1, wide);
    if (columns > 1)
        book.setColumnWidth(1, 1, wide * 1.5);
    for (int c = 0; c < columns; ++c)
        book.writeText(0, c, headers[c], centred);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            if (!rows[r][c].isEmpty())
                book.writeText(r + 1, c, rows[r][c], centred);
    return book.save(path);
}

} // namespace AdjustmentExport
