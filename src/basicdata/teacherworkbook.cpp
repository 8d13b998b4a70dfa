#include "basicdata/teacherworkbook.h"

#include "core/columnmapping.h"
#include "core/namerules.h"
#include "core/numbercells.h"
#include "core/textrules.h"
#include "platform/workbook.h"

#include <QHash>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The list's own rule reads a name or phone without line breaks and spaces; what is left is
// trimmed as every door trims, and stored as checked.
QString withoutBreaksAndBlanks(QString text)
{
    text.remove(u'\n');
    text.remove(u'\r');
    text.remove(u' ');
    return NameRules::trimmed(text);
}

QString rowText(int row)
{
    return u"第 "_s + QString::number(row) + u" 行"_s;
}

// Why the row cannot be taken, or an empty text; `firstRows` remembers where each name was given.
QString rowFault(int row, const QString& name, const QString& phone, QHash<QString, int>& firstRows)
{
    if (name.isEmpty())
        return u"姓名只有换行，没有文字。"_s;
    if (QString refused = NameRules::refusal(ValueKind::Teacher, name); !refused.isEmpty())
        return refused;
    if (QString refused = NumberCells::refusal(u"手机号"_s, phone); !refused.isEmpty())
        return refused;
    if (QString refused = TextRules::refusal(u"手机号"_s, phone); !refused.isEmpty())
        return refused;
    if (QString refused = NameRules::phoneRefusal(u"手机号"_s, phone); !refused.isEmpty())
        return refused;
    if (const auto first = firstRows.constFind(name); first != firstRows.cend())
        return u"姓名“"_s + name + u"”与"_s + rowText(*first) + u"重复，同一名单中每位教师只能写一次。"_s;
    firstRows.insert(name, row);
    return {};
}

// The columns (from 1) the list reads, found by their titles in row 1 wherever they stand: a
// 序号 column may come first, and the program's own list puts 年级 before 手机号. 0 where the
// title is missing.
struct Columns {
    int name = 0;
    int phone = 0;
    int last() const { return std::max(name, phone); }
};

bool isNameTitle(const QString& title)
{
    return title == u"教师名"_s || title == u"姓名"_s;
}

Columns columnsOf(const SheetData& sheet)
{
    Columns found;
    const int columns = sheet.rows.isEmpty() ? 0 : int(sheet.rows.first().size());
    for (int column = 1; column <= columns; ++column) {
        const QString title = withoutBreaksAndBlanks(sheet.cell(0, column - 1));
        if (found.name == 0 && isNameTitle(title))
            found.name = column;
        else if (found.phone == 0 && title == u"手机号"_s)
            found.phone = column;
    }
    return found;
}

// Why the list cannot end at the blank name of `row`, or an empty text. A name or phone below
// it, or a phone beside it, would be dropped without a word: a blank line, a merged cell or a
// formula with no stored value each leave such a hole.
QString endFault(const SheetData& sheet, int row, const Columns& columns)
{
    if (const int following = filledRowsBelow(sheet, row, 1, columns.last()); following > 0)
        return u"姓名为空，但它下面还有 "_s + QString::number(following)
            + u" 行写有内容：空行以下的姓名不会被读入，名单可能已损坏（空行、合并的单元格或没有保存值的公式）。"
              u"请删去空行或补上姓名后再导入。"_s;
    if (columns.phone > 0 && !sheet.cell(row - 1, columns.phone - 1).trimmed().isEmpty())
        return u"姓名为空，但这一行写有手机号。请补上姓名或删去这一行后再导入。"_s;
    return {};
}

// A banner above the titles: the titles the list reads stand in row 2, so row 2's title would
// become a teacher and every phone would be dropped.
bool titlesInRowTwo(const SheetData& sheet)
{
    const QStringList row = sheet.rows.value(1);
    return std::any_of(row.cbegin(), row.cend(), [](const QString& cell) {
        const QString title = withoutBreaksAndBlanks(cell);
        return isNameTitle(title) || title == u"手机号"_s;
    });
}

// Why row 1 gives the list no name column, or an empty text.
QString titleFault(const SheetData& sheet, const Columns& columns)
{
    if (titlesInRowTwo(sheet))
        return rowText(1) + u"：这一行是表格上方的大标题，第 2 行才写着“教师名”“手机号”等栏目。"
                            u"各列标题须写在第 1 行，请删去大标题行后再导入。"_s;
    if (columns.name == 0)
        return rowText(1) + u"：没有标题为“教师名”或“姓名”的一列，不知道哪一列是教师的姓名（序号等别的列不能当作姓名）。"
                            u"请在姓名列的第 1 行写上“教师名”或“姓名”后再导入。"_s;
    return {};
}

} // namespace

namespace TeacherWorkbook {

ImportList readList(const SheetData& given, const QStringList& knownNames)
{
    const SheetData sheet = NameRules::ordinaryCells(given);
    ImportList list;
    const Columns columns = columnsOf(sheet);
    if (const QString fault = titleFault(sheet, columns); !fault.isEmpty()) {
        list.faults << fault;
        return list;
    }
    const QSet<QString> known(knownNames.begin(), knownNames.end());
    QHash<QString, int> firstRows;
    int row = FirstRow;
    for (; row <= LastRow; ++row) {
        if (const QString total = TextRules::totalRowRefusal(sheet.rows.value(row - 1)); !total.isEmpty()) {
            list.faults << rowText(row) + u"："_s + total;
            continue;
        }
        const QString cell = NameRules::trimmed(sheet.cell(row - 1, columns.name - 1));
        if (cell.isEmpty()) {
            list.blankRow = row;
            if (const QString fault = endFault(sheet, row, columns); !fault.isEmpty())
                list.faults << rowText(row) + u"："_s + fault;
            return list;
        }
        const QString name = withoutBreaksAndBlanks(cell);
        const QString phone = columns.phone > 0 ? withoutBreaksAndBlanks(sheet.cell(row - 1, columns.phone - 1)) : QString();
        QString typed = sheet.textRefusal(row - 1, columns.name - 1);
        if (typed.isEmpty() && columns.phone > 0)
            typed = sheet.textRefusal(row - 1, columns.phone - 1);
        if (typed.isEmpty() && columns.phone > 0)
            typed = sheet.mergeRefusal(row - 1, {columns.name - 1, columns.phone - 1});
        if (!typed.isEmpty())
            list.faults << rowText(row) + u"："_s + typed;
        else if (const QString fault = rowFault(row, name, phone, firstRows); !fault.isEmpty())
            list.faults << rowText(row) + u"："_s + fault;
        else if (known.contains(name))
            list.known << rowText(row) + u" “"_s + name + u"”"_s;
        else
            list.teachers.push_back({name, phone});
    }
    for (; !NameRules::trimmed(sheet.cell(row - 1, columns.name - 1)).isEmpty(); ++row)
        ++list.beyondLimit;
    return list;
}

QString faultHeading(int faults)
{
    return u"名单文件中有 "_s + QString::number(faults) + u" 行不合要求，整个名单没有导入，教师表未改动。请按下列各行修改名单文件并存盘后再重新导入："_s;
}

QString knownHeading(int known)
{
    return u"以下 "_s + QString::number(known) + u" 个姓名教师表中已有，没有再导入："_s;
}

} // namespace TeacherWorkbook
