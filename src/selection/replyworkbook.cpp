/*
 * Writes the reply grid to a workbook as text, and fills one reply field from a sheet by matching
 * student names. fillColumn reads the stored names with their row ids, groups the sheet's
 * non-empty names by sheet row, and sorts each name into fault, unmatched, shared, empty or write.
 * Only when no name gives a fault are the values written, in one writeField call. Counts and name
 * lists come back in a Fill, whose report builds the message shown.
 */
#include "selection/replyworkbook.h"

#include "choicetables/replystorage.h"
#include "platform/database.h"
#include "selection/adjustmentexport.h"
#include "selection/replyimport.h"
#include "selection/replytablemodel.h"

#include "core/namerules.h"

#include <QHash>
#include <QMap>

#include <utility>

using namespace Qt::StringLiterals;

namespace ReplyWorkbook {

// Rows follow the grid's current order, which may be sorted, and each cell is written as the
// grid's text.
Status exportBackup(const ReplyTableModel& table, const QString& path)
{
    QVector<QStringList> rows;
    for (int r = 0; r < table.rowCount(); ++r) {
        QStringList row;
        for (const QString& field : table.fields())
            row << table.text(r, field);
        rows << row;
    }
    return AdjustmentExport::write(path, table.fields(), rows);
}

// The first field in table order that contains the typed text wins; since every string contains
// the empty string, an empty text picks the first field.
std::optional<QString> fillTarget(const QStringList& fields, const QString& typed)
{
    for (const QString& f : fields)
        if (f.contains(typed, Qt::CaseInsensitive))
            return f;
    return std::nullopt;
}

// The written line always comes first; each other line is added only when its count or list is
// non-empty.
QString Fill::report() const
{
    QString text = u"已按姓名填写 "_s + QString::number(written) + u" 行。"_s;
    if (empty > 0)
        text += u"\nEXCEL表内有 "_s + QString::number(empty) + u" 行该列为空，统计表内原值未改动。"_s;
    if (untouched > 0)
        text += u"\n表内有 "_s + QString::number(untouched) + u" 行的姓名不在EXCEL表内，未改动。"_s;
    if (!unmatched.isEmpty())
        text += u"\nEXCEL表内以下姓名在统计表内找不到，未导入：\n"_s + unmatched.join(u"、"_s);
    if (!shared.isEmpty())
        text += u"\n统计表内以下姓名有同名学生，无法按姓名对应，未导入（请先在姓名后加一字“大”或“小”区分）：\n"_s
            + shared.join(u"、"_s);
    return text;
}

QString faultHeading(int faults)
{
    return u"EXCEL表内有 "_s + QString::number(faults)
        + u" 处不合规定，整列没有导入，统计表未改动。请修改EXCEL表后重新导入："_s;
}

namespace {

// Takes rows counted from 0 and names them from 1: {3, 7} gives "第 4、8 行".
QString rowsText(const QList<int>& rows)
{
    QStringList numbers;
    for (const int r : rows)
        numbers << QString::number(r + 1);
    return u"第 "_s + numbers.join(u"、"_s) + u" 行"_s;
}

} // namespace

Result<Fill> fillColumn(const Database& db, const QString& field, const SheetData& sheet, const FillSource& source,
                        ChangeNotifier* notifier, const void* origin)
{
    // The field is checked as an SQL identifier before any read or write uses it.
    if (!SqlIdentifier::isValid(field))
        return Result<Fill>::failure(u"统计表内不存在指定的列标题！"_s);
    const ReplyStorage replies(db, notifier, origin);
    const Result<QVector<std::pair<qint64, QString>>> table = replies.names();
    if (!table)
        return Result<Fill>::failure(table.error());
    // Rows are written by rowid: a name held by one student names exactly one row, whatever
    // blanks surround it in the table.
    QHash<QString, QList<qint64>> rowsOfName;
    for (const auto& [id, name] : *table)
        rowsOfName[name] << id;

    QStringList names;   // in sheet order
    QHash<QString, QList<int>> sheetRows;
    // firstRow counts from 1, so the default 2 starts at index 1; a firstRow below 1 makes the
    // start negative and no row is read.
    for (int r = source.firstRow - 1; r >= 0 && r < sheet.rows.size(); ++r) {
        // The table's names were taken in their ordinary form; the sheet's are read the same way.
        const QString name = NameRules::ordinary(sheet.cell(r, source.nameColumn - 1).trimmed());
        if (name.isEmpty())
            continue;
        if (!sheetRows.contains(name))
            names << name;
        sheetRows[name] << r;
    }

    Fill fill;
    QMap<int, QString> faults;   // by the sheet row they start at
    QVector<std::pair<qint64, QVariant>> writes;
    for (const QString& name : std::as_const(names)) {
        const QList<int>& rows = sheetRows[name];
        const QString shown = u"“"_s + NameRules::shown(name) + u"”"_s;
        // A name on several sheet rows is one fault, keyed at its first row, whatever values those
        // rows hold.
        if (rows.size() > 1) {
            faults.insert(rows.first(), rowsText(rows) + u"：姓名"_s + shown + u"出现多次，无法确定该填哪一行的内容。"_s);
            continue;
        }
        // A refusal of the name cell's text is taken first, then one of the value cell's; only
        // with neither is the value checked for the field.
        QString typed = sheet.textRefusal(rows.first(), source.nameColumn - 1);
        if (typed.isEmpty())
            typed = sheet.textRefusal(rows.first(), source.valueColumn - 1);
        const Result<QVariant> value = typed.isEmpty()
            ? ReplyImport::sheetValue(field, sheet.cell(rows.first(), source.valueColumn - 1))
            : Result<QVariant>::failure(typed);
        const QList<qint64> ids = rowsOfName.value(name);
        // A fault is decided before the table lookup, so a bad value is reported even for a name
        // the table lacks; a null value leaves the stored value as it is.
        if (!value)
            faults.insert(rows.first(), rowsText(rows) + u" "_s + shown + u"："_s + value.error());
        else if (ids.isEmpty())
            fill.unmatched << name;
        else if (ids.size() > 1)
            fill.shared << name;
        else if (value->isNull())
            ++fill.empty;
        else
            writes.append({ids.first(), value.value()});
    }
    // With any fault nothing is written, yet the Fill is returned as a success; faults come in
    // sheet-row order because the QMap is keyed by row. The unmatched and shared lists may already
    // hold names.
    if (!faults.isEmpty()) {
        fill.faults = faults.values();
        return fill;
    }
    if (const Status s = replies.writeField(field, writes); !s)
        return Result<Fill>::failure(s.error());
    fill.written = int(writes.size());
    // Counts table rows, not names: a name two table rows hold and the sheet lacks adds 2.
    for (auto it = rowsOfName.constBegin(); it != rowsOfName.constEnd(); ++it)
        if (!sheetRows.contains(it.key()))
            fill.untouched += int(it->size());
    return fill;
}

} // namespace ReplyWorkbook
