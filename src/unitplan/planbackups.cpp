/*
 * Copies the plan window's two grids into plain Tables, each holding the field names plus rows of
 * values read by field name, and writes each Table as a one-sheet workbook through WorkbookWriter.
 * Row 0 holds the field names and data starts at row 1. Both writers go through writeValue, which
 * picks a blank, numeric or text cell for each value. The replies sheet frames every cell, while
 * the plan sheet only centres cells and sets column widths.
 */
#include "unitplan/planbackups.h"

#include "core/rowtablemodel.h"
#include "platform/workbook.h"
#include "selection/replytablemodel.h"

using namespace Qt::StringLiterals;

namespace PlanBackups {

Table fromReplies(const ReplyTableModel& replies)
{
    Table t{replies.fields(), {}};
    t.rows.reserve(replies.rowCount());
    // Rows come in whatever order and filter the model currently exposes.
    for (int r = 0; r < replies.rowCount(); ++r) {
        QVariantList row;
        for (const QString& field : t.fields)
            row << replies.value(r, field);
        t.rows << row;
    }
    return t;
}

Table fromPlan(const RowTableModel& plan)
{
    Table t{plan.fields(), {}};
    t.rows.reserve(plan.rowCount());
    for (int r = 0; r < plan.rowCount(); ++r) {
        QVariantList row;
        for (const QString& field : t.fields)
            row << plan.value(r, field);
        t.rows << row;
    }
    return t;
}

QString repliesEntry()
{
    return u"Excel备份[左表-选课回信统计]"_s;
}

QString planEntry()
{
    return u"Excel备份[右表-走班单元计划]"_s;
}

QString repliesFileName()
{
    return u"选课回信统计表.xlsx"_s;
}

QString planFileName()
{
    return u"走班单元计划表.xlsx"_s;
}

QString emptyMessage()
{
    return u"表为空！"_s;
}

namespace {

// Only integer and double types count as numbers. A string such as "12" or a bool is written as
// text.
bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

void writeValue(WorkbookWriter& book, int row, int col, const QVariant& v, const CellFormat& format)
{
    // Null, invalid and empty non-numeric values become blank cells that still carry the format,
    // so the frame lines are drawn round them.
    if (v.isNull() || !v.isValid() || (!isNumber(v) && v.toString().isEmpty()))
        book.writeBlank(row, col, format);
    else if (isNumber(v))
        book.writeNumber(row, col, v.toDouble(), format);
    else
        book.writeText(row, col, v.toString(), format);
}

CellFormat centred()
{
    CellFormat f;
    f.hAlign = CellFormat::HAlign::Center;
    f.vAlign = CellFormat::VAlign::Center;
    return f;
}

} // namespace

Status writeReplies(const Table& table, const QString& path)
{
    WorkbookWriter book;
    book.addSheet(u"选课回信统计表"_s);
    // The header takes row 0, so the last data row's index equals the row count. For example, 10
    // rows of 5 fields span rows 0–10 and columns 0–4, and framedCell uses these bounds to place
    // the medium outer frame.
    const int lastRow = int(table.rows.size());
    // With no fields this is -1 and no cell is written.
    const int lastCol = int(table.fields.size()) - 1;
    for (int c = 0; c <= lastCol; ++c)
        book.writeText(0, c, table.fields[c], framedCell(0, c, lastRow, lastCol));
    for (int r = 0; r < table.rows.size(); ++r)
        for (int c = 0; c <= lastCol; ++c)
            writeValue(book, r + 1, c, table.rows[r].value(c), framedCell(r + 1, c, lastRow, lastCol));
    return book.save(path);
}

Status writePlan(const Table& table, const QString& path)
{
    WorkbookWriter book;
    book.addSheet(u"走班单元计划表"_s);
    const int columns = int(table.fields.size());
    // The second column gets wide × 1.5, which is 1.875 times the standard width.
    const double wide = WorkbookStandard::ColumnWidth * 1.25;
    // Three ranges that do not overlap: a sheet with overlapping column ranges is refused as damaged.
    if (columns > 0)
        book.setColumnWidth(0, 0, wide);
    if (columns > 1)
        book.setColumnWidth(1, 1, wide * 1.5);
    // This range covers every remaining column and exists only when there are at least three.
    if (columns > 2)
        book.setColumnWidth(2, columns - 1, wide);
    const CellFormat format = centred();
    for (int c = 0; c < columns; ++c)
        book.writeText(0, c, table.fields[c], format);
    for (int r = 0; r < table.rows.size(); ++r)
        for (int c = 0; c < columns; ++c)
            writeValue(book, r + 1, c, table.rows[r].value(c), format);
    return book.save(path);
}

} // namespace PlanBackups
