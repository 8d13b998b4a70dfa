#include "conditions/conditiontextfile.h"

#include "core/helpers.h"
#include "core/namerules.h"
#include "conditions/conditionstorage.h"
#include "platform/textfile.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace ConditionTextFile {

namespace {
constexpr int kTextFields = 4;

// A limit element: empty reads as 0, as the file has always allowed; anything else must be a
// number a cell can hold ("inf" and "nan" read as numbers but count nothing).
std::optional<double> limitValue(const QString& element)
{
    const QString text = element.trimmed();
    if (text.isEmpty())
        return 0.0;
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// Whether the elements of a line name a kind of condition, as every line of the file does.
bool isShaped(const QStringList& elements)
{
    const QString kind = elements.value(2);
    return kind == u"课程"_s || kind == u"教师"_s;
}
} // namespace

QString formatLine(const StoredCondition& c)
{
    QString line = u"*"_s;
    for (const QVariant& v : {c.name, c.type, c.course, c.range})
        line += Helpers::valueText(v).trimmed() + u'*';
    for (const QVariant& v : c.limits)
        line += Helpers::valueText(v).trimmed() + u'*';
    return line;
}

Result<QVariantList> parseLine(const QString& line)
{
    const QStringList elements = line.split(u'*');
    if (!isShaped(elements))
        return Result<QVariantList>::failure(u"类型不是“课程”或“教师”"_s);
    QVariantList values;
    for (int k = 1; k <= kTextFields; ++k)
        values << elements.value(k);
    // Elements 5 onwards are the limits of cells 1 to 84; the empty element after the last star is none.
    int last = static_cast<int>(elements.size()) - 1;
    if (elements.last().isEmpty())
        --last;
    const int limits = std::max(last - kTextFields, 0);
    last = std::min(last, kTextFields + MaxConditionCells);
    for (int k = kTextFields + 1; k <= last; ++k) {
        const std::optional<double> value = limitValue(elements[k]);
        if (!value)
            return Result<QVariantList>::failure(u"第 "_s + QString::number(k - kTextFields)
                                                 + u" 个条件值“"_s + NameRules::shown(elements[k]) + u"”不是数字"_s);
        values << *value;
    }
    if (const QString refused = limitCountRefusal(limits); !refused.isEmpty())
        return Result<QVariantList>::failure(refused + u"（该行不完整，或被行中的换行符断开）"_s);
    return values;
}

QString limitCountRefusal(qsizetype limits)
{
    if (limits >= MaxConditionCells)
        return {};
    return u"只有 "_s + QString::number(limits) + u" 个条件值，应有 "_s + QString::number(MaxConditionCells) + u" 个"_s;
}

Result<QString> exportTo(const ConditionStorage& storage, const QString& path)
{
    const auto rows = storage.loadAll();
    if (!rows)
        return Result<QString>::failure(rows.error());
    if (rows->isEmpty())
        return Result<QString>::failure(u"当前条件为空，不须存！"_s);
    QStringList lines;
    for (const StoredCondition& c : *rows)
        lines << formatLine(c);
    if (Status s = TextFile::writeLines(path, lines); !s)
        return Result<QString>::failure(s.error());
    return QString(u"已将全部条件以文本形式，保存在 "_s + path + u"  可供查看和下次导入复用。"_s);
}

Result<ImportReport> importFrom(const ConditionStorage& storage, const QString& path)
{
    const Result<QStringList> lines = TextFile::readLines(path);
    if (!lines)
        return Result<ImportReport>::failure(lines.error() + u"没有导入任何条件，原有条件未改动。"_s);
    ImportReport report;
    qsizetype i = 0;
    bool written = false;   // some line not blank
    bool shaped = false;    // some line naming a kind of condition
    // Each line is parsed as it is written: only the row in hand is held, not the whole file's.
    const auto next = [&](QVariantList& row) {
        for (; i < lines->size(); ++i) {
            const QString& line = lines->at(i);
            if (line.trimmed().isEmpty())
                continue;
            written = true;
            shaped = shaped || isShaped(line.split(u'*'));
            Result<QVariantList> values = parseLine(line);
            if (!values) {
                report.skipped << u"第 "_s + QString::number(i + 1) + u" 行"_s + values.error() + u"，未导入。"_s;
                continue;
            }
            row = std::move(values.value());
            ++i;
            return true;
        }
        return false;
    };
    const Result<int> added = storage.appendRows(next);
    if (!added)
        return Result<ImportReport>::failure(u"文本条件导入失败，未加入任何条件："_s + added.error());
    if (written && !shaped)
        return Result<ImportReport>::failure(
            u"文件中没有一行是文本条件的格式（“*条件名*课程或教师*…”）：若它确是另存的文本条件，则无法判断它的编码"
            "（按所选的编码读出的文字都不对）。没有导入任何条件，原有条件未改动。"_s);
    report.added = *added;
    return report;
}

QStringList importMessages(const ImportReport& report)
{
    QStringList out;
    if (report.added > 0)
        out << u"以导入 "_s + u" "_s + QString::number(report.added)
                   + u" 条 记录的文本条件 加入当前系统，请务必检查这些条件的正确性和必要性，再决定是否保留使用！"_s;
    if (!report.skipped.isEmpty())
        out << u"以下各行不是有效的条件，没有导入：\n"_s + report.skipped.join(u'\n');
    return out;
}

} // namespace ConditionTextFile
