#include "platform/savefile.h"

#include "platform/failuredetail.h"
#include "platform/filefaults.h"
#include "platform/leftovers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <string>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;
using FileFaults::Fault;
using FileFaults::Point;

namespace {

// Large enough that a write is one call for most files, small enough that a fault can fall
// in the middle of a big one.
constexpr qint64 kChunk = 1 << 20;

// Writes every byte through `put`, which writes up to the bytes it is given and returns how
// many it took, or minus the system's error number. Zero, or the error number.
template <typename Put>
int writeAll(const QByteArray& bytes, Put put)
{
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const qint64 chunk = std::min(left, kChunk);
        const Fault fault = FileFaults::at(Point::Write);
        qint64 taken = 0;
        if (const int error = FileFaults::errorOf(fault))
            return error;
        if (fault == Fault::Lost)
            taken = chunk;
        else
            taken = put(data, fault == Fault::Short ? (chunk + 1) / 2 : chunk);
        if (taken < 0)
            return int(-taken);
        if (taken == 0)   // a disk that takes nothing and names no error
            return EIO;
        data += taken;
        left -= taken;
    }
    return 0;
}

#ifdef Q_OS_WIN

std::wstring native(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

// The system's last error as the error number FailureDetail reads.
int lastError()
{
    switch (GetLastError()) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_ACCESS_DENIED: return EACCES;
    case ERROR_WRITE_PROTECT: return EROFS;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return EBUSY;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return ENOENT;
    default: return EIO;
    }
}

int makeFolder(const QString& path)
{
    return CreateDirectoryW(native(path).c_str(), nullptr) ? 0 : lastError();
}

