/*
 * Tests that work queued with Transaction::afterCommit inside an open WriteBatch runs only for
 * writes the batch ends up committing. Each QueuedCase runs a script of joined or own transactions
 * while the batch is open. The test then checks the shared heard list at four points: before the
 * batch commits, right after the commit, after the batch leaves scope, and against the grades left
 * in the table. joinedWrite is the building block: it inserts one grade, queues that grade's name,
 * and with keep false leaves its transaction to be undone at scope end.
 */
#include "platform/database.h"

#include "support/testdb.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A grade written in a transaction that joins the batch, and the notice it asks for after the
// commit: heard as the grade's name.
void joinedWrite(TestDb& t, const QString& grade, QStringList& heard, bool keep = true)
{
    // As the case names put it, joining the batch opens a savepoint inside it rather than a
    // transaction of its own.
    Transaction tx(t.sql(), Transaction::Join::Batch);
    ASSERT_TRUE(tx.started());
    t.exec(u"INSERT INTO 年级表 (年级名) VALUES (?)"_s, {grade});
    // The grade is captured by copy because the callback runs after this helper has returned, at
    // the batch's commit; heard is captured by reference and lives in the test body.
    tx.afterCommit([&heard, grade] { heard << grade; });
    // With keep false the transaction leaves scope uncommitted, so its row and its queued callback
    // are dropped together.
    if (keep) {
        ASSERT_TRUE(tx.commit());
    }
}

QStringList grades(const TestDb& t)
{
    // Ordered by rowid so the kept list compares in insertion order.
    const Result<RowSet> rows = selectRows(t.sql(), u"SELECT 年级名 FROM 年级表 ORDER BY rowid"_s);
    EXPECT_TRUE(rows.ok());
    QStringList out;
    // On a failed select the expectation above records it, and an empty list is returned so the
    // comparison with kept fails instead of reading an unset result.
    for (const QVariantList& row : rows ? rows->rows : QVector<QVariantList>{})
        out << row.value(0).toString();
    return out;
}

struct QueuedCase {
    const char* name;
    std::function<void(TestDb&, QStringList& heard)> writes;   // run while the batch is open
    // What the writes alone made run before batch.commit() is called.
    QStringList heardBeforeCommit;
    QStringList heardAtCommit;   // all heard once the batch committed
    QStringList kept;
};

// Lets gtest print a parameter by its case name.
void PrintTo(const QueuedCase& c, std::ostream* os)
{
    *os << c.name;
}

class QueuedWork : public ::testing::TestWithParam<QueuedCase> {};

} // namespace

// What a write asks to run after its commit runs once its rows are durable, and never for rows
// that were undone, whichever savepoint undid them.
TEST_P(QueuedWork, RunsOnlyForWritesTheBatchCommits)
{
    const QueuedCase& c = GetParam();
    TestDb t;
    QStringList heard;
    {
        WriteBatch batch(t.sql());
        // The writes run while the batch is open.
        c.writes(t, heard);
        EXPECT_EQ(heard, c.heardBeforeCommit) << c.name;
        ASSERT_TRUE(batch.commit().ok()) << c.name;
        EXPECT_EQ(heard, c.heardAtCommit) << c.name;
    }
    // The batch is destroyed at the closing brace; an unchanged list shows that ending a committed
    // batch reruns no callback.
    EXPECT_EQ(heard, c.heardAtCommit) << c.name << ": the batch's end runs nothing twice";
    EXPECT_EQ(grades(t), c.kept) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QueuedWork,
    ::testing::Values(
        QueuedCase{"a kept savepoint is heard when the batch commits",
                   [](TestDb& t, QStringList& heard) { joinedWrite(t, u"高一"_s, heard); }, {}, {u"高一"_s},
                   {u"高一"_s}},
        QueuedCase{"a savepoint rolled back is never heard",
                   [](TestDb& t, QStringList& heard) {
                       // 高一 is undone before 高二 is written, so only 高二 is heard and kept.
                       joinedWrite(t, u"高一"_s, heard, false);
                       joinedWrite(t, u"高二"_s, heard);
                   },
                   {}, {u"高二"_s}, {u"高二"_s}},
        // The automatic pass's pattern: a placement kept, the next one refused and undone.
        QueuedCase{"a kept savepoint stays heard when a sibling savepoint after it is rolled back",
                   [](TestDb& t, QStringList& heard) {
                       joinedWrite(t, u"高一"_s, heard);
                       joinedWrite(t, u"高二"_s, heard, false);
                   },
                   {}, {u"高一"_s}, {u"高一"_s}},
        QueuedCase{"a savepoint kept inside one rolled back is undone with it and never heard",
                   [](TestDb& t, QStringList& heard) {
                       {
                           // outer is never committed: the savepoint joinedWrite commits inside it
                           // is undone at outer's scope end, along with its callback.
                           Transaction outer(t.sql(), Transaction::Join::Batch);
                           ASSERT_TRUE(outer.started());
                           joinedWrite(t, u"高一"_s, heard);
                       }
                       joinedWrite(t, u"高二"_s, heard);
                   },
                   {}, {u"高二"_s}, {u"高二"_s}},
        QueuedCase{"savepoints kept inside one kept are heard, inner first",
                   [](TestDb& t, QStringList& heard) {
                       Transaction outer(t.sql(), Transaction::Join::Batch);
                       ASSERT_TRUE(outer.started());
                       // Queued first but expected last: the heard order 高一, 高二, 整体 shows inner
                       // savepoints' callbacks run before outer's.
                       outer.afterCommit([&heard] { heard << u"整体"_s; });
                       joinedWrite(t, u"高一"_s, heard);
                       {
                           Transaction middle(t.sql(), Transaction::Join::Batch);
                           ASSERT_TRUE(middle.started());
                           joinedWrite(t, u"高二"_s, heard);
                           ASSERT_TRUE(middle.commit());
                       }
                       ASSERT_TRUE(outer.commit());
                   },
                   {}, {u"高一"_s, u"高二"_s, u"整体"_s}, {u"高一"_s, u"高二"_s}},
        QueuedCase{"a write of its own commits the batch first, then is heard at its own commit",
                   [](TestDb& t, QStringList& heard) {
                       joinedWrite(t, u"高一"_s, heard);
                       // A transaction without Join::Batch; the next check shows the batch has
                       // already committed and 高一 been heard by the time it has started.
                       Transaction own(t.sql());
                       ASSERT_TRUE(own.started());
                       own.afterCommit([&heard] { heard << u"高二"_s; });
                       EXPECT_EQ(heard, QStringList{u"高一"_s});
                       t.exec(u"INSERT INTO 年级表 (年级名) VALUES (?)"_s, {u"高二"_s});
                       // own's callback waits for own's commit, not for the insert.
                       EXPECT_EQ(heard, QStringList{u"高一"_s}) << "not before its commit";
                       ASSERT_TRUE(own.commit());
                   },
                   {u"高一"_s, u"高二"_s}, {u"高一"_s, u"高二"_s}, {u"高一"_s, u"高二"_s}},
        QueuedCase{"a write of its own rolled back is never heard",
                   [](TestDb& t, QStringList& heard) {
                       Transaction own(t.sql());
                       ASSERT_TRUE(own.started());
                       t.exec(u"INSERT INTO 年级表 (年级名) VALUES (?)"_s, {u"高一"_s});
                       // own leaves scope uncommitted, so this callback never runs and the row is
                       // not kept.
                       own.afterCommit([&heard] { heard << u"高一"_s; });
                   },
                   {}, {}, {}}),
    [](const ::testing::TestParamInfo<QueuedCase>& info) { return "case" + std::to_string(info.index); });
