/*
 * Holds text bound for storage to the shared character rules and builds the refusals the doors
 * show. Each refusal function runs its checks in a fixed order and returns the first refusal, or
 * an empty text when the value passes. The total-word and repeat helpers look across a sheet's
 * cells and rows, and sheetRefusal gathers the problems into one message.
 */
#include "core/textrules.h"

#include "core/namerules.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringView>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A refusal lists this many problems; the rest are counted.
constexpr int kListedProblems = 20;

bool isGarbled(char32_t ch)
{
    return ch == QChar::ReplacementCharacter || QChar::isNonCharacter(ch);
}

bool holdsControlOrGarbled(const QString& text)
{
    // Invalid UTF-16, such as a lone half of a surrogate pair, is tested on the QString itself
    // before the text is turned into code points for the garbled test.
    if (NameRules::holdsControl(text) || !QStringView(text).isValidUtf16())
        return true;
    const QList<uint> chars = text.toUcs4();
    return std::any_of(chars.cbegin(), chars.cend(), [](uint ch) { return isGarbled(ch); });
}

} // namespace

namespace TextRules {

bool holdsUnfit(const QString& text)
{
    return holdsControlOrGarbled(text) || NameRules::holdsInvisible(text);
}

QString refusal(const QString& field, const QString& text)
{
    // Worded only when refused: every value a write stores passes here.
    const auto quoted = [&] { return QString(field + u"“"_s + NameRules::shown(text) + u"”中不能有"_s); };
    // A garbled text is refused for that cause before any invisible character is looked for.
    if (holdsControlOrGarbled(text))
        return quoted() + u"控制字符（如换行、制表符）或乱码（如“\uFFFD”）。"_s;
    if (const QString cause = NameRules::invisibleCause(text); !cause.isEmpty())
        return quoted() + cause + u"，请删去。"_s;
    return {};
}

QString numberRefusal(const QString& number)
{
    if (QString refused = refusal(u"学号"_s, number); !refused.isEmpty())
        return refused;
    if (QString refused = NameRules::lookalikeRefusal(u"学号"_s, number); !refused.isEmpty())
        return refused;
    // The full-width check runs only while the Number kind's row asks for it. The outside check
    // comes last, and its text, or empty, is the result.
    if (ValueKinds::row(ValueKind::Number).refusesFullWidth)
        if (QString refused = NameRules::fullWidthRefusal(u"学号"_s, number); !refused.isEmpty())
            return refused;
    return NameRules::outsideRefusal(ValueKind::Number, u"学号"_s, number);
}

QString labelRefusal(const QString& field, ValueKind kind, const QString& text)
{
    // NameRules speaks first; the garbled check then catches what it does not look for.
    if (QString refused = NameRules::refusal(kind, text); !refused.isEmpty())
        return refused;
    return refusal(field, text);
}

QString classRefusal(const QString& field, const QString& text)
{
    if (QString refused = refusal(field, text); !refused.isEmpty())
        return refused;
    if (ValueKinds::row(ValueKind::ClassName).refusesFullWidth)
        if (QString refused = NameRules::fullWidthRefusal(field, text); !refused.isEmpty())
            return refused;
    if (QString refused = NameRules::lookalikeRefusal(field, text); !refused.isEmpty())
        return refused;
    // What the names' rule refuses besides what refusal() did: a separator, or a blank inside.
    const bool separator = text.contains(u'.') || text.contains(u'/') || text.contains(u'+');
    // Blanks at either end are trimmed away, so only a blank between characters counts. When both
    // a separator and a blank are present, the separator is named.
    const QString inside = NameRules::trimmed(text);
    if (separator || std::any_of(inside.cbegin(), inside.cend(), [](QChar c) { return c.isSpace(); }))
        return field + u"“"_s + NameRules::shown(text) + (separator ? u"”中不能有“.”“/”“+”。"_s : u"”中间不能有空格。"_s);
    if (QString refused = NameRules::outsideRefusal(ValueKind::ClassName, field, text); !refused.isEmpty())
        return refused;
    // The length is measured by NameRules::length on the untrimmed text and compared with the most
    // the ClassName kind allows.
    if (const int most = NameRules::maxLength(ValueKind::ClassName); NameRules::length(text) > most)
        return field + u"“"_s + NameRules::shown(text) + u"”超过"_s + QString::number(most) + u"个字。"_s;
    return {};
}

bool isTotal(const QString& cell)
{
    // The word, simplified or traditional; then what a clerk writes after it: a colon, a unit
    // ("(人)", "人"), a count in digits or Chinese numerals, a unit after the count.
    static const QRegularExpression total(
        u"^(?:合计|合計|总计|總計|小计|小計|共计|共計|总数|總數|总人数|總人數|人数合计|人數合計|合计人数|合計人數)"
        "[:：]?(?:[(（](?:人|名|个|個|位|班|节|節|门|門)[)）]|人|名|个|個|位|班|节|節|门|門)?[:：]?"
        "(?:[0-9０-９]+(?:[.．][0-9０-９]+)?|[〇零一二三四五六七八九十百千两兩]+)?"
        "(?:人|名|个|個|位|班|节|節|门|門|个班|個班)?$"_s);
    QString word = cell;
    // All whitespace is removed before matching, so "合 计" matches as 合计, and a cell of blanks
    // alone is no total. Example: "共计：40人" matches as the word, a colon, a count and a unit.
    word.removeIf([](QChar c) { return c.isSpace(); });
    return !word.isEmpty() && total.match(word).hasMatch();
}

QString totalNameRefusal(const QString& field, const QString& name)
{
    if (!isTotal(name))
        return {};
    return field + u"“"_s + NameRules::shown(NameRules::trimmed(name), 20)
        + u"”是合计的字样（如“合计”“总计”），不是名称，不能记入名单。请改正。"_s;
}

qsizetype totalCell(const QStringList& cells)
{
    const auto found = std::find_if(cells.cbegin(), cells.cend(), [](const QString& c) { return isTotal(c); });
    return found == cells.cend() ? -1 : found - cells.cbegin();
}

QString totalRowRefusal(const QStringList& cells)
{
    const qsizetype found = totalCell(cells);
    if (found < 0)
        return {};
    return u"这一行写有“"_s + NameRules::shown(NameRules::trimmed(cells[found]), 20)
        + u"”，是合计行，不是数据：它的数目会被当作一条记录读入。请删去表格中的合计行后再导入。"_s;
}

QString Repeat::text() const
{
    return u"学号“"_s + NameRules::shown(number, 40) + u"”与第 "_s + QString::number(firstRow) + u" 行重复。"_s;
}

QVector<Repeat> repeats(const QVector<std::pair<int, QString>>& numbers)
{
    QHash<QString, int> firstRowOf;
    QVector<Repeat> out;
    // Each number maps to the row it first appeared on, so every later repeat points at that row.
    // Example: 1001 on rows 3, 5 and 8 gives (5, 3) and (8, 3). Numbers are compared exactly as
    // given.
    for (const auto& [row, number] : numbers) {
        if (number.isEmpty())
            continue;
        if (const auto it = firstRowOf.constFind(number); it != firstRowOf.cend())
            out << Repeat{row, *it, number};
        else
            firstRowOf.insert(number, row);
    }
    return out;
}

QString sheetRefusal(const QStringList& problems, const QString& closing)
{
    // Example: 23 problems give the first 20, a line counting the 3 others, then closing. Exactly
    // 20 problems add no count line.
    QStringList lines = problems.mid(0, kListedProblems);
    if (problems.size() > kListedProblems)
        lines << u"……另有 %1 处同类问题。"_s.arg(problems.size() - kListedProblems);
    lines << closing;
    return lines.join(u'\n');
}

} // namespace TextRules
