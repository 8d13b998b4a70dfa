/*
 * Supplies the texts and per-field checks for importing a workbook into the adjustment table, and
 * turns the mapped sheet rows into AdjustmentRow values. rows() hands each sheet row to takeRows
 * with a check that first refuses an empty 姓名 and otherwise collects the refusal of every field. A
 * single refused row fails the whole import and no rows are returned. Accepted rows are laid into
 * their fields by looking each field name up in the mapping.
 */
#include "selection/adjustmentimport.h"

#include "core/numbercells.h"
#include "core/textrules.h"
#include "selection/adjustmenttables.h"
#include "selection/rosterrules.h"

using namespace Qt::StringLiterals;

namespace AdjustmentImport {

const QStringList& requiredFields()
{
    static const QStringList fields{u"班级"_s, u"姓名"_s, u"选课回信"_s, u"备注"_s};
    return fields;
}

QString requiredRefusal()
{
    return u"班级、姓名、选课回信和备注不能为空， 请重新选择！"_s;
}

QString leaveOutLine()
{
    return u"(输入空值或点击 取消 则不导入任何内容到该列 系统变更志愿表中该列将暂时为空；但 班级 姓名  选课回信 备注这些列是必须导入的！)"_s;
}

QString endMessage(int endRow)
{
    return u"提示：检测到excel无数据空行<班级和姓名均为空值>，在 "_s + AdjustmentTables::signed_(endRow)
        + u" 行，在此行之前的所有数据导入到成绩表中,无效行之后续行的数据被忽略!"_s;
}

// An empty 姓名 falls through to TextRules::refusal; a non-empty one is judged only by
// RosterRules::nameProblem, where no problem gives the empty string that means accepted.
QString fieldRefusal(const QString& field, const QString& text)
{
    if (field == u"学号"_s)
        return TextRules::numberRefusal(text);
    if (field == u"班级"_s || field == u"导师班"_s)
        return TextRules::classRefusal(field, text);
    if (field == u"姓名"_s && !text.isEmpty())
        return RosterRules::nameProblem(text).value_or(QString());
    return TextRules::refusal(field, text);
}

Result<QVector<AdjustmentRow>> rows(const ImportSheet& sheet, const ColumnMapping& mapping)
{
    const int name = static_cast<int>(mapping.fields.indexOf(u"姓名"_s));
    const MappedRows mapped = takeRows(sheet, mapping, [&](QStringList& values) -> std::optional<QString> {
        if (values.value(name).isEmpty())
            return u"姓名为空 请先修改保存后重新导入！"_s;
        QStringList problems;
        for (int i = 0; i < values.size(); ++i) {
            const QString& field = mapping.fields.value(i);
            // 学号 is judged by NumberCells first and by the text rule only when that accepts, so a
            // row reports at most one refusal for its number.
            QString refused = field == u"学号"_s ? NumberCells::refusal(field, values[i]) : QString();
            if (refused.isEmpty())
                refused = fieldRefusal(field, values[i]);
            if (!refused.isEmpty())
                problems << refused;
        }
        if (problems.isEmpty())
            return std::nullopt;
        // All refusals of a row are joined into one message, so the clerk sees every bad field of
        // that row at once.
        return problems.join(u"；"_s) + u" 请先修改保存后重新导入！"_s;
    });
    if (!mapped.refused.isEmpty())
        return Result<QVector<AdjustmentRow>>::failure(refusedRowsText(mapped.refused));
    QVector<AdjustmentRow> out;
    for (const MappedRow& m : mapped.rows) {
        AdjustmentRow row;
        for (int f = 0; f < AdjustmentRow::FieldCount; ++f) {
            // A field the mapping left out has index -1, for which value() gives an empty string,
            // so that field stays empty in every row.
            const int i = static_cast<int>(mapping.fields.indexOf(AdjustmentRow::fieldNames().at(f)));
            row.fields[f] = m.values.value(i);
        }
        out << row;
    }
    return out;
}

} // namespace AdjustmentImport
