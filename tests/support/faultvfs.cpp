/*
 * Wraps SQLite's default VFS so every call goes through to it, except the one call an armed fault
 * picks on a file whose name ends with the armed suffix, which fails the way the system's layer
 * would. install registers the wrapper once as the default VFS; arm and disarm replace the single
 * global Armed state under g_mutex, and strikes reads and updates it on each call that could fail.
 * Each FaultFile sits at the start of a block SQLite sizes from szOsFile, with the wrapped file's
 * storage right after it. refusedByAFailingDisk applies this to a write: it fails the WAL writes
 * and checks that the returned error names the disk failure.
 */
#include "faultvfs.h"

#include "platform/failuredetail.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>
#include <string>

namespace {

// fileEnd picks the files the fault targets; skip is how many matching calls still pass;
// systemError is the error number to leave behind (0 means each fault's own default); struck
// records that the fault has fired.
struct Armed {
    FaultVfs::Fault fault = FaultVfs::Fault::None;
    std::string fileEnd;
    int skip = 0;
    int systemError = 0;
    bool struck = false;
};

// g_mutex guards g_armed in strikes, arm, disarm, struck and where a fault reads systemError.
std::mutex g_mutex;
Armed g_armed;
// g_real is the VFS found at install; each call that does not fail goes to it.
sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs;

// base must stay the first member, since SQLite hands back a sqlite3_file* that is cast to
// FaultFile. name is heap-owned from a successful open until close, and real points into the same
// block just past this struct.
struct FaultFile {
    sqlite3_file base;
    sqlite3_file* real;
    std::string* name;
    int lastError;   // the error number of a read failed here, as the system's layer keeps it
};

bool endsWith(const std::string& name, const std::string& end)
{
    // An empty suffix never matches, so a disarmed state strikes nothing. "dbLumo.db-wal" matches
    // a path ending in it, but not "dbLumo.db".
    return !end.empty() && name.size() >= end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
}

// Whether this call on `name` is the one the armed fault takes.
bool strikes(FaultVfs::Fault fault, const std::string& name)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // A call of another kind returns here without touching skip, so the write and map paths can
    // test several faults in turn.
    if (g_armed.fault != fault || !endsWith(name, g_armed.fileEnd))
        return false;
    // Disk full, failed sync and refused write-open keep striking on every matching call once they
    // have fired; every other fault fires once.
    if (g_armed.struck
        && (fault == FaultVfs::Fault::DiskFull || fault == FaultVfs::Fault::SyncFails
            || fault == FaultVfs::Fault::WriteOpenRefused))
        return true;
    if (g_armed.struck)
        return false;
    // With skip 2, the first two matching calls pass and the third strikes.
    if (g_armed.skip > 0) {
        --g_armed.skip;
        return false;
    }
    g_armed.struck = true;
    return true;
}

sqlite3_file* realOf(sqlite3_file* f)
{
    return reinterpret_cast<FaultFile*>(f)->real;
}

