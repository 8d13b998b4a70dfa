#pragma once

#include "platform/database.h"
#include "platform/result.h"

class ChangeNotifier;

// The only code that runs SQL on the basic data: 参数, 作息表, 年级表, 教师表 and 班级表. Other areas
// read and write these tables through it; its writes are announced to the notifier after they
// committed, so a caller never announces them by hand. Steps marked "inside the caller's
// transaction" open none and announce nothing: the caller commits and announces.
class BasicDataStorage {
public:
    // origin: the object announced as the writer, so it can skip its own notices.
    explicit BasicDataStorage(const Database& db, ChangeNotifier* notifier = nullptr, const void* origin = nullptr)
        : m_db(db), m_notifier(notifier), m_origin(origin) {}

private:
    const Database& m_db;
    ChangeNotifier* m_notifier = nullptr;
    const void* m_origin = nullptr;
};
