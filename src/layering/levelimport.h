#pragma once

#include "choicetables/replystorage.h"
#include "platform/workbook.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <optional>

// The import of every student's three levels from the active sheet of a level result workbook:
// "姓名", "学号" and "分层结果" among the first 20 titles of row 1 (the rightmost of a title
// counts), one student per row from row 2 to the first wholly empty row. Every row is checked
// before anything is written; the rows are then matched to the students in memory and written in
// one transaction by the caller.
namespace LevelImport {

constexpr int HeaderColumns = 20;

// A level result "/语/数/英/": each level A, B or C, at most one left out. The three levels, or
// nothing when the text (trimmed) has another shape.
std::optional<std::array<QString, 3>> parseResult(const QString& text);

struct Row {
    int sheetRow = 0;   // counted from 1, as the clerk sees it
    QString name;       // trimmed
    QString number;     // trimmed
    std::array<QString, 3> levels;
};

struct Check {
    enum class Outcome { Good, EmptyRow, Refused };
    Outcome outcome = Outcome::Good;
    // The refusal, or the question for the wholly empty row (Yes imports the rows above it).
    QString text;
    QVector<Row> rows;   // the good rows above the end
};

// The header and every data row, by the rules of the import; nothing is matched yet.
Check check(const SheetData& sheet);

struct Plan {
    QVector<LevelWrite> writes;   // updates and new students, in sheet order
    QStringList undecided;        // names several students share that no number told apart
    // "姓名 旧学号→新学号" of each student found by name whose 学号 the sheet's replaces.
    QStringList renumbered;
};

// Finds each row's student: by 学号 where the table holds that number, else by the trimmed name
// when one student has it; a name several students share is listed and not written. A name
// nobody has becomes a new student, which later rows of the same number update. A 学号 stands
// for one student: a row whose number the table gives only to other names, or an earlier row of
// the sheet gives to another name, refuses the sheet whole, each such row named with both names.
Result<Plan> match(const QVector<Row>& rows, const QVector<LevelStudent>& students);

// After the write: how many students' 学号 the sheet replaced, and whose; empty when none.
QString renumberedMessage(const Plan& plan);

// "提示：第  r行 " and the rule's text.
QString rowMessage(int sheetRow, const QString& rule);

} // namespace LevelImport
