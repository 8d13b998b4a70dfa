#include "platform/database.h"
#include "platform/schema.h"

#include "support/scripteddialogs.h"
#include "support/testdb.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

TEST(Database, EmptyFolderGetsEveryTable)
{
    TestDb t;
    ASSERT_TRUE(QFile::exists(t.folder() + u"dbLumo.db"_s));
    for (const TableDef& table : Schema::tables()) {
        ASSERT_TRUE(t.db.hasTable(table.name)) << table.name.toStdString();
        QStringList expected;
        for (const ColumnDef& c : table.columns)
            expected << c.name;
        EXPECT_EQ(t.db.columns(table.name), expected) << table.name.toStdString();
    }
    for (const QString& name : {u"参数"_s, u"设课表"_s, u"条件"_s, u"教师条件"_s, u"考位表"_s, u"草稿箱"_s})
        EXPECT_TRUE(t.db.hasTable(name)) << name.toStdString();
    EXPECT_EQ(t.db.columns(u"条件"_s).size(), 4 + 84);
}

TEST(Database, UpgradeAddsMissingColumnsAndKeepsRows)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"dbLumo.db"_s);
    {
        // An older file: 教师表 without its later fields, a course column added by the user.
        QSqlDatabase raw = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"raw"_s);
        raw.setDatabaseName(path);
        ASSERT_TRUE(raw.open());
        QSqlQuery q(raw);
        ASSERT_TRUE(q.exec(u"CREATE TABLE 教师表 (教师名 TEXT)"_s));
        ASSERT_TRUE(q.exec(u"INSERT INTO 教师表 VALUES ('张三')"_s));
        ASSERT_TRUE(q.exec(u"CREATE TABLE 设课表 (编号 INTEGER PRIMARY KEY AUTOINCREMENT, 年级 TEXT, 班别 TEXT, 语文 TEXT, 语文数 REAL)"_s));
        ASSERT_TRUE(q.exec(u"INSERT INTO 设课表 (年级, 班别, 语文, 语文数) VALUES ('高一', '1', '张三', 5)"_s));
        raw.close();
    }
    QSqlDatabase::removeDatabase(u"raw"_s);

    Database db;
    ASSERT_TRUE(db.open(path).ok());
    EXPECT_EQ(db.columns(u"教师表"_s), (QStringList{u"教师名"_s, u"年级"_s, u"手机号"_s, u"监考限数"_s}));
    EXPECT_EQ(db.columns(u"设课表"_s), (QStringList{u"编号"_s, u"年级"_s, u"班别"_s, u"语文"_s, u"语文数"_s}));
    auto rows = selectRows(db.connection(), u"SELECT 教师名 FROM 教师表"_s);
    ASSERT_TRUE(rows.ok());
    ASSERT_EQ(rows->rows.size(), 1);
    EXPECT_EQ(rows->rows[0][0].toString(), u"张三"_s);
    EXPECT_TRUE(db.hasTable(u"信箱"_s));
}

TEST(Database, FileThatIsNotADatabaseIsRefusedWithAMessage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"dbLumo.db"_s);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();

    Database db;
    const Status s = db.open(path);
    EXPECT_FALSE(s.ok());
    EXPECT_TRUE(s.error().contains(u"dbLumo.db"_s));
    EXPECT_FALSE(db.isOpen());
    EXPECT_EQ(QFileInfo(path).size(), 4096);   // left untouched
}

TEST(Database, ReadOnlyOpenRefusesWrites)
{
    TestDb t;
    t.db.close();
    Database ro;
    ASSERT_TRUE(ro.openReadOnly(t.folder() + u"dbLumo.db"_s).ok());
    EXPECT_FALSE(execute(ro.connection(), u"INSERT INTO 年级表 VALUES (?)"_s, {u"高一"_s}).ok());
}

TEST(Database, FailedTransactionLeavesOldRows)
{
    TestDb t;
    t.exec(u"INSERT INTO 年级表 VALUES (?)"_s, {u"高一"_s});
    {
        Transaction tx(t.sql());
        ASSERT_TRUE(tx.started());
        t.exec(u"DELETE FROM 年级表"_s);
        EXPECT_FALSE(execute(t.sql(), u"INSERT INTO 无此表 VALUES (1)"_s).ok());
    }   // not committed
    auto rows = selectRows(t.sql(), u"SELECT 年级名 FROM 年级表"_s);
    ASSERT_EQ(rows->rows.size(), 1);
}

