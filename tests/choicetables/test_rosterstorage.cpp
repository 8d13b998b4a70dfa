/*
 * Tests RosterStorage on the 学生 table. Each write is checked for its rows and for exactly one
 * notice naming Students with the writer's address as origin. Other cases check that remark
 * batches and imports are all-or-none, and (with FaultVfs) that a commit the disk refuses changes
 * nothing and is reported with a fixed sentence. SetUp seeds 张三 and 李四, whom the tests address as
 * numbers 1 and 2.
 */
#include "choicetables/rosterstorage.h"
#include "platform/tables.h"
#include "support/faultvfs.h"

#include "heard.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace {

class RosterStorageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        t.exec(u"INSERT INTO 学生 (年级, 行政班号, 姓名, 手机号) VALUES ('高一', '1', '张三', '13800000001')"_s);
        t.exec(u"INSERT INTO 学生 (年级, 行政班号, 姓名, 手机号) VALUES ('高一', '2', '李四', '13800000002')"_s);
    }
    // Both helpers read in 编号 order, so the seeded 张三 always comes first.
    QStringList names() const { return t.column(u"SELECT 姓名 FROM 学生 ORDER BY 编号"_s); }
    QStringList remarks() const { return t.column(u"SELECT 备注 FROM 学生 ORDER BY 编号"_s); }

    TestDb t;
    const int writer = 0;
    RosterStorage storage{t.db, &t.notifier, &writer};
};

