#include "platform/planinspection.h"

#include "platform/connectionstate.h"
#include "platform/databaseguard.h"
#include "platform/failuredetail.h"
#include "platform/filefaults.h"
#include "platform/openchecks.h"
#include "platform/planbytes.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

const QString kConnection = u"lumo-inspection"_s;

// How long a look waits for another program's writer to let go of the file, as SQLite's own
// busy wait would for a reader.
constexpr int kLockWaitMs = 1000;
constexpr int kLockStepMs = 50;

bool holdWaiting(DatabaseGuard& held, const QString& path)
{
    for (int waited = 0;; waited += kLockStepMs) {
        if (held.holdReading(path))
            return true;
        if (waited >= kLockWaitMs)
            return false;
        QThread::msleep(kLockStepMs);
    }
}

// `from` copied to `to` and the copy read back against what was read: a failed read of `from`
// goes to `unread` (the system's words), any other failure is the returned words.
QString copyWhole(const QString& from, const QString& to, QString& unread)
{
    QFile source(from);
    QFile copy(to);
    errno = 0;
    if (!source.open(QIODevice::ReadOnly)) {
        unread = FailureDetail::withSystemText(u"read error"_s, errno != 0 ? errno : EIO);
        return unread;
    }
    if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return FailureDetail::withSystemText(u"cannot create "_s + to, errno != 0 ? errno : EACCES);
    QCryptographicHash read(QCryptographicHash::Sha256);
    for (;;) {
        errno = 0;
        const QByteArray chunk = source.read(1 << 20);
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError) {
            unread = FailureDetail::withSystemText(u"read error"_s, errno != 0 ? errno : EIO);
            return unread;
        }
        if (chunk.isEmpty())
            break;
        read.addData(chunk);
        errno = 0;
        if (const int fault = FileFaults::errorOf(FileFaults::at(FileFaults::Point::Write)); fault != 0)
            return FailureDetail::withSystemText(u"write error"_s, fault);
        if (copy.write(chunk) != chunk.size())
            return FailureDetail::withSystemText(u"write error"_s, errno != 0 ? errno : EIO);
    }
    if (!copy.flush())
        return FailureDetail::withSystemText(u"write error"_s, errno != 0 ? errno : EIO);
#ifdef Q_OS_UNIX
    if (const int fault = FileFaults::errorOf(FileFaults::at(FileFaults::Point::Sync)); fault != 0 || ::fsync(copy.handle()) != 0)
        return FailureDetail::withSystemText(u"sync error"_s, fault != 0 ? fault : errno);
#endif
    copy.close();
    QFile back(to);
    QCryptographicHash written(QCryptographicHash::Sha256);
    if (!back.open(QIODevice::ReadOnly) || !written.addData(&back) || written.result() != read.result())
        return u"read back differs: "_s + to;
    return {};
}

} // namespace

struct PlanInspection::Look {
    enum Kind { Whole, Damaged, Unread, Refused } kind = Whole;
    QString words;   // the system's words of a failed read, or the refusal
};

PlanInspection::PlanInspection(QString path, Use use, Reader read)
    : m_path(std::move(path))
    , m_use(use)
    , m_read(std::move(read))
{
}

PlanInspection::~PlanInspection() = default;

QString PlanInspection::readOnlyName(const QString& file, bool immutable)
{
    return QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toString(QUrl::FullyEncoded)
        + (immutable ? u"?mode=ro&immutable=1"_s : u"?mode=ro"_s);
}

