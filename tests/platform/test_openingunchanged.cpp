// Opening a plan changes nothing it has not accepted: after every refusal the file, its journal
// ("-wal") and the journal's index ("-shm") are byte for byte what they were, and none of them is
// left behind where there was none. A journal that does not belong to its file is named and never
// folded; one of the same plan holding work the file lacks is folded only after both are copied
// aside. A page the disk would not give is a failed read, never damage.
#include "platform/database.h"
#include "platform/failuredetail.h"
#include "platform/filefaults.h"
#include "platform/planbytes.h"
#include "platform/planfile.h"

#include "support/faultvfs.h"
#include "support/heldreader.h"
#include "support/killedchild.h"
#include "support/testdb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QUrl>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The three files of a plan as they lie: each one's bytes, or nothing where it is not.
struct PlanFiles {
    std::optional<QByteArray> file;
    std::optional<QByteArray> journal;
    std::optional<QByteArray> index;
    std::optional<QByteArray> rollback;   // a rollback journal ("-journal")
    bool operator==(const PlanFiles&) const = default;
};

std::optional<QByteArray> bytesOf(const QString& path)
{
    QFile f(path);
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

PlanFiles filesOf(const QString& path)
{
    return {bytesOf(path), bytesOf(path + u"-wal"_s), bytesOf(path + u"-shm"_s), bytesOf(path + u"-journal"_s)};
}

void PrintTo(const PlanFiles& files, std::ostream* os)
{
    const auto size = [](const std::optional<QByteArray>& b) { return b ? std::to_string(b->size()) : std::string("none"); };
    *os << "file " << size(files.file) << ", journal " << size(files.journal) << ", index " << size(files.index)
        << ", rollback journal " << size(files.rollback);
}

// One action of `count` new teachers.
void addTeachers(Database& db, int from, int count)
{
    Transaction tx(db.connection());
    for (int i = from; i < from + count; ++i)
        ASSERT_TRUE(execute(db.connection(), u"INSERT INTO 教师表 (教师名) VALUES (?)"_s, {QVariant(u"教师"_s + QString::number(i))}).ok());
    ASSERT_TRUE(tx.commit().ok());
}

void addTeachers(const QString& path, int from, int count)
{
    Database db;
    ASSERT_TRUE(db.open(path).ok());
    addTeachers(db, from, count);
}

QString planIn(const QTemporaryDir& dir, const QString& folder)
{
    EXPECT_TRUE(QDir(dir.path()).mkpath(folder));
    return dir.filePath(folder + u"/dbLumo.db"_s);
}

// What a copy of the data folder (or a crash) leaves of a plan open at `from` whose last actions
// are in its journal alone: a reader of an older commit kept them from being folded in. With
// `withIndex`, the journal's index the running program had is left beside them too.
void leaveUnfolded(const QString& from, const QString& to, int firstTeacher, int count = 20, bool withIndex = false)
{
    Database db;
    ASSERT_TRUE(db.open(from).ok());
    HeldReader reader(from);
    addTeachers(db, firstTeacher, count);
    for (const QString& end : {QString(), u"-wal"_s, u"-shm"_s})
        if (end != u"-shm"_s || withIndex) {
            ASSERT_TRUE(QFile::copy(from + end, to + end)) << QString(from + end).toStdString();
        }
}

// Whether the plan at `path` reads whole through the journal beside it, asked of a private copy.
bool wholeThroughJournal(const QString& path)
{
    QTemporaryDir copy;
    const QString at = copy.filePath(u"dbLumo.db"_s);
    for (const QString& end : {QString(), u"-wal"_s, u"-journal"_s})
        if (QFileInfo::exists(path + end)) {
            EXPECT_TRUE(QFile::copy(path + end, at + end));
        }
    bool whole = false;
    {
        QSqlDatabase raw = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"through"_s);
        raw.setDatabaseName(at);
        EXPECT_TRUE(raw.open());
        QSqlQuery q(raw);
        whole = q.exec(u"PRAGMA integrity_check"_s) && q.next() && q.value(0).toString() == u"ok"_s;
        q = QSqlQuery();
        raw.close();
    }
    QSqlDatabase::removeDatabase(u"through"_s);
    return whole;
}

int teacherCount(const QString& path)
{
    Database db;
    EXPECT_TRUE(db.openReadOnly(path).ok());
    const Result<RowSet> rows = selectRows(db.connection(), u"SELECT count(*) FROM 教师表"_s);
    return rows ? rows->rows.value(0).value(0).toInt() : -1;
}

QStringList foldersBeside(const QString& path)
{
    return QFileInfo(path).absoluteDir().entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

// The plan's files put back as `files` holds them, and every folder beside them removed.
void putBack(const QString& path, const PlanFiles& files)
{
    const std::pair<QString, std::optional<QByteArray>> parts[] = {
        {path, files.file}, {path + u"-wal"_s, files.journal}, {path + u"-shm"_s, files.index},
        {path + u"-journal"_s, files.rollback}};
    for (const auto& [name, bytes] : parts) {
        QFile::remove(name);
        QFile f(name);
        if (bytes) {
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(*bytes) == bytes->size());
        }
    }
    for (const QString& folder : foldersBeside(path))
        QDir(QFileInfo(path).absoluteDir().filePath(folder)).removeRecursively();
}

// Whether the file at `path` alone reads whole, nothing beside it read or made.
bool wholeAlone(const QString& path)
{
    bool whole = false;
    {
        QSqlDatabase raw = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"alone"_s);
        raw.setConnectOptions(u"QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"_s);
        raw.setDatabaseName(QUrl::fromLocalFile(path).toString() + u"?mode=ro&immutable=1"_s);
        EXPECT_TRUE(raw.open());
        QSqlQuery q(raw);
        whole = q.exec(u"PRAGMA integrity_check"_s) && q.next() && q.value(0).toString() == u"ok"_s;
        q = QSqlQuery();
        raw.close();
    }
    QSqlDatabase::removeDatabase(u"alone"_s);
    return whole;
}

// The teachers' names as the plan at `path` reads alone (a copy of the file, nothing beside it),
// in order; nothing when it does not read.
std::optional<QStringList> namesAlone(const QString& path)
{
    QTemporaryDir copy;
    const QString at = copy.filePath(u"dbLumo.db"_s);
    if (!QFile::copy(path, at))
        return std::nullopt;
    std::optional<QStringList> names;
    {
        QSqlDatabase raw = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"names"_s);
        raw.setConnectOptions(u"QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"_s);
        raw.setDatabaseName(QUrl::fromLocalFile(at).toString() + u"?mode=ro&immutable=1"_s);
        QSqlQuery q(raw);
        if (raw.open() && q.exec(u"SELECT 教师名 FROM 教师表 ORDER BY rowid"_s)) {
            names.emplace();
            while (q.next())
                names->append(q.value(0).toString());
        }
        q = QSqlQuery();
        raw.close();
    }
    QSqlDatabase::removeDatabase(u"names"_s);
    return names;
}

// The copies kept aside beside the plan: the numbered ones, and any other folder.
QStringList numberedCopies(const QString& path)
{
    return foldersBeside(path).filter(QRegularExpression(u"^dbLumo\\.db-并入日志前-\\d+$"_s));
}

// Plain SQL on the plan at `path`, on a connection of its own, the program's open bypassed.
void onRawConnection(const QString& path, const std::function<void(QSqlDatabase&)>& work)
{
    {
        QSqlDatabase raw = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"raw-plan"_s);
        raw.setDatabaseName(path);
        ASSERT_TRUE(raw.open());
        work(raw);
        raw.close();
    }
    QSqlDatabase::removeDatabase(u"raw-plan"_s);
}

