// Statements run on a connection: prepared once and kept, bound and stepped through SQLite's own
// interface, and read back as the Qt driver reads them.
#include "platform/database.h"

#include "platform/connectionstate.h"
#include "platform/failuredetail.h"
#include "platform/kindchecks.h"
#include "platform/planfile.h"

#include <QDateTime>
#include <QStorageInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Prepared statements kept per connection, run through SQLite's own interface: the boards run
// the same few statements after every placement, and preparing them again each time, or binding
// through the Qt driver (which names every positional value in a hash), cost more than running
// them. A statement is reset after use so it holds no lock; a connection's statements are
// finalised before it closes, since SQLite refuses to close a handle with statements left.
// At exit nothing is finalised here: every plan closes first (its statements go then), and a
// handle Qt already closed must not be touched.
// The statement texts' hash, kept with each entry. A hash that may throw makes the standard
// library keep it; without it, a lookup walking a bucket hashes its neighbours' texts again, and
// a long text (a write of many rows to one statement) made every lookup beside it costly.
struct TextHash {
    std::size_t operator()(const QString& text) const { return qHash(text); }
};

class StatementCache {
public:
    // A statement kept, with what the checks of kinds were told of it as it was prepared.
    struct Kept {
        sqlite3_stmt* stmt = nullptr;
        KindChecks::Statement said;
    };
    // The connection's statement for the text, prepared on first use; nullptr and SQLite's
    // text when the connection is not SQLite's or the text does not prepare.
    Kept* statement(const QSqlDatabase& db, const QString& sql, QString& error, bool& fresh)
    {
        fresh = false;
        sqlite3* handle = handleOf(db);
        if (!handle) {
            error = u"数据库未打开。"_s;
            return nullptr;
        }
        Connection& c = m_byConnection[db.connectionName()];
        if (c.handle != handle) {
            c.finalizeAll();
            c.handle = handle;
        }
        // A fuller cache is emptied but for the statements runs still hold: the checks of kinds
        // run statements of their own between a statement's preparing and its step.
        if (c.byText.size() > 256)
            c.finalizeAllBut(m_held);
        if (const auto it = c.byText.find(sql); it != c.byText.end())
            return &it->second;
        sqlite3_stmt* stmt = nullptr;
        fresh = true;
        const void* tail = nullptr;
        // What the authorizer names of it (the table, the columns an UPDATE sets, a savepoint)
        // is kept for the checks of kinds as it is prepared.
        KindChecks::preparing(handle, sql);
        const int rc = sqlite3_prepare16_v2(handle, sql.utf16(), int(sql.size() * sizeof(char16_t)), &stmt, &tail);
        KindChecks::Statement said = KindChecks::prepared(handle);
        if (rc != SQLITE_OK || !stmt) {
            error = errorOf(handle);
            sqlite3_finalize(stmt);
            if (error.isEmpty())
                error = u"空语句。"_s;
            return nullptr;
        }
        // One text, one statement, as the driver holds it: a second one would silently not run.
        const qsizetype used = static_cast<const char16_t*>(tail) - reinterpret_cast<const char16_t*>(sql.utf16());
        if (!QStringView(sql).mid(used).trimmed().isEmpty()) {
            sqlite3_finalize(stmt);
            error = u"一次只能执行一条语句。"_s;
            return nullptr;
        }
        return &c.byText.emplace(sql, Kept{stmt, std::move(said)}).first->second;
    }
    void forget(const QString& connectionName, const QString& sql)
    {
        const auto c = m_byConnection.find(connectionName);
        if (c == m_byConnection.end())
            return;
        if (const auto it = c->second.byText.find(sql); it != c->second.byText.end()) {
            sqlite3_finalize(it->second.stmt);
            c->second.byText.erase(it);
        }
    }
    // A statement a run holds, from its preparing to its reset.
    void hold(sqlite3_stmt* stmt) { m_held.insert(stmt); }
    void release(sqlite3_stmt* stmt) { m_held.erase(stmt); }
    void forgetConnection(const QString& connectionName)
    {
        if (const auto c = m_byConnection.find(connectionName); c != m_byConnection.end()) {
            c->second.finalizeAll();
            m_byConnection.erase(c);
        }
    }

