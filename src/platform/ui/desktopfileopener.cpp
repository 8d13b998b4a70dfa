#include "platform/ui/desktopfileopener.h"

#include "platform/dialogs.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QProcess>
#include <QUrl>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A launcher still running after this long has found a program (xdg-open without a desktop
// session runs the program in its own process and returns only when the clerk closes it).
constexpr qint64 kJudgedAfterMs = 15000;

} // namespace

DesktopFileOpener::DesktopFileOpener(Dialogs& dialogs, QStringList launcher)
    : m_dialogs(dialogs), m_launcher(std::move(launcher))
{
}

// A launcher still running is left to run: deleting its QProcess would kill the program it
// started, which the clerk may still be using after this program ends.
DesktopFileOpener::~DesktopFileOpener() = default;

QStringList DesktopFileOpener::defaultLauncher()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    return {u"xdg-open"_s};
#else
    return {};
#endif
}

void DesktopFileOpener::failed(const QString& path, Origin origin)
{
    m_dialogs.message(FileOpener::notOpenedMessage(path, origin));
}

void DesktopFileOpener::open(const QString& path, Origin origin)
{
    if (m_launcher.isEmpty()) {
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
            failed(path, origin);
        return;
    }
    auto* process = new QProcess;
    auto clock = std::make_shared<QElapsedTimer>();
    ++m_watching;
    const auto judged = [this, process] {
        --m_watching;
        process->disconnect(&m_context);
        process->deleteLater();
    };
    QObject::connect(process, &QProcess::finished, &m_context,
                     [this, process, path, origin, clock, judged](int exitCode, QProcess::ExitStatus status) {
                         const bool ok = status == QProcess::NormalExit && exitCode == 0;
                         judged();
                         if (!ok && clock->elapsed() < kJudgedAfterMs)
                             failed(path, origin);
                     });
    QObject::connect(process, &QProcess::errorOccurred, &m_context,
                     [this, process, path, origin, judged](QProcess::ProcessError e) {
        if (e != QProcess::FailedToStart)
            return;
        judged();
        failed(path, origin);
    });
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    clock->start();
    process->start(m_launcher.first(), m_launcher.mid(1) << path);
}
