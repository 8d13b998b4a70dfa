#pragma once

#include <QString>

class Database;

// The edit lock of the division table. The lock itself is the grid's enabled flag and is never
// stored; this says what a press of the lock entry does and whether unlocking is allowed.
namespace EditLock {

// The caption the entry shows when the editor opens, locked; its first press tries to unlock.
QString initialCaption();
QString lockedCaption();   // "解锁": the table is locked, a press unlocks
QString unlockedCaption(); // "加锁"

// A press locks unless the caption reads "解锁" (leading blanks ignored).
bool pressLocks(const QString& caption);
// The line above the grid: whether the table is locked, what still works, and how to change it.
QString notice(bool locked);
// Empty when the table may be unlocked; the refusal while 班级课表 holds scheduled lessons
// (the rule of UnlockCheck, shared with the other entries that unlock).
QString unlockRefusal(const Database& db);

} // namespace EditLock
