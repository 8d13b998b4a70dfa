// The refusal of a row is held exactly as long as the row: savepoints followed by name, whoever
// opens, releases or rolls back to them and however their statements are spelled; a statement
// whose rows are still open (RETURNING), or that failed keeping the rows before its failure (OR
// FAIL), holds it too.
#include "core/plankinds.h"
#include "platform/failuredetail.h"

#include "support/testdb.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

const QString kRefused = u"INSERT INTO 教师表 (教师名) VALUES ('王-霞')"_s;
const QString kFine = u"INSERT INTO 教师表 (教师名) VALUES ('李明')"_s;
// Before a statement run by a query of its own, not the program's statement cache.
const QString kRaw = u"raw: "_s;

struct Sequence {
    const char* name;
    QStringList statements;   // the last one ends the transaction
    bool committed;
    QStringList stored;       // 教师表's teachers after it
};

const Sequence kSequences[] = {
    {"rolled back to the savepoint it was written in",
     {u"BEGIN"_s, u"SAVEPOINT a"_s, kFine, kRefused, u"ROLLBACK TO a"_s, u"INSERT INTO 教师表 (教师名) VALUES ('王芳')"_s,
      u"RELEASE a"_s, u"COMMIT"_s},
     true, {u"王芳"_s}},
    {"an outer savepoint rolled back while an inner one is open",
     {u"BEGIN"_s, u"SAVEPOINT a"_s, u"SAVEPOINT b"_s, kRefused, u"ROLLBACK TO a"_s, u"COMMIT"_s}, true, {}},
    {"written before the savepoint rolled back to",
     {u"BEGIN"_s, kFine, kRefused, u"SAVEPOINT a"_s, u"ROLLBACK TO a"_s, u"RELEASE a"_s, u"COMMIT"_s}, false, {}},
    {"released into the transaction, then a later savepoint rolled back",
     {u"BEGIN"_s, u"SAVEPOINT a"_s, kRefused, u"RELEASE a"_s, u"SAVEPOINT b"_s, u"ROLLBACK TO b"_s, u"COMMIT"_s}, false, {}},
    {"released into the savepoint around it, then a sibling rolled back",
     {u"BEGIN"_s, u"SAVEPOINT a"_s, u"SAVEPOINT b"_s, kRefused, u"RELEASE b"_s, u"SAVEPOINT c"_s, u"ROLLBACK TO c"_s,
      u"RELEASE c"_s, u"RELEASE a"_s, u"COMMIT"_s},
     false, {}},
    {"a savepoint that began the transaction, released", {u"SAVEPOINT a"_s, kRefused, u"RELEASE a"_s}, false, {}},
    {"the inner released, the outer rolled back",
     {u"SAVEPOINT a"_s, u"SAVEPOINT b"_s, kRefused, u"RELEASE b"_s, u"ROLLBACK TO a"_s, kFine, u"RELEASE a"_s}, true,
     {u"李明"_s}},
    {"two savepoints of one name, the inner released",
     {u"BEGIN"_s, u"SAVEPOINT x"_s, kFine, u"SAVEPOINT x"_s, kRefused, u"RELEASE x"_s, u"ROLLBACK TO x"_s, u"COMMIT"_s}, true,
     {}},
    {"two savepoints of one name, the inner rolled back",
     {u"BEGIN"_s, u"SAVEPOINT x"_s, kFine, u"SAVEPOINT x"_s, kRefused, u"ROLLBACK TO x"_s, u"RELEASE x"_s, u"RELEASE x"_s,
      u"COMMIT"_s},
     true, {u"李明"_s}},
    {"names and words spelled otherwise",
     {u"begin transaction"_s, u"/* 标记 */ savepoint \"Mark One\""_s, kRefused,
      u"Rollback Transaction To Savepoint [mark one]"_s, u"release savepoint `MARK ONE`"_s, u"commit transaction"_s},
     true, {}},
    {"a savepoint named like a statement",
     {u"BEGIN"_s, u"SAVEPOINT \"committed\""_s, kRefused, u"RELEASE \"committed\""_s, u"END"_s}, false, {}},
    {"a savepoint named like a statement, rolled back",
     {u"BEGIN"_s, u"SAVEPOINT committed"_s, kRefused, u"ROLLBACK TO committed"_s, u"END TRANSACTION"_s}, true, {}},
    // Savepoints another hand opens and rolls back (a query of its own, past the statement cache).
    {"a raw savepoint rolled back around the row, a good row before it",
     {u"BEGIN"_s, kFine, kRaw + u"SAVEPOINT a"_s, kRefused, kRaw + u"ROLLBACK TO a"_s, kRaw + u"RELEASE a"_s, u"COMMIT"_s}, true,
     {u"李明"_s}},
    {"raw savepoints and a raw row rolled back, a good row before it",
     {u"BEGIN"_s, kFine, kRaw + u"SAVEPOINT a"_s, kRaw + kRefused, kRaw + u"ROLLBACK TO a"_s, kRaw + u"RELEASE a"_s, u"COMMIT"_s},
     true, {u"李明"_s}},
    {"a raw savepoint released around the row",
     {u"BEGIN"_s, kFine, kRaw + u"SAVEPOINT a"_s, kRefused, kRaw + u"RELEASE a"_s, u"COMMIT"_s}, false, {}},
    // Rows a statement's RETURNING still holds, its own transaction open until it is reset.
    {"an INSERT's RETURNING outside a transaction", {kRefused + u" RETURNING rowid"_s}, false, {}},
    {"an UPDATE's RETURNING outside a transaction",
     {kFine, u"UPDATE 教师表 SET 教师名 = '王-霞' RETURNING 教师名"_s}, false, {u"李明"_s}},
    {"an INSERT's RETURNING inside a transaction", {u"BEGIN"_s, kFine, kRefused + u" RETURNING rowid"_s, u"COMMIT"_s}, false, {}},
    // A statement that fails after the refused row: FAIL keeps the rows written before the
    // conflict, ABORT (the default) undoes them.
    {"an INSERT OR FAIL failing after the row",
     {u"BEGIN"_s, kFine, u"INSERT OR FAIL INTO 教师表 (rowid, 教师名) VALUES (100, '王-霞'), (100, '王芳')"_s, u"COMMIT"_s}, false,
     {}},
    {"an INSERT OR FAIL failing after the row outside a transaction",
     {kFine, u"INSERT OR FAIL INTO 教师表 (rowid, 教师名) VALUES (100, '王-霞'), (100, '王芳')"_s}, false, {u"李明"_s}},
    {"an UPDATE OR FAIL failing after the row",
     {u"BEGIN"_s, kFine, u"INSERT INTO 教师表 (教师名) VALUES ('王芳')"_s, u"UPDATE OR FAIL 教师表 SET 教师名 = '王-霞', rowid = 100"_s,
      u"COMMIT"_s},
     false, {}},
    {"an INSERT aborted after the row",
     {u"BEGIN"_s, kFine, u"INSERT INTO 教师表 (rowid, 教师名) VALUES (100, '王-霞'), (100, '王芳')"_s, u"COMMIT"_s}, true,
     {u"李明"_s}},
    {"an UPDATE aborted after the row",
     {u"BEGIN"_s, kFine, u"INSERT INTO 教师表 (教师名) VALUES ('王芳')"_s, u"UPDATE 教师表 SET 教师名 = '王-霞', rowid = 100"_s,
      u"COMMIT"_s},
     true, {u"李明"_s, u"王芳"_s}},
};

