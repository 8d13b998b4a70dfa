#include "platform/planinspection.h"

#include "platform/connectionstate.h"
#include "platform/copyaside.h"
#include "platform/databaseguard.h"
#include "platform/failuredetail.h"
#include "platform/openchecks.h"
#include "platform/planbytes.h"
#include "platform/planfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <cerrno>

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

// What the copy kept aside holds, in its folder's name: the plan before a write-ahead journal's
// fold, or before a rollback journal's playing back.
const QString kBeforeFoldMark = u"并入日志前"_s;
const QString kBeforePlaybackMark = u"按日志恢复前"_s;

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
    // SQLite plays a rollback journal back into the file before it looks for the other journal.
    const Result<bool> hot = PlanBytes::hotRollbackJournal(m_path);
    if (!hot)
        return Status::failure(OpenChecks::unreadText(m_path, hot.error()));
    if (*hot)
        return lookThroughJournal(OpenChecks::Rollback, PlanBytes::cutShort(*header), nullptr);
    // A journal another connection keeps live is told by its index, as SQLite's readers take it:
    // every commit folded, the file alone is the plan, however long the journal has grown.
    const bool live = DatabaseGuard::heldOpen(m_path);
    if (live && PlanBytes::indexTellsFolded(m_path, *header)) {
        m_foldVouched = true;
        return lookAlone(live);
    }
    const Result<PlanBytes::Journal> journal = PlanBytes::journal(m_path);
    if (!journal)
        return Status::failure(OpenChecks::unreadText(m_path, journal.error()));
    // A header a fold tore as it wrote page 1 (a power cut: zeroed or garbled) is read as SQLite
    // reads it, from the journal holding page 1, of the journal's page size; the file alone is
    // then not whole.
    const PlanBytes::Header file = PlanBytes::readThrough(*header, *journal);
    const bool torn = header->pageSize == 0 && file.pageSize > 0;
    const bool cut = PlanBytes::cutShort(file);
    Result<bool> more = false;
    if (file.pageSize > 0 && journal->holdsCommits()) {
        if (journal->pageSize != file.pageSize)
            return Status::failure(cut ? OpenChecks::damagedText(m_path, true, true)
                                       : OpenChecks::foreignJournalText(m_path));
        more = PlanBytes::journalHoldsMore(m_path, file, *journal);
    }
    if (!more)
        return Status::failure(OpenChecks::unreadText(m_path, more.error()));
    // A file cut short is whole only through a journal holding every page it lacks.
    if (cut && !(*more && PlanBytes::coversShortfall(file, *journal)))
        return Status::failure(OpenChecks::damagedText(m_path, journal->holdsCommits(), true));
    if (*more)
        return lookThroughJournal(OpenChecks::WriteAhead, cut || torn, &*journal);
    return lookAlone(live);
}