    static sqlite3* handleOf(const QSqlDatabase& db)
    {
        const QSqlDriver* driver = db.driver();
        if (!driver || !driver->isOpen())
            return nullptr;
        const QVariant v = driver->handle();
        if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
            return nullptr;
        return *static_cast<sqlite3* const*>(v.constData());
    }
    // SQLite's words, and for a failure of the file system the system's own: a journal that
    // could not be opened reads "unable to open" or "readonly" whatever stopped it.
    static QString errorOf(sqlite3* handle)
    {
        const QString said = QString::fromUtf16(static_cast<const char16_t*>(sqlite3_errmsg16(handle)));
        return withJournalCause(handle, said);
    }
    // The Qt driver's text of the connection's last failure, with the same cause added.
    static QString driverErrorOf(const QSqlDatabase& db, const QString& said)
    {
        sqlite3* handle = handleOf(db);
        return handle ? withJournalCause(handle, said) : said;
    }

    // SQLite opens a journal the system will not open for writing read-only, and then calls every
    // write "readonly"; a journal it cannot open at all it calls "unable to open" or "disk I/O
    // error" with no cause. The system's own error number names it: a full or failing disk is not
    // a read-only folder.
    static QString withJournalCause(sqlite3* handle, const QString& said)
    {
#ifndef Q_OS_UNIX
        // Elsewhere the file layer's error numbers are the system's own codes, not errno.
        static_cast<void>(handle);
        return said;
#else
        switch (sqlite3_errcode(handle) & 0xFF) {
        case SQLITE_CORRUPT:
            // A page the disk would not give back is reported as damage ("malformed"); the file
            // layer keeps the system's error number of the read.
            if (const int error = readFailure(handle); error != 0)
                return FailureDetail::withSystemText(said, error);
            return said;
        case SQLITE_CANTOPEN:
        case SQLITE_IOERR:
            // The last error number is the system's only when it is one a write meets.
            return FailureDetail::withWriteError(said, sqlite3_system_errno(handle));
        case SQLITE_READONLY:
            if (const int error = journalRefusal(handle); error != 0)
                return FailureDetail::withSystemReason(u"以写入方式打开数据库文件旁的日志文件时出错"_s, error);
            return said;
        default: return said;
        }
#endif
    }

    // The error number of a call on the connection's file or its journal that the system failed
    // (a read the disk refused), as SQLite's file layer keeps it for each file; 0 when none did.
    static int readFailure(sqlite3* handle)
    {
        int error = 0;
        for (const int op : {SQLITE_FCNTL_FILE_POINTER, SQLITE_FCNTL_JOURNAL_POINTER}) {
            sqlite3_file* file = nullptr;
            if (error == 0 && sqlite3_file_control(handle, "main", op, &file) == SQLITE_OK && file && file->pMethods
                && file->pMethods->xFileControl(file, SQLITE_FCNTL_LAST_ERRNO, &error) != SQLITE_OK)
                error = 0;
        }
        return error;
    }

    // The error number with which the system refuses the plan's journal (either kind) for
    // writing; 0 when each opens.
    static int journalRefusal(sqlite3* handle)
    {
        for (const ConnectionState::PlanPart part : {ConnectionState::PlanPart::WriteAhead, ConnectionState::PlanPart::Rollback})
            if (const int error = ConnectionState::writeOpenError(handle, part); error != 0)
                return error;
        return 0;
    }

private:
    struct Connection {
        sqlite3* handle = nullptr;
        std::unordered_map<QString, Kept, TextHash> byText;
        void finalizeAll()
        {
            for (auto& [text, kept] : byText)
                sqlite3_finalize(kept.stmt);
            byText.clear();
        }
        void finalizeAllBut(const std::unordered_set<sqlite3_stmt*>& held)
        {
            for (auto it = byText.begin(); it != byText.end();) {
                if (held.count(it->second.stmt)) {
                    ++it;
                    continue;
                }
                sqlite3_finalize(it->second.stmt);
                it = byText.erase(it);
            }
        }
    };
    std::unordered_map<QString, Connection> m_byConnection;
    std::unordered_set<sqlite3_stmt*> m_held;
};

