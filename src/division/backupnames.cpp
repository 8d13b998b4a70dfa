#include "division/backupnames.h"

#include "core/namerules.h"
#include "core/textrules.h"
#include "division/coursecolumns.h"

#include <QTextBoundaryFinder>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

using Kind = BackupNames::Kind;

// The columns of 设课表 before its courses.
const QStringList kFixedColumns{u"编号"_s, u"年级"_s, u"班别"_s};

ValueKind ruleKind(Kind kind)
{
    switch (kind) {
    case Kind::Teacher:
        return ValueKind::Teacher;
    case Kind::Course:
        return ValueKind::Course;
    case Kind::ClassLabel:
        break;
    }
    return ValueKind::ClassLabel;
}

QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::Teacher:
        return u"教师名"_s;
    case Kind::Course:
        return u"课程名"_s;
    case Kind::ClassLabel:
        break;
    }
    return u"班别"_s;
}

// Why the kind does not take the name, in the words the reading of a backup has for it; empty
// when it does. A course must also make a column of 设课表, and no name is a total word.
QString refusalOf(Kind kind, const QString& name)
{
    QString why;
    if (kind != Kind::Course)
        why = NameRules::refusal(ruleKind(kind), name);
    else if (const QString column = CourseColumns::nameRefusal(name, kFixedColumns); !column.isEmpty())
        why = u"课程名“"_s + NameRules::shown(name) + u"”不能作为分工表的列："_s + column;
    if (why.isEmpty() && TextRules::isTotal(name))
        why = u"“"_s + NameRules::shown(name) + u"”是表示合计的字样，不能作为"_s + kindName(kind);
    return why;
}

// The first `count` characters of the text as the clerk counts them.
QString firstCharacters(const QString& text, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int k = 0; k < count && finder.toNextBoundary() > 0; ++k)
        end = finder.position();
    return text.left(end);
}

// The name followed by the number, within the kind's length: the name's end gives way to it.
QString toldApart(Kind kind, const QString& name, int number)
{
    const QString digits = QString::number(number);
    const int room = NameRules::maxLength(ruleKind(kind)) - int(digits.size());
    return firstCharacters(name, room) + digits;
}

// A character as the clerk is told of it: "“-”（U+002D）".
QString named(char32_t ch)
{
    return u"“"_s + NameRules::shown(QString::fromUcs4(&ch, 1)) + u"”（U+"_s + QString::number(ch, 16).toUpper().rightJustified(4, u'0')
        + u"）"_s;
}

// What a mending changed, as a list for the clerk: "“Ａ”（U+FF21）写作“A”" for a character written as
// its ordinary one, then "去掉了“-”（U+002D）、“□”（U+200B）" for those left out.
QStringList mendingChanges(const NameRules::Mended& m, Kind kind)
{
    QStringList out;
    QStringList rewritten;
    for (const auto& [from, to] : m.rewritten)
        rewritten << named(from) + u"写作“"_s + QString::fromUcs4(&to, 1) + u"”"_s;
    if (!rewritten.isEmpty())
        out << rewritten.join(u"、"_s);
    QStringList dropped;
    for (const char32_t ch : m.dropped)
        dropped << named(ch);
    if (!dropped.isEmpty())
        out << (kind == Kind::ClassLabel ? u"班别去掉了"_s : u"去掉了"_s) + dropped.join(u"、"_s);
    return out;
}

} // namespace

QString BackupNames::key(Kind kind, const QString& scope, const QString& name)
{
    return QString::number(int(kind)) + u'\n' + scope + u'\n' + name;
}

void BackupNames::add(Kind kind, const QString& name, const QString& scope)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || m_seen.contains(key(kind, scope, trimmed)))
        return;
    m_seen.insert(key(kind, scope, trimmed));
    m_given.push_back({kind, scope, trimmed});
}

// A course is listed when a column of its name, or of its name with "数", is there already
// (SQLite compares them without regard to ASCII case).
bool BackupNames::listed(Kind kind, const QString& scope, const QString& name) const
{
    if (kind == Kind::Course)
        return m_listed.contains(key(kind, scope, name.toCaseFolded()))
               || !CourseColumns::nameRefusal(name, m_courseColumns).isEmpty();
    return m_listed.contains(key(kind, scope, name));
}

void BackupNames::take(Kind kind, const QString& scope, const QString& name)
{
    m_listed.insert(key(kind, scope, kind == Kind::Course ? name.toCaseFolded() : name));
    if (kind == Kind::Course)
        m_courseColumns << name << name + u'数';
}

void BackupNames::settle()
{
    m_courseColumns = kFixedColumns;
    QVector<Given> refused;
    for (const Given& g : std::as_const(m_given)) {
        if (refusalOf(g.kind, g.name).isEmpty())
            take(g.kind, g.scope, g.name);
        else
            refused << g;
    }
    for (const Given& g : std::as_const(refused))
        mend(g);
}

void BackupNames::mend(const Given& g)
{
    Reading& reading = m_readings[key(g.kind, g.scope, g.name)];
    const NameRules::Mended mending = NameRules::mending(ruleKind(g.kind), g.name);
    const QString& mended = mending.name;
    const QString afterMending = mending.rewritten.isEmpty() ? u"去掉不能用的字符后为“"_s : u"改写、去掉不能用的字符后为“"_s;
    const QString shown = kindName(g.kind) + u"“"_s + NameRules::shown(g.name) + u"”"_s;
    // A course of one character makes no column, but with a digit it does; any other name is
    // mended by what is left out alone.
    const bool shortCourse = g.kind == Kind::Course && NameRules::length(mended) == 1;
    if (mended.isEmpty() || (mended == g.name && !shortCourse)) {
        reading.refusal = refusalOf(g.kind, g.name);
        return;
    }
    if (const QString why = refusalOf(g.kind, mended); !why.isEmpty() && !shortCourse) {
        reading.refusal = shown + afterMending + NameRules::shown(mended) + u"”，仍不合要求："_s + why;
        return;
    }
    for (int number = 1; number < 100; ++number) {
        const QString name = number == 1 ? mended : toldApart(g.kind, mended, number);
        if (!refusalOf(g.kind, name).isEmpty() || listed(g.kind, g.scope, name))
            continue;
        take(g.kind, g.scope, name);
        reading = Reading{name, {}};
        QStringList why = mendingChanges(mending, g.kind);
        if (number > 1)
            why << (shortCourse ? u"课程名须为两个字，加了数字"_s
                                : QString(u"“"_s + NameRules::shown(mended) + u"”已有，加了数字以示区别"_s));
        const QString whole = g.kind == Kind::ClassLabel
            ? QString(u"班级“"_s + NameRules::shown(g.scope + g.name) + u"”恢复为“"_s + g.scope + name + u"”"_s)
            : QString(shown + u"恢复为“"_s + name + u"”"_s);
        m_changes << whole + u"："_s + why.join(u"，"_s) + u"。"_s;
        return;
    }
    reading.refusal = shown + afterMending + NameRules::shown(mended) + u"”，加数字也得不到一个不与已有名称相同的可用名称"_s;
}

BackupNames::Reading BackupNames::read(Kind kind, const QString& name, const QString& scope) const
{
    const auto found = m_readings.constFind(key(kind, scope, name.trimmed()));
    return found == m_readings.cend() ? Reading{name, {}} : *found;
}

QString BackupNames::renamed(Kind kind, const QString& name, const QString& scope) const
{
    const Reading r = read(kind, name, scope);
    return r.refusal.isEmpty() ? r.name : name;
}
