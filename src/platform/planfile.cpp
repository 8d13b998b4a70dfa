#include "platform/planfile.h"

#include "platform/connectionstate.h"
#include "platform/database.h"
#include "platform/failuredetail.h"
#include "platform/kindguard.h"
#include "platform/openchecks.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <sqlite3.h>

#include <cerrno>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

const QString kNotWhole = u"新数据库文件未能写成一个完整的文件。"_s;

// How long the fold waits for a reader of the file (a backup tool, a copy being made) to move on
// to the newest commit before it calls the fold short: long enough for a quick reader, short
// enough that a reader holding the file does not stall every action.
constexpr int kFoldWaitMs = 200;

// The journal synced through the connection's own file layer. With normal syncing a commit
// writes its frames unsynced and SQLite syncs them only when a fold begins to copy them, which a
// reader on an older commit can keep from happening at all. The driver's words of a failure;
// empty when synced.
QString syncJournal(sqlite3* handle)
{
    sqlite3_file* journal = nullptr;
    if (sqlite3_file_control(handle, "main", SQLITE_FCNTL_JOURNAL_POINTER, &journal) != SQLITE_OK || !journal
        || !journal->pMethods)
        return u"disk I/O error (the journal is not open)"_s;
    errno = 0;
    const int rc = journal->pMethods->xSync(journal, SQLITE_SYNC_NORMAL);
    const int error = errno;
    if (rc == SQLITE_OK)
        return {};
    return FailureDetail::withWriteError(QString::fromUtf8(sqlite3_errstr(rc)), error);
}

// The words of a cause, for a sentence that goes on after them.
QString causeWords(const QString& driverText)
{
    const QString said = FailureDetail::cause(driverText);
    return said.isEmpty() ? driverText : said.chopped(1);
}

} // namespace

