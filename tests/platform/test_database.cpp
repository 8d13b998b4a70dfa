#include "support/testdata.h"
#include "platform/database.h"
#include "platform/failuredetail.h"
#include "platform/schema.h"

#include "support/scripteddialogs.h"
#include "support/testdb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <functional>

#include <sys/wait.h>
#include <unistd.h>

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
    // An older file: 教师表 without its later fields, a course column added by the user.
    writeRawDatabase(path, {u"CREATE TABLE 教师表 (教师名 TEXT)"_s, u"INSERT INTO 教师表 VALUES ('张三')"_s,
                            u"CREATE TABLE 设课表 (编号 INTEGER PRIMARY KEY AUTOINCREMENT, 年级 TEXT, 班别 TEXT, 语文 TEXT, 语文数 REAL)"_s,
                            u"INSERT INTO 设课表 (年级, 班别, 语文, 语文数) VALUES ('高一', '1', '张三', 5)"_s});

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

// A plan this program brought up to date opens on one read of its schema and writes nothing;
// one that lacks a table or a column, or whose division table is laid out otherwise, is still
// brought up to date, whatever version it carries.
TEST(Database, AnUpToDatePlanOpensWithoutWritingAndAnyGapIsStillFilled)
{
    const struct {
        const char* what;
        QStringList change;   // made to an up-to-date plan behind the program's back
        QString table;        // the table it touches
    } cases[] = {
        {"up to date", {}, u"教师表"_s},
        {"a table gone", {u"DROP TABLE 信箱"_s}, u"信箱"_s},
        {"a column gone", {u"ALTER TABLE 教师表 DROP COLUMN 手机号"_s}, u"教师表"_s},
        {"division without its key", {u"DROP TABLE 设课表"_s, u"CREATE TABLE 设课表 (年级 TEXT, 班别 TEXT)"_s}, u"设课表"_s},
        // Names that stand in the table's text but are no columns of it.
        {"columns named only inside a default text",
         {u"DROP TABLE 教师表"_s, u"CREATE TABLE 教师表 (教师名 TEXT DEFAULT '年级, 手机号 TEXT, 监考限数 REAL')"_s}, u"教师表"_s},
        {"a column named only by a constraint",
         {u"DROP TABLE 教师表"_s, u"CREATE TABLE 教师表 (\"教师名\" TEXT, 手机号 TEXT, 监考限数 REAL, CONSTRAINT 年级 UNIQUE (\"教师名\"))"_s},
         u"教师表"_s},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"dbLumo.db"_s);
        QStringList columns;
        {
            Database first;
            ASSERT_TRUE(first.open(path).ok()) << c.what;
            columns = first.columns(c.table);
            columns.sort();   // a column added again stands last
        }
        writeRawDatabase(path, c.change);
        // Another connection's data version moves with every commit made by any other one.
        QSqlDatabase watcher = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"watcher"_s);
        watcher.setDatabaseName(path);
        ASSERT_TRUE(watcher.open());
        const auto dataVersion = [&watcher] {
            QSqlQuery q(watcher);
            return q.exec(u"PRAGMA data_version"_s) && q.next() ? q.value(0).toLongLong() : -1;
        };
        const qint64 before = dataVersion();
        {
            Database db;
            ASSERT_TRUE(db.open(path).ok()) << c.what;
            QStringList now = db.columns(c.table);
            now.sort();
            EXPECT_EQ(now, columns) << c.what;
            EXPECT_EQ(db.schemaVersion(), int(Schema::upgradeSteps().size())) << c.what;
            EXPECT_EQ(dataVersion() != before, !c.change.isEmpty()) << c.what;
        }
        watcher.close();
        watcher = QSqlDatabase();
        QSqlDatabase::removeDatabase(u"watcher"_s);
    }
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
    // The whole path, as every refusal of an opening names it.
    EXPECT_TRUE(s.error().contains(u"数据库文件“"_s + QDir::toNativeSeparators(path) + u"”不是本系统的数据库"_s))
        << qPrintable(s.error());
    EXPECT_FALSE(db.isOpen());
    EXPECT_EQ(QFileInfo(path).size(), 4096);   // left untouched
}

