#include "platform/openchecks.h"

#include "platform/failuredetail.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStorageInfo>

using namespace Qt::StringLiterals;

namespace {

QString shownPath(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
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

QString lockedText(const QString& path)
{
    return u"数据库文件“"_s + shownPath(path)
        + u"”正被另一个程序使用（已被锁定），现在无法打开。请关闭正在使用该文件的程序后再启动本系统。"_s;
}

// A file that fails the check may be a copy of the plan's file taken alone while its journal held
// work not yet folded in: the journal beside it may make it whole. Otherwise the last backup is
// the way back.
QString damagedText(const QString& path)
{
    const QString journal = QFileInfo(path).fileName() + u"-wal"_s;
    return u"数据库文件“"_s + shownPath(path)
        + u"”已损坏（完整性检查未通过），为免损失更多数据，本系统没有打开它，也没有读取或改动其中的内容。"
          u"如果它是单独复制来的，请把原处与它放在一起的日志文件 "_s
        + journal
        + u" 也复制过来，放在它旁边，再重新启动本系统；找不到这个日志文件时，请先把它另外复制一份留存"
          u"（其中的数据仍可能抢救出来），再把它移出数据文件夹，重新启动本系统，用“一键恢复”从最近的备份恢复排课方案。"_s;
}

} // namespace

namespace OpenChecks {

QString foreignText(const QString& path)
{
    return u"数据库文件“"_s + shownPath(path)
        + u"”不是本系统的数据库（可能是别的程序的文件），本系统没有打开它，也没有改动它。"_s;
}

QString errorText(const QSqlDatabase& db, const QString& path, const QSqlError& error)
{
    switch (sqliteCode(error)) {
    case SqliteBusy:
    case SqliteLocked:
        return lockedText(path);
    case SqliteCorrupt:
        return damagedText(path);
    case SqliteNotADatabase:
        return foreignText(path);
    default:
        // SQLite calls a file it could not size (the shared memory beside a journalled plan on a
        // full disk) a disk I/O error; the system's own error number says which.
        return FailureDetail::attach(QString(), FailureDetail::journalCauseOf(db, error.text()));
    }
}

QString writeProblem(const QString& path)
{
    const QFileInfo file(path);
    const QString folder = file.absolutePath();
    if (!QFileInfo(folder).isDir())
        return u"数据文件夹“"_s + QDir::toNativeSeparators(folder) + u"”不存在。"_s;
    if (QStorageInfo(folder).isReadOnly())
        return u"数据库文件“"_s + shownPath(path)
            + u"”所在的磁盘只允许读取（例如光盘、写保护的U盘或只读的网络共享），打开后任何保存都会失败。"
              u"请把数据文件夹复制到可以写入的磁盘上再打开。"_s;
    if (file.exists() && !file.isWritable())
        return u"数据库文件“"_s + shownPath(path)
            + u"”是只读文件，打开后任何保存都会失败。请在该文件的属性中取消“只读”后再启动本系统。"_s;
    if (!QFileInfo(folder).isWritable())
        return u"数据文件夹“"_s + QDir::toNativeSeparators(folder)
            + u"”不能写入：本系统保存数据时要在数据库文件旁边建立临时文件。请给该文件夹写入权限，"
              u"或把数据文件夹复制到可以写入的位置后再打开。"_s;
    return {};
}

QString damage(const QSqlDatabase& db, const QString& path)
{
    // The whole check, not the quick one: a copy torn while its journal was being folded in can
    // hold every page well formed, its tables short of rows their indexes still list, which only
    // the whole check compares. It stops at the first fault.
    QSqlQuery check(db);
    if (!check.exec(u"PRAGMA integrity_check(1)"_s))
        return errorText(db, path, check.lastError());
    const bool fine = check.next() && check.value(0).toString() == u"ok"_s && !check.next();
    return fine ? QString() : damagedText(path);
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
            return FailureDetail::attach(u"数据库文件“"_s + shownPath(path)
                                             + u"”旁的日志文件不能写入，打开后任何保存都会失败。"_s,
                                         journal);
        return u"数据库文件“"_s + shownPath(path) + u"”只能读取，不能写入，打开后任何保存都会失败。"_s;
    }
    return errorText(db, path, probe.lastError());
}

} // namespace OpenChecks
