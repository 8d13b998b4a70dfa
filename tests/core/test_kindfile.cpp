// What another tool left in the plan's file, or attaches to its connection, does not write past
// the checks of kinds and keys; what the plan held stays admitted at the count it held it.
#include "core/plankinds.h"
#include "core/sharedstate.h"
#include "core/stateloader.h"
#include "platform/failuredetail.h"
#include "platform/foreigntables.h"
#include "platform/kindchecks.h"
#include "platform/schema.h"
#include "tablesource.h"

#include "support/anothertool.h"
#include "support/testdb.h"

#include <QDir>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

QString said(const Status& s)
{
    return FailureDetail::split(s.error()).first;
}

// A trigger another tool made writes as part of an ordinary edit: its rows are asked whole, and
// the opening names it.
TEST(KindFile, ATriggerLeftInTheFileWritesNothingOutsideItsKind)
{
    TestDb t;
    t.exec(u"INSERT INTO 教师表 (教师名, 手机号) VALUES ('王霞', '13900001111')"_s);
    t.storeAsEarlier(u"CREATE TRIGGER 改号 AFTER UPDATE OF 教师名 ON 教师表 BEGIN "
                     u"UPDATE 教师表 SET 手机号 = '139-0000-1111' WHERE rowid = new.rowid; END"_s);
    const Status edited = execute(t.sql(), u"UPDATE 教师表 SET 教师名 = ? WHERE rowid = 1"_s, {u"王芳"_s});
    ASSERT_FALSE(edited.ok());
    EXPECT_TRUE(said(edited).contains(u"“-”（U+002D）"_s)) << edited.error().toStdString();
    EXPECT_EQ(t.column(u"SELECT 教师名 || 手机号 FROM 教师表"_s), QStringList{u"王霞13900001111"_s});

    const Result<ForeignTables::Found> named = ForeignTables::find(t.sql());
    ASSERT_TRUE(named.ok());
    EXPECT_EQ(named->triggers, QStringList{u"改号"_s});
    EXPECT_EQ(named->lines, QStringList{u"表“教师表”上有别的工具加入的触发器“改号”：它会在本程序写入时另外改动数据。"_s});
}

// SQLite's hook sees no row of a table without rowids: nothing is written there, saying why,
// rows may still go, and the opening names it.
TEST(KindFile, ATableWithoutRowidsTakesNoRowButSaysWhy)
{
    TestDb t;
    t.storeAsEarlier(QStringList{u"DROP TABLE 课程表"_s, u"CREATE TABLE 课程表 (课程名 VARCHAR(10) PRIMARY KEY) WITHOUT ROWID"_s,
                                 u"INSERT INTO 课程表 VALUES ('语文')"_s});
    for (const QString& write : {u"INSERT INTO 课程表 VALUES ('数学')"_s, u"UPDATE 课程表 SET 课程名 = '数学'"_s}) {
        const Status refused = execute(t.sql(), write);
        ASSERT_FALSE(refused.ok()) << write.toStdString();
        EXPECT_TRUE(said(refused).contains(u"无行号表（WITHOUT ROWID）"_s)) << refused.error().toStdString();
    }
    const Status emptied = execute(t.sql(), u"DELETE FROM 课程表"_s);
    EXPECT_TRUE(emptied.ok()) << emptied.error().toStdString();
    EXPECT_EQ(ForeignTables::find(t.sql()).value().lines, QStringList{u"表“课程表”被别的工具改成了无行号表（WITHOUT ROWID）。"_s});
    EXPECT_EQ(ForeignTables::find(t.sql()).value().withoutRowid, QStringList{u"课程表"_s});
}

// Another file attached to the plan's connection would be written past every check.
TEST(KindFile, AnotherFileIsNotAttached)
{
    TestDb t;
    TestDb other;
    const Status attached = execute(t.sql(), u"ATTACH DATABASE ? AS 别处"_s, {other.db.path()});
    ASSERT_FALSE(attached.ok());
    EXPECT_TRUE(said(attached).contains(u"ATTACH"_s)) << attached.error().toStdString();
    EXPECT_FALSE(execute(t.sql(), u"INSERT INTO 别处.教师表 (教师名) VALUES ('合计')"_s).ok());
    EXPECT_TRUE(other.column(u"SELECT 教师名 FROM 教师表"_s).isEmpty());
    // The connection goes on.
    t.exec(u"INSERT INTO 教师表 (教师名) VALUES ('王霞')"_s);
}