StatementCache& statements()
{
    static StatementCache cache;
    return cache;
}

// Per connection: the driver's text of its last failed statement, how many transactions that did
// not start are under way (their writes must not run on their own, in autocommit), the cause of a
// transaction SQLite ended under its owner, the plan state its folds write, and the memos
// kept beside it.
struct ConnectionNotes {
    QString lastError;
    int unstarted = 0;
    QString lostCause;
    PlanFileState* folding = nullptr;
    // Counts what sets a memo aside beside the rows changed (a rollback, a failed statement, a
    // table's new shape), which SQLite's own count of changed rows does not see.
    quint64 undone = 0;
    struct Stamp {
        const void* handle = nullptr;
        sqlite3_int64 changes = -1;
        quint64 undone = 0;
        qint64 dataVersion = -1;
        bool operator==(const Stamp&) const = default;
    };
    struct Memo {
        Stamp stamp;
        std::shared_ptr<void> value;
    };
    std::unordered_map<QString, Memo> memos;
};

std::unordered_map<QString, ConnectionNotes>& notes()
{
    static std::unordered_map<QString, ConnectionNotes> all;
    return all;
}

const QString kNotStarted = u"cannot write: the transaction did not begin"_s;

// A write while a transaction of the connection failed to begin, or after SQLite ended the open
// one under its owner: refused with the reason, so it does not commit on its own.
QString refusedWrite(const QSqlDatabase& db)
{
    const auto it = notes().find(db.connectionName());
    if (it == notes().end())
        return {};
    if (!it->second.lostCause.isEmpty())
        return it->second.lostCause;
    if (it->second.unstarted <= 0)
        return {};
    return it->second.lastError.isEmpty() ? kNotStarted : it->second.lastError;
}

bool changesShape(const QString& sql)
{
    const QString head = sql.trimmed().left(6).toUpper();
    return head.startsWith(u"ALTER"_s) || head.startsWith(u"CREATE"_s) || head.startsWith(u"DROP"_s);
}

// A value bound as the Qt driver binds it, so a row written here reads the same as one written
// through it: a null string, date or byte array is NULL, dates are ISO text, other types text.
// Texts are bound in the file's own encoding, UTF-8, which SQLite would otherwise convert them to
// at every comparison; `keep` holds their bytes until the statement has run.
int bindValue(sqlite3_stmt* stmt, int index, const QVariant& value, std::vector<QByteArray>& keep, KindChecks::Bound& bound)
{
    bound = {};
    bool isNull = value.isNull();
    if (!isNull)
        switch (value.typeId()) {
        case QMetaType::QString: isNull = static_cast<const QString*>(value.constData())->isNull(); break;
        case QMetaType::QByteArray: isNull = static_cast<const QByteArray*>(value.constData())->isNull(); break;
        case QMetaType::QDateTime: isNull = !static_cast<const QDateTime*>(value.constData())->isValid(); break;
        case QMetaType::QDate: isNull = static_cast<const QDate*>(value.constData())->isNull(); break;
        case QMetaType::QTime: isNull = !static_cast<const QTime*>(value.constData())->isValid(); break;
        default: break;
        }
    if (isNull) {
        bound.type = KindChecks::Bound::Type::Null;
        return sqlite3_bind_null(stmt, index);
    }
    const auto bindText = [&](const QString& text) {
        keep.push_back(text.toUtf8());
        bound = {KindChecks::Bound::Type::Text, std::string_view(keep.back().constData(), size_t(keep.back().size()))};
        return sqlite3_bind_text(stmt, index, keep.back().constData(), int(keep.back().size()), SQLITE_STATIC);
    };
    switch (value.typeId()) {
    case QMetaType::QByteArray: {
        const QByteArray* bytes = static_cast<const QByteArray*>(value.constData());
        return sqlite3_bind_blob(stmt, index, bytes->constData(), int(bytes->size()), SQLITE_TRANSIENT);
    }
    case QMetaType::Int:
    case QMetaType::Bool: return sqlite3_bind_int(stmt, index, value.toInt());
    case QMetaType::Double: return sqlite3_bind_double(stmt, index, value.toDouble());
    case QMetaType::UInt:
    case QMetaType::LongLong: return sqlite3_bind_int64(stmt, index, value.toLongLong());
    case QMetaType::QDateTime: return bindText(value.toDateTime().toString(Qt::ISODateWithMs));
    case QMetaType::QTime: return bindText(value.toTime().toString(u"hh:mm:ss.zzz"_s));
    case QMetaType::QString: return bindText(*static_cast<const QString*>(value.constData()));
    default: return bindText(value.toString());
    }
}

