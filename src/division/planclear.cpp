#include "division/planclear.h"

#include "core/changenotifier.h"
#include "core/helpers.h"
#include "core/sharedstate.h"
#include "core/stateloader.h"
#include "basicdata/basicdatastorage.h"
#include "conditions/conditionstorage.h"
#include "division/backupleftout.h"
#include "division/divisionstorage.h"
#include "platform/database.h"
#include "platform/failuredetail.h"
#include "platform/keptplan.h"
#include "platform/planfile.h"
#include "platform/savefile.h"
#include "timetable/timetablestorage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>

using namespace Qt::StringLiterals;

namespace {

const QString kClearFailed = u"清空过程出现错误。"_s;
const QString kClearRefused = u"没有清空：原来的数据库保持原样。"_s;
const QString kNotOpen = u"没有清空：排课方案的数据库没有打开，请关闭本系统后重新运行。"_s;
const QString kReopenFailed = u"数据库已经清空（换成了新的空数据库文件），但清空后的数据库未能重新打开，本次不能再使用排课方案。"
                              u"请关闭本系统后重新运行。"_s;
} // namespace

PlanClear::PlanClear(Database& db, const SharedState&, ChangeNotifier* notifier)
    : m_db(db)
    , m_notifier(notifier)
{
}

const QString& PlanClear::keptMark()
{
    static const QString mark = u"清空前"_s;
    return mark;
}

Result<ClearedRows::Parts> PlanClear::whatItDeletes(const Database& db, ClearedRows::Scope scope)
{
    if (!db.isOpen())
        return Result<ClearedRows::Parts>::failure(kNotOpen);
    const Result<ClearedRows::Parts> parts = ClearedRows::of(db, scope);
    if (!parts)
        return Result<ClearedRows::Parts>::failure(FailureDetail::attach(
            u"没有清空：读不出排课方案中各类数据的数量。"_s, FailureDetail::parts(parts.error()).second));
    return parts;
}

Result<QString> PlanClear::question(const Database& db, const QString& asked, ClearedRows::Scope scope)
{
    // No plan open: the clear refuses that itself, once asked.
    if (!db.isOpen())
        return asked;
    const Result<ClearedRows::Parts> deleted = whatItDeletes(db, scope);
    if (!deleted)
        return Result<QString>::failure(deleted.error());
    const bool wholePlan = scope == ClearedRows::Scope::WholePlan;
    const QString folder = QDir::toNativeSeparators(KeptPlan::nextFolder(db.path(), keptMark()));
    QString lead = u"清空之前，本系统先把整个排课方案复制到文件夹“"_s + folder + u"”中留存"_s;
    if (wholePlan) {
        const Result<BackupLeftOut::Holding> held = BackupLeftOut::heldIn(db);
        if (!held)
            return Result<QString>::failure(FailureDetail::attach(u"没有清空：读不出排课方案中各类数据的数量。"_s,
                                                                  FailureDetail::parts(held.error()).second));
        // The class capacity stays in the plan through every clear.
        if (const BackupLeftOut::Holding emptied = BackupLeftOut::emptiedByClear(*held); !emptied.isEmpty())
            lead = u"一键备份文件不含本方案中的以下数据，清空后用一键恢复不能恢复它们："_s + BackupLeftOut::listed(emptied)
                + u"。"_s + lead + u"，这些数据在其中完整保留"_s;
    }
    return QString(lead + u"。\n"_s + ClearedRows::asked(*deleted) + u'\n' + asked);
}

QString PlanClear::keptNotice(const QString& folder, const QString& path)
{
    KeptPlan::told(folder);
    return u"清空前的整个排课方案已完整复制到文件夹“"_s + QDir::toNativeSeparators(folder) + u"”中。"_s
        + KeptPlan::takeBack(folder, path);
}

Result<QString> PlanClear::keepAside(const Database& db, const QString& action)
{
    if (!db.isOpen())
        return Result<QString>::failure(kNotOpen);
    const Result<QString> kept = KeptPlan::keep(db, keptMark(), action);
    if (!kept)
        return Result<QString>::failure(failure(kClearRefused, Status::failure(kept.error())).error());
    return kept;
}