// A column another program adds while the plan is open is read, with what it holds, before the
// next table's first write: a teacher stored there as no rule takes it passes where the plan holds
// it, and is refused where it is new.
TEST(KindFile, AColumnAnotherProgramAddsIsReadBeforeTheNextFirstWrite)
{
    TestDb t;
    // The first write reads what every table sharing a kind with 教师表 holds.
    t.exec(u"INSERT INTO 教师表 (教师名) VALUES ('王霞')"_s);
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"another program"_s);
        other.setDatabaseName(t.db.path());
        ASSERT_TRUE(other.open());
        QSqlQuery q(other);
        ASSERT_TRUE(q.exec(u"ALTER TABLE 设课表 ADD COLUMN 语文 VARCHAR(4)"_s)) << q.lastError().text().toStdString();
        ASSERT_TRUE(q.exec(u"INSERT INTO 设课表 (年级, 班别, 语文) VALUES ('高一', '1', '合计')"_s)) << q.lastError().text().toStdString();
        q = QSqlQuery();
        other.close();
    }
    QSqlDatabase::removeDatabase(u"another program"_s);
    const Status held = execute(t.sql(), u"INSERT INTO 班级表 (年级名, 班别, 班主任) VALUES ('高一', '1', '合计')"_s);
    EXPECT_TRUE(held.ok()) << held.error().toStdString();
    EXPECT_FALSE(execute(t.sql(), u"INSERT INTO 教师表 (教师名) VALUES ('总计')"_s).ok());
}

// A key the plan listed twice is written back twice, never a third time; a grade an older build
// stored stays where the plan holds it, and is refused as a new value anywhere.
TEST(KindFile, WhatThePlanHeldIsAdmittedAtTheCountItHeldIt)
{
    TestDb t;
    t.storeAsEarlier(u"INSERT INTO 教师表 (教师名) VALUES ('王霞'), ('王霞'), ('李明')"_s);
    t.storeAsEarlier(QStringList{u"INSERT INTO 年级表 VALUES ('高1')"_s, u"INSERT INTO 设课表 (年级, 班别) VALUES ('高1', '1')"_s});
    const Status third = execute(t.sql(), u"INSERT INTO 教师表 (教师名) VALUES ('王霞')"_s);
    ASSERT_FALSE(third.ok());
    EXPECT_TRUE(said(third).contains(u"教师“王霞”，同一个教师不能列出两次"_s)) << third.error().toStdString();
    EXPECT_FALSE(execute(t.sql(), u"INSERT INTO 教师表 (教师名) VALUES ('李明')"_s).ok());
    {
        Transaction tx(t.sql());
        t.exec(u"DELETE FROM 教师表 WHERE 教师名 = '王霞'"_s);
        t.exec(u"INSERT INTO 教师表 (教师名) VALUES ('王霞'), ('王霞')"_s);
        ASSERT_TRUE(tx.commit().ok());
    }
    EXPECT_EQ(t.column(u"SELECT count(*) FROM 教师表 WHERE 教师名 = '王霞'"_s), QStringList{u"2"_s});

    // The grade the plan holds passes into another table; a new one of its form does not.
    t.exec(u"INSERT INTO 任课表 (教师, 班级名, 课程, 年级) VALUES ('李明', '高11', '语文', '高1')"_s);
    for (const QString& grade : {u"高2"_s, u"七"_s}) {
        const Status refused = execute(t.sql(), u"INSERT INTO 年级表 VALUES (?)"_s, {grade});
        ASSERT_FALSE(refused.ok()) << grade.toStdString();
        EXPECT_TRUE(said(refused).startsWith(u"年级名“"_s + grade + u"”"_s)) << refused.error().toStdString();
    }
}

