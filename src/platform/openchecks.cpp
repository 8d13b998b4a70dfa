#include "platform/openchecks.h"

#include "platform/connectionstate.h"
#include "platform/failuredetail.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QFile>
#include <QStorageInfo>

#include <sqlite3.h>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <sys/statvfs.h>
#endif

using namespace Qt::StringLiterals;

namespace {

QString shownPath(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

QString fileNamed(const QString& path)
{
    return u"数据库文件“"_s + shownPath(path) + u"”"_s;
}

QString journalName(const QString& path, QStringView end = OpenChecks::WriteAhead)
{
    return QFileInfo(path).fileName() + end;
}

// SQLite's primary result code behind a driver error (the driver may report extended codes).
int sqliteCode(const QSqlError& error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? (code & 0xFF) : -1;
}

constexpr int SqliteBusy = 5;
constexpr int SqliteLocked = 6;
constexpr int SqliteReadOnly = 8;
constexpr int SqliteCorrupt = 11;
constexpr int SqliteNotADatabase = 26;

// What the user may not do with a file beside the plan's (its journal and the journal's index):
// each is opened for reading and writing whenever the plan is.
QString sideFileProblem(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    for (const QString& end : {u"-wal"_s, u"-shm"_s}) {
        const QFileInfo side(path + end);
        if (!side.exists() || (side.isReadable() && side.isWritable()))
            continue;
        const QString advice = end == u"-shm"_s
            ? u"请让管理员给它读写权限，或在没有别的程序使用这个排课方案时把它删除（它只是日志的索引，不含排课数据），再启动本系统。"_s
            : u"请让管理员给它读写权限后再启动本系统（不要删除它：其中可能有尚未并入数据库文件的内容）。"_s;
        return fileNamed(path) + u"旁边的 "_s + name + end + u" 不能读写：本系统没有读写它的权限（它可能属于另一个用户），打开后任何保存都会失败。"_s
            + advice;
    }
    return {};
}

// The journal's index ("-shm") the system would not open at a connection's first read of a
// journalled plan, although its mode allows it (a share, an access list): SQLite says only that it
// could not open a file. Named with the system's reason; empty when it is not that.
QString indexRefusal(const QSqlDatabase& db, const QString& path)
{
    sqlite3* handle = ConnectionState::handleOf(db);
    if (!handle || sqlite3_extended_errcode(handle) != SQLITE_CANTOPEN)
        return {};
    const QString index = path + u"-shm"_s;
    // The write-ahead journal is the only other file SQLite opens then; one the system refuses is
    // named by its own reason (FailureDetail::journalCauseOf).
    if (!QFileInfo::exists(index) && QFileInfo::exists(path + u"-wal"_s))
        return {};
    const int error = sqlite3_system_errno(handle);
    return FailureDetail::attach(
        fileNamed(path) + u"旁边的 "_s + QFileInfo(index).fileName()
            + u" 不能打开（它是日志的索引，不含排课数据），打开后任何读取和保存都会失败。"
              u"请让管理员给它读写权限，或在没有别的程序使用这个排课方案时把它删除，再启动本系统。"_s,
        FailureDetail::withSystemReason(u"打开“"_s + shownPath(index) + u"”时出错"_s, error != 0 ? error : EACCES));
}

// Whether the disk holding `folder` takes no writes: the mount's own flag, as QStorageInfo reads
// it, without reading the whole table of mounts at every open.
bool readOnlyDisk(const QString& folder)
{
#ifdef Q_OS_UNIX
    struct statvfs disk = {};
    return ::statvfs(QFile::encodeName(folder).constData(), &disk) == 0 && (disk.f_flag & ST_RDONLY) != 0;
#else
    return QStorageInfo(folder).isReadOnly();
#endif
}

} // namespace

namespace OpenChecks {

QString foreignText(const QString& path)
{
    return fileNamed(path) + u"不是本系统的数据库（可能是别的程序的文件），本系统没有打开它，也没有改动它。"_s;
}

QString lockedText(const QString& path)
{
    return fileNamed(path)
        + u"正被另一个程序使用（已被锁定），现在无法打开。请关闭正在使用该文件的程序后再启动本系统。"_s;
}

QString errorText(const QSqlDatabase& db, const QString& path, const QSqlError& error)
{
    // SQLite calls a page the disk would not give a damaged one; the system's error number says.
    if (const QString failed = failedRead(db); !failed.isEmpty())
        return unreadText(path, failed);
    switch (sqliteCode(error)) {
    case SqliteBusy:
    case SqliteLocked:
        return lockedText(path);
    case SqliteCorrupt:
        return damagedText(path, false);
    case SqliteNotADatabase:
        return foreignText(path);
    default:
        if (const QString index = indexRefusal(db, path); !index.isEmpty())
            return index;
        // SQLite calls a file it could not size (the shared memory beside a journalled plan on a
        // full disk) a disk I/O error; the system's own error number says which.
        return FailureDetail::attach(QString(), FailureDetail::journalCauseOf(db, error.text()));
    }
}

QString readProblem(const QString& path)
{
    const QFileInfo file(path);
    if (file.isDir())
        return fileNamed(path) + u"的位置上是一个文件夹，不是数据库文件。请把这个名为 "_s + file.fileName()
            + u" 的文件夹改名或移走后再启动本系统。"_s;
    if (file.exists() && !file.isReadable())
        return fileNamed(path)
            + u"不能读取：本系统没有读取它的权限（它可能属于另一个用户）。请让管理员给这个文件读写权限后再启动本系统。"_s;
    const QFileInfo journal(path + u"-wal"_s);
    if (journal.exists() && !journal.isReadable())
        return fileNamed(path) + u"旁边的 "_s + journal.fileName()
            + u" 不能读取：本系统没有读取它的权限（它可能属于另一个用户）。请让管理员给它读写权限后再启动本系统。"_s;
    return {};
}

QString writeProblem(const QString& path)
{
    const QFileInfo file(path);
    const QString folder = file.absolutePath();
    if (!QFileInfo(folder).isDir())
        return u"数据文件夹“"_s + QDir::toNativeSeparators(folder) + u"”不存在。"_s;
    if (const QString unread = readProblem(path); !unread.isEmpty())
        return unread;
    if (readOnlyDisk(folder))
        return fileNamed(path)
            + u"所在的磁盘只允许读取（例如光盘、写保护的U盘或只读的网络共享），打开后任何保存都会失败。"
              u"请把数据文件夹复制到可以写入的磁盘上再打开。"_s;
    if (file.exists() && !file.isWritable())
        return fileNamed(path)
            + u"是只读文件，打开后任何保存都会失败。请在该文件的属性中取消“只读”后再启动本系统。"_s;
    if (const QString side = sideFileProblem(path); !side.isEmpty())
        return side;
    if (!QFileInfo(folder).isWritable())
        return u"数据文件夹“"_s + QDir::toNativeSeparators(folder)
            + u"”不能写入：本系统保存数据时要在数据库文件旁边建立临时文件。请给该文件夹写入权限，"
              u"或把数据文件夹复制到可以写入的位置后再打开。"_s;
    return {};
}

QString failedRead(const QSqlDatabase& db)
{
    sqlite3* handle = ConnectionState::handleOf(db);
    const int error = handle ? ConnectionState::readFailure(handle) : 0;
    return error == 0 ? QString() : FailureDetail::withSystemReason(u"读取数据库文件或它的日志文件时出错"_s, error);
}

Wholeness wholeness(const QSqlDatabase& db, const QString& path, bool pagesOnly)
{
    // The whole check, not the quick one: a copy torn while its journal was being folded in can
    // hold every page well formed, its tables short of rows their indexes still list, which only
    // the whole check compares. A file a finished fold left, as a live connection's journal index
    // vouches, is no torn copy: its pages are checked alone, which costs the same however many
    // rows the indexes list. It stops at the first fault; a page it could not read is a row of
    // its result like any fault, so the file layer is asked whether a read failed. A file that is
    // no database at all (SQLite opens any file lazily) fails it as such.
    QSqlQuery check(db);
    const bool ran = check.exec(pagesOnly ? u"PRAGMA quick_check(1)"_s : u"PRAGMA integrity_check(1)"_s);
    const bool fine = ran && check.next() && check.value(0).toString() == u"ok"_s && !check.next();
    const QSqlError error = check.lastError();
    check = QSqlQuery();
    if (const QString failed = failedRead(db); !failed.isEmpty())
        return {Wholeness::Unread, failed};
    if (fine)
        return {};
    if (!ran && sqliteCode(error) != SqliteCorrupt)
        return {Wholeness::Failed, errorText(db, path, error)};
    return {Wholeness::Damaged, {}};
}

// A file that fails the check may be a copy of the plan's file taken alone while its journal held
// work not yet folded in: the journal beside it may make it whole. Otherwise the last backup is
// the way back, after a copy of what there is.
QString damagedText(const QString& path, bool withJournal, bool cut, QStringView journalEnd)
{
    const QString journal = journalName(path, journalEnd);
    const QString backup = u"再把它们移出数据文件夹，重新启动本系统，用“一键恢复”从最近的备份恢复排课方案。"_s;
    if (withJournal)
        return fileNamed(path) + u"已损坏（完整性检查未通过），旁边的日志文件 "_s + journal
            + u" 也不能使它完整。为免损失更多数据，本系统没有打开它们，也没有改动它们。请先把这两个文件一起另外复制一份留存"
              u"（其中的数据仍可能抢救出来），"_s
            + backup;
    if (cut)
        return fileNamed(path)
            + u"已损坏：它的长度不是整数个数据页，或比文件头记下的页数短，是一个没有写完整或复制完整的文件。"
              u"本系统没有打开它，也没有改动它。如果它是从别处复制来的，请从原处重新复制一次（原处与它放在一起的日志文件 "_s
            + journal + u" 也要一起复制）；否则请先把它另外复制一份留存（其中的数据仍可能抢救出来），"_s + backup;
    return fileNamed(path)
        + u"已损坏（完整性检查未通过），为免损失更多数据，本系统没有打开它，也没有读取或改动其中的内容。"
          u"如果它是单独复制来的，请把原处与它放在一起的日志文件 "_s
        + journal
        + u" 也复制过来，放在它旁边，再重新启动本系统；找不到这个日志文件时，请先把它另外复制一份留存"
          u"（其中的数据仍可能抢救出来），再把它移出数据文件夹，重新启动本系统，用“一键恢复”从最近的备份恢复排课方案。"_s;
}

QString unreadText(const QString& path, const QString& words)
{
    return FailureDetail::attach(
        u"读取"_s + fileNamed(path)
            + u"时有一部分没能读出来，无法确认其中的内容是否完整；这多半是磁盘、U盘或网络共享一时出错，文件本身未必有问题。"
              u"本系统没有打开它，也没有改动它。"
              u"请先把它（旁边有 "_s
            + journalName(path)
            + u" 时连同这个日志文件）另外复制一份到别的磁盘留存，再重新启动本系统试一次；不要用“一键恢复”覆盖它。"
              u"多次重试仍读不出来时，请检查磁盘、U盘或网络共享。"_s,
        words);
}

QString foreignJournalText(const QString& path, QStringView journalEnd)
{
    const QString journal = journalName(path, journalEnd);
    return fileNamed(path) + u"旁边的 "_s + journal
        + u" 不属于这个文件：数据库文件本身完整，连同这个日志文件一起读却不完整（或两者的页面大小不同），"
          u"这个日志文件多半是另一份排课方案留下的（例如只把数据库文件从别处复制了回来）。"
          u"本系统没有打开它们，也没有改动它们，没有把这个日志文件并入数据库文件。请把 "_s
        + journal + u" 移到数据文件夹以外的地方（不要删除：其中可能有在别处所做的修改），再重新启动本系统。"_s;
}

QString emptyFileText(const QString& path)
{
    return fileNamed(path)
        + u"是一个空文件（长度为 0 字节），里面没有排课方案，多半是复制或保存时中断留下的。"
          u"本系统没有把它当作新方案，也没有改动它。如果排课方案在别处，请把它（连同旁边的日志文件 "_s
        + journalName(path)
        + u"，如果有）复制过来替换这个空文件；如果要从空白方案开始，请先把这个空文件移出数据文件夹，再重新启动本系统。"_s;
}

QString journalAloneText(const QString& path, QStringView journal)
{
    const QFileInfo file(path);
    return u"数据文件夹“"_s + QDir::toNativeSeparators(file.absolutePath()) + u"”中没有数据库文件 "_s + file.fileName()
        + u"，只有它的日志文件 "_s + journalName(path, journal)
        + u"（其中可能有排课方案的内容）。本系统没有新建方案，也没有改动这个日志文件。请把与它放在一起的 "_s
        + file.fileName() + u" 复制过来再启动本系统；如果要从空白方案开始，请先把 "_s + journalName(path, journal)
        + u" 移出数据文件夹。"_s;
}

QString openedReadOnlyText(const QString& path, int error)
{
    // A full or failing disk refuses the file's opening for writing too; its remedy is not a
    // permission.
    if (FailureDetail::isWriteError(error))
        return FailureDetail::attach(fileNamed(path) + u"不能以写入方式打开，打开后任何保存都会失败。"_s,
                                     FailureDetail::withSystemReason(u"以写入方式打开数据库文件时出错"_s, error));
    return u"系统不允许本程序写入"_s + fileNamed(path)
        + u"（文件的属性允许写入，但网络共享或文件的安全设置拒绝了），打开后任何保存都会失败。"
          u"请让管理员给这个文件写入权限，或把数据文件夹复制到可以写入的位置后再打开。"_s;
}

QString copyFailedText(const QString& path, const QString& words, QStringView journal)
{
    return FailureDetail::attach(
        fileNamed(path) + u"旁边的日志文件 "_s + journalName(path, journal)
            + u" 中有数据库文件里还没有的内容。并入之前要先把这两个文件一起复制一份留存，但复制没有完成，"
              u"所以本系统没有打开它们，也没有改动它们。请处理好复制失败的原因后再重新启动本系统。"_s,
        words);
}

QString newerVersionText()
{
    return u"该数据库由更新版本的程序建立，本程序不能打开它。"_s;
}

QString refusal(const QString& path, const QString& reason)
{
    // Attached again as they were: the cause leads the sentence where the message is shown
    // (FailureDetail::split), so it is not written into it here as well.
    const auto [said, driverText] = FailureDetail::parts(reason);
    return FailureDetail::attach(u"无法打开数据库文件“"_s + QFileInfo(path).fileName() + u"”。"_s + said, driverText);
}

QString writeRefusal(const QSqlDatabase& db, const QString& path)
{
    QSqlQuery probe(db);
    if (probe.exec(u"BEGIN IMMEDIATE"_s)) {
        probe.exec(u"ROLLBACK"_s);
        return {};
    }
    if (sqliteCode(probe.lastError()) == SqliteReadOnly) {
        // A journal the disk refuses makes SQLite say read-only too; the disk's reason is told.
        const QString said = probe.lastError().text();
        if (const QString journal = FailureDetail::journalCauseOf(db, said); journal != said)
            return FailureDetail::attach(fileNamed(path) + u"旁的日志文件不能写入，打开后任何保存都会失败。"_s,
                                         journal);
        return fileNamed(path) + u"只能读取，不能写入，打开后任何保存都会失败。"_s;
    }
    return errorText(db, path, probe.lastError());
}

} // namespace OpenChecks