Result<QString> PlanClear::clearContents(bool locked, const ClearedRows::Progress& progress)
{
    if (locked)
        return Result<QString>::failure(u"表格被锁不能进行操作。"_s);
    if (progress)
        progress(ClearedRows::keepingStep(), 0, 2);
    const Result<QString> kept = keepAside(m_db, u"清空内容"_s);
    if (!kept)
        return kept;

    if (progress)
        progress(ClearedRows::clearingStep(), 1, 2);
    const QSqlDatabase db = m_db.connection();
    const DivisionStorage storage(m_db, m_notifier);
    Transaction tx(db);
    Status done = tx.started();
    // Counted inside the clear's own transaction: what it names is what it deletes.
    Result<ClearedRows::Parts> deleted = ClearedRows::Parts();
    if (done) {
        deleted = ClearedRows::of(m_db, ClearedRows::Scope::Contents);
        if (!deleted)
            done = Status::failure(deleted.error());
    }
    if (done)
        done = TimetableStorage(m_db).deleteAll();
    if (done)
        done = storage.deleteAll();
    if (done)
        done = ConditionStorage(m_db).deleteAll();
    if (done)
        done = tx.commit();
    if (!done) {
        // The plan is as it was: a copy of it beside it would only be one more folder to wonder at.
        QDir(*kept).removeRecursively();
        return Result<QString>::failure(
            FailureDetail::attach(kClearFailed + u"已清空的部分全部撤销，数据未作任何改动。"_s, FailureDetail::parts(done.error()).second));
    }
    storage.announce({DivisionStorage::Reshape::Emptied});
    return QString(u"已完成清空！\n"_s + ClearedRows::done(*deleted) + u'\n' + keptNotice(*kept, m_db.path()));
}

Result<QString> PlanClear::clearAll(const ClearedRows::Progress& progress)
{
    const Result<ClearedRows::Parts> deleted = whatItDeletes(m_db, ClearedRows::Scope::WholePlan);
    if (!deleted)
        return Result<QString>::failure(deleted.error());
    const Result<QString> kept = startAfresh(u"完全清空"_s, progress);
    if (!kept)
        return kept;
    return QString(u"已完成完全清空操作。建议立即重启本软件以避免由于清空后空白数据带来的某些异常错误"
                   "（提示：使用本软件过程中，凡有异常出现 请先关闭软件再进行重新运行）。\n"_s
                   + ClearedRows::done(*deleted) + u'\n' + keptNotice(*kept, m_db.path()));
}

Result<QString> PlanClear::startAfresh(const QString& action, const ClearedRows::Progress& progress)
{
    const QString path = m_db.path();
    if (path.isEmpty() || !m_db.isOpen())
        return Result<QString>::failure(kNotOpen);
    if (progress)
        progress(ClearedRows::keepingStep(), 0, 2);
    const Result<QString> kept = keepAside(m_db, action);
    if (!kept)
        return kept;
    if (progress)
        progress(ClearedRows::clearingStep(), 1, 2);
    const Status swapped = swapInEmptyFile(path);
    // A swap whose reopen failed has still replaced the plan: every window hears it, and the
    // program, finding no open plan, stops as it does when a plan cannot be opened at start.
    const bool stillOpen = m_db.isOpen();
    if (swapped || !stillOpen)
        planReplaced(m_notifier);
    if (swapped)
        return kept;
    if (stillOpen) {
        QDir(*kept).removeRecursively();
        return Result<QString>::failure(swapped.error());
    }
    // Whatever the file now is, the copy holds the plan as it was: the clerk is told where.
    return Result<QString>::failure(swapped.error() + u'\n' + keptNotice(*kept, path));
}

void PlanClear::planReplaced(ChangeNotifier* notifier)
{
    if (notifier)
        notifier->announcePlanReplaced();
}

Status PlanClear::failure(const QString& state, const Status& failed)
{
    auto [said, detail] = FailureDetail::parts(failed.error());
    // The message shown leads with the cause the driver's text names (FailureDetail::split); a
    // sentence below that already says it (an open that failed) would say it twice.
    if (const QString cause = FailureDetail::cause(detail); !cause.isEmpty())
        said.remove(cause);
    return Status::failure(FailureDetail::attach(state + said, detail));
}

Status PlanClear::notOpen()
{
    return Status::failure(kNotOpen);
}

