#include "platform/keptplan.h"

#include "platform/copyaside.h"
#include "platform/database.h"
#include "platform/failuredetail.h"
#include "platform/keptcopies.h"
#include "platform/filefaults.h"
#include "platform/openchecks.h"
#include "platform/planbytes.h"
#include "platform/planfile.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

const QString kNotKept = u"未能先把整个排课方案复制一份留存。"_s;

// The copy opened on its own as the program opens a plan (whole, through its journal when one
// was copied with it) and holding, table by table, as many rows as the plan.
Status readsAsThePlan(const QString& copy, const QHash<QString, qint64>& plan)
{
    Database check;
    const Status opened = check.openReadOnly(copy);
    if (!opened)
        return Status::failure(FailureDetail::attach(kNotKept + u"复制出的副本读回时打不开或不完整。"_s,
                                                     FailureDetail::parts(opened.error()).second));
    const Result<QHash<QString, qint64>> copied = check.wholePlanRowCounts();
    if (!copied)
        return Status::failure(FailureDetail::attach(kNotKept + u"复制出的副本读不出来。"_s,
                                                     FailureDetail::parts(copied.error()).second));
    for (auto it = plan.cbegin(); it != plan.cend(); ++it)
        if (copied->value(it.key()) != it.value())
            return Status::failure(kNotKept + u"复制出的副本读回时与排课方案不符（表“"_s + it.key() + u"”有 "_s
                                   + QString::number(copied->value(it.key())) + u" 行，排课方案有 "_s
                                   + QString::number(it.value()) + u" 行）。"_s);
    return {};
}

// Whether the plan at `path` is still the copy `copy` holds: the same bytes, and no journal beside
// either holding anything the file lacks. Anything unread is taken for a change.
bool stillThePlan(const QString& path, const QString& copy)
{
    const auto emptyOrNone = [](const QString& journal) {
        const QFileInfo info(journal);
        return !info.exists() || (info.isFile() && info.size() == 0);
    };
    if (!emptyOrNone(copy + u"-wal"_s) || !emptyOrNone(copy + u"-journal"_s))
        return false;
    const Result<bool> same = PlanBytes::sameBytes(path, copy);
    if (!same || !*same)
        return false;
    const Result<bool> rollback = PlanBytes::hotRollbackJournal(path);
    if (!rollback || *rollback)
        return false;
    if (!QFileInfo::exists(path + u"-wal"_s))
        return true;
    const Result<PlanBytes::Header> header = PlanBytes::header(path);
    const Result<PlanBytes::Journal> wal = PlanBytes::journal(path);
    if (!header || !wal)
        return false;
    if (!wal->holdsCommits())
        return true;
    const Result<bool> more = PlanBytes::journalHoldsMore(path, *header, *wal);
    return more && !*more;
}

// The tables whose rows the copy `copy` holds in another number than the open plan, as the clerk
// reads them after where the copy lies: "，其中与现在的排课方案行数不同的表：…"; a copy that cannot
// be read says so with its cause.
QString heldThere(const Database& db, const QString& copy)
{
    Database kept;
    Status opened = kept.openReadOnly(copy);
    Result<QHash<QString, qint64>> there = opened ? kept.wholePlanRowCounts()
                                                  : Result<QHash<QString, qint64>>::failure(opened.error());
    const Result<QHash<QString, qint64>> here = db.wholePlanRowCounts();
    if (!there || !here)
        return u"（其中的内容未能读出："_s + FailureDetail::split(!there ? there.error() : here.error()).first + u"）"_s;
    QStringList differing;
    for (const QString& table : Database::wholePlanTables())
        if (const qint64 rows = there->value(table); rows != here->value(table))
            differing << u"“"_s + table + u"” "_s + QString::number(rows) + u" 行（现在 "_s
                    + QString::number(here->value(table)) + u" 行）"_s;
    if (differing.isEmpty())
        return {};
    return u"，其中与现在的排课方案行数不同的表："_s + differing.join(u"、"_s);
}

} // namespace

namespace KeptPlan {

Result<QString> keep(const Database& db, const QString& mark, const QString& action)
{
    using Out = Result<QString>;
    if (!db.isOpen())
        return Out::failure(kNotKept + u"数据库未打开。"_s);
    const QString path = db.path();
    const Result<QHash<QString, qint64>> counts = db.wholePlanRowCounts();
    if (!counts)
        return Out::failure(FailureDetail::attach(kNotKept, FailureDetail::parts(counts.error()).second));
    // Folded, the file alone holds every commit and the copy is one file the clerk can put back
    // alone. A reader of the file on an older commit keeps the journal from being emptied: the
    // journal is then copied with the file, and the copy is read back through it.
    static_cast<void>(PlanFile::foldAndEmptyJournal(db));
    QString unread;
    const Result<QString> folder = CopyAside::keep(path, mark, unread, action);
    if (!folder)
        return Out::failure(!unread.isEmpty() ? OpenChecks::unreadText(path, unread)
                                              : FailureDetail::attach(kNotKept, folder.error()));
    if (const Status read = readsAsThePlan(QDir(*folder).filePath(QFileInfo(path).fileName()), *counts); !read) {
        QDir(*folder).removeRecursively();
        return Out::failure(read.error());
    }
    return folder;
}

void told(const QString& folder)
{
    // The seam where a test ends the program as a power cut between an action's write and its
    // message would: the note stays, as when it cannot be removed.
    if (FileFaults::at(FileFaults::Point::Remove) != FileFaults::Fault::None)
        return;
    CopyAside::markTold(folder);
}

QStringList untoldNotices(const Database& db)
{
    QStringList out;
    if (!db.isOpen())
        return out;
    const QString path = db.path();
    for (const CopyAside::UntoldAction& untold : CopyAside::untoldActions(path)) {
        const QString copy = QDir(untold.folder).filePath(QFileInfo(path).fileName());
        if (stillThePlan(path, copy)) {
            QDir(untold.folder).removeRecursively();
            continue;
        }
        out << u"上次的“"_s + untold.action + u"”已改动了排课方案，但本系统没来得及告诉您就结束了（多半是断电或程序被强行结束）。"_s
                + u"“"_s + untold.action + u"”之前的整个排课方案已完整复制到文件夹“"_s + QDir::toNativeSeparators(untold.folder)
                + u"”中"_s + heldThere(db, copy) + u"。"_s + takeBack(untold.folder, path);
        CopyAside::markTold(untold.folder);
    }
    return out;
}

QString nextFolder(const QString& path, const QString& mark)
{
    for (int n = 1;; ++n)
        if (const QString folder = CopyAside::keptName(path, mark, n); !QFileInfo::exists(folder))
            return folder;
}

QString newest(const QString& path, const QString& mark)
{
    const QStringList copies = KeptCopies::newestFirst(path, mark);
    return copies.isEmpty() ? QString() : copies.first();
}

QString takeBack(const QString& folder, const QString& path)
{
    const QString file = QFileInfo(path).fileName();
    const QString journal = file + u"-wal"_s;
    // A copy made while another program read the plan holds its journal too: the two go back together.
    const bool withJournal = QFileInfo(QDir(folder).filePath(journal)).size() > 0;
    return u"如需回到那时的排课方案，请退出本系统，用该文件夹中的 "_s + file
        + (withJournal ? QString(u" 和 "_s + journal + u" 两个文件一起替换数据文件夹中的这两个文件"_s)
                       : QString(u" 替换数据文件夹中的 "_s + file + u"，数据文件夹中还有 "_s + journal + u" 时把它移到数据文件夹以外"_s))
        + u"，再重新启动本系统。"_s;
}

} // namespace KeptPlan
