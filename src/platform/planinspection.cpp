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
#include <optional>

#ifdef Q_OS_UNIX
#include <fcntl.h>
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

const QString kFoldMark = u"并入日志前"_s;
const QString kUnfinished = u"-未完成-"_s;

// A folder's own entries (the names of the files in it) asked onto the disk; the system's words
// of a failure.
QString syncFolder(const QString& folder)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return FailureDetail::withSystemText(u"sync error: "_s + folder, errno);
    const int fault = FileFaults::errorOf(FileFaults::at(FileFaults::Point::Sync));
    const int synced = fault != 0 ? -1 : ::fsync(fd);
    const int error = fault != 0 ? fault : errno;
    ::close(fd);
    if (synced != 0)
        return FailureDetail::withSystemText(u"sync error: "_s + folder, error);
#else
    Q_UNUSED(folder);
#endif
    return {};
}

// Copies a start left unfinished beside the plan at `path` (it was killed while copying): they
// hold less than the plan and were never told of.
void removeTornCopies(const QString& path, const QString& mark)
{
    const QFileInfo file(path);
    const QDir beside = file.absoluteDir();
    for (const QString& torn : beside.entryList({file.fileName() + u'-' + mark + kUnfinished + u"*"_s}, QDir::Dirs | QDir::NoDotAndDotDot))
        QDir(beside.filePath(torn)).removeRecursively();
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
        // SQLite deletes a journal of either kind it finds beside a file of no pages.
        for (const QStringView journal : {QStringView(OpenChecks::WriteAhead), QStringView(OpenChecks::Rollback)})
            if (QFileInfo(m_path + journal).size() > 0)
                return Status::failure(OpenChecks::journalAloneText(m_path, journal));
        m_new = true;
        return {};
    }
    const Result<PlanBytes::Header> header = PlanBytes::header(m_path);
    if (!header)
        return Status::failure(OpenChecks::unreadText(m_path, header.error()));
    if (header->length == 0)
        return Status::failure(OpenChecks::emptyFileText(m_path));
    const bool cut = PlanBytes::cutShort(*header);
    // SQLite plays a rollback journal back into the file before it looks for the other journal.
    const Result<bool> hot = PlanBytes::hotRollbackJournal(m_path);
    if (!hot)
        return Status::failure(OpenChecks::unreadText(m_path, hot.error()));
    if (*hot)
        return lookThroughJournal(OpenChecks::Rollback, cut);
    const Result<PlanBytes::Journal> journal = PlanBytes::journal(m_path);
    if (!journal)
        return Status::failure(OpenChecks::unreadText(m_path, journal.error()));
    Result<bool> more = false;
    if (header->pageSize > 0 && journal->holdsCommits()) {
        if (journal->pageSize != header->pageSize)
            return Status::failure(cut ? OpenChecks::damagedText(m_path, true, true)
                                       : OpenChecks::foreignJournalText(m_path));
        more = PlanBytes::journalHoldsMore(m_path, *header, *journal);
    }
    if (!more)
        return Status::failure(OpenChecks::unreadText(m_path, more.error()));
    // A file cut short is whole only through a journal holding every page it lacks.
    if (cut && !(*more && PlanBytes::coversShortfall(*header, *journal)))
        return Status::failure(OpenChecks::damagedText(m_path, journal->holdsCommits(), true));
    if (*more)
        return lookThroughJournal(OpenChecks::WriteAhead, cut);
    // An index nobody holds open (left by a program that ended without closing) would be rebuilt
    // by the connection for writing: the file is read immutable instead, and the index kept. So
    // is a rollback journal SQLite would not play (emptied or zeroed), left as it is.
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

Status PlanInspection::lookThroughJournal(QStringView journal, bool cut)
{
    m_journal = journal.toString();
    const bool rollback = journal == QStringView(OpenChecks::Rollback);
    // The file and its journal are read through a copy of both. For writing through a write-ahead
    // journal that is the copy kept aside: reading it changes neither of its files. A rollback
    // journal is played into the copy it is read through, so that one is private, and the one
    // kept aside is taken once it read whole.
    QString unread;
    const Result<QString> folder = copyAside(m_use == Use::Writing && !rollback, unread, kFoldMark);
    if (!unread.isEmpty())
        return Status::failure(OpenChecks::unreadText(m_path, unread));
    if (!folder)
        return Status::failure(OpenChecks::copyFailedText(m_path, folder.error(), journal));
    const QString copied = QDir(*folder).filePath(QFileInfo(m_path).fileName());
    const Look through = look(copied, false, true, rollback);
    // The index SQLite made for reading the copy: the copy is the file and its journal alone.
    QFile::remove(copied + u"-shm"_s);
    if (through.kind == Look::Whole) {
        // What the clerk is told of it: whether the file alone is a way back, and whether the
        // journal is a live program's.
        m_aloneWhole = !cut && (!rollback || look(m_path, true, false).kind == Look::Whole);
        m_live = DatabaseGuard::heldOpen(m_path);
        if (m_use == Use::Reading) {
            m_readFrom = copied;
            return {};
        }
        if (!rollback)
            return {};
        m_copy.reset();
        const Result<QString> kept = copyAside(true, unread, kFoldMark);
        if (!unread.isEmpty())
            return Status::failure(OpenChecks::unreadText(m_path, unread));
        if (!kept)
            return Status::failure(OpenChecks::copyFailedText(m_path, kept.error(), journal));
        return {};
    }
    dropCopy();
    if (through.kind != Look::Damaged)
        return refusalOf(through);
    // Not whole through the journal: the file alone says whose fault it is. A file cut short is
    // not whole alone.
    const Look alone = cut ? Look{Look::Damaged, {}} : look(m_path, true, false);
    if (alone.kind == Look::Whole)
        return Status::failure(OpenChecks::foreignJournalText(m_path, journal));
    if (alone.kind != Look::Damaged)
        return refusalOf(alone);
    return Status::failure(OpenChecks::damagedText(m_path, true, cut, journal));
}