// A column's value as the Qt driver reads it: whole numbers as qlonglong, NULL as a null string.
QVariant columnValue(sqlite3_stmt* stmt, int column)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(stmt, column));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, column)),
                                   sqlite3_column_bytes(stmt, column)));
    case SQLITE_NULL: return QVariant(QMetaType::fromType<QString>());
    default:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                                          sqlite3_column_bytes(stmt, column)));
    }
}

// One run of a cached statement: bound, stepped once, and reset (which releases its locks) when
// the run ends. `row` says the step gave a row; `error` is SQLite's text when it failed.
class Run {
public:
    Run(const QSqlDatabase& db, const QString& sql, const QVariantList& binds,
        ConnectionState::Kind kind = ConnectionState::Kind::Plain)
    {
        const bool undoing = kind == ConnectionState::Kind::Undo || sql.startsWith(u"ROLLBACK"_s);
        // A cached statement that fails is prepared afresh once, since a column it named may
        // have been dropped since; one refused because a table it writes has no checks yet is
        // prepared again once they are made.
        bool provided = false;
        for (int attempt = 0; attempt < 3; ++attempt) {
            bool fresh = false;
            StatementCache::Kept* kept = statements().statement(db, sql, m_error, fresh);
            m_stmt = kept ? kept->stmt : nullptr;
            if (m_stmt)
                statements().hold(m_stmt);
            if (!m_stmt) {
                if (const QString denied = KindChecks::takeRefusal(db); !denied.isEmpty()) {
                    m_error = denied;
                    return;
                }
                if (!provided && KindChecks::provide(db, &m_error)) {
                    provided = true;
                    continue;
                }
                return;
            }
            if (sqlite3_bind_parameter_count(m_stmt) != binds.size()) {
                m_error = u"绑定的值数与语句的参数数不符。"_s;
                end();
                return;
            }
            sqlite3* handle = sqlite3_db_handle(m_stmt);
            const bool inTransaction = !sqlite3_get_autocommit(handle);
            int rc = SQLITE_OK;
            m_texts.clear();
            m_texts.reserve(binds.size());
            m_bound.resize(size_t(binds.size()));
            for (int i = 0; i < binds.size() && rc == SQLITE_OK; ++i)
                rc = bindValue(m_stmt, i + 1, binds[i], m_texts, m_bound[size_t(i)]);
            if (rc == SQLITE_OK)
                if (const Status checked = KindChecks::beforeStep(db, m_stmt, kept->said, m_bound); !checked) {
                    m_error = checked.error();
                    ConnectionNotes& n = notes()[db.connectionName()];
                    n.lastError = m_error;
                    end();
                    return;
                }
            // A commit that meets a refused row is a rollback: the refusal is what it failed on.
            const QString held = KindChecks::pendingRefusal(handle);
            if (rc == SQLITE_OK)
                rc = sqlite3_step(m_stmt);
            QString refused = KindChecks::takeRefusal(handle);
            // Prepared again inside the step (the schema changed) and refused for a table without
            // its checks: nothing ran.
            QString unprovided;
            if (rc == SQLITE_AUTH && refused.isEmpty() && !provided && KindChecks::provide(db, &unprovided)) {
                provided = true;
                end();
                statements().forget(db.connectionName(), sql);
                continue;
            }
            const bool wrote = !sqlite3_stmt_readonly(m_stmt);
            if ((rc == SQLITE_ROW || rc == SQLITE_DONE) && refused.isEmpty()) {
                m_row = rc == SQLITE_ROW;
                KindChecks::ran(handle, kept->said, true, wrote);
                ConnectionNotes& n = notes()[db.connectionName()];
                // A later success: the text of an earlier failure no longer describes the connection.
                if (undoing)
                    ++n.undone;
                else
                    n.lastError.clear();
                return;
            }
            // A refused row stays in the transaction until the action undoes it (or a commit
            // rolls it back): the statement ran, and fails.
            const bool ranRefused = rc == SQLITE_ROW || rc == SQLITE_DONE;
            // A statement still giving rows (RETURNING) keeps its own transaction open until it
            // is reset: ended first, so that a commit of it meets the refusal.
            if (rc == SQLITE_ROW)
                sqlite3_reset(m_stmt);
            KindChecks::ran(handle, kept->said, ranRefused, wrote);
            if (refused.isEmpty() && !held.isEmpty() && (sqlite3_extended_errcode(handle) == SQLITE_CONSTRAINT_COMMITHOOK))
                refused = held;
            m_error = !refused.isEmpty() ? refused : !unprovided.isEmpty() ? unprovided : StatementCache::errorOf(handle);
            ConnectionNotes& n = notes()[db.connectionName()];
            ++n.undone;
            // A rollback after a failed commit fails too (SQLite already rolled back): the commit's
            // reason is the one to keep.
            if (!undoing)
                n.lastError = m_error;
            // SQLite ended the transaction itself (a full disk, an I/O error): its cause is what
            // every later step of that transaction must name, not "no transaction is active".
            if (inTransaction && sqlite3_get_autocommit(handle) && !undoing && n.lostCause.isEmpty())
                n.lostCause = m_error;
            end();
            statements().forget(db.connectionName(), sql);
            if (fresh || !refused.isEmpty())
                return;
        }
    }
    ~Run() { end(); }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    bool ok() const { return m_stmt != nullptr; }
    const QString& error() const { return m_error; }
    sqlite3_stmt* statement() const { return m_stmt; }
    bool row() const { return m_row; }
    // The next row; false at the end or on failure (then `error` says why).
    bool next()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        m_row = false;
        if (rc != SQLITE_DONE) {
            m_error = StatementCache::errorOf(sqlite3_db_handle(m_stmt));
            end();
        }
        return false;
    }
    int changes() const { return sqlite3_changes(sqlite3_db_handle(m_stmt)); }
    // The statement wrote and committed on its own (no transaction was open).
    bool committedAlone() const
    {
        return m_stmt && !sqlite3_stmt_readonly(m_stmt) && sqlite3_get_autocommit(sqlite3_db_handle(m_stmt));
    }
    // Resets the statement; its bindings stay, harmless since every run binds every parameter
    // afresh before it steps (clearing them cost as much as a bind).
    void end()
    {
        if (!m_stmt)
            return;
        sqlite3_reset(m_stmt);
        statements().release(m_stmt);
        m_stmt = nullptr;
    }

