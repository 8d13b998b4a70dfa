// The whole plan kept aside before an action empties what no backup holds: a copy that opens on
// its own as the plan, with its journal where another program's read kept it from being folded.
#include "platform/copyaside.h"
#include "platform/filefaults.h"
#include "platform/keptplan.h"

#include "support/heldreader.h"
#include "support/testdb.h"
#include "support/wholeplan.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

class KeptPlanTest : public ::testing::Test {
protected:
    KeptPlanTest()
    {
        t.exec(u"INSERT INTO 参数 (每周天数, 每天节数, 上午节数, 班容量) VALUES (5, 8, 4, 50)"_s);
        t.exec(u"INSERT INTO 年级表 (年级名) VALUES ('高一')"_s);
        t.exec(u"INSERT INTO 选课回信 (学号, 班级, 姓名, 物理分) VALUES ('2024001', '高一1', '王小明', 88.5)"_s);
        t.exec(u"INSERT INTO 信箱 (手机号, 内容) VALUES ('13800000001', NULL)"_s);
    }
    QString copied(const QString& folder) const { return QDir(folder).filePath(u"dbLumo.db"_s); }

    TestDb t;
    const QString path = t.db.path();
};

} // namespace

TEST_F(KeptPlanTest, TheCopyIsOneFileThatOpensAsThePlan)
{
    const QHash<QString, QStringList> plan = wholePlanRows(t.sql());
    const Result<QString> first = KeptPlan::keep(t.db, u"清空前"_s, u"清空内容"_s);
    ASSERT_TRUE(first.ok()) << first.error().toStdString();
    EXPECT_EQ(*first, CopyAside::keptName(path, u"清空前"_s, 1));
    EXPECT_LE(QFileInfo(copied(*first) + u"-wal"_s).size(), 0);
    const QHash<QString, QStringList> copy = wholePlanRowsOf(copied(*first));
    EXPECT_TRUE(differingTables(copy, plan).isEmpty()) << differingTables(copy, plan).join(u' ').toStdString();
    EXPECT_EQ(KeptPlan::takeBack(*first, path),
              u"如需回到那时的排课方案，请退出本系统，用该文件夹中的 dbLumo.db 替换数据文件夹中的 dbLumo.db，"
              "数据文件夹中还有 dbLumo.db-wal 时把它移到数据文件夹以外，再重新启动本系统。"_s);

    EXPECT_EQ(KeptPlan::nextFolder(path, u"清空前"_s), CopyAside::keptName(path, u"清空前"_s, 2));
    const Result<QString> second = KeptPlan::keep(t.db, u"清空前"_s, u"清空内容"_s);
    ASSERT_TRUE(second.ok()) << second.error().toStdString();
    EXPECT_EQ(*second, CopyAside::keptName(path, u"清空前"_s, 2));
    // The plan is untouched by being copied.
    EXPECT_TRUE(differingTables(wholePlanRows(t.sql()), plan).isEmpty());
}

// Another program reading the file on an older commit keeps the journal from being folded: the
// journal goes with the file, the copy reads back through it with the latest commit, and the
// way back names both files.
TEST_F(KeptPlanTest, AReaderOfTheFileSendsTheJournalWithTheCopy)
{
    HeldReader reader(path);
    t.exec(u"INSERT INTO 年级表 (年级名) VALUES ('高二')"_s);
    const QHash<QString, QStringList> plan = wholePlanRows(t.sql());

    const Result<QString> kept = KeptPlan::keep(t.db, u"清空前"_s, u"清空内容"_s);
    reader.release();
    ASSERT_TRUE(kept.ok()) << kept.error().toStdString();
    EXPECT_GT(QFileInfo(copied(*kept) + u"-wal"_s).size(), 0);
    const QHash<QString, QStringList> copy = wholePlanRowsOf(copied(*kept));
    EXPECT_TRUE(copy.value(u"年级表"_s).contains(u"2|'高二'"_s)) << copy.value(u"年级表"_s).join(u' ').toStdString();
    EXPECT_TRUE(differingTables(copy, plan).isEmpty()) << differingTables(copy, plan).join(u' ').toStdString();
    EXPECT_EQ(KeptPlan::takeBack(*kept, path),
              u"如需回到那时的排课方案，请退出本系统，用该文件夹中的 dbLumo.db 和 dbLumo.db-wal 两个文件一起替换数据文件夹中的"
              "这两个文件，再重新启动本系统。"_s);
}

