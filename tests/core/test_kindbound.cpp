// An UPDATE whose values are stored as they are bound is asked of them as bound, without the row
// being unpacked: whatever form the statement takes, what is asked is what the row would hold, so
// a value its column's kind refuses is refused and one it takes is stored.
#include "platform/failuredetail.h"
#include "kindcases.h"

namespace {

// One write of 选课回信 (姓名 a person, 物理班 a class name, 学号 its key) beside a row of fine
// values, and what it must meet.
struct BoundWrite {
    const char* name;
    QString sql;
    QVariantList binds;
    QString refusedFor;   // the code point the refusal names; empty: stored
    QString stored;       // 物理班 of the last row as read back after it, when stored
};

void PrintTo(const BoundWrite& write, std::ostream* os)
{
    *os << write.name;
}

const QString kFineClass = caseOf(ValueKind::ClassName).fine;
const QString kOutsideClass = caseOf(ValueKind::ClassName).outside;

const BoundWrite kWrites[] = {
    {"each column its own parameter, the second refused", u"UPDATE 选课回信 SET 姓名 = ?, 物理班 = ? WHERE rowid = ?"_s,
     {caseOf(ValueKind::Person).fine, kOutsideClass, 1}, u"U+002D"_s, {}},
    {"each column its own parameter, the first refused", u"UPDATE 选课回信 SET 姓名 = ?, 物理班 = ? WHERE rowid = ?"_s,
     {caseOf(ValueKind::Person).outside, kFineClass, 1}, u"U+00B2"_s, {}},
    {"a quoted question mark and comments after the values",
     u"update \"选课回信\" set [物理班]=? where 物理班 <> '?' /* ? */ and rowid = ? -- ?"_s, {kOutsideClass, 1}, u"U+002D"_s, {}},
    {"the value taken", u"UPDATE OR ABORT main.选课回信 SET 物理班 = ? WHERE rowid = ?"_s, {u"高一2"_s, 1}, {}, u"高一2"_s},
    {"an expression around the parameter", u"UPDATE 选课回信 SET 物理班 = ? || '-' WHERE rowid = ?"_s, {kFineClass, 1},
     u"U+002D"_s, {}},
    {"a parameter numbered after another refused", u"UPDATE 选课回信 SET 物理班 = ?2 WHERE ?1 IS NOT NULL AND rowid = 1"_s,
     {kFineClass, kOutsideClass}, u"U+002D"_s, {}},
    {"a parameter numbered after another taken", u"UPDATE 选课回信 SET 物理班 = ?2 WHERE ?1 IS NOT NULL AND rowid = 1"_s,
     {kOutsideClass, u"高一3"_s}, {}, u"高一3"_s},
    {"a named parameter", u"UPDATE 选课回信 SET 物理班 = :class WHERE rowid = 1"_s, {kOutsideClass}, u"U+002D"_s, {}},
    {"NULL", u"UPDATE 选课回信 SET 物理班 = NULL WHERE rowid = ?"_s, {1}, {}, {}},
    {"a text written out", u"UPDATE 选课回信 SET 物理班 = '高一-1' WHERE rowid = ?"_s, {1}, u"U+002D"_s, {}},
    {"a row inserted", u"INSERT INTO 选课回信 (学号, 物理班) VALUES (?, ?)"_s, {u"20260002"_s, kOutsideClass}, u"U+002D"_s, {}},
    {"a row inserted in brackets, lower case", u"insert or replace into main.[选课回信]([学号],[物理班])values(?,?);"_s,
     {u"20260002"_s, u"高一2"_s}, {}, u"高一2"_s},
    {"a row inserted with a key the plan holds", u"INSERT INTO 选课回信 (物理班, 学号) VALUES (NULL, ?)"_s,
     {caseOf(ValueKind::Number).fine}, u"不能列出两次"_s, {}},
    {"a row inserted with an expression", u"INSERT INTO 选课回信 (学号, 物理班) VALUES (?, ? || '-')"_s, {u"20260002"_s, kFineClass},
     u"U+002D"_s, {}},
};

class BoundWrites : public KindTableTest, public ::testing::WithParamInterface<BoundWrite> {};

TEST_P(BoundWrites, AskWhatTheRowWouldHold)
{
    const BoundWrite& w = GetParam();
    ASSERT_TRUE(insert(u"选课回信"_s, QString(), QString()).ok());
    const QStringList before = rows(u"选课回信"_s);
    const Status written = execute(t.sql(), w.sql, w.binds);
    if (!w.refusedFor.isEmpty()) {
        ASSERT_FALSE(written.ok());
        EXPECT_TRUE(FailureDetail::split(written.error()).first.contains(w.refusedFor)) << written.error().toStdString();
        EXPECT_EQ(rows(u"选课回信"_s), before);
        return;
    }
    ASSERT_TRUE(written.ok()) << written.error().toStdString();
    const Result<RowSet> read = selectRows(t.sql(), u"SELECT coalesce(物理班, '') FROM 选课回信 ORDER BY rowid DESC LIMIT 1"_s);
    ASSERT_TRUE(read.ok() && read->rows.size() == 1);
    EXPECT_EQ(read->rows.first().value(0).toString(), w.stored);
}

INSTANTIATE_TEST_SUITE_P(OfEveryForm, BoundWrites, ::testing::ValuesIn(kWrites), [](const auto& info) {
    std::string name = info.param.name;
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
});

// A NULL written where the column takes none is stored as the column's default under OR REPLACE:
// the default is what is asked, bound or written out.
TEST_F(KindTableTest, ANullReplacedByItsDefaultIsAskedAsTheDefault)
{
    ASSERT_TRUE(execute(t.sql(), u"ALTER TABLE 设课表 ADD COLUMN 语文 VARCHAR(4) NOT NULL ON CONFLICT REPLACE DEFAULT '王-霞'"_s).ok());
    ASSERT_EQ(ColumnKinds::kindOf(u"设课表"_s, u"语文"_s, t.db.columns(u"设课表"_s)), ValueKind::Teacher);
    ASSERT_TRUE(insert(u"设课表"_s, QString(), QString()).ok());
    const QStringList before = rows(u"设课表"_s);
    for (const auto& [sql, binds] : {std::pair{u"UPDATE 设课表 SET 语文 = ? WHERE rowid = 1"_s, QVariantList{QVariant()}},
                                     std::pair{u"UPDATE 设课表 SET 语文 = NULL WHERE rowid = ?"_s, QVariantList{1}}}) {
        SCOPED_TRACE(sql.toStdString());
        const Status written = execute(t.sql(), sql, binds);
        ASSERT_FALSE(written.ok());
        EXPECT_TRUE(FailureDetail::split(written.error()).first.contains(u"U+002D"_s)) << written.error().toStdString();
        EXPECT_EQ(rows(u"设课表"_s), before);
    }
}

// A DELETE without WHERE empties its table at once, its rows never passing the hook: each key is
// counted again, so the value it held is taken afresh, and held again once a rollback brings the
// row back, whether of the transaction or to a savepoint.
TEST_F(KindTableTest, ATableEmptiedAtOnceCountsItsKeysAgain)
{
    for (const KeyDef& key : ColumnKinds::keys()) {
        SCOPED_TRACE(key.table.toStdString());
        const QString empty = u"DELETE FROM "_s + quoted(key.table);
        ASSERT_TRUE(insert(key.table, QString(), QString()).ok());
        ASSERT_TRUE(execute(t.sql(), empty).ok());
        ASSERT_TRUE(insert(key.table, QString(), QString()).ok());
        for (const auto& [open, undo] : {std::pair{u"BEGIN"_s, u"ROLLBACK"_s}, std::pair{u"SAVEPOINT a"_s, u"ROLLBACK TO a"_s}}) {
            SCOPED_TRACE(undo.toStdString());
            ASSERT_TRUE(execute(t.sql(), open).ok());
            ASSERT_TRUE(execute(t.sql(), empty).ok());
            ASSERT_TRUE(execute(t.sql(), undo).ok());
            const Status twice = insert(key.table, QString(), QString());
            ASSERT_FALSE(twice.ok());
            EXPECT_TRUE(FailureDetail::split(twice.error()).first.contains(u"不能列出两次"_s)) << twice.error().toStdString();
            // The refused row stays in the transaction the savepoint holds until it is undone.
            if (open.startsWith(u"SAVEPOINT"_s)) {
                ASSERT_TRUE(execute(t.sql(), undo).ok());
                ASSERT_TRUE(execute(t.sql(), u"RELEASE a"_s).ok());
            }
        }
        EXPECT_EQ(rows(key.table).size(), 1);
        ASSERT_TRUE(execute(t.sql(), empty).ok());
    }
}

} // namespace
