// Every value the plan stores in a kinded column is the one form the doors store (blanks at the
// ends dropped, characters drawn as ordinary ones written so, composed): the connection refuses
// any other form of a new value, naming the form it should take, and counts a key in that form,
// so a key held in another form and the new one the doors give are one. The statements are raw
// SQL, spelled as another tool might spell them.
#include "core/namerules.h"
#include "core/plankinds.h"
#include "platform/failuredetail.h"
#include "platform/schema.h"

#include "support/kindedcolumns.h"
#include "support/testdb.h"

using namespace Qt::StringLiterals;

namespace {

// A value of a kind as the doors store it, and another form of it that folds to it.
struct FormCase {
    ValueKind kind;
    QString stored;
    QString other;
};

// Blanks at either end of each kind's value, then the forms drawn alike: a Kangxi or CJK radical,
// a compatibility ideograph, a mathematical letter or digit, an accent apart from its letter.
std::vector<FormCase> formCases()
{
    const std::pair<ValueKind, QString> values[] = {
        {ValueKind::Grade, u"高一"_s},         {ValueKind::ClassLabel, u"12"_s},     {ValueKind::ClassName, u"高一1"_s},
        {ValueKind::Teacher, u"李刚"_s},       {ValueKind::Person, u"王小霞"_s},     {ValueKind::Number, u"20260001"_s},
        {ValueKind::Phone, u"13900001111"_s}, {ValueKind::Course, u"语文"_s},       {ValueKind::Place, u"实验楼301"_s},
        {ValueKind::Level, u"语文层A"_s},      {ValueKind::ClassCounts, u"/高一2班45/"_s},
    };
    std::vector<FormCase> out;
    for (const auto& [kind, value] : values)
        for (const QString& blanked : QStringList{value + u' ', u' ' + value, u"\u3000"_s + value, value + u"\u00A0"_s, u'\t' + value})
            out.push_back({kind, value, blanked});
    const FormCase drawn[] = {
        {ValueKind::Grade, u"高一"_s, u"\u2FBC一"_s},                 // Kangxi radical ⾼
        {ValueKind::Grade, u"高一"_s, u"高\u2F00"_s},                 // Kangxi radical ⼀
        {ValueKind::ClassLabel, u"12"_s, u"\U0001D7CF2"_s},           // mathematical digit 𝟏
        {ValueKind::ClassName, u"高一1"_s, u"\u2FBC一1"_s},
        {ValueKind::Teacher, u"李刚"_s, u"\uF9E1刚"_s},               // compatibility ideograph of 李
        {ValueKind::Teacher, u"José"_s, u"Jose\u0301"_s},             // the accent apart
        {ValueKind::Teacher, u"Anna"_s, u"\U0001D400nna"_s},          // mathematical 𝐀
        {ValueKind::Teacher, u"张民"_s, u"张\u2EA0"_s},                // CJK radical ⺠
        {ValueKind::Teacher, u"热·古丽"_s, u"热\u0387古丽"_s},         // Greek ano teleia
        {ValueKind::Person, u"王小霞"_s, u"\u2EA9小霞"_s},             // CJK radical ⺩
        {ValueKind::Person, u"Zoë"_s, u"Zoe\u0308"_s},
        {ValueKind::Number, u"20260001"_s, u"\U0001D7D00260001"_s},   // mathematical 𝟐
        {ValueKind::Phone, u"13900001111"_s, u"\U0001D7CF3900001111"_s},
        {ValueKind::Course, u"语文"_s, u"语\u2F42"_s},                 // Kangxi radical ⽂
        {ValueKind::Place, u"实验楼301"_s, u"实验楼\U0001D7D101"_s},
        {ValueKind::Level, u"语文层A"_s, u"语\u2F42层A"_s},
        {ValueKind::ClassCounts, u"/高一2班45/"_s, u"/\u2FBC一2班45/"_s},
    };
    out.insert(out.end(), std::begin(drawn), std::end(drawn));
    return out;
}

// How a raw statement names a table or a column: every quoting SQLite takes.
const QString kSpellings[] = {u"\"%1\""_s, u"%1"_s, u"[%1]"_s, u"`%1`"_s};

QString spelled(const QString& spelling, const QString& name)
{
    return spelling.arg(name);
}

class StoredFormsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A course column of 设课表, added by name, is a teacher's.
        t.exec(u"ALTER TABLE 设课表 ADD COLUMN 语文 VARCHAR(4)"_s);
        t.exec(u"ALTER TABLE 设课表 ADD COLUMN 语文数 NUMERIC"_s);
    }
    std::vector<std::pair<QString, ValueKind>> kinded(const QString& table) const { return kindedColumns(t.db, table); }
    // A row holding `value` in one column, spelled so; bound, or written into the statement.
    Status insert(const QString& spelling, const QString& table, const QString& column, const QString& value, bool bound) const
    {
        const QString into = u"INSERT INTO "_s + spelled(spelling, table) + u" ("_s + spelled(spelling, column) + u") VALUES ("_s;
        return bound ? execute(t.sql(), into + u"?)"_s, {value}) : execute(t.sql(), into + u'\'' + value + u"')"_s);
    }
    int rows(const QString& table) const
    {
        return t.column(u"SELECT count(*) FROM \""_s + table + u'"').value(0).toInt();
    }

    TestDb t;
};