// A valid SQLite file of another program is not a plan: opened as one, it would get some thirty
// tables added. One holding tables, none of them this program's, is refused and keeps every
// byte; an empty file, or one holding a table of a plan, is still taken.
TEST(Database, AnotherProgramsDatabaseIsRefusedAndKeepsEveryByte)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"dbLumo.db"_s);
    writeRawDatabase(path, {u"CREATE TABLE invoices (id INTEGER PRIMARY KEY AUTOINCREMENT, total REAL)"_s,
                            u"INSERT INTO invoices (total) VALUES (12.5)"_s, u"CREATE TABLE 客户 (名称 TEXT)"_s});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    for (const bool readOnly : {false, true}) {
        Database db;
        const Status s = readOnly ? db.openReadOnly(path) : db.open(path);
        ASSERT_FALSE(s.ok()) << readOnly;
        EXPECT_EQ(s.error(), u"无法打开数据库文件“dbLumo.db”。数据库文件“"_s + QDir::toNativeSeparators(path)
                                 + u"”不是本系统的数据库（可能是别的程序的文件），本系统没有打开它，也没有改动它。"_s);
        EXPECT_FALSE(db.isOpen());
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    file.close();
    EXPECT_FALSE(QFileInfo::exists(path + u"-wal"_s));

    // A plan that has lost all but one of its tables is still this program's, and is completed.
    const QString partial = dir.filePath(u"partial.db"_s);
    writeRawDatabase(partial, {u"CREATE TABLE 教师表 (教师名 TEXT)"_s, u"CREATE TABLE invoices (id INTEGER)"_s});
    Database db;
    ASSERT_TRUE(db.open(partial).ok());
    EXPECT_TRUE(db.hasTable(u"设课表"_s));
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

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Opens the plan in a child process that runs as an ordinary user (root may write anything),
// and gives back what the open said: "opened" or its message.
QString openedByOrdinaryUser(const QString& path)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return u"pipe failed"_s;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            _exit(2);
        Database db;
        const Status s = db.open(path);
        const QByteArray said = s.ok() ? QByteArray("opened") : s.error().toUtf8();
        if (::write(fds[1], said.constData(), static_cast<size_t>(said.size())) != said.size())
            _exit(3);
        _exit(0);
    }
    ::close(fds[1]);
    QByteArray said;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(fds[0], buffer, sizeof buffer)) > 0)
        said.append(buffer, got);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return QString::fromUtf8(said);
}

} // namespace

