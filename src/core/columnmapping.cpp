#include "core/columnmapping.h"

#include "core/helpers.h"
#include "core/namerules.h"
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

// Whether any of columns `firstColumn` to `lastColumn` of `row` holds text (from 1).
bool holdsText(const SheetData& sheet, int row, int firstColumn, int lastColumn)
{
    if (row < 1 || row > sheet.rows.size())
        return false;
    // A column far past the sheet (a mapping may name one) holds nothing to look at.
    const int last = std::min(lastColumn, int(sheet.rows[row - 1].size()));
    for (int column = firstColumn; column <= last; ++column)
        if (!sheet.cell(row - 1, column - 1).trimmed().isEmpty())
            return true;
    return false;
}

} // namespace

int filledRowsBelow(const SheetData& sheet, int row, int firstColumn, int lastColumn, int step)
{
    int filled = 0;
    for (int below = row + step; below <= sheet.rows.size(); below += step)
        filled += holdsText(sheet, below, firstColumn, lastColumn) ? 1 : 0;
    return filled;
}

ImportSheet::ImportSheet(const SheetData& sheet) : m_sheet(NameRules::ordinaryCells(sheet))
{
    // An empty column between titles hides none of the titles after it: the clerk maps by the
    // column's number, so each title keeps the number of its own column.
    for (int column = 1; column <= TitlesRead; ++column) {
        const QString title = withoutBlanks(cell(1, column));
        if (title.isEmpty())
            continue;
        ++m_titlesFilled;
        m_lastTitleColumn = column;
        if (column <= TitlesListed) {
            m_titles.resize(column - 1);
            m_titles << title;
        }
    }
}

bool ImportSheet::hasTitleRow() const
{
    return !withoutBlanks(cell(1, 1)).isEmpty() && m_titlesFilled < TitlesRead;
}

bool ImportSheet::hasBannerRow() const
{
    // A banner merged across the table reads in every cell it covers: still one text.
    const bool merged = std::any_of(m_sheet.merges.cbegin(), m_sheet.merges.cend(), [&](const SheetData::Range& m) {
        return m.firstRow == 0 && m.firstCol == 0 && m.lastCol + 1 >= m_lastTitleColumn;
    });
    if ((m_titlesFilled != 1 && !merged) || withoutBlanks(cell(1, 1)).isEmpty())
        return false;
    int below = 0;
    for (int column = 1; column <= TitlesRead; ++column)
        below += cell(2, column).trimmed().isEmpty() ? 0 : 1;
    return below > 1;
}

QString ImportSheet::listing() const
{
    QString out;
    for (int i = 0; i < m_titles.size(); ++i)
        if (!m_titles[i].isEmpty())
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

// Why the data cannot end at `endRow`, the first row missing column 1 or 2, or nullopt. Text on
// that row or below it, in column 1 up to the last column the mapping reads, would be dropped
// without a word: a blank line, a merged cell or a formula with no stored value each leave such
// a hole, so the sheet is refused naming the row.
std::optional<QString> endProblem(const ImportSheet& sheet, const ColumnMapping& mapping, int endRow)
{
    int lastColumn = 2;
    for (const int column : mapping.columns)
        lastColumn = std::max(lastColumn, column);
    if (const QString total = TextRules::totalRowRefusal(sheet.data().rows.value(endRow - 1)); !total.isEmpty())
        return total;
    const QString where = u"第1列或第2列为空"_s;
    if (const int following = filledRowsBelow(sheet.data(), endRow, 1, lastColumn); following > 0)
        return where + u"，但它下面还有 "_s + QString::number(following)
            + u" 行写有内容：这一行以下的行不会被读入，表格可能已损坏（空行、合并的单元格或没有保存值的公式）。"
              u"请删去空行或补上第1列和第2列后再导入。"_s;
    if (holdsText(sheet.data(), endRow, 1, lastColumn))
        return where + u"，但这一行写有内容：这一行不会被读入。请补上第1列和第2列或删去这一行后再导入。"_s;
    return std::nullopt;
}

// A date or a logical value in a mapped cell of `row`: no field a mapping fills takes one; nor
// one value merged over two fields.
QString typedCell(const ImportSheet& sheet, const ColumnMapping& mapping, int row)
{
    QVector<int> mapped;
    for (const int column : mapping.columns)
        if (column >= 1) {
            if (QString why = sheet.data().textRefusal(row - 1, column - 1); !why.isEmpty())
                return why;
            mapped << column - 1;
        }
    return sheet.data().mergeRefusal(row - 1, mapped);
}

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
        if (const QString total = TextRules::totalRowRefusal(sheet.data().rows.value(row - 1)); !total.isEmpty()) {
            out.refused.push_back({row, total});
            continue;
        }
        if (const QString why = typedCell(sheet, mapping, row); !why.isEmpty()) {
            out.refused.push_back({row, why});
            continue;
        }
        if (check) {
            if (const std::optional<QString> why = check(values)) {
                out.refused.push_back({row, *why});
                continue;
            }
        }
        out.rows.push_back({row, values});
    }
    if (!passOverEmpty)
        if (const std::optional<QString> why = endProblem(sheet, mapping, endRow))
            out.refused.push_back({endRow, *why});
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