TEST(SqlIdentifier, QuotesCourseNamesAndRefusesTheRest)
{
    struct Case { QString name; QString quoted; };
    const Case cases[] = {
        {u"语文"_s, u"\"语文\""_s},
        {u"信息技术"_s, u"\"信息技术\""_s},
        {u"体育（男）"_s, u"\"体育（男）\""_s},
        {u"语文数"_s, u"\"语文数\""_s},
        {u"Art2"_s, u"\"Art2\""_s},
        {QString(), QString()},
        {u"语\"文"_s, QString()},
        {u"a; DROP TABLE 设课表"_s, QString()},
        {u"语文'"_s, QString()},
        {u"[x]"_s, QString()},
        {QString(65, u'语'), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SqlIdentifier::quote(c.name), c.quoted) << c.name.toStdString();
}

TEST(Database, RepeatedStatementsFollowTheTablesShape)
{
    TestDb t;
    t.exec(u"ALTER TABLE 设课表 ADD COLUMN 语文 TEXT"_s);
    t.exec(u"INSERT INTO 设课表 (年级, 班别, 语文) VALUES (?, ?, ?)"_s, {u"高一"_s, u"1"_s, u"张三"_s});
    const QString all = u"SELECT * FROM 设课表 ORDER BY rowid"_s;
    const QString chinese = u"SELECT 语文 FROM 设课表 WHERE 年级 = ?"_s;
    ASSERT_EQ(selectRows(t.sql(), all)->fields.size(), 4);
    ASSERT_EQ(selectRows(t.sql(), chinese, {u"高一"_s})->rows.size(), 1);

    // A column added after a statement was first run shows in it; one dropped makes it fail.
    t.exec(u"ALTER TABLE 设课表 ADD COLUMN 数学 TEXT"_s);
    EXPECT_EQ(selectRows(t.sql(), all)->fields.last(), u"数学"_s);
    t.exec(u"ALTER TABLE 设课表 DROP COLUMN 语文"_s);
    const Result<RowSet> gone = selectRows(t.sql(), chinese, {u"高一"_s});
    EXPECT_FALSE(gone.ok());
    EXPECT_TRUE(gone.error().startsWith(u"读取数据失败。"_s));
    t.exec(u"ALTER TABLE 设课表 ADD COLUMN 语文 TEXT"_s);
    EXPECT_TRUE(selectRows(t.sql(), chinese, {u"高一"_s}).ok());

    // A statement that was read leaves nothing open that would keep a write from committing.
    {
        Transaction tx(t.sql());
        ASSERT_TRUE(selectRows(t.sql(), all).ok());
        t.exec(u"UPDATE 设课表 SET 数学 = ? WHERE 年级 = ?"_s, {u"李四"_s, u"高一"_s});
        EXPECT_TRUE(tx.commit());
    }
    EXPECT_EQ(selectRows(t.sql(), u"SELECT 数学 FROM 设课表"_s)->rows[0][0].toString(), u"李四"_s);
    // Different values through the same statement are never mixed up.
    t.exec(u"INSERT INTO 设课表 (年级, 班别) VALUES (?, ?)"_s, {u"高二"_s, u"1"_s});
    EXPECT_EQ(selectRows(t.sql(), u"SELECT 班别 FROM 设课表 WHERE 年级 = ?"_s, {u"高二"_s})->rows.size(), 1);
    EXPECT_EQ(selectRows(t.sql(), u"SELECT 班别 FROM 设课表 WHERE 年级 = ?"_s, {u"高三"_s})->rows.size(), 0);
}

namespace {

// A plan saved by the build before the schema had versions: every row survives the upgrade,
// the steps run once, and the timetables gain their indexes.
TEST(DatabaseUpgrade, APlanOfThePreviousLayoutKeepsEveryRow)
{
    using namespace Qt::StringLiterals;
    QTemporaryDir dir;
    const QString path = dir.path() + u"/dbLumo.db"_s;
    ASSERT_TRUE(QFile::copy(QStringLiteral(LUMO_TEST_DATA) + u"/platform/previous-layout.db"_s, path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    const QStringList tables{u"参数"_s, u"年级表"_s, u"教师表"_s, u"任课表"_s, u"班级课表"_s, u"教师课表"_s, u"条件"_s};
    auto dump = [&](const Database& db) {
        QStringList out;
        for (const QString& table : tables) {
            const Result<RowSet> set = selectRows(db.connection(), u"SELECT * FROM "_s + table + u" ORDER BY rowid"_s);
            EXPECT_TRUE(set.ok()) << set.error().toStdString();
            for (const QVariantList& row : set ? set->rows : QVector<QVariantList>{}) {
                QStringList cells;
                for (const QVariant& v : row)
                    cells << (v.isNull() ? u"~"_s : v.toString());
                out << table + u':' + cells.join(u'|');
            }
        }
        return out;
    };
    QStringList before;
    {
        Database old;
        ASSERT_TRUE(old.openReadOnly(path).ok());
        EXPECT_EQ(old.schemaVersion(), 0);
        before = dump(old);
    }
    ASSERT_EQ(before.size(), 10);

    Database db;
    ASSERT_TRUE(db.open(path).ok());
    EXPECT_EQ(db.schemaVersion(), static_cast<int>(Schema::upgradeSteps().size()));
    EXPECT_EQ(dump(db), before);
    const Result<RowSet> indexes = selectRows(
        db.connection(), u"SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name IN ('班级课表', '教师课表')"_s);
    ASSERT_TRUE(indexes.ok());
    EXPECT_EQ(indexes->rows.size(), 2);
    db.close();

    // Opening again runs no step twice.
    ASSERT_TRUE(db.open(path).ok());
    EXPECT_EQ(db.schemaVersion(), static_cast<int>(Schema::upgradeSteps().size()));
    EXPECT_EQ(dump(db), before);
}

TEST(DatabaseUpgrade, AFileOfANewerProgramIsRefusedUntouched)
{
    using namespace Qt::StringLiterals;
    QTemporaryDir dir;
    const QString path = dir.path() + u"/dbLumo.db"_s;
    {
        Database db;
        ASSERT_TRUE(db.open(path).ok());
        ASSERT_TRUE(execute(db.connection(), u"PRAGMA user_version = 999"_s).ok());
    }
    Database db;
    const Status s = db.open(path);
    EXPECT_FALSE(s.ok());
    EXPECT_TRUE(s.error().contains(u"更新版本"_s)) << s.error().toStdString();
}

} // namespace

// The clerk reads a Chinese sentence; the driver's own English words stand apart in the detail,
// however many callers put their words in front of the message on its way up.
TEST(DatabaseFailures, DriverTextGoesToTheDetailLine)
{
    TestDb t;
    const Result<RowSet> read = selectRows(t.sql(), u"SELECT * FROM 不存在的表"_s);
    ASSERT_FALSE(read.ok());
    const Status written = execute(t.sql(), u"UPDATE 不存在的表 SET 甲 = ?"_s, {1});
    ASSERT_FALSE(written.ok());
    Database broken;
    const Status opened = broken.open(t.folder() + u"无此文件夹/dbLumo.db"_s);
    ASSERT_FALSE(opened.ok());

    ScriptedDialogs dialogs;
    dialogs.message(u"读取教师表失败："_s + read.error());
    dialogs.message(u"保存失败："_s + written.error());
    dialogs.message(opened.error());
    ASSERT_EQ(dialogs.asked().size(), 3);
    EXPECT_EQ(dialogs.asked()[0].text, u"读取教师表失败：读取数据失败。"_s);
    EXPECT_EQ(dialogs.asked()[1].text, u"保存失败：写入数据失败。"_s);
    EXPECT_EQ(dialogs.asked()[2].text, u"无法打开数据库文件“dbLumo.db”。"_s);
    for (const auto& shown : dialogs.asked()) {
        EXPECT_EQ(shown.kind, u"message"_s);
        EXPECT_FALSE(shown.detail.isEmpty()) << shown.text.toStdString();
    }
    EXPECT_TRUE(dialogs.asked()[0].detail.contains(u"no such table"_s)) << dialogs.asked()[0].detail.toStdString();

    // A message without a driver's text has no detail.
    dialogs.message(u"本窗口数据已保存。"_s);
    EXPECT_TRUE(dialogs.asked().last().detail.isEmpty());
}
