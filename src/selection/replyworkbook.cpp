#include "selection/replyworkbook.h"

#include "core/rowtablemodel.h"
#include "core/changenotifier.h"
#include "platform/database.h"
#include "platform/tables.h"
#include "selection/adjustmentexport.h"
#include "selection/replyimport.h"

#include <QHash>

#include <utility>

using namespace Qt::StringLiterals;

namespace ReplyWorkbook {

Status exportBackup(const RowTableModel& table, const QString& path)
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

std::optional<QString> fillTarget(const QStringList& fields, const QString& typed)
{
    for (const QString& f : fields)
        if (f.contains(typed, Qt::CaseInsensitive))
            return f;
    return std::nullopt;
}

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
    if (!repeated.isEmpty())
        text += u"\nEXCEL表内以下姓名出现多次，未导入：\n"_s + repeated.join(u"、"_s);
    if (!refused.isEmpty())
        text += u"\n以下行的内容不合规定，未导入：\n"_s + refused.join(u"\n"_s);
    return text;
}

Result<Fill> fillColumn(const QSqlDatabase& db, const QString& field, const SheetData& sheet, const FillSource& source,
                        ChangeNotifier* notifier, const void* origin)
{
    const QString column = SqlIdentifier::quote(field);
    if (column.isEmpty())
        return Result<Fill>::failure(u"统计表内不存在指定的列标题！"_s);
    const Result<RowSet> table = selectRows(db, u"SELECT rowid, 姓名 FROM 选课回信"_s);
    if (!table)
        return Result<Fill>::failure(table.error());
    // Rows are written by rowid: a name held by one student names exactly one row, whatever
    // blanks surround it in the table.
    QHash<QString, QList<qint64>> rowsOfName;
    for (const QVariantList& r : table->rows)
        rowsOfName[r.value(1).toString().trimmed()] << r.value(0).toLongLong();

    QStringList names;   // in sheet order
    QHash<QString, QList<int>> sheetRows;
    for (int r = source.firstRow - 1; r >= 0 && r < sheet.rows.size(); ++r) {
        const QString name = sheet.cell(r, source.nameColumn - 1).trimmed();
        if (name.isEmpty())
            continue;
        if (!sheetRows.contains(name))
            names << name;
        sheetRows[name] << r;
    }

    Fill fill;
    QVector<std::pair<qint64, QVariant>> writes;
    for (const QString& name : std::as_const(names)) {
        const QList<int>& rows = sheetRows[name];
        const QList<qint64> ids = rowsOfName.value(name);
        if (rows.size() > 1) {
            fill.repeated << name;
        } else if (ids.isEmpty()) {
            fill.unmatched << name;
        } else if (ids.size() > 1) {
            fill.shared << name;
        } else {
            const Result<QVariant> value = ReplyImport::replyValue(field, sheet.cell(rows.first(), source.valueColumn - 1));
            if (!value)
                fill.refused << u"第 %1 行 %2：%3"_s.arg(rows.first() + 1).arg(name, value.error());
            else if (value->isNull())
                ++fill.empty;
            else
                writes.append({ids.first(), value.value()});
        }
    }
    Transaction tx(db);
    for (const auto& [id, value] : std::as_const(writes)) {
        const Status s = execute(db, u"UPDATE 选课回信 SET "_s + column + u" = ? WHERE rowid = ?"_s, {value, id});
        if (!s)
            return Result<Fill>::failure(s.error());
    }
    if (!tx.commit())
        return Result<Fill>::failure(u"无法保存选课回信表。"_s);
    fill.written = int(writes.size());
    for (auto it = rowsOfName.constBegin(); it != rowsOfName.constEnd(); ++it)
        if (!sheetRows.contains(it.key()))
            fill.untouched += int(it->size());
    if (notifier && fill.written > 0)
        notifier->announce(DataChange{{Tables::Replies}, {}, {}, origin});
    return fill;
}

} // namespace ReplyWorkbook
