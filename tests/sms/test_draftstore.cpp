/*
 * Runs DraftStorage against a scratch database from TestDb. It checks that reads return rows in
 * stored order with NULL and empty kept apart, that deletions, edits and batch inserts touch only
 * what they name, and that each write is announced through the notifier with the store's origin.
 * Further tests open a file laid out in the older column order, make the disk fail on commit
 * through FaultVfs, and close and reopen the connection under live storage objects. Each test
 * builds its own database, most through fill, so no state passes between tests.
 */
#include "sms/draftstorage.h"

#include "sms/mailboxstorage.h"
#include "support/faultvfs.h"
#include "support/testdb.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Two timetable drafts, one swap draft, one invigilation draft; two titles across the kinds.
void fill(TestDb& t)
{
    // Rows go in this order, so rowid order is a, b, c, d. The NULL phones of b and c, against the
    // empty phone of d, feed the null test, and three of the four rows share one title.
    t.exec(u"INSERT INTO 草稿箱 (类型, 标题, 收信人, 手机号, 内容) VALUES "
           "('课表', '期中', '张三', '13800000001', 'a'), ('调课', '周三调课', NULL, NULL, 'b'), "
           "('课表', '期中', '李四', NULL, 'c'), ('监考', '期中', '王五', '', 'd')"_s);
}

// Collects only the text of each row of the kind, in the order the store returns them.
QStringList texts(const DraftStorage& store, const QString& kind)
{
    QStringList out;
    const Result<QList<Draft>> rows = store.rowsOfKind(kind);
    for (const Draft& d : rows.value())
        out << d.text;
    return out;
}

// rowsOfKind must return two of the four rows, in rowid order.
TEST(DraftStorage, RowsOfAKindComeInStoredOrderWithNullsKeptApart)
{
    TestDb t;
    fill(t);
    DraftStorage store(t.db);
    const Result<QList<Draft>> rows = store.rowsOfKind(u"课表"_s);
    ASSERT_TRUE(rows.ok()) << rows.error().toStdString();
    ASSERT_EQ(rows->size(), 2);
    EXPECT_EQ(rows->at(0).recipient, u"张三"_s);
    EXPECT_EQ(rows->at(1).recipient, u"李四"_s);
    EXPECT_LT(rows->at(0).rowId, rows->at(1).rowId);
    EXPECT_TRUE(rows->at(1).phone.isNull());
    // The exam row was stored with an empty phone, which must read as empty but not as null.
    const Draft exam = store.rowsOfKind(u"监考"_s)->at(0);
    EXPECT_TRUE(exam.phone.isEmpty());
    EXPECT_FALSE(exam.phone.isNull());
    // A title is looked up across the kinds.
    EXPECT_EQ(store.rowsTitled(u"期中"_s)->size(), 3);
}