int faultClose(sqlite3_file* f)
{
    auto* file = reinterpret_cast<FaultFile*>(f);
    // The wrapped file is closed only if its open set methods.
    const int rc = file->real->pMethods ? file->real->pMethods->xClose(file->real) : SQLITE_OK;
    // The name is freed here and cleared so it cannot be freed a second time.
    delete file->name;
    file->name = nullptr;
    return rc;
}
int faultRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset)
{
    auto* file = reinterpret_cast<FaultFile*>(f);
    if (strikes(FaultVfs::Fault::ReadFails, *file->name)) {
        // EIO is kept on the file so that faultFileControl can report it when SQLite asks for the
        // last error number.
        file->lastError = EIO;
        return SQLITE_IOERR_CORRUPTFS;
    }
    return realOf(f)->pMethods->xRead(realOf(f), buffer, amount, offset);
}
int faultWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset)
{
    const std::string& name = *reinterpret_cast<FaultFile*>(f)->name;
    if (strikes(FaultVfs::Fault::WriteFails, name))
        return SQLITE_IOERR_WRITE;
    if (strikes(FaultVfs::Fault::DiskFull, name))
        return SQLITE_FULL;
    // SIGKILL ends the process in the middle of the write, leaving the files as a crash would.
    if (strikes(FaultVfs::Fault::Killed, name))
        ::raise(SIGKILL);
    return realOf(f)->pMethods->xWrite(realOf(f), buffer, amount, offset);
}
int faultTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    return realOf(f)->pMethods->xTruncate(realOf(f), size);
}
int faultSync(sqlite3_file* f, int flags)
{
    if (strikes(FaultVfs::Fault::SyncFails, *reinterpret_cast<FaultFile*>(f)->name)) {
        std::lock_guard<std::mutex> lock(g_mutex);
        // errno is set only when arm was given an error number; otherwise it is left as it was.
        if (g_armed.systemError != 0)
            errno = g_armed.systemError;
        return SQLITE_IOERR_FSYNC;
    }
    return realOf(f)->pMethods->xSync(realOf(f), flags);
}
int faultFileSize(sqlite3_file* f, sqlite3_int64* size)
{
    return realOf(f)->pMethods->xFileSize(realOf(f), size);
}
int faultLock(sqlite3_file* f, int level)
{
    return realOf(f)->pMethods->xLock(realOf(f), level);
}
int faultUnlock(sqlite3_file* f, int level)
{
    return realOf(f)->pMethods->xUnlock(realOf(f), level);
}
int faultCheckReservedLock(sqlite3_file* f, int* out)
{
    return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
}
int faultFileControl(sqlite3_file* f, int op, void* arg)
{
    // A recorded read error answers the last-errno query; every other query, or none recorded,
    // goes to the wrapped file.
    if (const int error = reinterpret_cast<FaultFile*>(f)->lastError; op == SQLITE_FCNTL_LAST_ERRNO && error != 0) {
        *static_cast<int*>(arg) = error;
        return SQLITE_OK;
    }
    return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
}
int faultSectorSize(sqlite3_file* f)
{
    return realOf(f)->pMethods->xSectorSize(realOf(f));
}
int faultDeviceCharacteristics(sqlite3_file* f)
{
    return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
}
int faultShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out)
{
    // As the system's layer fails it: the error number left for SQLite to ask for.
    if (strikes(FaultVfs::Fault::ShmFull, *reinterpret_cast<FaultFile*>(f)->name)) {
        errno = ENOSPC;
        return SQLITE_IOERR_SHMSIZE;
    }
    if (strikes(FaultVfs::Fault::ShmOpenRefused, *reinterpret_cast<FaultFile*>(f)->name)) {
        std::lock_guard<std::mutex> lock(g_mutex);
        errno = g_armed.systemError != 0 ? g_armed.systemError : EACCES;
        return SQLITE_CANTOPEN;
    }
    return realOf(f)->pMethods->xShmMap(realOf(f), region, size, extend, out);
}
int faultShmLock(sqlite3_file* f, int offset, int n, int flags)
{
    return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags);
}
void faultShmBarrier(sqlite3_file* f)
{
    realOf(f)->pMethods->xShmBarrier(realOf(f));
}
int faultShmUnmap(sqlite3_file* f, int deleteFlag)
{
    return realOf(f)->pMethods->xShmUnmap(realOf(f), deleteFlag);
}
int faultFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out)
{
    return realOf(f)->pMethods->xFetch(realOf(f), offset, amount, out);
}
int faultUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* page)
{
    return realOf(f)->pMethods->xUnfetch(realOf(f), offset, page);
}

// Version 3 of the method table includes the shared-memory and fetch entries; the entries must
// keep the struct's order.
const sqlite3_io_methods g_methods = {
    3,          faultClose,       faultRead,          faultWrite,       faultTruncate,
    faultSync,  faultFileSize,    faultLock,          faultUnlock,      faultCheckReservedLock,
    faultFileControl, faultSectorSize, faultDeviceCharacteristics, faultShmMap, faultShmLock,
    faultShmBarrier, faultShmUnmap, faultFetch,       faultUnfetch,
};

int faultOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags)
{
    auto* file = reinterpret_cast<FaultFile*>(f);
    // base.pMethods stays null until the open succeeds, so SQLite never calls faultClose on a file
    // that did not open.
    file->base.pMethods = nullptr;
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->name = nullptr;
    file->lastError = 0;
    // A null name, as SQLite gives for temporary files, becomes empty and so never matches the
    // suffix.
    const std::string shown = name ? name : "";
    if (strikes(FaultVfs::Fault::OpenFails, shown))
        return SQLITE_IOERR;
    // As the system's layer does when the system refuses writing: it opens the file read-only.
    int refusal = 0;
    // Only an open asking for read-write can be refused; it goes on as read-only, with the create
    // flag dropped.
    if ((flags & SQLITE_OPEN_READWRITE) && strikes(FaultVfs::Fault::WriteOpenRefused, shown)) {
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
        std::lock_guard<std::mutex> lock(g_mutex);
        refusal = g_armed.systemError != 0 ? g_armed.systemError : EACCES;
    }
    // The error number is set after this call, because the real open may change errno.
    const int rc = g_real->xOpen(g_real, name, file->real, flags, outFlags);
    // The system's layer leaves the refused open's error number behind its open for reading.
    if (refusal != 0)
        errno = refusal;
    if (rc != SQLITE_OK) {
        // SQLite calls xClose on a failed open only when pMethods is set.
        if (file->real->pMethods)
            file->real->pMethods->xClose(file->real);
        return rc;
    }
    // The name is stored only after a successful open, so faultClose always finds one to free.
    file->name = new std::string(shown);
    file->base.pMethods = &g_methods;
    return SQLITE_OK;
}
int faultDelete(sqlite3_vfs*, const char* name, int syncDir)
{
    return g_real->xDelete(g_real, name, syncDir);
}
int faultAccess(sqlite3_vfs*, const char* name, int flags, int* out)
{
    return g_real->xAccess(g_real, name, flags, out);
}
int faultFullPathname(sqlite3_vfs*, const char* name, int size, char* out)
{
    return g_real->xFullPathname(g_real, name, size, out);
}
void* faultDlOpen(sqlite3_vfs*, const char* name)
{
    return g_real->xDlOpen(g_real, name);
}
void faultDlError(sqlite3_vfs*, int size, char* out)
{
    g_real->xDlError(g_real, size, out);
}
void (*faultDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void)
{
    return g_real->xDlSym(g_real, handle, symbol);
}
void faultDlClose(sqlite3_vfs*, void* handle)
{
    g_real->xDlClose(g_real, handle);
}
int faultRandomness(sqlite3_vfs*, int size, char* out)
{
    return g_real->xRandomness(g_real, size, out);
}
int faultSleep(sqlite3_vfs*, int micro)
{
    return g_real->xSleep(g_real, micro);
}
int faultCurrentTime(sqlite3_vfs*, double* out)
{
    return g_real->xCurrentTime(g_real, out);
}
int faultGetLastError(sqlite3_vfs*, int size, char* out)
{
    // A wrapped VFS without this method reports 0.
    return g_real->xGetLastError ? g_real->xGetLastError(g_real, size, out) : 0;
}
int faultCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out)
{
    return g_real->xCurrentTimeInt64(g_real, out);
}

} // namespace

