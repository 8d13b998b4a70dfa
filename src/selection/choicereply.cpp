/*
 * Parses a parent's SMS choice reply in one of two formats: "XK" followed by three subjects and
 * the name, or "XM" followed by three core subjects, three electives and the name. The text is
 * split on '/', each part trimmed, surplus empty parts at the end dropped, and then the head and
 * part count are checked. After that the subjects are gathered, format Two also gathers a teacher
 * and rating for every part, and ChoiceString::checked validates the three subjects together.
 * Every refusal carries a bracketed reason.
 */
#include "selection/choicereply.h"

#include "core/helpers.h"
#include "selection/choicestring.h"

using namespace Qt::StringLiterals;

namespace {

// The bound the notice announces: a rating below it is no rating.
constexpr double LowestRating = 7;

using Parsed = Result<ChoiceReply>;

Parsed refuse(const QString& reason)
{
    return Parsed::failure(reason);
}

// "教师@评分": the teacher may be empty only where `teacherOptional`.
std::optional<ChoiceReply::Preference> preference(const QString& teacher, const QString& rating, bool teacherOptional)
{
    // Elective teachers may be blank; core teachers may not. A rating of 6.5 is refused, while 7
    // is kept.
    if (!teacherOptional && teacher.isEmpty())
        return std::nullopt;
    const double value = Helpers::leadingNumber(rating);
    if (value < LowestRating)
        return std::nullopt;
    return ChoiceReply::Preference{teacher, value};
}

} // namespace

QString ChoiceReply::prefix(Format format)
{
    return format == Format::One ? u"XK"_s : u"XM"_s;
}

Result<ChoiceReply> ChoiceReply::parse(const QString& text, Format format)
{
    QStringList parts = text.trimmed().split(u'/');
    for (QString& p : parts)
        p = p.trimmed();
    const int expected = format == Format::One ? 5 : 8;
    // Parents often end the reply with a "/" as they end every other part: an empty part after
    // the name is no part.
    while (parts.size() > expected && parts.last().isEmpty())
        parts.removeLast();
    const QString head = prefix(format);
    // The head is checked before the count, so a wrong prefix gets its own reason.
    if (parts.value(0) != head)
        return refuse(u"(应含有"_s + head + u")"_s);
    if (parts.size() != expected)
        return refuse(format == Format::One ? u"（应为 XK/课程名/课程名/课程名/学生姓名）"_s
                                            : u"（应为 XM/语文/数学/英语/选课一/选课二/选课三/学生姓名）"_s);
    ChoiceReply reply;
    reply.name = parts.last();
    // "XK/物理/生物/地理/" already has exactly five parts, so its empty last part stays and is refused
    // here as a missing name.
    if (reply.name.isEmpty())
        return refuse(u"（没有姓名项）"_s);

    // Electives start after the head in format One and after the three core parts in format Two.
    const int first = format == Format::One ? 1 : 4;
    for (int i = 0; i < 3; ++i) {
        const QStringList pieces = parts[first + i].split(u'@');
        if (format == Format::Two && pieces.size() != 3)
            return refuse(u"（选课项应为 课程名@教师@评分）"_s);
        // In format One anything after an '@' is ignored, so "物理@张" gives 物理.
        reply.subjects << pieces.value(0).trimmed();
        if (format == Format::Two) {
            const auto p = preference(pieces[1].trimmed(), pieces[2].trimmed(), true);
            if (!p)
                return refuse(u"（"_s + reply.subjects.last() + u"的评分应不低于7）"_s);
            reply.electives[i] = *p;
        }
    }
    // Core parts are checked after the electives, so an elective fault is the one reported first.
    if (format == Format::Two) {
        for (int i = 0; i < 3; ++i) {
            const QStringList pieces = parts[1 + i].split(u'@');
            const auto p = pieces.size() == 2 ? preference(pieces[0].trimmed(), pieces[1].trimmed(), false)
                                              : std::nullopt;
            if (!p)
                return refuse(u"（语文、数学、英语应写 教师@评分，评分不低于7）"_s);
            reply.core[i] = *p;
        }
    }
    // The subjects are wrapped in slashes, as in "/物理/生物/地理/", and the checked form is what is
    // stored.
    const Result<QString> choice = ChoiceString::checked(u"/"_s + reply.subjects.join(u'/') + u"/"_s);
    if (!choice)
        return refuse(u"（选课名不合规定："_s + choice.error() + u"）"_s);
    reply.choice = choice.value();
    return reply;
}