namespace {

// The empty file as the clerk knows it: by the plan file it is to replace.
QString newFileNamed(const QString& path)
{
    return u"为清空新建的空数据库文件（它将取代“"_s + QDir::toNativeSeparators(path) + u"”）"_s;
}

// A step on the new file words its failure as the database door words any file, naming the
// work file ("new" in a hidden folder) the clerk never sees. The clear says what failed in its
// own words and keeps only the cause the step found (the system's or the driver's text).
Status onNewFile(const Status& failed, const QString& path, const QString& what)
{
    if (failed)
        return failed;
    return Status::failure(FailureDetail::attach(newFileNamed(path) + what, FailureDetail::parts(failed.error()).second));
}

// Read back as another program would find the file: whole, and holding the class capacity. A
// capacity stored null (the master-workbook copy writes none) and no capacity are the same.
Status readBack(const QString& freshPath, const QString& path, const QVariant& capacity)
{
    Database check;
    Status opened = check.openReadOnly(freshPath);
    if (opened)
        opened = PlanFile::wholeFile(check);
    if (!opened)
        return onNewFile(opened, path, u"读回时打不开或不完整。"_s);
    const QVariant read = PlanClear::classCapacity(check);
    if (read.isNull() != capacity.isNull() || Helpers::valueText(read) != Helpers::valueText(capacity))
        return Status::failure(newFileNamed(path)
                               + (capacity.isNull() ? u"读回时有了原来没有的班容量。"_s
                                                    : QString(u"读回时没有原来的班容量“"_s + Helpers::valueText(capacity) + u"”。"_s)));
    return {};
}

// The old file could not be given up its journal or left with one: another program (a backup or
// a copy being made) reads it. The clerk is told which file to let go of, by the name he knows.
Status readerNamed(const Status& failed, const QString& path)
{
    const auto [said, detail] = FailureDetail::parts(failed.error());
    if (FailureDetail::cause(detail) != FailureDetail::cause(u"database is locked"_s))
        return failed;
    return Status::failure(FailureDetail::attach(said + u"请先关闭正在读取数据库文件“"_s + QDir::toNativeSeparators(path)
                                                     + u"”的程序（例如备份或复制工具），再清空。"_s,
                                                 detail));
}

} // namespace

// The empty file is made in a work folder beside the live one, made whole on its own and renamed
// over it, so the plan is either the old file or the new one, never a half-written copy, and never
// replaced while it is open.
Status PlanClear::swapInEmptyFile(const QString& path)
{
    const QVariant capacity = classCapacity(m_db);
    const auto refuse = [&](const Status& s) {
        return failure(kClearRefused, s);
    };
    SaveFile fresh(path, QString());
    // The work folder's own failure names no file the clerk does not know: only the list of
    // unfinished files, or the system's word.
    if (Status begun = fresh.begin(); !begun) {
        const auto [said, detail] = FailureDetail::parts(begun.error());
        return refuse(Status::failure(FailureDetail::attach(
            u"无法在数据文件夹“"_s + QDir::toNativeSeparators(QFileInfo(path).absolutePath())
                + u"”中新建清空所用的空数据库文件。"_s + said,
            detail)));
    }
    Status written = Database::writeEmptyTemplate(fresh.newPath());
    {
        Database emptied;
        if (written)
            written = emptied.open(fresh.newPath());
        if (written)
            written = keepClassCapacity(emptied, capacity);
    }
    if (written)
        written = PlanFile::foldClosedFile(fresh.newPath());
    written = onNewFile(written, path, u"没能建成。"_s);
    if (written)
        written = readBack(fresh.newPath(), path, capacity);
    if (written)
        written = onNewFile(fresh.settle(), path, u"没能写到磁盘上。"_s);
    if (!written)
        return refuse(written);
    // The old plan's journal is folded into its file before the file is replaced: a journal left
    // beside the new file would be read as part of it.
    if (Status folded = PlanFile::foldAndEmptyJournal(m_db); !folded)
        return refuse(readerNamed(folded, path));
    m_db.close();
    const QString oldWal = path + u"-wal"_s;
    if (QFileInfo(oldWal).size() > 0) {
        static_cast<void>(m_db.open(path));
        return refuse(readerNamed(Status::failure(FailureDetail::attach(QString(), u"database is locked"_s)), path));
    }
    if (const Status placed = fresh.putInPlace(); !placed) {
        const Status reopened = m_db.open(path);
        const QString said = FailureDetail::parts(placed.error()).second;
        return refuse(Status::failure(FailureDetail::attach(
            reopened ? QString() : u"原数据库也未能重新打开，请重新启动本系统。"_s, said)));
    }
    for (const QString& side : {u"-wal"_s, u"-shm"_s})
        QFile::remove(path + side);
    if (const Status reopened = m_db.open(path); !reopened)
        return failure(kReopenFailed, reopened);
    return {};
}

QVariant PlanClear::classCapacity(const Database& db)
{
    return BasicDataStorage(db).classCapacity();
}

Status PlanClear::keepClassCapacity(const Database& db, const QVariant& capacity)
{
    return BasicDataStorage(db).keepClassCapacity(capacity);
}
