/*
 * Holds the texts and small decisions behind the choice-table tools: selecting rows by a column
 * value or a 学号 range, sorting, filling a column, copying names, checking for repeated names,
 * hiding columns, and adding or deleting rows. Each menu answer goes through menuNumber, which
 * accepts only an exact number in range, so selectMode, sortOrder and fillField return nothing for
 * any other answer. The row tools read one column's texts through column() and work on row indices
 * of the ReplyTableModel, which fill() and addRow() then write through.
 */
#include "unitplan/choicetabletools.h"

#include "choicetables/unitmembership.h"
#include "core/helpers.h"
#include "selection/replytablemodel.h"
#include "unitplan/planediting.h"

#include <QHash>
#include <QVariantMap>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ChoiceTableTools {

namespace {

const QString kLineBreak = u"\r\n"_s;
const QString kPending = u"待定"_s;
// The first field the column toggle hides: 走一, after the fields the division tools read.
constexpr int kFirstToggledColumn = 14;

struct ModeRule {
    QString field;
    QString prompt;
};

// SelectMode::All and any value outside the switch give an empty field and an empty prompt.
ModeRule ruleOf(SelectMode mode)
{
    switch (mode) {
    case SelectMode::ChoiceEquals: return {u"选课回信"_s, u"选课回信等于什么？"_s};
    case SelectMode::ChoiceContains: return {u"选课回信"_s, u"选课回信包含什么？"_s};
    case SelectMode::ClassEquals: return {u"班级"_s, u"班级等于什么？"_s};
    case SelectMode::FixedTwoEquals: return {u"固二"_s, u"固二等于什么？"_s};
    case SelectMode::NumberEquals: return {u"学号"_s, u"学号等于什么？"_s};
    case SelectMode::NameEquals: return {u"姓名"_s, u"姓名等于什么？"_s};
    case SelectMode::HomeClassEquals: return {u"导师班"_s, u"导师班等于什么？"_s};
    case SelectMode::All: break;
    }
    return {};
}

// The number an answer "1" … "n" stands for, written exactly so (no blanks, no sign).
std::optional<int> menuNumber(const QString& answer, int last)
{
    // For example, with last = 8, "3" gives 3, but " 3", "+3", "03" and "9" give nothing, because
    // the answer must equal QString::number(n) and lie in 1..last.
    bool ok = false;
    const int n = answer.toInt(&ok);
    if (!ok || n < 1 || n > last || answer != QString::number(n))
        return std::nullopt;
    return n;
}

} // namespace

// Gives one text per model row, in row order, so an index into the list is a model row.
QStringList column(const ReplyTableModel& replies, const QString& field)
{
    QStringList out;
    out.reserve(replies.rowCount());
    for (int r = 0; r < replies.rowCount(); ++r)
        out << replies.text(r, field);
    return out;
}

// --- selecting rows

QString selectQuestion()
{
    return u"将在学生选课表内选取一些行，选择依据可以按列值；也可按指定行的前后关系选取。按列值来选吗？"_s;
}

QString modePrompt()
{
    return QStringList{u"在下列操作项中，请输入你需要的操作项对应的数字："_s, u"1 选课回信等于..."_s,
                       u"2 选课回信包含..."_s, u"3 班级等于..."_s, u"4 固二等于..."_s, u"5 学号等于..."_s,
                       u"6 姓名等于..."_s, u"7 导师班等于..."_s, u"8 全部..."_s}
        .join(kLineBreak);
}

QString alreadySelectedRefusal()
{
    return u"已有高亮显示，请先点击表格，取消高亮显示！"_s;
}

std::optional<SelectMode> selectMode(const QString& answer)
{
    // The menu number from 1 to 8 is cast straight to SelectMode.
    if (const std::optional<int> n = menuNumber(answer, 8))
        return SelectMode(*n);
    return std::nullopt;
}

QString modeField(SelectMode mode)
{
    return ruleOf(mode).field;
}

QString valuePrompt(SelectMode mode)
{
    return ruleOf(mode).prompt;
}

QList<int> matchingRows(SelectMode mode, const QStringList& values, const QString& value)
{
    QList<int> rows;
    // All selects every row whatever the value is.
    if (mode == SelectMode::All) {
        for (int r = 0; r < values.size(); ++r)
            rows << r;
        return rows;
    }
    // An empty value selects no row in any other mode.
    if (value.isEmpty())
        return rows;
    // 学号 and 姓名 stop at the first matching row. The other modes take every match.
    const bool firstOnly = mode == SelectMode::NumberEquals || mode == SelectMode::NameEquals;
    for (int r = 0; r < values.size(); ++r) {
        // ChoiceContains matches a case-sensitive substring. Every other mode needs the whole text
        // to be equal.
        const bool match = mode == SelectMode::ChoiceContains ? values[r].contains(value, Qt::CaseSensitive)
                                                               : values[r] == value;
        if (!match)
            continue;
        rows << r;
        if (firstOnly)
            break;
    }
    return rows;
}

