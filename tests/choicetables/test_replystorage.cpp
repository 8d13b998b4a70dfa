/*
 * Tests ReplyStorage on the 选课回信 table: each case builds a TestDb, writes through the storage and
 * checks the stored rows and the DataChange notices sent through the notifier. The fixture's
 * storage names the address of `writer` as the notices' origin, so a test can tell them apart from
 * any other writer's. `Heard` is created just before the write under test, so the notices it
 * returns belong to that write alone. `refuseWrites` makes one value fail in one column, which
 * drives the all-or-none and no-notice cases.
 */
#include "choicetables/replystorage.h"
#include "platform/tables.h"

#include "heard.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace {

class ReplyStorageTest : public ::testing::Test {
protected:
    // Reads every row in insertion order as one string per row, with the seven columns joined by
    // "|"; a column that a write left unset reads as "~" (see the append test).
    QStringList stored() const
    {
        return storedRows(t, u"SELECT 学号, 姓名, 选课回信, 导师班, 固二, 走班, 语教 FROM 选课回信 ORDER BY rowid"_s);
    }

    TestDb t;
    // Only its address matters: the storage passes &writer on as the origin of each notice, and
    // the tests compare against it.
    const int writer = 0;
    ReplyStorage storage{t.db, &t.notifier, &writer};
};

TEST_F(ReplyStorageTest, AppendedRowsAreOneNoticeAndEachKeepsOnlyItsOwnFields)
{
    Heard heard(t);
    ASSERT_TRUE(storage
                    .append({{{u"姓名"_s, u"张三"_s}, {u"选课回信"_s, u"/物理/化学/生物/"_s}},
                             {{u"姓名"_s, u"李四"_s}, {u"选课回信"_s, u"/历史/地理/政治/"_s}, {u"语教"_s, u"王老师"_s}}})
                    .ok());
    // Each row takes only the keys of its own map: 张三 has no 语教 key, so his 语教 stays "~", while 李四
    // gets 王老师.
    EXPECT_EQ(stored(), (QStringList{u"~|张三|/物理/化学/生物/|~|~|~|~"_s, u"~|李四|/历史/地理/政治/|~|~|~|王老师"_s}));
    const QVector<DataChange> notices = heard.notices();
    // Two rows in one append still give a single notice, which names only the replies table.
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].tables, QSet<QString>{Tables::Replies});
    EXPECT_EQ(notices[0].origin, &writer);

    // An empty batch succeeds and sends no notice, so the count seen by the same Heard stays at
    // one.
    ASSERT_TRUE(storage.append({}).ok());
    EXPECT_EQ(heard.notices().size(), 1) << "nothing written, nothing announced";
}

TEST_F(ReplyStorageTest, AFailingRowLeavesNoRowOfItsBatchAndNoNotice)
{
    // From here on, writing 坏 to 姓名 fails, so the second row of the next batch fails after the
    // first was already sent.
    refuseWrites(t, u"选课回信"_s, u"姓名"_s, u"坏"_s);
    Heard heard(t);
    EXPECT_FALSE(storage.append({{{u"姓名"_s, u"张三"_s}}, {{u"姓名"_s, u"坏"_s}}}).ok());
    // A field that names no column also fails the append, and its valid 姓名 pair is not kept
    // either.
    EXPECT_FALSE(storage.append({{{u"姓名"_s, u"张三"_s}, {u"没有\"这列"_s, u"x"_s}}}).ok());
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_TRUE(heard.notices().isEmpty());
}

