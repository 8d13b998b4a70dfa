#pragma once

#include <QString>

// Keeps the open plan's database and its shared-memory file locked for as long as the plan is
// open, whatever else in the program opens and closes those files.
//
// Why: SQLite on Linux locks with POSIX record locks, and the kernel drops every such lock the
// process holds on a file as soon as any descriptor of that file is closed anywhere in the
// process: a file dialog sniffing "dbLumo.db-shm" for its type, a reader handed the database by
// mistake. Another program's SQLite then finds the plan unlocked, checkpoints it and deletes the
// live "-wal" and "-shm", and every later commit of ours goes into a deleted file. This guard
// takes its locks on its own open file descriptions (Linux OFD locks), which only an explicit
// unlock or the closing of that very description releases. It holds what SQLite holds between
// transactions: a read lock on the database's shared range, so nobody else gets the exclusive
// lock that checkpoints and deletes the journal, and on the shared-memory file's "in use" byte,
// so nobody else resets it. Both are read locks: other readers and writers work as before.
// Where the system has no such locks (Windows locks per handle and never lost them) it holds
// nothing.
class DatabaseGuard {
public:
    DatabaseGuard() = default;
    ~DatabaseGuard();
    DatabaseGuard(const DatabaseGuard&) = delete;
    DatabaseGuard& operator=(const DatabaseGuard&) = delete;

    // Locks the database at `path` (already open in write-ahead mode) and its "-shm" file. A lock
    // that cannot be taken is left out; the plan still opens, as it did before the guard.
    void hold(const QString& path);
    // While the file is read on a connection that takes no locks of its own (an immutable one,
    // which never looks at the journal): the read locks SQLite's reader of the file alone holds,
    // on the database's shared range (no writer of a rollback journal commits into the file) and
    // on the shared memory's first read mark when the shared memory is there (no fold of a
    // write-ahead journal copies pages into the file). Nothing is created. False, holding
    // nothing, when a writer holds one of them now.
    bool holdReading(const QString& path);
    // Whether another connection, in this process or another, holds the file's shared memory
    // ("-shm") open now: each holds a read lock on its "in use" byte while it is open.
    static bool heldOpen(const QString& path);
    // Unlocks first, then closes: SQLite's own close needs the exclusive lock to fold the journal
    // back into the file.
    void release();

    // The byte ranges SQLite locks, as its Unix layer lays them out.
    static constexpr long long SharedFirst = 0x40000000LL + 2;
    static constexpr long long SharedSize = 510;
    static constexpr long long SharedMemoryInUse = 128;
    static constexpr long long PendingByte = 0x40000000LL;
    static constexpr long long SharedMemoryFirstReader = 123;

    // One file's descriptor (-1 when none) and whether its lock was taken.
    struct File {
        int fd = -1;
        bool locked = false;
    };

private:
    File m_database;
    File m_sharedMemory;
};