QString rangeStartPrompt()
{
    return u"先指定起始行的学号:"_s;
}

QString rangeEndPrompt()
{
    return u"再指定尾行的学号为："_s;
}

// Selects from the first row equal to `start` up to and including the first row equal to `end`.
// For numbers [a, b, c, d], start b and end c give rows 1 and 2, while start c and end b give only
// row 1. If no row equals `end`, every row from `start` to the last is selected.
QList<int> rangeRows(const QStringList& numbers, const QString& start, const QString& end)
{
    QList<int> rows;
    bool started = false;
    for (int r = 0; r < numbers.size(); ++r) {
        if (numbers[r] == start)
            started = true;
        if (numbers[r] == end) {
            rows << r;
            break;
        }
        if (started)
            rows << r;
    }
    return rows;
}

QString selectedCountMessage(int count)
{
    return u"当前选中行数为："_s + QString::number(count);
}

// --- sorting

QString sortPrompt()
{
    return QStringList{u"请输入排序方式：（有多种方式可选 选定某种就输入其数字编号）"_s, u"1 选课回信"_s,
                       u"2 班级"_s, u"3 选课回信,班级"_s, u"4 班级,选课回信"_s, u"5 固二"_s,
                       u"6 固二,选课回信"_s, u"7 固二,班级"_s, u"8 姓名"_s, u"9 学号"_s, u"10 导师班"_s,
                       u"11 班号"_s}
        .join(kLineBreak);
}

std::optional<QString> sortOrder(const QString& answer)
{
    // Answers 1 to 11 map to these orders in the same sequence as sortPrompt lists them.
    static const QStringList orders{u"选课回信"_s,      u"班级"_s,      u"选课回信,班级"_s, u"班级,选课回信"_s,
                                    u"固二"_s,          u"固二,选课回信"_s, u"固二,班级"_s,   u"姓名"_s,
                                    u"学号"_s,          u"导师班"_s,    u"班号"_s};
    if (const std::optional<int> n = menuNumber(answer, int(orders.size())))
        return orders[*n - 1];
    return std::nullopt;
}

// --- filling a column

QString fillNeedsSelection()
{
    return u"须先选中要赋值的行。"_s;
}

QString fillColumnPrompt()
{
    return QStringList{u"赋值给所选行的哪一列？（请回答对应数字）"_s, u"1 班级"_s, u"2 固二"_s, u"3 走一"_s,
                       u"4 不是这几个，让我输入列标题"_s}
        .join(kLineBreak);
}

QString fillValuePrompt()
{
    return u"列值为："_s;
}

std::optional<QString> fillField(const QString& answer)
{
    static const QStringList fields{u"班级"_s, u"固二"_s, u"走一"_s};
    // Only answers 1 to 3 pick a field. Answer 4 is handled by asksForTitle, and anything else
    // gives nothing.
    if (const std::optional<int> n = menuNumber(answer, int(fields.size())))
        return fields[*n - 1];
    return std::nullopt;
}

bool asksForTitle(const QString& answer)
{
    // Only the exact text "4" counts, with no blanks around it.
    return answer == u"4"_s;
}

QString titlePrompt()
{
    return u"赋值给哪个列，你输入其标题："_s;
}

QString titleValuePrompt(const QString& title)
{
    return title + u" 列赋予什么值："_s;
}

QString unknownTitleMessage(const QString& title)
{
    return u"选课回信表没有标题为“"_s + title + u"”的列，请按表头输入列标题。"_s;
}

QString fillQuestion(const QString& field, const QString& value)
{
    return u"确定要给所选行的 "_s + field + u"列都赋值为： "_s + value + u" 吗？"_s;
}

Status fill(ReplyTableModel& replies, const QList<int>& rows, const QString& field, const QString& value)
{
    // A title that is not one of the model's fields is refused with the same message the prompt
    // flow shows.
    if (!replies.fields().contains(field))
        return Status::failure(unknownTitleMessage(field));
    return replies.fillColumn(rows, field, value);
}

// --- copying names

QString copyNeedsSelection()
{
    return u"须先选中要复制其姓名的行。"_s;
}

Result<QString> nameList(const QStringList& names)
{
    // A single blank name refuses the whole list, and nothing is joined.
    for (const QString& name : names)
        if (name.trimmed().isEmpty())
            return Result<QString>::failure(u"所选行姓名不能为空！"_s);
    return Helpers::slashList(names);
}

QString copiedMessage(const QString& list)
{
    return u"已复制学生名单为："_s + list
        + u" 已放置在系统剪切板，可以鼠标操作将其抄入走班计划表内指定的单元行（目标文本区右击鼠标后粘贴）。"_s;
}