TEST_F(ReplyStorageTest, AFieldIsWrittenByRowIdAllOrNone)
{
    // 李四 with blanks around him, as an older build stored him; the plan opened again.
    t.storeAsEarlier(u"INSERT INTO 选课回信 (姓名) VALUES ('张三'), (' 李四 '), ('王五')"_s);
    // A second storage over the same database reads the rows that storeAsEarlier wrote.
    const ReplyStorage replies{t.db, &t.notifier, &writer};
    const Result<QVector<std::pair<qint64, QString>>> names = replies.names();
    ASSERT_TRUE(names.ok());
    ASSERT_EQ(names->size(), 3);
    EXPECT_EQ(names->at(1).second, u"李四"_s) << "names are read trimmed";

    Heard heard(t);
    // Rows are addressed by the ids that names() returned, not by name, so the untrimmed ' 李四 '
    // row is still the one updated.
    ASSERT_TRUE(replies.writeField(u"导师班"_s, {{names->at(1).first, u"高一2"_s}, {names->at(2).first, u"高一3"_s}}).ok());
    EXPECT_EQ(t.column(u"SELECT 导师班 FROM 选课回信 ORDER BY rowid"_s), (QStringList{u"<null>"_s, u"高一2"_s, u"高一3"_s}));
    ASSERT_EQ(heard.notices().size(), 1);
    EXPECT_EQ(heard.notices()[0].tables, QSet<QString>{Tables::Replies});

    refuseWrites(t, u"选课回信"_s, u"导师班"_s, u"坏"_s);
    EXPECT_FALSE(replies.writeField(u"导师班"_s, {{names->at(0).first, u"高一1"_s}, {names->at(1).first, u"坏"_s}}).ok());
    EXPECT_FALSE(replies.writeField(u"导师班\" = '', 姓名"_s, {{names->at(0).first, u"x"_s}}).ok());
    EXPECT_EQ(t.column(u"SELECT 导师班 FROM 选课回信 ORDER BY rowid"_s), (QStringList{u"<null>"_s, u"高一2"_s, u"高一3"_s}));
    EXPECT_EQ(t.column(u"SELECT 姓名 FROM 选课回信 ORDER BY rowid"_s), (QStringList{u"张三"_s, u" 李四 "_s, u"王五"_s}));
    EXPECT_EQ(heard.notices().size(), 1);
}

TEST_F(ReplyStorageTest, TheChoiceRewriteRidesOnTheCallersTransaction)
{
    // Namesakes: the rewrite is of one row, by its id, never of every row of a name.
    t.exec(u"INSERT INTO 选课回信 (姓名, 选课回信, 导师班) VALUES ('张三', '/物理/化学/生物/', '高一1')"_s);
    t.exec(u"INSERT INTO 选课回信 (姓名, 选课回信, 导师班) VALUES ('张三', '/历史/地理/政治/', '高一2')"_s);
    const qint64 first = storage.records()->first().id;
    Heard heard(t);
    {
        Transaction tx(t.sql());
        ASSERT_TRUE(storage.rewriteChoice(first, u"/物理/化学/地理/"_s, u"高一3"_s, u"物化"_s, u"地走"_s).ok());
        // not committed: rolled back with the caller's transaction
    }
    EXPECT_EQ(stored()[0], u"~|张三|/物理/化学/生物/|高一1|~|~|~"_s);
    {
        Transaction tx(t.sql());
        ASSERT_TRUE(storage.rewriteChoice(first, u"/物理/化学/地理/"_s, u"高一3"_s, u"物化"_s, u"地走"_s).ok());
        // An id 100 past the first row matches none of the two rows, and the call must fail
        // instead of silently updating zero rows.
        const Status gone = storage.rewriteChoice(first + 100, u"/物理/化学/地理/"_s, u"高一3"_s, u"物化"_s, u"地走"_s);
        EXPECT_FALSE(gone.ok()) << "a row no longer there is a failure, not a write of nothing";
        EXPECT_TRUE(gone.error().contains(u"已不存在"_s)) << gone.error().toStdString();
        ASSERT_TRUE(tx.commit());
    }
    EXPECT_EQ(stored(), (QStringList{u"~|张三|/物理/化学/地理/|高一3|物化|地走|~"_s, u"~|张三|/历史/地理/政治/|高一2|~|~|~"_s}));
    // rewriteChoice sends no notice of its own, even after the commit.
    EXPECT_TRUE(heard.notices().isEmpty()) << "the caller announces the whole write";
}

