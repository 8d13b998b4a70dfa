#include "division/editlock.h"

#include "division/unlockcheck.h"

using namespace Qt::StringLiterals;

namespace EditLock {

QString initialCaption()
{
    return u" 解锁"_s;
}

QString lockedCaption()
{
    return u"解锁"_s;
}

QString unlockedCaption()
{
    return u"加锁"_s;
}

bool pressLocks(const QString& caption)
{
    // The opening caption " 解锁" carries the bar's leading blank and offers the unlock too.
    return caption.trimmed() != lockedCaption();
}

QString notice(bool locked)
{
    if (locked)
        return u"表格已锁定：表内不能直接输入，双击也不弹出选项。点菜单“解锁”后可直接编辑；"
               "锁定时可用表下的更新工具框或“更新”菜单更改任课教师和节数。"_s;
    return u"表格已解锁：可直接输入或双击单元格选取，回车确认。点菜单“加锁”可重新锁定。"_s;
}

QString unlockRefusal(const Database& db)
{
    const Status s = UnlockCheck::check(db);
    return s ? QString() : s.error();
}

} // namespace EditLock