// --- the same-name check

SameNames findSameNames(const QStringList& names)
{
    SameNames found;
    for (const QString& name : names)
        if (name.contains(u'/')) {
            found.outcome = SameNames::Outcome::SlashInName;
            found.slashName = name;
            return found;
        }
    if (names.isEmpty())
        return found;
    // Every row without a name counts as one more group, as grouping by a missing value does.
    QHash<QString, int> firstRowOf;
    QHash<QString, int> countOf;
    bool anyBlank = false;
    for (int r = 0; r < names.size(); ++r) {
        const QString& name = names[r];
        if (name.isEmpty()) {
            anyBlank = true;
            continue;
        }
        if (++countOf[name] == 1)
            firstRowOf.insert(name, r);
    }
    // The group count is the number of distinct names plus one for all blanks together. For
    // example, ["A", "", "B"] gives 3 groups from 3 rows, so all are distinct. ["A", "", ""] gives
    // 2 groups from 3 rows with no name repeated, so the outcome is OnlyBlanks.
    const qsizetype groups = countOf.size() + (anyBlank ? 1 : 0);
    if (groups == names.size()) {
        found.outcome = SameNames::Outcome::AllDistinct;
        return found;
    }
    for (auto it = countOf.cbegin(); it != countOf.cend(); ++it)
        if (it.value() > 1)
            found.repeated << it.key();
    if (found.repeated.isEmpty()) {
        found.outcome = SameNames::Outcome::OnlyBlanks;
        return found;
    }
    // Repeated names are sorted, and firstRows is filled in the same order, so entry i of
    // firstRows is the first row of repeated[i].
    std::sort(found.repeated.begin(), found.repeated.end());
    for (const QString& name : std::as_const(found.repeated))
        found.firstRows << firstRowOf.value(name);
    found.outcome = SameNames::Outcome::Repeated;
    return found;
}

QString slashNameMessage(const QString& name)
{
    return u"姓名中不能包含 / 符号。"_s + u"请检查并改正 "_s + name;
}

QString noSameNamesMessage()
{
    return u"经检查没有发现姓名相同!"_s;
}

QString repeatedList(const SameNames& found)
{
    return Helpers::slashList(found.repeated);
}

QString repeatedMessage(const SameNames& found)
{
    return u"表内存在 "_s + PlanEditing::numberText(found.repeated.size()) + u" 组姓名相同的情况："_s
        + repeatedList(found) + u"  "_s + UnitMembership::namesakeAdvice();
}

QString repeatedCopiedMessage(const SameNames& found)
{
    return repeatedList(found) + u"名单 已复制到剪切板，可直接黏贴显示或使用。"_s;
}

// --- hiding columns

QString hideColumnsCaption()
{
    return u"隐藏列"_s;
}

QString showColumnsCaption()
{
    return u"列全显"_s;
}

QList<int> toggledColumns(int fieldCount)
{
    QList<int> columns;
    // Columns from 14 to the last field are toggled. A table with 14 fields or fewer gives none.
    for (int c = kFirstToggledColumn; c < fieldCount; ++c)
        columns << c;
    return columns;
}

// --- adding and deleting rows

Result<int> addRow(ReplyTableModel& replies)
{
    const QStringList& fields = replies.fields();
    // A new row sets its second and third fields to 待定, so the table needs at least three fields.
    if (fields.size() < 3)
        return Result<int>::failure(u"选课回信表的列不全，无法添加行。"_s);
    return replies.addRow(QVariantMap{{fields[1], kPending}, {fields[2], kPending}});
}

QString deleteTitle()
{
    return u"选课回信表编辑"_s;
}

QString deleteQuestion(int count)
{
    return u"确认要删除所选的 "_s + PlanEditing::numberText(count) + u" 行吗?"_s;
}

QString deleteRowQuestion(int gridRow, const QString& number, const QString& name)
{
    // A row without a 学号 is named by its 姓名 alone. The grid row is shown exactly as it is passed
    // in.
    const QString shown = number.trimmed().isEmpty() ? QString(u"（学号为空，姓名 "_s + name.trimmed() + u"）"_s)
                                                     : QString(u"（学号 "_s + number.trimmed() + u"，姓名 "_s + name.trimmed() + u"）"_s);
    return u"确认要删除选课回信表的第 "_s + QString::number(gridRow) + u" 行"_s + shown + u"吗?"_s;
}

QString pickRowsMessage()
{
    return u"请先在选课回信表内点击要删除的一行的任一格；要一次删除多行，点击行首的行号选定（按住 Ctrl 或 Shift 可选定多行），"
           u"或用“分班工具”中的“选 行”按条件选定。"_s;
}

} // namespace ChoiceTableTools
