#pragma once

#include "platform/workbook.h"

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>
#include <zip.h>

#include <list>

// An .xlsx package written from the XML of its parts, for tests that need cells as Excel stores
// them and no writer of ours makes: a number under a format, a date, a logical value, a merged
// range, NaN, a hidden or a chart sheet.
namespace XlsxParts {

struct Sheet {
    QString name;
    QString xml;         // the worksheet part; empty for a chart sheet
    bool hidden = false;
};

// Cell styles, by the s attribute a cell gives: 0 General, 1 "00000000000", 2 the built-in date
// (14), 3 a date written as yyyy"年"m"月"d"日", 4 the built-in East Asian date 31, 5 "0.00",
// 6 Chinese numerals ("[DBNum1]": 1 shown as 一).
inline QString styles()
{
    return QStringLiteral(
        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<numFmts count=\"4\"><numFmt numFmtId=\"164\" formatCode=\"00000000000\"/>"
        "<numFmt numFmtId=\"165\" formatCode=\"yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;\"/>"
        "<numFmt numFmtId=\"166\" formatCode=\"0.00\"/>"
        "<numFmt numFmtId=\"167\" formatCode=\"[DBNum1][$-804]General\"/></numFmts>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"14\"/></cellStyleXfs>"
        "<cellXfs count=\"7\"><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"14\"/><xf numFmtId=\"165\"/>"
        "<xf numFmtId=\"31\"/><xf numFmtId=\"166\"/><xf numFmtId=\"167\"/></cellXfs></styleSheet>");
}

inline QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

// "B3" for row 2, column 1 (both from 0).
inline QString address(int row, int col)
{
    QString letters;
    for (int n = col + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters + QString::number(row + 1);
}

// A worksheet of inline texts; `cells` gives the whole <c> element of a cell instead (its r
// attribute included), `merges` the merged ranges.
inline QString sheetXml(const QVector<QStringList>& rows, const QMap<QPair<int, int>, QString>& cells = {},
                        const QVector<SheetData::Range>& merges = {})
{
    int rowCount = int(rows.size());
    int colCount = 0;
    for (const QStringList& row : rows)
        colCount = std::max(colCount, int(row.size()));
    for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
        rowCount = std::max(rowCount, it.key().first + 1);
        colCount = std::max(colCount, it.key().second + 1);
    }
    QString xml = QStringLiteral("<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>");
    for (int r = 0; r < rowCount; ++r) {
        xml += QStringLiteral("<row r=\"%1\">").arg(r + 1);
        for (int c = 0; c < colCount; ++c) {
            if (const auto own = cells.constFind({r, c}); own != cells.cend()) {
                xml += *own;
                continue;
            }
            const QString text = rows.value(r).value(c);
            if (!text.isEmpty())
                xml += QStringLiteral("<c r=\"%1\" t=\"inlineStr\"><is><t xml:space=\"preserve\">%2</t></is></c>")
                           .arg(address(r, c), escaped(text));
        }
        xml += QStringLiteral("</row>");
    }
    xml += QStringLiteral("</sheetData>");
    if (!merges.isEmpty()) {
        xml += QStringLiteral("<mergeCells count=\"%1\">").arg(merges.size());
        for (const SheetData::Range& m : merges)
            xml += QStringLiteral("<mergeCell ref=\"%1:%2\"/>").arg(address(m.firstRow, m.firstCol), address(m.lastRow, m.lastCol));
        xml += QStringLiteral("</mergeCells>");
    }
    return xml + QStringLiteral("</worksheet>");
}

// A number cell under style `style` (see styles()).
inline QString number(int row, int col, const QString& value, int style = 0)
{
    return QStringLiteral("<c r=\"%1\" s=\"%2\"><v>%3</v></c>").arg(address(row, col)).arg(style).arg(value);
}

// A logical value.
inline QString boolean(int row, int col, bool value)
{
    return QStringLiteral("<c r=\"%1\" t=\"b\"><v>%2</v></c>").arg(address(row, col), value ? QStringLiteral("1") : QStringLiteral("0"));
}

// The package of `sheets`; `activeTab` the sheet in front, or -1 for a workbook that does not say.
inline bool write(const QString& path, const QVector<Sheet>& sheets, int activeTab = -1)
{
    const QString main = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
    const QString rel = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
    QString workbook = QStringLiteral("<workbook xmlns=\"%1\" xmlns:r=\"%2\">").arg(main, rel);
    if (activeTab >= 0)
        workbook += QStringLiteral("<bookViews><workbookView activeTab=\"%1\"/></bookViews>").arg(activeTab);
    workbook += QStringLiteral("<sheets>");
    QString rels = QStringLiteral("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">");
    QMap<QString, QByteArray> parts;
    for (int i = 0; i < sheets.size(); ++i) {
        const Sheet& s = sheets[i];
        const bool chart = s.xml.isEmpty();
        const QString part = chart ? QStringLiteral("chartsheets/sheet%1.xml").arg(i + 1)
                                   : QStringLiteral("worksheets/sheet%1.xml").arg(i + 1);
        workbook += QStringLiteral("<sheet name=\"%1\" sheetId=\"%2\" r:id=\"rId%2\"%3/>")
                        .arg(escaped(s.name))
                        .arg(i + 1)
                        .arg(s.hidden ? QStringLiteral(" state=\"hidden\"") : QString());
        rels += QStringLiteral("<Relationship Id=\"rId%1\" Type=\"%2/%3\" Target=\"%4\"/>")
                    .arg(i + 1)
                    .arg(rel, chart ? QStringLiteral("chartsheet") : QStringLiteral("worksheet"), part);
        parts.insert(QStringLiteral("xl/") + part,
                     chart ? QStringLiteral("<chartsheet xmlns=\"%1\"/>").arg(main).toUtf8() : s.xml.toUtf8());
    }
    workbook += QStringLiteral("</sheets></workbook>");
    rels += QStringLiteral("<Relationship Id=\"rIdS\" Type=\"%1/styles\" Target=\"styles.xml\"/></Relationships>").arg(rel);
    parts.insert(QStringLiteral("[Content_Types].xml"),
                 QByteArray("<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"));
    parts.insert(QStringLiteral("_rels/.rels"),
                 QStringLiteral("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                "<Relationship Id=\"r1\" Type=\"%1/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>")
                     .arg(rel)
                     .toUtf8());
    parts.insert(QStringLiteral("xl/workbook.xml"), workbook.toUtf8());
    parts.insert(QStringLiteral("xl/_rels/workbook.xml.rels"), rels.toUtf8());
    parts.insert(QStringLiteral("xl/styles.xml"), styles().toUtf8());

    QFile::remove(path);
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        return false;
    std::list<QByteArray> kept;   // libzip reads the buffers when the archive closes
    for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
        kept.push_back(it.value());
        zip_source_t* source = zip_source_buffer(zip, kept.back().constData(), zip_uint64_t(kept.back().size()), 0);
        if (!source || zip_file_add(zip, it.key().toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            zip_discard(zip);
            return false;
        }
    }
    return zip_close(zip) == 0;
}

} // namespace XlsxParts
