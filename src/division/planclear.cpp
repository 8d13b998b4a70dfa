#include "division/planclear.h"

#include "core/changenotifier.h"
#include "core/sharedstate.h"
#include "core/stateloader.h"
#include "basicdata/basicdatastorage.h"
#include "conditions/conditionstorage.h"
#include "division/divisionstorage.h"
#include "platform/database.h"
#include "timetable/timetablestorage.h"

#include <QFile>
#include <filesystem>

using namespace Qt::StringLiterals;

namespace {

const QString kClearFailed = u"清空过程出现错误。"_s;
} // namespace

PlanClear::PlanClear(Database& db, const SharedState&, ChangeNotifier* notifier)
    : m_db(db)
    , m_notifier(notifier)
{
}

Result<QString> PlanClear::clearContents(bool locked)
{
    if (locked)
        return Result<QString>::failure(u"表格被锁不能进行操作。"_s);

    const QSqlDatabase db = m_db.connection();
    const DivisionStorage storage(m_db, m_notifier);
    Transaction tx(db);
    bool done = tx.started() && TimetableStorage(m_db).deleteAll().ok();
    done = done && storage.deleteAll().ok();
    done = done && ConditionStorage(db).deleteAll().ok();
    if (!done || !tx.commit())
        return Result<QString>::failure(kClearFailed);
    storage.announce({DivisionStorage::Reshape::Emptied});
    return u"已完成清空！"_s;
}

Result<QString> PlanClear::clearAll()
{
    if (!startAfresh())
        return Result<QString>::failure(kClearFailed);
    return u"已完成完全清空操作。建议立即重启本软件以避免由于清空后空白数据带来的某些异常错误"
           "（提示：使用本软件过程中，凡有异常出现 请先关闭软件再进行重新运行）。"_s;
}

Status PlanClear::startAfresh()
{
    const QString path = m_db.path();
    if (path.isEmpty())
        return Status::failure(kClearFailed);
    if (Status s = swapInEmptyFile(path); !s)
        return s;
    planReplaced(m_notifier);
    return {};
}

void PlanClear::planReplaced(ChangeNotifier* notifier)
{
    if (notifier)
        notifier->announcePlanReplaced();
}

// The empty file is made beside the live one and renamed over it, so the plan is either the old
// file or the new one, never a half-written copy, and never replaced while it is open.
Status PlanClear::swapInEmptyFile(const QString& path)
{
    const QString fresh = path + u".empty"_s;
    const QVariant capacity = classCapacity(m_db);
    Status written = Database::writeEmptyTemplate(fresh);
    if (written && !capacity.isNull()) {
        Database emptied;
        written = emptied.open(fresh);
        if (written)
            written = keepClassCapacity(emptied, capacity);
    }
    if (!written) {
        QFile::remove(fresh);
        return written;
    }
    m_db.close();
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(fresh.toStdU16String()),
                            std::filesystem::path(path.toStdU16String()), error);
    if (error) {
        QFile::remove(fresh);
    } else {
        // Journal files left by the old file must never be replayed into the new one.
        for (const QString& side : {u"-wal"_s, u"-shm"_s}) {
            QFile::remove(path + side);
            QFile::remove(fresh + side);
        }
    }
    const Status reopened = m_db.open(path);
    if (error)
        return Status::failure(QString::fromStdString(error.message()));
    return reopened;
}

QVariant PlanClear::classCapacity(const Database& db)
{
    return BasicDataStorage(db).classCapacity();
}

Status PlanClear::keepClassCapacity(const Database& db, const QVariant& capacity)
{
    return BasicDataStorage(db).keepClassCapacity(capacity);
}
