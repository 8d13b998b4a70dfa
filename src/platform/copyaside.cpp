#include "platform/copyaside.h"

#include "platform/failuredetail.h"
#include "platform/filefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <optional>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// A file's or a folder's name as the clerk reads it.
QString shown(const QString& path)
{
    return u"“"_s + QDir::toNativeSeparators(path) + u"”"_s;
}

// `from` copied to `to` and the copy read back against what was read: a failed read of `from`
// goes to `unread` (the system's words), any other failure is the returned words.
QString copyWhole(const QString& from, const QString& to, QString& unread)
{
    QFile source(from);
    QFile copy(to);
    errno = 0;
    const QString reading = u"读取"_s + shown(from) + u"时出错"_s;
    const QString writing = u"写入"_s + shown(to) + u"时出错"_s;
    if (!source.open(QIODevice::ReadOnly)) {
        unread = FailureDetail::withSystemReason(reading, errno != 0 ? errno : EIO);
        return unread;
    }
    if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return FailureDetail::withSystemReason(u"建立"_s + shown(to) + u"时出错"_s, errno != 0 ? errno : EACCES);
    // What was read, kept to be compared byte for byte with the copy read back from the disk: a
    // plan of a whole school's students is a few tens of megabytes, and two hashes of it cost ten
    // times the comparison.
    QList<QByteArray> read;
    for (;;) {
        errno = 0;
        const QByteArray chunk = source.read(1 << 20);
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError) {
            unread = FailureDetail::withSystemReason(reading, errno != 0 ? errno : EIO);
            return unread;
        }
        if (chunk.isEmpty())
            break;
        read.append(chunk);
        errno = 0;
        const FileFaults::Fault fault = FileFaults::at(FileFaults::Point::Write);
        if (const int error = FileFaults::errorOf(fault); error != 0)
            return FailureDetail::withSystemReason(writing, error);
        // A disk that says it kept bytes it did not is found only by the read-back.
        if (fault == FileFaults::Fault::Lost)
            continue;
        if (copy.write(chunk) != chunk.size())
            return FailureDetail::withSystemReason(writing, errno != 0 ? errno : EIO);
    }
    if (!copy.flush())
        return FailureDetail::withSystemReason(writing, errno != 0 ? errno : EIO);
#ifdef Q_OS_UNIX
    if (const int fault = FileFaults::errorOf(FileFaults::at(FileFaults::Point::Sync)); fault != 0 || ::fsync(copy.handle()) != 0)
        return FailureDetail::withSystemReason(u"把"_s + shown(to) + u"写到磁盘上时出错"_s, fault != 0 ? fault : errno);
#endif
    copy.close();
    const QString differs = u"复制出的"_s + shown(to) + u"读回来与原文件不一样"_s;
    QFile back(to);
    if (!back.open(QIODevice::ReadOnly))
        return differs;
    for (const QByteArray& chunk : std::as_const(read))
        if (back.read(chunk.size()) != chunk)
            return differs;
    if (!back.read(1).isEmpty())
        return differs;
    return {};
}

const QString kUnfinished = u"-未完成-"_s;

// A folder's own entries (the names of the files in it) asked onto the disk; the system's words
// of a failure.
QString syncFolder(const QString& folder)
{
#ifdef Q_OS_UNIX
    const QString syncing = u"把文件夹"_s + shown(folder) + u"写到磁盘上时出错"_s;
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return FailureDetail::withSystemReason(syncing, errno);
    const int fault = FileFaults::errorOf(FileFaults::at(FileFaults::Point::Sync));
    const int synced = fault != 0 ? -1 : ::fsync(fd);
    const int error = fault != 0 ? fault : errno;
    ::close(fd);
    if (synced != 0)
        return FailureDetail::withSystemReason(syncing, error);
#else
    Q_UNUSED(folder);
#endif
    return {};
}

// The unfinished copy `from` given the lowest number free, once its files and its own entries are
// on the disk, and the number on the disk too.
Result<QString> numberedFolder(const QString& path, const QString& from, const QString& mark)
{
    const QDir beside = QFileInfo(path).absoluteDir();
    if (const QString failed = syncFolder(from); !failed.isEmpty())
        return Result<QString>::failure(failed);
    for (int n = 1;; ++n) {
        const QString folder = CopyAside::keptName(path, mark, n);
        if (QFileInfo::exists(folder))
            continue;
        errno = 0;
        if (const int fault = FileFaults::errorOf(FileFaults::at(FileFaults::Point::Rename));
            fault != 0 || !QDir().rename(from, folder))
            return Result<QString>::failure(
                FailureDetail::withSystemReason(u"把"_s + shown(from) + u"改名为"_s + shown(folder) + u"时出错"_s,
                                                fault != 0 ? fault : errno != 0 ? errno : EIO));
        // A number that may not be on the disk is no copy to be told of.
        if (const QString failed = syncFolder(beside.path()); !failed.isEmpty()) {
            QDir(folder).removeRecursively();
            return Result<QString>::failure(failed);
        }
        return folder;
    }
}

