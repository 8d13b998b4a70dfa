/*
 * Keeps string values in an ini-format QSettings store, either the user's store under the
 * program's name or a given file, and reads them back by section and key.
 */
#include "platform/settings.h"

#include <QSettings>

using namespace Qt::StringLiterals;

AppSettings::AppSettings()
    : m_settings(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, u"Lumo"_s, u"lumo"_s))
{
}

AppSettings::AppSettings(const QString& iniPath)
    : m_settings(std::make_unique<QSettings>(iniPath, QSettings::IniFormat))
{
}

AppSettings::~AppSettings() = default;

void AppSettings::save(const QString& section, const QString& key, const QString& value)
{
    // QSettings reads the slash as a group separator, so the section becomes an ini group holding
    // the key.
    m_settings->setValue(section + u'/' + key, value);
}

QString AppSettings::value(const QString& section, const QString& key) const
{
    return m_settings->value(section + u'/' + key).toString();
}

void AppSettings::sync()
{
    m_settings->sync();
}
