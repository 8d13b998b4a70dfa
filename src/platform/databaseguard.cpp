#include "platform/databaseguard.h"

#include <QFile>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_LINUX
bool setLock(int fd, short type, long long start, long long length)
{
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    lock.l_pid = 0;   // must be 0 for open file description locks
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// A descriptor of our own with a read lock on its open file description. Even when the lock
// fails the descriptor is kept: closing it now would drop SQLite's own locks on the file, just
// as a stranger's close does. It is closed when the plan closes.
DatabaseGuard::File lockedFile(const QString& path, long long start, long long length)
{
    DatabaseGuard::File file;
    file.fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    file.locked = file.fd >= 0 && setLock(file.fd, F_RDLCK, start, length);
    return file;
}

void unlockAndClose(DatabaseGuard::File& file)
{
    if (file.fd < 0)
        return;
    // Unlocked explicitly: a forked child may still share the description.
    if (file.locked)
        setLock(file.fd, F_UNLCK, 0, 0);
    ::close(file.fd);
    file = {};
}
#endif

} // namespace

DatabaseGuard::~DatabaseGuard()
{
    release();
}

void DatabaseGuard::hold(const QString& path)
{
    release();
#ifdef Q_OS_LINUX
    m_database = lockedFile(path, SharedFirst, SharedSize);
    m_sharedMemory = lockedFile(path + QStringLiteral("-shm"), SharedMemoryInUse, 1);
#else
    Q_UNUSED(path);
#endif
}

bool DatabaseGuard::holdReading(const QString& path)
{
    release();
#ifdef Q_OS_LINUX
    // As SQLite takes its shared lock: through the pending byte, which a writer about to take
    // the file whole holds.
    File pending = lockedFile(path, PendingByte, 1);
    const bool free = pending.fd < 0 || pending.locked;
    unlockAndClose(pending);
    if (!free)
        return false;
    m_database = lockedFile(path, SharedFirst, SharedSize);
    m_sharedMemory = lockedFile(path + QStringLiteral("-shm"), SharedMemoryFirstReader, 1);
    for (const File* f : {&m_database, &m_sharedMemory})
        if (f->fd >= 0 && !f->locked) {
            release();
            return false;
        }
    return true;
#else
    Q_UNUSED(path);
    return true;
#endif
}

bool DatabaseGuard::heldOpen(const QString& path)
{
#ifdef Q_OS_LINUX
    const int fd = ::open(QFile::encodeName(path + QStringLiteral("-shm")).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = SharedMemoryInUse;
    lock.l_len = 1;
    const bool held = ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(fd);
    return held;
#else
    Q_UNUSED(path);
    return false;
#endif
}

void DatabaseGuard::release()
{
#ifdef Q_OS_LINUX
    unlockAndClose(m_database);
    unlockAndClose(m_sharedMemory);
#endif
}