// Copies a process left unfinished beside the plan at `path` (it was killed while copying), of
// `mark` or, with "*", of every mark: they hold less than the plan and were never told of.
void removeTornCopies(const QString& path, const QString& mark)
{
    const QFileInfo file(path);
    const QDir beside = file.absoluteDir();
    for (const QString& torn : beside.entryList({file.fileName() + u'-' + mark + kUnfinished + u"*"_s}, QDir::Dirs | QDir::NoDotAndDotDot))
        QDir(beside.filePath(torn)).removeRecursively();
}

// An empty file of this name in a kept copy marks it untold; the clerk who finds it reads why.
const QString kUntold = u"尚未告知"_s;
// A file of this name in a kept copy holds the action it was kept before, not yet told.
const QString kUntoldAction = u"尚未告知的操作"_s;

// The note of `action` in the unfinished copy `folder`, on the disk before the folder is numbered.
QString noteAction(const QString& folder, const QString& action)
{
    QFile note(QDir(folder).filePath(kUntoldAction));
    const QByteArray words = action.toUtf8();
    const QString writing = u"在文件夹"_s + shown(folder) + u"中建立文件时出错"_s;
    errno = 0;
    if (const int fault = FileFaults::errorOf(FileFaults::at(FileFaults::Point::Create));
        fault != 0 || !note.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return FailureDetail::withSystemReason(writing, fault != 0 ? fault : errno != 0 ? errno : EACCES);
    errno = 0;
    if (note.write(words) != words.size() || !note.flush())
        return FailureDetail::withSystemReason(writing, errno != 0 ? errno : EIO);
#ifdef Q_OS_UNIX
    if (const int fault = FileFaults::errorOf(FileFaults::at(FileFaults::Point::Sync)); fault != 0 || ::fsync(note.handle()) != 0)
        return FailureDetail::withSystemReason(u"把"_s + shown(note.fileName()) + u"写到磁盘上时出错"_s, fault != 0 ? fault : errno);
#endif
    return {};
}

// The numbered copies of `mark` beside the plan at `path`, lowest number first.
QStringList numberedCopies(const QString& path, const QString& mark)
{
    const QFileInfo file(path);
    const QDir beside = file.absoluteDir();
    const QString prefix = file.fileName() + u'-' + mark + u'-';
    QList<std::pair<int, QString>> found;
    for (const QString& name : beside.entryList({prefix + u"*"_s}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const int n = name.mid(prefix.size()).toInt(&number);
        if (number && n > 0 && name == prefix + QString::number(n))
            found.append({n, beside.filePath(name)});
    }
    std::sort(found.begin(), found.end());
    QStringList out;
    for (const auto& [n, folder] : std::as_const(found))
        out << folder;
    return out;
}

bool holdsNothing(const QString& journal)
{
    const QFileInfo info(journal);
    return !info.exists() || (info.isFile() && info.size() == 0);
}

bool sameBytes(const QString& one, const QString& other)
{
    QFile a(one);
    QFile b(other);
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.size() != b.size())
        return false;
    while (!a.atEnd()) {
        const QByteArray chunk = a.read(1 << 20);
        if (chunk.isEmpty() || b.read(chunk.size()) != chunk)
            return false;
    }
    return b.atEnd();
}

} // namespace

