#include "division/planwipe.h"

#include "division/planclear.h"
#include "platform/database.h"
#include "timetable/studenttimetablestorage.h"
#include "timetable/timetablestorage.h"

#include <QSqlError>

using namespace Qt::StringLiterals;

namespace {

const QString kFailed = u"清空过程出现错误。"_s;

// Emptied by their storages, the only code that writes them.
const QStringList kTimetables{u"班级课表"_s, u"教师课表"_s, u"学生课表"_s};

} // namespace

PlanWipe::PlanWipe(Database& db, const SharedState& state, ChangeNotifier* notifier)
    : m_db(db)
    , m_state(state)
    , m_notifier(notifier)
{
}

const QStringList& PlanWipe::tables()
{
    static const QStringList names{
        u"班级表"_s, u"班级课表"_s, u"参数"_s,     u"草稿箱"_s,   u"搭班"_s,     u"代换课统计"_s, u"代课信息"_s,
        u"单元课表"_s, u"分层班级名单"_s, u"分层计划"_s, u"换课信息"_s, u"教师表"_s,   u"教师课表"_s,   u"教师条件"_s,
        u"开课要求"_s, u"考位表"_s,   u"课程表"_s,   u"课程条件"_s, u"年级表"_s,   u"任课表"_s,     u"设课表"_s,
        u"条件"_s,     u"信箱"_s,     u"选课分班"_s, u"选课回信"_s, u"学生"_s,     u"学生课表"_s,   u"学生调整"_s,
        u"自定课表"_s, u"走班过程"_s, u"走班互斥"_s, u"作息表"_s,   u"联合任教"_s};
    return names;
}

Result<QString> PlanWipe::run(Way way)
{
    if (way == Way::ReplaceFile) {
        if (!replaceFile())
            return Result<QString>::failure(kFailed);
        return u"已完成一键清空操作。建议立即重启本软件以避免由于清空后空白数据带来的某些异常错误"
               "（提示：使用本软件过程中，凡有异常出现 请先关闭软件再进行重新运行）。"_s;
    }
    if (!deleteAllRows())
        return Result<QString>::failure(kFailed);
    return u"已完成全部表的逐表清空操作."_s;
}

Status PlanWipe::replaceFile()
{
    return PlanClear(m_db, m_state, m_notifier).startAfresh();
}

Status PlanWipe::deleteAllRows()
{
    if (!m_db.isOpen())
        return Status::failure(kFailed);
    const QSqlDatabase db = m_db.connection();
    const QVariant capacity = PlanClear::classCapacity(db);
    Transaction tx(db);
    if (!tx.started())
        return Status::failure(db.lastError().text());
    if (Status s = TimetableStorage(m_db).deleteAll(); !s)
        return s;
    if (Status s = StudentTimetableStorage(m_db).deleteAll(); !s)
        return s;
    for (const QString& table : tables()) {
        // An older plan may lack a table: there is nothing in it to delete.
        if (kTimetables.contains(table) || !m_db.hasTable(table))
            continue;
        if (Status s = execute(db, u"DELETE FROM "_s + SqlIdentifier::quote(table)); !s)
            return s;
    }
    if (Status s = PlanClear::keepClassCapacity(db, capacity); !s)
        return s;
    if (!tx.commit())
        return Status::failure(db.lastError().text());
    PlanClear::planReplaced(m_notifier);
    return {};
}
