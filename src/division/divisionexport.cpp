/*
 * Writes the division table either as TAB-separated lines or as a framed workbook sheet, refusing
 * first when the table has more classes than DivisionTable::MaxClasses. textLines builds every
 * line in memory, and writeText passes them to TextFile only when nothing was refused.
 * writeWorkbook fills a WorkbookWriter and saves it once at the end.
 */
#include "division/divisionexport.h"

#include "division/divisiontable.h"
#include "platform/textfile.h"
#include "platform/workbook.h"

using namespace Qt::StringLiterals;

namespace DivisionExport {
namespace {

bool isNumber(const QVariant& v)
{
    // Only integer and double types count as numbers, so a numeric string is written as text.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// Even positions (the key, 班别, the periods) without a value read "0"; odd ones read empty.
QString cellText(const QVariantList& row, int position)
{
    const QVariant v = row.value(position);
    // For example, a null at position 4 (periods) writes "0", while a null at position 3 (a
    // teacher) writes nothing.
    if (v.isNull())
        return position % 2 == 0 ? u"0"_s : QString();
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

// A file the imports would refuse is not written: the clerk would find out only when reading it back.
QString sizeRefusal(const RowSet& table)
{
    // A table of exactly MaxClasses classes is accepted.
    if (table.rows.size() <= DivisionTable::MaxClasses)
        return {};
    return u"分工表有"_s + QString::number(table.rows.size()) + u"个班级，超过"_s
        + QString::number(DivisionTable::MaxClasses) + u"个班级上限，导出的文件不能再导入，没有导出。"_s;
}

} // namespace

QString emptyRefusal(const RowSet& table)
{
    return table.rows.isEmpty() ? u"表为空！"_s : QString();
}

Result<QStringList> textLines(const RowSet& table)
{
    if (const QString refused = sizeRefusal(table); !refused.isEmpty())
        return Result<QStringList>::failure(refused);
    QStringList lines;
    QString title;
    // Each title field is followed by a TAB, including the last.
    for (const QString& field : table.fields)
        title += field + u'\t';
    lines << title;
    for (const QVariantList& row : table.rows) {
        QString line;
        for (int p = 0; p < table.fields.size(); ++p) {
            // From position 4 on, even positions hold periods and the position before holds that
            // course's teacher. For example, row[3] empty with row[4] = 2 stops the whole export
            // and names column 4.
            if (p >= 4 && p % 2 == 0 && row.value(p - 1).toString().isEmpty() && row.value(p).toDouble() > 0)
                return Result<QStringList>::failure(u"第"_s + QString::number(p)
                                                    + u" 列 出现节数但无对应任教名，导出无效， 请检查修改后重新导出！"_s);
            line += cellText(row, p) + u'\t';
        }
        lines << line;
    }
    return lines;
}

Status writeText(const RowSet& table, const QString& path)
{
    const Result<QStringList> lines = textLines(table);
    if (!lines)
        return Status::failure(lines.error());
    if (Status s = TextFile::writeLines(path, *lines); !s)
        return Status::failure(u"分工表文件没有写出："_s + s.error());
    return {};
}

Status writeWorkbook(const RowSet& table, const QString& path)
{
    if (const QString refused = sizeRefusal(table); !refused.isEmpty())
        return Status::failure(refused);
    WorkbookWriter book;
    book.addSheet(QString::fromUtf8(SheetName));
    // Row 0 of the sheet is the header, so class rows run from 1 to the class count.
    const int lastRow = int(table.rows.size());
    const int lastCol = int(table.fields.size()) - 1;
    const auto format = [&](int r, int c) { return framedCell(r, c, lastRow, lastCol); };
    for (int c = 0; c <= lastCol; ++c)
        book.writeText(0, c, c == 0 ? u"序"_s : table.fields[c], format(0, c));
    for (int r = 1; r <= lastRow; ++r) {
        const QVariantList& row = table.rows[r - 1];
        for (int c = 0; c <= lastCol; ++c) {
            const QVariant v = row.value(c);
            // A null value becomes a blank cell, a numeric type a number, and anything else text.
            if (v.isNull())
                book.writeBlank(r, c, format(r, c));
            else if (isNumber(v))
                book.writeNumber(r, c, v.toDouble(), format(r, c));
            else
                book.writeText(r, c, v.toString(), format(r, c));
        }
    }
    if (Status s = book.save(path); !s)
        return Status::failure(u"分工表工作簿没有写出："_s + s.error());
    return {};
}

Status writeEmptyWorkbook(const QString& path)
{
    WorkbookWriter book;
    book.addSheet(u"Sheet1"_s);
    return book.save(path);
}

} // namespace DivisionExport
