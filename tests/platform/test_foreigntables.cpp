// What another tool made in the plan's file is found before the opening writes anything, named,
// and either taken out at the clerk's word with every row of every table kept, or held with
// nothing changed; the way out's copy is told however the program ended.
#include "platform/database.h"
#include "platform/failuredetail.h"
#include "platform/filefaults.h"
#include "platform/foreigntables.h"
#include "platform/schema.h"

#include "support/anothertool.h"
#include "support/faultvfs.h"
#include "support/killedchild.h"
#include "support/testdb.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <csignal>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(path);
    return f.readAll();
}

// Runs `work` on a connection of its own, the program's open bypassed.
void onRaw(const QString& path, const std::function<void(QSqlQuery&)>& work)
{
    {
        QSqlDatabase raw = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"another tool"_s);
        raw.setDatabaseName(path);
        ASSERT_TRUE(raw.open());
        QSqlQuery q(raw);
        work(q);
        q = QSqlQuery();
        raw.close();
    }
    QSqlDatabase::removeDatabase(u"another tool"_s);
}

void runRaw(const QString& path, const QStringList& statements)
{
    onRaw(path, [&](QSqlQuery& q) {
        for (const QString& statement : statements)
            ASSERT_TRUE(q.exec(statement)) << qPrintable(statement) << ": " << qPrintable(q.lastError().text());
    });
}

// The rows `sql` reads, each as its values quoted as SQLite quotes them (type and bytes).
QStringList readRaw(const QString& path, const QString& sql)
{
    QStringList out;
    onRaw(path, [&](QSqlQuery& q) {
        ASSERT_TRUE(q.exec(sql)) << qPrintable(sql) << ": " << qPrintable(q.lastError().text());
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << q.value(i).toString();
            out << cells.join(u'|');
        }
    });
    return out;
}

// Every table of the file (the plan's and another tool's), each row as its columns by name with
// their values quoted (type and bytes): a table made again may order its columns and rows anew.
QMap<QString, QStringList> everyRow(const QString& path)
{
    QMap<QString, QStringList> out;
    for (const QString& table :
         readRaw(path, u"SELECT name FROM pragma_table_list WHERE schema = 'main' AND type = 'table' AND name NOT LIKE 'sqlite%'"_s)) {
        QStringList columns = readRaw(path, u"SELECT name FROM pragma_table_info('"_s + table + u"')"_s);
        columns.sort();
        QStringList quoted;
        for (const QString& c : std::as_const(columns))
            quoted << u"'"_s + c + u"=' || quote(\""_s + c + u"\")"_s;
        QStringList rows = readRaw(path, u"SELECT "_s + quoted.join(u" || ' ' || "_s) + u" FROM \""_s + table + u'"');
        rows.sort();
        out.insert(table, rows);
    }
    return out;
}

// Table by table, so that a difference names its table alone.
void expectSameRows(const QMap<QString, QStringList>& now, const QMap<QString, QStringList>& before)
{
    EXPECT_EQ(now.keys(), before.keys());
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_EQ(now.value(it.key()), it.value()) << qPrintable(it.key());
}

// A plan at `path` with rows in every table, as the program leaves it, then as another tool left it.
void makePlan(const QString& path, bool planWithoutRowids, const QStringList& shape)
{
    QStringList columns;
    {
        Database db;
        ASSERT_TRUE(db.open(path).ok());
        columns = db.columns(u"分层计划"_s);
    }
    runRaw(path, anotherToolsChanges(columns, QString(), planWithoutRowids) + shape);
}