// Every kinded column refuses each other form of a value, through every spelling, bound or
// written into the statement, naming the field and the form it should be; the form itself is
// stored.
TEST_F(StoredFormsTest, EveryKindedColumnRefusesAnotherFormOfAValueNamingItsForm)
{
    const std::vector<FormCase> cases = formCases();
    int columns = 0;
    for (const TableDef& table : Schema::tables()) {
        for (const auto& [column, kind] : kinded(table.name)) {
            ++columns;
            for (const FormCase& c : cases) {
                if (c.kind != kind)
                    continue;
                ASSERT_EQ(NameRules::taken(c.other), c.stored) << c.other.toStdString();
                for (const QString& spelling : kSpellings)
                    for (const bool bound : {true, false}) {
                        SCOPED_TRACE(QString(table.name + u'.' + column + u" “"_s + c.other + u"” "_s + spelling).toStdString());
                        t.exec(u"DELETE FROM \""_s + table.name + u'"');
                        const Status refused = insert(spelling, table.name, column, c.other, bound);
                        ASSERT_FALSE(refused.ok());
                        const QString said = FailureDetail::split(refused.error()).first;
                        EXPECT_TRUE(said.contains(u"应存为“"_s + c.stored + u'”')) << said.toStdString();
                        EXPECT_TRUE(said.contains(ColumnKinds::fieldOf(table.name, column, kind))) << said.toStdString();
                        EXPECT_EQ(rows(table.name), 0);
                        EXPECT_TRUE(insert(spelling, table.name, column, c.stored, bound).ok());
                    }
            }
        }
    }
    // The map's kinded columns, the course column among them, were all walked.
    EXPECT_GT(columns, 50);
}

// A key the plan held in another form (written by an older build) and the form the doors give
// are one key: a second row of it is refused as a repeat, through every spelling; what the plan
// held is still written back as it is.
TEST_F(StoredFormsTest, AKeyHeldInAnotherFormIsRepeatedByItsForm)
{
    for (const KeyDef& key : ColumnKinds::keys()) {
        const QString last = key.columns.last();
        const ValueKind kind = ColumnKinds::kindOf(key.table, last, t.db.columns(key.table));
        for (const FormCase& c : formCases()) {
            if (c.kind != kind)
                continue;
            SCOPED_TRACE(QString(key.table + u" “"_s + c.other + u'”').toStdString());
            // The key's first columns, where it has several, hold the value as the doors store it.
            QStringList columns = key.columns;
            QVariantList held;
            for (qsizetype i = 0; i + 1 < columns.size(); ++i)
                held << formCases().front().stored;   // 高一
            t.storeAsEarlier(u"DELETE FROM \""_s + key.table + u'"');
            QStringList marks(columns.size(), u"?"_s);
            const QString insertKey = u"INSERT INTO \""_s + key.table + u"\" (\""_s + columns.join(u"\", \""_s) + u"\") VALUES ("_s
                + marks.join(u", "_s) + u')';
            t.storeAsEarlier(insertKey, held + QVariantList{c.other});
            for (const QString& spelling : kSpellings) {
                QStringList names;
                for (const QString& column : columns)
                    names << spelled(spelling, column);
                const Status twice = execute(t.sql(),
                                             u"INSERT INTO "_s + spelled(spelling, key.table) + u" ("_s + names.join(u", "_s)
                                                 + u") VALUES ("_s + marks.join(u", "_s) + u')',
                                             held + QVariantList{c.stored});
                ASSERT_FALSE(twice.ok());
                EXPECT_TRUE(FailureDetail::split(twice.error()).first.contains(u"不能列出两次"_s)) << twice.error().toStdString();
                EXPECT_EQ(rows(key.table), 1);
            }
            // What the plan held is written back unchanged, as an owner rewriting its table does.
            Transaction tx(t.sql());
            t.exec(u"DELETE FROM \""_s + key.table + u'"');
            t.exec(insertKey, held + QVariantList{c.other});
            EXPECT_TRUE(tx.commit().ok());
        }
    }
}

// Statements of many texts, each after a refused one, so that each reads the counts of keys
// again between its preparing and its step: the connection's store of prepared statements fills
// past its bound meanwhile, and the statement about to run is kept, not thrown away under it.
TEST_F(StoredFormsTest, AStatementRunsWhileTheChecksFillTheStoreOfStatements)
{
    for (int i = 0; i < 300; ++i) {
        ASSERT_FALSE(execute(t.sql(), u"INSERT INTO 教师表 (教师名) VALUES (' 王霞')"_s).ok());
        t.exec(u"INSERT INTO 课程表 (课程名) VALUES ('课"_s + QString::number(i) + u"')"_s);
    }
    EXPECT_EQ(t.column(u"SELECT count(*) FROM 课程表"_s), QStringList{u"300"_s});
    EXPECT_TRUE(t.column(u"SELECT 教师名 FROM 教师表"_s).isEmpty());
}

} // namespace
