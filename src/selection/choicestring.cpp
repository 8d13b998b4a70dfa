/*
 * Validates choice strings in steps. pieces() checks the slash-framed shape and splits it, and
 * refusal() checks the count, the names and any repeats. checked() runs both before
 * Helpers::CanonicalChoice orders the result, and isCanonical() and subjects() reuse the same
 * checks.
 */
#include "selection/choicestring.h"

#include "core/helpers.h"

using namespace Qt::StringLiterals;

namespace ChoiceString {

namespace {

constexpr int SubjectCount = 3;

// The pieces between the slashes of "/a/b/c/", trimmed; nullopt when the text has not that shape.
std::optional<QStringList> pieces(const QString& text)
{
    const QString trimmed = text.trimmed();
    // A lone "/" both starts and ends with a slash, so the length floor refuses it; "//" passes
    // here and fails later as one empty piece.
    if (trimmed.size() < 2 || !trimmed.startsWith(u'/') || !trimmed.endsWith(u'/'))
        return std::nullopt;
    // Drops the outer slashes, so "/物理/化学/生物/" splits into three pieces.
    QStringList parts = trimmed.mid(1, trimmed.size() - 2).split(u'/');
    for (QString& p : parts)
        p = p.trimmed();
    return parts;
}

// Nullopt when the pieces are three distinct elective subjects, else why not.
std::optional<QString> refusal(const QStringList& parts)
{
    if (parts.size() != SubjectCount)
        return u"必须选三个科目，这里写了 "_s + QString::number(parts.size()) + u" 个。"_s;
    for (int i = 0; i < parts.size(); ++i) {
        if (parts[i].isEmpty())
            return u"两个“/”之间缺少科目名。"_s;
        if (Helpers::SubjectIndex(parts[i]) == 0)
            return u"“"_s + parts[i] + u"”不是科目名，科目名只能是："_s + subjectNames().join(u'、') + u"。"_s;
        // An earlier index means the name already appeared, so a repeat is reported at its second
        // place.
        if (parts.indexOf(parts[i]) < i)
            return u"科目“"_s + parts[i] + u"”重复。"_s;
    }
    return std::nullopt;
}

} // namespace

QStringList subjectNames()
{
    return Helpers::electiveSubjects().mid(1);
}

Result<QString> checked(const QString& text)
{
    if (text.trimmed().isEmpty())
        return Result<QString>::failure(u"选课内容为空。"_s);
    const std::optional<QStringList> parts = pieces(text);
    if (!parts)
        return Result<QString>::failure(u"选课内容应写成“/科目/科目/科目/”，以“/”开头和结尾。"_s);
    if (const std::optional<QString> why = refusal(*parts))
        return Result<QString>::failure(*why);
    return Helpers::CanonicalChoice(parts->join(u'/'));
}

bool isCanonical(const QString& text)
{
    const Result<QString> c = checked(text);
    // A choice that differs only by surrounding blanks or by subject order fails here.
    return c && *c == text;
}

QStringList subjects(const QString& choice)
{
    const std::optional<QStringList> parts = pieces(choice);
    if (!parts || refusal(*parts))
        return {};
    return *parts;
}

} // namespace ChoiceString