QStringList copiesBeside(const QString& path)
{
    return QFileInfo(path).absoluteDir().entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

struct Shape {
    const char* name;
    bool planWithoutRowids;   // 分层计划 made again without rowids
    QStringList statements;   // what another tool did
    QStringList lines;        // what the clerk is told, in order
    bool canTakeOut;
    QStringList kept;         // reads of what another tool made that 是 leaves reading the same
};

const QString kTrigger = u"CREATE TRIGGER 记录 AFTER INSERT ON 选课回信 BEGIN SELECT 1; END"_s;
const QString kTriggerLine = u"表“选课回信”上有别的工具加入的触发器“记录”：它会在本程序写入时另外改动数据。"_s;

QString withoutRowidLine(const QString& table)
{
    return u"表“"_s + table + u"”被别的工具改成了无行号表（WITHOUT ROWID）。"_s;
}

QString readerLine(const QString& who, const QString& table)
{
    return who + u"用到表“"_s + table + u"”，本程序要按自己的样子重建这张表：它照样保留，重建后仍用到这张表。"_s;
}

QString indexLine(const QString& table, const QString& index)
{
    return u"表“"_s + table + u"”上有别的工具加入的索引“"_s + index + u"”：它照样保留（重建这张表时一并重建）。"_s;
}

const Shape kShapes[] = {
    {"a trigger", false, {kTrigger}, {kTriggerLine}, true, {}},
    {"设课表 without rowids, its key untyped, with a course", false,
     {u"DROP TABLE 设课表"_s,
      u"CREATE TABLE 设课表 (编号 PRIMARY KEY, 年级 TEXT, 班别 TEXT, 语文 TEXT, 语文数 INTEGER) WITHOUT ROWID"_s,
      u"INSERT INTO 设课表 VALUES (3, '高一', '1', '张老师', 5), (7, '高一', '2', '李老师', 4)"_s},
     {withoutRowidLine(u"设课表"_s)}, true, {u"SELECT 编号, 语文, 语文数 FROM 设课表 ORDER BY 编号"_s}},
    {"a view in a table's place", false,
     {u"DROP TABLE 走班互斥"_s, u"CREATE TABLE 互斥数据 (班级1 TEXT, 课程1 TEXT, 班级2 TEXT, 课程2 TEXT, 类型 TEXT)"_s,
      u"INSERT INTO 互斥数据 VALUES ('高一1', '物理', '高一2', '化学', '1')"_s, u"CREATE VIEW 走班互斥 AS SELECT * FROM 互斥数据"_s},
     {u"表“走班互斥”被别的工具换成了视图，本程序不能把它改回表。"_s}, false, {}},
    {"a virtual table in a table's place", false,
     {u"DROP TABLE 教师表"_s, u"CREATE VIRTUAL TABLE 教师表 USING fts5(教师名, 年级, 手机号, 监考限数)"_s,
      u"INSERT INTO 教师表 VALUES ('王霞', '高一', '13900001111', '2')"_s},
     {u"表“教师表”被别的工具换成了虚拟表，本程序不能把它改回表。"_s}, false, {}},
    {"a key without rowids that no integer key holds as it is", false,
     {u"DROP TABLE 设课表"_s, u"CREATE TABLE 设课表 (编号 PRIMARY KEY, 年级 TEXT, 班别 TEXT) WITHOUT ROWID"_s,
      u"INSERT INTO 设课表 VALUES ('甲', '高一', '1'), (2, '高一', '2')"_s},
     {u"表“设课表”被别的工具改成了无行号表（WITHOUT ROWID），其中“编号”列的值不都是各不相同的整数，本程序按自己的样子重建这张表会改动它们。"_s},
     false, {}},
    {"a view and another table's trigger over a table made again", true,
     {u"CREATE VIEW 单元一览 AS SELECT 年级, 单元名称 FROM 分层计划"_s, u"CREATE TABLE 记账 (n)"_s,
      u"CREATE TRIGGER 记数 AFTER INSERT ON 记账 WHEN new.n IS NULL BEGIN INSERT INTO 记账 SELECT count(*) FROM 分层计划; END"_s},
     {withoutRowidLine(u"分层计划"_s), readerLine(u"别的工具加入的视图“单元一览”"_s, u"分层计划"_s),
      readerLine(u"别的工具在“记账”上加入的触发器“记数”"_s, u"分层计划"_s)},
     true,
     {u"SELECT count(*), min(单元名称), max(单元名称) FROM 单元一览"_s,
      u"SELECT type, name, sql FROM sqlite_master WHERE name IN ('单元一览', '记数') ORDER BY name"_s}},
    {"indexes on a table given a trigger and on one made again", false,
     {kTrigger, u"CREATE INDEX 索引甲 ON 选课回信 (姓名)"_s, u"DROP TABLE 课程表"_s,
      u"CREATE TABLE 课程表 (课程名 TEXT PRIMARY KEY, 备注 TEXT) without rowid"_s,
      u"INSERT INTO 课程表 VALUES ('语文', NULL), ('数学', '必修')"_s, u"CREATE INDEX 索引乙 ON 课程表 (备注)"_s},
     {withoutRowidLine(u"课程表"_s), kTriggerLine, indexLine(u"课程表"_s, u"索引乙"_s), indexLine(u"选课回信"_s, u"索引甲"_s)},
     true,
     {u"SELECT name, tbl_name, sql FROM sqlite_master WHERE type = 'index' AND name IN ('索引甲', '索引乙') ORDER BY name"_s}},
    {"a table named like the scratch", false,
     {u"CREATE TABLE 课程表_整理 (备注 TEXT)"_s, u"INSERT INTO 课程表_整理 VALUES ('别的工具的一行')"_s, u"DROP TABLE 课程表"_s,
      u"CREATE TABLE 课程表 (课程名 TEXT PRIMARY KEY) WITHOUT ROWID"_s, u"INSERT INTO 课程表 VALUES ('语文')"_s},
     {withoutRowidLine(u"课程表"_s)}, true, {u"SELECT * FROM 课程表_整理"_s}},
    {"a view over 设课表 laid out otherwise, a course's count before its teacher", false,
     {u"DROP TABLE 设课表"_s,
      u"CREATE TABLE 设课表 (编号 INTEGER PRIMARY KEY AUTOINCREMENT, 年级 TEXT, 班别 TEXT, 语文数 INTEGER, 语文 TEXT)"_s,
      u"INSERT INTO 设课表 (年级, 班别, 语文, 语文数) VALUES ('高一', '1', '张老师', 5)"_s,
      u"CREATE VIEW 班级一览 AS SELECT 年级, 班别, 语文 FROM 设课表"_s},
     {readerLine(u"别的工具加入的视图“班级一览”"_s, u"设课表"_s)}, true, {u"SELECT * FROM 班级一览"_s}},
    {"a view over a table the upgrade makes again", false,
     {u"CREATE VIEW 单元一览 AS SELECT 年级, 单元名称 FROM 分层计划"_s, u"PRAGMA user_version = 3"_s},
     {readerLine(u"别的工具加入的视图“单元一览”"_s, u"分层计划"_s)}, true,
     {u"SELECT count(*), min(单元名称), max(单元名称) FROM 单元一览"_s}},
};

// Each shape another tool leaves: opening and asking write nothing; 是 keeps every row and
// column of every table (the copy aside holding the file as it was) and what the list says is
// kept; what cannot be changed back is refused with the plan as it was.
TEST(ForeignTables, EachShapeIsNamedAndTakenOutWithEveryRowOrHeldUnchanged)
{
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"dbLumo.db"_s);
        makePlan(path, shape.planWithoutRowids, shape.statements);
        if (HasFatalFailure())
            return;
        const QByteArray before = bytesOf(path);
        const QMap<QString, QStringList> rows = everyRow(path);
        QList<QStringList> kept;
        for (const QString& read : shape.kept) {
            kept << readRaw(path, read);
            EXPECT_FALSE(kept.last().isEmpty()) << qPrintable(read);
        }
        {
            Database db;
            const Status opened = db.open(path);
            ASSERT_TRUE(opened.ok()) << qPrintable(opened.error());
            EXPECT_TRUE(db.leftAsFound());
            const Result<ForeignTables::Found> found = ForeignTables::find(db.connection());
            ASSERT_TRUE(found.ok()) << qPrintable(found.error());
            EXPECT_EQ(found->lines, shape.lines);
            EXPECT_EQ(found->canTakeOut, shape.canTakeOut);
        }
        EXPECT_EQ(bytesOf(path), before) << "written before the clerk's 是";

        Database db;
        ASSERT_TRUE(db.open(path).ok());
        const Result<ForeignTables::Found> found = ForeignTables::find(db.connection());
        ASSERT_TRUE(found.ok());
        const Result<QString> copy = ForeignTables::takeOut(db, *found);
        EXPECT_EQ(copy.ok(), shape.canTakeOut) << qPrintable(copy.ok() ? *copy : copy.error());
        if (!copy) {
            EXPECT_TRUE(FailureDetail::split(copy.error()).first.contains(u"没有改动排课方案"_s)) << qPrintable(copy.error());
            db.close();
            EXPECT_EQ(bytesOf(path), before);
            EXPECT_TRUE(copiesBeside(path).isEmpty()) << qPrintable(copiesBeside(path).join(u' '));
            continue;
        }
        EXPECT_EQ(QFileInfo(*copy).fileName(), u"dbLumo.db-改回前-1"_s);
        EXPECT_EQ(bytesOf(QDir(*copy).filePath(u"dbLumo.db"_s)), before);
        EXPECT_FALSE(db.leftAsFound());
        EXPECT_TRUE(ForeignTables::find(db.connection()).value().lines.isEmpty());
        EXPECT_EQ(db.schemaVersion(), int(Schema::upgradeSteps().size()));
        db.close();
        expectSameRows(everyRow(path), rows);
        for (qsizetype i = 0; i < shape.kept.size(); ++i)
            EXPECT_EQ(readRaw(path, shape.kept[i]), kept.value(i)) << qPrintable(shape.kept[i]);
    }
}