Status PlanInspection::run()
{
    const QString problem =
        m_use == Use::Writing ? OpenChecks::writeProblem(m_path) : OpenChecks::readProblem(m_path);
    if (!problem.isEmpty())
        return Status::failure(problem);
    if (!QFileInfo::exists(m_path)) {
        // SQLite deletes a journal it finds beside a file of no pages.
        if (QFileInfo(m_path + u"-wal"_s).size() > 0)
            return Status::failure(OpenChecks::journalAloneText(m_path));
        m_new = true;
        return {};
    }
    const Result<PlanBytes::Header> header = PlanBytes::header(m_path);
    if (!header)
        return Status::failure(OpenChecks::unreadText(m_path, header.error()));
    if (header->length == 0)
        return Status::failure(OpenChecks::emptyFileText(m_path));
    if (PlanBytes::cutShort(*header))
        return Status::failure(OpenChecks::damagedText(m_path, false, true));
    const Result<PlanBytes::Journal> journal = PlanBytes::journal(m_path);
    if (!journal)
        return Status::failure(OpenChecks::unreadText(m_path, journal.error()));
    Result<bool> more = false;
    if (header->pageSize > 0 && journal->holdsCommits()) {
        if (journal->pageSize != header->pageSize)
            return Status::failure(OpenChecks::foreignJournalText(m_path));
        more = PlanBytes::journalHoldsMore(m_path, *header, *journal);
    }
    if (!more)
        return Status::failure(OpenChecks::unreadText(m_path, more.error()));
    if (*more)
        return lookThroughJournal();
    // An index nobody holds open (left by a program that ended without closing) would be rebuilt
    // by the connection for writing, and a rollback journal left by a cut-off write played back
    // into the file at its first read: the file is read immutable instead, and both kept.
    const bool index = QFileInfo::exists(m_path + u"-shm"_s);
    if (m_use == Use::Writing && !QFileInfo::exists(m_path + u"-journal"_s)
        && (!index || DatabaseGuard::heldOpen(m_path))) {
        m_onOpening = true;
        return {};
    }
    return refusalOf(look(m_path, true, true));
}

Status PlanInspection::checkOpened(const QSqlDatabase& db) const
{
    return refusalOf(lookAt(db, true));
}

Status PlanInspection::refusalOf(const Look& found) const
{
    switch (found.kind) {
    case Look::Whole: return {};
    case Look::Damaged: return Status::failure(OpenChecks::damagedText(m_path, false));
    case Look::Unread: return Status::failure(OpenChecks::unreadText(m_path, found.words));
    case Look::Refused: break;
    }
    return Status::failure(found.words);
}

Status PlanInspection::lookThroughJournal()
{
    QString unread;
    const Result<QString> folder = copyAside(unread, u"并入日志前"_s);
    if (!unread.isEmpty())
        return Status::failure(OpenChecks::unreadText(m_path, unread));
    if (!folder)
        return Status::failure(OpenChecks::copyFailedText(m_path, folder.error()));
    const QString copied = QDir(*folder).filePath(QFileInfo(m_path).fileName());
    const Look through = look(copied, false, true);
    // The index SQLite made for reading the copy: the copy is the file and its journal alone.
    QFile::remove(copied + u"-shm"_s);
    if (through.kind == Look::Whole) {
        if (m_use == Use::Reading)
            m_readFrom = copied;
        return {};
    }
    dropCopy();
    if (through.kind != Look::Damaged)
        return refusalOf(through);
    // Not whole through the journal: the file alone says whose fault it is.
    const Look alone = look(m_path, true, false);
    if (alone.kind == Look::Whole)
        return Status::failure(OpenChecks::foreignJournalText(m_path));
    if (alone.kind != Look::Damaged)
        return refusalOf(alone);
    return Status::failure(OpenChecks::damagedText(m_path, true));
}

PlanInspection::Look PlanInspection::look(const QString& file, bool inPlace, bool withReader) const
{
    // In place the file is read immutable (no journal read, nothing made beside it, no lock of
    // SQLite's own), holding the locks a reader of the file alone holds; a copy is private.
    DatabaseGuard held;
    if (inPlace && !holdWaiting(held, file))
        return {Look::Refused, OpenChecks::lockedText(m_path)};
    Look found;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, kConnection);
        db.setConnectOptions(u"QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"_s);
        db.setDatabaseName(readOnlyName(file, inPlace));
        if (!db.open()) {
            found = {Look::Refused, OpenChecks::errorText(db, m_path, db.lastError())};
        } else {
            // The pages are read once: a small cache spares allocating, and giving back, a
            // large one for a connection that closes at once.
            QSqlQuery(db).exec(u"PRAGMA cache_size = 64"_s);
            found = lookAt(db, withReader);
        }
        // The reader's kept statements go first: a connection does not close while they stand.
        ConnectionState::forgetStatements(kConnection);
        db.close();
    }
    QSqlDatabase::removeDatabase(kConnection);
    return found;
}

