#include "choosethree/choicedivisionworkbook.h"

#include "choosethree/combinationstatistics.h"
#include "core/columnmapping.h"
#include "core/namerules.h"
#include "core/textrules.h"
#include "platform/workbook.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

constexpr double ColumnFactor = 1.25;
constexpr double CountColumnFactor = 1.875;
const QString kNoComposition =
    u"不是本窗科目的选课组成（三科如“/物理/化学/生物/”，合班如“/物理/化学/生物/*20+/物理/化学/地理/*18”）"_s;

QString place(int row, int column)
{
    return u"第 "_s + QString::number(row + 1) + u" 行 "_s + QChar(u'A' + column) + u" 列（"_s
        + ChoiceDivisionStorage::fields()[column] + u"）"_s;
}

QString refusal(int row, int column, const QString& value, const QString& why)
{
    return place(row, column) + u"“"_s + NameRules::shown(value) + u"”"_s + why + u"，不支持导入！"_s;
}

// The faults of a row's texts by the rules of every other door: 年级 and 班别 by NameRules, the
// others free text. 人数, 开设课程 and 班号 are judged by the sheet's own rules besides, and
// 选课组成 by its own rule alone, which no control character passes.
QStringList textProblems(int row, const QStringList& cells)
{
    constexpr int kGrade = 7, kLabel = 8;
    QStringList out;
    for (int c = 1; c < cells.size(); ++c) {
        const QString& field = ChoiceDivisionStorage::fields()[c];
        const QString refused = c == kGrade   ? TextRules::labelRefusal(field, ValueKind::Grade, cells[c])
                                : c == kLabel ? TextRules::labelRefusal(field, ValueKind::ClassLabel, cells[c])
                                              : TextRules::refusal(field, cells[c]);
        if (!refused.isEmpty())
            out << place(row, c) + refused;
    }
    return out;
}

bool isSubjectList(const QString& text, const QStringList& subjects)
{
    if (text.size() < 2 || !text.startsWith(u'/') || !text.endsWith(u'/'))
        return false;
    const QStringList names = text.mid(1, text.size() - 2).split(u'/');
    for (const QString& name : names)
        if (!subjects.contains(name))
            return false;
    return true;
}

std::optional<int> wholeNumber(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value >= 0 ? std::optional<int>(value) : std::nullopt;
}

// 选课组成 as the division writes it: a choice of the window's subjects, or a merged class's
// parts "choice*n" joined by "+", each part a choice and a whole head count. The merges, their
// undo and the seat counts read the subjects and the counts out of this text. A part's choice may
// be empty: the seven-subject statistics count the students of an empty reply as a combination of
// their own, and the merges take that row in like any other.
bool isComposition(const QString& text, const QStringList& subjects)
{
    if (!text.contains(u'*'))
        return CombinationStatistics::isChoiceOf(text, subjects);
    for (const QString& part : text.split(u'+')) {
        const qsizetype star = part.indexOf(u'*');
        if (star < 0 || !wholeNumber(part.mid(star + 1)))
            return false;
        const QString choice = part.left(star);
        if (!choice.isEmpty() && !CombinationStatistics::isChoiceOf(choice, subjects))
            return false;
    }
    return true;
}

// Whether row `row` (from 0) holds nothing in the sheet's columns A to I.
bool isBlankRow(const SheetData& sheet, int row)
{
    for (int c = 0; c < ChoiceDivisionStorage::fields().size(); ++c)
        if (!sheet.cell(row, c).trimmed().isEmpty())
            return false;
    return true;
}

// The rows end at the first blank one (`row`, from 0). Rows below it with text would be dropped
// without a word: a blank line or a formula with no stored value leaves such a hole, so the
// sheet is refused naming the row.
std::optional<QString> gapProblem(const SheetData& sheet, int row)
{
    const int columns = int(ChoiceDivisionStorage::fields().size());
    if (const int following = filledRowsBelow(sheet, row + 1, 1, columns); following > 0)
        return u"第 "_s + QString::number(row + 1) + u" 行是空行，但它下面还有 "_s + QString::number(following)
            + u" 行写有内容：空行以下的行不会被读入，表格可能已损坏（空行、合并的单元格或没有保存值的公式），不支持导入！"
              u"请删去空行后再导入。"_s;
    return std::nullopt;
}

} // namespace

