#pragma once

#include "platform/result.h"
#include "platform/workbook.h"

#include <QSqlDatabase>
#include <QStringList>
#include <optional>

class ChangeNotifier;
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
    QStringList repeated;    // names the sheet gives more than once: left alone
    QStringList shared;      // names the sheet gives that several table rows carry: left alone
    QStringList refused;     // "row: reason" of values the field cannot hold
    int untouched = 0;       // table rows whose name the sheet does not give
    QString report() const;
};
// Reads every sheet row from `firstRow` down (rows without a name are passed over) and writes the
// field of the rows whose 姓名 the sheet names, in one transaction, announced as written by
// `origin` when a row took a value. Names are compared trimmed. An empty cell gives nothing, so
// the stored value stays; a name that is not one student's alone is written nowhere. Each value
// is checked as ReplyImport::replyValue says.
Result<Fill> fillColumn(const QSqlDatabase& db, const QString& field, const SheetData& sheet, const FillSource& source,
                        ChangeNotifier* notifier, const void* origin = nullptr);

} // namespace ReplyWorkbook
