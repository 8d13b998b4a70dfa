#include "platform/datafolderlock.h"

#include "platform/failuredetail.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSysInfo>

#include <cerrno>

using namespace Qt::StringLiterals;

DataFolderLock::DataFolderLock() = default;

DataFolderLock::~DataFolderLock() = default;

Status DataFolderLock::acquire(const QString& folder, const TakeOver& takeOver)
{
    const QString shown = QDir::toNativeSeparators(QDir(folder).absolutePath());
    const QString lockPath = QDir(folder).filePath(QLatin1StringView(FileName));
    auto lock = std::make_unique<QLockFile>(lockPath);
    // A lock whose process has gone is stale at once; a live copy never lets go of it, so age
    // alone must not count.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        m_lock = std::move(lock);
        return {};
    }
    if (lock->error() == QLockFile::LockFailedError) {
        qint64 pid = 0;
        QString host;
        QString app;
        const bool known = lock->getLockInfo(&pid, &host, &app);
        // Whether a copy on another computer still runs cannot be seen from here.
        if (known && !host.isEmpty() && host != QSysInfo::machineHostName()) {
            const QString question =
                u"数据文件夹“"_s + shown + u"”已被计算机“"_s + host + u"”上的本系统锁定（锁定文件“"_s
                + QDir::toNativeSeparators(lockPath)
                + u"”）。如果那台计算机上的本系统已经关闭（例如它曾意外退出或断电），锁定文件是留下的，"
                  u"可以由本机接管后继续工作。\n\n注意：只有确认那台计算机上的本系统已经真正关闭时才能接管，"
                  u"否则两边同时保存会互相覆盖数据。\n\n确认那台计算机上的本系统已经关闭，并由本机接管吗？"_s;
            if (takeOver && takeOver(question)) {
                if (lock->removeStaleLockFile() && lock->tryLock(0)) {
                    m_lock = std::move(lock);
                    return {};
                }
            }
            return Status::failure(u"数据文件夹“"_s + shown + u"”正由计算机“"_s + host
                                   + u"”上的本系统使用（锁定文件“"_s + QDir::toNativeSeparators(lockPath)
                                   + u"”）。请在那台计算机上关闭本系统后再启动；本程序将退出。"_s);
        }
        return Status::failure(u"数据文件夹“"_s + shown
                               + u"”正由另一个已经打开的本系统使用。同一个数据文件夹只能由一个程序打开，"
                                 u"否则双方保存的数据会互相覆盖。请切换到已经打开的窗口继续工作；本程序将退出。"_s);
    }
    // Why the file could not be made, tried once more to read the system's own reason.
    QString reason;
    {
        QFile probe(lockPath + u".probe"_s);
        errno = 0;
        if (!probe.open(QIODevice::WriteOnly) || probe.write("x", 1) != 1 || !probe.flush())
            reason = FailureDetail::systemText(errno != 0 ? errno : EACCES);
        probe.close();
        probe.remove();
    }
    return Status::failure(FailureDetail::attach(
        u"无法在数据文件夹“"_s + shown + u"”中建立锁定文件"_s + (reason.isEmpty() ? u"，该文件夹可能不能写入"_s : QString())
            + u"。没有打开排课方案，数据未作任何改动。本程序将退出。"_s,
        reason));
}

bool DataFolderLock::held() const
{
    return m_lock && m_lock->isLocked();
}
