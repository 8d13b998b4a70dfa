#pragma once

#include "platform/result.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class ReplyTableModel;

// What the tools under the plan window's choice table (选课回信) decide, ask and say, apart from
// the window: which rows a selection rule or a range of student numbers picks, the sort keys,
// the column fill, the name list and the same-name check. Every rule works on the table's
// columns in grid order, in memory, so no typed text ever becomes part of a statement.
namespace ChoiceTableTools {

// The rows of one field in grid order; a field without a value reads as an empty text.
QStringList column(const ReplyTableModel& replies, const QString& field);

// --- selecting rows (选 行)
QString selectQuestion();
// The nine lines of the mode box.
QString modePrompt();
QString alreadySelectedRefusal();

enum class SelectMode { ChoiceEquals = 1, ChoiceContains, ClassEquals, FixedTwoEquals, NumberEquals,
                        NameEquals, HomeClassEquals, All };
// Only the texts "1" to "8", without blanks.
std::optional<SelectMode> selectMode(const QString& answer);
// The field a mode compares; empty for All.
QString modeField(SelectMode mode);
// "选课回信等于什么？" …; empty for All, which asks nothing.
QString valuePrompt(SelectMode mode);
// The rows of `values` (the mode's field in grid order) that the mode picks, in grid order: the
// equality modes compare exactly, containment searches the exact characters, the 学号 and 姓名
// modes stop at the first match; All picks every row. An empty value picks nothing.
QList<int> matchingRows(SelectMode mode, const QStringList& values, const QString& value);

QString rangeStartPrompt();
QString rangeEndPrompt();
// The walk from the first row whose number is `start` to the first row after it whose number is
// `end`, both included; numbers compare as typed. An end row met before any start row is picked
// alone; a start row without an end after it runs to the last row; neither found picks nothing.
QList<int> rangeRows(const QStringList& numbers, const QString& start, const QString& end);
// "当前选中行数为：12", the count without blanks.
QString selectedCountMessage(int count);

// --- sorting (排 序)
// The twelve lines of the sort box.
QString sortPrompt();
// The fields of an answer "1" to "11" (exactly), the first deciding first; none for any other.
std::optional<QString> sortOrder(const QString& answer);

// --- filling a column (赋列值)
QString fillNeedsSelection();
// The five lines of the column box.
QString fillColumnPrompt();
QString fillValuePrompt();
// 班级, 固二 or 走一 for the answers "1" to "3" exactly; none for any other answer.
std::optional<QString> fillField(const QString& answer);
// The answer that lets the clerk type a column title.
bool asksForTitle(const QString& answer);
QString titlePrompt();
QString titleValuePrompt(const QString& title);
// The refusal of a title that names no field of 选课回信.
QString unknownTitleMessage(const QString& title);
QString fillQuestion(const QString& field, const QString& value);
// Writes the typed value into the field of the given grid rows, checked as a typed cell is (a
// choice stored canonical), in one transaction; a field 选课回信 does not have is refused.
Status fill(ReplyTableModel& replies, const QList<int>& rows, const QString& field, const QString& value);

// --- copying names (复制姓名)
QString copyNeedsSelection();
// "/甲/乙/丙/": the names as stored, in the order given; a name that is empty or only blanks
// refuses the whole list with "所选行姓名不能为空！".
Result<QString> nameList(const QStringList& names);
QString copiedMessage(const QString& list);

// --- the same-name check (检查同名)
struct SameNames {
    enum class Outcome {
        SlashInName,   // a name holds "/": `slashName` is the first one in grid order
        NoRows,
        AllDistinct,   // "经检查没有发现姓名相同!"
        OnlyBlanks,    // rows without a name are the only repeats: nothing to say
        Repeated,
    };
    Outcome outcome = Outcome::NoRows;
    QString slashName;
    QStringList repeated;   // each repeated name once, in code-unit order
    QList<int> firstRows;   // the first grid row of each repeated name, in the order of `repeated`
};
// Names are compared whole and exactly; a row without a name is no name.
SameNames findSameNames(const QStringList& names);
QString slashNameMessage(const QString& name);
QString noSameNamesMessage();
// "/乙/甲/"
QString repeatedList(const SameNames& found);
QString repeatedMessage(const SameNames& found);
QString repeatedCopiedMessage(const SameNames& found);

// --- hiding columns (隐藏列 / 列全显)
QString hideColumnsCaption();
QString showColumnsCaption();
// The columns the toggle hides and shows: from 走一 (position 14) to the last field.
QList<int> toggledColumns(int fieldCount);

// --- adding and deleting rows
// A new row of 选课回信: "待定" in the fields at positions 1 and 2, every other field empty.
Result<int> addRow(ReplyTableModel& replies);
QString deleteTitle();
QString deleteQuestion(int count);
// The question for the one row the cursor is on when no row is selected, naming its 学号 and 姓名.
QString deleteRowQuestion(int gridRow, const QString& number, const QString& name);
// What 删除行 says when no row is selected and the cursor is on none.
QString pickRowsMessage();

} // namespace ChoiceTableTools