// A write reads what the plan holds only of the kinds of the columns it writes: a kind first
// written by a later statement (the program's own or another hand's) is read then, so a teacher
// the plan holds in 任课表 passes into 教师表 after 教师表 was written for a phone alone.
TEST(KindFile, EachKindIsReadWhereItIsFirstWritten)
{
    for (const bool raw : {false, true}) {
        SCOPED_TRACE(raw ? "another hand's statement" : "the program's own");
        TestDb t;
        t.storeAsEarlier(QStringList{u"INSERT INTO 教师表 (教师名, 手机号) VALUES ('李明', '13900001111')"_s,
                                     u"INSERT INTO 任课表 (教师, 班级名, 课程, 年级) VALUES ('王-霞', '高一1', '语文', '高一')"_s});
        ASSERT_TRUE(execute(t.sql(), u"UPDATE 教师表 SET 手机号 = '13900002222'"_s).ok());
        const QString rename = u"UPDATE 教师表 SET 教师名 = '王-霞'"_s;
        Status renamed;
        if (raw) {
            QSqlQuery q(t.sql());
            renamed = q.exec(rename) ? Status() : Status::failure(q.lastError().text());
            if (const QString refused = KindChecks::takeRefusal(t.sql()); !refused.isEmpty())
                renamed = Status::failure(refused);
        } else {
            renamed = execute(t.sql(), rename);
        }
        EXPECT_TRUE(renamed.ok()) << renamed.error().toStdString();
        EXPECT_EQ(t.column(u"SELECT 教师名 FROM 教师表"_s), QStringList{u"王-霞"_s});
        // A new name outside the kind is refused all the same.
        EXPECT_FALSE(execute(t.sql(), u"UPDATE 教师表 SET 教师名 = '王-芳'"_s).ok());
    }
}

// The notice of what the plan holds is built at opening, not at every reading after a clear, a
// restore or an import.
TEST(KindFile, OnlyTheOpeningAsksWhatThePlanHolds)
{
    class Counting : public TableSource {
    public:
        using TableSource::TableSource;
        std::optional<KindChecks::Held> held() const override
        {
            ++asked;
            return TableSource::held();
        }
        mutable int asked = 0;
    };
    TestDb t;
    t.storeAsEarlier(u"INSERT INTO 教师表 (教师名) VALUES ('王-霞')"_s);
    Counting source(t.db);
    SharedState state;
    state.startUp(t.folder());
    EXPECT_TRUE(StateLoader::load(source, state).join(u'\n').contains(u"王-霞"_s));
    StateLoader::reloadPlan(source, state);
    EXPECT_EQ(source.asked, 1);
}

// Every table of the plan as it reads: each row as its values, the rows in the order of their
// values (a table made again keeps its rows, not necessarily their order on disk).
QMap<QString, QStringList> everyTable(const TestDb& t)
{
    QMap<QString, QStringList> out;
    for (const QString& table : Schema::tableNames()) {
        const Result<RowSet> read = selectRows(t.sql(), u"SELECT * FROM \""_s + table + u'"');
        EXPECT_TRUE(read.ok()) << table.toStdString();
        QStringList rows;
        for (const QVariantList& row : read ? read->rows : QVector<QVariantList>{}) {
            QStringList cells;
            for (const QVariant& v : row)
                cells << (v.isNull() ? u"<null>"_s : v.toString());
            rows << cells.join(u'|');
        }
        rows.sort();
        out.insert(table, rows);
    }
    return out;
}

// A plan as another tool left it, with a trigger on 选课回信 named `trigger` and 分层计划 made
// again without rowids.
void changeByAnotherTool(TestDb& t, const QString& trigger)
{
    t.storeAsEarlier(anotherToolsChanges(t.db.columns(u"分层计划"_s), trigger, true));
}

