/*
 * Turns sheet rows into records of the choice-reply table. rows() checks each row field by field
 * through checkRow(), then moves rows that share a name or a 学号 with another row into the refused
 * list, sorted by sheet row. store() checks each mapped value again and appends the records in one
 * call. sheetValue() adds the number-cell rule for 学号 and 回信号码 before replyValue(), which picks a
 * field's rule by its name.
 */
#include "selection/replyimport.h"

#include "core/helpers.h"
#include "core/namerules.h"
#include "core/numbercells.h"
#include "core/textrules.h"
#include "selection/choicestring.h"
#include "selection/rosterrules.h"
#include "selection/replytablemodel.h"

#include <QHash>
#include <QMap>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

const QString kName = u"姓名"_s;
const QString kChoice = u"选课回信"_s;
// What the statistics window's add leaves in a row until the clerk types the choice.
const QString kPlaceholder = u"待输入"_s;
// Longer than any real 学号, short enough for one line.
constexpr int kNumberShown = 40;

// The classes the choice table names: the former class, the home class and the seven subject
// classes.
bool isClassField(const QString& field)
{
    // Built once on first use: 班级, 导师班, and each subject after the first entry of
    // electiveSubjects() with 班 appended.
    static const QSet<QString> fields = [] {
        QSet<QString> out{u"班级"_s, u"导师班"_s};
        for (const QString& subject : Helpers::electiveSubjects().mid(1))
            out.insert(subject + u'班');
        return out;
    }();
    return fields.contains(field);
}

// Every fault of the row, each naming its field, joined into one reason.
std::optional<QString> checkRow(const QStringList& fields, QStringList& values)
{
    QStringList problems;
    for (int i = 0; i < fields.size(); ++i) {
        QString& v = values[i];
        // Checked here because replyValue() accepts empty text as an absent value, which would let
        // a row without a name through.
        if (fields[i] == kName && v.isEmpty()) {
            problems << u"姓名为空"_s;
            continue;
        }
        // Only the choice is written back, in its canonical form; other values stay as read.
        const Result<QVariant> value = ReplyImport::sheetValue(fields[i], v);
        if (!value)
            problems << value.error();
        else if (fields[i] == kChoice)
            v = value->toString();
    }
    if (problems.isEmpty())
        return std::nullopt;
    return problems.join(u"；"_s);
}

// The rows of a value another row also gives, each with "与第 n 行" and the advice added to its
// reasons.
void findShared(const QVector<MappedRow>& rows, qsizetype at, const QString& what, const QString& advice,
                QMap<int, QStringList>& reasons)
{
    // A negative index means the field is not mapped, so there is nothing to compare.
    if (at < 0)
        return;
    QHash<QString, QList<int>> rowsOf;
    // Blank values are never grouped, so rows without a name or a number do not count as sharing
    // one.
    for (const MappedRow& r : rows)
        if (!r.values.value(at).isEmpty())
            rowsOf[r.values.value(at)] << r.sheetRow;
    for (const MappedRow& r : rows) {
        const QList<int>& same = rowsOf.value(r.values.value(at));
        if (same.size() < 2)
            continue;
        QStringList others;
        // Each row lists only the other rows: a value in rows 3, 7 and 9 gives row 7 "与第 3、9 行"
        // followed by the advice.
        for (const int row : same)
            if (row != r.sheetRow)
                others << QString::number(row);
        // A 学号 is shown whole: numbers of one year differ in their last digits.
        const int most = what == u"学号"_s ? kNumberShown : 10;
        reasons[r.sheetRow] << what + u"“"_s + NameRules::shown(r.values.value(at), most) + u"”与第 "_s + others.join(u"、"_s)
                + advice;
    }
}

} // namespace

