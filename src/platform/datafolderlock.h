#pragma once

#include "platform/result.h"

#include <QString>
#include <functional>
#include <memory>

class QLockFile;

// Keeps a second running copy of the program off a data folder: two copies saving into one
// plan overwrite each other's rows. The lock is a file beside the database, held until this
// object is destroyed; a lock left by a copy that no longer runs on this computer is taken over.
// A lock written on another computer (another computer's name; cloned computers share a machine
// id, so the name decides) cannot be told from a live one, nor can a lock that is empty, garbled,
// unreadable, a folder or no file at all (a named pipe is never opened): the clerk is told what
// is wrong with it and asked, with the risk said, whether to take it over. The lock is read
// through QLockFile's own reading of it. No lock refuses the folder without saying why.
class DataFolderLock {
public:
    static constexpr auto FileName = "dbLumo.lock";

    DataFolderLock();
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Asked with the question about another computer's lock; true takes that lock over.
    using TakeOver = std::function<bool(const QString& question)>;
    // Takes the folder's lock; the message says which folder is in use (and on which computer),
    // or why the lock failed. Without `takeOver` another computer's lock is refused.
    Status acquire(const QString& folder, const TakeOver& takeOver = {});
    bool held() const;

private:
    std::unique_ptr<QLockFile> m_lock;
};