namespace ChoiceDivisionWorkbook {

Status write(const QString& path, const QVector<ChoiceDivisionRow>& rows)
{
    WorkbookWriter book;
    book.addSheet(u"选课分班"_s);
    const QStringList& fields = ChoiceDivisionStorage::fields();
    book.setColumnWidth(0, int(fields.size()) - 1, WorkbookStandard::ColumnWidth * ColumnFactor);
    book.setColumnWidth(1, 1, WorkbookStandard::ColumnWidth * CountColumnFactor);
    CellFormat centred;
    centred.hAlign = CellFormat::HAlign::Center;
    centred.vAlign = CellFormat::VAlign::Center;
    for (int c = 0; c < fields.size(); ++c)
        book.writeText(0, c, fields[c], centred);
    for (int r = 0; r < rows.size(); ++r) {
        const ChoiceDivisionRow& row = rows[r];
        const QStringList texts{row.composition, row.countText, row.offered, row.lacking, row.surplus,
                                row.remark.value_or(QString()), row.numberText, row.grade, row.label};
        for (int c = 0; c < texts.size(); ++c) {
            if (c == 1 && row.count)
                book.writeNumber(r + 1, c, *row.count, centred);
            else if (!texts[c].isEmpty())
                book.writeText(r + 1, c, texts[c], centred);
            else
                book.writeBlank(r + 1, c, centred);
        }
    }
    return book.save(path);
}

Result<Loaded> read(const SheetData& given, const QStringList& subjects)
{
    const SheetData sheet = NameRules::ordinaryCells(given);
    if (sheet.cell(0, 0).trimmed() != u"选课组成"_s)
        return Result<Loaded>::failure(u"1行第一列不是 选课组成，不支持导入！"_s);
    if (sheet.cell(0, 1).trimmed() != u"人数"_s)
        return Result<Loaded>::failure(u"1行第二列不是 人数，不支持导入！"_s);
    Loaded out;
    QStringList problems;
    QHash<int, int> numbers;   // 班号 to the row that has it
    int r = 1;
    for (; !isBlankRow(sheet, r); ++r) {
        QStringList cells;
        for (int c = 0; c < ChoiceDivisionStorage::fields().size(); ++c)
            cells << sheet.cell(r, c).trimmed();
        if (const QString total = TextRules::totalRowRefusal(sheet.rows.value(r)); !total.isEmpty()) {
            problems << u"第 "_s + QString::number(r + 1) + u" 行："_s + total;
            continue;
        }
        if (const QString typed = sheet.textRefusal(r, 0, int(cells.size()) - 1); !typed.isEmpty())
            problems << u"第 "_s + QString::number(r + 1) + u" 行："_s + typed;
        if (const QString merged = sheet.mergeRefusal(r, SheetData::firstColumns(int(cells.size()))); !merged.isEmpty())
            problems << u"第 "_s + QString::number(r + 1) + u" 行："_s + merged;
        problems << textProblems(r, cells);
        ChoiceDivisionRow row;
        row.composition = cells[0];
        if (!row.composition.isEmpty() && !isComposition(row.composition, subjects))
            problems << refusal(r, 0, cells[0], kNoComposition);
        row.countText = cells[1];
        row.count = wholeNumber(cells[1]);
        if (!row.count && !(cells[1].isEmpty() && cells[5].contains(u"加强"_s)))
            problems << refusal(r, 1, cells[1], u"不是人数"_s);
        row.offered = cells[2];
        if (!row.offered.isEmpty() && !isSubjectList(row.offered, subjects))
            problems << refusal(r, 2, cells[2], u"不是本窗科目的开设课程"_s);
        row.lacking = cells[3];
        row.surplus = cells[4];
        // The division's own steps leave a merged class's parts an empty 备注, never Null.
        row.remark = cells[5].isEmpty() ? u""_s : cells[5];
        row.numberText = cells[6];
        const std::optional<int> number = wholeNumber(cells[6]);
        if (!number)
            problems << refusal(r, 6, cells[6], u"不是整数班号"_s);
        else if (numbers.contains(*number))
            problems << refusal(r, 6, cells[6], u"与第 "_s + QString::number(numbers[*number] + 1) + u" 行的班号重复"_s);
        else
            numbers.insert(*number, r);
        row.grade = cells[7];
        row.label = cells[8];
        out.rows << row;
    }
    if (const std::optional<QString> gap = gapProblem(sheet, r))
        problems << *gap;
    if (!problems.isEmpty())
        return Result<Loaded>::failure(TextRules::sheetRefusal(problems, u"选课分班表未改动。"_s));
    out.message = u"完成导入。结束在空行:第 "_s + QString::number(r + 1) + u" 行。"_s;
    return out;
}

} // namespace ChoiceDivisionWorkbook