// A plan another tool changed, as the kill tests start from it: a trigger and a table without rowids.
struct Changed {
    QTemporaryDir dir;
    QString path = dir.filePath(u"dbLumo.db"_s);
    QByteArray file;
    QMap<QString, QStringList> rows;

    Changed()
    {
        makePlan(path, true, {kTrigger});
        file = bytesOf(path);
        rows = everyRow(path);
    }
    // The plan's file put back as it was, nothing beside it.
    void putBack() const
    {
        for (const QString& end : {QString(), u"-wal"_s, u"-shm"_s, u"-journal"_s})
            QFile::remove(path + end);
        for (const QString& folder : copiesBeside(path))
            QDir(dir.filePath(folder)).removeRecursively();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(file) == file.size());
    }
    QStringList wayOutCopies() const { return copiesBeside(path).filter(QRegularExpression(u"^dbLumo\\.db-改回前-"_s)); }
};

// The way out in a child process killed where `arm` makes it die; false when it ran to its end.
bool killedInTheWayOut(const QString& path, const std::function<void()>& arm)
{
    return runKilledChild([&] {
        FaultVfs::install();
        Database db;
        if (!db.open(path).ok())
            return;
        const Result<ForeignTables::Found> found = ForeignTables::find(db.connection());
        if (!found)
            return;
        arm();
        if (const Result<QString> copy = ForeignTables::takeOut(db, *found); copy.ok())
            ForeignTables::told(*copy);
    });
}