private:
    sqlite3_stmt* m_stmt = nullptr;
    QString m_error;
    bool m_row = false;
    std::vector<QByteArray> m_texts;   // the bound texts' bytes, alive while the statement runs
    std::vector<KindChecks::Bound> m_bound;   // each bound value as the checks of kinds ask it
};

} // namespace

Result<RowSet> selectRows(const QSqlDatabase& db, const QString& sql, const QVariantList& binds)
{
    Run run(db, sql, binds);
    if (!run.ok())
        return Result<RowSet>::failure(FailureDetail::attach(u"读取数据失败。"_s, run.error()));
    RowSet set;
    sqlite3_stmt* stmt = run.statement();
    const int columns = sqlite3_column_count(stmt);
    for (int i = 0; i < columns; ++i)
        set.fields << QString::fromUtf16(static_cast<const char16_t*>(sqlite3_column_name16(stmt, i))).remove(u'"');
    for (bool more = run.row(); more; more = run.next()) {
        QVariantList row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row << columnValue(stmt, i);
        set.rows << row;
    }
    if (!run.ok())
        return Result<RowSet>::failure(FailureDetail::attach(u"读取数据失败。"_s, run.error()));
    return set;
}

Status execute(const QSqlDatabase& db, const QString& sql, const QVariantList& binds)
{
    if (const QString refused = refusedWrite(db); !refused.isEmpty())
        return Status::failure(FailureDetail::attach(u"写入数据失败。"_s, refused));
    ConnectionState::settleBefore(db);
    if (changesShape(sql)) {
        // Statements prepared before may describe the old columns; this one is run only once.
        statements().forgetConnection(db.connectionName());
        ConnectionNotes& n = notes()[db.connectionName()];
        ++n.undone;
        // The checks read the table's shape again at its next write, its columns as they are then.
        KindChecks::shapeChanging(db);
        QSqlQuery q(db);
        const bool ran = q.exec(sql);
        const QString failed = ran ? QString() : StatementCache::driverErrorOf(db, q.lastError().text());
        q.finish();
        KindChecks::shapeChanged(db);
        if (!ran) {
            n.lastError = failed;
            return Status::failure(FailureDetail::attach(u"写入数据失败。"_s, n.lastError));
        }
        n.lastError.clear();
        if (const sqlite3* handle = StatementCache::handleOf(db); handle && sqlite3_get_autocommit(const_cast<sqlite3*>(handle)))
            PlanFile::foldAfterCommit(db);
        return {};
    }
    Run run(db, sql, binds);
    if (!run.ok())
        return Status::failure(FailureDetail::attach(u"写入数据失败。"_s, run.error()));
    // A write outside any transaction is an action of its own: the file alone holds it too.
    if (run.committedAlone()) {
        run.end();
        PlanFile::foldAfterCommit(db);
    }
    return {};
}