namespace PlanFile {

void foldAfterCommit(const QSqlDatabase& db)
{
    PlanFileState* file = ConnectionState::planFile(db);
    if (!file)
        return;
    sqlite3* handle = ConnectionState::handleOf(db);
    if (!handle || !sqlite3_get_autocommit(handle))
        return;
    // An empty journal has nothing to fold (a commit that wrote nothing): the file is as it was.
    if (QFileInfo(db.databaseName() + u"-wal"_s).size() == 0) {
        file->foldCompleted();
        return;
    }
    // A passive fold copies every frame no reader still needs into the file and syncs it, and
    // leaves the journal file as long as it is: SQLite writes the next action over it from the
    // start. Cutting the journal back at every action (a truncating fold) changes the file's
    // length, which the disk's own journal makes a sync of its own cost.
    int frames = -1;
    int folded = -1;
    int rc = sqlite3_wal_checkpoint_v2(handle, nullptr, SQLITE_CHECKPOINT_PASSIVE, &frames, &folded);
    if (rc == SQLITE_BUSY || (rc == SQLITE_OK && (frames < 0 || folded < frames))) {
        // A reader of the file (a backup tool, a copy being made) on an older commit: wait a
        // little for it to move on, as a full fold does through the busy handler.
        int wait = 0;
        if (const Result<RowSet> busy = selectRows(db, u"PRAGMA busy_timeout"_s); busy && !busy->rows.isEmpty())
            wait = busy->rows.first().value(0).toInt();
        sqlite3_busy_timeout(handle, kFoldWaitMs);
        rc = sqlite3_wal_checkpoint_v2(handle, nullptr, SQLITE_CHECKPOINT_FULL, &frames, &folded);
        sqlite3_busy_timeout(handle, wait);
    }
    QString cause;
    if (rc != SQLITE_OK && rc != SQLITE_BUSY)
        cause = ConnectionState::errorOf(handle);
    // Every frame in the file (and the file synced) is all that matters. A reader on an older
    // commit keeps its frames out of the file.
    if (cause.isEmpty() && (frames < 0 || folded < frames))
        cause = u"database is locked"_s;
    if (cause.isEmpty()) {
        file->foldCompleted();
        return;
    }
    // The action now lives in the journal alone: it is synced before the clerk is told it is
    // saved, one sync for the action, whatever the fold managed.
    file->foldCameShort(cause, syncJournal(handle));
}

void emptyFoldedJournal(const QSqlDatabase& db)
{
    sqlite3* handle = ConnectionState::handleOf(db);
    if (!handle || !sqlite3_get_autocommit(handle))
        return;
    int wait = 0;
    if (const Result<RowSet> busy = selectRows(db, u"PRAGMA busy_timeout"_s); busy && !busy->rows.isEmpty())
        wait = busy->rows.first().value(0).toInt();
    sqlite3_busy_timeout(handle, 0);
    sqlite3_wal_checkpoint_v2(handle, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    sqlite3_busy_timeout(handle, wait);
}

Status foldClosedFile(const QString& path)
{
    const QString name = u"lumo-fold-journal"_s;
    Status folded;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
        db.setDatabaseName(path);
        if (!db.open()) {
            folded = Status::failure(FailureDetail::attach(kNotWhole, db.lastError().text()));
        } else {
            // Not through the plan's kept statements: the connection closes at once.
            QSqlQuery mode(db);
            if (!mode.exec(u"PRAGMA journal_mode = DELETE"_s))
                folded = Status::failure(FailureDetail::attach(kNotWhole, mode.lastError().text()));
            else if (!mode.next() || mode.value(0).toString() != u"delete"_s)
                folded = Status::failure(FailureDetail::attach(kNotWhole, u"disk I/O error"_s));
            mode = QSqlQuery();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (folded && QFileInfo::exists(path + u"-wal"_s))
        folded = Status::failure(FailureDetail::attach(kNotWhole, u"disk I/O error"_s));
    return folded;
}

Status foldAndEmptyJournal(const Database& db)
{
    const Result<RowSet> folded = selectRows(db.connection(), u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
    if (!folded)
        return Status::failure(folded.error());
    if (folded->rows.value(0).value(0).toInt() != 0)
        return Status::failure(FailureDetail::attach(QString(), u"database is locked"_s));
    return {};
}

Status wholeFile(const Database& db)
{
    // A page the disk would not give back is said as such; a page read back wrong is the disk's
    // write gone wrong.
    const OpenChecks::Wholeness checked = OpenChecks::wholeness(db.connection(), db.path());
    switch (checked.kind) {
    case OpenChecks::Wholeness::Whole: return {};
    case OpenChecks::Wholeness::Unread:
        return Status::failure(FailureDetail::attach(u"数据库文件读回时有一部分没能读出来。"_s, checked.words));
    case OpenChecks::Wholeness::Failed: return Status::failure(checked.words);
    case OpenChecks::Wholeness::Damaged: break;
    }
    return Status::failure(FailureDetail::attach(u"数据库文件读回时不完整。"_s, u"disk I/O error"_s));
}

Result<bool> sameRows(const QString& first, const QString& second)
{
    static QAtomicInt serial;
    const QString base = u"lumo-same-rows-"_s + QString::number(serial.fetchAndAddRelaxed(1)) + u'-';
    const QString names[] = {base + u'1', base + u'2'};
    Result<bool> same = true;
    {
        QSqlDatabase dbs[2];
        const QString uris[] = {first, second};
        for (int i = 0; i < 2 && same; ++i) {
            dbs[i] = QSqlDatabase::addDatabase(u"QSQLITE"_s, names[i]);
            dbs[i].setConnectOptions(u"QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"_s);
            dbs[i].setDatabaseName(uris[i]);
            if (!dbs[i].open())
                same = Result<bool>::failure(dbs[i].lastError().text());
        }
        // Steps two statements side by side: whether they give the same rows, value for value.
        const auto sameResults = [&](const QString& sql) -> Result<bool> {
            QSqlQuery a(dbs[0]);
            QSqlQuery b(dbs[1]);
            a.setForwardOnly(true);
            b.setForwardOnly(true);
            if (!a.exec(sql))
                return Result<bool>::failure(a.lastError().text());
            if (!b.exec(sql))
                return Result<bool>::failure(b.lastError().text());
            for (;;) {
                const bool more = a.next();
                if (more != b.next())
                    return false;
                if (!more)
                    break;
                const int columns = a.record().count();
                if (columns != b.record().count())
                    return false;
                for (int c = 0; c < columns; ++c)
                    if (a.value(c) != b.value(c) || a.value(c).isNull() != b.value(c).isNull())
                        return false;
            }
            if (a.lastError().isValid())
                return Result<bool>::failure(a.lastError().text());
            if (b.lastError().isValid())
                return Result<bool>::failure(b.lastError().text());
            return true;
        };
        if (same)
            same = sameResults(u"SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name"_s);
        QStringList tables;
        if (same && *same) {
            QSqlQuery q(dbs[0]);
            if (!q.exec(u"SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"_s))
                same = Result<bool>::failure(q.lastError().text());
            while (same && q.next())
                tables << q.value(0).toString();
        }
        for (const QString& table : std::as_const(tables)) {
            if (!same || !*same)
                break;
            same = sameResults(u"SELECT * FROM "_s + KindGuard::quoted(table));
        }
        for (QSqlDatabase& db : dbs)
            db.close();
    }
    for (const QString& name : names)
        if (QSqlDatabase::contains(name))
            QSqlDatabase::removeDatabase(name);
    return same;
}

} // namespace PlanFile

void PlanFileState::opened(const QString& path)
{
    m_fileName = QFileInfo(path).fileName();
    foldCompleted();
}

void PlanFileState::foldCompleted()
{
    m_unfolded.clear();
    m_unsynced.clear();
    m_owed = false;
    m_told.clear();
}

void PlanFileState::foldCameShort(const QString& cause, const QString& unsynced)
{
    m_unfolded = cause;
    m_unsynced = unsynced;
    m_owed = true;
    emit noteOwed();
}

QString PlanFileState::note() const
{
    if (m_unfolded.isEmpty())
        return {};
    const QString& file = m_fileName;
    // A copy of the file alone, taken while the fold is cut short, may hold pages of different
    // commits: not merely older, but damaged, missing work saved long before, and opening all
    // the same.
    QString note = u"已保存的内容未能全部并入数据库文件 "_s + file + u"（"_s + causeWords(m_unfolded)
        + u"）：单独一个 "_s + file
        + u" 可能已经损坏，缺少的可能不只是最近保存的内容，连更早保存的内容也可能缺失，而它照样能够打开，看不出缺了什么；"
          u"排课方案只有 "_s
        + file + u" 与其日志文件 "_s + file
        + u"-wal 合在一起才完整，复制、移动或备份时这两个文件必须放在一起，不可分开。"_s;
    if (!m_unsynced.isEmpty())
        note += u"日志文件 "_s + file + u"-wal 也未能写入磁盘（"_s + causeWords(m_unsynced)
            + u"）：断电或死机时，最近保存的内容可能丢失。"_s;
    return note;
}

QString PlanFileState::takeForMessage()
{
    if (!std::exchange(m_owed, false))
        return {};
    m_told = note();
    return m_told;
}

QString PlanFileState::takeAlone()
{
    if (!std::exchange(m_owed, false))
        return {};
    const QString words = note();
    if (words == m_told)
        return {};
    m_told = words;
    return words;
}
