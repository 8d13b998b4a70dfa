#include "division/planwipe.h"

#include "division/planclear.h"
#include "platform/database.h"

#include <QDir>

using namespace Qt::StringLiterals;

PlanWipe::PlanWipe(Database& db, const SharedState& state, ChangeNotifier* notifier)
    : m_db(db)
    , m_state(state)
    , m_notifier(notifier)
{
}

const QStringList& PlanWipe::tables()
{
    return Database::wholePlanTables();
}

// The clear's own message is passed on: it names the cause and whether the plan was kept (or
// emptied and then closed).
Result<QString> PlanWipe::run(Way way, const ClearedRows::Progress& progress)
{
    // Read before the copy: the plan is not written between the clerk's answer and the clear.
    const Result<ClearedRows::Parts> deleted = PlanClear::whatItDeletes(m_db, ClearedRows::Scope::WholePlan);
    if (!deleted)
        return Result<QString>::failure(deleted.error());
    if (way == Way::ReplaceFile) {
        const Result<QString> kept = replaceFile(progress);
        if (!kept)
            return kept;
        return QString(u"已完成一键清空操作。建议立即重启本软件以避免由于清空后空白数据带来的某些异常错误"
                       "（提示：使用本软件过程中，凡有异常出现 请先关闭软件再进行重新运行）。\n"_s
                       + ClearedRows::done(*deleted) + u'\n' + PlanClear::keptNotice(*kept, m_db.path()));
    }
    const Result<QString> kept = deleteAllRows(progress);
    if (!kept)
        return kept;
    return QString(u"已完成全部表的逐表清空操作.\n"_s + ClearedRows::done(*deleted) + u'\n'
                   + PlanClear::keptNotice(*kept, m_db.path()));
}

Result<QString> PlanWipe::replaceFile(const ClearedRows::Progress& progress)
{
    return PlanClear(m_db, m_state, m_notifier).startAfresh(u"一键清空"_s, progress);
}

Result<QString> PlanWipe::deleteAllRows(const ClearedRows::Progress& progress)
{
    if (progress)
        progress(ClearedRows::keepingStep(), 0, 2);
    const Result<QString> kept = PlanClear::keepAside(m_db, u"一键清空（逐表清空）"_s);
    if (!kept)
        return kept;
    if (progress)
        progress(ClearedRows::clearingStep(), 1, 2);
    const QVariant capacity = PlanClear::classCapacity(m_db);
    if (Status s = m_db.emptyWholePlan([&] { return PlanClear::keepClassCapacity(m_db, capacity); }); !s) {
        // Nothing was emptied: the plan itself is the way back.
        QDir(*kept).removeRecursively();
        return Result<QString>::failure(
            PlanClear::failure(u"清空过程出现错误，已清空的表全部撤销，数据未作任何改动。"_s, s).error());
    }
    PlanClear::planReplaced(m_notifier);
    return kept;
}
