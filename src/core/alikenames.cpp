#include "core/alikenames.h"

#include "core/namerules.h"
#include "core/sharedstate.h"

#include <QHash>
#include <QSet>

#include <tuple>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// "U+F9E1": the first character of a written form that its ordinary form lacks, as a clerk can
// look it up; empty for an ordinary form.
QString unusual(const QString& name, const QString& plain)
{
    if (name == plain)
        return {};
    const QList<uint> kept = plain.toUcs4();
    for (const uint ch : name.toUcs4())
        if (ch >= 0x80 && !kept.contains(ch))
            return u"U+"_s + QString::number(ch, 16).toUpper().rightJustified(4, u'0');
    return {};
}

QString quoted(const QString& name, const QString& plain)
{
    QString out = u"“"_s + NameRules::shown(name) + u"”"_s;
    if (const QString code = unusual(name, plain); !code.isEmpty())
        out += u"（含非常用写法的字符 "_s + code + u"）"_s;
    return out;
}

// The named entries of a state list (entry 0 is unused).
QStringList named(const QStringList& list, int count)
{
    return list.mid(1, std::clamp<qsizetype>(count, 0, std::max<qsizetype>(list.size() - 1, 0)));
}

QString outside(AlikeNames::Kind kind, const QString& name)
{
    // As a door would take it: folded first, so a form that folds is the groups' to name.
    const QString plain = NameRules::ordinary(name);
    switch (kind) {
    case AlikeNames::Kind::Grade:
        return NameRules::characterRefusal(ValueKind::Grade, plain);
    case AlikeNames::Kind::Teacher:
        return NameRules::characterRefusal(ValueKind::Teacher, plain);
    case AlikeNames::Kind::Course:
        return NameRules::characterRefusal(ValueKind::Course, plain);
    case AlikeNames::Kind::Class:
        break;
    }
    const NameRules::ClassParts parts = NameRules::splitClassName(plain);
    if (QString refused = NameRules::characterRefusal(ValueKind::Grade, parts.grade); !refused.isEmpty())
        return refused;
    return NameRules::characterRefusal(ValueKind::ClassLabel, parts.label);
}

} // namespace

namespace AlikeNames {

QStringList groups(const QStringList& names)
{
    QHash<QString, QStringList> formsOf;
    QStringList order;
    for (const QString& name : names) {
        if (name.isEmpty())
            continue;
        const QString plain = NameRules::ordinary(name);
        QStringList& forms = formsOf[plain];
        if (forms.isEmpty())
            order << plain;
        if (!forms.contains(name))
            forms << name;
    }
    QStringList out;
    for (const QString& plain : std::as_const(order)) {
        const QStringList& forms = formsOf[plain];
        if (forms.size() < 2)
            continue;
        QStringList shown;
        for (const QString& form : forms)
            shown << quoted(form, plain);
        out << shown.join(u"与"_s);
    }
    return out;
}

QStringList suspicious(Kind kind, const QStringList& names)
{
    QStringList out;
    QSet<QString> seen;
    for (const QString& name : names) {
        if (name.isEmpty() || seen.contains(name))
            continue;
        seen.insert(name);
        // The classes of one grade the rule refuses draw one refusal, named once.
        if (const QString refused = outside(kind, name); !refused.isEmpty() && !out.contains(refused))
            out << refused;
    }
    return out;
}

QString notice(const SharedState& state, bool outsideNamed)
{
    const std::tuple<QString, Kind, QStringList> kinds[] = {
        {u"年级"_s, Kind::Grade, named(state.GradeNames, state.GradeCount)},
        {u"班级"_s, Kind::Class, named(state.ClassNames, state.ClassCount)},
        {u"教师"_s, Kind::Teacher, named(state.TeacherNames, state.TeacherCount)},
        {u"课程"_s, Kind::Course, named(state.CourseNames, state.CourseCount)},
    };
    QStringList lines;
    for (const auto& [title, kind, names] : kinds) {
        for (const QString& group : groups(names))
            lines << title + u"："_s + group + u" 看起来相同，却是两个"_s + title + u"。"_s;
        // Each named with the character its kind does not hold, as a door would refuse it.
        if (!outsideNamed)
            for (const QString& refused : suspicious(kind, names))
                lines << title + u"："_s + refused;
    }
    if (lines.isEmpty())
        return {};
    return u"本计划中有看起来相同、却被当作不同的名称，或有这类名称不能用的字符（多半是从PDF或网页复制来的字）：\n"_s
        + lines.join(u'\n')
        + u"\n请在年级、教师表或开班设课中重新输入这些字，看起来相同的改成同一种写法，再合并重复的一个。计划照常打开。"_s;
}

} // namespace AlikeNames
