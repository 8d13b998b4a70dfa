#include "core/columnmapping.h"

#include "core/helpers.h"
#include "core/textrules.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QString withoutBlanks(const QString& text)
{
    QString out = text.trimmed();
    out.remove(u' ');
    return out;
}

} // namespace

int filledRowsBelow(const SheetData& sheet, int row, int firstColumn, int lastColumn, int step)
{
    int filled = 0;
    for (int below = row + step; below <= sheet.rows.size(); below += step) {
        bool any = false;
        for (int column = firstColumn; column <= lastColumn && !any; ++column)
            any = !sheet.cell(below - 1, column - 1).trimmed().isEmpty();
        filled += any ? 1 : 0;
    }
    return filled;
}

ImportSheet::ImportSheet(SheetData sheet) : m_sheet(std::move(sheet))
{
    for (int column = 1; column <= TitlesRead; ++column) {
        const QString title = withoutBlanks(cell(1, column));
        if (title.isEmpty())
            break;
        ++m_titlesFilled;
        if (column <= TitlesListed)
            m_titles << title;
    }
}

bool ImportSheet::hasTitleRow() const
{
    return m_titlesFilled > 0 && m_titlesFilled < TitlesRead;
}

QString ImportSheet::listing() const
{
    QString out;
    for (int i = 0; i < m_titles.size(); ++i)
        out += QString::number(i + 1) + u':' + m_titles[i] + u"   \r\n"_s;
    return out;
}

int ImportSheet::endRow() const
{
    int row = 2;
    while (!cell(row, 1).trimmed().isEmpty() && !cell(row, 2).trimmed().isEmpty())
        ++row;
    return row;
}

QString ImportSheet::cell(int row, int column) const
{
    return m_sheet.cell(row - 1, column - 1);
}

int ColumnMapping::columnFromAnswer(const std::optional<QString>& answer)
{
    if (!answer || answer->trimmed().isEmpty())
        return LeftOut;
    const double value = Helpers::leadingNumber(answer->trimmed());
    if (value < 0)
        return LeftOut;
    // Far beyond any sheet: the field is simply not found there.
    return static_cast<int>(std::lround(std::min(value, 1e6)));
}

int ColumnMapping::columnOf(const QString& field) const
{
    const qsizetype at = fields.indexOf(field);
    return at < 0 ? LeftOut : columns.value(at, LeftOut);
}

bool ColumnMapping::maps(const QStringList& required) const
{
    for (const QString& field : required)
        if (columnOf(field) < 1)
            return false;
    return true;
}

bool ColumnMapping::mapsAny() const
{
    return std::any_of(columns.begin(), columns.end(), [](int c) { return c >= 1; });
}

namespace {

MappedRows take(const ImportSheet& sheet, const ColumnMapping& mapping, const RowCheck& check, int endRow,
                bool passOverEmpty)
{
    MappedRows out;
    out.endRow = endRow;
    for (int row = 2; row < out.endRow; ++row) {
        QStringList values;
        for (int i = 0; i < mapping.fields.size(); ++i) {
            const int column = mapping.columns.value(i, ColumnMapping::LeftOut);
            values << (column >= 1 ? sheet.cell(row, column).trimmed() : QString());
        }
        if (passOverEmpty && values.join(QString()).isEmpty())
            continue;
        if (check) {
            if (const std::optional<QString> why = check(values)) {
                out.refused.push_back({row, *why});
                continue;
            }
        }
        out.rows.push_back({row, values});
    }
    return out;
}

} // namespace

MappedRows takeRows(const ImportSheet& sheet, const ColumnMapping& mapping, const RowCheck& check)
{
    return take(sheet, mapping, check, sheet.endRow(), false);
}

MappedRows takeEveryRow(const ImportSheet& sheet, const ColumnMapping& mapping, const RowCheck& check)
{
    return take(sheet, mapping, check, sheet.lastRow() + 1, true);
}

namespace {

QStringList refusedLines(const QVector<RefusedRow>& refused)
{
    QStringList lines;
    for (const RefusedRow& r : refused)
        lines << u"第 "_s + QString::number(r.sheetRow) + u" 行："_s + r.reason;
    return lines;
}

} // namespace

QString refusedRowsText(const QVector<RefusedRow>& refused)
{
    return refusedLines(refused).join(u'\n');
}

QString refusedSheetText(const QVector<RefusedRow>& refused, const QString& closing)
{
    return u"EXCEL表内有 "_s + QString::number(refused.size()) + u" 行不合规定，整表未导入，请修改后重新导入：\n"_s
        + TextRules::sheetRefusal(refusedLines(refused), closing);
}