PlanInspection::Look PlanInspection::look(const QString& file, bool inPlace, bool withReader, bool playing) const
{
    // In place the file is read immutable (no journal read, nothing made beside it, no lock of
    // SQLite's own), holding the locks a reader of the file alone holds; a copy is private.
    DatabaseGuard held;
    if (inPlace && !holdWaiting(held, file))
        return {Look::Refused, OpenChecks::lockedText(m_path)};
    Look found;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, kConnection);
        // A private copy with a rollback journal is read for writing: SQLite refuses to read a
        // file whose journal it would have to play back otherwise.
        if (playing) {
            db.setDatabaseName(file);
        } else {
            db.setConnectOptions(u"QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"_s);
            db.setDatabaseName(readOnlyName(file, inPlace));
        }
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

// The file and its journal, copied into a numbered folder beside it that is kept (the clerk is
// told of it), `mark` naming why.
Result<QString> PlanInspection::keepCopy(const QString& mark)
{
    QString unread;
    Result<QString> folder = copyAside(true, unread, mark);
    if (!folder && !unread.isEmpty())
        return Result<QString>::failure(OpenChecks::unreadText(m_path, unread));
    return folder;
}

// The file and its journals, copied together: `kept`, into a folder beside it that is kept (the
// clerk is told of it), else into a private one.
Result<QString> PlanInspection::copyAside(bool kept, QString& unread, const QString& mark)
{
    QString folder;
    if (!kept) {
        m_copy = std::make_unique<QTemporaryDir>();
        if (!m_copy->isValid())
            return Result<QString>::failure(m_copy->errorString());
        folder = m_copy->path();
    } else {
        // Under a name of its own until it is whole: a start killed while copying leaves no
        // numbered copy holding less than the plan, and the next start that copies (its journal
        // still holds the work) removes what it left. Looked for only then: an open that copies
        // nothing lists no folder.
        removeTornCopies(m_path, mark);
        errno = 0;
        const int fault = FileFaults::errorOf(FileFaults::at(FileFaults::Point::Create));
        std::optional<QTemporaryDir> unfinished;
        if (fault == 0)
            unfinished.emplace(m_path + u'-' + mark + kUnfinished + u"XXXXXX"_s);
        if (fault != 0 || !unfinished->isValid())
            return Result<QString>::failure(FailureDetail::withSystemText(
                u"cannot create a folder beside "_s + m_path, fault != 0 ? fault : errno != 0 ? errno : EACCES));
        unfinished->setAutoRemove(false);
        folder = unfinished->path();
    }
    const QString to = QDir(folder).filePath(QFileInfo(m_path).fileName());
    // A plan whose journal was folded whole before the copy (keepCopy) may have none beside it.
    for (const QString& end : {QString(), u"-wal"_s, u"-journal"_s}) {
        if (!end.isEmpty() && !QFileInfo::exists(m_path + end))
            continue;
        if (const QString failed = copyWhole(m_path + end, to + end, unread); !failed.isEmpty()) {
            if (kept)
                QDir(folder).removeRecursively();
            dropCopy();
            return Result<QString>::failure(failed);
        }
    }
    if (!kept)
        return folder;
    const Result<QString> numbered = keptFolder(folder, mark);
    if (!numbered)
        QDir(folder).removeRecursively();
    else
        m_keptCopy = *numbered;
    return numbered;
}

// The unfinished copy `from` given the lowest number free, once its files and its own entries are
// on the disk, and the number on the disk too.
Result<QString> PlanInspection::keptFolder(const QString& from, const QString& mark) const
{
    const QFileInfo file(m_path);
    const QDir beside = file.absoluteDir();
    if (const QString failed = syncFolder(from); !failed.isEmpty())
        return Result<QString>::failure(failed);
    for (int n = 1;; ++n) {
        const QString folder = beside.filePath(file.fileName() + u'-' + mark + u'-' + QString::number(n));
        if (QFileInfo::exists(folder))
            continue;
        errno = 0;
        if (const int fault = FileFaults::errorOf(FileFaults::at(FileFaults::Point::Rename));
            fault != 0 || !QDir().rename(from, folder))
            return Result<QString>::failure(
                FailureDetail::withSystemText(u"cannot rename "_s + from, fault != 0 ? fault : errno != 0 ? errno : EIO));
        if (const QString failed = syncFolder(beside.path()); !failed.isEmpty())
            return Result<QString>::failure(failed);
        return folder;
    }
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
