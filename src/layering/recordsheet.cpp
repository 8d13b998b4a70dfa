/*
 * Writes one list as a workbook of a single sheet through WorkbookWriter, choosing for each cell
 * between blank, number and text.
 */
#include "layering/recordsheet.h"

#include "core/helpers.h"
#include "platform/workbook.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace RecordSheet {

QString emptyMessage()
{
    return u"表为空！"_s;
}

Status write(const QString& path, const QString& sheetName, const QStringList& fields,
             const QVector<QVariantList>& rows, const QStringList& countFields)
{
    // An empty list is refused before any workbook is made, so no file is written.
    if (rows.isEmpty())
        return Status::failure(emptyMessage());
    WorkbookWriter book;
    book.addSheet(sheetName);
    const int lastRow = static_cast<int>(rows.size());
    const int lastCol = static_cast<int>(fields.size()) - 1;
    // Each cell's frame is chosen from its place in the block, rows 0 to lastRow and columns 0 to
    // lastCol.
    const auto format = [&](int r, int c) { return framedCell(r, c, lastRow, lastCol); };
    // At most fifteen digits, so a longer digit run stays text.
    static const QRegularExpression digits(u"^\\d{1,15}$"_s);
    for (int c = 0; c <= lastCol; ++c)
        book.writeText(0, c, fields[c], format(0, c));
    for (int r = 1; r <= lastRow; ++r) {
        const QVariantList& row = rows[r - 1];
        for (int c = 0; c <= lastCol; ++c) {
            // A row shorter than fields gives a default QVariant for its missing columns.
            const QVariant value = row.value(c);
            const QString text = Helpers::valueText(value);
            const int type = value.typeId();
            // Only these three types count as stored numbers; a digit string outside the fields
            // named in countFields goes out as text.
            const bool number = type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Double;
            // An empty text is written blank even when the value has a number type.
            if (text.isEmpty())
                book.writeBlank(r, c, format(r, c));
            else if (number || (countFields.contains(fields[c]) && digits.match(text).hasMatch()))
                book.writeNumber(r, c, value.toDouble(), format(r, c));
            else
                book.writeText(r, c, text, format(r, c));
        }
    }
    return book.save(path);
}

} // namespace RecordSheet