// A damaged file is refused at opening, before anything is read from it or written to it, and
// the clerk is told what to do: bring its journal beside a copy taken alone, or go back to the
// last backup.
TEST(Database, DamagedFileIsRefusedAsDamagedAndLeftUntouched)
{
    const struct {
        const char* name;
        std::function<void(const QString&)> damage;
    } cases[] = {
        {"pages in the middle overwritten, as a failing disk or a killed copy tool leaves them",
         [](const QString& path) {
             {
                 Database db;
                 ASSERT_TRUE(db.open(path).ok());
                 for (int i = 0; i < 300; ++i)
                     ASSERT_TRUE(execute(db.connection(), u"INSERT INTO 教师表 (教师名) VALUES (?)"_s,
                                         {QString(u"教师"_s + QString::number(i))}).ok());
             }
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             ASSERT_GT(f.size(), 16 * 4096);
             f.seek(4 * 4096);
             f.write(QByteArray(3 * 4096, '\xA5'));
         }},
        // Every page well formed, but two classes' rows gone from 班级课表 while its index still
        // lists them, as a copy of the file taken alone while its journal was being folded in
        // leaves it; SQLite's quick check finds nothing.
        {"rows gone that an index still lists",
         [](const QString& path) {
             const QString index = u"CREATE INDEX 班级课表_班级_节序 ON 班级课表 (班级, 节序)"_s;
             {
                 Database db;
                 ASSERT_TRUE(db.open(path).ok());
                 for (const QString& cls : {u"高一1"_s, u"高一2"_s, u"高一3"_s, u"高一4"_s})
                     for (int p = 1; p <= 8; ++p)
                         ASSERT_TRUE(execute(db.connection(), u"INSERT INTO 班级课表 (班级, 节序, 周一) VALUES (?, ?, '语文')"_s,
                                             {cls, p}).ok());
             }
             const auto indexSql = [&](const QString& sql) {
                 writeRawDatabase(path, {u"PRAGMA writable_schema = ON"_s,
                                         u"UPDATE sqlite_master SET sql = '"_s + sql + u"' WHERE name = '班级课表_班级_节序'"_s});
             };
             indexSql(index + u" WHERE 0"_s);
             writeRawDatabase(path, {u"DELETE FROM 班级课表 WHERE 班级 IN ('高一2', '高一3')"_s});
             indexSql(index);
             QStringList quick;
             {
                 QSqlDatabase raw = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"quick"_s);
                 raw.setDatabaseName(path);
                 ASSERT_TRUE(raw.open());
                 QSqlQuery q(raw);
                 ASSERT_TRUE(q.exec(u"PRAGMA quick_check"_s));
                 while (q.next())
                     quick << q.value(0).toString();
                 q = QSqlQuery();
                 raw.close();
             }
             QSqlDatabase::removeDatabase(u"quick"_s);
             ASSERT_EQ(quick, QStringList{u"ok"_s});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"dbLumo.db"_s);
        c.damage(path);
        if (::testing::Test::HasFatalFailure())
            return;
        const QByteArray damaged = fileBytes(path);

        Database db;
        const Status s = db.open(path);
        ASSERT_FALSE(s.ok());
        EXPECT_TRUE(s.error().contains(u"已损坏"_s)) << qPrintable(s.error());
        EXPECT_TRUE(s.error().contains(QDir::toNativeSeparators(path))) << qPrintable(s.error());
        EXPECT_TRUE(s.error().contains(u"日志文件 dbLumo.db-wal"_s)) << qPrintable(s.error());
        EXPECT_TRUE(s.error().contains(u"从最近的备份恢复"_s)) << qPrintable(s.error());
        EXPECT_FALSE(db.isOpen());
        EXPECT_EQ(fileBytes(path), damaged);
        // Nor is a journal or its index left beside it.
        EXPECT_FALSE(QFileInfo::exists(path + u"-wal"_s));
        EXPECT_FALSE(QFileInfo::exists(path + u"-shm"_s));
    }
}

TEST(Database, FileLockedByAnotherProgramIsSaidToBeLocked)
{
    struct Case {
        const char* what;
        QString journal;
        QString hold;
    };
    const Case cases[] = {
        {"a writer holding a rollback-journal file", u"DELETE"_s, u"BEGIN EXCLUSIVE"_s},
        {"a writer holding a write-ahead-journal file", u"WAL"_s, u"BEGIN IMMEDIATE"_s},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"dbLumo.db"_s);
        {
            Database made;
            ASSERT_TRUE(made.open(path).ok());
        }
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"other"_s);
            other.setDatabaseName(path);
            ASSERT_TRUE(other.open());
            QSqlQuery q(other);
            ASSERT_TRUE(q.exec(u"PRAGMA journal_mode = "_s + c.journal));
            q.finish();
            ASSERT_TRUE(q.exec(c.hold)) << c.what;

            Database db;
            const Status s = db.open(path);
            EXPECT_FALSE(s.ok()) << c.what;
            EXPECT_TRUE(s.error().contains(u"正被另一个程序使用"_s)) << c.what << ": " << qPrintable(s.error());
            EXPECT_FALSE(s.error().contains(u"不是本系统的数据库"_s)) << c.what;
            q.exec(u"ROLLBACK"_s);
            other.close();
        }
        QSqlDatabase::removeDatabase(u"other"_s);
    }
}

