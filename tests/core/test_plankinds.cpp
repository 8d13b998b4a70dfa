// The plan's connection holding every column of the map to its kind and every key to one row,
// whatever writes: the tests write plain SQL through the program's own connection, as any door
// that forgot its rule would.
#include "core/plankinds.h"
#include "core/rowtablemodel.h"
#include "core/sharedstate.h"
#include "core/stateloader.h"
#include "core/tablerows.h"
#include "platform/failuredetail.h"
#include "platform/schema.h"
#include "kindcases.h"
#include "tablesource.h"

#include "support/testdb.h"

#include <QHash>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

using PlanKindsTest = KindTableTest;

// Every column of the schema is in the map, so a column added later is given its kind on purpose;
// and the map names no column the schema lacks, which would check nothing.
TEST_F(PlanKindsTest, MapListsEveryColumnOfTheSchemaAndNoOther)
{
    QSet<QString> declared;
    for (const ColumnKindDef& d : ColumnKinds::declared())
        declared.insert(d.table + u'.' + d.column);
    QSet<QString> schema;
    for (const TableDef& table : Schema::tables())
        for (const ColumnDef& c : table.columns) {
            schema.insert(table.name + u'.' + c.name);
            EXPECT_TRUE(declared.contains(table.name + u'.' + c.name)) << QString(table.name + u'.' + c.name).toStdString();
        }
    for (const QString& d : std::as_const(declared))
        EXPECT_TRUE(schema.contains(d)) << d.toStdString();
}

// Each key refuses a second row, by INSERT and by UPDATE, the table as it was; deleting the row
// frees its key, and a row whose key is not given yet (a class without its label) is no repeat.
TEST_F(PlanKindsTest, EveryKeyRefusesASecondRow)
{
    const QHash<ValueKind, QString> another{{ValueKind::Grade, u"高二"_s}, {ValueKind::ClassLabel, u"2"_s},
                                             {ValueKind::Teacher, u"李明"_s}, {ValueKind::Course, u"数学"_s},
                                             {ValueKind::Number, u"20260002"_s}};
    for (const KeyDef& key : ColumnKinds::keys()) {
        SCOPED_TRACE(key.table.toStdString());
        const QString table = quoted(key.table);
        ASSERT_TRUE(insert(key.table, QString(), QString()).ok());
        const QStringList one = rows(key.table);
        const Status twice = insert(key.table, QString(), QString());
        ASSERT_FALSE(twice.ok());
        EXPECT_TRUE(FailureDetail::split(twice.error()).first.contains(u"不能列出两次"_s));
        EXPECT_EQ(rows(key.table), one);

        // A second row that differs in the key's last column, then changed into the first one's.
        const QString last = key.columns.last();
        const KindCase& lastCase = caseOf(ColumnKinds::kindOf(key.table, last, t.db.columns(key.table)));
        ASSERT_TRUE(insert(key.table, last, another.value(lastCase.kind)).ok());
        const QStringList two = rows(key.table);
        EXPECT_FALSE(execute(t.sql(), u"UPDATE "_s + table + u" SET "_s + quoted(last) + u" = ? WHERE rowid = (SELECT max(rowid) FROM "_s
                                          + table + u')',
                             {lastCase.fine})
                         .ok());
        EXPECT_EQ(rows(key.table), two);

        t.exec(u"DELETE FROM "_s + table + u" WHERE rowid = (SELECT min(rowid) FROM "_s + table + u')');
        EXPECT_TRUE(insert(key.table, QString(), QString()).ok());
    }
    t.exec(u"INSERT INTO 设课表 (年级) VALUES ('高三')"_s);
    t.exec(u"INSERT INTO 设课表 (年级) VALUES ('高三')"_s);
}

// What an older build stored outside its kind, and a teacher it listed twice, stay as they are:
// an UPDATE of another column and an owner writing its table back whole pass; a value changed is
// held to its kind, and a new repeat is refused.
TEST_F(PlanKindsTest, WhatThePlanHeldAtOpeningIsWrittenBackUntilItIsChanged)
{
    t.storeAsEarlier(u"INSERT INTO 教师表 (教师名, 手机号) VALUES ('王-霞', '13900001111'), ('王霞', NULL), ('王霞', NULL)"_s);
    EXPECT_TRUE(execute(t.sql(), u"UPDATE 教师表 SET 手机号 = '13900002222' WHERE 教师名 = '王-霞'"_s).ok());
    const QStringList held = rows(u"教师表"_s);
    {
        Transaction tx(t.sql());
        t.exec(u"DELETE FROM 教师表"_s);
        for (const QString& row : held) {
            const QStringList cells = row.split(u'|');
            t.exec(u"INSERT INTO 教师表 (教师名, 年级, 手机号, 监考限数) VALUES (?, ?, ?, ?)"_s,
                   {cells[0], QVariant(), cells[2].isEmpty() ? QVariant() : QVariant(cells[2]), QVariant()});
        }
        ASSERT_TRUE(tx.commit().ok());
    }
    EXPECT_EQ(rows(u"教师表"_s), held);

    const Status changed = execute(t.sql(), u"UPDATE 教师表 SET 教师名 = '王-芳' WHERE 教师名 = '王-霞'"_s);
    ASSERT_FALSE(changed.ok());
    EXPECT_TRUE(FailureDetail::split(changed.error()).first.contains(u"“-”（U+002D）"_s));
    t.exec(u"INSERT INTO 教师表 (教师名) VALUES ('李明')"_s);
    EXPECT_FALSE(execute(t.sql(), u"INSERT INTO 教师表 (教师名) VALUES ('李明')"_s).ok());
    EXPECT_EQ(rows(u"教师表"_s), held + QStringList{u"李明|||"_s});
}

