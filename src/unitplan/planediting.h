#pragma once

#include "platform/result.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>

#include <optional>

class ChangeNotifier;
class Database;
class RowTableModel;

// What the plan window's commands decide, ask and say, apart from the window: counts, row
// moves, deletion with the unit timetables, the sorts, the highlights, the name lists and the
// export of the requirement lines.
namespace PlanEditing {

// A count as the window writes it: one blank before a number that is not negative (" 55").
QString numberText(qint64 n);
// "学生数： 190", the captions under both grids.
QString studentsCaption(qint64 n);
// The plan's total as the statistics button says it.
QString totalMessage(qint64 total);

// --- moving the current row
enum class Direction { Up, Down };
QString moveRefusal(Direction direction);
// The row the current one exchanges its content with; -1 when there is none (first row up,
// last row down, no current row).
int neighbourOf(int current, int rowCount, Direction direction);

// --- adding and deleting
// A row added singly: 年级 "待定", every other field empty.
QVariantMap newRow();
QString deleteTitle();
QString deleteQuestion(int count);
// The question for the one row the cursor is on when no row is selected: "第 3 行 高一1（物走1）".
QString deleteRowQuestion(int gridRow, const QString& rowName);
// What 删除行 says when no row is selected and the cursor is on none.
QString pickRowsMessage();
// Deletes the units with these ids and, in the same transaction, the unit timetables of the names
// they carried that no remaining unit carries (never for an empty name); announces both tables.
Status deleteUnits(const Database& db, ChangeNotifier* notifier, const QVector<qint64>& unitIds,
                   const void* origin);
QString clearColumnQuestion(int rowCount, const QString& field);
// Empties the field in every unit, in one transaction; announces the plan.
Status clearColumn(const Database& db, ChangeNotifier* notifier, const QString& field, const void* origin);
QString clearQuestion();

// --- sorts
enum class FixedSort { Moving, FixedTwo, GradeSection, Grade };
// "走一", "固二", "年级,班别", "年级"
QString fixedOrder(FixedSort sort);
QString sortPrompt();
// A typed order accepted only as fields of the plan separated by ASCII commas, each optionally
// followed by ASC or DESC; gives the order in the grid's form, or the refusal to show.
Result<QString> typedOrder(const QString& typed, const QStringList& fields);

// --- highlighting the units of one moving subject
QString highlightRefusal();
// The grid rows whose 走一 is exactly the label (物走 …).
QList<int> rowsMovingIn(const RowTableModel& plan, const QString& label);

// --- name lists
QString pickListCellMessage();
QString emptyListCellMessage();
// The names of a 学生名单 cell as UnitMembership reads them, in order.
QStringList listedNames(const QString& cell);
QString findPrompt();
// The first grid row whose 学生名单 names the student, the typed name and the pieces compared
// in the form a door stores a name; nullopt when none does.
std::optional<int> findStudent(const RowTableModel& plan, const QString& name);
QString foundMessage(const QString& name);
QString notFoundMessage();

// --- exporting the requirement lines
// Every line followed by CRLF, as the clipboard gets it.
QString exportedText(const QStringList& lines);
QString exportFileName();
// "名单.txt" in the folder: the lines, then one more line end (GB18030, CRLF); the file's path.
Result<QString> writeExport(const QString& folder, const QStringList& lines);

} // namespace PlanEditing
