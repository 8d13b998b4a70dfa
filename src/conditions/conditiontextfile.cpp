#include "conditions/conditiontextfile.h"

#include "core/helpers.h"
#include "core/namerules.h"
#include "core/textrules.h"
#include "conditions/conditionstorage.h"
#include "platform/textfile.h"

#include <QRegularExpression>

#include <cmath>

using namespace Qt::StringLiterals;

namespace ConditionTextFile {

namespace {
constexpr int kTextFields = 4;

// Whether the elements of a line name a kind of condition, as every line of the file does.
bool namesKind(const QStringList& elements)
{
    const QString kind = elements.value(2);
    return kind == u"课程"_s || kind == u"教师"_s;
}

// Whether a line is laid out as a condition, whatever it says: a star before the name, and the
// name and the kind each closed by a star. A star is the same byte in GB18030 and UTF-8, so the
// layout shows in whichever encoding the file was read.
bool laidOut(const QStringList& elements)
{
    return elements.size() > 3 && elements.first().trimmed().isEmpty();
}

// Whether a line read as GB18030 was written in UTF-8: its bytes name a kind in UTF-8. (The other
// way round cannot happen: the GB18030 bytes of a kind are no UTF-8, so such a file is never read
// as UTF-8.)
bool namesKindInUtf8(const QString& line)
{
    const QByteArray bytes = TextFile::encodeGb18030(line);
    return bytes.contains(u"*课程*"_s.toUtf8()) || bytes.contains(u"*教师*"_s.toUtf8());
}

// What the file as a whole is: condition lines (some faulty, maybe), lines that read as
// conditions only in the other encoding, or no line laid out as one.
enum class FileShape { Conditions, OtherEncoding, NoCondition };

FileShape shapeOf(const QStringList& lines)
{
    bool layout = false;
    bool otherEncoding = false;
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        const QStringList elements = line.split(u'*');
        if (namesKind(elements))
            return FileShape::Conditions;
        layout = layout || laidOut(elements);
        otherEncoding = otherEncoding || namesKindInUtf8(line);
    }
    if (otherEncoding)
        return FileShape::OtherEncoding;
    return layout ? FileShape::Conditions : FileShape::NoCondition;
}

const QString kUnchanged = u"没有导入任何条件，原有条件未改动。"_s;

QString withoutFullStop(const QString& text)
{
    return text.endsWith(u'。') ? text.chopped(1) : text;
}

// Why a name of the range cannot be one: a class of a course condition, a teacher of a teacher
// condition, each held to the characters its kind may hold. Their lengths are the plan's to
// match: a condition names classes and teachers of the plan it was written in.
QString memberRefusal(bool teachers, const QString& member)
{
    return teachers ? NameRules::characterRefusal(ValueKind::Teacher, member)
                    : TextRules::classRefusal(u"班级"_s, member);
}

// The text fields of a line held to the rules of what they name, as the editor holds them: the
// condition's name is free text, the course a course name, the range a slash list of classes or
// teachers. Every field is trimmed as every door trims it: the values to store, or why not.
Result<QStringList> checkedTexts(const QStringList& elements)
{
    const QString name = elements.value(1), course = elements.value(3), range = elements.value(4);
    for (const auto& [field, text] : {std::pair{u"条件名"_s, name}, std::pair{u"课名"_s, course}, std::pair{u"范围"_s, range}})
        if (const QString refused = TextRules::refusal(field, text); !refused.isEmpty())
            return Result<QStringList>::failure(withoutFullStop(refused));
    if (const QString refused = nameRefusal(NameRules::taken(name)); !refused.isEmpty())
        return Result<QStringList>::failure(withoutFullStop(refused));
    if (!NameRules::trimmed(course).isEmpty())
        if (const QString refused = NameRules::refusal(ValueKind::Course, NameRules::taken(course)); !refused.isEmpty())
            return Result<QStringList>::failure(withoutFullStop(refused));
    const bool teachers = elements.value(2) == u"教师"_s;
    QStringList members;
    for (const QString& item : range.split(u'/')) {
        const QString member = NameRules::taken(item);
        if (member.isEmpty())
            continue;
        if (const QString refused = memberRefusal(teachers, member); !refused.isEmpty())
            return Result<QStringList>::failure(u"范围中"_s + withoutFullStop(refused));
        members << member;
    }
    const QString storedRange = NameRules::trimmed(range).isEmpty() ? NameRules::trimmed(range) : Helpers::slashList(members);
    return QStringList{NameRules::taken(name), elements.value(2), NameRules::taken(course), storedRange};
}
} // namespace