namespace ReplyImport {

Result<QVariant> replyValue(const QString& field, const QString& text)
{
    const QString v = NameRules::ordinary(text.trimmed());
    // Empty text yields a null QVariant, which store() leaves out of the record rather than
    // refusing.
    if (v.isEmpty())
        return QVariant();
    // The placeholder skips the choice check and falls through to the general text rule at the
    // end.
    if (field == kChoice && v != kPlaceholder) {
        const Result<QString> choice = ChoiceString::checked(v);
        if (!choice)
            return Result<QVariant>::failure(choice.error());
        return QVariant(choice.value());
    }
    // Any field whose name ends in 分 is a rating and is stored as a number.
    if (field.endsWith(u"分"_s)) {
        const std::optional<double> n = Helpers::typedNumber(v);
        if (!n)
            return Result<QVariant>::failure(field + u"“"_s + NameRules::shown(v) + u"”不是数字"_s);
        return QVariant(*n);
    }
    if (field == kName) {
        if (const std::optional<QString> problem = RosterRules::nameProblem(v))
            return Result<QVariant>::failure(*problem);
        return QVariant(v);
    }
    // Class fields, 学号 and 回信号码 each have their own rule; every other field gets the general text
    // rule.
    const QString refused = isClassField(field)        ? TextRules::classRefusal(field, v)
                            : field == u"学号"_s     ? TextRules::numberRefusal(v)
                            : field == u"回信号码"_s ? NameRules::phoneRefusal(field, v)
                                                     : TextRules::refusal(field, v);
    if (!refused.isEmpty())
        return Result<QVariant>::failure(refused);
    return QVariant(v);
}

Result<QVariant> sheetValue(const QString& field, const QString& text)
{
    // The number-cell check runs before the text rules, and only for these two fields.
    if (field == u"学号"_s || field == u"回信号码"_s)
        if (const QString refused = NumberCells::refusal(field, text); !refused.isEmpty())
            return Result<QVariant>::failure(refused);
    return replyValue(field, text);
}

bool isKeyField(const QString& field)
{
    return field == kName || field == u"学号"_s;
}

QString repeatRefusal(const QString& field, const QString& value, int row, int other)
{
    // A 学号 is shown whole: numbers of one year differ in their last digits.
    const QString shown = NameRules::shown(value, field == kName ? 10 : kNumberShown);
    // row and other are zero-based and shown one-based, so row 4 with other 1 reads "已在第 2 行，第 5
    // 行".
    const QString rows = u"”已在第 "_s + QString::number(other + 1) + u" 行，第 "_s + QString::number(row + 1) + u" 行"_s;
    if (field == kName)
        return u"姓名“"_s + shown + rows + u"不能再填这个姓名：同名的学生请先进行更名处理（如写成“"_s + shown + u"2”）。"_s;
    return u"学号“"_s + shown + rows + u"不能再填这个学号：每个学号只能有一行。"_s;
}

QStringList requiredFields()
{
    return {u"班级"_s, kName};
}

MappedRows rows(const ImportSheet& sheet, const ColumnMapping& mapping)
{
    MappedRows taken = takeEveryRow(sheet, mapping, [&](QStringList& values) { return checkRow(mapping.fields, values); });
    // A name or a number given twice names no one for sure: the rows wait for the clerk.
    QMap<int, QStringList> shared;
    // A row that shares both a name and a 学号 collects both reasons, and the move below joins them.
    findShared(taken.rows, mapping.fields.indexOf(kName), u"姓名"_s, u" 行同名，请先进行更名处理"_s, shared);
    findShared(taken.rows, mapping.fields.indexOf(u"学号"_s), u"学号"_s, u" 行相同，每个学号只能有一行"_s, shared);
    QVector<MappedRow> kept;
    for (const MappedRow& r : std::as_const(taken.rows)) {
        if (const auto it = shared.constFind(r.sheetRow); it != shared.cend())
            taken.refused.push_back({r.sheetRow, it->join(u"；"_s)});
        else
            kept << r;
    }
    taken.rows = kept;
    // Sorted because rows refused for a shared value are appended after those already in the list.
    std::sort(taken.refused.begin(), taken.refused.end(),
              [](const RefusedRow& a, const RefusedRow& b) { return a.sheetRow < b.sheetRow; });
    return taken;
}

QString refusal(const MappedRows& rows)
{
    return refusedSheetText(rows.refused, u"选课回信表未改动。"_s);
}

Result<int> store(ReplyTableModel& table, const ColumnMapping& mapping, const QVector<MappedRow>& rows)
{
    QVector<QVariantMap> records;
    for (const MappedRow& r : rows) {
        QVariantMap record;
        for (int i = 0; i < mapping.fields.size(); ++i) {
            // Fields whose column number is below 1, or missing, are left out of the record.
            if (mapping.columns.value(i) < 1)
                continue;
            const Result<QVariant> value = sheetValue(mapping.fields[i], r.values.value(i));
            // Any failure returns before appendRows(), so no row of the batch is stored.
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
