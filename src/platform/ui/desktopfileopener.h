#pragma once

#include "platform/fileopener.h"

#include <QObject>
#include <QStringList>

class Dialogs;

// Opens a file with the desktop's default application and, when that fails (no launcher, or
// the launcher finds no program for the file), says so, and where a written file was saved.
class DesktopFileOpener : public FileOpener {
public:
    // `launcher` is run with the file's path appended; empty uses the platform's own opener.
    explicit DesktopFileOpener(Dialogs& dialogs, QStringList launcher = defaultLauncher());
    ~DesktopFileOpener() override;
    void open(const QString& path, Origin origin = Origin::Saved) override;

    // Launchers started and not yet judged (tests wait for none).
    int watching() const { return m_watching; }
    static QStringList defaultLauncher();

private:
    void failed(const QString& path, Origin origin);

    Dialogs& m_dialogs;
    QStringList m_launcher;
    int m_watching = 0;
    // The connections to running launchers end with the opener.
    QObject m_context;
};
