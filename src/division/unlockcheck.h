#pragma once

#include "platform/result.h"

class Database;

// The edit lock's test before unlocking: the division table may be edited directly only while
// no lesson stands in 班级课表. It reads the table as it is at the click, not as it was when the
// editor opened, so lessons placed on a board since then are seen.
namespace UnlockCheck {

// Success when the editor may unlock; otherwise the refusal to show, and the lock stays.
Status check(const Database& db);

}