// The checks are made with a connection's first transaction: one rolled back takes them with it,
// and the next write is held to the kinds all the same, whether it opens a transaction or not;
// a later rollback leaves them.
TEST_F(PlanKindsTest, AWriteAfterTheFirstTransactionRolledBackIsStillChecked)
{
    for (const bool inTransaction : {false, true}) {
        SCOPED_TRACE(inTransaction ? "a transaction" : "a write of its own");
        TestDb fresh;
        {
            Transaction first(fresh.sql());
            fresh.exec(u"INSERT INTO 年级表 VALUES ('高一')"_s);
        }
        for (int round = 0; round < 2; ++round) {
            Status refused;
            if (inTransaction) {
                Transaction tx(fresh.sql());
                refused = execute(fresh.sql(), u"INSERT INTO 年级表 VALUES ('高-')"_s);
            } else {
                refused = execute(fresh.sql(), u"INSERT INTO 年级表 VALUES ('高-')"_s);
            }
            ASSERT_FALSE(refused.ok());
            EXPECT_TRUE(FailureDetail::split(refused.error()).first.contains(u"U+002D"_s)) << refused.error().toStdString();
        }
        fresh.exec(u"INSERT INTO 年级表 VALUES ('高二')"_s);
        EXPECT_EQ(fresh.column(u"SELECT 年级名 FROM 年级表"_s), QStringList{u"高二"_s});
    }
}

// Two rows exchanging their keys pass through a repeat between their two writes: the exchange is
// checked as it ends, not at each write.
TEST_F(PlanKindsTest, AnExchangeOfTwoKeysIsCheckedWhereItEnds)
{
    t.exec(u"INSERT INTO 教师表 (教师名, 手机号) VALUES ('王霞', '13900001111'), ('李明', '13900002222')"_s);
    TableRows teachers(t.db, u"教师表"_s);
    const QStringList ids = t.column(u"SELECT rowid FROM 教师表 ORDER BY rowid"_s);
    ASSERT_TRUE(teachers.exchange(ids[0].toLongLong(), ids[1].toLongLong(), {u"教师名"_s}, nullptr, {}).ok());
    EXPECT_EQ(t.column(u"SELECT 教师名 || 手机号 FROM 教师表 ORDER BY rowid"_s),
              (QStringList{u"李明13900001111"_s, u"王霞13900002222"_s}));

    // A write that ends in a repeat is refused all the same, where it ends.
    Transaction tx(t.sql());
    KindChecks::RepeatsDeferred deferred(t.sql());
    t.exec(u"UPDATE 教师表 SET 教师名 = '王霞'"_s);
    EXPECT_TRUE(deferred.left().contains(u"教师“王霞”"_s));
}

// A grid refusing by its own rule, a teacher's name of digits alone here.
class HeadTeacherGrid : public RowTableModel {
public:
    using RowTableModel::RowTableModel;

protected:
    QString cellRefusal(const QString& field, const QString& text) const override
    {
        return field == u"班主任"_s && text.front().isDigit() ? u"班主任不能以数字开头。"_s : QString();
    }
};

