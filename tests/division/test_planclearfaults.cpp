// Faults injected into a full clear: the plan is the old file or the whole new one, the message
// says the cause and what the plan now is, and no file of the clear is left in the data folder.
#include "core/sharedstate.h"
#include "division/planclear.h"
#include "platform/copyaside.h"
#include "platform/failuredetail.h"
#include "platform/filefaults.h"
#include "platform/leftovers.h"

#include "support/faultvfs.h"
#include "support/heldreader.h"
#include "support/testdb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using FaultVfs::Fault;

namespace {

class ClearFaults : public ::testing::Test {
protected:
    static void SetUpTestSuite() { FaultVfs::install(); }
    void SetUp() override
    {
        t.exec(u"INSERT INTO 参数 (每周天数, 每天节数, 上午节数, 班容量) VALUES (5, 8, 4, 50)"_s);
        t.exec(u"INSERT INTO 设课表 (年级, 班别) VALUES ('高一', '1')"_s);
        t.exec(u"INSERT INTO 年级表 VALUES ('高一')"_s);
    }
    void TearDown() override
    {
        FaultVfs::disarm();
        FileFaults::setHook({});
    }
    // What a fresh open of the plan file finds: "old", "new" (empty with its class capacity), or
    // what is wrong.
    static QString planIn(const QString& path)
    {
        Database check;
        if (Status s = check.openReadOnly(path); !s)
            return s.error();
        const Result<RowSet> ok = selectRows(check.connection(), u"PRAGMA integrity_check"_s);
        if (!ok || ok->rows.value(0).value(0).toString() != u"ok"_s)
            return u"damaged"_s;
        const Result<RowSet> rows = selectRows(
            check.connection(), u"SELECT (SELECT count(*) FROM 设课表), (SELECT count(*) FROM 年级表), "
                                u"(SELECT group_concat(coalesce(每周天数, '') || '/' || 班容量) FROM 参数)"_s);
        if (!rows)
            return rows.error();
        const QVariantList r = rows->rows.value(0);
        if (r[0].toInt() == 1 && r[1].toInt() == 1 && r[2].toString() == u"5/50"_s)
            return u"old"_s;
        if (r[0].toInt() == 0 && r[1].toInt() == 0 && r[2].toString() == u"/50"_s)
            return u"new"_s;
        return u"mixed: "_s + r[0].toString() + u' ' + r[1].toString() + u' ' + r[2].toString();
    }
    // The work folders of a clear left in the data folder.
    static QStringList clearFilesLeft(const QString& plan)
    {
        QStringList left;
        for (const QString& name : QFileInfo(plan).dir().entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
            if (Leftovers::isWorkFolderName(name))
                left << name;
        return left;
    }
    // The copy a clear keeps of the plan at `plan` before it swaps the file.
    static QString keptCopyOf(const QString& plan) { return CopyAside::keptName(plan, u"清空前"_s, 1); }
    QString keptCopy() const { return keptCopyOf(path); }

    TestDb t;
    SharedState state;
    const QString path = t.db.path();
};

} // namespace

TEST_F(ClearFaults, AFaultInTheFreshFileRefusesAndKeepsTheOldPlan)
{
    struct Case {
        const char* name;
        Fault fault;
        QString file;
        QString cause;
    };
    const Case cases[] = {
        {"a write that fails once", Fault::WriteFails, u"/new-wal"_s, u"读写磁盘时出错"_s},
        {"a full disk", Fault::DiskFull, u"/new-wal"_s, u"磁盘空间已满。"_s},
        {"a full disk in the file itself", Fault::DiskFull, u"/new"_s, u"磁盘空间已满。"_s},
        {"a failed sync", Fault::SyncFails, u"/new"_s, u"读写磁盘时出错"_s},
        {"the new file not opened", Fault::OpenFails, u"/new"_s, u"读写磁盘时出错"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FaultVfs::arm(c.fault, c.file);
        const Result<QString> cleared = PlanClear(t.db, state).startAfresh();
        EXPECT_TRUE(FaultVfs::struck());
        FaultVfs::disarm();
        ASSERT_FALSE(cleared.ok());
        const QString sentence = FailureDetail::split(cleared.error()).first;
        EXPECT_TRUE(sentence.startsWith(c.cause)) << qPrintable(sentence);
        EXPECT_EQ(sentence.count(c.cause), 1) << qPrintable(sentence);
        EXPECT_TRUE(sentence.contains(u"。没有清空：原来的数据库保持原样。"_s)) << qPrintable(sentence);
        // The clear's own work file ("new" in a hidden folder) is never what the clerk is told of.
        EXPECT_FALSE(sentence.contains(u"“new”"_s) || sentence.contains(u"/new"_s) || sentence.contains(u".lumo-unfinished-"_s))
            << qPrintable(sentence);
        ASSERT_TRUE(t.db.isOpen());
        EXPECT_EQ(t.column(u"SELECT 年级名 FROM 年级表"_s), QStringList{u"高一"_s});
        EXPECT_EQ(planIn(path), u"old"_s);
        EXPECT_TRUE(clearFilesLeft(path).isEmpty()) << qPrintable(clearFilesLeft(path).join(u' '));
    }
}

// The folder the fresh file is made in cannot be made (a full disk, a failing disk, a read-only
// folder): the clear is refused naming the data folder once, in its own words, after the cause.
TEST_F(ClearFaults, AWorkFolderThatCannotBeMadeIsSaidInWords)
{
    const std::pair<FileFaults::Fault, QString> cases[] = {
        {FileFaults::Fault::DiskFull, u"磁盘空间已满。"_s},
        {FileFaults::Fault::Fails, u"读写磁盘时出错（磁盘或U盘可能有故障或已被拔出）。"_s},
        {FileFaults::Fault::ReadOnly, u"文件夹或文件只读，不能写入。"_s},
    };
    for (const auto& [fault, cause] : cases) {
        SCOPED_TRACE(cause.toStdString());
        // The fresh file's folder, once the plan is kept aside (a copy that cannot be made is a
        // case of its own).
        FileFaults::setHook([fault = fault, kept = keptCopy()](FileFaults::Point p) {
            return p == FileFaults::Point::Create && QFileInfo::exists(kept) ? fault : FileFaults::Fault::None;
        });
        const Result<QString> cleared = PlanClear(t.db, state).startAfresh();
        FileFaults::setHook({});
        ASSERT_FALSE(cleared.ok());
        EXPECT_EQ(FailureDetail::split(cleared.error()).first,
                  cause + u"没有清空：原来的数据库保持原样。无法在数据文件夹“"_s
                      + QDir::toNativeSeparators(QFileInfo(path).absolutePath()) + u"”中新建清空所用的空数据库文件。"_s);
        ASSERT_TRUE(t.db.isOpen());
        EXPECT_EQ(planIn(path), u"old"_s);
        EXPECT_TRUE(clearFilesLeft(path).isEmpty()) << qPrintable(clearFilesLeft(path).join(u' '));
    }
}

// Another program reading the plan's file on a commit older than the last keeps the journal from
// being folded in: the clear is refused with its cause, and the clerk is told which file to let
// go of by the name he knows.
TEST_F(ClearFaults, AReaderOfTheOldFileRefusesTheClearAndTheFileIsNamed)
{
    HeldReader reader(path);
    t.exec(u"INSERT INTO 年级表 VALUES ('高二')"_s);
    const Result<QString> cleared = PlanClear(t.db, state).startAfresh();
    ASSERT_FALSE(cleared.ok());
    const QString sentence = FailureDetail::split(cleared.error()).first;
    EXPECT_TRUE(sentence.startsWith(u"文件正被另一个程序占用。没有清空：原来的数据库保持原样。"_s)) << qPrintable(sentence);
    EXPECT_TRUE(sentence.contains(u"数据库文件“"_s + QDir::toNativeSeparators(path) + u"”"_s)) << qPrintable(sentence);
    ASSERT_TRUE(t.db.isOpen());
    EXPECT_EQ(t.column(u"SELECT 年级名 FROM 年级表 ORDER BY rowid"_s), (QStringList{u"高一"_s, u"高二"_s}));
    EXPECT_TRUE(clearFilesLeft(path).isEmpty()) << qPrintable(clearFilesLeft(path).join(u' '));
}

TEST_F(ClearFaults, AFailedReopenSaysThePlanWasClearedAndLeavesItClosed)
{
    FileFaults::setHook([](FileFaults::Point p) {
        if (p == FileFaults::Point::Renamed)
            FaultVfs::arm(Fault::OpenFails, u"/dbLumo.db"_s);
        return FileFaults::Fault::None;
    });
    const Result<QString> cleared = PlanClear(t.db, state).startAfresh();
    ASSERT_FALSE(cleared.ok());
    const QString sentence = FailureDetail::split(cleared.error()).first;
    EXPECT_TRUE(sentence.startsWith(u"读写磁盘时出错"_s)) << qPrintable(sentence);
    EXPECT_EQ(sentence.count(u"读写磁盘时出错"_s), 1) << qPrintable(sentence);
    EXPECT_TRUE(sentence.contains(u"数据库已经清空"_s)) << qPrintable(sentence);
    EXPECT_FALSE(sentence.contains(u"清空过程出现错误"_s));
    EXPECT_FALSE(t.db.isOpen());
    FaultVfs::disarm();
    EXPECT_EQ(planIn(path), u"new"_s);
    EXPECT_TRUE(clearFilesLeft(path).isEmpty()) << qPrintable(clearFilesLeft(path).join(u' '));
}

// Killed while the plan is copied aside (`whileCopying`) or at a step of the swap after it.
TEST_F(ClearFaults, AClearKilledBetweenItsStepsLeavesAWholePlanAndNothingAfterTheNextStart)
{
    const struct {
        FileFaults::Point at;
        bool whileCopying;
        QString expected;
        int workFolders;
    } cases[] = {
        {FileFaults::Point::Write, true, u"old"_s, 0},
        {FileFaults::Point::Rename, true, u"old"_s, 0},
        {FileFaults::Point::Create, false, u"old"_s, 0},
        {FileFaults::Point::Built, false, u"old"_s, 1},
        {FileFaults::Point::Rename, false, u"old"_s, 1},
        {FileFaults::Point::Renamed, false, u"new"_s, 1},
    };
    for (const auto& [at, whileCopying, expected, workFolders] : cases) {
        SCOPED_TRACE(std::to_string(int(at)) + (whileCopying ? " while copying" : " after the copy"));
        TestDb plan;
        plan.exec(u"INSERT INTO 参数 (每周天数, 每天节数, 上午节数, 班容量) VALUES (5, 8, 4, 50)"_s);
        plan.exec(u"INSERT INTO 设课表 (年级, 班别) VALUES ('高一', '1')"_s);
        plan.exec(u"INSERT INTO 年级表 VALUES ('高一')"_s);
        const QString planPath = plan.db.path();
        // The child opens the plan itself: a connection is never shared across a fork.
        plan.db.close();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            FileFaults::setHook([stop = at, copying = whileCopying, kept = keptCopyOf(planPath)](FileFaults::Point p) {
                if (p == stop && copying != QFileInfo::exists(kept))
                    ::raise(SIGKILL);
                return FileFaults::Fault::None;
            });
            Database own;
            if (!own.open(planPath))
                ::_exit(3);
            static_cast<void>(PlanClear(own, state).startAfresh());
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(clearFilesLeft(planPath).size(), workFolders);
        // A copy is numbered only once whole: one killed while copying left none.
        EXPECT_EQ(QFileInfo::exists(keptCopyOf(planPath)), !whileCopying);
        Leftovers::sweep();
        EXPECT_TRUE(clearFilesLeft(planPath).isEmpty()) << qPrintable(clearFilesLeft(planPath).join(u' '));
        EXPECT_EQ(planIn(planPath), expected);
    }
}
