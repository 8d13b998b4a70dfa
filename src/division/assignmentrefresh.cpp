/*
 * Runs the refresh through DivisionStorage and turns its outcome into the clerk's message. Each
 * failure gets a prefix saying what stayed unchanged.
 */
#include "division/assignmentrefresh.h"

#include "division/divisionstorage.h"
#include "platform/database.h"

using namespace Qt::StringLiterals;

AssignmentRefresh::AssignmentRefresh(Database& db, ChangeNotifier* notifier)
    : m_db(db)
    , m_notifier(notifier)
{
}

Result<QString> AssignmentRefresh::refresh()
{
    const DivisionStorage storage(m_db, m_notifier);
    // A failed read stops before any change is tried.
    if (const Result<bool> readable = storage.hasRows(); !readable)
        return Result<QString>::failure(u"刷新任教失败："_s + readable.error());
    if (Status s = storage.refreshAssignments(); !s)
        return Result<QString>::failure(u"刷新任教失败，任课表和教师表保持原样："_s + s.error());
    return u"已刷新任教。"_s;
}