// What a crash in the middle of an action leaves of a plan kept with a rollback journal (on a
// file system that refuses the write-ahead one, or by another tool): the action's first pages
// already in the file, the pages they replaced in "-journal". Copied while the action is open.
void leaveHotJournal(const QString& from, const QString& to, int firstTeacher, int count)
{
    onRawConnection(from, [&](QSqlDatabase& raw) {
        QSqlQuery q(raw);
        for (const char* sql : {"PRAGMA journal_mode = DELETE", "PRAGMA cache_size = 10", "BEGIN"})
            ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << sql;
        q.prepare(u"INSERT INTO 教师表 (教师名) VALUES (?)"_s);
        for (int i = firstTeacher; i < firstTeacher + count; ++i) {
            q.addBindValue(QString(u"一位名字相当长的教师"_s + QString::number(i) + QString(40, u'长')));
            ASSERT_TRUE(q.exec());
        }
        ASSERT_GT(QFileInfo(from + u"-journal"_s).size(), 0);
        for (const QString& end : {QString(), u"-journal"_s})
            ASSERT_TRUE(QFile::copy(from + end, to + end));
        ASSERT_TRUE(q.exec(u"ROLLBACK"_s));
    });
}

} // namespace

// The clerk took the plan home, worked there, and copied the one file back beside the office's
// old journal; or a journal of another page size lies beside it. Read through such a journal the
// plan is not whole while the file alone is: the journal does not belong, is named, and neither
// file changes.
TEST(OpeningUnchanged, AJournalOfAnotherPlanIsRefusedAndNeitherFileChanges)
{
    struct Case {
        const char* name;
        std::function<void(const QTemporaryDir&, const QString& mixed)> make;
    };
    const Case cases[] = {
        {"the office's journal beside the file worked on at home",
         [](const QTemporaryDir& dir, const QString& mixed) {
             const QString office = planIn(dir, u"office"_s);
             const QString home = planIn(dir, u"home"_s);
             addTeachers(office, 0, 10);
             ASSERT_TRUE(QFile::copy(office, home));
             // The office goes on with a journal not yet folded; at home the plan grows.
             leaveUnfolded(office, planIn(dir, u"desk"_s), 100);
             addTeachers(home, 1000, 1500);
             ASSERT_TRUE(QFile::copy(home, mixed));
             ASSERT_TRUE(QFile::copy(dir.filePath(u"desk/dbLumo.db-wal"_s), mixed + u"-wal"_s));
             ASSERT_TRUE(wholeThroughJournal(home));
             ASSERT_FALSE(wholeThroughJournal(mixed)) << "the fixture is expected to read damaged through the journal";
         }},
        {"a journal of another page size",
         [](const QTemporaryDir& dir, const QString& mixed) {
             addTeachers(mixed, 0, 10);
             const QString other = planIn(dir, u"other"_s);
             QSqlDatabase raw = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"other"_s);
             raw.setDatabaseName(other);
             ASSERT_TRUE(raw.open());
             QSqlQuery q(raw);
             for (const char* sql : {"PRAGMA page_size = 8192", "PRAGMA journal_mode = WAL", "PRAGMA wal_autocheckpoint = 0",
                                     "CREATE TABLE 教师表 (教师名 TEXT)", "INSERT INTO 教师表 VALUES ('张三')"})
                 ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << sql;
             ASSERT_TRUE(QFile::copy(other + u"-wal"_s, mixed + u"-wal"_s));
             q = QSqlQuery();
             raw.close();
             raw = QSqlDatabase();
             QSqlDatabase::removeDatabase(u"other"_s);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString mixed = planIn(dir, u"mixed"_s);
        c.make(dir, mixed);
        if (::testing::Test::HasFatalFailure())
            return;
        const PlanFiles before = filesOf(mixed);
        ASSERT_TRUE(before.journal && !before.index);

        Database db;
        const Status s = db.open(mixed);
        ASSERT_FALSE(s.ok());
        EXPECT_TRUE(s.error().contains(u"旁边的 dbLumo.db-wal 不属于这个文件"_s)) << qPrintable(s.error());
        EXPECT_TRUE(s.error().contains(u"移到数据文件夹以外的地方（不要删除"_s)) << qPrintable(s.error());
        EXPECT_FALSE(db.isOpen());
        EXPECT_EQ(filesOf(mixed), before);
        EXPECT_TRUE(foldersBeside(mixed).isEmpty()) << qPrintable(foldersBeside(mixed).join(u' '));
        // Read only, as another plan sharing its teachers is, the same.
        Database reading;
        EXPECT_FALSE(reading.openReadOnly(mixed).ok());
        EXPECT_EQ(filesOf(mixed), before);
    }
}

// A journal of the same plan whose every commit is in the file opens as it is; one holding work
// the file lacks (the program ended before its fold) is copied aside with the file, then folded
// in, and the clerk is told where the copy is.
TEST(OpeningUnchanged, AJournalOfTheSamePlanOpensWholeAndWorkItHoldsIsFoldedAfterACopy)
{
    QTemporaryDir dir;
    const QString live = planIn(dir, u"live"_s);
    addTeachers(live, 0, 10);

    // Every commit folded, the journal still there: opened as it is, nothing copied or said.
    const QString folded = planIn(dir, u"folded"_s);
    {
        Database db;
        ASSERT_TRUE(db.open(live).ok());
        addTeachers(db, 10, 5);
        for (const QString& end : {QString(), u"-wal"_s})
            ASSERT_TRUE(QFile::copy(live + end, folded + end));
    }
    ASSERT_GT(QFileInfo(folded + u"-wal"_s).size(), 0);
    {
        Database db;
        ASSERT_TRUE(db.open(folded).ok());
        EXPECT_TRUE(db.openingNotice().isEmpty()) << qPrintable(db.openingNotice());
    }
    EXPECT_TRUE(foldersBeside(folded).isEmpty());
    EXPECT_EQ(teacherCount(folded), 15);

    // The last twenty teachers in the journal alone.
    const QString leftover = planIn(dir, u"leftover"_s);
    leaveUnfolded(live, leftover, 100);
    if (HasFatalFailure())
        return;
    const PlanFiles before = filesOf(leftover);
    {
        Database db;
        ASSERT_TRUE(db.open(leftover).ok());
        const QString kept = QFileInfo(leftover).absolutePath() + u"/dbLumo.db-并入日志前-1"_s;
        EXPECT_TRUE(db.openingNotice().contains(QDir::toNativeSeparators(kept))) << qPrintable(db.openingNotice());
        EXPECT_TRUE(db.openingNotice().contains(u"已把它并入数据库文件"_s)) << qPrintable(db.openingNotice());
        EXPECT_EQ(bytesOf(kept + u"/dbLumo.db"_s), before.file);
        EXPECT_EQ(bytesOf(kept + u"/dbLumo.db-wal"_s), before.journal);
        EXPECT_EQ(QDir(kept).entryList(QDir::Files), (QStringList{u"dbLumo.db"_s, u"dbLumo.db-wal"_s}));
    }
    // Folded: the file alone holds the journal's work.
    EXPECT_FALSE(QFileInfo::exists(leftover + u"-wal"_s));
    EXPECT_EQ(teacherCount(leftover), 35);
}

// A plan refused after it was read whole (here, a newer program's): its file, a journal and an
// index left beside it by a program that ended without closing keep every byte, and where none
// lay beside it none is left.
TEST(OpeningUnchanged, ARefusedPlanKeepsItsJournalAndIndexOrGetsNone)
{
    QTemporaryDir dir;
    const QString live = planIn(dir, u"live"_s);
    const QString alone = planIn(dir, u"alone"_s);
    const QString leftover = planIn(dir, u"leftover"_s);
    {
        Database db;
        ASSERT_TRUE(db.open(live).ok());
        addTeachers(db, 0, 5);
        ASSERT_TRUE(execute(db.connection(), u"PRAGMA user_version = 999"_s).ok());
        for (const QString& end : {QString(), u"-wal"_s, u"-shm"_s})
            ASSERT_TRUE(QFile::copy(live + end, leftover + end));
    }
    ASSERT_TRUE(QFile::copy(live, alone));
    for (const QString& path : {alone, leftover}) {
        SCOPED_TRACE(path.toStdString());
        const PlanFiles before = filesOf(path);
        ASSERT_EQ(before.index.has_value(), path == leftover);
        Database db;
        const Status s = db.open(path);
        ASSERT_FALSE(s.ok());
        EXPECT_EQ(s.error(), u"该数据库由更新版本的程序建立，本程序不能打开它。"_s);
        EXPECT_EQ(filesOf(path), before);
    }
}

// A plan the system opens for reading only although writing was asked for: refused at opening,
// naming why (a share or an access list refusing what the file's mode allows, a full disk, a
// failing disk), nothing made beside.
TEST(OpeningUnchanged, AFileOpenedOnlyForReadingIsRefusedAtOpening)
{
    QTemporaryDir dir;
    const QString path = planIn(dir, u"plan"_s);
    addTeachers(path, 0, 3);
    const PlanFiles before = filesOf(path);
    struct Case {
        int error;
        QString shown;   // what the message as shown says: with an error number, first (its cause)
    };
    const Case cases[] = {
        {0, u"系统不允许本程序写入数据库文件“"_s + QDir::toNativeSeparators(path)},
        {EIO, u"读写磁盘时出错（磁盘或U盘可能有故障或已被拔出）。"_s},
        {ENOSPC, u"磁盘空间已满。"_s},
    };
    FaultVfs::install();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        FaultVfs::arm(FaultVfs::Fault::WriteOpenRefused, u"/dbLumo.db"_s, 0, c.error);
        Database db;
        const Status s = db.open(path);
        const bool struck = FaultVfs::struck();
        FaultVfs::disarm();
        ASSERT_TRUE(struck);
        ASSERT_FALSE(s.ok());
        const QString shown = FailureDetail::split(s.error()).first;
        EXPECT_TRUE(c.error == 0 ? shown.contains(c.shown) : shown.startsWith(c.shown)) << qPrintable(shown);
        if (c.error != 0) {
            EXPECT_FALSE(shown.contains(u"安全设置"_s)) << qPrintable(shown);
        }
        EXPECT_FALSE(db.isOpen());
        EXPECT_EQ(filesOf(path), before);
    }
    Database db;
    ASSERT_TRUE(db.open(path).ok());
}

