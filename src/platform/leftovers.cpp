/*
 * Keeps a list of unfinished work folders so that a later start can remove what a killed copy
 * left. Pending writes a note holding a folder's absolute path, beside a lock file it holds, both
 * named by a fresh UUID in listFolder(). sweep() takes over each note whose lock it can get and
 * hands the folder to removeWorkFolder(). That function deletes only files whose names
 * isWorkFileName() accepts.
 */
#include "platform/leftovers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>
#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

const QString kNote = u".note"_s;
const QString kLock = u".lock"_s;
const QString kWorkMark = u".lumo-unfinished-"_s;
constexpr qsizetype kWorkDigits = 12;
constexpr qsizetype kScratchLetters = 10;

bool allOf(QStringView text, bool (*take)(QChar))
{
    return std::all_of(text.begin(), text.end(), take);
}

bool isHexDigit(QChar ch)
{
    return (ch >= u'0' && ch <= u'9') || (ch >= u'a' && ch <= u'f');
}

bool isAsciiLetterOrDigit(QChar ch)
{
    return (ch >= u'0' && ch <= u'9') || (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z');
}

} // namespace

namespace Leftovers {

QString newWorkFolderName()
{
    const quint64 random = QRandomGenerator::system()->generate64();
    // Keeps the low 48 bits as twelve hex digits, padded with zeros on the left: a random value
    // whose low bits are 0xabc gives the suffix 000000000abc. QString::number writes lowercase
    // digits, which isWorkFolderName() requires.
    return kWorkMark + QString::number(random & 0xFFFF'FFFF'FFFFULL, 16).rightJustified(kWorkDigits, u'0');
}

bool isWorkFolderName(const QString& name)
{
    // Only the exact length and lowercase hexadecimal digits pass, so a clerk's folder whose name
    // merely starts with the mark is never taken.
    return name.size() == kWorkMark.size() + kWorkDigits && name.startsWith(kWorkMark)
        && allOf(QStringView(name).mid(kWorkMark.size()), isHexDigit);
}

bool isWorkFileName(const QString& name)
{
    const QString file = QString::fromLatin1(NewFileName);
    if (name == file || name == file + u"-wal"_s || name == file + u"-shm"_s || name == file + u"-journal"_s)
        return true;
    // A scratch name is "tmp." followed by exactly ten ASCII letters or digits, fourteen
    // characters in all.
    return name.size() == 4 + kScratchLetters && name.startsWith(u"tmp."_s)
        && allOf(QStringView(name).mid(4), isAsciiLetterOrDigit);
}

QString listFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (base.isEmpty())
        base = QDir::tempPath();
    return QDir(base).filePath(u"unfinished"_s);
}

Pending::Pending(const QString& workFolder)
    : m_folder(QFileInfo(workFolder).absoluteFilePath())
{
    // The system's word for the step that failed; a step that names none is a write error.
    const auto failed = [this] { m_error = errno != 0 ? errno : EIO; };
    // errno is cleared before each step, so failed() reports that step's own error rather than one
    // left by an earlier call.
    errno = 0;
    if (!QDir().mkpath(listFolder()) || !QFileInfo(listFolder()).isDir()) {
        failed();
        return;
    }
    const QString base = QDir(listFolder()).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces));
    auto lock = std::make_unique<QLockFile>(base + kLock);
    lock->setStaleLockTime(0);
    errno = 0;
    if (!lock->tryLock(0)) {
        failed();
        return;
    }
    QFile note(base + kNote);
    const QByteArray path = m_folder.toUtf8();
    errno = 0;
    // On a failed write the note is removed and the lock, never moved into m_lock, is released as
    // it goes out of scope. Nothing then lists the folder, and error() is non-zero.
    if (!note.open(QIODevice::WriteOnly) || note.write(path) != path.size() || !note.flush()) {
        failed();
        note.remove();
        return;
    }
    note.close();
    // The lock is kept only on success, and it stays held while this object lives, so sweep()
    // cannot take the note over.
    m_lock = std::move(lock);
    m_note = note.fileName();
}

Pending::~Pending()
{
    const QFileInfo folder(m_folder);
    // The note goes only once the folder is gone. m_lock is destroyed after this body, so the lock
    // is still held while the note is removed.
    if (!m_note.isEmpty() && !folder.exists() && !folder.isSymLink())
        QFile::remove(m_note);
}

bool removeWorkFolder(const QString& folder)
{
    const QFileInfo info(folder);
    // Anything that is not a real work folder is left alone. It counts as gone only when nothing,
    // not even a dangling link, is at the path.
    if (!isWorkFolderName(info.fileName()) || info.isSymLink() || !info.isDir())
        return !info.exists() && !info.isSymLink();
    const QDir dir(folder);
    for (const QFileInfo& entry : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        if (isWorkFileName(entry.fileName()) && entry.isFile() && !entry.isSymLink())
            QFile::remove(entry.absoluteFilePath());
    // rmdir fails on a folder that still holds anything else, which leaves such a folder in place
    // and returns false.
    return QDir().rmdir(folder);
}

void sweep()
{
    const QDir list(listFolder());
    for (const QFileInfo& note : list.entryInfoList({u"*"_s + kNote}, QDir::Files)) {
        const QString base = note.absolutePath() + u'/' + note.completeBaseName();
        // The owner still runs while it holds the lock; a lock whose process has gone is taken over.
        QLockFile lock(base + kLock);
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0))
            continue;
        QFile file(note.absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // At most 64 KiB of the note is read as the folder's path.
        const QString folder = QString::fromUtf8(file.read(64 * 1024));
        file.close();
        const QFileInfo left(folder);
        // A drive that is not there now keeps its entry: the folder may come back with it.
        if (left.isAbsolute() && !QFileInfo::exists(left.absolutePath()))
            continue;
        // A note naming a relative path, or a folder whose name lacks the work mark's form, is
        // dropped with nothing removed. The note is removed whatever removeWorkFolder() returns.
        if (left.isAbsolute() && isWorkFolderName(left.fileName()))
            removeWorkFolder(folder);
        file.remove();
    }
}

} // namespace Leftovers