PlanInspection::Look PlanInspection::lookAt(const QSqlDatabase& db, bool withReader) const
{
    const OpenChecks::Wholeness checked = OpenChecks::wholeness(db, m_path);
    switch (checked.kind) {
    case OpenChecks::Wholeness::Whole: break;
    case OpenChecks::Wholeness::Damaged: return {Look::Damaged, {}};
    case OpenChecks::Wholeness::Unread: return {Look::Unread, checked.words};
    case OpenChecks::Wholeness::Failed: return {Look::Refused, checked.words};
    }
    if (withReader && m_read)
        if (QString refusal = m_read(db); !refusal.isEmpty())
            return {Look::Refused, refusal};
    return {};
}

// The file and its journal, copied together: for the plan opened for writing into a folder
// beside it that is kept (the clerk is told of it), for reading into a private one.
Result<QString> PlanInspection::keepCopy(const QString& mark)
{
    QString unread;
    Result<QString> folder = copyAside(unread, mark);
    if (!folder && !unread.isEmpty())
        return Result<QString>::failure(OpenChecks::unreadText(m_path, unread));
    return folder;
}

Result<QString> PlanInspection::copyAside(QString& unread, const QString& mark)
{
    QString folder;
    const QFileInfo file(m_path);
    if (m_use == Use::Reading) {
        m_copy = std::make_unique<QTemporaryDir>();
        if (!m_copy->isValid())
            return Result<QString>::failure(m_copy->errorString());
        folder = m_copy->path();
    } else {
        const QDir beside = file.absoluteDir();
        for (int n = 1; folder.isEmpty() || QFileInfo::exists(folder); ++n)
            folder = beside.filePath(file.fileName() + u'-' + mark + u'-' + QString::number(n));
        errno = 0;
        if (const int fault = FileFaults::errorOf(FileFaults::at(FileFaults::Point::Create));
            fault != 0 || !QDir().mkdir(folder))
            return Result<QString>::failure(
                FailureDetail::withSystemText(u"cannot create "_s + folder, fault != 0 ? fault : errno));
        m_keptCopy = folder;
    }
    const QString to = QDir(folder).filePath(file.fileName());
    for (const QString& end : {QString(), u"-wal"_s}) {
        // A plan whose journal was folded whole before the copy (keepCopy) may have none beside it.
        if (!end.isEmpty() && !QFileInfo::exists(m_path + end))
            continue;
        if (const QString failed = copyWhole(m_path + end, to + end, unread); !failed.isEmpty()) {
            dropCopy();
            return Result<QString>::failure(failed);
        }
    }
    return folder;
}

void PlanInspection::dropCopy()
{
    if (!m_keptCopy.isEmpty())
        QDir(m_keptCopy).removeRecursively();
    m_keptCopy.clear();
    m_copy.reset();
    m_readFrom.clear();
}

QString PlanInspection::readingName() const
{
    if (!m_readFrom.isEmpty())
        return readOnlyName(m_readFrom, false);
    // Another program keeping the plan open (its journal and index beside it) is read as SQLite
    // reads it, through the journal and in step with its writes; otherwise the file alone,
    // without making either beside it.
    const bool live = QFileInfo::exists(m_path + u"-wal"_s) && QFileInfo::exists(m_path + u"-shm"_s);
    return readOnlyName(m_path, !live);
}

std::unique_ptr<QTemporaryDir> PlanInspection::takeCopy()
{
    return std::move(m_copy);
}