Result<int> executeCounted(const QSqlDatabase& db, const QString& sql, const QVariantList& binds)
{
    if (const QString refused = refusedWrite(db); !refused.isEmpty())
        return Result<int>::failure(FailureDetail::attach(u"写入数据失败。"_s, refused));
    ConnectionState::settleBefore(db);
    Run run(db, sql, binds);
    if (!run.ok())
        return Result<int>::failure(FailureDetail::attach(u"写入数据失败。"_s, run.error()));
    const int changed = run.changes();
    if (run.committedAlone()) {
        run.end();
        PlanFile::foldAfterCommit(db);
    }
    return changed;
}

namespace ConnectionState {

void forgetStatements(const QString& connectionName)
{
    statements().forgetConnection(connectionName);
    notes().erase(connectionName);
}

bool runStatement(const QSqlDatabase& db, const QString& sql, Kind kind)
{
    return Run(db, sql, {}, kind).ok();
}

void transactionUnstarted(const QSqlDatabase& db, bool underWay)
{
    int& count = notes()[db.connectionName()].unstarted;
    count = std::max(0, count + (underWay ? 1 : -1));
}

QString lastText(const QSqlDatabase& db)
{
    const auto it = notes().find(db.connectionName());
    return it == notes().end() ? QString() : it->second.lastError;
}

void outermostBegan(const QSqlDatabase& db)
{
    notes()[db.connectionName()].lostCause.clear();
}

QString lostCause(const QSqlDatabase& db)
{
    const auto it = notes().find(db.connectionName());
    return it == notes().end() ? QString() : it->second.lostCause;
}

void outermostEnded(const QSqlDatabase& db)
{
    if (const auto it = notes().find(db.connectionName()); it != notes().end())
        it->second.lostCause.clear();
}

void setFolding(const QSqlDatabase& db, PlanFileState* file)
{
    notes()[db.connectionName()].folding = file;
}

PlanFileState* planFile(const QSqlDatabase& db)
{
    const auto it = notes().find(db.connectionName());
    return it == notes().end() ? nullptr : it->second.folding;
}

sqlite3* handleOf(const QSqlDatabase& db)
{
    return StatementCache::handleOf(db);
}

QString errorOf(sqlite3* handle)
{
    return StatementCache::errorOf(handle);
}

int readFailure(sqlite3* handle)
{
    return StatementCache::readFailure(handle);
}

int writeOpenError(sqlite3* handle, PlanPart part)
{
#ifdef Q_OS_UNIX
    const char* database = handle ? sqlite3_db_filename(handle, "main") : nullptr;
    sqlite3_vfs* vfs = nullptr;
    if (!database || !*database || sqlite3_file_control(handle, "main", SQLITE_FCNTL_VFS_POINTER, &vfs) != SQLITE_OK
        || !vfs)
        return 0;
    const char* suffix = part == PlanPart::WriteAhead ? "-wal" : part == PlanPart::Rollback ? "-journal" : "";
    const int kind = part == PlanPart::WriteAhead ? SQLITE_OPEN_WAL
        : part == PlanPart::Rollback             ? SQLITE_OPEN_MAIN_JOURNAL
                                                 : SQLITE_OPEN_MAIN_DB;
    // The name as SQLite hands it to its file layer: ended twice, with no parameters after it.
    QByteArray name = QByteArray(database) + suffix;
    int exists = 0;
    if (vfs->xAccess(vfs, name.constData(), SQLITE_ACCESS_EXISTS, &exists) != SQLITE_OK
        || (!exists && part != PlanPart::WriteAhead))
        return 0;
    name.append('\0').append('\0');
    std::vector<char> space(size_t(vfs->szOsFile));
    auto* file = reinterpret_cast<sqlite3_file*>(space.data());
    int opened = 0;
    const int rc = vfs->xOpen(vfs, name.constData(), file, SQLITE_OPEN_READWRITE | (exists ? 0 : SQLITE_OPEN_CREATE) | kind,
                              &opened);
    const int error = rc != SQLITE_OK || (opened & SQLITE_OPEN_READONLY) ? vfs->xGetLastError(vfs, 0, nullptr) : 0;
    // SQLite's own layer keeps the descriptor while the file holds locks of this process.
    if (rc == SQLITE_OK && file->pMethods)
        file->pMethods->xClose(file);
    return error == ENOENT ? 0 : error;
#else
    static_cast<void>(handle);
    static_cast<void>(part);
    return 0;
#endif
}

} // namespace ConnectionState