// The latest copy is the one written last, whatever its number (a number freed by a copy the
// clerk deleted is taken again); of two written at once, the higher number.
TEST_F(KeptPlanTest, TheNewestCopyIsTheOneWrittenLast)
{
    const QDateTime early(QDate(2024, 3, 1), QTime(8, 0), Qt::UTC);
    const QDateTime late(QDate(2024, 3, 2), QTime(8, 0), Qt::UTC);
    const auto copyAt = [&](const QString& name, const QDateTime& written) {
        const QString folder = path + u'-' + name;
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile file(copied(folder));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
    };
    EXPECT_EQ(KeptPlan::newest(path, u"清空前"_s), QString());
    copyAt(u"清空前-2"_s, early);
    copyAt(u"清空前-1"_s, late);
    copyAt(u"清空前-10"_s, early);
    copyAt(u"保留前-3"_s, late.addDays(1));
    copyAt(u"清空前-未完成-a1b2c3"_s, late.addDays(1));   // a copy cut short, never numbered
    ASSERT_TRUE(QDir().mkpath(path + u"-清空前-4"_s));   // holds no plan
    EXPECT_EQ(KeptPlan::newest(path, u"清空前"_s), path + u"-清空前-1"_s);
    copyAt(u"清空前-3"_s, late);
    EXPECT_EQ(KeptPlan::newest(path, u"清空前"_s), path + u"-清空前-3"_s);
}

// A copy is compared with what was read, byte for byte, once read back from the disk: a disk
// that says it kept bytes it did not leaves no copy, and says so.
TEST_F(KeptPlanTest, ACopyThatReadsBackOtherwiseIsNoCopy)
{
    FileFaults::setHook([](FileFaults::Point p) { return p == FileFaults::Point::Write ? FileFaults::Fault::Lost : FileFaults::Fault::None; });
    const Result<QString> kept = KeptPlan::keep(t.db, u"清空前"_s, u"清空内容"_s);
    FileFaults::setHook({});
    ASSERT_FALSE(kept.ok());
    EXPECT_TRUE(kept.error().contains(u"读回来与原文件不一样"_s)) << kept.error().toStdString();
    EXPECT_TRUE(QFileInfo(path).dir().entryList({u"dbLumo.db-*"_s}, QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

// What a process killed while copying left, of any mark, is removed by the next start; numbered
// copies and the clerk's own folders stay.
TEST_F(KeptPlanTest, UnfinishedCopiesOfEveryMarkGoAtTheNextStart)
{
    const QDir beside = QFileInfo(path).dir();
    const QStringList unfinished{u"dbLumo.db-清空前-未完成-a1b2c3"_s, u"dbLumo.db-并入日志前-未完成-Zx09Qw"_s,
                                 u"dbLumo.db-改回前-未完成-123456"_s};
    const QStringList staying{u"dbLumo.db-清空前-1"_s, u"dbLumo.db-备份"_s, u"课表-未完成-a1b2c3"_s};
    for (const QString& name : unfinished + staying) {
        ASSERT_TRUE(beside.mkpath(name));
        QFile file(beside.filePath(name + u"/dbLumo.db"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    CopyAside::removeUnfinished(path);
    for (const QString& name : unfinished)
        EXPECT_FALSE(beside.exists(name)) << name.toStdString();
    for (const QString& name : staying)
        EXPECT_TRUE(beside.exists(name)) << name.toStdString();
}
