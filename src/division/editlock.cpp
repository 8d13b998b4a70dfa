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

QString unlockRefusal(const Database& db)
{
    const Status s = UnlockCheck::check(db);
    return s ? QString() : s.error();
}

} // namespace EditLock
