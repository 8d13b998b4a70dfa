#pragma once

#include "platform/result.h"
#include "platform/workbook.h"

#include <QSqlDatabase>
#include <QStringList>
#include <optional>

class ChangeNotifier;
class Database;
class ReplyTableModel;

// The reply table and workbooks: the backup export (every field, every row in the grid's order,
// every cell as text) and the column fill, which takes one field's values from a sheet and gives
// them to the rows of the same name.
namespace ReplyWorkbook {

Status exportBackup(const ReplyTableModel& table, const QString& path);

// The field a typed title names: the first whose name contains it, letters in any case.
std::optional<QString> fillTarget(const QStringList& fields, const QString& typed);

struct FillSource {
    int nameColumn = 1;   // sheet columns and rows count from 1
    int valueColumn = 2;
    int firstRow = 2;
};
struct Fill {
    int written = 0;         // table rows that took a value
    int empty = 0;           // sheet rows whose cell is empty: the stored value stays
    QStringList unmatched;   // sheet names that no table row carries
    QStringList shared;      // names the sheet gives that several table rows carry: left alone
    QStringList faults;      // sheet rows naming a student twice or holding a value the field
                             // cannot hold, in sheet order; when any, nothing was written
    int untouched = 0;       // table rows whose name the sheet does not give
    QString report() const;
};
// The heading over the faults of a refused sheet.
QString faultHeading(int faults);
// Reads every sheet row from `firstRow` down (rows without a name are passed over) and writes the
// field of the rows whose 姓名 the sheet names, in one transaction, announced as written by
// `origin` when a row took a value. Names are compared trimmed. An empty cell gives nothing, so
// the stored value stays; a name that is not one student's alone in the table is written nowhere.
// A sheet with a fault is refused whole: a name it gives twice names no one value for sure, and
// each value is checked as ReplyImport::replyValue says, whether or not the table has its name.
Result<Fill> fillColumn(const Database& db, const QString& field, const SheetData& sheet, const FillSource& source,
                        ChangeNotifier* notifier, const void* origin = nullptr);

} // namespace ReplyWorkbook
