#include "platform/datafolderlock.h"
#include "platform/failuredetail.h"
#include "platform/filefaults.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A lock as a copy on this computer leaves it when it is killed holding it.
void leaveLockOfKilledCopy(const QString& lockPath)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        QLockFile lock(lockPath);
        if (!lock.tryLock(0))
            _exit(3);
        ::raise(SIGKILL);   // dies holding the lock, as a killed program would
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child could not take the lock";
}

void writeLock(const QString& lockPath, const QByteArray& bytes)
{
    QFile lock(lockPath);
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(bytes);
}

} // namespace

TEST(DataFolderLock, ASecondCopyOnTheSameFolderIsToldWhichFolderAndStopped)
{
    QTemporaryDir dir;
    QTemporaryDir other;
    DataFolderLock first;
    ASSERT_TRUE(first.acquire(dir.path()).ok());
    EXPECT_TRUE(first.held());
    EXPECT_TRUE(QFile::exists(dir.filePath(u"dbLumo.lock"_s)));

    DataFolderLock second;
    const Status refused = second.acquire(dir.path());
    ASSERT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error().contains(QDir::toNativeSeparators(dir.path()))) << qPrintable(refused.error());
    EXPECT_TRUE(refused.error().contains(u"另一个已经打开的本系统"_s));
    EXPECT_FALSE(second.held());

    // Another folder is another plan.
    DataFolderLock elsewhere;
    EXPECT_TRUE(elsewhere.acquire(other.path()).ok());
}

TEST(DataFolderLock, TheFolderIsFreeAgainOnceTheFirstCopyEnds)
{
    QTemporaryDir dir;
    {
        DataFolderLock first;
        ASSERT_TRUE(first.acquire(dir.path()).ok());
    }
    DataFolderLock next;
    EXPECT_TRUE(next.acquire(dir.path()).ok());
}

TEST(DataFolderLock, ALockLeftByAKilledCopyDoesNotBlock)
{
    QTemporaryDir dir;
    const QString lockPath = dir.filePath(u"dbLumo.lock"_s);
    leaveLockOfKilledCopy(lockPath);
    ASSERT_TRUE(QFile::exists(lockPath));

    DataFolderLock next;
    const Status taken = next.acquire(dir.path());
    EXPECT_TRUE(taken.ok()) << qPrintable(taken.error());
}

// A lock written on another computer sharing the folder: whether that copy still runs cannot be
// seen, so the clerk is asked, told the computer, the lock file and the risk.
TEST(DataFolderLock, ALockFromAnotherComputerIsTakenOverOnlyWhenTheClerkSaysSo)
{
    QTemporaryDir dir;
    const QString lockPath = dir.filePath(u"dbLumo.lock"_s);
    {
        QFile lock(lockPath);
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write("99999\nlumo\notherpc\n");
    }
    for (const bool answer : {false, true}) {
        SCOPED_TRACE(answer);
        QStringList asked;
        DataFolderLock lock;
        const Status taken = lock.acquire(dir.path(), [&](const QString& question) {
            asked << question;
            return answer;
        });
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(asked[0].contains(u"“otherpc”"_s)) << qPrintable(asked[0]);
        EXPECT_TRUE(asked[0].contains(QDir::toNativeSeparators(lockPath))) << qPrintable(asked[0]);
        EXPECT_TRUE(asked[0].contains(u"真正关闭"_s)) << qPrintable(asked[0]);
        EXPECT_EQ(taken.ok(), answer) << qPrintable(taken.error());
        EXPECT_EQ(lock.held(), answer);
        if (!answer) {
            EXPECT_TRUE(taken.error().contains(u"计算机“otherpc”"_s)) << qPrintable(taken.error());
            EXPECT_TRUE(taken.error().contains(QDir::toNativeSeparators(lockPath)));
        }
    }
    // Taken over, the lock is this copy's: a second copy here is refused as before, unasked.
    DataFolderLock first;
    ASSERT_TRUE(first.acquire(dir.path()).ok());
    bool askedAgain = false;
    DataFolderLock second;
    EXPECT_FALSE(second.acquire(dir.path(), [&](const QString&) { return askedAgain = true; }).ok());
    EXPECT_FALSE(askedAgain);
}


