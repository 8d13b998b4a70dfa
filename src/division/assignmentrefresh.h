#pragma once

class ChangeNotifier;

#include "platform/result.h"

#include <QString>

class Database;

// "刷新任教": rebuilds 任课表 from 设课表 without the checks of the check and save, and makes
// 教师表 the list of the teachers 设课表 names. A teacher who still teaches keeps his grade,
// phone number and invigilation limit. Both tables change in one transaction.
class AssignmentRefresh {
public:
    explicit AssignmentRefresh(Database& db, ChangeNotifier* notifier = nullptr);

    // The value is the message to show; a failure says that nothing was changed.
    Result<QString> refresh();

private:
    Database& m_db;
    ChangeNotifier* m_notifier;
};