QString nameRefusal(const QString& name)
{
    if (name.contains(u'*') || name.contains(u'\n') || name.contains(u'\r'))
        return u"条件名不能含有“*”、换行或回车，请修改。"_s;
    if (NameRules::length(name) > MaxNameLength)
        return u"条件名“"_s + NameRules::shown(name) + u"”超过"_s + QString::number(MaxNameLength) + u"个字，请缩短。"_s;
    return {};
}

QString formatLine(const StoredCondition& c)
{
    QString line = u"*"_s;
    for (const QVariant& v : {c.name, c.type, c.course, c.range})
        line += Helpers::valueText(v).trimmed() + u'*';
    for (const QVariant& v : c.limits)
        line += Helpers::valueText(v).trimmed() + u'*';
    return line;
}

Result<double> limitValue(const QString& element)
{
    const QString text = element.trimmed();
    if (text.isEmpty())
        return 0.0;
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return Result<double>::failure(u"不是数字"_s);
    static const QRegularExpression whole(u"^(-1|[0-9]+)$"_s);
    bool fits = false;
    (void)text.toInt(&fits);
    if (!whole.match(text).hasMatch() || !fits)
        return Result<double>::failure(u"不是 -1、0 或正整数（格中的条件值只能是这些）"_s);
    return value;
}


Result<QVariantList> parseLine(const QString& line)
{
    const QStringList elements = line.split(u'*');
    if (!namesKind(elements))
        return Result<QVariantList>::failure(u"类型不是“课程”或“教师”"_s);
    const Result<QStringList> texts = checkedTexts(elements);
    if (!texts)
        return Result<QVariantList>::failure(texts.error());
    QVariantList values;
    for (const QString& text : *texts)
        values << text;
    // Elements 5 onwards are the limits of cells 1 to 84; the empty element after the last star is none.
    int last = static_cast<int>(elements.size()) - 1;
    if (elements.last().isEmpty())
        --last;
    const int limits = std::max(last - kTextFields, 0);
    last = std::min(last, kTextFields + MaxConditionCells);
    for (int k = kTextFields + 1; k <= last; ++k) {
        const Result<double> value = limitValue(elements[k]);
        if (!value)
            return Result<QVariantList>::failure(u"第 "_s + QString::number(k - kTextFields) + u" 个条件值“"_s
                                                 + NameRules::shown(elements[k]) + u"”"_s + value.error());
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
    const Result<QStringList> read = TextFile::readLines(path);
    if (!read)
        return Result<ImportReport>::failure(read.error() + kUnchanged);
    const QStringList& lines = *read;
    const auto blank = [&lines](qsizetype i) { return lines[i].trimmed().isEmpty(); };
    ImportReport report;
    bool written = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (blank(i))
            continue;
        written = true;
        if (const Result<QVariantList> values = parseLine(lines[i]); !values)
            report.faults << u"第 "_s + QString::number(i + 1) + u" 行"_s + values.error() + u"。"_s;
    }
    if (!written)
        return Result<ImportReport>::failure(u"文件中没有一行文本条件。"_s + kUnchanged);
    if (shapeOf(lines) != FileShape::Conditions)
        return Result<ImportReport>::failure(
            u"文件中没有一行是文本条件的格式（“*条件名*课程或教师*…”）：若它确是另存的文本条件，则无法判断它的编码"
            "（按所选的编码读出的文字都不对）。"_s + kUnchanged);
    if (!report.faults.isEmpty())
        return report;
    // Every line passed: each is parsed again as it is written, so only the row in hand is held.
    qsizetype i = 0;
    const auto next = [&](QVariantList& row) {
        while (i < lines.size() && blank(i))
            ++i;
        if (i == lines.size())
            return false;
        row = parseLine(lines[i++]).value();
        return true;
    };
    const Result<int> added = storage.appendRows(next);
    if (!added)
        return Result<ImportReport>::failure(u"文本条件导入失败，未加入任何条件："_s + added.error());
    report.added = *added;
    return report;
}

QStringList importMessages(const ImportReport& report)
{
    if (report.added == 0)
        return {};
    return {u"已导入 "_s + QString::number(report.added)
            + u" 条 记录的文本条件 加入当前系统，请务必检查这些条件的正确性和必要性，再决定是否保留使用！"_s};
}

QString faultHeading(int faults)
{
    return u"文本条件文件中有 "_s + QString::number(faults) + u" 行不是有效的条件，整个文件没有导入，原有条件未改动："_s;
}

} // namespace ConditionTextFile