TEST(Database, ReadOnlyFileAndUnwritableFolderAreToldApart)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"plan"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + u"/dbLumo.db"_s;
    {
        Database made;
        ASSERT_TRUE(made.open(path).ok());
    }
    const auto mode = [](const QString& p, QFile::Permissions perms) { ASSERT_TRUE(QFile::setPermissions(p, perms)); };
    const QFile::Permissions all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
        | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    const QFile::Permissions readAndEnter = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
        | QFile::ReadOther | QFile::ExeOther;
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    const QFile::Permissions readWrite = readOnly | QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    mode(dir.path(), all);

    mode(folder, all);
    mode(path, readOnly);
    const QString readOnlyFile = openedByOrdinaryUser(path);
    EXPECT_TRUE(readOnlyFile.contains(u"是只读文件"_s)) << qPrintable(readOnlyFile);

    mode(path, readWrite);
    mode(folder, readAndEnter);
    const QString lockedFolder = openedByOrdinaryUser(path);
    EXPECT_TRUE(lockedFolder.contains(u"数据文件夹“"_s + QDir::toNativeSeparators(folder) + u"”不能写入"_s))
        << qPrintable(lockedFolder);

    mode(folder, all);
    // Another user's file this one may not even read is not called read-only.
    mode(path, QFile::ReadOwner | QFile::WriteOwner);
    const QString unreadable = openedByOrdinaryUser(path);
    EXPECT_TRUE(unreadable.contains(u"不能读取：本系统没有读取它的权限"_s)) << qPrintable(unreadable);
    EXPECT_FALSE(unreadable.contains(u"只读"_s)) << qPrintable(unreadable);
    mode(path, readWrite);
    // The journal's index left by another user, which SQLite opens for writing with the file.
    {
        QFile index(path + u"-shm"_s);
        ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    }
    mode(path + u"-shm"_s, readOnly);
    const QString refusedIndex = openedByOrdinaryUser(path);
    EXPECT_TRUE(refusedIndex.contains(u"旁边的 dbLumo.db-shm 不能读写"_s)) << qPrintable(refusedIndex);
    ASSERT_TRUE(QFile::remove(path + u"-shm"_s));

    EXPECT_EQ(openedByOrdinaryUser(path), u"opened"_s);
    for (const QString& said : {readOnlyFile, lockedFolder, unreadable, refusedIndex})
        EXPECT_FALSE(said.contains(u"不是本系统的数据库"_s));
}

TEST(Database, DivisionTableOfAnotherLayoutIsArrangedByColumnName)
{
    struct Case {
        const char* what;
        QString create;
        QString fill;
        QStringList courses;   // the pairs in the order their teacher columns stood
    };
    const QStringList chineseFirst{u"语文"_s, u"语文数"_s, u"数学"_s, u"数学数"_s};
    const Case cases[] = {
        {"no key", u"CREATE TABLE 设课表 (年级 TEXT, 班别 TEXT, 语文 TEXT, 语文数 REAL, 数学 TEXT, 数学数 REAL)"_s,
         u"INSERT INTO 设课表 (年级, 班别, 语文, 语文数, 数学, 数学数) VALUES "
         u"('高一', '1', '张三', 5, '李四', 4), ('高一', '2', '王五', 6, NULL, NULL)"_s, chineseFirst},
        {"columns in another order",
         u"CREATE TABLE 设课表 (语文数 REAL, 班别 TEXT, 编号 INTEGER PRIMARY KEY AUTOINCREMENT, 数学 TEXT, "
         u"年级 TEXT, 数学数 REAL, 语文 TEXT)"_s,
         u"INSERT INTO 设课表 (年级, 班别, 语文, 语文数, 数学, 数学数) VALUES "
         u"('高一', '1', '张三', 5, '李四', 4), ('高一', '2', '王五', 6, NULL, NULL)"_s,
         {u"数学"_s, u"数学数"_s, u"语文"_s, u"语文数"_s}},
        {"a key that is no key, hours before their course",
         u"CREATE TABLE 设课表 (编号 TEXT, 年级 TEXT, 班别 TEXT, 语文数 REAL, 语文 TEXT, 数学数 REAL, 数学 TEXT)"_s,
         u"INSERT INTO 设课表 (编号, 年级, 班别, 语文, 语文数, 数学, 数学数) VALUES "
         u"('x', '高一', '1', '张三', 5, '李四', 4), ('x', '高一', '2', '王五', 6, NULL, NULL)"_s, chineseFirst},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"dbLumo.db"_s);
        writeRawDatabase(path, {c.create, c.fill});

        Database db;
        ASSERT_TRUE(db.open(path).ok()) << c.what;
        EXPECT_EQ(db.columns(u"设课表"_s), QStringList({u"编号"_s, u"年级"_s, u"班别"_s}) + c.courses) << c.what;
        const Result<RowSet> rows = selectRows(
            db.connection(), u"SELECT 编号, 年级, 班别, 语文, 语文数, 数学, 数学数 FROM 设课表 ORDER BY rowid"_s);
        ASSERT_TRUE(rows.ok());
        ASSERT_EQ(rows->rows.size(), 2) << c.what;
        const QStringList expected[] = {{u"1"_s, u"高一"_s, u"1"_s, u"张三"_s, u"5"_s, u"李四"_s, u"4"_s},
                                        {u"2"_s, u"高一"_s, u"2"_s, u"王五"_s, u"6"_s, QString(), QString()}};
        for (int r = 0; r < 2; ++r)
            for (int f = 0; f < 7; ++f)
                EXPECT_EQ(rows->rows[r][f].toString(), expected[r][f]) << c.what << " row " << r << " field " << f;
        // The key numbers new rows again, so the editor can find them.
        ASSERT_TRUE(execute(db.connection(), u"INSERT INTO 设课表 (年级, 班别) VALUES ('高二', '1')"_s).ok());
        EXPECT_EQ(selectRows(db.connection(), u"SELECT 编号 FROM 设课表 WHERE 年级 = '高二'"_s)->rows[0][0].toInt(), 3)
            << c.what;
        db.close();
        // Arranged once: the next open leaves the table as it is.
        Database again;
        ASSERT_TRUE(again.open(path).ok());
        EXPECT_EQ(again.columns(u"设课表"_s).size(), 7);
    }
}