namespace {

ConnectionNotes::Stamp stampOf(const QSqlDatabase& db, const ConnectionNotes& n)
{
    sqlite3* handle = StatementCache::handleOf(db);
    if (!handle)
        return {};
    ConnectionNotes::Stamp stamp{handle, sqlite3_total_changes64(handle), n.undone, -1};
    if (Run version(db, u"PRAGMA data_version"_s, {}); version.ok() && version.row())
        stamp.dataVersion = sqlite3_column_int64(version.statement(), 0);
    return stamp;
}

} // namespace

namespace ConnectionMemo {

std::shared_ptr<void> find(const QSqlDatabase& db, const QString& key)
{
    const auto it = notes().find(db.connectionName());
    if (it == notes().end())
        return {};
    const auto memo = it->second.memos.find(key);
    if (memo == it->second.memos.end())
        return {};
    const ConnectionNotes::Stamp now = stampOf(db, it->second);
    if (!now.handle || !(memo->second.stamp == now)) {
        it->second.memos.erase(memo);
        return {};
    }
    return memo->second.value;
}

void keep(const QSqlDatabase& db, const QString& key, std::shared_ptr<void> memo)
{
    ConnectionNotes& n = notes()[db.connectionName()];
    n.memos[key] = ConnectionNotes::Memo{stampOf(db, n), std::move(memo)};
}

void renew(const QSqlDatabase& db, const QString& key)
{
    const auto it = notes().find(db.connectionName());
    if (it == notes().end())
        return;
    if (const auto memo = it->second.memos.find(key); memo != it->second.memos.end())
        memo->second.stamp = stampOf(db, it->second);
}

} // namespace ConnectionMemo

namespace FailureDetail {

QString journalCauseOf(const QSqlDatabase& db, const QString& driverText)
{
    return StatementCache::driverErrorOf(db, driverText);
}

} // namespace FailureDetail