// The journal's index beside a plan that the system will not open (its mode allowing it): named,
// with the system's reason, and nothing changes.
TEST(OpeningUnchanged, AnIndexTheSystemWillNotOpenIsNamed)
{
    QTemporaryDir dir;
    const QString live = planIn(dir, u"live"_s);
    const QString path = planIn(dir, u"plan"_s);
    {
        Database db;
        ASSERT_TRUE(db.open(live).ok());
        addTeachers(db, 0, 3);
        for (const QString& end : {QString(), u"-wal"_s, u"-shm"_s})
            ASSERT_TRUE(QFile::copy(live + end, path + end));
    }
    const PlanFiles before = filesOf(path);
    ASSERT_TRUE(before.index.has_value());
    FaultVfs::install();
    FaultVfs::arm(FaultVfs::Fault::ShmOpenRefused, u"/dbLumo.db"_s);
    Database db;
    const Status s = db.open(path);
    const bool struck = FaultVfs::struck();
    FaultVfs::disarm();
    ASSERT_TRUE(struck);
    ASSERT_FALSE(s.ok());
    const QString shown = FailureDetail::split(s.error()).first;
    // The system's refusal, not a read-only folder: the folder lets the program write.
    EXPECT_TRUE(shown.startsWith(u"系统拒绝了本程序的读写（没有权限"_s)) << qPrintable(shown);
    EXPECT_TRUE(shown.contains(u"旁边的 dbLumo.db-shm 不能打开"_s)) << qPrintable(shown);
    EXPECT_EQ(filesOf(path), before);
    ASSERT_TRUE(db.open(path).ok());
}

// A second copy of the program opening a plan another one keeps open, whose journal holds work
// not yet folded in (a reader held the fold back): told the journal is that program's, live,
// not that the last one ended badly.
TEST(OpeningUnchanged, ALiveProgramsJournalIsSaidToBeLive)
{
    QTemporaryDir dir;
    const QString path = planIn(dir, u"plan"_s);
    addTeachers(path, 0, 10);
    Database first;
    ASSERT_TRUE(first.open(path).ok());
    HeldReader reader(path);
    addTeachers(first, 100, 20);
    ASSERT_FALSE(first.fileState().note().isEmpty()) << "the fixture is expected to leave work in the journal";
    Database second;
    ASSERT_TRUE(second.open(path).ok());
    const QString notice = second.openingNotice();
    EXPECT_TRUE(notice.contains(u"正在使用这个排课方案的另一个程序"_s)) << qPrintable(notice);
    EXPECT_FALSE(notice.contains(u"上次可能没有正常退出"_s)) << qPrintable(notice);
}

// A second copy of the program opening a plan another one keeps open takes the live program's
// journal index at its word, as SQLite's readers take it, only where every check of it holds and
// it vouches that each commit is folded into a file of the length it gives; anything else is told
// by the journal's bytes. Asked of a copy of the three files, each changed in one way.
TEST(OpeningUnchanged, ALiveIndexIsTakenAtItsWordOnlyWhereItVouchesForEveryFold)
{
    QTemporaryDir dir;
    const QString path = planIn(dir, u"plan"_s);
    addTeachers(path, 0, 10);
    Database first;
    ASSERT_TRUE(first.open(path).ok());
    addTeachers(first, 100, 20);
    ASSERT_TRUE(first.fileState().note().isEmpty()) << "the fixture's action is expected to be folded";
    const PlanFiles live = filesOf(path);
    ASSERT_TRUE(live.file && live.journal && live.index);
    ASSERT_GE(live.index->size(), 100);
    quint32 lastFrame;
    std::memcpy(&lastFrame, live.index->constData() + 16, sizeof lastFrame);
    ASSERT_GT(lastFrame, 0u) << "the fixture's journal is expected to hold the folded frames";

    const auto setWord = [](QByteArray& bytes, int at, quint32 value) { std::memcpy(bytes.data() + at, &value, sizeof value); };
    const struct {
        const char* change;
        std::function<void(PlanFiles&)> make;
        bool vouches;
    } cases[] = {
        {"as the live program keeps it", [](PlanFiles&) {}, true},
        {"its second header copy differs", [](PlanFiles& f) { (*f.index)[48 + 8] = char((*f.index)[48 + 8] ^ 1); }, false},
        {"its checksum does not hold",
         [](PlanFiles& f) {
             for (int copy : {0, 48})
                 (*f.index)[copy + 8] = char((*f.index)[copy + 8] ^ 1);
         },
         false},
        {"its salts are not the journal's", [](PlanFiles& f) { (*f.journal)[16] = char((*f.journal)[16] ^ 1); }, false},
        {"a frame not folded", [&](PlanFiles& f) { setWord(*f.index, 96, lastFrame - 1); }, false},
        {"the file longer than it gives", [](PlanFiles& f) { f.file->append(QByteArray(4096, '\0')); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        QTemporaryDir other;
        const QString copy = planIn(other, u"copy"_s);
        PlanFiles files = live;
        c.make(files);
        for (const auto& [end, bytes] : {std::pair{QString(), files.file}, {u"-wal"_s, files.journal}, {u"-shm"_s, files.index}}) {
            QFile out(copy + end);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(*bytes) == bytes->size());
        }
        const Result<PlanBytes::Header> header = PlanBytes::header(copy);
        ASSERT_TRUE(header.ok());
        EXPECT_EQ(PlanBytes::indexTellsFolded(copy, *header), c.vouches);
    }

    // Taken at its word, the plan opens in place: nothing copied aside, every teacher there.
    Database second;
    ASSERT_TRUE(second.open(path).ok());
    EXPECT_TRUE(second.openingNotice().isEmpty()) << qPrintable(second.openingNotice());
    EXPECT_TRUE(foldersBeside(path).isEmpty()) << qPrintable(foldersBeside(path).join(u' '));
    const Result<RowSet> teachers = selectRows(second.connection(), u"SELECT count(*) FROM 教师表"_s);
    ASSERT_TRUE(teachers.ok());
    EXPECT_EQ(teachers->rows.value(0).value(0).toInt(), 30);
}

// A read the disk fails at any point of the check (every read of it in turn, the file alone and
// a journal read through): named a failed read with what to do, never damage nor a backup to
// restore; nothing changes, nothing is left beside; the next try opens the plan.
TEST(OpeningUnchanged, AFailedReadAnywhereInTheCheckIsNamedAsSuchAndTheNextTryOpens)
{
    struct Case {
        const char* name;
        bool unfolded;       // the journal holds work the file lacks, so it is read through
        QString failing;     // the end of the name of the file whose read fails
    };
    const Case cases[] = {
        {"the file alone", false, u"/dbLumo.db"_s},
        {"a journal read through", true, u"/dbLumo.db-wal"_s},
    };
    FaultVfs::install();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString live = planIn(dir, u"live"_s);
        const QString path = planIn(dir, u"plan"_s);
        addTeachers(live, 0, 10);
        if (c.unfolded)
            leaveUnfolded(live, path, 100);
        else
            ASSERT_TRUE(QFile::copy(live, path));
        if (HasFatalFailure())
            return;
        const PlanFiles before = filesOf(path);
        int refused = 0;
        for (int skip = 0;; ++skip) {
            SCOPED_TRACE(skip);
            FaultVfs::arm(FaultVfs::Fault::ReadFails, c.failing, skip);
            Status opened;
            {
                Database db;
                opened = db.open(path);
            }
            const bool struck = FaultVfs::struck();
            FaultVfs::disarm();
            if (!struck)
                break;
            if (opened) {
                // The read failed once the plan was accepted (a fold came short): the plan is open
                // and its file its own; the next point starts from the files as they were.
                putBack(path, before);
                continue;
            }
            ++refused;
            const auto [sentence, detail] = FailureDetail::split(opened.error());
            EXPECT_TRUE(sentence.startsWith(u"读写磁盘时出错"_s)) << qPrintable(opened.error());
            EXPECT_FALSE(sentence.contains(u"已损坏"_s)) << qPrintable(opened.error());
            EXPECT_FALSE(sentence.contains(u"从最近的备份恢复"_s)) << qPrintable(opened.error());
            EXPECT_EQ(filesOf(path), before);
            EXPECT_TRUE(foldersBeside(path).isEmpty()) << qPrintable(foldersBeside(path).join(u' '));
            if (HasFailure())
                return;
        }
        // The check failed at each of its reads in turn; then the plan opened whole.
        EXPECT_GE(refused, 3);
        EXPECT_EQ(teacherCount(path), c.unfolded ? 30 : 10);
    }
}