void PrintTo(const Sequence& sequence, std::ostream* os)
{
    *os << sequence.name;
}

class SavepointSequence : public ::testing::TestWithParam<Sequence> {};

TEST_P(SavepointSequence, HoldsTheRefusalAsLongAsItsRow)
{
    const Sequence& c = GetParam();
    TestDb t;
    Status last;
    for (const QString& statement : c.statements) {
        if (statement.startsWith(kRaw)) {
            QSqlQuery raw(t.sql());
            last = raw.exec(statement.mid(kRaw.size())) ? Status() : Status::failure(raw.lastError().text());
        } else {
            last = execute(t.sql(), statement);
        }
        if (!statement.contains(u"王-霞"_s) && &statement != &c.statements.last()) {
            ASSERT_TRUE(last.ok()) << statement.toStdString() << ": " << last.error().toStdString();
        }
    }
    EXPECT_EQ(last.ok(), c.committed) << last.error().toStdString();
    if (!c.committed) {
        EXPECT_TRUE(FailureDetail::split(last.error()).first.contains(u"U+002D"_s)) << last.error().toStdString();
    }
    EXPECT_EQ(t.column(u"SELECT 教师名 FROM 教师表 ORDER BY rowid"_s), c.stored);
    // Whatever SQLite left open after a refused commit (a RELEASE leaves an empty transaction)
    // is ended as its owner ends it; then no refusal is held: the program's next action commits.
    QSqlQuery(t.sql()).exec(u"ROLLBACK"_s);
    Transaction next(t.sql());
    t.exec(u"INSERT INTO 教师表 (教师名) VALUES ('赵六')"_s);
    EXPECT_TRUE(next.commit().ok());
}

INSTANTIATE_TEST_SUITE_P(NamedAndUnnamed, SavepointSequence, ::testing::ValuesIn(kSequences), [](const auto& info) {
    std::string name = info.param.name;
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
});

// The program's own batches nest savepoints of one name; a failed row rolled back to its own
// leaves the batch's other rows to commit.
TEST(SavepointSequence, AWriteBatchCommitsAroundARowRolledBack)
{
    TestDb t;
    {
        WriteBatch batch(t.sql());
        for (const QString& teacher : {u"李明"_s, u"王-霞"_s, u"王芳"_s}) {
            Transaction row(t.sql(), Transaction::Join::Batch);
            if (execute(t.sql(), u"INSERT INTO 教师表 (教师名) VALUES (?)"_s, {teacher}).ok()) {
                ASSERT_TRUE(row.commit().ok());
            }
        }
        ASSERT_TRUE(batch.commit().ok());
    }
    EXPECT_EQ(t.column(u"SELECT 教师名 FROM 教师表 ORDER BY rowid"_s), (QStringList{u"李明"_s, u"王芳"_s}));
}

} // namespace