int writeNewFile(const QString& path, const QByteArray& bytes)
{
    const HANDLE file = CreateFileW(native(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return lastError();
    int error = writeAll(bytes, [file](const char* data, qint64 size) -> qint64 {
        DWORD done = 0;
        return WriteFile(file, data, DWORD(size), &done, nullptr) ? qint64(done) : -qint64(lastError());
    });
    if (!CloseHandle(file) && error == 0)
        error = lastError();
    return error;
}

// Flushing a file only hands its bytes to the system; FlushFileBuffers has them written to the disk.
int syncFile(const QString& path)
{
    const HANDLE file = CreateFileW(native(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return lastError();
    int error = FlushFileBuffers(file) ? 0 : lastError();
    if (!CloseHandle(file) && error == 0)
        error = lastError();
    return error;
}

int replaceFile(const QString& from, const QString& to)
{
    return MoveFileExW(native(from).c_str(), native(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
        ? 0
        : lastError();
}

// MOVEFILE_WRITE_THROUGH has the rename on the disk when it returns.
void syncFolder(const QString&) {}

#else

int makeFolder(const QString& path)
{
    return ::mkdir(QFile::encodeName(path).constData(), 0700) == 0 ? 0 : errno;
}

int writeNewFile(const QString& path, const QByteArray& bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    int error = writeAll(bytes, [fd](const char* data, qint64 size) -> qint64 {
        for (;;) {
            const ssize_t done = ::write(fd, data, size_t(size));
            if (done >= 0)
                return qint64(done);
            if (errno != EINTR)
                return -qint64(errno);
        }
    });
    // A network disk may report a failed write only when the file is closed.
    if (::close(fd) != 0 && error == 0)
        error = errno;
    return error;
}

int syncFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int synced = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return synced;
}

int replaceFile(const QString& from, const QString& to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0 ? 0 : errno;
}

// The rename is on the disk once the folder is. Some file systems cannot sync a folder; the
// target is whole either way, the old file or the new one.
void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    static_cast<void>(::fsync(fd));
    ::close(fd);
}

#endif

// Empty when the file at `path` holds exactly `bytes`.
QString readsBackAs(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return u"Read error: the new file cannot be opened"_s;
    const QByteArray back = file.readAll();
    if (back == bytes)
        return {};
    return u"Write error: the new file reads back as "_s + QString::number(back.size()) + u" bytes of "_s
        + QString::number(bytes.size()) + u" written, or with other bytes"_s;
}

} // namespace

SaveFile::SaveFile(const QString& target, const QString& what)
    : m_target(target)
    , m_what(what)
{
}

SaveFile::~SaveFile()
{
    if (!m_folder.isEmpty())
        Leftovers::removeWorkFolder(m_folder);
}

Status SaveFile::begin()
{
    QFileInfo target(m_target);
    // A link is written through, as the clerk sees the file it points to change.
    if (target.isSymLink() && !target.symLinkTarget().isEmpty())
        target.setFile(target.symLinkTarget());
    m_target = target.absoluteFilePath();
    m_hadTarget = target.exists();
    const QString folder = target.absolutePath();
    if (!QFileInfo(folder).isDir())
        return systemFailure(ENOENT);
    if (target.isDir())
        return systemFailure(EISDIR);
    const QString work = QDir(folder).filePath(Leftovers::newWorkFolderName());
    // Listed before it exists: a copy killed from here on leaves nothing the next start misses.
    m_pending = std::make_unique<Leftovers::Pending>(work);
    if (const int unlisted = m_pending->error(); unlisted != 0)
        return unlistedFailure(unlisted);
    int error = FileFaults::errorOf(FileFaults::at(Point::Create));
    if (error == 0)
        error = makeFolder(work);
    if (error != 0)
        return systemFailure(error);
    m_folder = work;
    return {};
}

QString SaveFile::newPath() const
{
    return m_folder.isEmpty() ? QString() : QDir(m_folder).filePath(QString::fromLatin1(Leftovers::NewFileName));
}

QString SaveFile::workFolder() const
{
    return m_folder;
}

Status SaveFile::write(const QByteArray& bytes)
{
    m_wroteItself = true;
    m_written = bytes;
    if (const int error = writeNewFile(newPath(), bytes); error != 0)
        return systemFailure(error);
    return {};
}

Status SaveFile::settle(const Check& check)
{
    if (const int error = FileFaults::errorOf(FileFaults::at(Point::Built)); error != 0)
        return systemFailure(error);
    QString problem;
    if (check)
        problem = check(newPath());
    else if (m_wroteItself)
        problem = readsBackAs(newPath(), m_written);
    if (!problem.isEmpty())
        return failure(problem);
    if (m_hadTarget)
        QFile::setPermissions(newPath(), QFile::permissions(m_target));
    int error = FileFaults::errorOf(FileFaults::at(Point::Sync));
    if (error == 0)
        error = syncFile(newPath());
    if (error != 0)
        return systemFailure(error);
    m_settled = true;
    return {};
}

Status SaveFile::putInPlace()
{
    if (!m_settled)
        return systemFailure(EIO);
    int error = FileFaults::errorOf(FileFaults::at(Point::Rename));
    if (error == 0)
        error = replaceFile(newPath(), m_target);
    if (error != 0)
        return systemFailure(error);
    syncFolder(QFileInfo(m_target).absolutePath());
    static_cast<void>(FileFaults::at(Point::Renamed));
    return {};
}

void SaveFile::keepRunningPastSizeLimit()
{
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

Status SaveFile::writeWhole(const QString& target, const QByteArray& bytes, const QString& what)
{
    SaveFile file(target, what);
    if (Status s = file.begin(); !s)
        return s;
    if (Status s = file.write(bytes); !s)
        return s;
    if (Status s = file.settle(); !s)
        return s;
    return file.putInPlace();
}

Status SaveFile::failure(const QString& driverText) const
{
    const QString sentence = m_what.isEmpty()
        ? QString()
        : u"无法写入"_s + m_what + u"："_s + QDir::toNativeSeparators(m_target)
            + (m_hadTarget ? u"。原有的文件保持原样。"_s : u"。没有留下不完整的文件。"_s);
    return Status::failure(FailureDetail::attach(sentence, driverText));
}

Status SaveFile::unlistedFailure(int errorNumber) const
{
    const QString sentence = m_what.isEmpty()
        ? QString()
        : u"无法写入"_s + m_what + u"："_s + QDir::toNativeSeparators(m_target) + u"。"_s;
    return Status::failure(FailureDetail::attach(
        sentence + u"本系统记录未写完的文件的文件夹“"_s + QDir::toNativeSeparators(Leftovers::listFolder())
            + u"”不能写入，为免程序中途退出时留下无人清理的文件，没有写入"_s
            + (m_hadTarget ? u"，原有的文件保持原样。"_s : u"。"_s),
        FailureDetail::systemText(errorNumber)));
}

Status SaveFile::systemFailure(int errorNumber) const
{
    return failure(FailureDetail::systemText(errorNumber));
}
