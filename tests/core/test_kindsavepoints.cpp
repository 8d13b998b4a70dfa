// The refusal of a row is held exactly as long as the row: savepoints followed by name as their
// statements run, whoever opens, releases or rolls back to them and however they are spelled; a
// statement whose rows are still open (RETURNING), or that failed keeping the rows before its
// failure (OR FAIL, a trigger's rows among them), holds it too.
#include "core/plankinds.h"
#include "platform/failuredetail.h"

#include "support/testdb.h"

#include <QSqlError>
#include <QSqlQuery>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString kRefused = u"INSERT INTO 教师表 (教师名) VALUES ('王-霞')"_s;
const QString kFine = u"INSERT INTO 教师表 (教师名) VALUES ('李明')"_s;
// Before a statement run by a query of its own, not the program's statement cache.
const QString kRaw = u"raw: "_s;
// A query of its own kept across the steps: run and left as it stands (a RETURNING still giving
// rows), or only prepared; run again; finished.
const QString kKeep = u"keep: "_s;
const QString kPrepare = u"prepare: "_s;
const QString kRunAgain = u"run the kept one"_s;
const QString kFinish = u"finish the kept one"_s;
// Before a statement that fails (for a reason of SQLite's own).
const QString kFails = u"fails: "_s;
// A write of the program's that reads 教师表's shape: a raw statement is not prepared to write a
// table before that.
const QString kReady = u"DELETE FROM 教师表"_s;

// A temporary trigger another hand makes on the connection: every course inserted writes a
// teacher the checks refuse, before the course's own row (which may then fail).
const QString kCourse = u"INSERT INTO 课程表 (rowid, 课程名) VALUES (1, '语文')"_s;
const QString kTrigger = kRaw + u"CREATE TEMP TRIGGER 记 BEFORE INSERT ON main.课程表 BEGIN INSERT INTO 教师表 (教师名) VALUES ('王-霞'); END"_s;
const QString kRaisingTrigger = kRaw + u"CREATE TEMP TRIGGER 记 BEFORE INSERT ON main.课程表 BEGIN INSERT INTO 教师表 (教师名) VALUES ('王-霞'); "
                                       u"SELECT RAISE(%1, '停'); END"_s;
const QString kSameCourse = u"INSERT OR %1 INTO 课程表 (rowid, 课程名) VALUES (1, '数学')"_s;