TEST_F(ReplyStorageTest, ReadersGetTheRowsInStoredOrder)
{
    t.exec(u"INSERT INTO 选课回信 (学号, 姓名, 选课回信, 导师班, 固二) VALUES ('2', '乙', '/物理/化学/生物/', '高一1', '物化')"_s);
    t.exec(u"INSERT INTO 选课回信 (学号, 姓名) VALUES (NULL, '无号')"_s);
    t.exec(u"INSERT INTO 选课回信 (学号, 姓名) VALUES ('', '空号')"_s);
    t.exec(u"INSERT INTO 选课回信 (学号, 姓名) VALUES ('1', NULL)"_s);

    const Result<QVector<ReplyRecord>> all = storage.records();
    ASSERT_TRUE(all.ok());
    ASSERT_EQ(all->size(), 4);
    EXPECT_EQ(all->at(0).choice, u"/物理/化学/生物/"_s);
    EXPECT_EQ(all->at(0).fixedTwo, u"物化"_s);
    EXPECT_EQ(all->at(1).number, QString());

    // A row is listed by number only when both number and name are stored, even as empty texts.
    const Result<QVector<ReplyRecord>> listed = storage.numberedStudents();
    ASSERT_TRUE(listed.ok());
    QStringList names;
    for (const ReplyRecord& r : *listed)
        names << r.number + u'/' + r.name;
    // Of the four rows, 无号 (null 学号) and the row with a null 姓名 are left out; 空号 stays, listed as
    // "/空号".
    EXPECT_EQ(names, (QStringList{u"2/乙"_s, u"/空号"_s}));

    EXPECT_EQ(*storage.count(), 4);
    const Result<RowSet> table = storage.table();
    ASSERT_TRUE(table.ok());
    // table() returns every column of 选课回信, not just the seven that stored() reads.
    EXPECT_EQ(table->fields, t.db.columns(u"选课回信"_s));
    EXPECT_EQ(table->rows.size(), 4);
}

// One reading serves every reader: the division's row ids and marks come with the fields of the
// exchange, each from its own column.
TEST_F(ReplyStorageTest, ARecordCarriesEveryFieldOfItsRow)
{
    t.exec(u"INSERT INTO 选课回信 (学号, 姓名, 导师班, 选课回信, 固二, 走班, 标记) "
           u"VALUES ('7', '甲', '高一2', '/物理/化学/地理/', '物化', '地走', 'Y')"_s);
    t.exec(u"INSERT INTO 选课回信 (姓名) VALUES ('乙')"_s);
    const Result<QVector<ReplyRecord>> all = storage.records();
    ASSERT_TRUE(all.ok());
    ASSERT_EQ(all->size(), 2);
    const ReplyRecord& r = all->at(0);
    const QStringList fields{r.number, r.name, r.homeClass, r.choice, r.fixedTwo, r.place, r.mark};
    EXPECT_EQ(fields, (QStringList{u"7"_s, u"甲"_s, u"高一2"_s, u"/物理/化学/地理/"_s, u"物化"_s, u"地走"_s, u"Y"_s}));
    const QVector<std::pair<qint64, QString>> ids = *storage.names();
    // A record's id is the same id that names() gives for that row, so the two readers can be
    // matched by id.
    EXPECT_EQ(r.id, ids.at(0).first);
    EXPECT_EQ(all->at(1).id, ids.at(1).first);
    EXPECT_TRUE(all->at(1).mark.isEmpty());
}

// The two 姓名 rows written here are the rows the later cases change and then remove.
TEST_F(ReplyStorageTest, AHolderOfTheRowsIsUpdatedBeforeAnyListenerHears)
{
    ASSERT_TRUE(storage.append({{{u"姓名"_s, u"张三"_s}}, {{u"姓名"_s, u"李四"_s}}}).ok());
    const qint64 first = storage.names()->at(0).first;
    QStringList order;
    // The listener hangs off the notifier's changed signal, so "heard" marks the moment a notice
    // goes out.
    QObject::connect(&t.notifier, &ChangeNotifier::changed, [&](const DataChange&) { order << u"heard"_s; });
    const auto applied = [&] { order << u"applied"_s; };
    const struct {
        const char* what;
        std::function<bool()> write;
    } cases[] = {
        {"append", [&] { return storage.append({{{u"姓名"_s, u"王五"_s}}}, applied).ok(); }},
        {"field", [&] { return storage.writeField(u"导师班"_s, {{first, u"高一1"_s}}, applied).ok(); }},
        {"remove", [&] { return storage.remove({first}, applied).ok(); }},
        {"remove all", [&] { return storage.removeAll(applied).ok(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        order.clear();
        ASSERT_TRUE(c.write());
        EXPECT_EQ(order, (QStringList{u"applied"_s, u"heard"_s}));
    }
    EXPECT_TRUE(stored().isEmpty());

    refuseWrites(t, u"选课回信"_s, u"姓名"_s, u"坏"_s);
    order.clear();
    // The callback is not run when the write fails, so order stays empty.
    EXPECT_FALSE(storage.append({{{u"姓名"_s, u"坏"_s}}}, applied).ok());
    EXPECT_TRUE(order.isEmpty()) << "a write that failed is neither applied nor announced";
}

} // namespace
