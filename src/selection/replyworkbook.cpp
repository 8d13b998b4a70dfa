#include "selection/replyworkbook.h"

#include "basicdata/rowtablemodel.h"
#include "core/changenotifier.h"
#include "platform/database.h"
#include "selection/adjustmentexport.h"
#include "selection/replyimport.h"

#include <QHash>
#include <QSet>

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
    if (untouched > 0)
        text += u"\n表内有 "_s + QString::number(untouched) + u" 行的姓名不在EXCEL表内，未改动。"_s;
    if (!unmatched.isEmpty())
        text += u"\nEXCEL表内以下姓名在统计表内找不到，未导入：\n"_s + unmatched.join(u"、"_s);
    if (!repeated.isEmpty())
        text += u"\nEXCEL表内以下姓名出现多次，未导入：\n"_s + repeated.join(u"、"_s);
    if (!refused.isEmpty())
        text += u"\n以下行的内容不合规定，未导入：\n"_s + refused.join(u"\n"_s);
    return text;
}

Result<Fill> fillColumn(const QSqlDatabase& db, const QString& field, const SheetData& sheet, const FillSource& source,
                        ChangeNotifier* notifier, const void* origin)
{
    const Result<RowSet> table = selectRows(db, u"SELECT 姓名 FROM 选课回信"_s);
    const QString column = SqlIdentifier::quote(field);
    if (!table)
        return Result<Fill>::failure(table.error());
    if (column.isEmpty())
        return Result<Fill>::failure(u"统计表内不存在指定的列标题！"_s);
    QSet<QString> names;
    for (const QVariantList& r : table->rows)
        names.insert(r.value(0).toString().trimmed());

    Fill fill;
    QHash<QString, QVariant> values;
    QSet<QString> seen;
    for (int r = source.firstRow - 1; r >= 0 && r < sheet.rows.size(); ++r) {
        const QString name = sheet.cell(r, source.nameColumn - 1).trimmed();
        if (name.isEmpty())
            continue;
        if (seen.contains(name)) {
            if (!fill.repeated.contains(name))
                fill.repeated << name;
            values.remove(name);
            continue;
        }
        seen.insert(name);
        const Result<QVariant> value = ReplyImport::replyValue(field, sheet.cell(r, source.valueColumn - 1));
        if (!value)
            fill.refused << u"第 %1 行 %2：%3"_s.arg(r + 1).arg(name, value.error());
        else if (!names.contains(name))
            fill.unmatched << name;
        else
            values.insert(name, value.value());
    }
    Transaction tx(db);
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const Status s = execute(db, u"UPDATE 选课回信 SET "_s + column + u" = ? WHERE TRIM(姓名) = ?"_s,
                                 {it.value(), it.key()});
        if (!s)
            return Result<Fill>::failure(s.error());
    }
    if (!tx.commit())
        return Result<Fill>::failure(u"无法保存选课回信表。"_s);
    for (const QVariantList& r : table->rows)
        values.contains(r.value(0).toString().trimmed()) ? ++fill.written : ++fill.untouched;
    if (notifier && fill.written > 0)
        notifier->announce(DataChange{{u"选课回信"_s}, {}, {}, origin});
    return fill;
}

} // namespace ReplyWorkbook
