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
    return caption != lockedCaption();
}

QString unlockRefusal(const Database& db)
{
    const Status s = UnlockCheck::check(db);
    return s ? QString() : s.error();
}

} // namespace EditLock