TEST_F(RosterStorageTest, EveryWriteIsAnnouncedOnceAsTheRosterByItsWriter)
{
    const QVector<RosterStudent> two{{0, u"高二"_s, u"1"_s, u"王五"_s, {}, {}, {}},
                                     {0, u"高二"_s, u"1"_s, u"赵六"_s, {}, {}, {}}};
    const struct {
        const char* what;
        // Returns a Status so that add, which returns something testable as a bool, can be wrapped
        // into the same shape as the other writes.
        std::function<Status(RosterStorage&)> write;
        QStringList namesAfter;
    } cases[] = {
        {"add", [](RosterStorage& s) { return Status(s.add() ? Status() : Status::failure(u"x"_s)); },
         {u"张三"_s, u"李四"_s, u"新名"_s}},
        {"update", [](RosterStorage& s) { return s.update(1, 3, u"张山"_s); }, {u"张山"_s, u"李四"_s}},
        {"remove two", [](RosterStorage& s) { return s.remove({1, 2}); }, {}},
        {"clear", [](RosterStorage& s) { return s.clear(); }, {}},
        {"insert two", [&](RosterStorage& s) { return s.insert(two); }, {u"张三"_s, u"李四"_s, u"王五"_s, u"赵六"_s}},
        {"remarks of two", [](RosterStorage& s) { return s.setRemarks({{1, u"已收"_s}, {2, u""_s}}); },
         {u"张三"_s, u"李四"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own two-row database, so no case sees the rows left by an earlier
        // one.
        TestDb fresh;
        fresh.exec(u"INSERT INTO 学生 (姓名) VALUES ('张三')"_s);
        fresh.exec(u"INSERT INTO 学生 (姓名) VALUES ('李四')"_s);
        RosterStorage s(fresh.db, &fresh.notifier, &writer);
        Heard heard(fresh);
        ASSERT_TRUE(c.write(s).ok());
        EXPECT_EQ(fresh.column(u"SELECT 姓名 FROM 学生 ORDER BY 编号"_s), c.namesAfter);
        const QVector<DataChange> notices = heard.notices();
        ASSERT_EQ(notices.size(), 1);
        EXPECT_EQ(notices[0].tables, QSet<QString>{Tables::Students});
        EXPECT_EQ(notices[0].origin, &writer);
    }
}

TEST_F(RosterStorageTest, RemarksAreWrittenByNumberAndAllOrNone)
{
    // Remarks are matched by number, not by position: number 2 is listed first here yet lands on
    // 李四, the second row in 编号 order.
    ASSERT_TRUE(storage.setRemarks({{2, u"已收XK/物理/化学/生物/"_s}, {1, u""_s}}).ok());
    EXPECT_EQ(remarks(), (QStringList{u""_s, u"已收XK/物理/化学/生物/"_s}));

    refuseWrites(t, u"学生"_s, u"备注"_s, u"坏"_s);
    Heard heard(t);
    // Number 1's remark alone would succeed; because number 2's fails, neither is kept and no
    // notice goes out.
    EXPECT_FALSE(storage.setRemarks({{1, u"好"_s}, {2, u"坏"_s}}).ok());
    EXPECT_EQ(remarks(), (QStringList{u""_s, u"已收XK/物理/化学/生物/"_s}));
    EXPECT_TRUE(heard.notices().isEmpty());
}

TEST_F(RosterStorageTest, AFailedImportLeavesTheRosterAsItWasAndAnnouncesNothing)
{
    refuseWrites(t, u"学生"_s, u"姓名"_s, u"坏"_s);
    Heard heard(t);
    // 王五 comes before the refused 坏, yet the roster keeps only its two seeded names.
    const Status s = storage.insert({{0, {}, {}, u"王五"_s, {}, {}, {}}, {0, {}, {}, u"坏"_s, {}, {}, {}}});
    ASSERT_FALSE(s.ok());
    EXPECT_TRUE(s.error().startsWith(u"导入失败，学生表未改动："_s)) << s.error().toStdString();
    EXPECT_EQ(names(), (QStringList{u"张三"_s, u"李四"_s}));
    EXPECT_TRUE(heard.notices().isEmpty());
}

// A commit the disk refuses: the message says why and what was not saved, and the roster is as it
// was.
class RosterCommitFaults : public RosterStorageTest {
protected:
    // The fault layer is installed once for the suite; TearDown disarms it after each test so the
    // next case starts with a working disk.
    static void SetUpTestSuite() { FaultVfs::install(); }
    void TearDown() override { FaultVfs::disarm(); }
};

TEST_F(RosterCommitFaults, ACommitTheDiskRefusesNamesItsCauseAndChangesNothing)
{
    const struct {
        const char* what;
        std::function<Status(RosterStorage&)> write;
        QString sentence;
    } cases[] = {
        {"remove", [](RosterStorage& s) { return s.remove({1}); }, u"无法删除所选的学生，学生表未改动。"_s},
        {"import", [](RosterStorage& s) { return s.insert({{0, {}, {}, u"王五"_s, {}, {}, {}}}); },
         u"导入失败，学生表未改动。"_s},
        {"remarks", [](RosterStorage& s) { return s.setRemarks({{1, u"已收"_s}}); }, u"无法保存学生表的备注。"_s},
    };
    const QStringList remarksBefore = remarks();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Heard heard(t);
        // Each case expects the write to come back refused with this sentence while the disk
        // fails, and expects the roster and its remarks as they were.
        EXPECT_TRUE(FaultVfs::refusedByAFailingDisk([&] { return c.write(storage); }, c.sentence));
        EXPECT_EQ(names(), (QStringList{u"张三"_s, u"李四"_s}));
        EXPECT_EQ(remarks(), remarksBefore);
        EXPECT_TRUE(heard.notices().isEmpty());
    }
}

TEST_F(RosterStorageTest, TheWindowsStorageNamesItselfAsTheWriter)
{
    RosterStorage own(t.db, &t.notifier);
    Heard heard(t);
    ASSERT_TRUE(own.update(2, 5, u"13900000000"_s).ok());
    ASSERT_EQ(heard.notices().size(), 1);
    EXPECT_EQ(heard.notices()[0].origin, &own);
    const Result<QVector<RosterStudent>> read = own.load();
    ASSERT_TRUE(read.ok());
    ASSERT_EQ(read->size(), 2);
    EXPECT_EQ(read->at(1).phone, u"13900000000"_s);
    // load() returns the rows in the order they were seeded, so index 1 is 李四 with class "2".
    EXPECT_EQ(read->at(1).className, u"2"_s);
}

} // namespace