namespace {

// A plan saved by the build before the schema had versions: every row survives the upgrade,
// the steps run once, and the timetables gain their indexes.
TEST(DatabaseUpgrade, APlanOfThePreviousLayoutKeepsEveryRow)
{
    using namespace Qt::StringLiterals;
    QTemporaryDir dir;
    const QString path = dir.path() + u"/dbLumo.db"_s;
    ASSERT_TRUE(QFile::copy(testDataDir() + u"/platform/previous-layout.db"_s, path));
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

// The refusal comes before the write-ahead journal is switched on, which would rewrite the
// header of a file the newer program keeps in another journal mode.
TEST(DatabaseUpgrade, ANewerProgramsFileKeepsEveryByte)
{
    using namespace Qt::StringLiterals;
    QTemporaryDir dir;
    const QString path = dir.path() + u"/dbLumo.db"_s;
    writeRawDatabase(path, {u"CREATE TABLE 参数 (每周天数 INTEGER)"_s, u"INSERT INTO 参数 VALUES (5)"_s,
                            u"PRAGMA user_version = "_s + QString::number(Schema::upgradeSteps().size() + 1)});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    ASSERT_EQ(before.at(18), 1) << "the fixture is expected in rollback-journal mode";

    Database db;
    const Status s = db.open(path);
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error(), u"该数据库由更新版本的程序建立，本程序不能打开它。"_s);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_FALSE(QFileInfo::exists(path + u"-wal"_s));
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
    // Why the file was not opened is the program's own sentence, not a detail to look for.
    EXPECT_EQ(dialogs.asked()[2].text, u"无法打开数据库文件“dbLumo.db”。数据文件夹“"_s
                                           + QDir::toNativeSeparators(t.folder() + u"无此文件夹"_s) + u"”不存在。"_s);
    EXPECT_TRUE(dialogs.asked()[2].detail.isEmpty());
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(dialogs.asked()[i].kind, u"message"_s);
        EXPECT_FALSE(dialogs.asked()[i].detail.isEmpty()) << dialogs.asked()[i].text.toStdString();
    }
    EXPECT_TRUE(dialogs.asked()[0].detail.contains(u"no such table"_s)) << dialogs.asked()[0].detail.toStdString();

    // A message without a driver's text has no detail.
    dialogs.message(u"本窗口数据已保存。"_s);
    EXPECT_TRUE(dialogs.asked().last().detail.isEmpty());
}

