#include "choosethree/choicedivisionworkbook.h"

#include "platform/workbook.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

constexpr double ColumnFactor = 1.25;
constexpr double CountColumnFactor = 1.875;

QString place(int row, int column)
{
    return u"第 "_s + QString::number(row + 1) + u" 行 "_s + QChar(u'A' + column) + u" 列（"_s
        + ChoiceDivisionStorage::fields()[column] + u"）"_s;
}

QString refusal(int row, int column, const QString& value, const QString& why)
{
    return place(row, column) + u"“"_s + value + u"”"_s + why + u"，不支持导入！"_s;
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

Result<Loaded> read(const SheetData& sheet, const QStringList& subjects)
{
    if (sheet.cell(0, 0).trimmed() != u"选课组成"_s)
        return Result<Loaded>::failure(u"1行第一列不是 选课组成，不支持导入！"_s);
    if (sheet.cell(0, 1).trimmed() != u"人数"_s)
        return Result<Loaded>::failure(u"1行第二列不是 人数，不支持导入！"_s);
    Loaded out;
    QHash<int, int> numbers;   // 班号 to the row that has it
    int r = 1;
    // A reinforcement class has no 选课组成: its row is read, not taken for the end.
    const auto ends = [&sheet](int row) {
        return sheet.cell(row, 0).trimmed().isEmpty() && !sheet.cell(row, 5).contains(u"加强"_s);
    };
    for (; !ends(r); ++r) {
        QStringList cells;
        for (int c = 0; c < ChoiceDivisionStorage::fields().size(); ++c)
            cells << sheet.cell(r, c).trimmed();
        ChoiceDivisionRow row;
        row.composition = cells[0];
        row.countText = cells[1];
        row.count = wholeNumber(cells[1]);
        if (!row.count && !(cells[1].isEmpty() && cells[5].contains(u"加强"_s)))
            return Result<Loaded>::failure(refusal(r, 1, cells[1], u"不是人数"_s));
        row.offered = cells[2];
        if (!row.offered.isEmpty() && !isSubjectList(row.offered, subjects))
            return Result<Loaded>::failure(refusal(r, 2, cells[2], u"不是本窗科目的开设课程"_s));
        row.lacking = cells[3];
        row.surplus = cells[4];
        row.remark = cells[5];
        row.numberText = cells[6];
        const std::optional<int> number = wholeNumber(cells[6]);
        if (!number)
            return Result<Loaded>::failure(refusal(r, 6, cells[6], u"不是整数班号"_s));
        if (numbers.contains(*number))
            return Result<Loaded>::failure(refusal(r, 6, cells[6], u"与第 "_s + QString::number(numbers[*number] + 1)
                                                                       + u" 行的班号重复"_s));
        numbers.insert(*number, r);
        row.grade = cells[7];
        row.label = cells[8];
        out.rows << row;
    }
    out.message = u"完成导入。结束在空行:第 "_s + QString::number(r + 1) + u" 行。"_s;
    return out;
}

} // namespace ChoiceDivisionWorkbook
