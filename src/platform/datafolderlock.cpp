#include "platform/datafolderlock.h"

#include "platform/failuredetail.h"
#include "platform/filefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>

#include <cerrno>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// What a lock file beside the plan turns out to be.
enum class Found {
    Absent,
    Running,         // a copy that still runs holds it
    LeftHere,        // left by a copy on this computer that no longer runs
    OtherComputer,   // written on another computer; whether that copy runs cannot be seen
    Empty,
    Garbage,
    Unreadable,
    Folder,
    Special,         // a named pipe, a device or a socket
};

struct Lock {
    Found found = Found::Absent;
    QString host;       // the computer the lock names
    QByteArray bytes;   // what it held, to take over only the lock the clerk was asked about
    int error = 0;      // why it could not be read
};

// The computer's name as QLockFile writes it into a lock.
QString machineName()
{
#ifdef Q_OS_WIN
    return qEnvironmentVariable("COMPUTERNAME");
#else
    return QSysInfo::machineHostName();
#endif
}

#ifdef Q_OS_WIN
// A running copy keeps its lock file open without leave to delete it.
bool heldOpen(const QString& path)
{
    const HANDLE file = CreateFileW(QDir::toNativeSeparators(path).toStdWString().c_str(), DELETE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_SHARING_VIOLATION;
    CloseHandle(file);
    return false;
}
#else
// Whether the copy a lock of this computer names still runs: a lock naming a process that is
// gone or is another program is left over.
bool processRuns(qint64 pid, const QString& app)
{
    if (::kill(pid_t(pid), 0) == -1 && errno == ESRCH)
        return false;
#ifdef Q_OS_LINUX
    QString exe = QFileInfo(QFile::symLinkTarget(u"/proc/"_s + QString::number(pid) + u"/exe"_s)).fileName();
    exe.remove(u" (deleted)"_s);   // the program was replaced by an update while it ran
    if (!exe.isEmpty() && !app.isEmpty() && exe != app)
        return false;
#endif
    return true;
}
#endif

// Whether the path is something other than a file or a folder (a named pipe, a device, a
// socket): opening a named pipe to read it waits for a writer that never comes.
bool isSpecial(const QString& lockPath)
{
#ifdef Q_OS_WIN
    Q_UNUSED(lockPath);
    return false;
#else
    struct stat st {};
    return ::stat(QFile::encodeName(lockPath).constData(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
#endif
}

Lock inspect(const QString& lockPath)
{
    Lock seen;
    const QFileInfo info(lockPath);
    if (!info.exists() && !info.isSymLink())
        return seen;
    if (info.isDir() && !info.isSymLink()) {
        seen.found = Found::Folder;
        return seen;
    }
    if (isSpecial(lockPath)) {
        seen.found = Found::Special;
        return seen;
    }
    QFile file(lockPath);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        seen.found = Found::Unreadable;
        seen.error = errno != 0 ? errno : EACCES;
        return seen;
    }
    seen.bytes = file.read(4096);
    file.close();
#ifdef Q_OS_WIN
    if (heldOpen(lockPath)) {
        seen.found = Found::Running;
        return seen;
    }
#endif
    if (seen.bytes.isEmpty()) {
        seen.found = Found::Empty;
        return seen;
    }
    // What the lock says is read the way the lock's own writer reads it.
    qint64 pid = 0;
    QString app;
    if (!QLockFile(lockPath).getLockInfo(&pid, &seen.host, &app) || pid <= 0) {
        seen.found = Found::Garbage;
        return seen;
    }
    if (!seen.host.isEmpty() && seen.host != machineName()) {
        seen.found = Found::OtherComputer;
        return seen;
    }
#ifdef Q_OS_WIN
    seen.found = Found::LeftHere;
#else
    seen.found = processRuns(pid, app) ? Found::Running : Found::LeftHere;
#endif
    return seen;
}

// Why a file cannot be made in the lock's folder, tried once more to read the system's reason.
QString whyNotWritable(const QString& lockPath)
{
    QFile probe(lockPath + u".probe"_s);
    errno = 0;
    QString reason;
    if (!probe.open(QIODevice::WriteOnly) || probe.write("x", 1) != 1 || !probe.flush())
        reason = FailureDetail::systemText(errno != 0 ? errno : EACCES);
    probe.close();
    probe.remove();
    return reason;
}

// Removes the lock `seen` found, under the guard every remover of the lock takes (QLockFile's
// own included), and only while it is still that lock: of two copies taking one lock over, the
// second finds the first one's lock instead and looks again. Empty, or the system's text of why
// the lock could not be removed.
QString removeLock(const QString& lockPath, const Lock& seen)
{
    QLockFile guard(lockPath + u".rmlock"_s);
    if (!guard.tryLock(2000))
        return guard.error() == QLockFile::LockFailedError ? QString() : whyNotWritable(lockPath);
    const Lock now = inspect(lockPath);
    if (now.found != seen.found || now.bytes != seen.bytes)
        return {};
    int error = FileFaults::errorOf(FileFaults::at(FileFaults::Point::Remove));
    if (error == 0) {
        errno = 0;
        const bool removed = seen.found == Found::Folder ? QDir().rmdir(lockPath) : QFile::remove(lockPath);
        if (!removed)
            error = errno != 0 ? errno : EACCES;
    }
    return error != 0 ? FailureDetail::systemText(error) : QString();
}

// What is wrong with a lock that names no copy.
QString wrongWith(const Lock& lock)
{
    switch (lock.found) {
    case Found::Empty: return u"是空的（可能是建立它时断电或磁盘已满留下的）"_s;
    case Found::Garbage: return u"的内容不是本系统的锁定信息"_s;
    case Found::Folder: return u"是一个文件夹，不是锁定文件"_s;
    case Found::Special: return u"不是普通文件（例如是一个命名管道），不是锁定文件"_s;
    case Found::Unreadable:
        switch (lock.error) {
        case EACCES:
        case EPERM: return u"无法读取（没有读取它的权限）"_s;
        case ENOENT: return u"无法读取（它是指向不存在的文件的链接）"_s;
        default: return u"无法读取（读取时出错）"_s;
        }
    default: return {};
    }
}

// The texts of one folder's lock.
struct Words {
    QString folder;   // 数据文件夹“…”
    QString lock;     // 锁定文件“…”

    QString runningHere() const
    {
        return folder + u"正由本机上另一个已经打开的本系统使用。同一个数据文件夹只能由一个程序打开，"
                        u"否则双方保存的数据会互相覆盖。请切换到已经打开的窗口继续工作；本程序将退出。"_s;
    }
    QString runningOn(const QString& host) const
    {
        return folder + u"正由计算机“"_s + host + u"”上的本系统使用（"_s + lock
            + u"）。请在那台计算机上关闭本系统后再启动；本程序将退出。"_s;
    }
    QString question(const Lock& seen) const
    {
        if (seen.found == Found::OtherComputer)
            return folder + u"已被计算机“"_s + seen.host + u"”上的本系统锁定（"_s + lock
                + u"）。如果那台计算机上的本系统已经关闭（例如它曾意外退出或断电），锁定文件是留下的，"
                  u"可以由本机接管后继续工作。\n\n注意：只有确认那台计算机上的本系统已经真正关闭时才能接管，"
                  u"否则两边同时保存会互相覆盖数据。\n\n确认那台计算机上的本系统已经关闭，并由本机接管吗？"_s;
        return folder + u"中的"_s + lock + wrongWith(seen)
            + u"，看不出是哪个本系统建立的。如果本机和其他计算机上都没有打开这个数据文件夹的本系统，"
              u"锁定文件就是留下的，可以由本机接管后继续工作。\n\n注意：只有确认没有其他打开的本系统"
              u"在使用这个数据文件夹时才能接管，否则两边同时保存会互相覆盖数据。\n\n"
              u"确认没有其他打开的本系统，并由本机接管吗？"_s;
    }
    QString notTakenOver(const Lock& seen) const
    {
        if (seen.found == Found::OtherComputer)
            return runningOn(seen.host);
        return folder + u"中的"_s + lock + wrongWith(seen)
            + u"，没有接管。请确认没有其他打开的本系统在使用这个数据文件夹，再重新启动本系统并选择接管；"
              u"本程序将退出。"_s;
    }
    QString notRemoved(const Lock& seen, const QString& lockPath) const
    {
        if (seen.found == Found::LeftHere)
            return folder + u"中的"_s + lock + u"是本机上已经关闭的本系统留下的，但无法移除它，"
                                             u"所以不能接管这个数据文件夹。请让该文件夹可以写入后再启动；本程序将退出。"_s;
        const bool filled = seen.found == Found::Folder
            && !QDir(lockPath).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty();
        return u"无法接管"_s + folder + u"的"_s + lock
            + (filled ? u"：这个文件夹中还有文件，请把它移走或改名后再启动"_s : QString())
            + u"。没有打开排课方案，数据未作任何改动。本程序将退出。"_s;
    }
    QString cannotMake(const QString& reason) const
    {
        return u"无法在"_s + folder + u"中建立锁定文件"_s + (reason.isEmpty() ? u"，该文件夹可能不能写入"_s : QString())
            + u"。没有打开排课方案，数据未作任何改动。本程序将退出。"_s;
    }
};

} // namespace

DataFolderLock::DataFolderLock() = default;

DataFolderLock::~DataFolderLock() = default;

Status DataFolderLock::acquire(const QString& folder, const TakeOver& takeOver)
{
    const QString lockPath = QDir(folder).filePath(QLatin1StringView(FileName));
    const Words words{u"数据文件夹“"_s + QDir::toNativeSeparators(QDir(folder).absolutePath()) + u"”"_s,
                      u"锁定文件“"_s + QDir::toNativeSeparators(lockPath) + u"”"_s};
    bool asked = false;
    // Each turn looks at the lock afresh: another copy may take or leave it meanwhile.
    for (int turn = 0; turn < 4; ++turn) {
        const Lock seen = inspect(lockPath);
        if (seen.found == Found::Absent) {
            auto lock = std::make_unique<QLockFile>(lockPath);
            // A live copy never lets go of its lock, so age alone must not make it stale.
            lock->setStaleLockTime(0);
            if (lock->tryLock(0)) {
                m_lock = std::move(lock);
                return {};
            }
            if (lock->error() == QLockFile::LockFailedError)
                continue;
            const QString reason = whyNotWritable(lockPath);
            return Status::failure(FailureDetail::attach(words.cannotMake(reason), reason));
        }
        if (seen.found == Found::Running)
            return Status::failure(seen.host.isEmpty() || seen.host == machineName() ? words.runningHere()
                                                                                     : words.runningOn(seen.host));
        // A lock this computer's closed copy left is taken over unasked; any other only when the
        // clerk, told what is wrong with it, says so, and once.
        if (seen.found != Found::LeftHere) {
            if (asked || !takeOver || !takeOver(words.question(seen)))
                return Status::failure(words.notTakenOver(seen));
            asked = true;
        }
        if (const QString failed = removeLock(lockPath, seen); !failed.isEmpty())
            return Status::failure(FailureDetail::attach(words.notRemoved(seen, lockPath), failed));
    }
    return Status::failure(words.runningHere());
}

bool DataFolderLock::held() const
{
    return m_lock && m_lock->isLocked();
}
