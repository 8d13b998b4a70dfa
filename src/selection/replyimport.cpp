#include "selection/replyimport.h"

#include "core/helpers.h"
#include "selection/choicestring.h"
#include "selection/replytablemodel.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

const QString kName = u"姓名"_s;
const QString kChoice = u"选课回信"_s;
// What the statistics window's add leaves in a row until the clerk types the choice.
const QString kPlaceholder = u"待输入"_s;

std::optional<QString> checkRow(const QStringList& fields, QStringList& values)
{
    for (int i = 0; i < fields.size(); ++i) {
        QString& v = values[i];
        if (fields[i] == kName && v.isEmpty())
            return u"姓名为空"_s;
        const Result<QVariant> value = ReplyImport::replyValue(fields[i], v);
        if (!value)
            return value.error();
        if (fields[i] == kChoice)
            v = value->toString();
    }
    return std::nullopt;
}

} // namespace

namespace ReplyImport {

Result<QVariant> replyValue(const QString& field, const QString& text)
{
    const QString v = text.trimmed();
    if (v.isEmpty())
        return QVariant();
    if (field == kChoice && v != kPlaceholder) {
        const Result<QString> choice = ChoiceString::checked(v);
        if (!choice)
            return Result<QVariant>::failure(choice.error());
        return QVariant(choice.value());
    }
    if (field.endsWith(u"分"_s)) {
        const std::optional<double> n = Helpers::typedNumber(v);
        if (!n)
            return Result<QVariant>::failure(field + u"“"_s + v + u"”不是数字"_s);
        return QVariant(*n);
    }
    return QVariant(v);
}

QStringList requiredFields()
{
    return {u"班级"_s, kName};
}

MappedRows rows(const ImportSheet& sheet, const ColumnMapping& mapping)
{
    MappedRows taken = takeEveryRow(sheet, mapping, [&](QStringList& values) { return checkRow(mapping.fields, values); });
    // A name given twice names no one for sure: both rows wait for the clerk to rename them.
    const qsizetype nameAt = mapping.fields.indexOf(kName);
    QHash<QString, QList<int>> rowsOfName;
    for (const MappedRow& r : std::as_const(taken.rows))
        rowsOfName[r.values.value(nameAt)] << r.sheetRow;
    QVector<MappedRow> kept;
    for (const MappedRow& r : std::as_const(taken.rows)) {
        const QList<int>& same = rowsOfName[r.values.value(nameAt)];
        if (same.size() == 1) {
            kept << r;
            continue;
        }
        QStringList others;
        for (const int row : same)
            if (row != r.sheetRow)
                others << QString::number(row);
        taken.refused.push_back({r.sheetRow, u"姓名“"_s + r.values.value(nameAt) + u"”与第 "_s + others.join(u"、"_s)
                                                 + u" 行同名，请先进行更名处理"_s});
    }
    std::sort(taken.refused.begin(), taken.refused.end(),
              [](const RefusedRow& a, const RefusedRow& b) { return a.sheetRow < b.sheetRow; });
    taken.rows = kept;
    return taken;
}

Result<int> store(ReplyTableModel& table, const ColumnMapping& mapping, const QVector<MappedRow>& rows)
{
    QVector<QVariantMap> records;
    for (const MappedRow& r : rows) {
        QVariantMap record;
        for (int i = 0; i < mapping.fields.size(); ++i) {
            if (mapping.columns.value(i) < 1)
                continue;
            const Result<QVariant> value = replyValue(mapping.fields[i], r.values.value(i));
            if (!value)
                return Result<int>::failure(u"第 "_s + QString::number(r.sheetRow) + u" 行："_s + value.error());
            if (!value->isNull())
                record.insert(mapping.fields[i], value.value());
        }
        records << record;
    }
    const Result<QVector<qint64>> ids = table.appendRows(records);
    if (!ids)
        return Result<int>::failure(ids.error());
    return int(ids->size());
}

} // namespace ReplyImport