// The way out killed at every write of its own and every write of SQLite's, then the next start:
// killed after its commit, the copy is named once, as it was made; killed before, the plan is as
// it was, asked again, and 是 takes the whole copy already made instead of making a second one.
TEST(ForeignTables, AWayOutKilledAnywhereIsToldOrTakenAgainAtTheNextStart)
{
    Changed plan;
    if (HasFatalFailure())
        return;
    const auto killAt = [](int at) {
        return [at] {
            FileFaults::setHook([at, calls = 0](FileFaults::Point) mutable {
                if (calls++ == at)
                    ::raise(SIGKILL);
                return FileFaults::Fault::None;
            });
        };
    };
    const auto killAtWrite = [](const QString& file, int at) { return [file, at] { FaultVfs::arm(FaultVfs::Fault::Killed, file, at); }; };
    std::vector<std::function<std::function<void()>(int)>> ways{
        killAt, [&](int at) { return killAtWrite(u"-wal"_s, at); }, [&](int at) { return killAtWrite(u"dbLumo.db"_s, at); }};
    int told = 0;
    int askedAgain = 0;
    for (size_t way = 0; way < ways.size(); ++way) {
        for (int at = 0;; ++at) {
            SCOPED_TRACE(testing::Message() << "way " << way << ", at " << at);
            plan.putBack();
            if (!killedInTheWayOut(plan.path, ways[way](at)))
                break;
            const QString first = plan.dir.filePath(u"dbLumo.db-改回前-1"_s);
            Database db;
            ASSERT_TRUE(db.open(plan.path).ok());
            const Result<ForeignTables::Found> found = ForeignTables::find(db.connection());
            ASSERT_TRUE(found.ok());
            const QStringList untold = ForeignTables::untoldCopies(plan.path, *found);
            if (found->lines.isEmpty()) {
                ++told;
                EXPECT_EQ(untold, QStringList{first});
                ForeignTables::told(first);
                EXPECT_TRUE(ForeignTables::untoldCopies(plan.path, *found).isEmpty());
            } else {
                ++askedAgain;
                EXPECT_TRUE(untold.isEmpty());
                const Result<QString> copy = ForeignTables::takeOut(db, *found);
                ASSERT_TRUE(copy.ok()) << qPrintable(copy.error());
                EXPECT_EQ(*copy, first);
                ForeignTables::told(*copy);
            }
            db.close();
            EXPECT_EQ(plan.wayOutCopies(), QStringList{u"dbLumo.db-改回前-1"_s});
            EXPECT_EQ(bytesOf(first + u"/dbLumo.db"_s), plan.file);
            expectSameRows(everyRow(plan.path), plan.rows);
            EXPECT_TRUE(ForeignTables::untoldCopies(plan.path, {}).isEmpty());
            if (HasFailure())
                return;
        }
    }
    EXPECT_GE(told, 1);
    EXPECT_GE(askedAgain, 5);
}