TEST(DraftStorage, DeletionsReachOnlyTheirRows)
{
    struct Case {
        const char* what;
        std::function<Status(DraftStorage&)> act;
        QStringList lessons, swaps, exams;
    };
    // Titles cross kinds, so removing by title also takes the exam row d and leaves only b.
    // Removing a list of row ids takes just c, the second lesson row.
    const Case cases[] = {
        {"kind", [](DraftStorage& s) { return s.removeKind(u"课表"_s); }, {}, {u"b"_s}, {u"d"_s}},
        {"title", [](DraftStorage& s) { return s.removeTitled(u"期中"_s); }, {}, {u"b"_s}, {}},
        {"rows", [](DraftStorage& s) { return s.remove({s.rowsOfKind(u"课表"_s)->at(1).rowId}); },
         {u"a"_s}, {u"b"_s}, {u"d"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh database, so earlier deletions do not shape the next case.
        TestDb t;
        fill(t);
        DraftStorage store(t.db);
        ASSERT_TRUE(c.act(store).ok());
        EXPECT_EQ(texts(store, u"课表"_s), c.lessons);
        EXPECT_EQ(texts(store, u"调课"_s), c.swaps);
        EXPECT_EQ(texts(store, u"监考"_s), c.exams);
    }
}

TEST(DraftStorage, EditsAndMarksAreStoredAndAnnounced)
{
    TestDb t;
    fill(t);
    // Passing the notifier makes writes announce themselves. The spy is expected to see exactly
    // the two writes below, which rules out reads announcing anything.
    DraftStorage store(t.db, &t.notifier);
    QSignalSpy spy(&t.notifier, &ChangeNotifier::changed);
    const QList<Draft> rows = store.rowsOfKind(u"课表"_s).value();
    ASSERT_TRUE(store.setField(rows[1].rowId, DraftField::Phone, u"13900000002"_s).ok());
    // One markQueued call covers both rows and counts as a single announcement.
    ASSERT_TRUE(store.markQueued({rows[0].rowId, rows[1].rowId}, u"2026/3/7 08:05"_s).ok());
    const QList<Draft> after = store.rowsOfKind(u"课表"_s).value();
    EXPECT_EQ(after[1].phone, u"13900000002"_s);
    EXPECT_EQ(after[0].queuedAt, u"2026/3/7 08:05"_s);
    EXPECT_EQ(after[1].queuedAt, u"2026/3/7 08:05"_s);
    EXPECT_TRUE(store.rowsOfKind(u"监考"_s)->at(0).queuedAt.isNull());
    ASSERT_EQ(spy.size(), 2);
    // The second signal, from markQueued, carries a change that names the drafts table and the
    // store's own origin.
    const DataChange change = spy.at(1).at(0).value<DataChange>();
    EXPECT_TRUE(change.touches(u"草稿箱"_s));
    EXPECT_EQ(change.origin, store.origin());
}

// A batch of drafts is stored whole or not at all: a row the database refuses halfway leaves the
// table as it was, and nothing is announced.
TEST(DraftStorage, ABatchIsAddedWholeOrNotAtAll)
{
    TestDb t;
    fill(t);
    // The trigger aborts any insert whose recipient is the bad value, so the second of three rows
    // fails after the first has gone in.
    t.exec(u"CREATE TRIGGER refuse BEFORE INSERT ON 草稿箱 WHEN NEW.收信人 = '坏' BEGIN SELECT RAISE(ABORT, 'no'); END"_s);
    DraftStorage store(t.db, &t.notifier);
    QSignalSpy spy(&t.notifier, &ChangeNotifier::changed);
    const Draft good{0, u"课表"_s, u"新批"_s, u"赵六"_s, {}, u"x"_s, {}};
    Draft bad = good;
    bad.recipient = u"坏"_s;
    EXPECT_FALSE(store.addMany({good, bad, good}).ok());
    // Only the two rows from fill remain, so the first good row was rolled back along with the
    // rest.
    EXPECT_EQ(texts(store, u"课表"_s), (QStringList{u"a"_s, u"c"_s}));
    EXPECT_EQ(spy.size(), 0);

    ASSERT_TRUE(store.addMany({good, good}).ok());
    EXPECT_EQ(texts(store, u"课表"_s), (QStringList{u"a"_s, u"c"_s, u"x"_s, u"x"_s}));
    // add returns the new row's id, which must be the last in rowid order.
    const Result<qint64> id = store.add(good);
    ASSERT_TRUE(id.ok());
    EXPECT_EQ(store.rowsOfKind(u"课表"_s)->last().rowId, id.value());
}

// A plan whose 草稿箱 stood 标题 first is rebuilt once in the order the windows count by,
// every row kept in its order.
TEST(DraftStorage, AnOlderTableIsRebuiltInTheWindowsOrder)
{
    QTemporaryDir dir;
    const QString path = dir.path() + u"/old.db"_s;
    // The raw file holds the title and kind columns swapped and sets user_version to 1 before any
    // storage object sees it.
    writeRawDatabase(path, {u"CREATE TABLE 草稿箱 (标题 TEXT, 类型 TEXT, 收信人 TEXT, 手机号 TEXT, 内容 TEXT)"_s,
                            u"INSERT INTO 草稿箱 VALUES ('期中', '监考', '王五', '13800000003', '一'), "
                            "('新短信', '课表', NULL, NULL, '二')"_s,
                            u"PRAGMA user_version = 1"_s});
    Database db;
    ASSERT_TRUE(db.open(path).ok());
    // After opening, the column list must equal fieldNames(). The values checked below show that
    // each value was carried over by name, not by position.
    EXPECT_EQ(db.columns(u"草稿箱"_s), DraftStorage::fieldNames());
    DraftStorage store(db);
    const QList<Draft> exams = store.rowsOfKind(u"监考"_s).value();
    ASSERT_EQ(exams.size(), 1);
    EXPECT_EQ(exams[0].title, u"期中"_s);
    EXPECT_EQ(exams[0].recipient, u"王五"_s);
    EXPECT_EQ(exams[0].phone, u"13800000003"_s);
    EXPECT_EQ(texts(store, u"课表"_s), QStringList{u"二"_s});
    // The rebuilt table keeps the rows' old order.
    EXPECT_LT(exams[0].rowId, store.rowsOfKind(u"课表"_s)->at(0).rowId);
}

// A commit the disk refuses: the message says why and what was not saved, and the drafts are as
// they were.
class DraftCommitFaults : public ::testing::Test {
protected:
    // The fault layer is installed once for the suite and disarmed after each test, so a failure
    // armed in one case cannot reach the next.
    static void SetUpTestSuite() { FaultVfs::install(); }
    void TearDown() override { FaultVfs::disarm(); }
};

TEST_F(DraftCommitFaults, ACommitTheDiskRefusesNamesItsCauseAndChangesNothing)
{
    const Draft draft{0, u"课表"_s, u"新短信"_s, u"张三"_s, u"13800000001"_s, u"x"_s, {}};
    // The add case turns its Result into a Status, so all three writes share one signature; each
    // sentence is the message expected for that write's failure.
    const struct {
        const char* what;
        std::function<Status(DraftStorage&)> write;
        QString sentence;
    } cases[] = {
        {"add", [&](DraftStorage& s) { const Result<qint64> id = s.add(draft); return id ? Status() : Status::failure(id.error()); },
         u"无法保存新短信。"_s},
        {"add many", [&](DraftStorage& s) { return s.addMany({draft, draft}); }, u"无法把短信保存到草稿箱。"_s},
        {"remove", [](DraftStorage& s) { return s.remove({1}); }, u"无法删除所选的短信。"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestDb t;
        fill(t);
        DraftStorage store(t.db);
        // refusedByAFailingDisk runs the write while the disk fails and checks the reported error
        // against the case's sentence.
        EXPECT_TRUE(FaultVfs::refusedByAFailingDisk([&] { return c.write(store); }, c.sentence));
        // Read with raw SQL in rowid order, bypassing the store, to show that the table kept all
        // four rows unchanged.
        EXPECT_EQ(t.column(u"SELECT 内容 FROM 草稿箱 ORDER BY rowid"_s), (QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s}));
    }
}

} // namespace

// A window keeps its drafts' and its mailbox's storage while the plan is replaced whole (cleared
// afresh, restored): built on the plan, they write to the plan as it is then, not to the
// connection closed under them.
TEST(DraftStorage, TheDraftsAndTheMailboxFollowAPlanReplacedWhole)
{
    TestDb t;
    // Both storage objects are built before the connection is closed and reopened at the same
    // path, and their writes must land in the reopened database.
    DraftStorage drafts(t.db);
    MailboxStorage mailbox(t.db);
    const QString path = t.db.path();
    t.db.close();
    ASSERT_TRUE(t.db.open(path).ok());

    Draft d;
    d.kind = u"课表"_s;
    d.title = u"期中"_s;
    d.text = u"a"_s;
    const Result<qint64> added = drafts.add(d);
    ASSERT_TRUE(added.ok()) << added.error().toStdString();
    EXPECT_EQ(texts(drafts, u"课表"_s), QStringList{u"a"_s});
    const Status received = mailbox.addReceived(u"13800000001"_s, u"物化生/张三"_s, QDateTime(QDate(2026, 3, 7), QTime(8, 5)));
    ASSERT_TRUE(received.ok()) << received.error().toStdString();
    // Checked with raw SQL on the mailbox table rather than through MailboxStorage.
    EXPECT_EQ(t.column(u"SELECT 内容 FROM 信箱"_s), QStringList{u"物化生/张三"_s});
}
