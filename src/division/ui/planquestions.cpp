#include "division/ui/planquestions.h"

#include "core/sharedstate.h"
#include "division/backupplan.h"
#include "division/consolidation.h"
#include "division/planbackup.h"
#include "division/planclear.h"
#include "division/planrestore.h"
#include "division/planwipe.h"
#include "platform/dialogs.h"

#include <QApplication>
#include <QProgressDialog>
#include <memory>

using namespace Qt::StringLiterals;

namespace PlanQuestions {

namespace {
const QString kConfirmAgain = u"再确认一次,该操作将排课系统内所有数据清空，请慎重，建议先做好备份。现在清空吗？"_s;

// A clear's copy and its emptying take seconds on a large plan: a modal progress dialog says
// which step runs, shown from the first step and gone with the clear. No stop button: a copy
// half made or a clear half done is undone by the clear itself, never left to a click. Only
// painting is let through while the clear runs, so no other window acts on the plan meanwhile.
class ClearProgress {
public:
    ClearedRows::Progress callback()
    {
        return [this](const QString& doing, int done, int steps) { show(doing, done, steps); };
    }

private:
    void show(const QString& doing, int done, int steps)
    {
        if (!m_dialog) {
            m_dialog = std::make_unique<QProgressDialog>(QApplication::activeWindow());
            m_dialog->setWindowTitle(u"清空"_s);
            m_dialog->setCancelButton(nullptr);
            m_dialog->setWindowModality(Qt::ApplicationModal);
            m_dialog->setMinimumDuration(0);
            m_dialog->setAutoClose(false);
            m_dialog->setAutoReset(false);
        }
        if (!doing.isEmpty())
            m_dialog->setLabelText(doing);
        m_dialog->setMaximum(steps);
        m_dialog->setValue(done);
        m_dialog->show();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

    std::unique_ptr<QProgressDialog> m_dialog;
};

} // namespace

Result<QString> checkAndSave(Consolidation& consolidation, Dialogs& dialogs, bool locked)
{
    if (!locked && !dialogs.askYesNo(u"保存前须由用户自行删去任课教师全为空的列和节数列，现在进行保存吗？"_s))
        return QString();
    return consolidation.checkAndSave(locked);
}

void showSaveOutcome(const Consolidation& consolidation, const Result<QString>& outcome, Dialogs& dialogs)
{
    const QString text = outcome ? outcome.value() : outcome.error();
    if (text.isEmpty())
        return;
    // A school's worth of new teachers is one window to read, led by how the save ended. A
    // database driver's text goes to the detail line of a box; the notes of a write that was
    // undone are moot.
    if (consolidation.notes().isEmpty() || !FailureDetail::split(text).second.isEmpty())
        dialogs.message(text);
    else
        dialogs.listMessage(text, consolidation.notes());
}

Result<QString> clearContents(Database& db, const SharedState& state, Dialogs& dialogs, ChangeNotifier* notifier,
                              bool locked)
{
    if (!locked) {
        const Result<QString> question = PlanClear::question(
            db, u"确认要删除表内全部行吗?(该操作会同步地删除当前班级课表和教师课表内相关联的所有内容，请慎重！)"_s,
            ClearedRows::Scope::Contents);
        if (!question)
            return question;
        if (!dialogs.askYesNo(*question, u"列表编辑"_s))
            return QString();
    }
    ClearProgress progress;
    return PlanClear(db, state, notifier).clearContents(locked, progress.callback());
}

// The first of the two questions says what the plan holds that no backup does, and where the
// whole plan is kept before the clear.
Result<QString> clearAll(Database& db, const SharedState& state, Dialogs& dialogs, ChangeNotifier* notifier)
{
    const Result<QString> question =
        PlanClear::question(db,
                            u"该操作将排课系统内所有数据清空(包括班级课表，教师课表，任课分工表，年级名称，选课统计表，"
                            "走班规划表、教师名单，作息时间等等内容都会删空！)，请慎重，建议先做好备份。现在清空吗？"_s,
                            ClearedRows::Scope::WholePlan);
    if (!question)
        return question;
    if (!dialogs.askYesNo(*question))
        return QString();
    if (!dialogs.askYesNo(kConfirmAgain))
        return QString();
    ClearProgress progress;
    return PlanClear(db, state, notifier).clearAll(progress.callback());
}

Result<QString> wipe(Database& db, const SharedState& state, Dialogs& dialogs, ChangeNotifier* notifier)
{
    const Result<QString> question =
        PlanClear::question(db, u"该操作将排课系统内所有数据清空，请慎重，建议先做好备份。现在清空吗？"_s,
                            ClearedRows::Scope::WholePlan);
    if (!question)
        return question;
    if (!dialogs.askYesNo(*question))
        return QString();
    if (!dialogs.askYesNo(kConfirmAgain))
        return QString();
    const Dialogs::Answer way = dialogs.askYesNoCancel(
        u"提供两种操作方式对所有数据进行清空，第一种“一键清空”，第二种“逐表清空”，当第一方式无效时可使用第二方式。"
        "现在使用第一方式清空吗？（回答否则使用第二方式）"_s);
    if (way == Dialogs::Answer::Cancel)
        return QString();
    ClearProgress progress;
    return PlanWipe(db, state, notifier)
        .run(way == Dialogs::Answer::Yes ? PlanWipe::Way::ReplaceFile : PlanWipe::Way::RowByRow, progress.callback());
}

Result<QString> backup(const Database& db, Dialogs& dialogs, const QDate& today, const QString& folder)
{
    // A name typed without ".txt" gets it, so the restore's dialog lists the file among text files.
    const QString path = dialogs.textFileName(u"一键备份"_s, BackupTags::FileFilter, folder);
    if (path.isEmpty())
        return Result<QString>::failure(u"未指定文件名！"_s);
    const PlanBackup backingUp(db);
    const Result<QString> question = backingUp.question(path);
    if (!question)
        return Result<QString>::failure(question.error());
    if (!dialogs.askYesNo(*question))
        return QString();
    const Result<PlanBackup::Outcome> written = backingUp.writeTo(path, today);
    if (!written)
        return Result<QString>::failure(written.error());
    if (written->notes.isEmpty())
        return written->text;
    // What the restore would not bring back as the plan has it, read before anything is cleared.
    dialogs.listMessage(written->text, written->notes);
    return QString();
}

Result<QString> restore(Database& db, const SharedState& state, Dialogs& dialogs, ChangeNotifier* notifier)
{
    PlanRestore restoring(db, state, notifier);
    if (const Status cleared = restoring.checkCleared(); !cleared)
        return Result<QString>::failure(cleared.error());
    if (!dialogs.askYesNo(u"提示:一键恢复是指按照以前一键备份保存的全校排课方案，将其数据【班级课表 教师课表 开班设课分工表 年级名 "
                          "教师名 作息时间参数 排课条件】恢复到当前排课系统里。恢复前须准备并指定备份文件；现在继续吗?。"_s))
        return QString();
    // The backups are written beside the plan, so the dialog starts in the data folder.
    const QString path = dialogs.openFileName(u"一键恢复"_s, BackupTags::FileFilter, state.AppFolder);
    if (path.isEmpty())
        return Result<QString>::failure(u"未指定文件名！"_s);
    const auto acceptRenames = [&](const QString& question, const QStringList& renames) {
        return dialogs.askYesNoOverList(question, renames);
    };
    const Result<PlanRestore::Report> restored = restoring.restoreFile(path, acceptRenames, [&] {
        return dialogs.askYesNo(
            u"一键恢复将恢复任教分工、排课条件、班级课表等数据。恢复之前请先选择是否也恢复教师课表，"
            "【选择恢复：教师课表取自备份文件，并与班级课表对齐；选择不恢复：按班级课表重新生成各教师的课，"
            "备份中教师课表另写的内容（如会议、值日）不恢复。】恢复吗？"_s);
    });
    if (!restored)
        return Result<QString>::failure(restored.error());
    if (restored->text.isEmpty())
        return QString();   // the clerk declined the renames: nothing was written
    // One window for what the restore did, instead of a box for each part of it.
    dialogs.listMessage(restored->text, restored->lines);
    return QString();
}

} // namespace PlanQuestions