// A full disk, or any failing write, at each of the way out's own writes and SQLite's: refused,
// naming the full disk, with the plan as it was and no copy left; or, where it struck after the
// commit, done with every row kept.
TEST(ForeignTables, AWayOutOnAFullDiskLeavesThePlanAsItWasOrIsDone)
{
    Changed plan;
    if (HasFatalFailure())
        return;
    FaultVfs::install();
    const auto fullAt = [](int at) {
        FileFaults::setHook([at, calls = 0](FileFaults::Point) mutable {
            return calls++ == at ? FileFaults::Fault::DiskFull : FileFaults::Fault::None;
        });
    };
    int refused = 0;
    for (int way = 0; way < 3; ++way) {
        for (int at = 0;; ++at) {
            SCOPED_TRACE(testing::Message() << "way " << way << ", at " << at);
            plan.putBack();
            Result<QString> copy = Result<QString>::failure(QString());
            {
                Database db;
                ASSERT_TRUE(db.open(plan.path).ok());
                const Result<ForeignTables::Found> found = ForeignTables::find(db.connection());
                ASSERT_TRUE(found.ok());
                if (way == 0)
                    fullAt(at);
                else
                    FaultVfs::arm(FaultVfs::Fault::DiskFull, way == 1 ? u"-wal"_s : u"dbLumo.db"_s, at);
                copy = ForeignTables::takeOut(db, *found);
                FileFaults::setHook({});
                const bool struck = way == 0 ? !copy.ok() : FaultVfs::struck();
                FaultVfs::disarm();
                if (!struck) {
                    EXPECT_TRUE(copy.ok()) << qPrintable(copy.error());
                    break;
                }
                if (copy.ok()) {
                    EXPECT_TRUE(ForeignTables::find(db.connection()).value().lines.isEmpty());
                    EXPECT_EQ(plan.wayOutCopies(), QStringList{u"dbLumo.db-改回前-1"_s});
                } else {
                    ++refused;
                    const auto [sentence, detail] = FailureDetail::split(copy.error());
                    EXPECT_TRUE(sentence.startsWith(u"磁盘空间已满。"_s)) << qPrintable(copy.error());
                    // The program's own words under it are Chinese; a path and the system's own
                    // words (from which the cause is read) stand as they are.
                    static const QRegularExpression quotedOrSystem(u"“[^”]*”| \\(system: [^)]*\\)"_s);
                    if (way == 0) {
                        EXPECT_FALSE(QString(detail).remove(quotedOrSystem).contains(QRegularExpression(u"[A-Za-z]"_s)))
                            << qPrintable(detail);
                    }
                    EXPECT_TRUE(plan.wayOutCopies().isEmpty()) << qPrintable(plan.wayOutCopies().join(u' '));
                    EXPECT_EQ(ForeignTables::find(db.connection()).value().lines.size(), 2);
                }
            }
            expectSameRows(everyRow(plan.path), plan.rows);
            if (HasFailure())
                return;
        }
    }
    EXPECT_GE(refused, 5);
}

} // namespace