// What another tool added to the plan's tables is taken out with every row of every table kept:
// the file copied aside first, as it was; the trigger dropped; the table without rowids made
// again with them, taking a write again, held to its kinds.
TEST(KindFile, WhatAnotherToolAddedIsTakenOutWithEveryRowKept)
{
    TestDb t;
    changeByAnotherTool(t, u"记录"_s);
    const QMap<QString, QStringList> before = everyTable(t);
    ASSERT_EQ(before.value(u"分层计划"_s).size(), 25);
    const Result<ForeignTables::Found> found = ForeignTables::find(t.sql());
    ASSERT_TRUE(found.ok() && found->canTakeOut);
    ASSERT_EQ(found->lines.size(), 2);

    const Result<QString> copy = ForeignTables::takeOut(t.db, *found);
    ASSERT_TRUE(copy.ok()) << copy.error().toStdString();
    EXPECT_TRUE(ForeignTables::find(t.sql()).value().lines.isEmpty());
    EXPECT_EQ(everyTable(t), before);
    t.exec(u"INSERT INTO 分层计划 (年级, 单元名称) VALUES ('高一', '单元25')"_s);
    EXPECT_FALSE(execute(t.sql(), u"INSERT INTO 分层计划 (年级) VALUES ('高-')"_s).ok());

    EXPECT_EQ(QFileInfo(*copy).fileName(), u"dbLumo.db-改回前-1"_s);
    {
        QSqlDatabase kept = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"kept"_s);
        kept.setDatabaseName(QDir(*copy).filePath(u"dbLumo.db"_s));
        ASSERT_TRUE(kept.open());
        QSqlQuery q(kept);
        ASSERT_TRUE(q.exec(u"SELECT (SELECT count(*) FROM sqlite_master WHERE type = 'trigger'), "
                           u"(SELECT wr FROM pragma_table_list WHERE name = '分层计划'), (SELECT count(*) FROM 分层计划)"_s) && q.next());
        EXPECT_EQ(q.value(0).toInt(), 1);
        EXPECT_EQ(q.value(1).toInt(), 1);
        EXPECT_EQ(q.value(2).toInt(), 25);
        q = QSqlQuery();
        kept.close();
    }
    QSqlDatabase::removeDatabase(u"kept"_s);
}

