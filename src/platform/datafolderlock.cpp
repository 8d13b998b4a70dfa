#include "platform/datafolderlock.h"

#include <QDir>
#include <QLockFile>

using namespace Qt::StringLiterals;

DataFolderLock::DataFolderLock() = default;

DataFolderLock::~DataFolderLock() = default;

Status DataFolderLock::acquire(const QString& folder)
{
    const QString shown = QDir::toNativeSeparators(QDir(folder).absolutePath());
    auto lock = std::make_unique<QLockFile>(QDir(folder).filePath(QLatin1StringView(FileName)));
    // A lock whose process has gone is stale at once; a live copy never lets go of it, so age
    // alone must not count.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        m_lock = std::move(lock);
        return {};
    }
    if (lock->error() == QLockFile::LockFailedError)
        return Status::failure(u"数据文件夹“"_s + shown
                               + u"”正由另一个已经打开的本系统使用。同一个数据文件夹只能由一个程序打开，"
                                 u"否则双方保存的数据会互相覆盖。请切换到已经打开的窗口继续工作；本程序将退出。"_s);
    return Status::failure(u"无法在数据文件夹“"_s + shown
                           + u"”中建立锁定文件，该文件夹可能不能写入。本程序将退出。"_s);
}

bool DataFolderLock::held() const
{
    return m_lock && m_lock->isLocked();
}