struct Sequence {
    const char* name;
    QStringList statements;   // the last one that reports how it went ends the transaction
    bool lastSucceeds;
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
    // A trigger's row, which SQLite never counts among its statement's changes: kept when the
    // statement fails with FAIL having written none of its own, undone when it aborts.
    {"a temporary trigger's row, its statement failing OR FAIL",
     {kCourse, kTrigger, u"BEGIN"_s, kFine, kFails + kSameCourse.arg(u"FAIL"_s), u"COMMIT"_s}, false, {}},
    {"a temporary trigger's row, a raw statement failing OR FAIL",
     {kCourse, kTrigger, u"BEGIN"_s, kFine, kFails + kRaw + kSameCourse.arg(u"FAIL"_s), u"COMMIT"_s}, false, {}},
    {"a temporary trigger's row, the trigger raising FAIL",
     {kRaisingTrigger.arg(u"FAIL"_s), u"BEGIN"_s, kFine, kFails + u"INSERT INTO 课程表 (课程名) VALUES ('数学')"_s, u"COMMIT"_s}, false,
     {}},
    {"a temporary trigger's row, the trigger raising FAIL inside a savepoint released",
     {kRaisingTrigger.arg(u"FAIL"_s), u"BEGIN"_s, kFine, u"SAVEPOINT a"_s, kFails + u"INSERT INTO 课程表 (课程名) VALUES ('数学')"_s,
      u"RELEASE a"_s, u"COMMIT"_s},
     false, {}},
    {"a temporary trigger's row, its statement failing OR FAIL outside a transaction",
     {kCourse, kTrigger, kFine, kSameCourse.arg(u"FAIL"_s)}, false, {u"李明"_s}},
    {"a temporary trigger's row, its statement aborted",
     {kCourse, kTrigger, u"BEGIN"_s, kFine, kFails + kSameCourse.arg(u"ABORT"_s), u"COMMIT"_s}, true, {u"李明"_s}},
    {"a temporary trigger's row, the trigger raising ABORT",
     {kRaisingTrigger.arg(u"ABORT"_s), u"BEGIN"_s, kFine, kFails + u"INSERT INTO 课程表 (课程名) VALUES ('数学')"_s, u"COMMIT"_s}, true,
     {u"李明"_s}},
    // A raw statement left giving rows outside a transaction holds its own open: its refused row
    // stays refused whatever runs between, and a write of the program's cannot commit beside it.
    {"a raw RETURNING left open, a write of the program's between",
     {kReady, kKeep + kRefused + u" RETURNING rowid"_s, kFine, kFinish}, false, {}},
    {"a raw RETURNING left open, a read of the program's between",
     {kReady, kKeep + kRefused + u" RETURNING rowid"_s, u"SELECT count(*) FROM 教师表"_s, kFinish}, true, {}},
    {"a raw RETURNING left open, a statement of the program's failing between",
     {kReady, kKeep + kRefused + u" RETURNING rowid"_s, kFails + u"SELECT 无此字段 FROM 教师表"_s, kFinish}, true, {}},
    {"a raw RETURNING left open, a raw write between",
     {kReady, kKeep + kRefused + u" RETURNING rowid"_s, kRaw + kFine, kFinish}, true, {}},
    {"a raw UPDATE's RETURNING left open", {kFine, kKeep + u"UPDATE 教师表 SET 教师名 = '王-霞' RETURNING 教师名"_s, kFine, kFinish},
     false, {u"李明"_s}},
    {"a raw upsert's RETURNING left open",
     {kFine, kKeep + u"INSERT INTO 教师表 (rowid, 教师名) VALUES (1, '王芳') ON CONFLICT(rowid) DO UPDATE SET 教师名 = '王-霞' RETURNING 1"_s,
      u"INSERT INTO 教师表 (教师名) VALUES ('王芳')"_s, kFinish},
     false, {u"李明"_s}},
    {"a raw RETURNING of a second row of a key left open",
     {kFine, kKeep + u"INSERT INTO 教师表 (教师名) VALUES ('李明') RETURNING rowid"_s, u"INSERT INTO 教师表 (教师名) VALUES ('王芳')"_s,
      kFinish},
     false, {u"李明"_s}},
    {"a raw RETURNING left open, then the program's transaction",
     {kReady, kKeep + kRefused + u" RETURNING rowid"_s, kFails + kFine, kFinish, u"BEGIN"_s, u"INSERT INTO 教师表 (教师名) VALUES ('王芳')"_s, u"COMMIT"_s},
     true, {u"王芳"_s}},
    // Raw savepoints followed as they run: prepared and never run, or run more than once.
    {"a raw ROLLBACK TO prepared and never run",
     {u"BEGIN"_s, kFine, u"SAVEPOINT a"_s, kRefused, kPrepare + u"ROLLBACK TO a"_s, u"COMMIT"_s}, false, {}},
    {"a raw ROLLBACK TO prepared before its savepoint, run after the row",
     {kPrepare + u"ROLLBACK TO a"_s, u"BEGIN"_s, kFine, u"SAVEPOINT a"_s, kRefused, kRunAgain, u"RELEASE a"_s, u"COMMIT"_s}, true,
     {u"李明"_s}},
    {"a raw ROLLBACK TO run twice",
     {u"BEGIN"_s, kFine, u"SAVEPOINT a"_s, kKeep + u"ROLLBACK TO a"_s, kRefused, kRunAgain, u"RELEASE a"_s, u"COMMIT"_s}, true,
     {u"李明"_s}},
    {"a raw RELEASE never run",
     {u"BEGIN"_s, u"SAVEPOINT a"_s, kRefused, kPrepare + u"RELEASE a"_s, u"ROLLBACK TO a"_s, kFine, u"RELEASE a"_s, u"COMMIT"_s}, true,
     {u"李明"_s}},
    {"a raw SAVEPOINT never run, a raw ROLLBACK TO it failing",
     {u"BEGIN"_s, kFine, u"SAVEPOINT a"_s, kPrepare + u"SAVEPOINT b"_s, kRefused, kFails + kRaw + u"ROLLBACK TO b"_s, u"RELEASE a"_s,
      u"COMMIT"_s},
     false, {}},
    {"a raw SAVEPOINT run twice",
     {u"BEGIN"_s, kKeep + u"SAVEPOINT a"_s, kFine, kRunAgain, kRefused, kRaw + u"RELEASE a"_s, kRaw + u"ROLLBACK TO a"_s, u"COMMIT"_s},
     true, {}},
    {"a raw RELEASE refused while a write is open",
     {kReady, u"BEGIN"_s, u"SAVEPOINT a"_s, kKeep + u"INSERT INTO 教师表 (教师名) VALUES ('王芳') RETURNING rowid"_s,
      kFails + kRaw + u"RELEASE a"_s, kFinish, kRefused, u"ROLLBACK TO a"_s, kFine, u"COMMIT"_s},
     true, {u"李明"_s}},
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
    // The last step that reports how it went: no finishing, no failure foreseen.
    qsizetype reporting = c.statements.size() - 1;
    while (reporting > 0 && (c.statements[reporting] == kFinish || c.statements[reporting].startsWith(kFails)))
        --reporting;
    std::optional<QSqlQuery> kept;
    const auto failure = [](const QSqlQuery& q) { return Status::failure(q.lastError().text()); };
    Status last;
    for (qsizetype i = 0; i < c.statements.size(); ++i) {
        const bool fails = c.statements[i].startsWith(kFails);
        const QString statement = fails ? c.statements[i].mid(kFails.size()) : c.statements[i];
        Status said;
        if (statement == kFinish) {
            kept.reset();
            continue;
        }
        if (statement == kRunAgain) {
            said = kept->exec() ? Status() : failure(*kept);
        } else if (statement.startsWith(kKeep) || statement.startsWith(kPrepare)) {
            const bool run = statement.startsWith(kKeep);
            kept.emplace(t.sql());
            said = kept->prepare(statement.mid(run ? kKeep.size() : kPrepare.size())) && (!run || kept->exec()) ? Status() : failure(*kept);
        } else if (statement.startsWith(kRaw)) {
            QSqlQuery raw(t.sql());
            said = raw.exec(statement.mid(kRaw.size())) ? Status() : failure(raw);
        } else {
            said = execute(t.sql(), statement);
        }
        if (fails) {
            ASSERT_FALSE(said.ok()) << statement.toStdString();
        } else if (i == reporting) {
            last = said;
        } else if (!statement.contains(u"王-霞"_s)) {
            ASSERT_TRUE(said.ok()) << statement.toStdString() << ": " << said.error().toStdString();
        }
    }
    EXPECT_EQ(last.ok(), c.lastSucceeds) << c.statements[reporting].toStdString() << ": " << last.error().toStdString();
    if (!c.lastSucceeds) {
        EXPECT_TRUE(FailureDetail::split(last.error()).first.contains(u"U+002D"_s) || last.error().contains(u"不能列出两次"_s))
            << last.error().toStdString();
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
