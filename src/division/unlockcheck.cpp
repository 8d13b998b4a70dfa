/*
 * Turns the timetable storage's answer on placed courses into the unlock decision: unlocking is
 * allowed only when the read succeeds and finds nothing placed.
 */
#include "division/unlockcheck.h"

#include "core/helpers.h"
#include "platform/database.h"
#include "timetable/timetablestorage.h"

using namespace Qt::StringLiterals;

namespace UnlockCheck {

Status check(const Database& db)
{
    const Result<bool> placed = TimetableStorage(db).hasPlacedCourses();
    // A failed read refuses too, so the lock is never lifted on an unknown state.
    if (!placed)
        return Status::failure(u"无法读取班级课表，表格仍保持锁定。"_s);
    if (*placed)
        return Status::failure(u"重要提示：当前系统内已有班级课表和教师课表的排课内容，不能进行解锁编辑！"
                               "但可以在不解锁的情况下利用“更新”功能"_s);
    return {};
}

} // namespace UnlockCheck
