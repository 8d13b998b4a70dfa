// A journal the system will not open for writing is named by the system's reason, not called a
// read-only folder: a full or failing disk needs another remedy than a folder's permissions.
#include "platform/database.h"
#include "platform/failuredetail.h"

#include "support/faultvfs.h"

#include <QDir>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

// SQLite's file layer reports the system's errno only on Unix.
#ifdef Q_OS_UNIX

namespace {

// A file layer over the system's that refuses the journal ("-wal") for writing with an armed
// error number, as a disk does, and then does what SQLite's own layer does: opens it read-only.
struct RefusingLayer {
    static inline sqlite3_vfs* system = nullptr;
    static inline int refusal = 0;
    static inline int lastError = 0;
    static inline sqlite3_vfs layer{};

    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
    {
        const size_t length = name ? std::strlen(name) : 0;
        const bool journal = length > 4 && std::strcmp(name + length - 4, "-wal") == 0;
        if (refusal != 0 && journal && (flags & SQLITE_OPEN_READWRITE)) {
            lastError = refusal;
            flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
        }
        return system->xOpen(system, name, file, flags, outFlags);
    }
    static int lastErrorOf(sqlite3_vfs* vfs, int size, char* text)
    {
        return lastError != 0 ? lastError : system->xGetLastError(system, size, text);
    }

    RefusingLayer()
    {
        system = sqlite3_vfs_find(nullptr);
        layer = *system;
        layer.zName = "lumo-refusing";
        layer.pNext = nullptr;
        layer.xOpen = open;
        layer.xGetLastError = lastErrorOf;
        sqlite3_vfs_register(&layer, 1);
    }
    ~RefusingLayer()
    {
        refusal = 0;
        lastError = 0;
        sqlite3_vfs_unregister(&layer);
        sqlite3_vfs_register(system, 1);
    }
};

} // namespace

TEST(JournalFaults, AJournalTheDiskRefusesIsNamedByTheDisksReason)
{
    struct Case {
        const char* name;
        int refusal;
        QString cause;
    };
    const Case cases[] = {
        {"a failing disk", EIO, u"读写磁盘时出错（磁盘或U盘可能有故障或已被拔出）。"_s},
        {"a full disk", ENOSPC, u"磁盘空间已满。"_s},
        {"a journal without leave to write", EACCES, u"系统拒绝了本程序的读写（没有权限，多半是网络共享或安全设置不允许）。"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString path = QDir(folder.path()).filePath(u"dbLumo.db"_s);
        const RefusingLayer layer;
        {
            // The first copy keeps the plan and its journal open.
            Database first;
            ASSERT_TRUE(first.open(path).ok());
            RefusingLayer::refusal = c.refusal;
            {
                QSqlDatabase second = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"second"_s);
                second.setDatabaseName(path);
                ASSERT_TRUE(second.open());
                const Status written = execute(second, u"PRAGMA user_version = 7"_s);
                ASSERT_FALSE(written.ok());
                const QString said = FailureDetail::parts(written.error()).second;
                EXPECT_EQ(FailureDetail::cause(said), c.cause) << qPrintable(written.error());
                second.close();
            }
            QSqlDatabase::removeDatabase(u"second"_s);
            // A copy opening the plan is told the same, not that the file is read-only.
            Database third;
            const Status opened = third.open(path);
            ASSERT_FALSE(opened.ok());
            EXPECT_TRUE(FailureDetail::split(opened.error()).first.startsWith(c.cause)) << qPrintable(opened.error());
            RefusingLayer::refusal = 0;
            RefusingLayer::lastError = 0;
        }
    }
}

// A journalled plan opened on a full disk: the shared memory beside it cannot be sized, which
// SQLite calls a disk I/O error; the clerk is told the disk is full.
TEST(JournalFaults, APlanOpenedOnAFullDiskIsSaidToBeOnAFullDisk)
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(u"dbLumo.db"_s);
    {
        Database made;
        ASSERT_TRUE(made.open(path).ok());
    }
    FaultVfs::install();
    FaultVfs::arm(FaultVfs::Fault::ShmFull, u"/dbLumo.db"_s);
    Database opened;
    const Status s = opened.open(path);
    const bool struck = FaultVfs::struck();
    FaultVfs::disarm();
    ASSERT_TRUE(struck);
    ASSERT_FALSE(s.ok());
    const QString sentence = FailureDetail::split(s.error()).first;
    EXPECT_TRUE(sentence.startsWith(u"磁盘空间已满。"_s)) << qPrintable(s.error());
    EXPECT_TRUE(sentence.contains(u"dbLumo.db"_s)) << qPrintable(s.error());
}

#endif