// What cannot be taken out whole (a key of the table without rowids that is no whole number)
// leaves the plan as it was, and no copy beside it.
TEST(KindFile, WhatCannotBeTakenOutWholeLeavesThePlanAsItWas)
{
    TestDb t;
    t.storeAsEarlier(anotherToolsChanges(t.db.columns(u"分层计划"_s), u"记录"_s, true)
                     << u"INSERT INTO 分层计划 (编号, 年级) VALUES ('甲', '高一')"_s);
    const QMap<QString, QStringList> before = everyTable(t);
    const Result<ForeignTables::Found> found = ForeignTables::find(t.sql());
    ASSERT_TRUE(found.ok());
    ASSERT_FALSE(found->canTakeOut);
    const Result<QString> copy = ForeignTables::takeOut(t.db, *found);
    ASSERT_FALSE(copy.ok());
    EXPECT_TRUE(FailureDetail::split(copy.error()).first.contains(u"没有改动排课方案"_s)) << copy.error().toStdString();
    EXPECT_EQ(ForeignTables::find(t.sql()).value().lines, found->lines);
    EXPECT_EQ(everyTable(t), before);
    EXPECT_TRUE(QDir(t.folder()).entryList({u"*改回前*"_s}, QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

// A key is counted before the first write that may change it, not at its table's first write: a
// plan's first write of a student's name reads no 学号, and every form of a later write that does
// set one (the program's own UPDATE, INSERT and INSERT OR REPLACE, another tool's trigger behind an
// UPDATE of another column, another hand's INSERT and UPDATE) is refused for a second row.
TEST(KindFile, AKeyFirstWrittenAfterAWriteOfItsOtherColumnsIsCounted)
{
    const auto own = [](const QString& sql) { return [sql](TestDb& t) { return execute(t.sql(), sql); }; };
    const auto raw = [](const QString& sql) {
        return [sql](TestDb& t) {
            QSqlQuery q(t.sql());
            Status ran = q.exec(sql) ? Status() : Status::failure(q.lastError().text());
            if (const QString refused = KindChecks::takeRefusal(t.sql()); !refused.isEmpty())
                ran = Status::failure(refused);
            return ran;
        };
    };
    const QString copied = u"CREATE TRIGGER 抄录 AFTER UPDATE OF 回信号码 ON 选课回信 BEGIN "
                           u"INSERT INTO 选课回信 (学号, 姓名) VALUES ('1002', '李明'); END"_s;
    const struct {
        const char* name;
        QString trigger;
        std::function<Status(TestDb&)> write;
    } cases[] = {
        {"own UPDATE of the key", {}, own(u"UPDATE 选课回信 SET 学号 = '1001' WHERE 学号 = '1002'"_s)},
        {"own INSERT", {}, own(u"INSERT INTO 选课回信 (学号, 姓名) VALUES ('1001', '张三')"_s)},
        {"own INSERT OR REPLACE", {}, own(u"INSERT OR REPLACE INTO 选课回信 (学号, 姓名) VALUES ('1001', '张三')"_s)},
        {"a trigger behind an UPDATE of another column", copied, own(u"UPDATE 选课回信 SET 回信号码 = '13900001111'"_s)},
        {"another hand's INSERT", {}, raw(u"INSERT INTO 选课回信 (学号, 姓名) VALUES ('1001', '张三')"_s)},
        {"another hand's UPDATE of the key", {}, raw(u"UPDATE 选课回信 SET 学号 = '1001' WHERE 学号 = '1002'"_s)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestDb t;
        QStringList earlier{u"INSERT INTO 选课回信 (学号, 姓名) VALUES ('1001', '王霞'), ('1002', '李明')"_s};
        if (!c.trigger.isEmpty())
            earlier << c.trigger;
        t.storeAsEarlier(earlier);
        ASSERT_TRUE(execute(t.sql(), u"UPDATE 选课回信 SET 姓名 = '王芳' WHERE 学号 = '1001'"_s).ok());
        const QStringList before = t.column(u"SELECT 学号 || 姓名 FROM 选课回信 ORDER BY rowid"_s);
        const Status twice = c.write(t);
        ASSERT_FALSE(twice.ok());
        EXPECT_TRUE(said(twice).contains(u"学号“1001”，同一个学号不能列出两次"_s)
                    || said(twice).contains(u"学号“1002”，同一个学号不能列出两次"_s))
            << twice.error().toStdString();
        EXPECT_EQ(t.column(u"SELECT 学号 || 姓名 FROM 选课回信 ORDER BY rowid"_s), before);
    }
}

// A key first counted inside a transaction, after an UPDATE OR REPLACE of another column deleted
// a row another tool's unique index met: the rollback brings the row back, and its 学号 is
// refused again.
TEST(KindFile, AKeyCountedInsideATransactionIsCountedAgainAfterItsRollback)
{
    TestDb t;
    t.storeAsEarlier(QStringList{u"INSERT INTO 选课回信 (学号, 姓名) VALUES ('1001', '王霞'), ('1002', '李明')"_s,
                                 u"CREATE UNIQUE INDEX 姓名各异 ON 选课回信 (姓名)"_s});
    ASSERT_TRUE(execute(t.sql(), u"BEGIN"_s).ok());
    ASSERT_TRUE(execute(t.sql(), u"UPDATE OR REPLACE 选课回信 SET 姓名 = '李明' WHERE 学号 = '1001'"_s).ok());
    ASSERT_EQ(t.column(u"SELECT 学号 FROM 选课回信"_s), QStringList{u"1001"_s});
    // Counted here, changing no row.
    ASSERT_TRUE(execute(t.sql(), u"DELETE FROM 选课回信 WHERE 学号 = '1003'"_s).ok());
    ASSERT_TRUE(execute(t.sql(), u"ROLLBACK"_s).ok());
    const Status twice = execute(t.sql(), u"INSERT INTO 选课回信 (学号, 姓名) VALUES ('1002', '赵四')"_s);
    ASSERT_FALSE(twice.ok());
    EXPECT_TRUE(said(twice).contains(u"学号“1002”，同一个学号不能列出两次"_s)) << twice.error().toStdString();
    EXPECT_EQ(t.column(u"SELECT 学号 FROM 选课回信 ORDER BY rowid"_s), (QStringList{u"1001"_s, u"1002"_s}));
}

} // namespace
