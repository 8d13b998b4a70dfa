#include "platform/leftovers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStringList>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

const QString kNote = u".note"_s;
const QString kLock = u".lock"_s;

// A name the program gave a temporary file of its own: "<target>.lumo-XXXXXX".
bool namedByUs(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype at = name.lastIndexOf(QLatin1StringView(Leftovers::ExportMark));
    return at > 0 && name.size() - at == qsizetype(qstrlen(Leftovers::ExportMark)) + 6;
}

} // namespace

namespace Leftovers {

QString listFolder()
{
    return QDir(QDir::tempPath()).filePath(u"lumo-unfinished"_s);
}

Pending::Pending(const QString& path)
{
    QDir().mkpath(listFolder());
    const QString base = QDir(listFolder()).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces));
    auto lock = std::make_unique<QLockFile>(base + kLock);
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return;
    QFile note(base + kNote);
    if (!note.open(QIODevice::WriteOnly) || note.write(QFileInfo(path).absoluteFilePath().toUtf8()) < 0) {
        note.remove();
        return;
    }
    note.close();
    m_lock = std::move(lock);
    m_note = note.fileName();
}

Pending::~Pending()
{
    if (!m_note.isEmpty())
        QFile::remove(m_note);
}

QStringList clearFiles(const QString& databasePath)
{
    const QString fresh = databasePath + u".empty"_s;
    return {fresh, fresh + u"-wal"_s, fresh + u"-shm"_s, fresh + u"-journal"_s};
}

void sweep(const QString& databasePath)
{
    if (!databasePath.isEmpty())
        for (const QString& file : clearFiles(databasePath))
            QFile::remove(file);
    const QDir list(listFolder());
    for (const QFileInfo& note : list.entryInfoList({u"*"_s + kNote}, QDir::Files)) {
        const QString base = note.absolutePath() + u'/' + note.completeBaseName();
        // The owner still runs while it holds the lock; a lock whose process has gone is taken over.
        QLockFile lock(base + kLock);
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0))
            continue;
        QFile file(note.absoluteFilePath());
        if (file.open(QIODevice::ReadOnly)) {
            const QString left = QString::fromUtf8(file.readAll());
            file.close();
            if (namedByUs(left))
                QFile::remove(left);
        }
        file.remove();
    }
}

} // namespace Leftovers
