// What a save leaves on the disk: the plan file alone holds it, and a transaction that did not
// begin writes nothing on its own.
#include "platform/failuredetail.h"

#include "support/testdb.h"

#include <QFile>
#include <QSqlQuery>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

QStringList gradesIn(const QString& path)
{
    Database copy;
    if (!copy.openReadOnly(path))
        return {u"unreadable"_s};
    const Result<RowSet> rows = selectRows(copy.connection(), u"SELECT 年级名 FROM 年级表 ORDER BY rowid"_s);
    QStringList grades;
    for (const QVariantList& row : rows ? rows->rows : QVector<QVariantList>{})
        grades << row.value(0).toString();
    return grades;
}

} // namespace

// A clerk copies the plan file alone while the program still runs: the copy holds every save,
// made by a transaction of its own or by a write batch.
TEST(DatabaseWrites, ACopyOfThePlanFileAloneHoldsEverySave)
{
    TestDb t;
    {
        Transaction tx(t.sql());
        ASSERT_TRUE(tx.started());
        t.exec(u"INSERT INTO 年级表 VALUES ('高一')"_s);
        ASSERT_TRUE(tx.commit());
    }
    {
        WriteBatch batch(t.sql());
        Transaction joined(t.sql(), Transaction::Join::Batch);
        t.exec(u"INSERT INTO 年级表 VALUES ('高二')"_s);
        ASSERT_TRUE(joined.commit());
        ASSERT_TRUE(batch.commit().ok());
    }
    t.exec(u"INSERT INTO 年级表 VALUES ('高三')"_s);
    ASSERT_TRUE(t.db.isOpen());
    const QString copy = t.folder() + u"copy.db"_s;
    ASSERT_TRUE(QFile::copy(t.db.path(), copy));
    EXPECT_EQ(gradesIn(copy), (QStringList{u"高一"_s, u"高二"_s, u"高三"_s}));
}

// A transaction that could not begin: the writes meant to run inside it are refused with the
// reason, rather than each committed on its own while the caller says nothing was saved.
TEST(DatabaseWrites, WritesOfATransactionThatDidNotBeginAreRefused)
{
    TestDb t;
    for (const Transaction::Join join : {Transaction::Join::Own, Transaction::Join::Batch}) {
        SCOPED_TRACE(int(join));
        std::optional<WriteBatch> batch;
        if (join == Transaction::Join::Batch)
            batch.emplace(t.sql());
        // Another transaction already open on the connection makes BEGIN fail.
        QSqlQuery outer(t.sql());
        ASSERT_TRUE(outer.exec(u"BEGIN"_s));
        {
            Transaction tx(t.sql(), join);
            ASSERT_FALSE(tx.started());
            const Status write = execute(t.sql(), u"INSERT INTO 年级表 VALUES ('高一')"_s);
            ASSERT_FALSE(write.ok());
            EXPECT_TRUE(FailureDetail::parts(write.error()).second.contains(u"transaction"_s)) << qPrintable(write.error());
            EXPECT_FALSE(executeCounted(t.sql(), u"DELETE FROM 年级表"_s).ok());
        }
        ASSERT_TRUE(outer.exec(u"COMMIT"_s));
        EXPECT_TRUE(t.column(u"SELECT 年级名 FROM 年级表"_s).isEmpty());
        // Once that transaction has ended, writes run again.
        t.exec(u"INSERT INTO 年级表 VALUES ('高二')"_s);
        t.exec(u"DELETE FROM 年级表"_s);
    }
}
