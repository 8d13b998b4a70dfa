#pragma once

#include <QString>
#include <memory>

class QSettings;

// Values the program keeps outside the database, by section and key. The program uses the
// user's settings store; tests hand in an ini file.
class AppSettings {
public:
    AppSettings();                               // the user's store, under the program's name
    explicit AppSettings(const QString& iniPath); // a plain file
    ~AppSettings();

    void save(const QString& section, const QString& key, const QString& value);
    QString value(const QString& section, const QString& key) const;
    void sync();

private:
    std::unique_ptr<QSettings> m_settings;
};