Status PlanInspection::lookAlone(bool live)
{
    // An index nobody holds open (left by a program that ended without closing) would be rebuilt
    // by the connection for writing: the file is read immutable instead, and the index kept. So
    // is a rollback journal SQLite would not play (emptied or zeroed), left as it is.
    const bool index = QFileInfo::exists(m_path + u"-shm"_s);
    if (m_use == Use::Writing && !QFileInfo::exists(m_path + u"-journal"_s) && (!index || live)) {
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

Status PlanInspection::lookThroughJournal(QStringView journal, bool brokenAlone, const PlanBytes::Journal* wal)
{
    m_journal = journal.toString();
    const bool rollback = journal == QStringView(OpenChecks::Rollback);
    // The file and its journal are read through a copy of both. For writing through a write-ahead
    // journal that is the copy kept aside: reading it changes neither of its files. A rollback
    // journal is played into the copy it is read through, so that one is private, and the one
    // kept aside is taken once it read whole.
    const QString mark = rollback ? kBeforePlaybackMark : kBeforeFoldMark;
    QString unread;
    const Result<QString> folder = copyAside(m_use == Use::Writing && !rollback, unread, mark);
    if (!unread.isEmpty())
        return Status::failure(OpenChecks::unreadText(m_path, unread));
    if (!folder)
        return Status::failure(OpenChecks::copyFailedText(m_path, folder.error(), journal));
    const QString copied = QDir(*folder).filePath(QFileInfo(m_path).fileName());
    const Look through = look(copied, false, true, rollback);
    // The index SQLite made for reading the copy: the copy is the file and its journal alone.
    QFile::remove(copied + u"-shm"_s);
    if (through.kind == Look::Whole) {
        // What the clerk is told of it: whether the journal is a live program's, and whether the
        // file alone is a way back.
        m_live = DatabaseGuard::heldOpen(m_path);
        if (m_use == Use::Reading) {
            m_readFrom = copied;
            return {};
        }
        const Result<bool> wayBack = brokenAlone ? Result<bool>(false) : aloneAWayBack(copied, wal);
        if (!wayBack) {
            dropCopy();
            return Status::failure(OpenChecks::unreadText(m_path, wayBack.error()));
        }
        m_wayBack = *wayBack;
        if (!rollback && !m_wayBack && !brokenAlone) {
            const Result<bool> holdsAll = aloneHoldsAll(copied);
            if (!holdsAll) {
                dropCopy();
                return Status::failure(OpenChecks::unreadText(m_path, holdsAll.error()));
            }
            m_aloneHoldsAll = *holdsAll;
        }
        if (!rollback)
            return {};
        m_copy.reset();
        const Result<QString> kept = copyAside(true, unread, mark);
        if (!unread.isEmpty())
            return Status::failure(OpenChecks::unreadText(m_path, unread));
        if (!kept)
            return Status::failure(OpenChecks::copyFailedText(m_path, kept.error(), journal));
        return {};
    }
    dropCopy();
    if (through.kind != Look::Damaged)
        return refusalOf(through);
    // Not whole through the journal: the file alone says whose fault it is. A file cut short, or
    // one whose header only the journal gives, is not whole alone.
    const Look alone = brokenAlone ? Look{Look::Damaged, {}} : look(m_path, true, false);
    if (alone.kind == Look::Whole)
        return Status::failure(OpenChecks::foreignJournalText(m_path, journal));
    if (alone.kind != Look::Damaged)
        return refusalOf(alone);
    return Status::failure(OpenChecks::damagedText(m_path, true, brokenAlone, journal));
}

// Whether the file alone, as it lies, is a state the plan had: one that reads whole through its
// journal (`copied`: the copy read so) and that neither a fold nor a playing back of that journal
// has begun to change. Only then is taking the copied file back a way back: a fold or a saving
// stopped part way leaves a file that may even pass SQLite's check alone while holding some of an
// action and not the rest. A rollback journal is played into `copied`: a file it left unchanged
// was never written by the save it undoes. A write-ahead journal's commits (`wal`) are compared
// with the file's pages, and a file standing before them is checked whole alone as well.
Result<bool> PlanInspection::aloneAWayBack(const QString& copied, const PlanBytes::Journal* wal) const
{
    if (!wal)
        return PlanBytes::sameBytes(m_path, copied);
    const Result<bool> before = PlanBytes::standsBeforeFold(m_path, *wal);
    if (!before || !*before)
        return before;
    const Look alone = look(m_path, true, false);
    if (alone.kind == Look::Unread)
        return Result<bool>::failure(alone.words);
    return alone.kind == Look::Whole;
}

// Whether the file alone, as it lies, reads whole and row for row as the plan read through its
// journal (`copied`: the copy read so).
Result<bool> PlanInspection::aloneHoldsAll(const QString& copied) const
{
    const Look alone = look(m_path, true, false);
    if (alone.kind == Look::Unread)
        return Result<bool>::failure(alone.words);
    if (alone.kind != Look::Whole)
        return false;
    const Result<bool> same = PlanFile::sameRows(readOnlyName(m_path, true), readOnlyName(copied, false));
    // The index SQLite made for reading the copy through its journal.
    QFile::remove(copied + u"-shm"_s);
    return same;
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
    const OpenChecks::Wholeness checked = OpenChecks::wholeness(db, m_path, m_foldVouched);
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
// The file and its journals, copied together: `kept`, into a folder beside it that is kept (the
// clerk is told of it), else into a private one.
Result<QString> PlanInspection::copyAside(bool kept, QString& unread, const QString& mark)
{
    if (kept) {
        const Result<QString> folder = CopyAside::keep(m_path, mark, unread);
        if (!folder)
            dropCopy();
        else
            m_keptCopy = *folder;
        return folder;
    }
    errno = 0;
    m_copy = std::make_unique<QTemporaryDir>();
    if (!m_copy->isValid())
        return Result<QString>::failure(FailureDetail::withSystemReason(
            u"在临时文件夹“"_s + QDir::toNativeSeparators(QDir::tempPath()) + u"”中建立文件夹时出错"_s,
            errno != 0 ? errno : EIO));
    const QString folder = m_copy->path();
    if (const QString failed = CopyAside::copyFiles(m_path, folder, unread); !failed.isEmpty()) {
        dropCopy();
        return Result<QString>::failure(failed);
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