// The whole plan emptied in one go: every named table the file has, and what the caller keeps
// written with it, or nothing at all.
TEST(Database, EmptyTablesEmptiesTheNamedOnesTogetherWithWhatIsKept)
{
    TestDb t;
    t.exec(QStringLiteral("INSERT INTO 教师表 (教师名) VALUES ('张三')"));
    t.exec(QStringLiteral("INSERT INTO 信箱 DEFAULT VALUES"));
    t.exec(QStringLiteral("INSERT INTO 参数 (班容量) VALUES (45)"));
    const auto count = [&](const QString& table) {
        return t.column(QStringLiteral("SELECT COUNT(*) FROM ") + table).value(0);
    };

    // A failure of what is kept undoes the emptying as well.
    const Status failed = t.db.emptyTables({QStringLiteral("教师表"), QStringLiteral("信箱")},
                                           [] { return Status::failure(QStringLiteral("不行")); });
    EXPECT_FALSE(failed.ok());
    EXPECT_EQ(count(QStringLiteral("教师表")), QStringLiteral("1"));
    EXPECT_EQ(count(QStringLiteral("信箱")), QStringLiteral("1"));

    // A table the file lacks is no failure; a table not named keeps its rows.
    const Status done = t.db.emptyTables({QStringLiteral("教师表"), QStringLiteral("信箱"), QStringLiteral("没有这张表")}, [&] {
        return execute(t.sql(), QStringLiteral("INSERT INTO 教师表 (教师名) VALUES ('留下')"));
    });
    ASSERT_TRUE(done.ok()) << done.error().toStdString();
    EXPECT_EQ(t.column(QStringLiteral("SELECT 教师名 FROM 教师表")), QStringList{QStringLiteral("留下")});
    EXPECT_EQ(count(QStringLiteral("信箱")), QStringLiteral("0"));
    EXPECT_EQ(count(QStringLiteral("参数")), QStringLiteral("1"));
}

TEST(DatabaseUpgrade, AnOlderUnitPlanIsLaidOutByPositionKeepingEveryValue)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"dbLumo.db"_s);
    writeRawDatabase(path, {u"CREATE TABLE 分层计划 (年级 TEXT, 班别 TEXT, 班号 TEXT, 单元名称 TEXT, 单元描述 TEXT, "
                            u"固二 TEXT, 走一 TEXT, 上课地点 TEXT, 学生数 TEXT, 学生名单 TEXT, 授课教师 TEXT, 自习配置 TEXT)"_s,
                            u"INSERT INTO 分层计划 VALUES ('高二', '5', '3', '物走5', '/化学/生物/物走/', '/化学/生物/', "
                            u"'物走', '高二5', '12', '/甲/乙/', '张三', '高二1/业历/高二12')"_s,
                            u"INSERT INTO 分层计划 (年级, 学生数) VALUES ('高一', '约30')"_s,
                            u"INSERT INTO 分层计划 (年级) VALUES (NULL)"_s, u"PRAGMA user_version = 3"_s});
    Database db;
    ASSERT_TRUE(db.open(path).ok());
    const QStringList columns = db.columns(u"分层计划"_s);
    ASSERT_EQ(columns.size(), 27);
    const std::vector<std::pair<int, QString>> positions{
        {0, u"编号"_s}, {1, u"年级"_s}, {2, u"班别"_s}, {4, u"单元名称"_s}, {11, u"业物人数"_s}, {12, u"业物地点"_s},
        {23, u"业信人数"_s}, {24, u"业信地点"_s}, {26, u"学生名单"_s}};
    for (const auto& [at, name] : positions)
        EXPECT_EQ(columns.at(at), name) << at;
    EXPECT_FALSE(columns.contains(u"班号"_s));

    const Result<RowSet> rows = selectRows(
        db.connection(), u"SELECT 编号, 年级, 班别, 走一, 单元名称, 固二, 单元描述, 学生数, typeof(学生数), 上课地点, "
                         u"授课教师, 自习配置, 学生名单 FROM 分层计划 ORDER BY 编号"_s);
    ASSERT_TRUE(rows.ok());
    ASSERT_EQ(rows->rows.size(), 3);
    QStringList cells;
    for (const QVariant& v : rows->rows[0])
        cells << v.toString();
    EXPECT_EQ(cells, (QStringList{u"1"_s, u"高二"_s, u"5"_s, u"物走"_s, u"物走5"_s, u"/化学/生物/"_s, u"/化学/生物/物走/"_s,
                                  u"12"_s, u"integer"_s, u"高二5"_s, u"张三"_s, u"高二1/业历/高二12"_s, u"/甲/乙/"_s}));
    EXPECT_EQ(rows->rows[1].value(7).toString(), u"约30"_s) << "a count that is no number is kept as written";
    EXPECT_TRUE(rows->rows[2].value(1).isNull());
    // New rows get the next key.
    ASSERT_TRUE(execute(db.connection(), u"INSERT INTO 分层计划 (年级) VALUES ('高三')"_s).ok());
    EXPECT_EQ(selectRows(db.connection(), u"SELECT MAX(编号) FROM 分层计划"_s)->rows[0][0].toInt(), 4);
}

