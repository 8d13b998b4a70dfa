#pragma once

#include "platform/database.h"
#include "platform/result.h"

class ChangeNotifier;

// The only code that runs SQL on the division of labour: 设课表 (its course columns quoted through
// SqlIdentifier), 任课表 and 课程表. The teachers its writes derive go to 教师表 through
// BasicDataStorage in the same transaction. Its writes are announced after they committed; steps
// marked "inside the caller's transaction" open none and announce nothing.
class DivisionStorage {
public:
    // origin: the object announced as the writer, so it can skip its own notices.
    explicit DivisionStorage(const Database& db, ChangeNotifier* notifier = nullptr, const void* origin = nullptr)
        : m_db(db), m_notifier(notifier), m_origin(origin) {}

private:
    const Database& m_db;
    ChangeNotifier* m_notifier = nullptr;
    const void* m_origin = nullptr;
};
