/*
 * Small text and number routines shared across the program: the elective subjects by index, choice
 * texts such as "/物理/化学/生物/" read at fixed positions or rebuilt in subject order, numbers read
 * from the start of a text, database values shown as text, and half-to-even rounding.
 * numberAtStart does the reading for both leadingNumber and typedNumber, and fitsLongLong keeps
 * valueText and roundHalfEven from converting doubles beyond long long.
 */
#include "core/helpers.h"

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Past ±2^63 a double has no long long; such a number (typed or read from a sheet) stays a double.
constexpr double kLongLongBound = 9223372036854775808.0;

bool fitsLongLong(double d)
{
    return d > -kLongLongBound && d < kLongLongBound;   // false for NaN as well
}

} // namespace

namespace Helpers {

const QStringList& electiveSubjects()
{
    static const QStringList subjects = {QString(), u"物理"_s, u"化学"_s, u"生物"_s,
                                         u"历史"_s, u"地理"_s, u"政治"_s, u"信息"_s};
    return subjects;
}

// Fixed positions assume the canonical form with two-character subjects: in "/物理/化学/生物/", 物理
// starts at 1, 化学 at 4 and 生物 at 7.
QString FirstChoice(const QString& choice) { return choice.mid(1, 2); }
QString SecondChoice(const QString& choice) { return choice.mid(4, 2); }
QString ThirdChoice(const QString& choice) { return choice.mid(7, 2); }

// The loop starts at 1, so an unknown or empty name gives 0, the index of the empty entry.
int SubjectIndex(const QString& name)
{
    const QStringList& subjects = electiveSubjects();
    for (int i = 1; i < subjects.size(); ++i)
        if (subjects[i] == name)
            return i;
    return 0;
}

// The number runs from two characters past the subject up to the next slash: subject 物理 in
// "物理85/化学90/" leaves "85/化学90/" and reads 85; with no slash after it, nullopt.
std::optional<double> NumberAfterSubject(const QString& subject, const QString& list)
{
    const qsizetype p = subject.isEmpty() ? -1 : list.indexOf(subject);
    // A missing subject reads from the list's second character, as position 0 + 2 would.
    const QString rest = list.mid(p < 0 ? 1 : p + 2);
    const qsizetype q = rest.indexOf(u'/');
    if (q < 0)
        return std::nullopt;
    return leadingNumber(rest.left(q));
}

bool ListsIntersect(const QString& first, const QString& second)
{
    const QStringList a = first.split(u'/');
    const QStringList b = second.split(u'/');
    for (qsizetype i = 0; i + 1 < a.size(); ++i)
        if (b.contains(a[i]))
            return true;
    return false;
}

// Subjects come out in electiveSubjects order, each once, whatever order or repeats the text
// holds: "化学物理化学" gives "/物理/化学/".
QString CanonicalChoice(const QString& text)
{
    QString out = u"/"_s;
    const QStringList& subjects = electiveSubjects();
    for (int i = 1; i < subjects.size(); ++i)
        if (text.contains(subjects[i]))
            out += subjects[i] + u'/';
    return out;
}

namespace {

// The decimal number at the start of a text after blanks, with where it ends; nullopt when
// there are no digits.
std::optional<std::pair<double, qsizetype>> numberAtStart(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    const qsizetype start = i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    bool digits = false;
    while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128) {
        ++i;
        digits = true;
    }
    if (i < text.size() && text[i] == u'.') {
        ++i;
        while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128) {
            ++i;
            digits = true;
        }
    }
    if (!digits)
        return std::nullopt;
    // A sign or point alone has no digits and gives nullopt; "-.5" reads as -0.5.
    return std::pair{text.mid(start, i - start).toDouble(), i};
}

} // namespace

double leadingNumber(const QString& text)
{
    const auto number = numberAtStart(text);
    // A text with no leading number reads as 0, the same as "0".
    return number ? number->first : 0;
}

std::optional<double> typedNumber(const QString& text)
{
    const QString t = text.trimmed();
    // Blank text counts as 0; anything after the number, as in "12a", makes the whole text no
    // number.
    if (t.isEmpty())
        return 0.0;
    const auto number = numberAtStart(t);
    if (!number || number->second != t.size())
        return std::nullopt;
    return number->first;
}

QString valueText(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return {};
    if (value.typeId() == QMetaType::Double) {
        const double d = value.toDouble();
        // Whole doubles within long long print with no point (3.0 gives "3"); others keep 15
        // significant digits.
        if (fitsLongLong(d) && d == static_cast<double>(static_cast<long long>(d)))
            return QString::number(static_cast<long long>(d));
        return QString::number(d, 'g', 15);
    }
    return value.toString();
}

QString slashList(const QStringList& names)
{
    QString out = u"/"_s;
    for (const QString& n : names)
        out += n + u'/';
    return out;
}

} // namespace Helpers

long long Helpers::roundHalfEven(double value)
{
    if (std::isnan(value))
        return 0;
    // The nearest long long for a number beyond them: every double that large is whole already.
    if (!fitsLongLong(value))
        return value > 0 ? std::numeric_limits<long long>::max() : std::numeric_limits<long long>::min();
    // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -2.5 (floor -3, fraction 0.5,
    // odd) gives -2.
    const double whole = std::floor(value);
    const double fraction = value - whole;
    if (fraction > 0.5)
        return static_cast<long long>(whole) + 1;
    if (fraction < 0.5)
        return static_cast<long long>(whole);
    const auto w = static_cast<long long>(whole);
    return w % 2 == 0 ? w : w + 1;
}
