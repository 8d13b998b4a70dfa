#include "choicetables/unitmembership.h"

using namespace Qt::StringLiterals;

UnitMembership::UnitMembership(const QVector<Listing>& units)
{
    QVector<std::pair<QString, QString>> twice;   // home class, name
    for (int i = 0; i < units.size(); ++i)
        for (const QString& listed : units[i].names) {
            const QString name = listed.trimmed();
            if (name.isEmpty())
                continue;
            QVector<int>& in = m_units[key(units[i].homeClass, name)];
            if (in.size() == 1)
                twice.append({units[i].homeClass, name});
            in << i;
        }
    for (const auto& [homeClass, name] : std::as_const(twice)) {
        QStringList named;
        for (const int i : m_units.value(key(homeClass, name)))
            named << units[i].unit;
        m_twiceLines << name + u"（"_s + homeClass + u"）："_s + named.join(u"、"_s);
    }
}

QString UnitMembership::key(const QString& homeClass, const QString& name)
{
    return homeClass + u'\n' + name.trimmed();
}

int UnitMembership::unitOf(const QString& homeClass, const QString& name) const
{
    const auto in = m_units.constFind(key(homeClass, name));
    return in != m_units.cend() && in->size() == 1 ? in->first() : None;
}

bool UnitMembership::listedTwice(const QString& homeClass, const QString& name) const
{
    return m_units.value(key(homeClass, name)).size() > 1;
}