namespace FaultVfs {

void install()
{
    // call_once keeps repeated install calls from registering the VFS twice.
    static std::once_flag once;
    std::call_once(once, [] {
        sqlite3_initialize();
        g_real = sqlite3_vfs_find(nullptr);
        std::memset(&g_vfs, 0, sizeof g_vfs);
        // Version 2 supplies xCurrentTimeInt64; the version-3 system-call entries stay zero from
        // the memset.
        g_vfs.iVersion = 2;
        // SQLite allocates this many bytes per file, enough for FaultFile and the wrapped file
        // after it.
        g_vfs.szOsFile = int(sizeof(FaultFile)) + g_real->szOsFile;
        g_vfs.mxPathname = g_real->mxPathname;
        g_vfs.zName = "lumo-fault";
        g_vfs.xOpen = faultOpen;
        g_vfs.xDelete = faultDelete;
        g_vfs.xAccess = faultAccess;
        g_vfs.xFullPathname = faultFullPathname;
        g_vfs.xDlOpen = faultDlOpen;
        g_vfs.xDlError = faultDlError;
        g_vfs.xDlSym = faultDlSym;
        g_vfs.xDlClose = faultDlClose;
        g_vfs.xRandomness = faultRandomness;
        g_vfs.xSleep = faultSleep;
        g_vfs.xCurrentTime = faultCurrentTime;
        g_vfs.xGetLastError = faultGetLastError;
        g_vfs.xCurrentTimeInt64 = faultCurrentTimeInt64;
        // Registered as the default, so every later connection that names no VFS goes through this
        // one.
        sqlite3_vfs_register(&g_vfs, 1);
    });
}

void arm(Fault fault, const QString& fileEnd, int skip, int systemError)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // Arming replaces the whole state, including struck, so a fault that fired before is cleared.
    g_armed = Armed{fault, fileEnd.toStdString(), skip, systemError, false};
}

void disarm()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // The empty state has Fault::None and no suffix, so strikes returns false for every call.
    g_armed = Armed{};
}

bool struck()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_armed.struck;
}

} // namespace FaultVfs

namespace FaultVfs {

// Returns true only if the write reached the WAL file, failed, and reported the failure in the
// expected form. The shown message must start with the disk-error phrase and end with the caller's
// sentence, and the detail must carry SQLite's "disk I/O error".
bool refusedByAFailingDisk(const std::function<Status()>& write, const QString& sentence)
{
    // Only writes to the WAL file fail, with arm's default skip and error number.
    arm(Fault::WriteFails, QStringLiteral("dbLumo.db-wal"));
    const Status s = write();
    const bool hit = struck();
    // The fault is disarmed before the checks, so nothing later in the test meets it.
    disarm();
    EXPECT_TRUE(hit) << "the write never reached the journal";
    EXPECT_FALSE(s.ok()) << "said done under a failing disk";
    const auto [said, detail] = FailureDetail::split(s.error());
    const bool named = said.startsWith(QStringLiteral("读写磁盘时出错")) && said.endsWith(sentence)
                       && detail.contains(QStringLiteral("disk I/O error"));
    EXPECT_TRUE(named) << s.error().toStdString();
    return hit && !s.ok() && named;
}

} // namespace FaultVfs