// A lock that names no copy the program can see, or one from another computer (also one that
// carries this computer's machine id, as cloned lab computers do): the clerk is told what is wrong
// with it and asked; 否 leaves it and says why, 是 takes the folder.
TEST(DataFolderLock, ALockThatNamesNoRunningCopyHereIsExplainedAndOfferedForTakeover)
{
    const QByteArray machineId = QSysInfo::machineUniqueId();
    struct Case {
        const char* name;
        std::function<void(const QString& lockPath)> make;
        QString said;   // what the question and the refusal say of the lock
    };
    const Case cases[] = {
        {"empty", [](const QString& p) { writeLock(p, {}); }, u"是空的"_s},
        {"garbage", [](const QString& p) { writeLock(p, "\x01\x02 not a lock\n"); }, u"的内容不是本系统的锁定信息"_s},
        {"a folder", [](const QString& p) { ASSERT_TRUE(QDir().mkdir(p)); }, u"是一个文件夹"_s},
        // Opened to be read, a named pipe would hold the start until something wrote into it.
        {"a named pipe", [](const QString& p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0); },
         u"不是普通文件"_s},
        // Permissions do not stop root, who reads any file: there a link to nothing stands in.
        {"unreadable",
         [](const QString& p) {
             writeLock(p, "12345\nlumo\nhere\n");
             QFile::setPermissions(p, QFileDevice::Permissions());
             if (QFile file(p); file.open(QIODevice::ReadOnly)) {
                 file.close();
                 QFile::remove(p);
                 ASSERT_TRUE(QFile::link(p + u".gone"_s, p));
             }
         },
         u"无法读取"_s},
        {"another computer with this computer's machine id",
         [&](const QString& p) { writeLock(p, "99999\nlumo\notherpc\n" + machineId + "\n\n"); }, u"计算机“otherpc”"_s},
    };
    for (const Case& c : cases) {
        for (const bool answer : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (answer ? " answered yes" : " answered no"));
            QTemporaryDir dir;
            const QString lockPath = dir.filePath(u"dbLumo.lock"_s);
            c.make(lockPath);
            QStringList asked;
            DataFolderLock lock;
            const Status taken = lock.acquire(dir.path(), [&](const QString& question) {
                asked << question;
                return answer;
            });
            EXPECT_EQ(asked.size(), 1) << qPrintable(taken.error());
            if (asked.size() != 1)
                continue;
            EXPECT_TRUE(asked[0].contains(c.said)) << qPrintable(asked[0]);
            EXPECT_TRUE(asked[0].contains(QDir::toNativeSeparators(lockPath))) << qPrintable(asked[0]);
            EXPECT_TRUE(asked[0].contains(u"接管"_s)) << qPrintable(asked[0]);
            EXPECT_EQ(taken.ok(), answer) << qPrintable(taken.error());
            EXPECT_EQ(lock.held(), answer);
            if (!answer) {
                EXPECT_TRUE(taken.error().contains(c.said)) << qPrintable(taken.error());
                EXPECT_FALSE(taken.error().contains(u"另一个已经打开的本系统"_s)) << qPrintable(taken.error());
            }
        }
    }
}

// A lock left by a closed copy of this computer in a folder that cannot be written is not
// "another open copy": the clerk is told the lock is left over and why it cannot be removed.
TEST(DataFolderLock, ALeftLockInAReadOnlyFolderSaysSo)
{
    QTemporaryDir dir;
    const QString lockPath = dir.filePath(u"dbLumo.lock"_s);
    leaveLockOfKilledCopy(lockPath);
    // Root writes into a read-only folder all the same; the removal is then refused as the
    // folder would refuse it.
    const QFileDevice::Permissions before = QFile::permissions(dir.path());
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    FileFaults::setHook([](FileFaults::Point p) {
        return p == FileFaults::Point::Remove ? FileFaults::Fault::ReadOnly : FileFaults::Fault::None;
    });
    bool asked = false;
    DataFolderLock lock;
    const Status taken = lock.acquire(dir.path(), [&](const QString&) { return asked = true; });
    FileFaults::setHook({});
    QFile::setPermissions(dir.path(), before);
    ASSERT_FALSE(taken.ok());
    EXPECT_FALSE(asked);
    const QString sentence = FailureDetail::split(taken.error()).first;
    EXPECT_TRUE(sentence.startsWith(u"文件夹或文件只读，不能写入。"_s)) << qPrintable(sentence);
    EXPECT_TRUE(sentence.contains(u"本机上已经关闭的本系统留下的"_s)) << qPrintable(sentence);
    EXPECT_FALSE(sentence.contains(u"另一个已经打开的本系统"_s)) << qPrintable(sentence);
    EXPECT_TRUE(QFile::exists(lockPath));
}

// Two copies on this computer both asked about another computer's lock, both answering 是: the
// first takes the folder, the second is refused naming the copy on this computer that holds it.
TEST(DataFolderLock, OfTwoCopiesTakingOverTheSlowerIsToldTheCopyHereHoldsTheFolder)
{
    QTemporaryDir dir;
    writeLock(dir.filePath(u"dbLumo.lock"_s), "99999\nlumo\notherpc\n");
    DataFolderLock slower;
    DataFolderLock quicker;
    Status quickerTook;
    const Status slowerTook = slower.acquire(dir.path(), [&](const QString&) {
        // The other copy's clerk answers while this copy's question is still open.
        quickerTook = quicker.acquire(dir.path(), [](const QString&) { return true; });
        return true;
    });
    EXPECT_TRUE(quickerTook.ok()) << qPrintable(quickerTook.error());
    EXPECT_TRUE(quicker.held());
    ASSERT_FALSE(slowerTook.ok());
    EXPECT_FALSE(slower.held());
    EXPECT_TRUE(slowerTook.error().contains(u"本机上另一个已经打开的本系统"_s)) << qPrintable(slowerTook.error());
    EXPECT_FALSE(slowerTook.error().contains(u"otherpc"_s)) << qPrintable(slowerTook.error());
}
