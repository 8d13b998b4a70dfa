/*
 * Writes the roster to a workbook in one of two layouts: a flat table of every field, or a parent
 * receipt with one block per student. Each writer gets one sheet, column widths scaled from the
 * workbook's standard width, and text cells in either the plain centred format or the bordered
 * title format, then saves. The save's Status is returned. Rows are written in the order they
 * arrive.
 */
#include "selection/rosterworkbooks.h"

#include "platform/workbook.h"

using namespace Qt::StringLiterals;

namespace RosterWorkbooks {

namespace {

constexpr double Wide = WorkbookStandard::ColumnWidth * 1.25;

CellFormat centred()
{
    CellFormat f;
    f.hAlign = CellFormat::HAlign::Center;
    f.vAlign = CellFormat::VAlign::Center;
    return f;
}

// Header cells of both sheets: the centred format with a border and a larger font.
CellFormat title()
{
    CellFormat f = centred();
    f.border = true;
    f.fontSize = 16;
    return f;
}

} // namespace

QString receiptRemark(const QString& remark)
{
    // "XK" is two characters, so the kept part starts two past the match; "abcXKphys" gives
    // "phys". With no match, indexOf gives -1 and the whole remark is returned.
    const qsizetype at = remark.indexOf(u"XK"_s);
    return at < 0 ? remark : remark.mid(at + 2);
}

Status writeTable(const QString& path, const QVector<RosterStudent>& rows)
{
    const QStringList& fields = RosterStorage::fields();
    WorkbookWriter w;
    w.addSheet(u"当前表内容"_s);
    w.setColumnWidth(0, 0, Wide * 0.3);
    w.setColumnWidth(1, 4, Wide);
    w.setColumnWidth(5, 5, Wide * 1.5);
    w.setColumnWidth(6, 6, Wide * 2.2);
    // Field names take sheet row 0, so student r lands on sheet row r + 1.
    for (int p = 0; p < fields.size(); ++p)
        w.writeText(0, p, fields[p], title());
    for (int r = 0; r < rows.size(); ++r)
        for (int p = 0; p < fields.size(); ++p)
            w.writeText(r + 1, p, rows[r].field(p), centred());
    return w.save(path);
}

Status writeReceipt(const QString& path, const QVector<RosterStudent>& rows)
{
    const QStringList& fields = RosterStorage::fields();
    // The receipt loop starts at field 1, so field 0 is never shown and field p lands in column p
    // - 1.
    const int last = static_cast<int>(fields.size()) - 1;   // 备注, shown as "选课"
    WorkbookWriter w;
    w.addSheet(u"家长回执"_s);
    w.setColumnWidth(0, 0, Wide * 0.6);
    w.setColumnWidth(1, 3, Wide);
    w.setColumnWidth(4, 4, Wide * 0.6 * 2);
    w.setColumnWidth(5, 5, Wide * 3);
    for (int n = 0; n < rows.size(); ++n) {
        // Each student owns five sheet rows from 5n. Only the first three are written: titles,
        // values, signature line. The other two stay blank. For n = 2 the rows are 10, 11 and 12.
        const int top = 5 * n;
        for (int p = 1; p <= last; ++p) {
            w.writeText(top, p - 1, p == last ? u"选课"_s : fields[p], title());
            const QString value = p == last ? receiptRemark(rows[n].remark) : rows[n].field(p);
            w.writeText(top + 1, p - 1, value, centred());
        }
        // The signature label sits under the third column from the end of the written fields.
        w.writeText(top + 2, last - 2, u"家长签字："_s, centred());
    }
    return w.save(path);
}

} // namespace RosterWorkbooks
