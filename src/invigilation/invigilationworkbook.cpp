/*
 * Writes an invigilation plan to a workbook file. write adds one sheet per grade through
 * writeSheet, in plan order, and then saves. reminder only supplies a fixed notice.
 */
#include "invigilation/invigilationworkbook.h"

#include "platform/workbook.h"

using namespace Qt::StringLiterals;

namespace InvigilationWorkbook {

namespace {

constexpr int SheetRowOffset = 2;   // two empty rows above the table

void writeSheet(WorkbookWriter& book, const GradeTable& table, bool twoPerRoom)
{
    book.addSheet(table.grade());
    const double w = WorkbookStandard::ColumnWidth;
    book.setColumnWidth(0, 1, 1.62 * w);
    // Columns 0 and 1 get 1.62 widths, and columns 2 up to the last column (at least up to 2) get
    // 1.35. With two per room, columns 2 to 14 are set again to three widths.
    book.setColumnWidth(2, std::max(table.columnCount() - 1, 2), 1.35 * w);
    if (twoPerRoom)
        book.setColumnWidth(2, 14, 3 * w);   // C to O hold two names
    CellFormat plain;
    plain.vAlign = CellFormat::VAlign::Center;
    CellFormat heading = plain;
    heading.bold = true;
    for (int r = 0; r < table.rowCount(); ++r) {
        // Row 0 is always written, in bold. A later row with an empty label cell is skipped, such
        // as the blank row kept at the end. Table row 4 lands on sheet row 6.
        if (r > 0 && table.text(r, GradeTable::LabelColumn).isEmpty())
            continue;   // a row without a label stays empty on the sheet
        for (int c = 0; c < table.columnCount(); ++c)
            book.writeText(r + SheetRowOffset, c, table.text(r, c), r == 0 ? heading : plain);
    }
}

} // namespace

QString reminder()
{
    return u"提示：在导出监考表之前，请先确认名单正确性并输入开考时间和终考时间。"_s;
}

Status write(const InvigilationPlan& plan, bool twoPerRoom, const QString& path)
{
    WorkbookWriter book;
    for (const GradeTable& table : plan.grades)
        writeSheet(book, table, twoPerRoom);
    // An empty plan still gets one sheet named Sheet1, so the saved workbook always has a sheet.
    if (plan.grades.isEmpty())
        book.addSheet(u"Sheet1"_s);
    return book.save(path);
}

} // namespace InvigilationWorkbook