// A copy that stopped short of its end: its length is no whole number of pages, or fewer pages
// than its header gives. SQLite would read the missing bytes as zeros; it is damaged.
TEST(OpeningUnchanged, AFileCutShortIsRefusedAsDamaged)
{
    QTemporaryDir dir;
    const QString whole = planIn(dir, u"whole"_s);
    addTeachers(whole, 0, 300);
    // Its last pages free (a table another tool made and dropped): SQLite reads them as nothing.
    onRawConnection(whole, [](QSqlDatabase& raw) {
        QSqlQuery q(raw);
        for (const char* sql : {"CREATE TABLE 临时 (内容 BLOB)", "INSERT INTO 临时 VALUES (zeroblob(40000))", "DROP TABLE 临时"})
            ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << sql;
    });
    // Beside a copy of it, a journal of the same plan holding work the file lacks, but none of the
    // pages cut off.
    const QString unfolded = planIn(dir, u"unfolded"_s);
    leaveUnfolded(whole, unfolded, 1000);
    if (HasFatalFailure())
        return;
    ASSERT_EQ(QFileInfo(unfolded).size(), QFileInfo(whole).size());
    for (const bool withJournal : {false, true}) {
        for (const int cut : {1, 10, 4096}) {
            SCOPED_TRACE(cut);
            SCOPED_TRACE(withJournal);
            const QString path = planIn(dir, u"cut"_s + QString::number(cut) + (withJournal ? u"j"_s : QString()));
            ASSERT_TRUE(QFile::copy(withJournal ? unfolded : whole, path));
            if (withJournal) {
                ASSERT_TRUE(QFile::copy(unfolded + u"-wal"_s, path + u"-wal"_s));
            }
            ASSERT_TRUE(QFile::resize(path, QFileInfo(whole).size() - cut));
            const PlanFiles before = filesOf(path);
            for (const bool readOnly : {false, true}) {
                Database db;
                const Status s = readOnly ? db.openReadOnly(path) : db.open(path);
                ASSERT_FALSE(s.ok()) << readOnly;
                EXPECT_TRUE(s.error().contains(withJournal ? u"已损坏（完整性检查未通过），旁边的日志文件 dbLumo.db-wal 也不能使它完整"_s
                                                           : u"已损坏：它的长度不是整数个数据页"_s))
                    << qPrintable(s.error());
                EXPECT_EQ(filesOf(path), before);
                EXPECT_TRUE(foldersBeside(path).isEmpty());
            }
        }
    }
}