// The statements run through SQLite's own interface; what they write and read back must be what
// the Qt driver writes and reads, since other readers (the table models, the imports) use it.
TEST(Database, ValuesWrittenAndReadAsTheDriverDoes)
{
    TestDb t;
    t.exec(u"CREATE TABLE 试值 (文 TEXT, 数 REAL, 整 INTEGER, 无 , 字节 BLOB)"_s);
    const QVector<QVariant> values{
        QVariant(),
        QVariant(QString()),
        QVariant(u""_s),
        QVariant(u" 高一 1 "_s),
        QVariant(u"𠀀𪚥 教師\t"_s),
        QVariant(5),
        QVariant(true),
        QVariant(qlonglong(1) << 40),
        QVariant(2.5),
        QVariant(uint(7)),
        QVariant(QByteArray("\x01\x00\x02", 3)),
        QVariant(QByteArray()),
        QVariant(QDate(2026, 9, 1)),
        QVariant(QDateTime(QDate(2026, 9, 1), QTime(8, 0))),
        QVariant(QTime(8, 5)),
        QVariant(qulonglong(9)),
    };
    for (const QVariant& v : values) {
        // The same value through the driver and through the program's own statements.
        QSqlQuery q(t.sql());
        ASSERT_TRUE(q.prepare(u"INSERT INTO 试值 VALUES (?, ?, ?, ?, ?)"_s));
        for (int i = 0; i < 5; ++i)
            q.bindValue(i, v);
        ASSERT_TRUE(q.exec());
        t.exec(u"INSERT INTO 试值 VALUES (?, ?, ?, ?, ?)"_s, {v, v, v, v, v});
    }
    // A text of two statements runs neither, as the driver refused it.
    EXPECT_FALSE(execute(t.sql(), u"DELETE FROM 试值; DROP TABLE 试值"_s).ok());
    EXPECT_TRUE(execute(t.sql(), u"UPDATE 试值 SET 文 = 文; "_s).ok());
    const QString all = u"SELECT 文, 数, 整, 无 AS \"别.名\", 字节, typeof(无) FROM 试值 ORDER BY rowid"_s;
    const Result<RowSet> ours = selectRows(t.sql(), all);
    ASSERT_TRUE(ours.ok()) << ours.error().toStdString();
    QSqlQuery theirs(t.sql());
    ASSERT_TRUE(theirs.exec(all));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(ours->fields[i], theirs.record().fieldName(i)) << i;
    int row = 0;
    while (theirs.next()) {
        ASSERT_LT(row, ours->rows.size());
        for (int i = 0; i < 6; ++i) {
            const QVariant& mine = ours->rows[row][i];
            const QVariant driver = theirs.value(i);
            EXPECT_EQ(mine.typeId(), driver.typeId()) << "row " << row << " column " << i;
            EXPECT_EQ(mine.isNull(), driver.isNull()) << "row " << row << " column " << i;
            EXPECT_EQ(mine, driver) << "row " << row << " column " << i;
        }
        // Written by the driver (even rows) and by the program (odd rows): the same.
        if (row % 2 == 1) {
            EXPECT_EQ(ours->rows[row], ours->rows[row - 1]) << "value " << row / 2;
        }
        ++row;
    }
    EXPECT_EQ(row, values.size() * 2);
}

