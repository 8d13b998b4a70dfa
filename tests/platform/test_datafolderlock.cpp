#include "platform/datafolderlock.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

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