namespace CopyAside {

QString sameAs(const QString& path, const QString& mark)
{
    const auto nothingBeside = [](const QString& file) {
        return holdsNothing(file + u"-wal"_s) && holdsNothing(file + u"-journal"_s);
    };
    if (!nothingBeside(path))
        return {};
    const QString name = QFileInfo(path).fileName();
    for (const QString& folder : numberedCopies(path, mark)) {
        const QString copy = QDir(folder).filePath(name);
        if (nothingBeside(copy) && sameBytes(copy, path))
            return folder;
    }
    return {};
}

Status markUntold(const QString& folder)
{
    QFile marker(QDir(folder).filePath(kUntold));
    errno = 0;
    const int fault = FileFaults::errorOf(FileFaults::at(FileFaults::Point::Create));
    if (fault != 0 || !marker.open(QIODevice::WriteOnly))
        return Status::failure(FailureDetail::withSystemReason(u"在文件夹"_s + shown(folder) + u"中建立文件时出错"_s,
                                                               fault != 0 ? fault : errno != 0 ? errno : EACCES));
#ifdef Q_OS_UNIX
    if (const int synced = FileFaults::errorOf(FileFaults::at(FileFaults::Point::Sync)); synced != 0 || ::fsync(marker.handle()) != 0)
        return Status::failure(FailureDetail::withSystemReason(u"把"_s + shown(marker.fileName()) + u"写到磁盘上时出错"_s, synced != 0 ? synced : errno));
#endif
    marker.close();
    if (const QString failed = syncFolder(folder); !failed.isEmpty())
        return Status::failure(failed);
    return {};
}

QStringList untold(const QString& path, const QString& mark)
{
    QStringList out;
    for (const QString& folder : numberedCopies(path, mark))
        if (QFileInfo::exists(QDir(folder).filePath(kUntold)))
            out << folder;
    return out;
}

QList<UntoldAction> untoldActions(const QString& path)
{
    const QFileInfo file(path);
    const QDir beside = file.absoluteDir();
    const QString prefix = file.fileName() + u'-';
    QList<std::pair<int, UntoldAction>> found;
    for (const QString& name : beside.entryList({prefix + u"*"_s}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        const qsizetype dash = name.lastIndexOf(u'-');
        bool number = false;
        const int n = name.mid(dash + 1).toInt(&number);
        if (dash <= prefix.size() || !number || n <= 0 || name.mid(dash + 1) != QString::number(n) || name.contains(kUnfinished))
            continue;
        QFile note(QDir(beside.filePath(name)).filePath(kUntoldAction));
        if (!note.open(QIODevice::ReadOnly))
            continue;
        found.append({n, {beside.filePath(name), QString::fromUtf8(note.read(4096)).trimmed()}});
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<UntoldAction> out;
    for (const auto& [n, untold] : std::as_const(found))
        out << untold;
    return out;
}

void markTold(const QString& folder)
{
    QFile::remove(QDir(folder).filePath(kUntold));
    QFile::remove(QDir(folder).filePath(kUntoldAction));
}

void removeUnfinished(const QString& path)
{
    removeTornCopies(path, u"*"_s);
}

QString copyFiles(const QString& path, const QString& folder, QString& unread)
{
    const QString to = QDir(folder).filePath(QFileInfo(path).fileName());
    // A plan whose journal was folded whole before the copy may have none beside it.
    for (const QString& end : {QString(), u"-wal"_s, u"-journal"_s}) {
        if (!end.isEmpty() && !QFileInfo::exists(path + end))
            continue;
        if (const QString failed = copyWhole(path + end, to + end, unread); !failed.isEmpty())
            return failed;
    }
    return {};
}

QString keptName(const QString& path, const QString& mark, int n)
{
    return QFileInfo(path).absoluteFilePath() + u'-' + mark + u'-' + QString::number(n);
}

Result<QString> keep(const QString& path, const QString& mark, QString& unread, const QString& action)
{
    // Under a name of its own until it is whole: a process killed while copying leaves no
    // numbered copy holding less than the plan; what it left is removed by the next start, and by
    // the next copy of the same mark.
    removeTornCopies(path, mark);
    errno = 0;
    const int fault = FileFaults::errorOf(FileFaults::at(FileFaults::Point::Create));
    std::optional<QTemporaryDir> unfinished;
    if (fault == 0)
        unfinished.emplace(path + u'-' + mark + kUnfinished + u"XXXXXX"_s);
    if (fault != 0 || !unfinished->isValid())
        return Result<QString>::failure(FailureDetail::withSystemReason(
            u"在"_s + shown(path) + u"旁边建立文件夹时出错"_s, fault != 0 ? fault : errno != 0 ? errno : EACCES));
    unfinished->setAutoRemove(false);
    const QString folder = unfinished->path();
    QString failed = copyFiles(path, folder, unread);
    if (failed.isEmpty() && !action.isEmpty())
        failed = noteAction(folder, action);
    if (!failed.isEmpty()) {
        QDir(folder).removeRecursively();
        return Result<QString>::failure(failed);
    }
    const Result<QString> numbered = numberedFolder(path, folder, mark);
    if (!numbered)
        QDir(folder).removeRecursively();
    return numbered;
}

} // namespace CopyAside