// A grid names the row and the column of every refusal: its own, and one of the connection where
// its own rule lets a value by (the field, the character and its code point, with no detail line
// of the driver's).
TEST_F(PlanKindsTest, AGridNamesTheRowAndColumnOfEveryRefusal)
{
    t.exec(u"INSERT INTO 班级表 (年级名, 班别, 班主任) VALUES ('高一', '1', '王霞'), ('高一', '2', '李明')"_s);
    HeadTeacherGrid grid(std::make_unique<TableRows>(t.db, u"班级表"_s));
    ASSERT_TRUE(grid.reload().ok());
    QStringList said;
    QObject::connect(&grid, &RowTableModel::writeFailed, [&](const QString& m) { said << m; });
    const int head = int(grid.fields().indexOf(u"班主任"_s));
    ASSERT_GE(head, 0);
    EXPECT_FALSE(grid.setData(grid.index(1, head), u"李-明"_s, Qt::EditRole));
    EXPECT_FALSE(grid.setData(grid.index(0, head), u"2王"_s, Qt::EditRole));
    ASSERT_EQ(said.size(), 2);
    EXPECT_TRUE(said[0].startsWith(u"第 2 行“班主任”：班主任"_s)) << said[0].toStdString();
    EXPECT_TRUE(said[0].contains(u"“-”（U+002D）"_s)) << said[0].toStdString();
    EXPECT_EQ(FailureDetail::split(said[0]).second, QString());
    EXPECT_EQ(said[1], u"第 1 行“班主任”：班主任不能以数字开头。"_s);
    EXPECT_EQ(t.column(u"SELECT 班主任 FROM 班级表 ORDER BY rowid"_s), (QStringList{u"王霞"_s, u"李明"_s}));
}

// At opening each value outside its kind is named once with the tables holding it, and each key
// listed twice, and each teacher only 设课表 names; a one-character grade is named once, with
// 改 名, and not once per class. The tables of a row per student are not read for it, so that
// opening costs the same however many students the plan holds: what they hold is read at their
// first write, and written back unchanged there, while the rest of the plan takes none of it.
TEST_F(PlanKindsTest, TheOpeningNamesWhatThePlanHoldsOutsideItsKindsOnceEach)
{
    t.exec(u"ALTER TABLE 设课表 ADD COLUMN 语文 VARCHAR(4)"_s);
    t.exec(u"ALTER TABLE 设课表 ADD COLUMN 语文数 NUMERIC"_s);
    t.storeAsEarlier(u"INSERT INTO 年级表 (年级名) VALUES ('七')"_s);
    t.storeAsEarlier(u"INSERT INTO 设课表 (年级, 班别, 语文, 语文数) VALUES ('七', '1', '王霞', 5), ('七', '2', '赵六', 5),"
                     u" ('七', '3', '王-霞', 5)"_s);
    t.storeAsEarlier(u"INSERT INTO 任课表 (教师, 班级名, 课程, 年级) VALUES ('王-霞', '七3', '语文', '七')"_s);
    t.storeAsEarlier(u"INSERT INTO 教师表 (教师名) VALUES ('王霞'), ('王霞'), ('王-霞')"_s);
    t.storeAsEarlier(u"INSERT INTO 选课回信 (学号, 班级, 姓名, 回信号码) VALUES ('²0260001', '①', '张三', '139-0000'),"
                     u" ('20260002', '高一1', '李四', NULL), ('20260002', '高一1', '李四', NULL)"_s);
    SharedState state;
    state.startUp(t.folder());
    const QStringList notices = StateLoader::load(TableSource(t.db), state);
    const QString all = notices.join(u'\n');
    for (const QString& named : {u"年级名“七”只有一个字"_s, u"点“改 名”"_s, u"教师名“王-霞”中的“-”（U+002D）"_s,
                                 u"（在教师表、设课表、任课表中）"_s, u"教师表中教师“王霞”列出了两次"_s, u"教师“赵六”在分工表"_s})
        EXPECT_EQ(all.count(named), 1) << named.toStdString() << "\n" << all.toStdString();
    for (const QString& unnamed : {u"七1"_s, u"七2"_s, u"“王霞”中"_s, u"李四"_s, u"①"_s, u"²"_s, u"20260002"_s, u"选课回信"_s})
        EXPECT_FALSE(all.contains(unnamed)) << unnamed.toStdString() << "\n" << all.toStdString();

    // A phone only a reply held is no teacher's: the rest of the plan did not read it.
    EXPECT_FALSE(execute(t.sql(), u"UPDATE 教师表 SET 手机号 = '139-0000' WHERE 教师名 = '赵六' OR 教师名 = '王-霞'"_s).ok());
    // The replies, at their first write, take back what they held, its repeated 学号 too, and
    // refuse what is new.
    EXPECT_TRUE(execute(t.sql(), u"UPDATE 选课回信 SET 标记 = '1'"_s).ok());
    EXPECT_TRUE(execute(t.sql(), u"INSERT INTO 选课回信 (学号, 班级, 姓名) VALUES ('20260003', '①', '王五')"_s).ok());
    EXPECT_FALSE(execute(t.sql(), u"INSERT INTO 选课回信 (学号, 班级, 姓名) VALUES ('20260004', '②', '赵七')"_s).ok());
    EXPECT_FALSE(execute(t.sql(), u"INSERT INTO 选课回信 (学号, 班级, 姓名) VALUES ('20260002', '高一1', '李四')"_s).ok());
    EXPECT_EQ(t.column(u"SELECT 标记 FROM 选课回信 ORDER BY rowid"_s), (QStringList{u"1"_s, u"1"_s, u"1"_s, u"<null>"_s}));
}

} // namespace