// An older plan's empty cells of the week, left null by the writers of the time, become the
// empty text every writer now leaves; the fields of days past the week, lessons, notes and
// every row stay as they were.
TEST(DatabaseUpgrade, AnOlderPlansEmptyCellsOfTheWeekBecomeTheEmptyText)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"dbLumo.db"_s);
    writeRawDatabase(path, {u"CREATE TABLE 参数 (每周天数 INTEGER, 每天节数 INTEGER, 上午节数 INTEGER, 班容量 INTEGER)"_s,
                            u"INSERT INTO 参数 VALUES (5, 2, 1, NULL)"_s,
                            u"CREATE TABLE 班级课表 (班级 TEXT, 节序 INTEGER, 周一 TEXT, 周二 TEXT, 周三 TEXT, 周四 TEXT, "
                            u"周五 TEXT, 周六 TEXT, 周日 TEXT, 师一 TEXT, 师二 TEXT, 师三 TEXT, 师四 TEXT, 师五 TEXT, "
                            u"师六 TEXT, 师日 TEXT)"_s,
                            u"INSERT INTO 班级课表 VALUES ('高一1', 1, '语文', NULL, '', NULL, NULL, NULL, NULL, "
                            u"'张三', NULL, '', NULL, NULL, NULL, NULL)"_s,
                            u"INSERT INTO 班级课表 (班级, 节序) VALUES ('高一1', 2)"_s,
                            u"CREATE TABLE 教师课表 (教师 TEXT, 节序 INTEGER, 周一 TEXT, 周二 TEXT, 周三 TEXT, 周四 TEXT, "
                            u"周五 TEXT, 周六 TEXT, 周日 TEXT)"_s,
                            u"INSERT INTO 教师课表 VALUES ('张三', 1, '高一1.语文', NULL, '会议', NULL, NULL, NULL, NULL)"_s,
                            u"INSERT INTO 教师课表 (教师, 节序) VALUES ('张三', 2)"_s,
                            u"PRAGMA user_version = 4"_s});
    Database db;
    ASSERT_TRUE(db.open(path).ok());
    // Each row as one text, its fields joined by "|", a null written "~".
    const auto dump = [&](const QString& table) {
        QStringList fields;
        for (const QString& column : db.columns(table))
            fields << u"coalesce("_s + column + u", '~')"_s;
        const Result<RowSet> set =
            selectRows(db.connection(), u"SELECT "_s + fields.join(u" || '|' || "_s) + u" FROM "_s + table + u" ORDER BY rowid"_s);
        EXPECT_TRUE(set.ok()) << set.error().toStdString();
        QStringList out;
        for (const QVariantList& row : set ? set->rows : QVector<QVariantList>{})
            out << row.value(0).toString();
        return out;
    };
    EXPECT_EQ(dump(u"班级课表"_s), (QStringList{u"高一1|1|语文|||||~|~|张三|||||~|~"_s, u"高一1|2||||||~|~||||||~|~"_s}));
    EXPECT_EQ(dump(u"教师课表"_s), (QStringList{u"张三|1|高一1.语文||会议|||~|~"_s, u"张三|2||||||~|~"_s}));
}

// A plan without a week names no cell of one: nothing of its timetables changes.
TEST(DatabaseUpgrade, WithoutAWeekNoEmptyCellIsTouched)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"dbLumo.db"_s);
    writeRawDatabase(path, {u"CREATE TABLE 教师课表 (教师 TEXT, 节序 INTEGER, 周一 TEXT, 周二 TEXT, 周三 TEXT, 周四 TEXT, "
                            u"周五 TEXT, 周六 TEXT, 周日 TEXT)"_s,
                            u"INSERT INTO 教师课表 (教师, 节序, 周一) VALUES ('张三', 1, '高一1.语文')"_s,
                            u"PRAGMA user_version = 4"_s});
    Database db;
    ASSERT_TRUE(db.open(path).ok());
    const Result<RowSet> set = selectRows(db.connection(), u"SELECT count(*) FROM 教师课表 WHERE 周二 IS NULL"_s);
    ASSERT_TRUE(set.ok());
    EXPECT_EQ(set->rows.value(0).value(0).toInt(), 1);
}
