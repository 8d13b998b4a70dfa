#pragma once

#include "platform/result.h"

#include <QString>
#include <memory>

class QLockFile;

// Keeps a second running copy of the program off a data folder: two copies saving into one
// plan overwrite each other's rows. The lock is a file beside the database, held until this
// object is destroyed; a lock left by a copy that was killed is taken over.
class DataFolderLock {
public:
    static constexpr auto FileName = "dbLumo.lock";

    DataFolderLock();
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Takes the folder's lock; the message says which folder is in use, or why the lock failed.
    Status acquire(const QString& folder);
    bool held() const;

private:
    std::unique_ptr<QLockFile> m_lock;
};