// What opening says where there is no plan to open: each cause once, and a file of no length
// told apart from a new folder, a folder where the file should be, a journal without its file.
TEST(OpeningUnchanged, EachRefusalAtOpeningNamesItsCauseOnce)
{
    struct Case {
        const char* name;
        std::function<void(const QString& path)> make;
        QString said;
    };
    const Case cases[] = {
        {"a file of no length", [](const QString& path) { ASSERT_TRUE(QFile(path).open(QIODevice::WriteOnly)); },
         u"是一个空文件（长度为 0 字节），里面没有排课方案"_s},
        {"a folder where the file should be", [](const QString& path) { ASSERT_TRUE(QDir().mkdir(path)); },
         u"的位置上是一个文件夹，不是数据库文件。请把这个名为 dbLumo.db 的文件夹改名或移走"_s},
        {"a journal without its file",
         [](const QString& path) {
             QTemporaryDir other;
             const QString live = other.filePath(u"dbLumo.db"_s);
             leaveUnfolded(live, other.filePath(u"copy"_s), 0);
             ASSERT_TRUE(QFile::copy(other.filePath(u"copy-wal"_s), path + u"-wal"_s));
         },
         u"”中没有数据库文件 dbLumo.db，只有它的日志文件 dbLumo.db-wal"_s},
        {"a rollback journal without its file",
         [](const QString& path) {
             QTemporaryDir other;
             const QString live = other.filePath(u"dbLumo.db"_s);
             addTeachers(live, 0, 10);
             leaveHotJournal(live, other.filePath(u"copy"_s), 100, 400);
             ASSERT_TRUE(QFile::copy(other.filePath(u"copy-journal"_s), path + u"-journal"_s));
         },
         u"”中没有数据库文件 dbLumo.db，只有它的日志文件 dbLumo.db-journal"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = planIn(dir, u"plan"_s);
        c.make(path);
        if (HasFatalFailure())
            return;
        const PlanFiles before = filesOf(path);
        const bool folder = QFileInfo(path).isDir();
        Database db;
        const Status s = db.open(path);
        ASSERT_FALSE(s.ok());
        EXPECT_TRUE(s.error().contains(c.said)) << qPrintable(s.error());
        EXPECT_EQ(filesOf(path), before);
        EXPECT_EQ(QFileInfo(path).isDir(), folder);
    }

    // A full disk: its cause leads the message as shown, and only there.
    QTemporaryDir dir;
    const QString path = planIn(dir, u"full"_s);
    addTeachers(path, 0, 1);
    FaultVfs::install();
    FaultVfs::arm(FaultVfs::Fault::ShmFull, u"/dbLumo.db"_s);
    Database db;
    const Status s = db.open(path);
    FaultVfs::disarm();
    ASSERT_FALSE(s.ok());
    const QString shown = FailureDetail::split(s.error()).first;
    EXPECT_TRUE(shown.startsWith(u"磁盘空间已满。无法打开数据库文件“dbLumo.db”。"_s)) << qPrintable(shown);
    EXPECT_EQ(shown.count(u"磁盘空间已满"_s), 1) << qPrintable(shown);
}

// A fold stopped part way (a full disk, a kill while it writes): the file is shorter than its
// header says while its journal holds every page it lacks, and SQLite reads the two whole. Such a
// plan opens whole, copied aside and folded as any journal holding work the file lacks; never
// refused as damaged nor sent to a backup.
TEST(OpeningUnchanged, AFoldCutShortOpensWholeWithItsJournal)
{
    QTemporaryDir dir;
    const QString live = planIn(dir, u"live"_s);
    const QString path = planIn(dir, u"plan"_s);
    addTeachers(live, 0, 10);
    // Enough work in the journal alone that the fold grows the file by many pages.
    leaveUnfolded(live, path, 100, 3000);
    if (HasFatalFailure())
        return;
    const PlanFiles leftover = filesOf(path);
    FaultVfs::install();
    struct Way {
        const char* name;
        // Stops the opening's fold of the leftover journal at its `write`-th write of the file;
        // false once the fold has fewer writes.
        std::function<bool(const QString& path, int write)> stop;
    };
    const Way ways[] = {
        {"a full disk",
         [](const QString& at, int write) {
             FaultVfs::arm(FaultVfs::Fault::DiskFull, u"/dbLumo.db"_s, write);
             {
                 Database db;
                 EXPECT_TRUE(db.open(at).ok());
             }
             const bool struck = FaultVfs::struck();
             FaultVfs::disarm();
             return struck;
         }},
        {"a kill",
         [](const QString& at, int write) {
             return bool(runKilledChild([&] {
                 FaultVfs::arm(FaultVfs::Fault::Killed, u"/dbLumo.db"_s, write);
                 Database db;
                 static_cast<void>(db.open(at));
             }));
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        int cut = 0;
        for (int write = 0;; ++write) {
            SCOPED_TRACE(write);
            putBack(path, leftover);
            if (!way.stop(path, write))
                break;
            const Result<PlanBytes::Header> header = PlanBytes::header(path);
            ASSERT_TRUE(header.ok());
            if (PlanBytes::cutShort(*header))
                ++cut;
            ASSERT_TRUE(wholeThroughJournal(path));
            const PlanFiles stopped = filesOf(path);
            EXPECT_EQ(teacherCount(path), 3010);
            EXPECT_EQ(filesOf(path), stopped) << "read only, the plan changed";
            Database db;
            const Status opened = db.open(path);
            ASSERT_TRUE(opened.ok()) << qPrintable(opened.error());
            EXPECT_TRUE(db.openingNotice().contains(u"已把它并入数据库文件"_s)) << qPrintable(db.openingNotice());
            db.close();
            EXPECT_FALSE(QFileInfo::exists(path + u"-wal"_s));
            EXPECT_TRUE(wholeAlone(path));
            EXPECT_EQ(teacherCount(path), 3010);
            if (HasFailure())
                return;
        }
        // The fold was cut with the file short of its header at several points.
        EXPECT_GE(cut, 3);
    }
}

// A rollback journal SQLite would play into the file at its first read is judged with the file:
// the plan's own (a crash in the middle of an action) opens whole, both files copied aside
// first; another plan's is named as not belonging, never played, and neither file changes. Read
// only, neither is played into the file.
TEST(OpeningUnchanged, AHotRollbackJournalIsJudgedWithItsFile)
{
    QTemporaryDir dir;
    const QString live = planIn(dir, u"live"_s);
    addTeachers(live, 0, 10);
    const QString own = planIn(dir, u"own"_s);
    leaveHotJournal(live, own, 100, 400);
    // Another copy of the plan, grown apart, leaves its own journal beside the first.
    const QString other = planIn(dir, u"other"_s);
    const QString elsewhere = planIn(dir, u"elsewhere"_s);
    ASSERT_TRUE(QFile::copy(live, other));
    addTeachers(other, 1000, 600);
    leaveHotJournal(other, elsewhere, 5000, 400);
    const QString foreign = planIn(dir, u"foreign"_s);
    ASSERT_TRUE(QFile::copy(live, foreign));
    ASSERT_TRUE(QFile::copy(elsewhere + u"-journal"_s, foreign + u"-journal"_s));
    if (HasFatalFailure())
        return;
    ASSERT_FALSE(wholeAlone(own)) << "the fixture is expected to be damaged without its journal";
    ASSERT_TRUE(wholeThroughJournal(own));
    ASSERT_TRUE(wholeAlone(foreign));
    ASSERT_FALSE(wholeThroughJournal(foreign)) << "the fixture is expected to read damaged through the journal";

    {
        SCOPED_TRACE("another plan's");
        const PlanFiles before = filesOf(foreign);
        for (const bool readOnly : {true, false}) {
            Database db;
            const Status s = readOnly ? db.openReadOnly(foreign) : db.open(foreign);
            ASSERT_FALSE(s.ok()) << readOnly;
            EXPECT_TRUE(s.error().contains(u"旁边的 dbLumo.db-journal 不属于这个文件"_s)) << qPrintable(s.error());
            EXPECT_EQ(filesOf(foreign), before);
            EXPECT_TRUE(foldersBeside(foreign).isEmpty()) << qPrintable(foldersBeside(foreign).join(u' '));
        }
    }
    // The plan's own: an unfinished save, undone by playing it back. The copied file alone is a
    // way back only where the save had written none of its pages to it yet (stopped once its
    // journal was on the disk): the file as it was before the save, beside that journal.
    const QString unwritten = planIn(dir, u"unwritten"_s);
    ASSERT_TRUE(QFile::copy(live, unwritten));
    ASSERT_TRUE(QFile::copy(own + u"-journal"_s, unwritten + u"-journal"_s));
    ASSERT_TRUE(wholeAlone(unwritten));
    // A save renaming every teacher in place, stopped with some of its pages written: the file
    // alone passes SQLite's check while holding some teachers renamed and not others.
    const QString wide = planIn(dir, u"wide"_s);
    {
        Database db;
        ASSERT_TRUE(db.open(wide).ok());
        Transaction tx(db.connection());
        for (int i = 0; i < 800; ++i)
            ASSERT_TRUE(execute(db.connection(), u"INSERT INTO 教师表 (教师名) VALUES (?)"_s,
                                {QVariant(u"教师甲"_s + QString::number(1000 + i) + QString(30, u'长'))})
                            .ok());
        ASSERT_TRUE(tx.commit().ok());
    }
    const QString halfSaved = planIn(dir, u"halfsaved"_s);
    onRawConnection(wide, [&](QSqlDatabase& raw) {
        QSqlQuery q(raw);
        for (const char* sql : {"PRAGMA journal_mode = DELETE", "PRAGMA cache_size = 10", "BEGIN",
                                "UPDATE 教师表 SET 教师名 = replace(教师名, '甲', '乙')"})
            ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << sql;
        for (const QString& end : {QString(), u"-journal"_s})
            ASSERT_TRUE(QFile::copy(wide + end, halfSaved + end));
        ASSERT_TRUE(q.exec(u"ROLLBACK"_s));
    });
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(wholeAlone(halfSaved));
    const QStringList mixed = namesAlone(halfSaved).value_or(QStringList());
    ASSERT_TRUE(!mixed.filter(u"甲"_s).isEmpty() && !mixed.filter(u"乙"_s).isEmpty())
        << "the fixture's file alone is expected to hold part of the save";
    struct Own {
        const char* name;
        QString path;
        int teachers;
        bool wayBack;
    };
    const Own owns[] = {
        {"pages of the save written", own, 10, false},
        {"pages of the save written, the file alone passing the check", halfSaved, 800, false},
        {"no page written yet", unwritten, 10, true},
    };
    for (const Own& c : owns) {
        SCOPED_TRACE(c.name);
        const PlanFiles before = filesOf(c.path);
        const auto journal = before.rollback;
        EXPECT_EQ(teacherCount(c.path), c.teachers);
        EXPECT_EQ(filesOf(c.path), before);
        Database db;
        const Status opened = db.open(c.path);
        ASSERT_TRUE(opened.ok()) << qPrintable(opened.error());
        const QString notice = db.openingNotice();
        const QString kept = QFileInfo(c.path).absolutePath() + u"/dbLumo.db-按日志恢复前-1"_s;
        EXPECT_TRUE(notice.contains(u"dbLumo.db-journal 中记着一次没有完成的保存"_s)) << qPrintable(notice);
        EXPECT_FALSE(notice.contains(u"并入"_s)) << qPrintable(notice);
        EXPECT_TRUE(notice.contains(QDir::toNativeSeparators(kept))) << qPrintable(notice);
        EXPECT_EQ(notice.contains(u"替换数据文件夹中的 dbLumo.db，"_s), c.wayBack) << qPrintable(notice);
        EXPECT_EQ(notice.contains(u"只有连同旁边的 dbLumo.db-journal 一起才完整"_s), !c.wayBack) << qPrintable(notice);
        EXPECT_EQ(bytesOf(kept + u"/dbLumo.db"_s), before.file);
        EXPECT_EQ(bytesOf(kept + u"/dbLumo.db-journal"_s), journal);
        db.close();
        EXPECT_EQ(teacherCount(c.path), c.teachers);
        EXPECT_TRUE(wholeAlone(c.path));
        if (c.wayBack) {
            // As told: the copied file is the plan as it was.
            ASSERT_TRUE(QFile::remove(c.path));
            ASSERT_TRUE(QFile::copy(kept + u"/dbLumo.db"_s, c.path));
            EXPECT_EQ(teacherCount(c.path), c.teachers);
            EXPECT_TRUE(wholeAlone(c.path));
        }
    }
}

// A start killed at any point while it copies the plan aside before a fold: no numbered copy
// holds less than the plan, and the next start removes what the killed one left and keeps a
// whole copy under the lowest number.
TEST(OpeningUnchanged, ACopyAsideKilledPartWayLeavesNoTornCopy)
{
    QTemporaryDir dir;
    const QString live = planIn(dir, u"live"_s);
    const QString path = planIn(dir, u"plan"_s);
    addTeachers(live, 0, 10);
    leaveUnfolded(live, path, 100);
    if (HasFatalFailure())
        return;
    const PlanFiles leftover = filesOf(path);
    const QString first = QFileInfo(path).absolutePath() + u"/dbLumo.db-并入日志前-1"_s;
    int killed = 0;
    for (int at = 0;; ++at) {
        SCOPED_TRACE(at);
        putBack(path, leftover);
        const bool dead = runKilledChild([&] {
            int calls = 0;
            FileFaults::setHook([&](FileFaults::Point) {
                if (calls++ == at)
                    ::raise(SIGKILL);
                return FileFaults::Fault::None;
            });
            Database db;
            static_cast<void>(db.open(path));
        });
        if (!dead)
            break;
        ++killed;
        // Whatever is numbered is whole.
        for (const QString& copy : numberedCopies(path)) {
            EXPECT_EQ(copy, u"dbLumo.db-并入日志前-1"_s);
            EXPECT_EQ(bytesOf(first + u"/dbLumo.db"_s), leftover.file);
            EXPECT_EQ(bytesOf(first + u"/dbLumo.db-wal"_s), leftover.journal);
        }
        const bool numbered = !numberedCopies(path).isEmpty();
        Database db;
        const Status opened = db.open(path);
        ASSERT_TRUE(opened.ok()) << qPrintable(opened.error());
        db.close();
        // Only the copies this start and a killed one that finished made; nothing unfinished.
        EXPECT_EQ(foldersBeside(path).size(), numbered ? 2 : 1) << qPrintable(foldersBeside(path).join(u' '));
        EXPECT_EQ(numberedCopies(path).size(), foldersBeside(path).size());
        EXPECT_EQ(bytesOf(first + u"/dbLumo.db"_s), leftover.file);
        EXPECT_EQ(bytesOf(first + u"/dbLumo.db-wal"_s), leftover.journal);
        EXPECT_EQ(teacherCount(path), 30);
        if (HasFailure())
            return;
    }
    EXPECT_GE(killed, 5);
}

// The way back told after the opening folded a leftover journal holds however the program ended:
// killed right after, it leaves no journal a later start would fold again, and the copied file put
// back as told is the plan as it was before the fold.
TEST(OpeningUnchanged, TheWayBackAfterAFoldHoldsAfterAKill)
{
    QTemporaryDir dir;
    const QString live = planIn(dir, u"live"_s);
    const QString path = planIn(dir, u"plan"_s);
    addTeachers(live, 0, 10);
    leaveUnfolded(live, path, 100);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(runKilledChild([&] {
        Database db;
        if (db.open(path).ok() && db.openingNotice().contains(u"已把它并入数据库文件"_s))
            ::raise(SIGKILL);
    }));
    EXPECT_EQ(QFileInfo(path + u"-wal"_s).size(), 0) << "a folded journal is left to be folded again";
    const QString kept = QFileInfo(path).absolutePath() + u"/dbLumo.db-并入日志前-1"_s;
    ASSERT_TRUE(QFileInfo::exists(kept + u"/dbLumo.db"_s));
    // A later start finds nothing to fold.
    {
        Database db;
        ASSERT_TRUE(db.open(path).ok());
        EXPECT_TRUE(db.openingNotice().isEmpty()) << qPrintable(db.openingNotice());
        EXPECT_EQ(teacherCount(path), 30);
    }
    ASSERT_TRUE(runKilledChild([&] {
        Database db;
        if (db.open(path).ok())
            ::raise(SIGKILL);
    }));
    // As told: the copied file put back, a journal still beside it moved out of the folder.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::copy(kept + u"/dbLumo.db"_s, path));
    if (QFileInfo::exists(path + u"-wal"_s)) {
        ASSERT_TRUE(QFile::rename(path + u"-wal"_s, dir.filePath(u"moved-wal"_s)));
    }
    const auto before = bytesOf(path);
    Database db;
    ASSERT_TRUE(db.open(path).ok());
    EXPECT_TRUE(db.openingNotice().isEmpty()) << qPrintable(db.openingNotice());
    EXPECT_EQ(numberedCopies(path).size(), 1);
    db.close();
    EXPECT_EQ(teacherCount(path), 10);
    EXPECT_EQ(bytesOf(path), before);
}

// Frames a journal holds past its last commit (an action cut off while it was written) are
// never read by SQLite: a journal whose every commit is in the file holds nothing the file lacks,
// whatever follows its last commit. Opened as it is, nothing copied aside or told.
TEST(OpeningUnchanged, FramesAfterTheLastCommitAreNoWorkOfThePlan)
{
    QTemporaryDir dir;
    const QString live = planIn(dir, u"live"_s);
    const QString path = planIn(dir, u"plan"_s);
    addTeachers(live, 0, 10);
    {
        // Two actions in the journal alone.
        Database db;
        ASSERT_TRUE(db.open(live).ok());
        HeldReader reader(live);
        addTeachers(db, 10, 5);
        addTeachers(db, 100, 300);
        ASSERT_TRUE(QFile::copy(live, path));
        ASSERT_TRUE(QFile::copy(live + u"-wal"_s, path + u"-wal"_s));
    }
    // The last action's commit frame cut off: its other frames stay, committed by nothing. Then
    // SQLite folds what it reads of the journal (the first action) into the file, and the program
    // ends before the journal is removed.
    const Result<PlanBytes::Header> header = PlanBytes::header(path);
    ASSERT_TRUE(header.ok());
    ASSERT_TRUE(QFile::resize(path + u"-wal"_s, QFileInfo(path + u"-wal"_s).size() - 24 - header->pageSize));
    const auto journal = bytesOf(path + u"-wal"_s);
    onRawConnection(path, [](QSqlDatabase& raw) { ASSERT_TRUE(QSqlQuery(raw).exec(u"PRAGMA wal_checkpoint(PASSIVE)"_s)); });
    QFile::remove(path + u"-shm"_s);
    putBack(path, {bytesOf(path), journal, std::nullopt, std::nullopt});
    const Result<PlanBytes::Journal> cut = PlanBytes::journal(path);
    ASSERT_TRUE(cut.ok());
    ASSERT_TRUE(cut->holdsCommits()) << "the fixture's first action is expected in the journal";
    const PlanFiles before = filesOf(path);
    EXPECT_EQ(teacherCount(path), 15);
    Database db;
    ASSERT_TRUE(db.open(path).ok());
    EXPECT_TRUE(db.openingNotice().isEmpty()) << qPrintable(db.openingNotice());
    EXPECT_TRUE(foldersBeside(path).isEmpty()) << qPrintable(foldersBeside(path).join(u' '));
    db.close();
    EXPECT_EQ(teacherCount(path), 15);
    EXPECT_EQ(bytesOf(path), before.file);
}

// A power cut while a fold writes page 1 can leave the file's header zeroed or garbled while the
// journal beside it holds page 1 whole (and a program that was running leaves the journal's index
// too). SQLite reads the two whole, the header from the journal: the plan opens whole, copied
// aside and folded as for a fold cut short, the clerk told; the copied file alone is no way back.
TEST(OpeningUnchanged, ATornHeaderBesideAJournalHoldingPageOneOpensWhole)
{
    QTemporaryDir dir;
    const QString live = planIn(dir, u"live"_s);
    addTeachers(live, 0, 10);
    const QString unfolded = planIn(dir, u"unfolded"_s);
    // Enough teachers that the file grows: the journal's commit holds page 1.
    leaveUnfolded(live, unfolded, 100, 300, true);
    if (HasFatalFailure())
        return;
    const Result<PlanBytes::Journal> wal = PlanBytes::journal(unfolded);
    ASSERT_TRUE(wal.ok());
    ASSERT_TRUE(wal->pages.contains(1)) << "the fixture's journal is expected to hold page 1";
    const Result<PlanBytes::Header> header = PlanBytes::header(unfolded);
    ASSERT_TRUE(header.ok() && header->pageSize > 0);
    const PlanFiles left = filesOf(unfolded);
    ASSERT_TRUE(left.index.has_value());

    QRandomGenerator garble(7);
    const auto garbled = [&](qsizetype size) {
        QByteArray bytes(size, Qt::Uninitialized);
        for (char& b : bytes)
            b = char(garble.bounded(256));
        return bytes;
    };
    struct Damage {
        const char* name;
        qsizetype at;
        QByteArray bytes;
    };
    const Damage damages[] = {
        {"bytes 0-511 zeroed", 0, QByteArray(512, '\0')},
        {"bytes 0-511 garbled", 0, garbled(512)},
        {"bytes 0-99 garbled", 0, garbled(100)},
        {"the page size garbled", 16, QByteArray("\x5a\x3c", 2)},
        {"all of page 1 zeroed", 0, QByteArray(header->pageSize, '\0')},
    };
    for (const Damage& damage : damages) {
        for (const bool withIndex : {true, false}) {
            SCOPED_TRACE(withIndex ? "with the index" : "without the index");
            SCOPED_TRACE(damage.name);
            const QString path = planIn(dir, u"torn"_s);
            PlanFiles torn = left;
            torn.file->replace(damage.at, damage.bytes.size(), damage.bytes);
            if (!withIndex)
                torn.index.reset();
            putBack(path, torn);
            if (HasFatalFailure())
                return;
            const Result<PlanBytes::Header> tornHeader = PlanBytes::header(path);
            ASSERT_TRUE(tornHeader.ok());
            ASSERT_EQ(tornHeader->pageSize, 0) << "the header is expected unreadable";

            // Read only, the plan reads whole and nothing changes.
            EXPECT_EQ(teacherCount(path), 310);
            EXPECT_EQ(filesOf(path), torn);
            Database db;
            const Status opened = db.open(path);
            ASSERT_TRUE(opened.ok()) << qPrintable(opened.error());
            const QString notice = db.openingNotice();
            const QString kept = QFileInfo(path).absolutePath() + u"/dbLumo.db-并入日志前-1"_s;
            EXPECT_TRUE(notice.contains(QDir::toNativeSeparators(kept))) << qPrintable(notice);
            EXPECT_TRUE(notice.contains(u"已把它并入数据库文件"_s)) << qPrintable(notice);
            EXPECT_TRUE(notice.contains(u"只有连同旁边的 dbLumo.db-wal 一起才完整"_s)) << qPrintable(notice);
            EXPECT_FALSE(notice.contains(u"如果发现排课方案不对"_s)) << qPrintable(notice);
            EXPECT_EQ(bytesOf(kept + u"/dbLumo.db"_s), torn.file);
            EXPECT_EQ(bytesOf(kept + u"/dbLumo.db-wal"_s), torn.journal);
            db.close();
            EXPECT_TRUE(wholeAlone(path));
            EXPECT_EQ(teacherCount(path), 310);
            if (HasFailure())
                return;
        }
    }
}

namespace {

// The file at `path` as a fold of the journal beside it leaves it, read from a copy folded there.
QByteArray foldedBytes(const QString& path)
{
    QTemporaryDir copy;
    const QString at = copy.filePath(u"dbLumo.db"_s);
    for (const QString& end : {QString(), u"-wal"_s})
        EXPECT_TRUE(QFile::copy(path + end, at + end));
    onRawConnection(at, [](QSqlDatabase& raw) {
        QSqlQuery q(raw);
        EXPECT_TRUE(q.exec(u"PRAGMA wal_checkpoint(TRUNCATE)"_s) && q.next() && q.value(0).toInt() == 0);
    });
    return bytesOf(at).value_or(QByteArray());
}

// `from` with the first `count` pages that `to` holds otherwise written over by `to`'s, in the
// order of their numbers, as a fold writes them: a fold from `from` to `to` killed part way.
QByteArray foldedPartWay(const QByteArray& from, const QByteArray& to, int pageSize, int count)
{
    QByteArray bytes = from;
    for (qsizetype at = 0; count > 0 && at < to.size(); at += pageSize) {
        const QByteArray page = to.mid(at, pageSize);
        if (from.mid(at, pageSize) == page)
            continue;
        if (bytes.size() < at + page.size())
            bytes.resize(at + page.size(), '\0');
        bytes.replace(at, page.size(), page);
        --count;
    }
    return bytes;
}

} // namespace

// A fold that does not grow the file (a clear, a save rewriting rows in place), killed part way,
// leaves the file holding some pages of a commit and not others, which may even pass SQLite's
// check alone while holding part of an action. The next start folds rightly; the copied file is
// offered as the way back only where it is a state the plan had (before the journal, or after one
// of its commits when an earlier fold stopped there whole), and taken back as told it is that
// state; a file whole alone that reads as the plan through its journal is said to be so;
// otherwise the notice says the plan is whole only with its journal.
TEST(OpeningUnchanged, TheWayBackAfterACutFoldIsOnlyAStateThePlanHad)
{
    QTemporaryDir dir;
    const QString live = planIn(dir, u"live"_s);
    {
        Database db;
        ASSERT_TRUE(db.open(live).ok());
        Transaction tx(db.connection());
        for (int i = 0; i < 400; ++i)
            ASSERT_TRUE(execute(db.connection(), u"INSERT INTO 教师表 (教师名) VALUES (?)"_s,
                                {QVariant(u"教师甲"_s + QString::number(1000 + i) + QString(30, u'长'))})
                            .ok());
        ASSERT_TRUE(tx.commit().ok());
    }
    const auto before = bytesOf(live);
    ASSERT_TRUE(before.has_value());
    // Two actions in the journal alone: every other teacher removed, then the rest renamed in place.
    const QString first = planIn(dir, u"first"_s);
    const QString both = planIn(dir, u"both"_s);
    {
        Database db;
        ASSERT_TRUE(db.open(live).ok());
        HeldReader reader(live);
        ASSERT_TRUE(execute(db.connection(), u"DELETE FROM 教师表 WHERE rowid % 2 = 0"_s).ok());
        for (const QString& end : {QString(), u"-wal"_s})
            ASSERT_TRUE(QFile::copy(live + end, first + end));
        ASSERT_TRUE(execute(db.connection(), u"UPDATE 教师表 SET 教师名 = replace(教师名, '甲', '乙')"_s).ok());
        for (const QString& end : {QString(), u"-wal"_s})
            ASSERT_TRUE(QFile::copy(live + end, both + end));
    }
    ASSERT_EQ(bytesOf(both), before) << "the fixture's journal is expected to hold both actions unfolded";
    const QByteArray afterFirst = foldedBytes(first);
    const QByteArray afterBoth = foldedBytes(both);
    ASSERT_EQ(afterBoth.size(), before->size()) << "the fixture's fold is expected inside the file's length";
    const auto journal = bytesOf(both + u"-wal"_s);
    const int pageSize = int(PlanBytes::header(both)->pageSize);
    const auto names = [](const QByteArray& file) {
        QTemporaryDir scratch;
        const QString at = scratch.filePath(u"dbLumo.db"_s);
        QFile f(at);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(file) == file.size());
        f.close();
        return namesAlone(at);
    };
    // The states the plan had, by the names they hold.
    const std::vector<QStringList> states{*names(*before), *names(afterFirst), *names(afterBoth)};
    ASSERT_TRUE(states[0] != states[1] && states[1] != states[2]);

    struct Fold {
        const char* name;
        QByteArray from;
        QByteArray to;
    };
    const Fold folds[] = {
        {"the whole journal folded from before it", *before, afterBoth},
        {"the last action folded after a fold of the first", afterFirst, afterBoth},
        {"the first action folded, a reader holding the second back", *before, afterFirst},
    };
    const QString path = planIn(dir, u"plan"_s);
    int offered = 0;
    int mixedButWhole = 0;
    for (const Fold& fold : folds) {
        SCOPED_TRACE(fold.name);
        for (int count = 0;; ++count) {
            SCOPED_TRACE(count);
            const QByteArray cut = foldedPartWay(fold.from, fold.to, pageSize, count);
            putBack(path, {cut, journal, std::nullopt, std::nullopt});
            if (HasFatalFailure())
                return;
            const std::optional<QStringList> alone = namesAlone(path);
            const bool aState = cut == *before || cut == afterFirst;
            const bool whole = alone && wholeAlone(path);
            if (!aState && whole && std::find(states.begin(), states.end(), *alone) == states.end())
                ++mixedButWhole;
            // Whole alone and reading as the plan through its journal: the file holds all its work.
            const bool holdsAll = !aState && cut != afterBoth && whole && *alone == states[2];
            Database db;
            const Status opened = db.open(path);
            ASSERT_TRUE(opened.ok()) << qPrintable(opened.error());
            const QString notice = db.openingNotice();
            db.close();
            EXPECT_EQ(namesAlone(path), states[2]);
            const bool done = cut == fold.to;
            if (cut == afterBoth) {
                // Folded whole already: nothing to fold, nothing told.
                EXPECT_TRUE(notice.isEmpty()) << qPrintable(notice);
                break;
            }
            const QString kept = QFileInfo(path).absolutePath() + u"/dbLumo.db-并入日志前-1"_s;
            EXPECT_TRUE(notice.contains(QDir::toNativeSeparators(kept))) << qPrintable(notice);
            EXPECT_EQ(bytesOf(kept + u"/dbLumo.db"_s), cut);
            EXPECT_EQ(bytesOf(kept + u"/dbLumo.db-wal"_s), journal);
            const bool wayBack = notice.contains(u"如果发现排课方案不对"_s);
            EXPECT_EQ(wayBack, aState) << qPrintable(notice);
            EXPECT_EQ(notice.contains(u"只有连同旁边的 dbLumo.db-wal 一起才完整"_s), !wayBack && !holdsAll) << qPrintable(notice);
            EXPECT_EQ(notice.contains(u"数据库文件单独已是一份完整的排课方案"_s), holdsAll) << qPrintable(notice);
            EXPECT_EQ(notice.contains(u"单独不是"_s), !wayBack && !holdsAll) << qPrintable(notice);
            if (wayBack) {
                ++offered;
                // As told: the copied file put back, nothing beside it, is a state the plan had.
                ASSERT_TRUE(QFile::remove(path));
                ASSERT_TRUE(QFile::copy(kept + u"/dbLumo.db"_s, path));
                QFile::remove(path + u"-wal"_s);
                Database back;
                ASSERT_TRUE(back.open(path).ok());
                back.close();
                EXPECT_TRUE(wholeAlone(path));
                const std::optional<QStringList> taken = namesAlone(path);
                ASSERT_TRUE(taken.has_value());
                EXPECT_TRUE(*taken == states[0] || *taken == states[1]) << taken->size();
            }
            if (HasFailure() || done)
                break;
        }
        if (HasFailure())
            return;
    }
    // Offered where the file stood before the journal (the first and third folds not begun) and
    // after its first action (the second not begun, the third finished); and some files a fold
    // left part way passed SQLite's check alone while holding part of an action.
    EXPECT_EQ(offered, 4);
    EXPECT_GE(mixedButWhole, 1);
}

// A copy aside the system or the disk refuses, at each step: the plan is refused as it was, with
// one cause, the one the system gave, and a detail line in the clerk's words.
TEST(OpeningUnchanged, ACopyAsideThatFailsNamesItsOneCause)
{
    QTemporaryDir dir;
    const QString live = planIn(dir, u"live"_s);
    const QString path = planIn(dir, u"plan"_s);
    addTeachers(live, 0, 10);
    leaveUnfolded(live, path, 100);
    if (HasFatalFailure())
        return;
    const PlanFiles before = filesOf(path);
    using FileFaults::Fault;
    using FileFaults::Point;
    struct Case {
        const char* name;
        Point point;
        Fault fault;
        QString cause;
    };
    const QString refused = u"系统拒绝了本程序的读写（没有权限，多半是网络共享或安全设置不允许）。"_s;
    const QString full = u"磁盘空间已满。"_s;
    const QString broken = u"读写磁盘时出错（磁盘或U盘可能有故障或已被拔出）。"_s;
    const QString readOnly = u"文件夹或文件只读，不能写入。"_s;
    const Case cases[] = {
        {"the folder refused", Point::Create, Fault::Refused, refused},
        {"a write on a full disk", Point::Write, Fault::DiskFull, full},
        {"a sync the disk fails", Point::Sync, Fault::Fails, broken},
        {"the rename on a read-only disk", Point::Rename, Fault::ReadOnly, readOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileFaults::setHook([&](Point p) { return p == c.point ? c.fault : Fault::None; });
        Database db;
        const Status s = db.open(path);
        FileFaults::setHook({});
        ASSERT_FALSE(s.ok());
        const auto [shown, detail] = FailureDetail::split(s.error());
        EXPECT_TRUE(shown.startsWith(c.cause + u"无法打开数据库文件“dbLumo.db”。"_s)) << qPrintable(shown);
        EXPECT_TRUE(shown.contains(u"复制没有完成"_s)) << qPrintable(shown);
        for (const QString& other : {refused, full, broken, readOnly})
            EXPECT_EQ(shown.count(other), other == c.cause ? 1 : 0) << qPrintable(other);
        // Paths aside, the detail is Chinese.
        const QString words = QString(detail).remove(QRegularExpression(u"“[^”]*”"_s));
        EXPECT_FALSE(words.isEmpty());
        EXPECT_FALSE(words.contains(QRegularExpression(u"[A-Za-z]"_s))) << qPrintable(detail);
        EXPECT_EQ(filesOf(path), before);
        EXPECT_TRUE(foldersBeside(path).isEmpty()) << qPrintable(foldersBeside(path).join(u' '));
    }
    Database db;
    ASSERT_TRUE(db.open(path).ok());
}
